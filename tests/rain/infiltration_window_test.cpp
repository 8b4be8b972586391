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

class InfiltrationWindow : public UserDataWindowTest {
protected:
    void SetUp() override {
        UserDataWindowTest::SetUp();
        f = static_cast<Form13h*>(open(QStringLiteral("Form13h")));
        ASSERT_NE(f, nullptr);
    }

    static Form13* service() { return form<Form13>(); }

    // The window stays on "自定义"; the service is given q = A (C, b and n zero) for it.
    static void flatIntensity(const QString& A) {
        Form13* s = service();
        s->Func_167A->setText(A);
        s->Func_C->setText(QStringLiteral("0"));
        s->Func_b->setText(QStringLiteral("0"));
        s->Func_n->setText(QStringLiteral("0"));
    }

    void chooseTianjin() { qm::setListIndex(f->Combo1, 1); }

    void compute() { click(f->Command1); }

    QStringList results() const {
        return {f->Text2->text(), f->Text16->text(), f->Text8->text(), f->Text3->text(),
                f->Text10->text(), f->Text5->text(), f->Text4->text(), f->Text15->text()};
    }

    Form13h* f = nullptr;
};

} // namespace

TEST_F(InfiltrationWindow, OpensOnTheCustomEntryWithItsDefaults) {
    EXPECT_EQ(f->windowTitle(), "雨水入渗_" + qm::verShort());
    EXPECT_FALSE(qm::verShort().isEmpty());
    EXPECT_EQ(items(f->Combo1), service()->provinceList());
    EXPECT_EQ(qm::Text(f->Combo1), "自定义");
    EXPECT_EQ(items(f->Combo2), QStringList{"自定义"});
    EXPECT_EQ(qm::Text(f->Combo2), "自定义");
    EXPECT_EQ(qm::Text(service()->Combo1), "自定义");
    EXPECT_EQ(qm::Text(f->Combo3), "屋面（硬、沥青、未铺石子）");
    EXPECT_EQ(f->Combo4->currentText(), "0.9");
    EXPECT_EQ(f->Combo5->currentText(), "1");
    EXPECT_EQ(qm::Text(f->Combo6), "粘土");
    EXPECT_EQ(f->Combo7->currentText(), "4");
    EXPECT_EQ(qm::Text(f->Combo8), "5");
    EXPECT_EQ(qm::Text(f->Combo9), "0.80");
    EXPECT_EQ(qm::Text(f->Combo10), "Min");
    EXPECT_EQ(f->Label15->text(), "降雨历时Min");
    EXPECT_EQ(f->Text12->text(), "2");
    for (QLineEdit* input : {f->Text9, f->Text11, f->Text13, f->Text14})
        EXPECT_TRUE(input->text().isEmpty()) << input->objectName().toStdString();
    EXPECT_EQ(results(), QStringList(8, QString()));
    for (QLineEdit* result : {f->Text2, f->Text16, f->Text8, f->Text3, f->Text10, f->Text5, f->Text4, f->Text15})
        EXPECT_TRUE(result->isReadOnly()) << result->objectName().toStdString();
    EXPECT_TRUE(f->Combo4->isEditable());
    EXPECT_TRUE(f->Combo7->isEditable());
    EXPECT_FALSE(f->Combo3->isEditable());
    EXPECT_EQ(f->Command1->text(), "计 算");
    EXPECT_EQ(f->Command3->text(), "查  看");
    EXPECT_EQ(f->Command2->text(), "返  回");
    EXPECT_NE(f->findChild<QAction*>(QStringLiteral("计算器")), nullptr);
    EXPECT_FALSE(f->caption1->text().isEmpty());
}

