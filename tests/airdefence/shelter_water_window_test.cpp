/*
 * Drives the shelter water window Form32 through WindowTest. The fixture opens the form before
 * each test and reads back the eight combos a category writes and the seven result boxes.
 * calculateFor types a head count into Text2 and clicks 计 算. The tests cover the opening lists and
 * defaults, and the formatting of results in cubic metres. They also cover how the water-source
 * options and the category list rewrite the defaults, flushing by area against a given volume,
 * refusal messages with focus, the report shown in Form9, the reference menus, and closing by
 * Escape.
 */
#include "airdefence/shelter_water_window.h"
#include "common/list_control.h"
#include "shell/report_window.h"
#include "support/window_test.h"

#include <QAction>
#include <QPlainTextEdit>
#include <QRadioButton>

namespace {

// Looks Form9 up among the loaded forms by name, so the result is null once the report window has
// been unloaded.
Form9* reportWindow() {
    return qobject_cast<Form9*>(qm::forms().find(QStringLiteral("Form9")));
}

QString reportText() {
    Form9* viewer = reportWindow();
    // EXPECT_NE records the failure but does not stop the test, so the null check on the next line
    // keeps the call from dereferencing a missing viewer.
    EXPECT_NE(viewer, nullptr);
    return viewer ? viewer->Text1->toPlainText() : QString();
}

class ShelterWaterWindow : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // The ASSERT stops the test when Form32 does not open. The static_cast relies on open
        // returning a Form32 for this name.
        w = static_cast<Form32*>(open(QStringLiteral("Form32")));
        ASSERT_NE(w, nullptr);
    }
    // The defaults a category writes: qd, ql, T, mode, Vs, p, td, tl.
    QStringList defaults() const {
        return {w->Combo2->currentText(),  w->Combo4->currentText(),  w->Combo14->currentText(),
                w->Combo10->currentText(), w->Combo11->currentText(), w->Combo8->currentText(),
                w->Combo3->currentText(),  w->Combo5->currentText()};
    }
    // Order: drinking, domestic, decontamination, domestic plus decontamination, regulating sump,
    // reserve sump, and the total of the two sump volumes.
    QStringList results() const {
        return {w->Text9->text(),  w->Text3->text(),  w->Text4->text(), w->Text5->text(),
                w->Text15->text(), w->Text14->text(), w->Text13->text()};
    }
    void calculateFor(const QString& persons) {
        type(w->Text2, persons);
        click(w->Command1);
    }
    Form32* w = nullptr;
};

} // namespace

