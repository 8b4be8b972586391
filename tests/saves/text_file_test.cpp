#include "saves/file_reads.h"
#include "saves/text_file.h"
#include "support/file_bytes.h"
#include "support/file_size_limit.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>


namespace {

// "给水排水" in GB18030 (two bytes a character) and "给水" in UTF-8 (three bytes a character).
const QByteArray kGbWaterSupplyAndDrainage("\xB8\xF8\xCB\xAE\xC5\xC5\xCB\xAE");
const QByteArray kUtf8WaterSupply("\xE7\xBB\x99\xE6\xB0\xB4");
// U+3400, outside GBK: four bytes in GB18030.
const QByteArray kGbFourByte("\x81\x39\xEE\x39");

TEST(DecodeText, ReadsUtf8WithAndWithoutBom)
{
    EXPECT_EQ(qm::decodeText(kUtf8WaterSupply), QStringLiteral("给水"));
    EXPECT_EQ(qm::decodeText("\xEF\xBB\xBF" + kUtf8WaterSupply + "\r\n1.5"),
              QStringLiteral("给水\r\n1.5"));
    EXPECT_EQ(qm::decodeText("plain 12.5"), QStringLiteral("plain 12.5"));
    EXPECT_EQ(qm::decodeText(QByteArray()), QString());
}

TEST(DecodeText, FallsBackToGb18030WhenNotUtf8)
{
    EXPECT_EQ(qm::decodeText(kGbWaterSupplyAndDrainage), QStringLiteral("给水排水"));
    EXPECT_EQ(qm::decodeText("DN" + kGbWaterSupplyAndDrainage + "," + kGbFourByte),
              QStringLiteral("DN给水排水,\u3400"));
}

TEST(DecodeText, ReadsUtf16WithItsByteOrderMark)
{
    // "给水\r\n1.5" as a Windows editor saves it as "Unicode" and as "Unicode big endian".
    const QByteArray little("\xFF\xFE\xD9\x7E\x34\x6C\r\0\n\0" "1\0.\0" "5\0", 16);
    const QByteArray big("\xFE\xFF\x7E\xD9\x6C\x34\0\r\0\n\0" "1\0.\0" "5", 16);
    EXPECT_EQ(qm::decodeText(little), QStringLiteral("给水\r\n1.5"));
    EXPECT_EQ(qm::decodeText(big), QStringLiteral("给水\r\n1.5"));
}

TEST(EncodeGb18030, WritesTheBytesOlderProgramsRead)
{
    EXPECT_EQ(qm::encodeText(QStringLiteral("给水排水"), qm::TextEncoding::Gb18030), kGbWaterSupplyAndDrainage);
    EXPECT_EQ(qm::encodeText(QStringLiteral("\u3400"), qm::TextEncoding::Gb18030), kGbFourByte);
    EXPECT_EQ(qm::encodeText(QStringLiteral("Q=1.5"), qm::TextEncoding::Gb18030), QByteArray("Q=1.5"));
}

TEST(ReadTextFile, ReadsAndDecodesTheWholeFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString gbPath = dir.filePath("gb.txt");
    writeBytes(gbPath, kGbWaterSupplyAndDrainage + "\r\n" + kGbWaterSupplyAndDrainage);
    EXPECT_EQ(qm::readTextFile(gbPath), QStringLiteral("给水排水\r\n给水排水"));

    QString error;
    EXPECT_FALSE(qm::readTextFile(dir.filePath("missing.txt"), &error).has_value());
    EXPECT_FALSE(error.isEmpty());
}

TEST(ReadTextFile, ReadsUtf16ButRefusesNulBytesWithoutItsMark)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString utf16 = dir.filePath("utf16.txt");
    writeBytes(utf16, QByteArray("\xFF\xFE" "5\0" "0\0\r\0\n\0", 10));
    EXPECT_EQ(qm::readTextFile(utf16), QStringLiteral("50\r\n"));