TEST_F(InfiltrationWindow, SiteAndSoilChoicesWriteTheirCoefficients) {
    qm::setListIndex(f->Combo3, 7);
    EXPECT_EQ(f->Combo4->currentText(), "0.15");
    EXPECT_EQ(f->Combo5->currentText(), "0.25");
    qm::setListIndex(f->Combo6, 5);
    EXPECT_EQ(f->Combo7->currentText(), "4050");

    // A typed ψc stands until the next site choice replaces it.
    f->Combo4->setEditText(QStringLiteral("0.5"));
    EXPECT_EQ(f->Combo4->currentText(), "0.5");
    qm::setListIndex(f->Combo3, 0);
    EXPECT_EQ(f->Combo4->currentText(), "0.9");
    EXPECT_EQ(f->Combo5->currentText(), "1");

    qm::setListIndex(f->Combo10, 1);
    EXPECT_EQ(f->Label15->text(), "降雨历时H");
}

// The example with q held at 200 L/s·ha: 72 mm in 60 min; 1000 m² at ψc 0.9 run off 64.8 m³, less a
// 5 mm first flush of 5 m³; 0.80 × 4050e-8 m/s × 100 m² × 7200 s soak away 23.328 m³.
TEST_F(InfiltrationWindow, WorkedExampleWithAFlatIntensity) {
    flatIntensity(QStringLiteral("200"));
    type(f->Text9, QStringLiteral("1000"));
    type(f->Text13, QStringLiteral("60"));
    qm::setListIndex(f->Combo6, 5);
    type(f->Text11, QStringLiteral("100"));
    type(f->Text14, QStringLiteral("7200"));
    compute();
    EXPECT_TRUE(messages().empty()) << lastMessage().toStdString();
    EXPECT_EQ(results(), (QStringList{"200.000", "72.0", "72.0", "64.80", "5.00", "59.8", "23.33", "36.47"}));

    // In hours, t = 1 is the same storm and the same depth.
    qm::setListIndex(f->Combo10, 1);
    type(f->Text13, QStringLiteral("1"));
    compute();
    EXPECT_EQ(service()->Text5->text(), "60");
    EXPECT_EQ(f->Text8->text(), "72.0");

    // A soil that takes up everything leaves nothing for discharge.
    qm::setListIndex(f->Combo6, 9);
    compute();
    EXPECT_EQ(f->Text15->text(), "0");
}

// 天津市 at P 2, t 60: q = 3833.34 × (1 + 0.85 lg 2) / 77^0.85 = 119.952; 119.952 × 0.36 = 43.18 mm/h
// and 119.952 × 0.006 × 60 = 43.18 mm; 43.2 mm on 1000 m² at 0.9 is 38.88 m³, less 5 m³; the clay
// takes up 0.8 × 4e-8 × 100 × 7200 = 0.023 m³.
TEST_F(InfiltrationWindow, TianjinStormOverAnHour) {
    chooseTianjin();
    EXPECT_EQ(qm::Text(f->Combo2), "天津市");
    type(f->Text9, QStringLiteral("1000"));
    type(f->Text13, QStringLiteral("60"));
    type(f->Text11, QStringLiteral("100"));
    type(f->Text14, QStringLiteral("7200"));
    compute();
    EXPECT_TRUE(messages().empty()) << lastMessage().toStdString();
    EXPECT_EQ(results(), (QStringList{"119.952", "43.2", "43.2", "38.88", "5.00", "33.88", "0.02", "33.86"}));
}

TEST_F(InfiltrationWindow, DurationReachesTheServiceInMinutes) {
    chooseTianjin();
    type(f->Text13, QStringLiteral("90.0"));
    compute();
    EXPECT_EQ(service()->Text5->text(), "90.0");
    qm::setListIndex(f->Combo10, 1);
    type(f->Text13, QStringLiteral("2"));
    compute();
    EXPECT_EQ(service()->Text5->text(), "120");
    // 天津市 at P 2, t 120: 3833.34 × 1.25588 / 137^0.85 = 73.504; 73.504 × 0.36 × 2 = 52.9 mm.
    EXPECT_EQ(f->Text2->text(), "73.504");
    EXPECT_EQ(f->Text8->text(), "52.9");
}

