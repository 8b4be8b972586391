// Saves and reads aimed at what is no regular file: refused at once, with the node left as it was;
// links to regular files written through; a replaced file keeping its owner, group, permissions and
// other names; the last looks before a commit; reasons in Chinese.
#include "save_ways.h"
#include "saves/disk_gone.h"
#include "saves/file_replacement.h"
#include "saves/save_notices.h"
#include "saves/share_turn.h"
#include "saves/text_file.h"
#include "storm/storm_override.h"
#include "support/file_bytes.h"
#include "support/file_opens.h"
#include "support/file_size_limit.h"
#include "support/hostile_files.h"
#include "support/resource_use.h"
#include "workbooks/sheet_cells.h"
#include "workbooks/spreadsheet.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <iostream>
#include <utility>
#include <optional>
#include <vector>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

using namespace qm::sheet;
using sheet_cells::holdsText;
using sheet_cells::oneCell;

namespace {

using save_ways::Way;
const std::vector<Way>& kSaves = save_ways::ways();

class SaveTarget : public ::testing::Test {
protected:
    QString file(const QString& name) const { return dir_.filePath(name); }
    QTemporaryDir dir_;
};

} // namespace

// A pipe, /dev/null behind a link, a link to a pipe and a folder: nothing waits, nothing is replaced.
TEST_F(SaveTarget, RefusesWhatIsNoRegularFileBeforeOpeningIt) {
    ASSERT_TRUE(hostile::isCharacterDevice(QStringLiteral("/dev/null")));
    const QString fifo = hostile::makeFifo(file(QStringLiteral("pipe.xlsx")));
    const QString nullLink = hostile::makeLink(file(QStringLiteral("null.xlsx")), QStringLiteral("/dev/null"));
    const QString fifoLink = hostile::makeLink(file(QStringLiteral("to-pipe.xlsx")), fifo);
    const QString folder = file(QStringLiteral("folder.xlsx"));
    ASSERT_TRUE(QDir().mkdir(folder));
    const struct {
        QString path;
        const char* reason;
    } targets[] = {
        {fifo, "不是普通文件。"},
        {nullLink, "不是普通文件。"},
        {fifoLink, "不是普通文件。"},
        {folder, "这是一个文件夹，不是文件。"},
    };
    for (const Way& s : kSaves) {
        for (const auto& t : targets) {
            QString reason;
            EXPECT_FALSE(s.save(t.path, &reason, {})) << s.what << " " << t.path.toStdString();
            EXPECT_EQ(reason, QString::fromUtf8(t.reason)) << s.what << " " << t.path.toStdString();
        }
        EXPECT_TRUE(hostile::isFifo(fifo)) << s.what;
        EXPECT_TRUE(hostile::isSymLink(nullLink) && hostile::isCharacterDevice(nullLink)) << s.what;
        EXPECT_TRUE(hostile::isCharacterDevice(QStringLiteral("/dev/null"))) << s.what;
        EXPECT_TRUE(hostile::isSymLink(fifoLink) && hostile::isFifo(fifoLink)) << s.what;
        EXPECT_TRUE(QDir(folder).isEmpty()) << s.what;
        // Nothing was left beside the targets.
        EXPECT_EQ(QDir(dir_.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot).size(), 4)
            << s.what;
    }
}

// A link to a regular file, and a link to such a link, write the file they lead to and stay links.
TEST_F(SaveTarget, WritesThroughLinksToARegularFile) {
    for (const Way& s : kSaves) {
        QTemporaryDir dir;
        const QString real = dir.filePath(QStringLiteral("real.xlsx"));
        s.seed(real);
        const QString link = hostile::makeLink(dir.filePath(QStringLiteral("link.xlsx")), real);
        const QString linkToLink = hostile::makeLink(dir.filePath(QStringLiteral("link2.xlsx")), link);
        for (const QString& path : {link, linkToLink}) {
            QFile::remove(real);
            s.seed(real);
            QString reason;
            EXPECT_TRUE(s.save(path, &reason, {})) << s.what << ": " << reason.toStdString();
            EXPECT_TRUE(hostile::isSymLink(link) && hostile::isSymLink(linkToLink)) << s.what;
            EXPECT_TRUE(s.wrote(real)) << s.what;
        }
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot).size(), 3);
    }
}

