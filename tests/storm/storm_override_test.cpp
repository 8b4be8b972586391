#include "common/app_paths.h"
#include "qstring_printer.h"
#include "saves/file_replacement.h"
#include "saves/text_file.h"
#include "storm/storm_override.h"
#include "support/file_size_limit.h"

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <time.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace qm::storm;

namespace {

class StormOverrideFile : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        qm::setUserDataDirForTests(dir_.path());
    }
    void TearDown() override { qm::setUserDataDirForTests({}); }

    static QByteArray contents() {
        QFile f(overrideFilePath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void write(const QByteArray& bytes) {
        QFile f(overrideFilePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    QTemporaryDir dir_;
};

const OverrideRecord kTianjin{QStringLiteral("天津市"), 0, QStringLiteral("3833.34"), QStringLiteral("0.85"),
                              QStringLiteral("17"), QStringLiteral("0.85")};

} // namespace

TEST_F(StormOverrideFile, TianjinRecordIsThirtyEightGbkBytes) {
    const QByteArray expected = QByteArray::fromHex("CCECBDF2CAD00D0A2030200D0A333833332E33340D0A302E38350D0A"
                                                    "31370D0A302E38350D0A");
    ASSERT_EQ(expected.size(), 38);
    EXPECT_EQ(encodeOverrideRecord(kTianjin), expected);

    EXPECT_EQ(overrideFilePath(), dir_.filePath("RFInt.ini"));
    ASSERT_TRUE(appendOverride(overrideFilePath(), kTianjin));
    EXPECT_EQ(contents(), expected);
}

TEST_F(StormOverrideFile, PastedLineEndsDoNotSplitARecord) {
    // A copied spreadsheet cell ends in CR LF: the record still holds six lines, the value its number.
    OverrideRecord pasted = kTianjin;
    pasted.C = QStringLiteral("0.85\r\n");
    pasted.b = QStringLiteral("\n17");
    EXPECT_EQ(encodeOverrideRecord(pasted), encodeOverrideRecord(kTianjin));

    // A line end inside a value becomes a blank: the value stays one line and is no number.
    pasted.b = QStringLiteral("1\r\n7");
    ASSERT_TRUE(appendOverride(overrideFilePath(), pasted));
    ASSERT_TRUE(appendOverride(overrideFilePath(), kTianjin));
    const QByteArray bytes = contents();
    EXPECT_EQ(bytes.count("\r\n"), 12);
    const auto first = findOverride(qm::decodeText(bytes.left(bytes.size() - 38)), u"天津市");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->b, "1  7");
    EXPECT_EQ(first->n, "0.85");
    EXPECT_EQ(readOverride(overrideFilePath(), u"天津市")->b, "17");
}

TEST_F(StormOverrideFile, SecondSaveAppendsAndTheLaterRecordWins) {
    OverrideRecord later = kTianjin;
    later.A = QStringLiteral("4000");
    later.unit = 2;
    ASSERT_TRUE(appendOverride(overrideFilePath(), kTianjin));
    ASSERT_TRUE(appendOverride(overrideFilePath(), later));
    const QByteArray bytes = contents();
    EXPECT_EQ(bytes.count("\r\n"), 12);
    EXPECT_EQ(bytes.left(38), encodeOverrideRecord(kTianjin));

    const auto found = readOverride(overrideFilePath(), u"天津市");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->A, "4000");
    EXPECT_EQ(found->unit, 2);
    EXPECT_FALSE(readOverride(overrideFilePath(), u"上海市"));
}

TEST_F(StormOverrideFile, NameMustMatchEveryCharacter) {
    const QString text = QStringLiteral("天津市 \r\n 0 \r\n1\r\n2\r\n3\r\n4\r\n天津\r\n 0 \r\n1\r\n2\r\n3\r\n4\r\n");
    EXPECT_FALSE(findOverride(text, u"天津市"));
    EXPECT_TRUE(findOverride(text, u"天津"));
}

TEST_F(StormOverrideFile, EmptyValueLinesAreKept) {
    const QString text = QStringLiteral("上海市\r\n 1 \r\n17.812\r\n0.82349\r\n\r\n0.796\r\n");
    const auto found = findOverride(text, u"上海市");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->unit, 1);
    EXPECT_TRUE(found->b.isEmpty());
    EXPECT_EQ(found->n, "0.796");

    const auto emptyLast = findOverride(QStringLiteral("乌苏\r\n 0 \r\n1135\r\n0.583\r\n4\r\n\r\n"), u"乌苏");
    ASSERT_TRUE(emptyLast);
    EXPECT_TRUE(emptyLast->n.isEmpty());
}

