#include "common/app_paths.h"
#include "common/flex_grid.h"
#include "common/list_control.h"
#include "rain/detailed_face_window.h"
#include "rain/hydraulic_table_window.h"
#include "rain/segment_input_window.h"
#include "storm/storm_service_window.h"
#include "support/window_test.h"
#include "storm_sewer_golden.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <array>

namespace {

const QString kTooLarge = QStringLiteral("汇水面积过大，请重新划分汇水区域！");

using Segment = std::array<const char*, 3>;

const std::vector<Segment> kThreeSegments = {{"100", "3801", "0.9"}, {"80", "5000", "0.6"}, {"120", "20000", "0.65"}};

class DetailedCalc : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        ASSERT_TRUE(dataDir_.isValid());
        qm::setUserDataDirForTests(dataDir_.path());
        b = static_cast<Form13b*>(open(QStringLiteral("Form13b")));
        ASSERT_NE(b, nullptr);
        c = form<Form13c>();
        ASSERT_TRUE(activate(b));
    }
    void TearDown() override {
        WindowTest::TearDown();
        qm::setUserDataDirForTests({});
    }

    // Types the segments into the segment grid from row 1 on.
    void segments(const std::vector<Segment>& list) {
        for (int i = 0; i < static_cast<int>(list.size()); ++i) {
            for (int col = 0; col < 3; ++col)
                qm::setTextMatrix(c->Grid1, i + 1, col + 1, QString::fromUtf8(list[i][col]));
        }
    }
    void compute() { click(b->Command1); }
    Form13d* table() const { return qobject_cast<Form13d*>(qm::forms().find(QStringLiteral("Form13d"))); }
    QStringList row(int r) const {
        QStringList cells;
        for (int col = 0; col < 16; ++col)
            cells << qm::TextMatrix(table()->Grid1, r, col);
        return cells;
    }
    QString copyPath() const { return QDir(dataDir_.path()).filePath(QStringLiteral("storm_in_temp.txt")); }
    QByteArray copyFile() const {
        QFile file(copyPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Back from the table to the face, as closing the table after an export does.
    void backToFace() {
        table()->Text22->setText(QStringLiteral("1"));
        table()->close();
        ASSERT_TRUE(activate(b));
    }

    QTemporaryDir dataDir_;
    Form13b* b = nullptr;
    Form13c* c = nullptr;
};

} // namespace

// 天津市, P 2, t1 10, m 1.0, 砼管: q(10) = 3833.34 (1 + 0.85 lg 2) / 27^0.85 = 292.32, Q = 100.00 L/s
// on the first segment; the third is asked for t = 10 + 2.083 + 1.375.
TEST_F(DetailedCalc, ThreeSegmentsFillTheTableAndShowIt) {
    segments(kThreeSegments);
    compute();
    EXPECT_TRUE(messages().empty()) << lastMessage().toStdString();
    ASSERT_NE(table(), nullptr);
    EXPECT_EQ(row(1), words(kRow1));
    EXPECT_EQ(row(2).mid(11, 3), (QStringList{"176.31", "600", "2.0"}));
    EXPECT_EQ(row(3), words(kRow3));
    EXPECT_EQ(row(4), QStringList(16, QString()));
    EXPECT_EQ(table()->Text19->text(), "300");
    EXPECT_EQ(table()->Text20->text(), "2.8801");
    EXPECT_TRUE(table()->isVisible());
    EXPECT_FALSE(b->isVisible());
    EXPECT_FALSE(c->isVisible());
    EXPECT_EQ(c->Text5->text(), "2");
    EXPECT_EQ(b->Text5->text(), "5.153");
    EXPECT_EQ(b->trans->text(), "2.8801");
    Form13* storm = form<Form13>();
    EXPECT_EQ(storm->Text4->text(), "2");
    EXPECT_EQ(storm->Text5->text(), "13.458");

    // The copy of the list holds every row of the segment grid, three lines each.
    QByteArray expected = "100\r\n3801\r\n0.9\r\n80\r\n5000\r\n0.6\r\n120\r\n20000\r\n0.65\r\n";
    for (int r = 4; r < qm::Rows(c->Grid1); ++r)
        expected += "\r\n\r\n\r\n";
    EXPECT_EQ(copyFile(), expected);
}