// A name longer than the file system takes says so in Chinese, whichever way it is saved.
TEST_F(SaveTarget, NameTooLongIsSaidInChinese) {
    for (const Way& s : kSaves) {
        const QString path = file(hostile::overlongName(QStringLiteral(".xlsx")));
        QString reason;
        EXPECT_FALSE(s.save(path, &reason, {})) << s.what;
        EXPECT_EQ(reason, QStringLiteral("文件名过长。")) << s.what;
    }
    EXPECT_TRUE(QDir(dir_.path()).isEmpty());
}

// The longest name the file system takes (255 bytes: 82 CJK characters of three bytes and "abcde.txt")
// is saved, for a fresh file and over an existing one.
TEST_F(SaveTarget, TheLongestNameAllowedIsSaved) {
    const QString name = QString(82, QChar(0x6C34)) + QStringLiteral("abcde.txt");
    ASSERT_EQ(QFile::encodeName(name).size(), 255);
    for (int round = 0; round < 2; ++round) {
        QString reason;
        EXPECT_TRUE(qm::writeFileWhole(file(name), "新\r\n", &reason)) << reason.toStdString();
        EXPECT_EQ(bytesOf(file(name)), QByteArray("新\r\n"));
    }
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{name});
}

// A new file is readable by all and writable as the file-creation mask allows; a replaced one keeps
// its permissions.
TEST_F(SaveTarget, NewFilesFollowTheCreationMaskAndReplacedOnesKeepTheirPermissions) {
    const mode_t old = ::umask(027);
    const QString fresh = file(QStringLiteral("fresh.txt"));
    const bool written = qm::writeFileWhole(fresh, "x");
    ::umask(old);
    ASSERT_TRUE(written);
    EXPECT_EQ(QFile::permissions(fresh) & 0x7077, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);

    const QString kept = file(QStringLiteral("kept.txt"));
    writeBytes(kept, "old");
    ASSERT_TRUE(QFile::setPermissions(kept, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther));
    ASSERT_TRUE(qm::writeFileWhole(kept, "new"));
    EXPECT_EQ(bytesOf(kept), QByteArray("new"));
    EXPECT_EQ(QFile::permissions(kept) & 0x7077, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
}

// Reading a workbook from a pipe, a device or a file beyond 64 MB is refused at once with the reason.
TEST_F(SaveTarget, WorkbooksAreReadOnlyFromRegularFilesOfSaneSize) {
    const hostile::EndlessFifo endless(file(QStringLiteral("endless.xls")));
    const struct {
        QString path;
        const char* reason;
    } cases[] = {
        {endless.path(), "不是普通文件。"},
        {hostile::makeLink(file(QStringLiteral("zero.xlsx")), QStringLiteral("/dev/zero")), "不是普通文件。"},
        {hostile::makeLargeFile(file(QStringLiteral("large.xlsx")), 64 * 1024 * 1024 + 1), "文件过大（超过 64 MB）。"},
        {file(QStringLiteral("missing.xlsx")), "文件或文件夹不存在。"},
    };
    for (const auto& c : cases) {
        Worksheet sheet;
        QString detail;
        EXPECT_EQ(readWorksheet(c.path, QStringLiteral("Sheet1"), SheetLookup::NamedOrFirst, &sheet, &detail),
                  SheetError::CannotOpen)
            << c.path.toStdString();
        EXPECT_EQ(detail, QString::fromUtf8(c.reason)) << c.path.toStdString();
    }
}

namespace {

struct stat statusOf(const QString& path) {
    struct stat status {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0) << path.toStdString();
    return status;
}

} // namespace

// A file with a second name (a hard link) is written in place: both names see the new content, the
// file stays the same file, and nothing is left beside it; whatever its name, "new" too, which the
// save gives the new file in its own folder, where the old content is copied under the file's name.
TEST_F(SaveTarget, AFileWithTwoNamesIsWrittenInPlace) {
    for (const Way& s : kSaves)
    for (const QString& name : {QStringLiteral("book.xlsx"), QStringLiteral("new")}) {
        SCOPED_TRACE(name.toStdString());
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        const QString other = dir.filePath(QStringLiteral("other name.xlsx"));
        s.seed(path);
        ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(other).constData()), 0);
        const ino_t inode = statusOf(path).st_ino;
        QString reason;
        EXPECT_TRUE(s.save(path, &reason, {})) << s.what << ": " << reason.toStdString();
        EXPECT_TRUE(s.wrote(path)) << s.what;
        EXPECT_TRUE(s.wrote(other)) << s.what;
        EXPECT_EQ(statusOf(path).st_ino, inode) << s.what;
        EXPECT_EQ(statusOf(other).st_nlink, 2u) << s.what;
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 2) << s.what;
    }
}