TEST_F(StormOverrideFile, IncompleteOrInvalidRecordsAreIgnored) {
    // A record cut short at the end keeps the complete one before it.
    const QString cut = QStringLiteral("南京\n 0 \n1\n2\n3\n4\n南京\n 0 \n9\n9\n");
    const auto kept = findOverride(cut, u"南京");
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->A, "1");
    // A unit other than 0, 1 or 2 drops that record only.
    const QString badUnit = QStringLiteral("南京\n 0 \n1\n2\n3\n4\n南京\n 3 \n9\n9\n9\n9\n南京\nx\n8\n8\n8\n8\n");
    const auto stays = findOverride(badUnit, u"南京");
    ASSERT_TRUE(stays);
    EXPECT_EQ(stays->A, "1");
    EXPECT_FALSE(findOverride(QStringLiteral("南京\n 0 \n1\n2\n3"), u"南京"));
}

TEST_F(StormOverrideFile, AValueLineEqualToTheNameStartsARecord) {
    // The A line of the record for "X" reads "天津市": the scan takes it as a name line.
    const QString text = QStringLiteral("X\n 0 \n天津市\n 1 \n5\n6\nY\n 0 \n1\n2\n3\n4\n");
    const auto found = findOverride(text, u"天津市");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->unit, 1);
    EXPECT_EQ(found->A, "5");
    EXPECT_EQ(found->b, "Y");
    // Lines consumed as values are not compared: the value "B" of a record for "B" starts nothing.
    const auto inner = findOverride(QStringLiteral("B\n 0 \nB\n 1 \nx\ny\n"), u"B");
    ASSERT_TRUE(inner);
    EXPECT_EQ(inner->A, "B");
    EXPECT_EQ(inner->C, " 1 ");
}

TEST_F(StormOverrideFile, ReadsGb18030AndUtf8WithEitherLineEnd) {
    write(encodeOverrideRecord(kTianjin));
    ASSERT_TRUE(readOverride(overrideFilePath(), u"天津市"));
    EXPECT_EQ(readOverride(overrideFilePath(), u"天津市")->A, "3833.34");

    write(QStringLiteral("\uFEFF长沙(P>10)\n 1 \n1\n2\n3\n4\n").toUtf8());
    const auto utf8 = readOverride(overrideFilePath(), u"长沙(P>10)");
    ASSERT_TRUE(utf8);
    EXPECT_EQ(utf8->unit, 1);
    EXPECT_EQ(utf8->n, "4");
}

namespace {

// Text as UTF-16, each character's two bytes in the order given.
QByteArray utf16(const QString& text, bool littleEndian) {
    QByteArray bytes;
    for (const QChar c : text) {
        const char low = char(c.unicode() & 0xFF), high = char(c.unicode() >> 8);
        bytes += littleEndian ? low : high;
        bytes += littleEndian ? high : low;
    }
    return bytes;
}

} // namespace

// A file kept in UTF-16 (with its mark), UTF-8 (with its mark or without) or GB18030 gets the new record
// in its own encoding, after its old bytes as they were: both records read back. A file in ASCII alone
// goes on in GBK, as a new file starts.
TEST_F(StormOverrideFile, SavingKeepsTheEncodingTheFileIsReadIn) {
    const QString shanghai = QStringLiteral("上海市\r\n 1 \r\n20\r\n0.8\r\n10\r\n0.8"); // no final line end
    const QString tianjin = QStringLiteral("\r\n天津市\r\n 0 \r\n3833.34\r\n0.85\r\n17\r\n0.85\r\n");
    const QByteArray gbTianjin = QByteArray::fromHex("CCECBDF2CAD00D0A2030200D0A333833332E33340D0A302E38350D0A"
                                                     "31370D0A302E38350D0A");
    const struct {
        const char* what;
        QByteArray old;
        QByteArray added; // the line end the old text lacks, then the record
    } cases[] = {
        {"UTF-16, little endian", "\xFF\xFE" + utf16(shanghai, true), utf16(tianjin, true)},
        {"UTF-16, big endian", "\xFE\xFF" + utf16(shanghai, false), utf16(tianjin, false)},
        {"UTF-8 with its mark", "\xEF\xBB\xBF" + shanghai.toUtf8(), tianjin.toUtf8()},
        {"UTF-8", shanghai.toUtf8(), tianjin.toUtf8()},
        {"GB18030", QByteArray::fromHex("C9CFBAA3CAD0") + "\r\n 1 \r\n20\r\n0.8\r\n10\r\n0.8", "\r\n" + gbTianjin},
        {"ASCII", "Hefei\r\n 1 \r\n20\r\n0.8\r\n10\r\n0.8", "\r\n" + gbTianjin},
    };
    for (const auto& c : cases) {
        write(c.old);
        QString error;
        ASSERT_TRUE(appendOverride(overrideFilePath(), kTianjin, &error)) << c.what << ": " << error.toStdString();
        EXPECT_EQ(contents(), c.old + c.added) << c.what;
        const auto first = readOverride(overrideFilePath(), QByteArray(c.what) == "ASCII" ? u"Hefei" : u"上海市");
        ASSERT_TRUE(first) << c.what;
        EXPECT_EQ(first->unit, 1) << c.what;
        EXPECT_EQ(first->A, "20") << c.what;
        const auto second = readOverride(overrideFilePath(), u"天津市");
        ASSERT_TRUE(second) << c.what;
        EXPECT_EQ(second->A, "3833.34") << c.what;
    }
}