    const QString unmarked = dir.filePath("unmarked.txt");
    writeBytes(unmarked, QByteArray("5\0" "0\0\r\0\n\0", 8));
    QString error;
    EXPECT_FALSE(qm::readTextFile(unmarked, &error).has_value());
    EXPECT_EQ(error, QStringLiteral("文件含有空字符，不是可以读取的文本文件。"));
}

// UTF-16 comes in pairs of bytes, a character beyond U+FFFF in a pair of surrogates: a text cut within
// a pair of bytes, or a surrogate without its partner, is a damaged file; a whole pair is read.
TEST(ReadTextFile, RefusesUtf16CutShortOrWithALoneSurrogate)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // U+1F4A7 (a droplet) is D83D DCA7 in UTF-16.
    const struct {
        const char* what;
        QByteArray bytes;
        const char* text; // nothing: refused
    } cases[] = {
        {"odd last byte, little endian", QByteArray("\xFF\xFE" "5\0" "0\0" "\r", 7), nullptr},
        {"odd last byte, big endian", QByteArray("\xFE\xFF" "\0" "5\0" "0\0", 7), nullptr},
        {"high surrogate at the end", QByteArray("\xFF\xFE" "5\0" "\x3D\xD8", 6), nullptr},
        {"high surrogate before a digit", QByteArray("\xFF\xFE" "\x3D\xD8" "5\0", 6), nullptr},
        {"low surrogate alone", QByteArray("\xFE\xFF" "\xDC\xA7" "\0" "5", 6), nullptr},
        {"a whole pair", QByteArray("\xFF\xFE" "\x3D\xD8\xA7\xDC" "5\0", 8), "\U0001F4A75"},
    };
    for (const auto& c : cases) {
        const QString path = dir.filePath("utf16.txt");
        writeBytes(path, c.bytes);
        QString error;
        const std::optional<QString> text = qm::readTextFile(path, &error);
        if (c.text) {
            EXPECT_EQ(text, QString::fromUtf8(c.text)) << c.what;
            continue;
        }
        EXPECT_FALSE(text.has_value()) << c.what;
        EXPECT_EQ(error, QStringLiteral("文件已损坏（UTF-16 文字中有不完整的字符）。")) << c.what;
    }
}

// A UTF-8 byte-order mark promises UTF-8: followed by GB18030 bytes the text is refused, where it would
// come in with replacement characters; the same bytes without the mark read as GB18030.
TEST(ReadTextFile, RefusesAUtf8MarkFollowedByBytesThatAreNotUtf8)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("marked.txt");
    writeBytes(path, "\xEF\xBB\xBF" + kGbWaterSupplyAndDrainage + "\r\n");
    QString error;
    EXPECT_FALSE(qm::readTextFile(path, &error).has_value());
    EXPECT_EQ(error, QStringLiteral("文件已损坏（开头标明为 UTF-8 文字，其后却有不是 UTF-8 的字节）。"));

    writeBytes(path, kGbWaterSupplyAndDrainage + "\r\n");
    EXPECT_EQ(qm::readTextFile(path), QStringLiteral("给水排水\r\n"));
    writeBytes(path, "\xEF\xBB\xBF" + kUtf8WaterSupply);
    EXPECT_EQ(qm::readTextFile(path), QStringLiteral("给水"));
}

// A file whose size says nothing of what it holds (a system file that shows no size, or one that grows
// while it is read) is refused once the reading passes the limit, as a file larger at the start is.
TEST(ReadRegularFile, RefusesAFileLargerAtTheEndOfTheReadingThanTheLimit)
{
    constexpr qint64 kLimit = 1024 * 1024;
    const QString growing = QStringLiteral("/proc/kallsyms"); // no size, a few megabytes of text
    // How much it holds, read here to its end, apart from the function under test.
    qint64 held = 0;
    if (const int fd = ::open("/proc/kallsyms", O_RDONLY | O_CLOEXEC); fd >= 0) {
        struct stat st {};
        char buffer[65536];
        ssize_t got = 0;
        if (::fstat(fd, &st) == 0 && st.st_size == 0)
            while ((got = ::read(fd, buffer, sizeof buffer)) > 0 && held <= 64 * kLimit)
                held += got;
        ::close(fd);
    }
    if (held <= kLimit)
        GTEST_SKIP() << "no readable system file of more than 1 MB that shows no size";
    QString error;
    EXPECT_FALSE(qm::readRegularFile(growing, kLimit, &error).has_value());
    EXPECT_EQ(error, QStringLiteral("文件过大（超过 1 MB）。"));
    // Within the limit such a file is read whole.
    const std::optional<QByteArray> whole = qm::readRegularFile(growing, held, &error);
    ASSERT_TRUE(whole.has_value()) << error.toStdString();
    EXPECT_EQ(whole->size(), held);
}