// Writing in place fails part-way (the process may write no file past 1000 bytes once the write in
// place has begun): the old content is put back under both names, the failure is reported, and no copy
// is left beside or in the journal.
TEST_F(SaveTarget, AFailedWriteInPlacePutsTheOldContentBack) {
    const QString path = file(QStringLiteral("list.txt"));
    const QString other = file(QStringLiteral("link.txt"));
    writeBytes(path, "old segment list\r\n");
    ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(other).constData()), 0);
    qm::FileReplacement replacement(path);
    QString reason;
    ASSERT_TRUE(replacement.open(&reason)) << reason.toStdString();
    ASSERT_TRUE(replacement.write(QByteArray(5000, 'x'), &reason)) << reason.toStdString();
    {
        // The limit from the moment the copies are kept and the write in place begins.
        std::optional<FileSizeLimit> limit;
        qm::FileReplacement::beforeWriteInPlace = [&] { limit.emplace(1000); };
        EXPECT_FALSE(replacement.commit(&reason));
        qm::FileReplacement::beforeWriteInPlace = {};
    }
    EXPECT_EQ(reason, QStringLiteral("文件超出系统允许的大小。"));
    EXPECT_EQ(bytesOf(path), QByteArray("old segment list\r\n"));
    EXPECT_EQ(bytesOf(other), QByteArray("old segment list\r\n"));
    // The two names, and the folder of the write not used, which goes with the replacement.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 3);
    EXPECT_TRUE(qm::takeSaveNotices().isEmpty());
}

// Between the write and the commit another file takes the place of the new file in the save's private
// folder, of the file a library wrote, or of the target (a file, a link elsewhere, a file where there
// was none): the commit notices, puts nothing in place and says so, and the other file stays as it is.
TEST_F(SaveTarget, AFileSwappedInBetweenTheWriteAndTheCommitIsNeverPutInPlace) {
    const QString target = file(QStringLiteral("list.txt"));
    auto privateFolder = [&] {
        const QStringList made = QDir(dir_.path()).entryList({QStringLiteral(".list.txt.*")}, QDir::Dirs | QDir::Hidden);
        EXPECT_EQ(made.size(), 1);
        return dir_.filePath(made.value(0));
    };
    auto putInPlace = [](const QString& path, const QByteArray& bytes) {
        const QString other = path + QStringLiteral(".other");
        writeBytes(other, bytes);
        ASSERT_EQ(::rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()), 0);
    };
    const struct {
        const char* what;
        bool existed;
        bool byLibrary;
        std::function<void(qm::FileReplacement& save)> swap;
        std::function<bool()> othersKept;
    } cases[] = {
        {"the new file", true, false, [&](qm::FileReplacement&) { putInPlace(privateFolder() + QStringLiteral("/new"), "planted"); },
         [&] { return bytesOf(target) == QByteArray("old"); }},
        {"the file a library wrote", true, true, [&](qm::FileReplacement& save) { putInPlace(save.path(), "planted"); },
         [&] { return bytesOf(target) == QByteArray("old"); }},
        {"the target", true, false, [&](qm::FileReplacement&) { putInPlace(target, "another"); },
         [&] { return bytesOf(target) == QByteArray("another"); }},
        {"the target, by a link", true, false,
         [&](qm::FileReplacement&) {
             writeBytes(file(QStringLiteral("elsewhere.txt")), "elsewhere");
             QFile::remove(target);
             ASSERT_TRUE(QFile::link(file(QStringLiteral("elsewhere.txt")), target));
         },
         [&] { return hostile::isSymLink(target) && bytesOf(target) == QByteArray("elsewhere"); }},
        {"no target, then one", false, false, [&](qm::FileReplacement&) { writeBytes(target, "another"); },
         [&] { return bytesOf(target) == QByteArray("another"); }},
    };
    for (const auto& c : cases) {
        QFile::remove(target);
        if (c.existed)
            writeBytes(target, "old");
        qm::FileReplacement save(target);
        QString reason;
        ASSERT_TRUE(save.open(&reason)) << c.what << ": " << reason.toStdString();
        if (c.byLibrary)
            writeBytes(save.path(), "新");
        else
            ASSERT_TRUE(save.write("新", &reason)) << c.what;
        c.swap(save);
        EXPECT_FALSE(save.commit(&reason)) << c.what;
        EXPECT_EQ(reason, QStringLiteral("文件在保存时被替换。")) << c.what;
        EXPECT_TRUE(c.othersKept()) << c.what;
    }
}