// A file that cannot be read as text (UTF-16 cut within a character) is left as it is: appending to it
// would lose every record at the next reading.
TEST_F(StormOverrideFile, AFileThatCannotBeReadAsTextIsNotAppendedTo) {
    const QByteArray damaged = "\xFF\xFE" + utf16(QStringLiteral("上海市\r\n"), true) + "\r";
    write(damaged);
    QString error;
    EXPECT_FALSE(appendOverride(overrideFilePath(), kTianjin, &error));
    EXPECT_EQ(error, QStringLiteral("文件已损坏（UTF-16 文字中有不完整的字符）。"));
    EXPECT_EQ(contents(), damaged);
}

TEST_F(StormOverrideFile, NoFileMeansNoOverride) {
    EXPECT_FALSE(QFile::exists(overrideFilePath()));
    EXPECT_FALSE(readOverride(overrideFilePath(), u"天津市"));
}

TEST_F(StormOverrideFile, FailedSaveSaysSoAndLeavesTheOldFile) {
    ASSERT_TRUE(appendOverride(overrideFilePath(), kTianjin));
    const QByteArray before = contents();
    QString error;
    bool saved = true;
    {
        // Room for the old record but not for the file with a second one.
        const FileSizeLimit limit(before.size() + 10);
        saved = appendOverride(overrideFilePath(), kTianjin, &error);
    }
    EXPECT_FALSE(saved);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(contents(), before);
}

// Two programs saving 30 records each at once: each save reads, appends and replaces in its turn, so
// that every one of the 60 records is in the file.
TEST_F(StormOverrideFile, TwoProgramsSavingAtOnceLoseNoRecord) {
    constexpr int kEach = 30;
    pid_t children[2];
    for (int program = 0; program < 2; ++program) {
        children[program] = ::fork();
        ASSERT_GE(children[program], 0);
        if (children[program] == 0) {
            for (int i = 0; i < kEach; ++i) {
                const OverrideRecord record{QStringLiteral("城市%1-%2").arg(program).arg(i), 0, QString::number(i),
                                            QStringLiteral("0.85"), QStringLiteral("17"), QStringLiteral("0.85")};
                if (!appendOverride(overrideFilePath(), record))
                    ::_exit(1);
            }
            ::_exit(0);
        }
    }
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a save failed";
    }
    const std::optional<QString> text = qm::readTextFile(overrideFilePath());
    ASSERT_TRUE(text);
    EXPECT_EQ(text->count(QStringLiteral("\r\n")), 2 * kEach * 6);
    for (int program = 0; program < 2; ++program)
        for (int i = 0; i < kEach; ++i) {
            const auto found = findOverride(*text, QStringLiteral("城市%1-%2").arg(program).arg(i));
            ASSERT_TRUE(found) << program << " " << i;
            EXPECT_EQ(found->A, QString::number(i));
        }
}