// A pipe without a writer, a device that never ends and a file beyond the limit are refused at once.
TEST(ReadTextFile, ReadsOnlyRegularFilesOfSaneSize)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString fifo = dir.filePath("fifo.ini");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString linkToZero = dir.filePath("zero.ini");
    ASSERT_TRUE(QFile::link("/dev/zero", linkToZero));
    const QString large = dir.filePath("large.txt");
    {
        QFile file(large);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(16 * 1024 * 1024 + 1));
    }
    for (const QString& path : {fifo, linkToZero, QStringLiteral("/dev/zero"), large, dir.path()}) {
        QString error;
        EXPECT_FALSE(qm::readTextFile(path, &error).has_value()) << path.toStdString();
        EXPECT_FALSE(error.isEmpty()) << path.toStdString();
    }
    QString error;
    qm::readTextFile(fifo, &error);
    EXPECT_EQ(error, QStringLiteral("不是普通文件。"));
    qm::readTextFile(large, &error);
    EXPECT_EQ(error, QStringLiteral("文件过大（超过 16 MB）。"));
    qm::readTextFile(dir.filePath("missing.txt"), &error);
    EXPECT_EQ(error, QStringLiteral("文件或文件夹不存在。"));
}

TEST(WriteFileWhole, ReplacesTheOldFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("RFInt.ini");
    writeBytes(path, "old contents that are longer than the new ones");
    QString error;
    ASSERT_TRUE(qm::writeFileWhole(path, "new\r\n", &error)) << error.toStdString();
    EXPECT_EQ(bytesOf(path), QByteArray("new\r\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"RFInt.ini"});
}

TEST(WriteFileWhole, FailsWithAReasonWhereTheFolderCannotExist)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString notAFolder = dir.filePath("plain-file");
    writeBytes(notAFolder, "kept");
    for (const QString& path : {notAFolder + "/out.txt", dir.filePath("missing/out.txt")}) {
        QString error;
        EXPECT_FALSE(qm::writeFileWhole(path, "data", &error)) << path.toStdString();
        EXPECT_FALSE(error.isEmpty());
    }
    EXPECT_EQ(bytesOf(notAFolder), QByteArray("kept"));
    EXPECT_FALSE(QFile::exists(dir.filePath("missing")));
}

// A write that fails part-way (the process may write no file larger than the limit) leaves the
// old file as it was and no half-written file beside it, for a large write and for a small one that
// only fails when the last bytes go out.
TEST(WriteFileWhole, FailureMidWayLeavesTheOldFileAsItWas)
{
    struct Case {
        rlim_t limit;
        qsizetype size;
    };
    for (const Case c : {Case{4096, 1 << 20}, Case{24, 40}}) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath("segments.txt");
        const QByteArray old("old segment list\r\n");
        writeBytes(path, old);

        QString error;
        bool written = true;
        {
            const FileSizeLimit limit(c.limit);
            written = qm::writeFileWhole(path, QByteArray(c.size, 'x'), &error);
        }

        EXPECT_FALSE(written) << c.size;
        EXPECT_FALSE(error.isEmpty()) << c.size;
        EXPECT_EQ(bytesOf(path), old) << c.size;
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"segments.txt"});
    }
}

} // namespace