// 上海市, P 3, t1 8, m 2.0, HDPE: q(8) = 405.82, Q = 73.05 L/s in the 315 pipe at 3 ‰; the second
// segment, 120 ha more, needs the 3000 pipe at 2.5 ‰.
TEST_F(DetailedCalc, HdpeInShanghai) {
    ASSERT_TRUE(qm::setText(b->Combo6, QStringLiteral("上海市")));
    qm::setListIndex(b->Combo5, 1);
    type(b->Text1, QStringLiteral("3"));
    type(b->Text3, QStringLiteral("8"));
    type(b->Text2, QStringLiteral("2.0"));
    segments({{"45.5", "2000", "0.9"}, {"150", "1200000", "0.7"}});
    compute();
    EXPECT_TRUE(messages().empty()) << lastMessage().toStdString();
    ASSERT_NE(table(), nullptr);
    EXPECT_EQ(row(1), words("0-1 45.50 0.2000 0.0000 0.2000 0.000 0.677 405.82 0.900 0.900 365.24 73.05 315 3.0 1.12 87.136"));
    EXPECT_EQ(row(2).mid(11, 3), (QStringList{"32276.10", "3000", "2.5"}));
    EXPECT_EQ(table()->Text19->text(), "195.5");
    EXPECT_EQ(table()->Text20->text(), "120.2000");
}

// The list ends at its first row without an area. When rows after it still hold values, one message
// names where the list stops; the segments above are computed and the rows below them emptied.
TEST_F(DetailedCalc, AListThatStopsSaysWhereAndComputesTheSegmentsAboveTheGap) {
    segments(kThreeSegments);
    compute();
    ASSERT_NO_FATAL_FAILURE(backToFace());
    qm::setTextMatrix(c->Grid1, 2, 2, QString());
    clearMessages();
    compute();
    ASSERT_EQ(messages().size(), 1u) << lastMessage().toStdString();
    EXPECT_EQ(messages()[0].title, "Quillmere");
    EXPECT_EQ(lastMessage(), "管段1-2没有汇水面积，只计算到管段0-1，其后的行未计算。");
    EXPECT_EQ(row(1), words(kRow1));
    EXPECT_EQ(row(2), QStringList(16, QString()));
    EXPECT_EQ(row(3), QStringList(16, QString()));
    EXPECT_EQ(table()->Text19->text(), "100");
    EXPECT_EQ(table()->Text20->text(), "0.3801");
    EXPECT_EQ(c->Text5->text(), "0");

    // Twelve segments of 100 m and 5000 m², the fifth without its area: four are computed.
    ASSERT_NO_FATAL_FAILURE(backToFace());
    segments(std::vector<Segment>(12, Segment{"100", "5000", "0.6"}));
    qm::setTextMatrix(c->Grid1, 5, 2, QString());
    clearMessages();
    compute();
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(lastMessage(), "管段4-5没有汇水面积，只计算到管段3-4，其后的行未计算。");
    EXPECT_EQ(qm::TextMatrix(table()->Grid1, 4, 4), "2.0000");
    EXPECT_EQ(row(5), QStringList(16, QString()));
    EXPECT_EQ(table()->Text19->text(), "400");

    // A gap row that is empty, with a value further down: said as well.
    ASSERT_NO_FATAL_FAILURE(backToFace());
    segments({{"100", "3801", "0.9"}, {"", "", ""}});
    for (int r = 3; r < qm::Rows(c->Grid1); ++r)
        for (int col = 1; col <= 3; ++col)
            qm::setTextMatrix(c->Grid1, r, col, QString());
    qm::setTextMatrix(c->Grid1, 9, 3, QStringLiteral("0.65"));
    clearMessages();
    compute();
    EXPECT_EQ(lastMessage(), "管段1-2没有汇水面积，只计算到管段0-1，其后的行未计算。");

    // A list followed by empty rows only: nothing to say.
    ASSERT_NO_FATAL_FAILURE(backToFace());
    qm::setTextMatrix(c->Grid1, 9, 3, QString());
    clearMessages();
    compute();
    EXPECT_TRUE(messages().empty()) << lastMessage().toStdString();
    EXPECT_EQ(row(1), words(kRow1));
}