TEST_F(ShelterWaterWindow, OpensOnTheSecondClassShelterWithoutReliableSources) {
    EXPECT_TRUE(w->windowTitle().startsWith(QStringLiteral("人防给排水_")));
    EXPECT_EQ(items(w->Combo1),
              (QStringList{"医疗救护工程 医  院 伤病员", "医疗救护工程 医  院 工作人员", "医疗救护工程 救护站 伤病员",
                           "医疗救护工程 救护站 工作人员", "专业队队员掩蔽部", "一等人员掩蔽工程", "二等人员掩蔽工程",
                           "配套工程"}));
    EXPECT_FALSE(w->Combo1->isEditable());
    EXPECT_EQ(items(w->Combo2), (QStringList{"3", "4", "5", "6"}));
    EXPECT_EQ(items(w->Combo3), (QStringList{"2", "3", "15"}));
    EXPECT_EQ(items(w->Combo4),
              (QStringList{"4", "9", "25", "30", "35", "40", "45", "50", "55", "60", "65", "70", "75", "80"}));
    EXPECT_EQ(items(w->Combo5), (QStringList{"4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14"}));
    EXPECT_EQ(items(w->Combo9), (QStringList{"30", "35", "40", "45", "50", "55", "60"}));
    EXPECT_EQ(items(w->Combo8), (QStringList{"0", "2", "3", "4", "5", "6", "7", "8", "9", "10", "20"}));
    EXPECT_EQ(items(w->Combo10), (QStringList{"淋浴洗消", "简易洗消"}));
    EXPECT_EQ(items(w->Combo11), (QStringList{"0", "0.6", "0.7", "0.8"}));
    EXPECT_EQ(items(w->Combo13), (QStringList{"5", "6", "7", "8", "9", "10"}));
    EXPECT_EQ(items(w->Combo14), (QStringList{"2", "3", "4", "5", "6", "7", "8"}));
    for (QComboBox* editable : {w->Combo2, w->Combo3, w->Combo4, w->Combo5, w->Combo9, w->Combo8, w->Combo10,
                                w->Combo11, w->Combo13, w->Combo14})
        EXPECT_TRUE(editable->isEditable()) << editable->objectName().toStdString();

    EXPECT_EQ(qm::Text(w->Combo1), "二等人员掩蔽工程");
    // Category 6 with no reliable sources: drinking 3 L, domestic 4 L, protection 3 h, simple
    // decontamination of 0.8 m³, share 0 %, drinking 15 days, domestic 7 days.
    EXPECT_EQ(defaults(), (QStringList{"3", "4", "3", "简易洗消", "0.8", "0", "15", "7"}));
    EXPECT_EQ(w->Combo9->currentText(), "40");
    EXPECT_EQ(w->Combo13->currentText(), "5");
    EXPECT_TRUE(w->Option2->isChecked());
    EXPECT_TRUE(w->Option4->isChecked());
    EXPECT_FALSE(w->Option1->isChecked());
    EXPECT_FALSE(w->Option3->isChecked());
    EXPECT_EQ(w->Label10->text(), "生活水贮水期d");
    EXPECT_TRUE(w->Check1->isChecked());
    EXPECT_EQ(w->Check1->text(), "冲洗水量m3");
    EXPECT_TRUE(w->Text1->isEnabled());
    EXPECT_EQ(w->Text1->text(), "10");
    EXPECT_FALSE(w->Text6->isEnabled());
    EXPECT_EQ(w->Text6->text(), "0");
    EXPECT_FALSE(w->Combo13->isEnabled());
    EXPECT_EQ(w->Text12->text(), "15");
    EXPECT_EQ(w->Text2->text(), "");
    // QStringList(7) is seven empty strings, the state in which no calculation result is shown.
    EXPECT_EQ(results(), QStringList(7));
    for (QLineEdit* hidden : {w->Text7, w->Text8, w->Text10, w->Text11})
        EXPECT_FALSE(hidden->isVisible() || hidden->isEnabled()) << hidden->objectName().toStdString();

    // Each pair is the object name used to find the action and the text it must show.
    const QStringList menus[] = {{"计算器", "计算器"}, {"饮用", "饮用水标准"}, {"洗消", "洗消水标准"},
                                 {"防护时间", "防护时间标准"}};
    for (const QStringList& menu : menus) {
        auto* action = w->findChild<QAction*>(menu[0]);
        ASSERT_NE(action, nullptr) << menu[0].toStdString();
        EXPECT_EQ(action->text(), menu[1]);
    }
    EXPECT_EQ(w->Command1->text(), "计 算");
    EXPECT_EQ(w->Command3->text(), "查  看");
    EXPECT_EQ(w->Command2->text(), "返  回");
}

TEST_F(ShelterWaterWindow, HundredPersonsInTheSecondClassShelter) {
    calculateFor("100");
    // 4500 L, 2800 L, 10000 + 800 L, their sum; reserve 0.109375 m³, regulating 15/12 m³, 1.25 + .11.
    EXPECT_EQ(results(), (QStringList{"4.50", "2.80", "10.80", "13.60", "1.25", ".11", "1.36"}));
    EXPECT_TRUE(messages().empty());
}

TEST_F(ShelterWaterWindow, LargeVolumesGroupThousands) {
    qm::setListIndex(w->Combo1, 0);
    calculateFor("5000");
    // 4 × 15 × 5000 L; 60 × 7 × 5000 L; 10 m³ + 40 × 5 × 5000 / 100 L; 1.25 × 6 × 5000 × 64 / 24000 m³.
    EXPECT_EQ(results(), (QStringList{"300.00", "2,100.00", "20.00", "2,120.00", "1.25", "100.00", "101.25"}));
}