// A file put in the target's name after the last check, just before the new file goes into place
// (another member of a shared folder putting in their own file, open to all), is never replaced and
// lends the new file nothing: the save says the target was replaced, and their file stays as it is.
TEST_F(SaveTarget, AFileSwappedInJustBeforeTheRenameIsNeverReplaced) {
    const QString target = file(QStringLiteral("report.txt"));
    const QByteArray encodedTarget = QFile::encodeName(target);
    for (const bool existed : {true, false}) {
        SCOPED_TRACE(existed ? "replacing a file" : "making a new one");
        QFile::remove(target);
        if (existed) {
            writeBytes(target, "old");
            ASSERT_EQ(::chmod(encodedTarget.constData(), 0640), 0);
        }
        qm::FileReplacement::beforeRename = [&] {
            const QString theirs = file(QStringLiteral("theirs.txt"));
            writeBytes(theirs, "theirs");
            ASSERT_EQ(::chmod(QFile::encodeName(theirs).constData(), 0666), 0);
            ASSERT_EQ(::rename(QFile::encodeName(theirs).constData(), encodedTarget.constData()), 0);
        };
        QString reason;
        EXPECT_FALSE(qm::writeFileWhole(target, "新", &reason));
        qm::FileReplacement::beforeRename = {};
        EXPECT_EQ(reason, QStringLiteral("文件在保存时被替换。"));
        EXPECT_EQ(bytesOf(target), QByteArray("theirs"));
        struct stat now {};
        ASSERT_EQ(::stat(encodedTarget.constData(), &now), 0);
        EXPECT_EQ(now.st_mode & 07777, 0666u);
        EXPECT_EQ(QDir(dir_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("report.txt")});
    }
}

// A replaced file keeps its owner, group and permissions, whoever they are (an administrator may give
// a file to anyone), and whichever way it is saved.
TEST_F(SaveTarget, AReplacedFileKeepsItsOwnerGroupAndPermissions) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only an administrator may give a file to another owner";
    for (const Way& s : kSaves) {
        const QString path = file(QStringLiteral("owned.xlsx"));
        QFile::remove(path);
        s.seed(path);
        ASSERT_EQ(::chown(QFile::encodeName(path).constData(), 1234, 5678), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
        QString reason;
        EXPECT_TRUE(s.save(path, &reason, {})) << s.what << ": " << reason.toStdString();
        EXPECT_TRUE(s.wrote(path)) << s.what;
        const struct stat now = statusOf(path);
        EXPECT_EQ(now.st_uid, 1234u) << s.what;
        EXPECT_EQ(now.st_gid, 5678u) << s.what;
        EXPECT_EQ(now.st_mode & 07777, 0640u) << s.what;
    }
}

namespace {

// An access control list in the form the system keeps it (version 2, then entries of a tag, the
// permissions and an id): the owner may read and write, and so may user 4243 and group 4242, which no
// permissions of a file can say; the owning group and others may read; the mask lets read and write
// through.
QByteArray aclGivingAColleagueWriteAccess() {
    const struct {
        quint16 tag, permissions;
        quint32 id;
    } entries[] = {
        {0x01, 6, 0xFFFFFFFF}, // the owner
        {0x02, 6, 4243},       // user 4243
        {0x04, 4, 0xFFFFFFFF}, // the owning group
        {0x08, 6, 4242},       // group 4242
        {0x10, 6, 0xFFFFFFFF}, // the mask
        {0x20, 4, 0xFFFFFFFF}, // others
    };
    QByteArray acl;
    auto add = [&acl](quint32 value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            acl += char((value >> (8 * i)) & 0xFF);
    };
    add(2, 4);
    for (const auto& e : entries) {
        add(e.tag, 2);
        add(e.permissions, 2);
        add(e.id, 4);
    }
    return acl;
}

std::optional<QByteArray> attribute(const QString& path, const char* name) {
    QByteArray value(4096, '\0');
    const ssize_t size = ::getxattr(QFile::encodeName(path).constData(), name, value.data(), size_t(value.size()));
    if (size < 0)
        return std::nullopt;
    value.truncate(size);
    return value;
}

bool setAttribute(const QString& path, const char* name, const QByteArray& value) {
    return ::setxattr(QFile::encodeName(path).constData(), name, value.constData(), size_t(value.size()), 0) == 0;
}

} // namespace