// A zone whose formula holds only for part of the range warns once per calculation, however many
// segments lie outside it, each kind of warning with the number of its segments; every segment is
// computed. 北京市 II区(P≤10，120<T≤360Min) at t1 10: every duration is below its range.
TEST_F(DetailedCalc, ARangeWarningComesOncePerCalculation) {
    ASSERT_TRUE(qm::setText(b->Combo6, QStringLiteral("北京市")));
    ASSERT_TRUE(qm::setText(b->Combo3, QStringLiteral("II区(P≤10，120<T≤360Min)")));
    segments(std::vector<Segment>(12, Segment{"100", "5000", "0.6"}));
    clearMessages();
    compute();
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].title, "Quillmere");
    EXPECT_EQ(lastMessage(), "降雨历时超出适用范围，建议复核数据及公式！（共12个管段）");
    ASSERT_NE(table(), nullptr);
    EXPECT_TRUE(table()->isVisible());
    EXPECT_EQ(qm::TextMatrix(table()->Grid1, 12, 4), "6.0000");
    EXPECT_FALSE(qm::TextMatrix(table()->Grid1, 12, 15).isEmpty());
    EXPECT_EQ(table()->Text19->text(), "1200");

    // II区(P≤10，T≤120Min) at P 20 and t1 118: the first segment (t = 118) is out of the return-period
    // range, the two after it, past a 1000 m pipe (at least 5 min at no more than 3 m/s), out of the
    // duration range.
    ASSERT_NO_FATAL_FAILURE(backToFace());
    ASSERT_TRUE(qm::setText(b->Combo3, QStringLiteral("II区(P≤10，T≤120Min)")));
    type(b->Text1, QStringLiteral("20"));
    type(b->Text3, QStringLiteral("118"));
    for (int r = 4; r <= 12; ++r)
        qm::setTextMatrix(c->Grid1, r, 2, QString());
    qm::setTextMatrix(c->Grid1, 1, 1, QStringLiteral("1000"));
    clearMessages();
    compute();
    ASSERT_EQ(messages().size(), 2u) << "the list stops at row 4, then the warnings";
    EXPECT_EQ(lastMessage(), "重现期超出适用范围，建议复核数据及公式（共1个管段）\r\n"
                             "降雨历时超出适用范围，建议复核数据及公式！（共2个管段）");
    EXPECT_FALSE(qm::TextMatrix(table()->Grid1, 3, 15).isEmpty());
}

TEST_F(DetailedCalc, NoSegmentBringsTheSegmentWindowForward) {
    c->Hide();
    type(b->Text4, QStringLiteral("0.9"));
    c->Text1->setText(QStringLiteral("5"));
    c->Text2->setText(QStringLiteral("6"));
    compute();
    EXPECT_TRUE(messages().empty());
    EXPECT_TRUE(c->isVisible());
    EXPECT_EQ(c->Text1->text(), "");
    EXPECT_EQ(c->Text2->text(), "");
    EXPECT_EQ(c->Text3->text(), "0.9");
    EXPECT_EQ(table(), nullptr);

    // A length without an area is no segment either.
    c->Hide();
    qm::setTextMatrix(c->Grid1, 1, 1, QStringLiteral("100"));
    compute();
    EXPECT_EQ(lastMessage(), "管段0-1没有汇水面积，请输入管段数据！");
    EXPECT_TRUE(c->isVisible());
    EXPECT_EQ(table(), nullptr);
    EXPECT_FALSE(QFile::exists(copyPath()));
}