TEST_F(ShelterWaterWindow, ReliableInternalSourceReadsTheDomesticStorageInHours) {
    // Choosing the reliable internal source relabels the domestic period in hours, and unchecks
    // and disables both external-source options.
    w->Option1->setChecked(true);
    EXPECT_EQ(w->Label10->text(), "贮水时间h");
    EXPECT_FALSE(w->Option3->isChecked() || w->Option4->isChecked());
    EXPECT_FALSE(w->Option3->isEnabled() || w->Option4->isEnabled());
    qm::setListIndex(w->Combo1, 0);
    EXPECT_EQ(defaults(), (QStringList{"4", "60", "6", "淋浴洗消", "0", "5", "2", "10"}));
    calculateFor("100");
    // 4 × 2 × 100 L; 60 × 10/24 × 100 L; 10 m³ + 40 × 5 × 100 / 100 L; 1.25 × 6 × 100 × 64 / 24000 m³.
    EXPECT_EQ(results(), (QStringList{".80", "2.50", "10.20", "12.70", "1.25", "2.00", "3.25"}));

    // Going back to no internal source re-enables the external options, checks Option4 again and
    // rewrites the periods to 15 and 7 days.
    w->Option2->setChecked(true);
    EXPECT_EQ(w->Label10->text(), "贮水时间d");
    EXPECT_TRUE(w->Option3->isEnabled() && w->Option4->isEnabled());
    EXPECT_TRUE(w->Option4->isChecked());
    EXPECT_EQ(defaults(), (QStringList{"4", "60", "6", "淋浴洗消", "0", "5", "15", "7"}));
    click(w->Command1);
    EXPECT_EQ(w->Text3->text(), "42.00"); // 60 × 7 × 100 L, the period now in days
}

// Each pass first sets Option2, so the internal source chosen at the end of the previous pass does
// not carry over. It then checks the defaults with no source, the 3-day domestic period with a
// protected external source, and the defaults with an internal source.
TEST_F(ShelterWaterWindow, EachCategoryWritesItsDefaults) {
    const struct {
        int category;
        QStringList noSources, internalSource;
    } cases[] = {
        {0, {"4", "60", "6", "淋浴洗消", "0", "5", "15", "7"}, {"4", "60", "6", "淋浴洗消", "0", "5", "2", "10"}},
        {1, {"3", "30", "6", "淋浴洗消", "0", "5", "15", "7"}, {"3", "30", "6", "淋浴洗消", "0", "5", "2", "10"}},
        {2, {"4", "30", "6", "淋浴洗消", "0", "5", "15", "7"}, {"4", "30", "6", "淋浴洗消", "0", "5", "2", "10"}},
        {3, {"3", "25", "6", "淋浴洗消", "0", "5", "15", "7"}, {"3", "25", "6", "淋浴洗消", "0", "5", "2", "10"}},
        {4, {"5", "9", "6", "淋浴洗消", "0", "20", "15", "7"}, {"5", "9", "6", "淋浴洗消", "0", "20", "2", "4"}},
        {5, {"3", "4", "6", "淋浴洗消", "0", "2", "15", "7"}, {"3", "4", "6", "淋浴洗消", "0", "2", "2", "0"}},
        {6, {"3", "4", "3", "简易洗消", "0.8", "0", "15", "7"}, {"3", "4", "3", "简易洗消", "0.8", "0", "2", "0"}},
        {7, {"3", "4", "2", "淋浴洗消", "0", "0", "15", "7"}, {"3", "4", "2", "淋浴洗消", "0", "0", "2", "0"}},
    };
    for (const auto& c : cases) {
        w->Option2->setChecked(true);
        qm::setListIndex(w->Combo1, c.category);
        EXPECT_EQ(defaults(), c.noSources) << c.category;
        w->Option3->setChecked(true);
        EXPECT_EQ(w->Combo5->currentText(), "3") << c.category;
        w->Option1->setChecked(true);
        EXPECT_EQ(defaults(), c.internalSource) << c.category;
    }
}

TEST_F(ShelterWaterWindow, AWaterSourceChoiceReplacesEveryTypedDefault) {
    // Every combo that a category writes gets a non-default text first, so the check after the
    // option change shows that each one is rewritten.
    for (QComboBox* typed : {w->Combo2, w->Combo3, w->Combo4, w->Combo5, w->Combo14, w->Combo10, w->Combo11,
                             w->Combo8})
        typed->setEditText(QStringLiteral("9.5"));
    w->Combo9->setEditText(QStringLiteral("33"));
    w->Option3->setChecked(true);
    // Category 6 with a protected external source: the domestic period becomes 3 and every other
    // combo returns to its category default.
    EXPECT_EQ(defaults(), (QStringList{"3", "4", "3", "简易洗消", "0.8", "0", "15", "3"}));
    EXPECT_EQ(w->Combo9->currentText(), "33"); // not a category default
}

