// The journal of saves at work keeps a file's old content until it is put back or the user has been told
// where it is: a killed write in place whose name was renamed, replaced by a link or by another file,
// changed since, or whose folder is gone (and then what it made beside the file too), keeps its copy and
// says where, once; a damaged entry is set aside and said once, naming where it lies, and nothing is
// written through it; copies and comparisons go a part at a time whatever the file's size, a put-back cut
// short is taken up again, and a file of two names beyond the bound is not written.
#include "other_users.h"
#include "save_ways.h"
#include "saves/file_descriptor.h"
#include "saves/file_limits.h"
#include "saves/file_replacement.h"
#include "saves/leftover_sweep.h"
#include "saves/save_journal.h"
#include "saves/save_notices.h"
#include "saves/text_file.h"
#include "support/file_bytes.h"
#include "support/resource_use.h"
#include "support/stopped_save.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <csignal>
#include <functional>

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const QByteArray kOld(100000, 'o');
// What a save of 200,000 bytes of 'n' over kOld leaves when it is stopped at 50,000.
const QByteArray kHalf = QByteArray(50000, 'n') + QByteArray(50000, 'o');

QByteArray encoded(const QString& path) {
    return QFile::encodeName(path);
}

QString journal() {
    return qm::saveJournalFolder();
}

// Saves 200,000 bytes over `path`, a file of two names, in a child process that the system stops as
// its write in place passes 50,000 bytes (the size its process may write): the file is left half
// written, with the save's entry in the journal. True when it went so.
bool stopHalfWay(const QString& path) {
    return saveStoppedPartWay(path, QByteArray(200000, 'n'), 50000) && bytesOf(path) == kHalf;
}

// A folder "项目" holding "报告.txt" and its second name "副本.txt", left half written by a stopped save.
class HalfWritten {
public:
    HalfWritten() {
        QDir(journal()).removeRecursively();
        qm::takeSaveNotices();
        made_ = dir_.isValid() && QDir().mkdir(folder());
        writeBytes(target(), kOld);
        made_ = made_ && ::link(encoded(target()).constData(), encoded(second()).constData()) == 0 && stopHalfWay(target());
        const QStringList entries = save_ways::entries(journal());
        made_ = made_ && entries.size() == 1;
        entry_ = journal() + u'/' + entries.value(0);
        const QStringList beside = save_ways::entries(folder()).filter(QStringLiteral(".quillmere-"));
        made_ = made_ && beside.size() == 1;
        beside_ = folder() + u'/' + beside.value(0);
    }
    bool made() const { return made_; }
    QString path(const QString& name) const { return dir_.filePath(name); }
    QString folder() const { return path(QStringLiteral("项目")); }
    QString target() const { return folder() + QStringLiteral("/报告.txt"); }
    QString second() const { return folder() + QStringLiteral("/副本.txt"); }
    // The save's entry in the journal, and its copy of the old content.
    QString entry() const { return entry_; }
    QString copy() const { return entry_ + QStringLiteral("/old"); }
    // The folder the stopped save made beside the target.
    QString beside() const { return beside_; }

private:
    QTemporaryDir dir_;
    bool made_ = false;
    QString entry_;
    QString beside_;
};

QString notPutBackSinceTheNameChanged(const QString& target, const QString& copy) {
    return QStringLiteral("上次保存“%1”时未能完成；此后这个名称已被改名、删除或换成了别的文件，未作恢复，"
                          "此文件的其他名称（硬链接）下可能仍是写到一半的内容。保存前的内容保存在“%2”中。")
        .arg(target, copy);
}

// The next run: the program's start, or the next save into the folder (of another file there).
void nextRun(bool atStart, const QString& folder) {
    if (atStart) {
        qm::finishUnfinishedSaves();
        return;
    }
    const QString other = folder + QStringLiteral("/其他.txt");
    EXPECT_TRUE(qm::writeFileWhole(other, "x"));
    QFile::remove(other);
}

} // namespace