// A file whose access control list gives a colleague write access, and which carries a user attribute,
// keeps both, whichever way it is saved over.
TEST_F(SaveTarget, AReplacedFileKeepsItsAccessControlListAndUserAttributes) {
    const QByteArray acl = aclGivingAColleagueWriteAccess();
    const QByteArray project = QStringLiteral("给水排水").toUtf8();
    for (const Way& s : kSaves) {
        const QString path = file(QStringLiteral("shared.xlsx"));
        QFile::remove(path);
        s.seed(path);
        if (!setAttribute(path, "system.posix_acl_access", acl) || !setAttribute(path, "user.project", project))
            GTEST_SKIP() << "the file system here keeps no access control lists or user attributes";
        QString reason;
        EXPECT_TRUE(s.save(path, &reason, {})) << s.what << ": " << reason.toStdString();
        EXPECT_TRUE(s.wrote(path)) << s.what;
        EXPECT_EQ(attribute(path, "system.posix_acl_access"), acl) << s.what;
        EXPECT_EQ(attribute(path, "user.project"), project) << s.what;
        EXPECT_EQ(statusOf(path).st_mode & 0777, 0664u) << s.what << ": the mask shows as the group's permissions";
    }
}

// A file of a folder shared by a group (owned by root, group-writable) saved by another member: the
// system lets the member keep the group though not the owner, and the group keeps its right to write.
TEST_F(SaveTarget, AMemberSavingAGroupFileKeepsItsGroup) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "the test takes on another user, which only an administrator may";
    constexpr gid_t kGroup = 4242;
    constexpr uid_t kMember = 65534;
    const QString shared = file(QStringLiteral("shared"));
    ASSERT_TRUE(QDir().mkdir(shared));
    ASSERT_EQ(::chmod(QFile::encodeName(dir_.path()).constData(), 0755), 0);
    ASSERT_EQ(::chown(QFile::encodeName(shared).constData(), 0, kGroup), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 0775), 0);
    for (const Way& s : kSaves) {
        const QString path = shared + QStringLiteral("/list.xlsx");
        QFile::remove(path);
        s.seed(path);
        ASSERT_EQ(::chown(QFile::encodeName(path).constData(), 0, kGroup), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0664), 0);
        const ResourceUse saved = measureInChild([&] {
            const gid_t groups[] = {kGroup};
            if (::setgroups(1, groups) != 0 || ::setgid(kMember) != 0 || ::setuid(kMember) != 0)
                return false;
            QString reason;
            const bool ok = s.save(path, &reason, {});
            if (!ok)
                std::cerr << reason.toStdString() << '\n';
            return ok;
        });
        EXPECT_TRUE(saved.succeeded) << s.what;
        EXPECT_TRUE(s.wrote(path)) << s.what;
        const struct stat now = statusOf(path);
        EXPECT_EQ(now.st_uid, kMember) << s.what;
        EXPECT_EQ(now.st_gid, kGroup) << s.what;
        EXPECT_EQ(now.st_mode & 07777, 0664u) << s.what;
    }
}

