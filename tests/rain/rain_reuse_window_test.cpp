#include "common/list_control.h"
#include "rain/infiltration_window.h"
#include "rain/rain_reuse_window.h"
#include "shell/report_window.h"
#include "storm/storm_service_window.h"
#include "support/layout_check.h"
#include "support/window_test.h"

#include <QAction>
#include <QPlainTextEdit>
#include <QRegularExpression>

namespace {

const QString kUseSmall = QStringLiteral("设计用水量偏小，或集水面偏大！");

class ReuseWindow : public UserDataWindowTest {
protected:
    void SetUp() override {
        UserDataWindowTest::SetUp();
        f = static_cast<Form13I*>(open(QStringLiteral("Form13I")));
        ASSERT_NE(f, nullptr);
    }

    static Form13* service() { return form<Form13>(); }

    // The window chooses "自定义" and the service is given q = A (C, b and n zero) for it.
    void flatIntensity(const QString& A) {
        qm::setListIndex(f->Combo1, 0);
        Form13* s = service();
        s->Func_167A->setText(A);
        s->Func_C->setText(QStringLiteral("0"));
        s->Func_b->setText(QStringLiteral("0"));
        s->Func_n->setText(QStringLiteral("0"));
    }

    void compute() { click(f->Command1); }

    QStringList results() const {
        return {f->Text2->text(), f->Text16->text(), f->Text8->text(), f->Text3->text(),
                f->Text4->text(), f->Text10->text(), f->Text5->text(), f->Text15->text()};
    }

    Form13I* f = nullptr;
};

} // namespace

TEST_F(ReuseWindow, OpensOnTianjinWithATwentyFourHourStorm) {
    EXPECT_EQ(f->windowTitle(), "雨水回用_" + qm::verShort());
    EXPECT_EQ(qm::ListCount(f->Combo1), qm::ListCount(service()->Combo1));
    EXPECT_EQ(qm::Text(f->Combo1), "天津市");
    EXPECT_EQ(qm::Text(f->Combo2), "天津市");
    EXPECT_EQ(qm::Text(service()->Combo2), "天津市");
    EXPECT_EQ(qm::Text(f->Combo3), "屋面（硬、沥青、未铺石子）");
    EXPECT_EQ(qm::ListCount(f->Combo3), 11);
    EXPECT_EQ(f->Combo4->currentText(), "0.9");
    EXPECT_EQ(f->Combo5->currentText(), "1");
    EXPECT_EQ(qm::Text(f->Combo8), "5");
    EXPECT_EQ(f->Text12->text(), "2");
    EXPECT_EQ(f->Text13->text(), "24");
    EXPECT_TRUE(f->Text13->isReadOnly());
    EXPECT_EQ(f->Label15->text(), "降雨历时H");
    EXPECT_TRUE(f->Text9->text().isEmpty());
    EXPECT_TRUE(f->Text11->text().isEmpty());
    EXPECT_EQ(results(), QStringList(8, QString()));
    EXPECT_NE(f->findChild<QAction*>(QStringLiteral("计算器")), nullptr);

    // The duration cannot be typed over.
    type(f->Text13, QStringLiteral("12"));
    EXPECT_EQ(f->Text13->text(), "24");
}

// q held at 150 L/s·ha: 54 mm/h, 1296 mm in 24 h; on 100 m² at ψc 0.9 that is 116.64 m³, of which
// 90 % can be reused, less a 5 mm first flush of 0.5 m³. The clear-water tank is 35 % of the daily use.
TEST_F(ReuseWindow, WorkedExampleWithAFlatIntensity) {
    flatIntensity(QStringLiteral("150"));
    type(f->Text9, QStringLiteral("100"));
    type(f->Text11, QStringLiteral("50"));
    compute();
    EXPECT_EQ(service()->Text5->text(), "1440");
    EXPECT_TRUE(messages().empty()) << lastMessage().toStdString(); // 50 / 116.64 = 0.429
    EXPECT_EQ(results(), (QStringList{"150.000", "54.0", "1296.0", "116.64", "104.98", "0.50", "116.14", "17.50"}));

    // 10 / 116.64 = 0.086: the warning comes after every result is written.
    type(f->Text11, QStringLiteral("10"));
    compute();
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages().front().text, kUseSmall);
    EXPECT_EQ(messages().front().title, "Quillmere");
    EXPECT_EQ(f->Text15->text(), "3.50");
}

// 天津市 at P 2, t 1440: 3833.34 × (1 + 0.85 lg 2) / 1457^0.85 = 9.853; 3.5 mm/h; 9.853 × 0.36 × 24
// = 85.1 mm; on 100 m² at 0.9 that is 7.659 m³.
TEST_F(ReuseWindow, TianjinDayStorm) {
    type(f->Text9, QStringLiteral("100"));
    type(f->Text11, QStringLiteral("10"));
    compute();
    EXPECT_TRUE(messages().empty()) << lastMessage().toStdString(); // 10 / 7.66 = 1.3
    EXPECT_EQ(results(), (QStringList{"9.853", "3.5", "85.1", "7.66", "6.89", "0.50", "7.16", "3.50"}));
}

// A zone whose formula holds for short storms only warns about the day's duration and still computes:
// 北京 I区 at P 2, t 1440 gives 3064 × (1 + 0.74 lg 2) / 1451.35^0.912 = 4.899.
TEST_F(ReuseWindow, ZoneRangeWarningStillComputes) {
    ASSERT_TRUE(qm::setText(f->Combo1, QStringLiteral("北京市")));
    ASSERT_TRUE(qm::setText(f->Combo2, QStringLiteral("I区(T≤180Min)")));
    compute();
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages().front().text, "降雨历时超出适用范围，建议复核数据及公式！");
    EXPECT_EQ(f->Text2->text(), "4.899");
    EXPECT_EQ(f->Text8->text(), "42.3");
}