TEST_F(ShelterWaterWindow, FlushVolumeOrAreaTimesQuota) {
    // Clearing Check1 switches flushing from the given volume in Text1 to area Text6 × quota
    // Combo13. Text1 keeps its 10 but no longer counts.
    w->Check1->setChecked(false);
    EXPECT_TRUE(w->Text6->isEnabled());
    EXPECT_TRUE(w->Combo13->isEnabled());
    EXPECT_FALSE(w->Text1->isEnabled());
    EXPECT_EQ(w->Text1->text(), "10");
    type(w->Text2, "100");
    const struct {
        const char *area, *quota, *decon;
    } cases[] = {
        {"100", "5", "1.30"},  // 500 L + the 0.8 m³ of simple decontamination; the 10 m³ flush volume counts nothing
        {"3000", "5", "10.80"}, // 15000 L capped at 10000 L
        {"0", "10", ".80"},
    };
    for (const auto& c : cases) {
        type(w->Text6, c.area);
        w->Combo13->setEditText(c.quota);
        click(w->Command1);
        EXPECT_EQ(w->Text4->text(), c.decon) << c.area;
    }
    // 简易洗消 or not, the simple-decontamination volume is added.
    qm::setListIndex(w->Combo10, 0);
    click(w->Command1);
    EXPECT_EQ(w->Text4->text(), ".80");

    // Checking Check1 again resets the area to 0 and disables the area and quota inputs.
    w->Check1->setChecked(true);
    EXPECT_EQ(w->Text6->text(), "0");
    EXPECT_FALSE(w->Text6->isEnabled());
    EXPECT_FALSE(w->Combo13->isEnabled());
    EXPECT_TRUE(w->Text1->isEnabled());
}

TEST_F(ShelterWaterWindow, AskForTheAreaBeforeTheHeadCount) {
    // A successful run comes first, so the later checks show that a refusal clears results that
    // were already shown.
    calculateFor("100");
    w->Text2->clear();
    w->Check1->setChecked(false);
    w->Text6->clear();
    click(w->Command1);
    ASSERT_EQ(messages().size(), 1u);
    // The flush area is checked before the head count, so the area request comes first even though
    // both boxes are empty.
    EXPECT_EQ(messages().back().text, "请输入冲洗面积");
    // Message boxes carry the program's title and only an OK button.
    EXPECT_EQ(messages().back().title, "Quillmere");
    EXPECT_EQ(messages().back().buttons, QMessageBox::Ok);
    EXPECT_EQ(w->focusWidget(), w->Text6);
    // The volumes of the earlier head count are not left beside the request.
    EXPECT_EQ(results(), QStringList(7));
    type(w->Text6, "10");
    click(w->Command1);
    EXPECT_EQ(lastMessage(), "请输入设计人数");
    EXPECT_EQ(w->focusWidget(), w->Text2);
    EXPECT_EQ(results(), QStringList(7));
}

// A refused text stops the calculation and leaves none of the earlier volumes shown.
TEST_F(ShelterWaterWindow, RefusesTextsThatAreNoNumber) {
    type(w->Text2, "100");
    const struct {
        QWidget* input;
        const char* message;
    } cases[] = {
        {w->Combo2, "请输入正确的饮用水定额"}, {w->Combo5, "请输入正确的生活水贮水期"},
        {w->Combo11, "请输入正确的简易洗消水量"}, {w->Text1, "请输入正确的冲洗水量"},
        {w->Text2, "请输入正确的设计人数"},     {w->Text12, "请输入正确的潜污泵流量"},
        {w->Combo14, "请输入正确的防护时间"},
    };
    for (const auto& c : cases) {
        auto* box = qobject_cast<QLineEdit*>(c.input);
        auto* combo = qobject_cast<QComboBox*>(c.input);
        const QString before = box ? box->text() : combo->currentText();
        // Before each bad text, a valid run must show 4.50 L drinking water, so the cleared
        // results after the refusal really come from the refusal.
        for (const char* bad : {".", "1.2.3", "abc"}) {
            click(w->Command1);
            ASSERT_EQ(w->Text9->text(), "4.50");
            box ? box->setText(bad) : combo->setEditText(bad);
            clearMessages();
            click(w->Command1);
            EXPECT_EQ(lastMessage(), QString::fromUtf8(c.message)) << bad;
            EXPECT_EQ(w->focusWidget(), c.input) << c.message;
            EXPECT_EQ(results(), QStringList(7)) << c.message;
            // The earlier text is restored so that the next inputs are checked against otherwise
            // valid data.
            box ? box->setText(before) : combo->setEditText(before);
        }
    }
    // An empty pump-flow box is refused as incorrect, unlike the empty head count, which is asked
    // for.
    w->Text12->clear();
    click(w->Command1);
    EXPECT_EQ(lastMessage(), "请输入正确的潜污泵流量");
}