// Each import and the export into an existing workbook open the file once, through the descriptor they
// check, and read its bytes from there: a file swapped for a pipe after a check by its name can no
// longer make a library open the pipe and wait on it.
TEST_F(SaveTarget, EveryReadOpensTheFileOnce) {
    const QString book = file(QStringLiteral("book.xlsx"));
    ASSERT_EQ(writeWorkbook(book, oneCell(QStringLiteral("旧"))), SheetError::None);
    const QString legacy = file(QStringLiteral("legacy.xls"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(QUILLMERE_TEST_DATA "/segments_second_sheet.xls"), legacy));
    const QString text = file(QStringLiteral("RFInt.ini"));
    writeBytes(text, "天津\r\n");
    Worksheet sheet;
    Cells changes;
    changes.set(1, 1, Cell::textCell(QStringLiteral("新")));
    const struct {
        const char* what;
        QString path;
        std::function<void()> work;
    } reads[] = {
        {"workbook read", book, [&] { EXPECT_EQ(readWorksheet(book, QStringLiteral("Sheet1"), SheetLookup::NamedOnly, &sheet), SheetError::None); }},
        {"legacy workbook read", legacy,
         [&] { EXPECT_EQ(readWorksheet(legacy, QStringLiteral("Sheet1"), SheetLookup::NamedOnly, &sheet), SheetError::None); }},
        {"cells written into a workbook", book,
         [&] { EXPECT_EQ(replaceCells(book, QStringLiteral("Sheet1"), changes, ReplaceMode::ChangeCells), SheetError::None); }},
        {"text and settings read", text, [&] { EXPECT_EQ(qm::readTextFile(text), QStringLiteral("天津\r\n")); }},
    };
    for (const auto& r : reads)
        EXPECT_EQ(opensDuring(r.path, r.work), 1) << r.what;
}

// Every error a save can meet is said in Chinese in the words of its meaning (the errors of a disk or share
// gone: DroppedShare.EachErrorOfADiskOrShareGoneIsSaidAsWhatHappened), so that a sentence given to the wrong
// error fails; none of them is taken for a disk or share gone; an error no sentence is kept for is said with
// its code.
TEST(SaveMessages, EachErrorASaveCanMeetIsSaidInTheSentenceOfItsMeaning) {
    const struct {
        int errnum;
        const char* name;
        const char* meaning;
        std::vector<const char*> says; // what the message must say, in its words
    } cases[] = {
        {ENOENT, "ENOENT", "no such file or directory", {"不存在"}},
        {EACCES, "EACCES", "permission denied", {"权限"}},
        {EPERM, "EPERM", "operation not permitted", {"权限"}},
        {ENAMETOOLONG, "ENAMETOOLONG", "file name too long", {"文件名", "过长"}},
        {ENOSPC, "ENOSPC", "no space left on device", {"空间不足"}},
        {EFBIG, "EFBIG", "file too large for the system", {"超出", "大小"}},
        {EDQUOT, "EDQUOT", "disk quota exceeded", {"配额"}},
        {EROFS, "EROFS", "read-only file system", {"磁盘", "只读"}},
        {EISDIR, "EISDIR", "is a directory", {"是一个文件夹"}},
        {ENOTDIR, "ENOTDIR", "a folder on the path is not a directory", {"路径中的文件夹"}},
        {EMFILE, "EMFILE", "too many open files in the process", {"打开的文件过多"}},
        {ENFILE, "ENFILE", "too many open files in the system", {"打开的文件过多"}},
        {ELOOP, "ELOOP", "too many levels of symbolic links", {"符号链接"}},
        {EBUSY, "EBUSY", "device or resource busy", {"占用"}},
        {EEXIST, "EEXIST", "file exists", {"同名"}},
        {ENOTEMPTY, "ENOTEMPTY", "directory not empty", {"不是空的"}},
        {EXDEV, "EXDEV", "cross-device link", {"不在同一个文件系统"}},
        {EMLINK, "EMLINK", "too many links", {"链接数"}},
        {ETXTBSY, "ETXTBSY", "text file busy", {"正在运行的程序"}},
        {EAGAIN, "EAGAIN", "resource temporarily unavailable", {"暂时"}},
        {ENOLCK, "ENOLCK", "no locks available", {"暂时"}},
        {EDEADLK, "EDEADLK", "resource deadlock avoided", {"暂时"}},
        {EINTR, "EINTR", "interrupted system call", {"中断"}},
        {EINVAL, "EINVAL", "invalid argument", {"不接受"}},
        {EOPNOTSUPP, "EOPNOTSUPP", "operation not supported", {"不支持"}},
        {ENOSYS, "ENOSYS", "function not implemented", {"不支持"}},
        {EOVERFLOW, "EOVERFLOW", "value too large for defined data type", {"过大"}},
        {ENOMEM, "ENOMEM", "cannot allocate memory", {"内存不足"}},
        {EBADF, "EBADF", "bad file descriptor", {"已关闭"}},
        {EUCLEAN, "EUCLEAN", "structure needs cleaning", {"文件系统已损坏"}},
        {ENOKEY, "ENOKEY", "required key not available", {"凭据"}},
        {EKEYEXPIRED, "EKEYEXPIRED", "key has expired", {"凭据"}},
        {EKEYREVOKED, "EKEYREVOKED", "key has been revoked", {"凭据"}},
        {EKEYREJECTED, "EKEYREJECTED", "key was rejected by service", {"凭据"}},
        {ECHILD, "ECHILD", "no child processes (no sentence kept: its code)", {"系统错误", "10"}},
    };
    for (const auto& c : cases) {
        const QString said = qm::systemErrorText(c.errnum);
        for (const char* words : c.says)
            EXPECT_TRUE(said.contains(QString::fromUtf8(words)))
                << c.name << " (" << c.meaning << ") is said as \"" << said.toStdString() << "\", without \"" << words << '"';
        EXPECT_FALSE(qm::isDiskOrShareGone(c.errnum)) << c.name;
    }
}