// After the stopped save, the name is renamed, replaced by a link (elsewhere, or to the very file under its
// other name: no link is followed, whatever it leads to) or by another file, or the file is changed in
// place, or its folder is moved: the next run (a start, or a save into the folder) writes nothing into any
// file, keeps the copy of the old content in the journal and says where it is, once; a start after that
// says nothing more and keeps the copy still.
TEST(KilledWriteInPlace, OldContentThatCannotBePutBackIsKeptAndSaidOnce) {
    const struct {
        const char* what;
        // Changes what the save left; returns whether what it changed stays as it was after the runs.
        std::function<void(HalfWritten&)> change;
        std::function<bool(const HalfWritten&)> untouched;
        std::function<QString(const HalfWritten&)> notice;
        bool bySave; // also met by the next save into the folder
    } cases[] = {
        {"the name renamed",
         [](HalfWritten& h) { ASSERT_TRUE(QFile::rename(h.target(), h.folder() + QStringLiteral("/改名.txt"))); },
         [](const HalfWritten& h) { return bytesOf(h.folder() + QStringLiteral("/改名.txt")) == kHalf && !QFile::exists(h.target()); },
         [](const HalfWritten& h) { return notPutBackSinceTheNameChanged(h.target(), h.copy()); }, true},
        {"the name replaced by a link",
         [](HalfWritten& h) {
             writeBytes(h.path(QStringLiteral("elsewhere.txt")), "elsewhere");
             ASSERT_TRUE(QFile::remove(h.target()));
             ASSERT_TRUE(QFile::link(h.path(QStringLiteral("elsewhere.txt")), h.target()));
         },
         [](const HalfWritten& h) {
             return QFileInfo(h.target()).isSymLink() && bytesOf(h.path(QStringLiteral("elsewhere.txt"))) == "elsewhere";
         },
         [](const HalfWritten& h) { return notPutBackSinceTheNameChanged(h.target(), h.copy()); }, true},
        {"the name replaced by a link to its other name",
         [](HalfWritten& h) {
             ASSERT_TRUE(QFile::remove(h.target()));
             ASSERT_TRUE(QFile::link(h.second(), h.target()));
         },
         [](const HalfWritten& h) { return QFileInfo(h.target()).isSymLink() && bytesOf(h.second()) == kHalf; },
         [](const HalfWritten& h) { return notPutBackSinceTheNameChanged(h.target(), h.copy()); }, true},
        {"the name replaced by another file",
         [](HalfWritten& h) {
             writeBytes(h.path(QStringLiteral("theirs.txt")), "theirs");
             ASSERT_EQ(::rename(encoded(h.path(QStringLiteral("theirs.txt"))).constData(), encoded(h.target()).constData()), 0);
         },
         [](const HalfWritten& h) { return bytesOf(h.target()) == "theirs"; },
         [](const HalfWritten& h) { return notPutBackSinceTheNameChanged(h.target(), h.copy()); }, true},
        {"the file changed since",
         [](HalfWritten& h) {
             QFile file(h.target());
             ASSERT_TRUE(file.open(QIODevice::ReadWrite));
             ASSERT_EQ(file.write("CHANGED"), 7);
         },
         [](const HalfWritten& h) { return bytesOf(h.target()) == "CHANGED" + kHalf.mid(7); },
         [](const HalfWritten& h) {
             return QStringLiteral("上次保存“%1”时未能完成；此文件此后已被修改，未作恢复。保存前的内容保存在“%2”中。").arg(h.target(), h.copy());
         },
         true},
        {"the folder moved",
         [](HalfWritten& h) { ASSERT_TRUE(QDir().rename(h.folder(), h.path(QStringLiteral("moved")))); },
         [](const HalfWritten& h) { return bytesOf(h.path(QStringLiteral("moved/报告.txt"))) == kHalf; },
         [](const HalfWritten& h) {
             return QStringLiteral("上次保存“%1”时未能完成，现在找不到它所在的文件夹，未作恢复。保存前的内容保存在“%2”中。"
                                   "那次保存留下的临时文件夹“%3”也未作删除，如果它还在，请自行删除。")
                 .arg(h.target(), h.copy(), h.beside());
         },
         false},
    };
    for (const auto& c : cases) {
        for (const bool atStart : {true, false}) {
            if (!atStart && !c.bySave)
                continue;
            SCOPED_TRACE(std::string(c.what) + (atStart ? ", then a start" : ", then a save"));
            HalfWritten h;
            ASSERT_TRUE(h.made()) << "the save was not stopped half-way";
            ASSERT_EQ(bytesOf(h.copy()), kOld);
            c.change(h);
            nextRun(atStart, h.folder());
            EXPECT_EQ(qm::takeSaveNotices().join(u'\n').toStdString(), c.notice(h).toStdString());
            EXPECT_TRUE(c.untouched(h));
            EXPECT_EQ(bytesOf(h.copy()), kOld);
            if (c.bySave) {
                EXPECT_TRUE(save_ways::entries(h.folder()).filter(QStringLiteral(".quillmere-")).isEmpty())
                    << "what the stopped save made beside is removed all the same";
            }
            // Said once: the next start says nothing, and the copy stays where it was said to be.
            qm::finishUnfinishedSaves();
            EXPECT_EQ(qm::takeSaveNotices(), QStringList{});
            EXPECT_EQ(bytesOf(h.copy()), kOld);
            EXPECT_TRUE(c.untouched(h));
        }
    }
}