// Inputs that cannot be computed are refused before anything is written; the table keeps the last
// complete run and the face stays in front.
TEST_F(DetailedCalc, RefusedInputsChangeNothing) {
    segments(kThreeSegments);
    compute();
    ASSERT_NO_FATAL_FAILURE(backToFace());
    ASSERT_TRUE(QFile::remove(copyPath()));

    struct Case {
        QLineEdit* box;
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {b->Text1, "", "请输入重现期！"},
        {b->Text3, "", "请输入地面集水时间！"},
        {b->Text1, ".", "重现期不是有效的数字，请重新输入！"},
        {b->Text3, "1.2.3", "地面集水时间不是有效的数字，请重新输入！"},
        {b->Text2, "", "请输入折减系数！"},
        {b->Text2, "..", "折减系数不是有效的数字，请重新输入！"},
    };
    for (const Case& bad : cases) {
        const QString before = bad.box->text();
        bad.box->setText(QString::fromUtf8(bad.text));
        clearMessages();
        compute();
        EXPECT_EQ(lastMessage(), QString::fromUtf8(bad.message));
        EXPECT_TRUE(bad.box->hasFocus()) << bad.message;
        bad.box->setText(before);
    }

    clearMessages();
    qm::setTextMatrix(c->Grid1, 2, 1, QStringLiteral("8O"));
    compute();
    EXPECT_EQ(lastMessage(), "管段1-2的管段长度“8O”不是有效的数字，请重新输入！");
    qm::setTextMatrix(c->Grid1, 2, 1, QStringLiteral("80"));
    qm::setTextMatrix(c->Grid1, 1, 2, QStringLiteral("0"));
    qm::setTextMatrix(c->Grid1, 2, 2, QStringLiteral("0"));
    compute();
    EXPECT_EQ(lastMessage(), "管段0-1的累计汇水面积为0（汇水面积“0”），无法计算平均径流系数，请重新输入！");

    EXPECT_FALSE(QFile::exists(copyPath()));
    EXPECT_EQ(row(3), words(kRow3));
    EXPECT_EQ(table()->Text19->text(), "300");
    EXPECT_TRUE(b->isVisible());
    EXPECT_FALSE(table()->isVisible());
}

// A segment the 3000 pipe cannot carry at 19.9 ‰, or no intensity from the storm service, stops the
// whole run: the table keeps its last complete run.
TEST_F(DetailedCalc, AFailedSegmentKeepsTheLastCompleteTable) {
    segments(kThreeSegments);
    compute();
    ASSERT_NO_FATAL_FAILURE(backToFace());

    segments({{"100", "3801", "0.9"}, {"80", "5000", "0.6"}, {"120", "3000000", "0.9"}});
    compute();
    EXPECT_EQ(lastMessage(), kTooLarge);
    EXPECT_EQ(row(3), words(kRow3));
    EXPECT_EQ(table()->Text20->text(), "2.8801");
    EXPECT_TRUE(b->isVisible());
    EXPECT_FALSE(table()->isVisible());

    clearMessages();
    segments(kThreeSegments);
    type(b->Text1, QStringLiteral("0"));
    compute();
    EXPECT_EQ(messages().size(), 1u) << "the storm service says why, once";
    EXPECT_EQ(row(3), words(kRow3));
    EXPECT_TRUE(b->isVisible());
}

TEST_F(DetailedCalc, AnUnwritableListCopyIsReportedAndTheRunGoesOn) {
    ASSERT_TRUE(QDir(dataDir_.path()).mkdir(QStringLiteral("storm_in_temp.txt")));
    segments(kThreeSegments);
    compute();
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_TRUE(lastMessage().contains(QStringLiteral("计算继续进行"))) << lastMessage().toStdString();
    ASSERT_NE(table(), nullptr);
    EXPECT_EQ(row(3), words(kRow3));
}

TEST_F(DetailedCalc, ClosingTheTableBringsTheFaceBack) {
    segments(kThreeSegments);
    compute();
    answerNext(QMessageBox::No);
    table()->close();
    EXPECT_EQ(lastMessage(), "是否保留现有数据列表？");
    EXPECT_FALSE(table()->isVisible());
    EXPECT_TRUE(b->isVisible());
}