TEST_F(InfiltrationWindow, MissingAreaOrInfiltrationInputsStopSilently) {
    flatIntensity(QStringLiteral("200"));
    type(f->Text13, QStringLiteral("60"));
    type(f->Text11, QStringLiteral("100"));
    type(f->Text14, QStringLiteral("7200"));
    compute();
    // No area ever given: the storm and the infiltration, but no runoff and nothing to discharge from.
    EXPECT_TRUE(messages().empty()) << lastMessage().toStdString();
    EXPECT_EQ(results(), (QStringList{"200.000", "72.0", "72.0", "", "", "", "0.02", ""}));

    // With the area the discharge follows.
    type(f->Text9, QStringLiteral("1000"));
    compute();
    EXPECT_EQ(results(), (QStringList{"200.000", "72.0", "72.0", "64.80", "5.00", "59.8", "0.02", "59.78"}));

    // An empty infiltration time ends after the runoff; no infiltration of the earlier time is left.
    f->Text14->clear();
    compute();
    EXPECT_TRUE(messages().empty()) << lastMessage().toStdString();
    EXPECT_EQ(results(), (QStringList{"200.000", "72.0", "72.0", "64.80", "5.00", "59.8", "", ""}));

    // An area since removed leaves no runoff, and no discharge is worked out from the earlier one.
    type(f->Text14, QStringLiteral("7200"));
    f->Text9->clear();
    compute();
    EXPECT_EQ(results(), (QStringList{"200.000", "72.0", "72.0", "", "", "", "0.02", ""}));
}

// A missing or unusable input: its message, the focus in its control, and no result left.
TEST_F(InfiltrationWindow, RefusesMissingOrUnusableInput) {
    struct Case {
        const char* P;
        const char* area;
        const char* t;
        const char* psi;
        const char* K;
        const char* message;
        const char* focus;
    };
    const Case cases[] = {
        {"", "1000", "60", "0.9", "4", "请输入重现期！", "Text12"},
        {"2", "1000", "", "0.9", "4", "请输入降雨历时！", "Text13"},
        {".", "1000", "60", "0.9", "4", "重现期不是有效的数字，请重新输入！", "Text12"},
        {"2", "1.2.3", "60", "0.9", "4", "汇水面积不是有效的数字，请重新输入！", "Text9"},
        {"2", "1000", ".", "0.9", "4", "降雨历时不是有效的数字，请重新输入！", "Text13"},
        {"2", "1000", "60", "abc", "4", "雨量径流系数不是有效的数字，请重新输入！", "Combo4"},
        {"2", "1000", "60", "", "4", "雨量径流系数不是有效的数字，请重新输入！", "Combo4"},
        {"2", "1000", "60", "0.9", "", "渗透系数不是有效的数字，请重新输入！", "Combo7"},
    };
    flatIntensity(QStringLiteral("200"));
    type(f->Text11, QStringLiteral("100"));
    type(f->Text14, QStringLiteral("7200"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        f->Text12->setText(c.P);
        f->Text9->setText(c.area);
        f->Text13->setText(c.t);
        f->Combo4->setEditText(c.psi);
        f->Combo7->setEditText(c.K);
        for (QLineEdit* result : {f->Text2, f->Text8, f->Text3, f->Text4, f->Text15})
            result->setText(QStringLiteral("earlier"));
        clearMessages();
        compute();
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(messages().front().text, c.message);
        EXPECT_EQ(messages().front().title, "Quillmere");
        EXPECT_EQ(f->focusWidget()->objectName(), c.focus);
        // Nothing of an earlier run is left beside the refused input.
        EXPECT_EQ(results(), QStringList(8, QString()));
    }
}

// The custom entry's placeholders give no intensity: the service says so and nothing is computed on
// an intensity left from an earlier run.
TEST_F(InfiltrationWindow, NoIntensityComputesNothing) {
    chooseTianjin();
    type(f->Text9, QStringLiteral("1000"));
    type(f->Text13, QStringLiteral("60"));
    compute();
    ASSERT_EQ(f->Text2->text(), "119.952");
    qm::setListIndex(f->Combo1, 0);
    type(f->Text9, QStringLiteral("2000"));
    compute();
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages().front().title, "Quillmere");
    // Neither new results nor those of Tianjin's storm are shown.
    EXPECT_EQ(results(), QStringList(8, QString()));
}