TEST_F(ReuseWindow, DailyUseWithoutRunoffHasNothingToCompareWith) {
    flatIntensity(QStringLiteral("150"));
    type(f->Text11, QStringLiteral("10"));
    compute();
    // No area: the tank from the use alone, no runoff and no ratio.
    EXPECT_TRUE(messages().empty()) << lastMessage().toStdString();
    EXPECT_EQ(results(), (QStringList{"150.000", "54.0", "1296.0", "", "", "", "", "3.50"}));

    // The runoff of an area since removed is not compared with the use.
    type(f->Text9, QStringLiteral("100"));
    compute();
    ASSERT_EQ(messages().size(), 1u);
    f->Text9->clear();
    clearMessages();
    compute();
    EXPECT_TRUE(messages().empty()) << lastMessage().toStdString();
    EXPECT_EQ(results(), (QStringList{"150.000", "54.0", "1296.0", "", "", "", "", "3.50"}));

    // An area of 0 runs off nothing: the ratio would divide by zero.
    type(f->Text9, QStringLiteral("0"));
    compute();
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages().front().text, "径流总量为0，无法比较用水量与集水量，请检查汇水面积及径流系数！");
    EXPECT_EQ(results(), (QStringList{"150.000", "54.0", "1296.0", "0.00", "0.00", "0.00", "0", "3.50"}));
}

TEST_F(ReuseWindow, RefusesMissingOrUnusableInput) {
    struct Case {
        const char* P;
        const char* area;
        const char* psi;
        const char* use;
        const char* message;
        const char* focus;
    };
    const Case cases[] = {
        {"", "100", "0.9", "10", "请输入重现期！", "Text12"},
        {"2.2.", "100", "0.9", "10", "重现期不是有效的数字，请重新输入！", "Text12"},
        {"2", ".", "0.9", "10", "汇水面积不是有效的数字，请重新输入！", "Text9"},
        {"2", "100", "x", "10", "雨量径流系数不是有效的数字，请重新输入！", "Combo4"},
        {"2", "100", "0.9", ".", "最高日用水量不是有效的数字，请重新输入！", "Text11"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        f->Text12->setText(c.P);
        f->Text9->setText(c.area);
        f->Combo4->setEditText(c.psi);
        f->Text11->setText(c.use);
        for (QLineEdit* result : {f->Text2, f->Text3, f->Text15})
            result->setText(QStringLiteral("earlier"));
        clearMessages();
        compute();
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(messages().front().text, c.message);
        EXPECT_EQ(f->focusWidget()->objectName(), c.focus);
        // Nothing of an earlier run is left beside the refused input.
        EXPECT_EQ(results(), QStringList(8, QString()));
    }
}

// Another rainwater window choosing another city does not change the city this window computes for.
TEST_F(ReuseWindow, ComputesForItsOwnCityAfterAnotherWindowChoseOne) {
    auto* infiltration = static_cast<Form13h*>(qm::forms().load(QStringLiteral("Form13h")));
    EXPECT_EQ(qm::Text(service()->Combo1), "自定义");
    ASSERT_TRUE(activate(f));
    compute();
    EXPECT_TRUE(messages().empty()) << lastMessage().toStdString();
    EXPECT_EQ(f->Text2->text(), "9.853");
    EXPECT_EQ(qm::Text(infiltration->Combo1), "自定义");
}

TEST_F(ReuseWindow, ReportRestatesInputsAndResults) {
    flatIntensity(QStringLiteral("150"));
    type(f->Text9, QStringLiteral("100"));
    type(f->Text11, QStringLiteral("50"));
    compute();
    click(f->Command3);
    auto* report = qobject_cast<Form9*>(qm::forms().find(QStringLiteral("Form9")));
    ASSERT_NE(report, nullptr);
    EXPECT_TRUE(report->isVisible());
    const QString expected =
        QStringLiteral("选择省份:自定义   选择城市:自定义\r\n"
                       "重现期:2   降雨历时H:24   汇水面积m2:100\r\n"
                       "场地类型:屋面（硬、沥青、未铺石子）   雨量径流系数:0.9   流量径流系数:1\r\n"
                       "弃流厚度mm:5   最高日用水量m3:50\r\n"
                       "暴雨强度L/s·ha:150.000   暴雨强度（mm/H）:54.0   历时降雨厚度mm:1296.0\r\n"
                       "径流总量m3:116.64   可回用量m3:104.98   弃流量m3:0.50\r\n"
                       "集水池m3:116.14   清水池m3:17.50");
    EXPECT_EQ(report->Text1->toPlainText().split(QRegularExpression(QStringLiteral("\r?\n"))),
              expected.split(QStringLiteral("\r\n")));
}

TEST_F(ReuseWindow, ReturnShowsTheMainWindowAndTheNextOpeningStartsAfresh) {
    type(f->Text9, QStringLiteral("100"));
    FormBase* main = qm::home();
    f->Command2->click();
    settle();
    EXPECT_FALSE(qm::forms().isLoaded(QStringLiteral("Form13I")));
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(main->WindowState(), 0);
    f = static_cast<Form13I*>(open(QStringLiteral("Form13I")));
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->Text9->text().isEmpty());
}

// Every province's cities and zones, the longest being "II区(P≤10，120<T≤360Min)", read whole in the
// city list, and so does every province name.
TEST_F(ReuseWindow, EveryCityAndZoneShowsWhole) {
    for (int province = 0; province < qm::ListCount(f->Combo1); ++province) {
        qm::setListIndex(f->Combo1, province);
        settle();
        EXPECT_EQ(layoutFaults(f->client()), QStringList()) << qm::Text(f->Combo1).toStdString();
    }
}