// As the program ends, a notice of the start's work no longer reaches the user (its handler says so):
// what the notice was about stays in the journal as it was, and the next start says it. Old content kept
// since the file's name was renamed, a damaged entry, and what a killed save left beside its target in a
// folder moved since.
TEST(SaveNotices, ANoticeThatNoLongerReachesTheUserIsSaidAtTheNextStart) {
    const struct {
        const char* what;
        std::function<void(HalfWritten&)> prepare;
    } cases[] = {
        {"old content kept", [](HalfWritten& h) { ASSERT_TRUE(QFile::rename(h.target(), h.folder() + QStringLiteral("/改名.txt"))); }},
        {"a damaged entry", [](HalfWritten& h) { writeBytes(h.entry() + QStringLiteral("/record"), "garbage"); }},
        {"what a killed save left, its folder moved",
         [](HalfWritten& h) {
             QDir(journal()).removeRecursively();
             const QString folder = h.path(QStringLiteral("另一个"));
             ASSERT_TRUE(QDir().mkdir(folder));
             writeBytes(folder + QStringLiteral("/list.txt"), "old");
             ASSERT_TRUE(save_ways::killAtTheCommit(save_ways::ways().front(), folder + QStringLiteral("/list.txt")));
             ASSERT_TRUE(QDir().rename(folder, h.path(QStringLiteral("moved"))));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HalfWritten h;
        ASSERT_TRUE(h.made()) << "the save was not stopped half-way";
        c.prepare(h);
        const QStringList before = save_ways::entries(journal());
        ASSERT_EQ(before.size(), 1);
        qm::setSaveNoticeHandler([](const QString&) { return false; });
        qm::finishUnfinishedSaves();
        qm::setSaveNoticeHandler({});
        EXPECT_EQ(save_ways::entries(journal()), before) << "the entry went, or was set aside";
        EXPECT_FALSE(save_ways::entries(journal() + u'/' + before.front()).contains(QStringLiteral("reported")))
            << "marked as said";
        qm::finishUnfinishedSaves();
        EXPECT_EQ(qm::takeSaveNotices().size(), 1) << "not said at the next start";
    }
}

// The start putting back the old content of a file of two names (32 MB, left with 24 MB of new content
// by a stopped save) is killed part-way, as the program ends while that work goes on: the file is left
// as a write in place stopped part-way leaves it, and the next start puts the old content back whole,
// and says so.
TEST(KilledWriteInPlace, APutBackCutShortIsTakenUpAgain) {
    constexpr qsizetype kSize = 32 * 1024 * 1024;
    QDir(journal()).removeRecursively();
    qm::takeSaveNotices();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString target = dir.filePath(QStringLiteral("big.dat"));
    QByteArray old(kSize, 'o');
    for (qsizetype i = 0; i < kSize; i += 4093)
        old[i] = char('a' + i % 26);
    writeBytes(target, old);
    ASSERT_EQ(::link(encoded(target).constData(), encoded(dir.filePath(QStringLiteral("second.dat"))).constData()), 0);
    ASSERT_TRUE(saveStoppedPartWay(target, QByteArray(kSize, 'n'), 24 * 1024 * 1024)) << "the save was not stopped part-way";
    const QByteArray half = bytesOf(target);
    ASSERT_NE(half, old);

    // The start's work in a child, killed as soon as it writes into the file.
    bool cutShort = false;
    for (int attempt = 0; attempt < 20 && !cutShort; ++attempt) {
        const int watch = ::inotify_init1(IN_CLOEXEC);
        ASSERT_GE(watch, 0);
        ASSERT_GE(::inotify_add_watch(watch, encoded(target).constData(), IN_MODIFY), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            qm::finishUnfinishedSaves();
            ::_exit(0);
        }
        pollfd fd{watch, POLLIN, 0};
        const bool written = ::poll(&fd, 1, kStateWaitMs) == 1;
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        ::close(watch);
        ASSERT_TRUE(written) << "the start did not put the old content back";
        const QByteArray now = bytesOf(target);
        ASSERT_NE(now, half) << "written, and yet as it was";
        cutShort = now != old;
        if (!cutShort) {
            // The put-back ended before the kill: the file is laid out again as the stopped save left it.
            qm::takeSaveNotices();
            ASSERT_TRUE(saveStoppedPartWay(target, QByteArray(kSize, 'n'), 24 * 1024 * 1024));
        }
    }
    ASSERT_TRUE(cutShort) << "no put-back was cut short";
    qm::finishUnfinishedSaves();
    EXPECT_EQ(qm::takeSaveNotices().join(u'\n').toStdString(),
              QStringLiteral("上次保存“%1”时未能完成，已恢复保存前的内容。").arg(target).toStdString());
    EXPECT_TRUE(bytesOf(target) == old) << "the old content is not back";
    EXPECT_EQ(save_ways::entries(journal()), QStringList{});
}

// Damaged entries: a record of garbage, a record naming "../x", a record whose copy of the old content
// is gone, and something in the journal that is no entry. The start sets each aside under "damaged-…"
// and says so once, naming where it lies (and the file, as far as the record tells it); the file it
// stands for, and whatever "../x" names, are never written; a start after that says nothing.
TEST(DamagedJournal, EachDamagedEntryIsSetAsideAndSaidOnce) {
    const struct {
        const char* what;
        std::function<void(const HalfWritten&)> damage;
        bool namesTheFile; // whether the notice can name the file, or only its folder
    } cases[] = {
        {"a record of garbage", [](const HalfWritten& h) { writeBytes(h.entry() + QStringLiteral("/record"), "\x01\x02garbage"); }, false},
        {"a record naming ../x",
         [](const HalfWritten& h) {
             const QByteArray record = bytesOf(h.entry() + QStringLiteral("/record"));
             const qsizetype start = record.indexOf("name=") + 5;
             QByteArray changed = record;
             changed.replace(start, record.indexOf('\n', start) - start, QByteArray("../x").toHex());
             writeBytes(h.entry() + QStringLiteral("/record"), changed);
         },
         false},
        {"a record whose copy is gone", [](const HalfWritten& h) { ASSERT_TRUE(QFile::remove(h.copy())); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HalfWritten h;
        ASSERT_TRUE(h.made()) << "the save was not stopped half-way";
        writeBytes(h.path(QStringLiteral("x")), "outside");
        c.damage(h);
        const QStringList inEntry = save_ways::entries(h.entry());
        qm::finishUnfinishedSaves();
        const QString aside = journal() + QStringLiteral("/damaged-") + QFileInfo(h.entry()).fileName();
        EXPECT_EQ(qm::takeSaveNotices(),
                  QStringList{c.namesTheFile
                                  ? QStringLiteral("上次保存“%1”时留下的记录已损坏，未作恢复或清理，原样保留在“%2”中，请查看后自行删除。").arg(h.target(), aside)
                                  : QStringLiteral("上次保存到文件夹“%1”时留下的记录已损坏，无法判断它属于哪个文件，未作恢复或清理，"
                                                   "原样保留在“%2”中，请查看后自行删除。")
                                        .arg(h.folder(), aside)});
        EXPECT_EQ(save_ways::entries(aside), inEntry) << "the entry is kept whole";
        EXPECT_EQ(bytesOf(h.target()), kHalf);
        EXPECT_EQ(bytesOf(h.path(QStringLiteral("x"))), "outside");
        qm::finishUnfinishedSaves();
        EXPECT_EQ(qm::takeSaveNotices(), QStringList{});
        EXPECT_EQ(save_ways::entries(journal()), QStringList{QFileInfo(aside).fileName()});
    }

    // Something else in the journal.
    QDir(journal()).removeRecursively();
    writeBytes(journal() + QStringLiteral("/notes.txt"), "mine");
    qm::finishUnfinishedSaves();
    EXPECT_EQ(qm::takeSaveNotices(),
              QStringList{QStringLiteral("数据文件夹中有一条未完成保存的记录已损坏，无法判断它属于哪个文件，未作恢复或清理，"
                                         "原样保留在“%1”中，请查看后自行删除。")
                              .arg(journal() + QStringLiteral("/damaged-notes.txt"))});
    EXPECT_EQ(bytesOf(journal() + QStringLiteral("/damaged-notes.txt")), "mine");
    qm::finishUnfinishedSaves();
    EXPECT_EQ(qm::takeSaveNotices(), QStringList{});
}

// An entry the user may not read (its folder of mode 0000, as another user than root meets it): set
// aside and said once, never passed over in silence.
TEST(DamagedJournal, AnEntryTheUserCannotReadIsSaidOnce) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "the test takes on another user, which only an administrator may";
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    ASSERT_EQ(::chmod(encoded(home.path()).constData(), 0755), 0);
    ASSERT_EQ(::chown(encoded(home.path()).constData(), others::kSaver, others::kSaver), 0);
    const others::Outcome outcome = others::runAs(others::kSaver, [&](QString* said) {
        qputenv("HOME", encoded(home.path()));
        const QString entry = journal() + QStringLiteral("/quillmere-Unread");
        if (journal().isEmpty() || ::mkdir(encoded(entry).constData(), 0700) != 0)
            return false;
        writeBytes(entry + QStringLiteral("/place"), "path=2f746d70\ndev=1\nino=1\n");
        if (::chmod(encoded(entry).constData(), 0) != 0)
            return false;
        qm::finishUnfinishedSaves();
        *said = qm::takeSaveNotices().join(u'\n');
        qm::finishUnfinishedSaves();
        return qm::takeSaveNotices().isEmpty() && QFileInfo::exists(journal() + QStringLiteral("/damaged-quillmere-Unread"));
    });
    ASSERT_TRUE(outcome.ran);
    EXPECT_TRUE(outcome.ok) << "said again, or not set aside: " << outcome.reason.toStdString();
    EXPECT_EQ(outcome.reason, QStringLiteral("数据文件夹中有一条未完成保存的记录已损坏，无法判断它属于哪个文件，未作恢复或清理，"
                                             "原样保留在“%1”中，请查看后自行删除。")
                                  .arg(home.path() + QStringLiteral("/.qttest/share/quillmere/unfinished-saves/damaged-quillmere-Unread")));
    ::chmod(encoded(home.path() + QStringLiteral("/.qttest/share/quillmere/unfinished-saves/damaged-quillmere-Unread")).constData(), 0700);
}

namespace {

// A sparse file of `size` bytes holding `head` at its start and `tail` at its end.
void sparseFile(const QString& path, qint64 size, const QByteArray& head, const QByteArray& tail = {}) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.resize(size));
    ASSERT_EQ(file.write(head), head.size());
    if (!tail.isEmpty()) {
        ASSERT_TRUE(file.seek(size - tail.size()));
        ASSERT_EQ(file.write(tail), tail.size());
    }
}

// How much address space this process holds now.
qint64 addressSpace() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    return statm.readAll().split(' ').value(0).toLongLong() * ::sysconf(_SC_PAGESIZE);
}

} // namespace