// Another program that takes no turn (a text editor) writes the file after the save read it and before
// the new file takes its place: in place, longer or of the same size, or as a new file in its name. The
// save reads the file again and adds its record to what it holds now: every record is there once.
TEST_F(StormOverrideFile, AnotherProgramsWriteBetweenTheReadingAndTheReplacementIsKept) {
    const QByteArray editorRecord("Editor\r\n 0 \r\n1\r\n2\r\n3\r\n4\r\n");
    const struct {
        const char* how;
        std::function<void(const QByteArray& old)> write;
    } editors[] = {
        {"in place, longer",
         [&](const QByteArray& old) {
             QFile f(overrideFilePath());
             ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::ExistingOnly));
             f.write(editorRecord);
             (void)old;
         }},
        {"in place, of the same size",
         [&](const QByteArray& old) {
             QByteArray edited = old;
             edited.replace("3833.34", "3833.35");
             // The file system dates a write by the coarse clock: the edit comes once it has passed the
             // file's last write, as any edit a person makes does.
             struct stat read {};
             ASSERT_EQ(::stat(QFile::encodeName(overrideFilePath()).constData(), &read), 0);
             for (struct timespec now {}; ::clock_gettime(CLOCK_REALTIME_COARSE, &now) == 0 &&
                                          (now.tv_sec < read.st_mtim.tv_sec ||
                                           (now.tv_sec == read.st_mtim.tv_sec && now.tv_nsec <= read.st_mtim.tv_nsec));)
                 ::sched_yield();
             const int fd = ::open(QFile::encodeName(overrideFilePath()).constData(), O_WRONLY);
             ASSERT_GE(fd, 0);
             EXPECT_EQ(::pwrite(fd, edited.constData(), size_t(edited.size()), 0), edited.size());
             ::close(fd);
         }},
        {"a new file in its name",
         [&](const QByteArray& old) {
             const QString other = dir_.filePath(QStringLiteral("editor.tmp"));
             QFile f(other);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write(old + editorRecord);
             f.close();
             ASSERT_EQ(::rename(QFile::encodeName(other).constData(), QFile::encodeName(overrideFilePath()).constData()), 0);
         }},
    };
    for (const auto& editor : editors) {
        SCOPED_TRACE(editor.how);
        QFile::remove(overrideFilePath());
        ASSERT_TRUE(appendOverride(overrideFilePath(), kTianjin));
        const QByteArray old = contents();
        int commits = 0;
        qm::FileReplacement::beforeRename = [&] {
            if (commits++ == 0)
                editor.write(old);
        };
        const OverrideRecord added{QStringLiteral("新城"), 0, QStringLiteral("1000"), QStringLiteral("0.8"), QStringLiteral("10"),
                                   QStringLiteral("0.7")};
        QString error;
        const bool saved = appendOverride(overrideFilePath(), added, &error);
        qm::FileReplacement::beforeRename = {};
        EXPECT_TRUE(saved) << error.toStdString();
        EXPECT_EQ(commits, 2) << "the save did not read the file again";
        const std::optional<QString> text = qm::readTextFile(overrideFilePath());
        ASSERT_TRUE(text);
        const QStringList lines = text->split(QStringLiteral("\r\n"));
        EXPECT_EQ(lines.count(QStringLiteral("天津市")), 1);
        EXPECT_EQ(lines.count(QStringLiteral("新城")), 1);
        EXPECT_EQ(lines.count(QStringLiteral("Editor")), editor.how == std::string("in place, of the same size") ? 0 : 1);
        EXPECT_EQ(text->contains(QStringLiteral("3833.35")), editor.how == std::string("in place, of the same size"));
    }
}

// The record of 天津市 takes 41 bytes in a UTF-8 file (天津市 9, " 0 " 3, 3833.34 7, 0.85 4, 17 2, 0.85 4,
// and six CR LF): after a file of 16,777,175 bytes it makes the file exactly the 16 MB the program reads,
// and is saved; after one of 16,777,176 bytes it would pass them: the file is left as it is, before
// anything is written, and the save says why.
TEST_F(StormOverrideFile, ASaveThatWouldPassTheReadLimitIsRefused) {
    const QByteArray line("上海市\r\n 1 \r\n20\r\n0.8\r\n10\r\n0.8\r\n");
    for (const qsizetype size : {qsizetype(16777175), qsizetype(16777176)}) {
        SCOPED_TRACE(size);
        QByteArray old;
        while (old.size() + line.size() <= size - 2)
            old += line;
        old += QByteArray(size - old.size() - 2, ' ') + "\r\n";
        ASSERT_EQ(old.size(), size);
        write(old);
        QString error;
        const bool fits = size + 41 <= 16 * 1024 * 1024;
        EXPECT_EQ(appendOverride(overrideFilePath(), kTianjin, &error), fits) << error.toStdString();
        if (fits) {
            EXPECT_EQ(contents().size(), 16 * 1024 * 1024);
            EXPECT_TRUE(contents().startsWith(old));
        } else {
            EXPECT_EQ(error, QStringLiteral("保存后文件将超过 16 MB，超出程序读取此文件的上限，未保存。"));
            EXPECT_EQ(contents(), old);
        }
        EXPECT_EQ(QDir(dir_.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("RFInt.ini")});
    }
}