namespace {

// What `touch` makes in the folder under the file-creation mask: the status and access control list
// of its new file, which the test then removes.
struct Made {
    mode_t mode = 0;
    std::optional<QByteArray> acl;
};

Made madeByTouch(const QString& folder, mode_t mask) {
    const QString path = folder + QStringLiteral("/touched");
    const pid_t child = ::fork();
    if (child == 0) {
        ::umask(mask);
        const QByteArray file = QFile::encodeName(path);
        ::execlp("touch", "touch", file.constData(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "touch did not run";
    struct stat made {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &made), 0);
    const Made result{made.st_mode & 07777, attribute(path, "system.posix_acl_access")};
    QFile::remove(path);
    return result;
}

} // namespace

// A project folder shared with a group through its default access control list (the group and a
// colleague's group may write, others nothing): every new file a save makes there gets the same
// permissions and entries as the file `touch` makes, under a mask of 022 and of 077; a file the save
// replaces keeps its own.
TEST_F(SaveTarget, ANewFileTakesTheFoldersDefaultAccessControlListAsTouchMakesIt) {
    const QString shared = file(QStringLiteral("project"));
    ASSERT_TRUE(QDir().mkdir(shared));
    const pid_t child = ::fork();
    if (child == 0) {
        const QByteArray folder = QFile::encodeName(shared);
        ::execlp("setfacl", "setfacl", "-m", "d:u::rwx,d:g::rwx,d:g:4242:rwx,d:m::rwx,d:o::---", folder.constData(),
                 static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "setfacl (the acl package) did not set the default list";
    for (const mode_t mask : {mode_t(022), mode_t(077)}) {
        const Made touched = madeByTouch(shared, mask);
        ASSERT_TRUE(touched.acl) << "touch's file has no access control list: the folder's default was not set";
        int serial = 0;
        for (const Way& s : kSaves) {
            if (s.intoExisting)
                continue;
            const QString path = shared + QStringLiteral("/new%1.xlsx").arg(++serial);
            const mode_t old = ::umask(mask);
            QString reason;
            const bool saved = s.save(path, &reason, {});
            ::umask(old);
            ASSERT_TRUE(saved) << s.what << ": " << reason.toStdString();
            EXPECT_EQ(statusOf(path).st_mode & 07777, touched.mode) << s.what << " under the mask " << mask;
            EXPECT_EQ(attribute(path, "system.posix_acl_access"), touched.acl) << s.what << " under the mask " << mask;
        }
    }
}

// Between the open and the commit a link on the way to the target (a folder of the path, not its last
// name) is turned to another folder holding a file of the same name: the commit walks the whole name
// again, says the target was replaced, and neither file changes.
TEST_F(SaveTarget, ALinkEarlierOnThePathTurnedElsewhereBeforeTheCommitIsNoticed) {
    const QString first = file(QStringLiteral("first")), second = file(QStringLiteral("second"));
    ASSERT_TRUE(QDir().mkdir(first) && QDir().mkdir(second));
    writeBytes(first + QStringLiteral("/list.txt"), "first");
    writeBytes(second + QStringLiteral("/list.txt"), "second");
    const QString link = file(QStringLiteral("project"));
    ASSERT_TRUE(QFile::link(first, link));
    for (const bool existed : {true, false}) {
        if (!existed) {
            QFile::remove(first + QStringLiteral("/list.txt"));
            QFile::remove(second + QStringLiteral("/list.txt"));
        }
        ASSERT_TRUE(QFile::remove(link) && QFile::link(first, link));
        qm::FileReplacement save(link + QStringLiteral("/list.txt"));
        QString reason;
        ASSERT_TRUE(save.open(&reason)) << reason.toStdString();
        ASSERT_TRUE(save.write("新", &reason));
        // The link now leads to the other folder.
        ASSERT_TRUE(QFile::remove(link) && QFile::link(second, link));
        EXPECT_FALSE(save.commit(&reason));
        EXPECT_EQ(reason, QStringLiteral("文件在保存时被替换。"));
        EXPECT_EQ(bytesOf(first + QStringLiteral("/list.txt")), existed ? QByteArray("first") : QByteArray("<unreadable>"));
        EXPECT_EQ(bytesOf(second + QStringLiteral("/list.txt")), existed ? QByteArray("second") : QByteArray("<unreadable>"));
    }
}

// A save that adds to what it read (the storm formulas' 保  存, the energy table's 输  出) into a file of two
// names, which it writes in place. Just before it writes, another program that takes no turn (an editor that
// writes in place) changes the file through its other name, adding a record of its own; or another machine
// takes the save's turn over (the turn file in the turn's name is another's now). The save writes nothing over
// either: it reads the file again and adds its record to what the file holds now, or it says its turn was
// taken over and leaves the file as it was.
TEST_F(SaveTarget, AWriteInPlaceLooksAtTheFileAndItsTurnLastOfAll) {
    const auto isFormulas = [](const Way& way) { return std::string(way.what) == "RFInt.ini 保  存"; };
    for (const Way& way : kSaves) {
        if (!way.takesTurns)
            continue;
        for (const bool turnTaken : {false, true}) {
            SCOPED_TRACE(std::string(way.what) + (turnTaken ? ", its turn taken over" : ", the file changed through its other name"));
            QTemporaryDir dir;
            ASSERT_TRUE(dir.isValid());
            const QString path = dir.filePath(QStringLiteral("table.xlsx")), other = dir.filePath(QStringLiteral("副本.xlsx"));
            way.seed(path);
            const QByteArray seeded = bytesOf(path);
            ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(other).constData()), 0);
            // What the other program writes: the file with a record of its own added.
            const QString theirsPath = dir.filePath(QStringLiteral("theirs"));
            way.seed(theirsPath);
            ASSERT_TRUE(isFormulas(way) ? qm::storm::appendOverride(theirsPath, {QStringLiteral("他城"), 0, QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")})
                                        : save_ways::saveEnergyRow(theirsPath, QStringLiteral("77"), nullptr, {}));
            const QByteArray theirs = bytesOf(theirsPath);
            QFile::remove(theirsPath);
            const auto keptTheirs = [&] {
                return isFormulas(way) ? qm::storm::readOverride(path, u"他城").has_value() : save_ways::holdsEnergyRow(path, 77);
            };
            bool done = false;
            qm::FileReplacement::beforeWriteInPlace = [&] {
                if (std::exchange(done, true))
                    return;
                if (turnTaken) {
                    writeBytes(dir.filePath(QStringLiteral("turn")), "quillmere turn\nhost=另一台\n");
                    ::rename(QFile::encodeName(dir.filePath(QStringLiteral("turn"))).constData(),
                             QFile::encodeName(dir.filePath(QStringLiteral(".table.xlsx.quillmere-turn"))).constData());
                } else {
                    QFile file(other);
                    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
                        file.write(theirs);
                }
            };
            QString reason;
            const bool saved = way.save(path, &reason, {});
            qm::FileReplacement::beforeWriteInPlace = {};
            ASSERT_TRUE(done) << "the save did not write in place";
            if (turnTaken) {
                EXPECT_FALSE(saved);
                EXPECT_EQ(reason.toStdString(), qm::kTurnTakenOver.toStdString());
                EXPECT_TRUE(bytesOf(path) == seeded) << "the file was written over";
            } else {
                EXPECT_TRUE(saved) << reason.toStdString();
                EXPECT_TRUE(way.wrote(path) && keptTheirs()) << "a record was lost";
                EXPECT_TRUE(bytesOf(other) == bytesOf(path));
            }
            QFile::remove(dir.filePath(QStringLiteral(".table.xlsx.quillmere-turn")));
            EXPECT_EQ(save_ways::entries(dir.path()), (QStringList{QStringLiteral("table.xlsx"), QStringLiteral("副本.xlsx")}));
        }
    }
}