// A file of two names of 3 GiB (sparse), half written by a stopped save whose journal entry holds copies
// of 3 GiB: the start, in a process that may hold only 1 GiB more than it does, compares and puts the old
// content back, writing only where it differs, and says so.
TEST(JournalSize, CopiesLargerThanMemoryAllowsAreComparedAndPutBackAPartAtATime) {
    constexpr qint64 kSize = 3LL * 1024 * 1024 * 1024;
    QDir(journal()).removeRecursively();
    qm::takeSaveNotices();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString target = dir.filePath(QStringLiteral("大.dat"));
    const QString fresh = dir.filePath(QStringLiteral("new.dat"));
    sparseFile(target, kSize, "OLDOLD");
    ASSERT_EQ(::link(encoded(target).constData(), encoded(dir.filePath(QStringLiteral("second.dat"))).constData()), 0);
    sparseFile(fresh, kSize, "NEWNEW", "NEWEND");
    // The copies as a save keeps them before it writes in place, in a process of its own; the save is
    // then stopped, and its process is gone.
    const ResourceUse stoppedSave = measureInChild([&] {
        const qm::FileDescriptor folder(::open(encoded(dir.path()).constData(), O_RDONLY | O_DIRECTORY));
        const qm::FileDescriptor targetFile(::open(encoded(target).constData(), O_RDWR));
        const qm::FileDescriptor newFile(::open(encoded(fresh).constData(), O_RDONLY));
        qm::SaveJournalEntry entry;
        if (!entry.open(folder.get(), dir.path()) || !entry.keepForWriteInPlace("大.dat", targetFile.get(), newFile.get(), dir.path(), nullptr))
            return false;
        entry.keep();
        return ::pwrite(targetFile.get(), "NEWNEW", 6, 0) == 6;
    });
    ASSERT_TRUE(stoppedSave.succeeded) << "the copies were not kept";
    const qint64 limit = addressSpace() + 1024LL * 1024 * 1024;
    const ResourceUse start = measureInChild([&] {
        const rlimit bound{rlim_t(limit), rlim_t(limit)};
        if (::setrlimit(RLIMIT_AS, &bound) != 0)
            return false;
        try {
            qm::finishUnfinishedSaves();
        } catch (...) {
            return false; // out of memory
        }
        return qm::takeSaveNotices() == QStringList{QStringLiteral("上次保存“%1”时未能完成，已恢复保存前的内容。").arg(target)};
    });
    EXPECT_TRUE(start.succeeded) << "the start failed within the bound, or said something else";
    EXPECT_LT(start.peakGrowthMb, 64);
    EXPECT_EQ(QFileInfo(target).size(), kSize);
    QFile back(target);
    ASSERT_TRUE(back.open(QIODevice::ReadOnly));
    EXPECT_EQ(back.read(6), "OLDOLD");
    struct stat status {};
    ASSERT_EQ(::stat(encoded(target).constData(), &status), 0);
    EXPECT_LT(status.st_blocks * 512, 1024 * 1024) << "the old content was written where it did not differ";
    EXPECT_EQ(save_ways::entries(journal()), QStringList{});
}