TEST_F(ShelterWaterWindow, VolumesBeyondTheNumberRangeAreRefused) {
    // 1e308 persons overflows a double: drinking alone is 3 × 15 × 1e308 = 4.5e310 L, beyond the
    // largest double, so the range message appears and nothing is shown.
    calculateFor("1e308");
    EXPECT_EQ(lastMessage(), "计算结果超出范围，请检查输入数据");
    EXPECT_EQ(results(), QStringList(7));
}

TEST_F(ShelterWaterWindow, ReportRightAfterOpening) {
    // The report can be shown before any calculation. The head count and the three volumes are
    // then empty in its text.
    click(w->Command3);
    EXPECT_EQ(reportText(), "人防工程类别:二等人员掩蔽工程,无可靠内水源,无防护外水源,设计人数,饮用水定额:3L/人·天,"
                            "贮水时间:15天,生活用水定额4L/人·天,贮水时间7天,洗消水量40L/人·次,洗消比例0%,"
                            "冲洗水量10m3,饮用水量:m3,生活水量m3,洗消水量m3.");
    EXPECT_TRUE(reportWindow()->isVisible());
}

TEST_F(ShelterWaterWindow, ReportAfterTheCalculationReplacesTheLastOne) {
    calculateFor("100");
    const QString expected = "人防工程类别:二等人员掩蔽工程,无可靠内水源,无防护外水源,设计人数100,饮用水定额:3L/人·天,"
                             "贮水时间:15天,生活用水定额4L/人·天,贮水时间7天,洗消水量40L/人·次,洗消比例0%,"
                             "冲洗水量10m3,饮用水量:4.50m3,生活水量2.80m3,洗消水量10.80m3.";
    // Two clicks still leave one report text, so each report replaces the viewer's text rather
    // than appending to it.
    click(w->Command3);
    click(w->Command3);
    EXPECT_EQ(reportText(), expected);

    // A closed report window opens afresh with the report.
    reportWindow()->Unload();
    // settle lets the unload finish before the lookup is expected to find no report window.
    settle();
    ASSERT_EQ(reportWindow(), nullptr);
    w->Option3->setChecked(true); // rewrites the domestic storage to 3 days; the results stay
    click(w->Command3);
    // The report is built afresh from the current inputs, so the new source and period appear
    // beside the volumes of the earlier run.
    EXPECT_EQ(reportText(), QString(expected).replace("无防护外水源", "有防护外水源").replace("贮水时间7天", "贮水时间3天"));
}

TEST_F(ShelterWaterWindow, ReportNamesTheInternalSourceAndHoursAndTheFlushedArea) {
    // With an internal source the report drops the external-source clause and gives the domestic
    // period in 小时. With Check1 cleared it gives the quota in L/m2 and the flushed area instead of
    // a volume.
    w->Option1->setChecked(true);
    qm::setListIndex(w->Combo1, 0);
    // The report shows the drinking quota as typed, 3.5, without a calculation.
    w->Combo2->setEditText("3.5");
    w->Check1->setChecked(false);
    type(w->Text2, "100");
    click(w->Command3);
    EXPECT_EQ(reportText(), "人防工程类别:医疗救护工程 医  院 伤病员,有可靠内水源,设计人数100,饮用水定额:3.5L/人·天,"
                            "贮水时间:2天,生活用水定额60L/人·天,贮水时间10小时,洗消水量40L/人·次,洗消比例5%,"
                            "冲洗水量5L/m2,冲洗面积0m2,饮用水量:m3,生活水量m3,洗消水量m3.");
}

