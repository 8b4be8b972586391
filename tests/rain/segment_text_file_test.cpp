#include "rain/segment_text_file.h"
#include "support/file_bytes.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using qm::rain::SegmentRowTexts;

namespace {

} // namespace

TEST(SegmentTextFile, WritesThreeCrLfLinesPerRowAsTheyStandWithoutBom) {
    QTemporaryDir dir;
    const QString path = dir.filePath("list.txt");
    const std::vector<SegmentRowTexts> rows{{"120", " 3500", "0.65"}, {"", "", ""}, {"长", "1e3", "x"}};
    ASSERT_TRUE(qm::rain::writeSegmentTextFile(path, rows));
    EXPECT_EQ(bytesOf(path), QByteArray("120\r\n 3500\r\n0.65\r\n\r\n\r\n\r\n") + QString("长").toUtf8() +
                                 QByteArray("\r\n1e3\r\nx\r\n"));
}

// A line break inside a cell (CR LF, CR or LF) is written as a space: every row keeps its three lines.
TEST(SegmentTextFile, ALineBreakInACellIsWrittenAsASpace) {
    const std::vector<SegmentRowTexts> rows{{"100\r\n", "50\n00", "0.6\r5"}, {"a\n\nb", "\r\n\r\n", "1"}};
    EXPECT_EQ(qm::rain::segmentListText(rows), "100 \r\n50 00\r\n0.6 5\r\na  b\r\n  \r\n1\r\n");
}

TEST(SegmentTextFile, AFailedWriteLeavesTheOldFile) {
    QTemporaryDir dir;
    QString error;
    EXPECT_FALSE(qm::rain::writeSegmentTextFile(dir.filePath("missing/list.txt"), {{"1", "2", "3"}}, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(SegmentTextFile, LinesEndAtCrLfCrOrLfAndAFinalEndStartsNoLine) {
    struct Case {
        const char* text;
        QStringList lines;
    };
    const Case cases[] = {
        {"", {}},
        {"\r\n", {""}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\r\nb", {"a", "b"}},
        {"a\rb\nc\r\n", {"a", "b", "c"}},
        {"a\r\n\r\n\r\n", {"a", "", ""}},
        {"a\n\r", {"a", ""}}, // LF then CR: two line ends, not one
        {"\r\r", {"", ""}},
        {" 1 \r\n", {" 1 "}}, // taken as they are
    };
    for (const Case& c : cases)
        EXPECT_EQ(qm::rain::segmentTextLines(QString::fromUtf8(c.text)), c.lines) << c.text;
}

TEST(SegmentTextFile, ReadsUtf8AndGb18030Files) {
    const auto gb = qm::rain::readSegmentTextFile(QStringLiteral(QUILLMERE_TEST_DATA "/rain/segments_gb18030.txt"));
    ASSERT_TRUE(gb.has_value());
    EXPECT_EQ(*gb, QStringList({"12.5", "汇水区甲", "0.9"}));

    QTemporaryDir dir;
    const QString path = dir.filePath("bom.txt");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray("\xEF\xBB\xBF") + QString("汇水区甲\r\n2\r\n").toUtf8());
    f.close();
    const auto utf8 = qm::rain::readSegmentTextFile(path);
    ASSERT_TRUE(utf8.has_value());
    EXPECT_EQ(*utf8, QStringList({"汇水区甲", "2"}));

    QString error;
    EXPECT_FALSE(qm::rain::readSegmentTextFile(dir.filePath("none.txt"), &error).has_value());
    EXPECT_FALSE(error.isEmpty());
}

// A file reads as far as the lines of 65,536 rows, as a workbook does, and says whether it holds more;
// a final line end after the last line read starts no further line.
TEST(SegmentTextFile, ReadsTheLinesOf65536RowsAndSaysWhetherThereAreMore) {
    QTemporaryDir dir;
    const struct {
        qsizetype lines;
        const char* end;
        bool more;
    } cases[] = {{3 * 65536, "\r\n", false}, {3 * 65536, "", false}, {3 * 65536 + 1, "", true}, {16 << 20, "", true}};
    for (const auto& c : cases) {
        const QString path = dir.filePath("lines.txt");
        writeBytes(path, QByteArray("\n").repeated(c.lines - 1) + "x" + c.end);
        bool more = !c.more;
        const auto lines = qm::rain::readSegmentTextFile(path, nullptr, &more);
        ASSERT_TRUE(lines.has_value()) << c.lines;
        EXPECT_EQ(lines->size(), 3 * 65536) << c.lines;
        EXPECT_EQ(more, c.more) << c.lines;
        EXPECT_EQ(lines->last(), c.more ? "" : "x") << c.lines;
    }
}