// Another rainwater window choosing another city does not change the city this window computes for.
TEST_F(InfiltrationWindow, ComputesForItsOwnCityAfterAnotherWindowChoseOne) {
    chooseTianjin();
    type(f->Text13, QStringLiteral("60"));
    auto* reuse = static_cast<Form13I*>(qm::forms().load(QStringLiteral("Form13I")));
    ASSERT_TRUE(qm::setText(reuse->Combo1, QStringLiteral("上海市")));
    EXPECT_EQ(qm::Text(service()->Combo2), "上海市");
    ASSERT_TRUE(activate(f));
    compute();
    EXPECT_EQ(qm::Text(service()->Combo2), "天津市");
    EXPECT_EQ(f->Text2->text(), "119.952");
}

TEST_F(InfiltrationWindow, ReportRestatesInputsAndResults) {
    flatIntensity(QStringLiteral("200"));
    type(f->Text9, QStringLiteral("1000"));
    type(f->Text13, QStringLiteral("60"));
    qm::setListIndex(f->Combo6, 5);
    type(f->Text11, QStringLiteral("100"));
    type(f->Text14, QStringLiteral("7200"));
    compute();
    click(f->Command3);
    auto* report = qobject_cast<Form9*>(qm::forms().find(QStringLiteral("Form9")));
    ASSERT_NE(report, nullptr);
    EXPECT_TRUE(report->isVisible());
    const QString expected =
        QStringLiteral("选择省份:自定义   选择城市:自定义\r\n"
                       "重现期:2   降雨历时Min:60   汇水面积m2:1000\r\n"
                       "场地类型:屋面（硬、沥青、未铺石子）   雨量径流系数:0.9   流量径流系数:1\r\n"
                       "弃流厚度mm:5\r\n"
                       "土壤类型:均质中砂   渗透系数(10⁻⁸m/s):4050   渗透面积m2:100   渗透时间s:7200   安全系数:0.80\r\n"
                       "暴雨强度L/s·ha:200.000   暴雨强度（mm/H）:72.0   历时降雨厚度mm:72.0\r\n"
                       "径流总量m3:64.80   弃流量m3:5.00   汇流量m3:59.8\r\n"
                       "渗透量m3:23.33   排放量m3:36.47");
    EXPECT_EQ(report->Text1->toPlainText().split(QRegularExpression(QStringLiteral("\r?\n"))),
              expected.split(QStringLiteral("\r\n")));
}

TEST_F(InfiltrationWindow, ReturnAndEscShowTheMainWindowAndKeepTheService) {
    for (const bool byEsc : {false, true}) {
        SCOPED_TRACE(byEsc ? "Esc" : "返回");
        f = static_cast<Form13h*>(open(QStringLiteral("Form13h")));
        ASSERT_NE(f, nullptr);
        FormBase* main = qm::home();
        if (byEsc)
            QTest::keyClick(f->Text9, Qt::Key_Escape);
        else
            f->Command2->click();
        settle();
        EXPECT_FALSE(qm::forms().isLoaded(QStringLiteral("Form13h")));
        EXPECT_TRUE(qm::forms().isLoaded(QStringLiteral("Form13")));
        EXPECT_TRUE(main->isVisible());
        EXPECT_EQ(main->WindowState(), 0);
    }
}

TEST_F(InfiltrationWindow, EnterComputes) {
    flatIntensity(QStringLiteral("200"));
    type(f->Text13, QStringLiteral("60"));
    QTest::keyClick(f->Text13, Qt::Key_Return);
    EXPECT_EQ(f->Text8->text(), "72.0");
}

// Every province's cities and zones, the longest being "II区(P≤10，120<T≤360Min)", read whole in the
// city list, and so does every province name.
TEST_F(InfiltrationWindow, EveryCityAndZoneShowsWhole) {
    for (int province = 0; province < qm::ListCount(f->Combo1); ++province) {
        qm::setListIndex(f->Combo1, province);
        settle();
        EXPECT_EQ(layoutFaults(f->client()), QStringList()) << qm::Text(f->Combo1).toStdString();
    }
}