TEST_F(ShelterWaterWindow, ReferenceMenusShowTheStandardsTexts) {
    // Each reference action shows its standards text in a message box with no icon, using CR LF
    // line breaks.
    w->findChild<QAction*>("防护时间")->trigger();
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages().back().title, "Quillmere");
    EXPECT_EQ(messages().back().buttons, QMessageBox::Ok);
    EXPECT_EQ(messages().back().icon, QMessageBox::NoIcon);
    EXPECT_EQ(lastMessage(),
              "1. 医疗救护工程、专业队队员掩蔽部、一等人员掩蔽所、食品站、生产车间、区域供水站：T≥6h\r\n\r\n"
              "2. 二等人员掩蔽所、电站控制室：T≥3h\r\n\r\n3. 物资库等其他配套工程：T≥2h");

    w->findChild<QAction*>("洗消")->trigger();
    EXPECT_EQ(lastMessage(), "1. 人员洗消用水标准宜按40L/人·次计算；\r\n\r\n\r\n"
                             "2. 人员洗消方式及洗消百分数\r\n\r\n"
                             "医疗救护工程：淋浴洗消    5~10%\r\n\r\n"
                             "专业队队员掩蔽部：淋浴洗消    20%\r\n\r\n"
                             "一等人员掩蔽所、食品站、生产车间、区域供水站：淋浴洗消    2~3%\r\n\r\n"
                             "二等人员掩蔽所：简易洗消    0%\r\n\r\n"
                             "人员简易洗消总贮水量宜按0.6~0.8m3确定，可贮存在简易洗消间内\r\n\r\n\r\n"
                             "3. 染毒区墙面、地面冲洗水量宜按5~10L/m2冲洗一次计算，当冲洗水量超过10m3时，可按10m3计算");

    w->findChild<QAction*>("饮用")->trigger();
    const QString drinking = lastMessage();
    EXPECT_TRUE(drinking.startsWith("1. 战时生活用水标准（L/人·天）：\r\n\r\n"
                                    "医疗救护工程-中心、急救医院 伤 病 员：饮用水4~5，生活用水60~80\r\n\r\n"));
    EXPECT_TRUE(drinking.contains("配套工程：饮用水3~6，生活用水4\r\n\r\n\r\n2. 储水时间：\r\n\r\n"
                                  "医疗救护工程-有可靠内水源：饮用水2~3d，生活用水10~12h\r\n\r\n"));
    EXPECT_TRUE(drinking.endsWith("\r\n\r\n人员掩蔽、配套工程-无可靠内水源 无防护外水源：饮用水15d，生活用水7~14d"));
    // 18 lines: 16 gaps of one empty line (two breaks each) and one of two empty lines (three breaks).
    EXPECT_EQ(drinking.count("\r\n"), 16 * 2 + 3);
    EXPECT_EQ(messages().size(), 3u);
}

TEST_F(ShelterWaterWindow, EnterCalculatesAndEscapeReturnsToTheMainWindowAndReopensFresh) {
    type(w->Text2, "100");
    // Enter in the head-count box runs the calculation.
    QTest::keyClick(w->Text2, Qt::Key_Return);
    EXPECT_EQ(w->Text9->text(), "4.50");
    w->Combo2->setEditText("6");
    // Escape closes Form32 and brings the main window back in its normal state. The edited
    // drinking quota is not kept for the next opening.
    QTest::keyClick(w->Text2, Qt::Key_Escape);
    // settle lets the closing finish before the form registry is checked.
    settle();
    EXPECT_EQ(qm::forms().find(QStringLiteral("Form32")), nullptr);
    EXPECT_EQ(qm::home()->WindowState(), 0);
    EXPECT_TRUE(qm::home()->isVisible());

    w = static_cast<Form32*>(open(QStringLiteral("Form32")));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Combo2->currentText(), "3");
    EXPECT_EQ(w->Text2->text(), "");
    EXPECT_EQ(w->Text9->text(), "");
    // 返  回 closes the window as well.
    click(w->Command2);
    settle();
    EXPECT_EQ(qm::forms().find(QStringLiteral("Form32")), nullptr);
}