// A file of two names beyond the bound (sparse): the save says why and writes nothing, copies nothing
// into the journal, and leaves nothing beside.
TEST(JournalSize, AFileOfTwoNamesBeyondTheBoundIsNotWrittenInPlace) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString target = dir.filePath(QStringLiteral("big.txt"));
    sparseFile(target, qm::kMaxWriteInPlaceBytes + 1, "old");
    ASSERT_EQ(::link(encoded(target).constData(), encoded(dir.filePath(QStringLiteral("second.txt"))).constData()), 0);
    QString reason;
    EXPECT_FALSE(qm::writeFileWhole(target, "新", &reason));
    EXPECT_EQ(reason, QStringLiteral("此文件有多个名称（硬链接），只能在原处写入；写入前要先把原来的内容复制一份备用，而此文件超过 1024 MB，未写入。"));
    EXPECT_EQ(QFileInfo(target).size(), qm::kMaxWriteInPlaceBytes + 1);
    QFile back(target);
    ASSERT_TRUE(back.open(QIODevice::ReadOnly));
    EXPECT_EQ(back.read(3), "old");
    EXPECT_EQ(save_ways::entries(dir.path()), (QStringList{QStringLiteral("big.txt"), QStringLiteral("second.txt")}));
    EXPECT_EQ(save_ways::entries(journal()), QStringList{});
}

// A save that ends (not killed) lets its journal entry go only where nothing it recorded making may still be
// there: its folder beside the target, or in a folder of the user's own (the runtime folder), still there keeps
// the entry, which the next start then finishes, removing it and saying nothing; so does a folder of the user's
// own that can no longer be opened safely (open to others now). Gone from its name, its name holding something
// else, or the folder of the user's own gone with it, the entry goes.
TEST(JournalEntry, GoesOnlyOnceNothingItsSaveMadeMayBeLeft) {
    const struct {
        const char* what;
        bool inOwnFolder; // made in a folder of the user's own, not beside the target
        std::function<void(const QString& made, const QString& base)> then;
        bool kept;
    } cases[] = {
        {"still there beside the target", false, [](const QString&, const QString&) {}, true},
        {"removed", false, [](const QString& made, const QString&) { ASSERT_TRUE(QDir().rmdir(made)); }, false},
        {"something else in its name", false,
         [](const QString& made, const QString&) {
             ASSERT_TRUE(QDir().rmdir(made));
             writeBytes(made, "mine");
         },
         false},
        {"still there, in a folder of the user's own", true, [](const QString&, const QString&) {}, true},
        {"its folder of the user's own gone", true,
         [](const QString& made, const QString& base) { ASSERT_TRUE(QDir().rmdir(made) && QDir().rmdir(base)); }, false},
        {"in a folder of the user's own open to others now", true,
         [](const QString&, const QString& base) { ASSERT_EQ(::chmod(encoded(base).constData(), 0777), 0); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        save_ways::emptyJournal();
        QTemporaryDir dir, own;
        ASSERT_TRUE(dir.isValid() && own.isValid());
        const QString base = c.inOwnFolder ? own.filePath(QStringLiteral("runtime")) : QString();
        if (c.inOwnFolder) {
            ASSERT_TRUE(QDir().mkdir(base));
            ASSERT_EQ(::chmod(encoded(base).constData(), 0700), 0);
        }
        const QByteArray name = ".报告.txt.quillmere-Abc123";
        const QString made = (c.inOwnFolder ? base : dir.path()) + u'/' + QFile::decodeName(name);
        {
            const qm::FileDescriptor folder(::open(encoded(dir.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
            qm::SaveJournalEntry entry;
            ASSERT_TRUE(entry.open(folder.get(), dir.path()));
            ASSERT_TRUE(entry.recordIntent(name, true, base));
            ASSERT_TRUE(QDir().mkdir(made));
            const qm::FileDescriptor opened(::open(encoded(made).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
            ASSERT_TRUE(entry.recordMade(name, opened.get(), base));
            ASSERT_NO_FATAL_FAILURE(c.then(made, base));
        } // the save ends
        EXPECT_EQ(save_ways::entries(journal()).size(), c.kept ? 1 : 0);
        // The folder of the user's own its own again, as the next start finds it.
        if (c.inOwnFolder)
            ::chmod(encoded(base).constData(), 0700);
        if (c.kept) {
            qm::finishUnfinishedSaves();
            EXPECT_FALSE(QFileInfo::exists(made)) << "the start left what the ended save made";
            EXPECT_EQ(qm::takeSaveNotices(), QStringList{});
            EXPECT_EQ(save_ways::entries(journal()), QStringList{});
        }
    }
    save_ways::emptyJournal();
}
