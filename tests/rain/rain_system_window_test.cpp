/*
 * Checks the face of the rainwater-system window Form13a apart from its calculations: its opening
 * defaults, the presets of each mode option, the preset lists, the input key filter and its links
 * to other windows. The storm service Form13 is shared with other windows. The face mirrors its
 * province and city into that service and reads the formula labels back. The custom-formula dialog
 * is the same service, shown with its Check2 ticked and Text11 naming the owner. Other tests
 * follow the windows the face opens or hands the screen to, and which of them stay loaded
 * afterwards.
 */
#include "common/list_control.h"
#include "pipes/pipe_catalogue.h"
#include "rain/rain_system_window.h"
#include "rain/suspended_pipe_window.h"
#include "storm/storm_calculator_window.h"
#include "storm/storm_service_window.h"
#include "support/window_test.h"

#include <QAction>
#include <QImage>
#include <QRadioButton>

namespace {

class RainFace : public UserDataWindowTest {
protected:
    // Each test calls this once and checks the window is not null before using it.
    Form13a* face() { return static_cast<Form13a*>(open(QStringLiteral("Form13a"))); }
    // Tests move this shared service to other cities to mimic another window using it.
    static Form13* service() { return form<Form13>(); }

    // Chooses a province and a city by their texts, as a user picks them from the lists.
    static void chooseCity(Form13a* f, const QString& province, const QString& city) {
        // Province first: the face's city list Combo3 is rebuilt for the chosen province, so the
        // city can only be set after it.
        ASSERT_TRUE(qm::setText(f->Combo6, province));
        ASSERT_TRUE(qm::setText(f->Combo3, city));
    }
};

} // namespace

TEST_F(RainFace, OpensOnTianjinInTheSingleOutletMode) {
    Form13a* f = face();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->objectName(), "Form13a");
    EXPECT_TRUE(f->windowTitle().startsWith("雨水系统_"));
    EXPECT_TRUE(f->Option1->isChecked());
    // 31 provinces, among them the 自定义 entry used by the custom-formula tests.
    EXPECT_EQ(qm::ListCount(f->Combo6), 31);
    EXPECT_EQ(qm::Text(f->Combo6), "天津市");
    EXPECT_EQ(items(f->Combo3), QStringList{"天津市"});
    EXPECT_EQ(f->Label5->text(), "q=");
    EXPECT_EQ(f->Label6->text(), "3833.34×(1+0.85LgP)");
    EXPECT_EQ(f->Label29->text(), "(T+17)^0.85");
    EXPECT_EQ(f->Text11->text(), "5");
    EXPECT_EQ(f->Text12->text(), "3");
    EXPECT_EQ(f->Text14->text(), "1.0");
    EXPECT_EQ(f->Text13->text(), "");
    EXPECT_EQ(qm::Text(f->Combo4), "屋面");
    EXPECT_EQ(qm::Text(f->Combo9), "1.0");
    EXPECT_EQ(qm::Text(f->Combo8), "1");
    EXPECT_EQ(qm::Text(f->Combo10), "一般建筑物屋面2~5年");
    EXPECT_EQ(items(f->Combo5), (QStringList{"塑料管", "铸铁管", "钢管"}));
    EXPECT_EQ(qm::ListIndex(f->Combo5), 0);
    // The gradient box and its label are hidden in the single-outlet mode, and Check1 is disabled
    // outside the outdoor mode.
    EXPECT_FALSE(f->Text5->isVisible());
    EXPECT_FALSE(f->Label20->isVisible());
    EXPECT_FALSE(f->Check1->isEnabled());
    EXPECT_FALSE(f->Check2->isChecked());
    EXPECT_FALSE(service()->Check2->isChecked());
    for (QWidget* working : std::initializer_list<QWidget*>{f->Combo1, f->Combo2, f->Combo7, f->Text15})
        EXPECT_FALSE(working->isVisible()) << working->objectName().toStdString();
    // Text15 holds the letter i while hidden; a multi-outlet compute replaces it with the gradient
    // value.
    EXPECT_EQ(f->Text15->text(), "i");
}

TEST_F(RainFace, OpensFromTheDrainageMenu) {
    // startProgram() brings up the main window, whose menu action is found by its object name.
    FormBase* main = startProgram();
    auto* command = main->findChild<QAction*>(QStringLiteral("雨水系统"));
    ASSERT_NE(command, nullptr);
    command->trigger();
    auto* f = qobject_cast<Form13a*>(qm::forms().find(QStringLiteral("Form13a")));
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->Label6->text(), "3833.34×(1+0.85LgP)");
}

// Each mode rewrites t, P, Ψ, the surface, the gradient box and the material list; the area, the
// number of pipes and the safety factor stay as the user left them.
TEST_F(RainFace, ModesPresetTheirInputs) {
    struct Case {
        const char* option;
        const char* t;
        const char* P;
        const char* psi;
        const char* surface;
        bool checkEnabled;
        bool gradientShown;
        QStringList materials;
        const char* preset;
    };
    const QStringList roof{"塑料管", "铸铁管", "钢管"};
    // The order 3, 2, 1, 3, 2 enters each mode from another one, including the outdoor mode from
    // the single-outlet mode and a roof mode from the outdoor mode.
    const Case cases[] = {
        {"Option3", "20", "2", "0.65", "综合场地径流", true, true, qm::DrainPipeMaterials(), "建筑小区1~3年"},
        {"Option2", "5", "3", "1.0", "屋面", false, true, roof, "一般建筑物屋面2~5年"},
        {"Option1", "5", "3", "1.0", "屋面", false, false, roof, "一般建筑物屋面2~5年"},
        {"Option3", "20", "2", "0.65", "综合场地径流", true, true, qm::DrainPipeMaterials(), "建筑小区1~3年"},
        {"Option2", "5", "3", "1.0", "屋面", false, true, roof, "一般建筑物屋面2~5年"},
    };
    Form13a* f = face();
    ASSERT_NE(f, nullptr);
    // Area, pipe count (index 3, shown as "4") and safety factor (index 1, "1.5") are set once and
    // must survive every switch.
    type(f->Text13, "1200");
    qm::setListIndex(f->Combo8, 3);
    qm::setListIndex(f->Combo9, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        // Inputs the mode must overwrite.
        type(f->Text11, "7");
        type(f->Text14, "0.5");
        qm::setListIndex(f->Combo4, 5);
        qm::setListIndex(f->Combo10, 1);
        // Material index 1 is chosen so that the mode's reset to index 0 can be seen.
        qm::setListIndex(f->Combo5, 1);

        control<QRadioButton>(f, c.option)->click();
        EXPECT_TRUE(control<QRadioButton>(f, c.option)->isChecked());
        EXPECT_EQ(f->Text11->text(), c.t);
        EXPECT_EQ(f->Text12->text(), c.P);
        EXPECT_EQ(f->Text14->text(), c.psi);
        EXPECT_EQ(qm::Text(f->Combo4), c.surface);
        EXPECT_EQ(qm::Text(f->Combo10), c.preset);
        EXPECT_EQ(f->Check1->isEnabled(), c.checkEnabled);
        EXPECT_EQ(f->Text5->isVisible(), c.gradientShown);
        EXPECT_EQ(f->Label20->isVisible(), c.gradientShown);
        EXPECT_EQ(items(f->Combo5), c.materials);
        EXPECT_EQ(qm::ListIndex(f->Combo5), 0);
        EXPECT_EQ(f->Text13->text(), "1200");
        EXPECT_EQ(qm::Text(f->Combo8), "4");
        EXPECT_EQ(qm::Text(f->Combo9), "1.5");
    }
}

TEST_F(RainFace, ReturnToARoofModeWritesThePresetPeriodAgain) {
    // The preset list already shows position 0 when the roof mode is chosen: P is still written.
    Form13a* f = face();
    ASSERT_NE(f, nullptr);
    // 7 differs from every preset period, so the 3 read afterwards can only come from the mode
    // switch.
    type(f->Text12, "7");
    f->Option2->click();
    EXPECT_EQ(f->Text12->text(), "3");
}

TEST_F(RainFace, MultiOutletModeShowsTheSuspendedPipeWindow) {
    Form13a* f = face();
    ASSERT_NE(f, nullptr);
    // The suspended-pipe window is created only when the multi-outlet mode is first chosen.
    EXPECT_FALSE(qm::forms().isLoaded(QStringLiteral("Form13g")));
    f->Option2->click();
    auto* g = qobject_cast<Form13g*>(qm::forms().find(QStringLiteral("Form13g")));
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(g->isVisible());

    // Its Command2 hides it without unloading it.
    g->Command2->click();
    EXPECT_FALSE(g->isVisible());
    EXPECT_TRUE(qm::forms().isLoaded(QStringLiteral("Form13g")));

    // A double-click on the already checked option shows the hidden window again.
    QTest::mouseDClick(f->Option2, Qt::LeftButton);
    EXPECT_TRUE(g->isVisible());
    EXPECT_TRUE(f->Option2->isChecked());
}

TEST_F(RainFace, PresetListsWriteTheirValues) {
    Form13a* f = face();
    ASSERT_NE(f, nullptr);
    const std::pair<const char*, const char*> periods[] = {
        {"一般建筑物屋面2~5年", "3"}, {"高层、重要公建屋面≥10年", "10"}, {"建筑小区1~3年", "2"},
        {"车站、码头、机场基地2~5年", "3"}, {"下沉广场、地库坡道5~50年", "10"},
    };
    EXPECT_EQ(qm::ListCount(f->Combo10), 5);
    // Indexes run from last to first so that every step changes the selection, including the final
    // step back to the default 0.
    for (int i = 4; i >= 0; --i) {
        qm::setListIndex(f->Combo10, i);
        EXPECT_EQ(qm::Text(f->Combo10), periods[i].first);
        EXPECT_EQ(f->Text12->text(), periods[i].second) << periods[i].first;
    }
    const std::pair<const char*, const char*> surfaces[] = {
        {"综合场地径流", "0.65"}, {"屋面", "1.0"},          {"块石路面", "0.6"},        {"公园绿地", "0.15"},
        {"非铺砌地面", "0.3"},    {"级配碎石路面", "0.45"}, {"干砖及碎石路面", "0.4"}, {"混凝土和沥青路面", "0.9"},
    };
    EXPECT_EQ(qm::ListCount(f->Combo4), 8);
    // Walked backwards for the same reason; each surface writes its runoff coefficient into
    // Text14.
    for (int i = 7; i >= 0; --i) {
        qm::setListIndex(f->Combo4, i);
        EXPECT_EQ(qm::Text(f->Combo4), surfaces[i].first);
        EXPECT_EQ(f->Text14->text(), surfaces[i].second) << surfaces[i].first;
    }
    // Combo8 offers pipe counts 1 to 20.
    EXPECT_EQ(items(f->Combo8).size(), 20);
    EXPECT_EQ(items(f->Combo8).first(), "1");
    EXPECT_EQ(items(f->Combo8).last(), "20");
    EXPECT_EQ(items(f->Combo9), (QStringList{"1.0", "1.5"}));

    // Typing keeps the preset shown.
    qm::setListIndex(f->Combo10, 1);
    // A typed period leaves the preset list's text as it was.
    type(f->Text12, "25");
    EXPECT_EQ(f->Text12->text(), "25");
    EXPECT_EQ(qm::Text(f->Combo10), "高层、重要公建屋面≥10年");
}

TEST_F(RainFace, InputBoxesTakeNumbersAndOnlyTAndPClearOnDoubleClick) {
    Form13a* f = face();
    ASSERT_NE(f, nullptr);
    for (QLineEdit* input : {f->Text11, f->Text12, f->Text13, f->Text14}) {
        // Letters are dropped while typing and digits and dots kept, so "1a2.b5" becomes "12.5" in
        // each box.
        type(input, "1a2.b5");
        EXPECT_EQ(input->text(), "12.5") << input->objectName().toStdString();
    }
    // Double-clicking clears t and P only; area and Ψ keep 12.5.
    QTest::mouseDClick(f->Text12, Qt::LeftButton);
    QTest::mouseDClick(f->Text11, Qt::LeftButton);
    QTest::mouseDClick(f->Text13, Qt::LeftButton);
    QTest::mouseDClick(f->Text14, Qt::LeftButton);
    EXPECT_EQ(f->Text12->text(), "");
    EXPECT_EQ(f->Text11->text(), "");
    EXPECT_EQ(f->Text13->text(), "12.5");
    EXPECT_EQ(f->Text14->text(), "12.5");
}

// A province or city chosen on the face is mirrored into the storm service, and its formula read back.
TEST_F(RainFace, CityChoiceIsMirroredWithItsFormula) {
    struct Case {
        const char* province;
        const char* city;
        const char* prefix;
        const char* numerator;
        const char* denominator;
    };
    // Shanghai's formula uses the i= prefix and the others q=. Consecutive cases change the
    // province each time, so every choice moves the service.
    const Case cases[] = {
        {"上海市", "上海市", "i=", "17.812×(1+0.82349LgP)", "(T+10.472)^0.796"},
        {"自定义", "自定义", "q=", "167A×(1+CLgP)", "(T+b)^n"},
        {"北京市", "II区(P>10，T≤120Min)", "q=", "1378×(1+1.047LgP)", "(T+8)^0.642"},
        {"天津市", "天津市", "q=", "3833.34×(1+0.85LgP)", "(T+17)^0.85"},
    };
    Form13a* f = face();
    ASSERT_NE(f, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.province);
        chooseCity(f, c.province, c.city);
        // The face's city list equals the service's list for the chosen province.
        EXPECT_EQ(items(f->Combo3), service()->cityList());
        EXPECT_EQ(qm::Text(service()->Combo1), c.province);
        EXPECT_EQ(qm::Text(service()->Combo2), c.city);
        EXPECT_EQ(f->Label5->text(), c.prefix);
        EXPECT_EQ(f->Label6->text(), c.numerator);
        EXPECT_EQ(f->Label29->text(), c.denominator);
    }
    // 自定义 has a single city of the same name.
    chooseCity(f, "自定义", "自定义");
    EXPECT_EQ(items(f->Combo3), QStringList{"自定义"});
}

TEST_F(RainFace, CustomFormulaCheckOpensAndMarksTheDialog) {
    Form13a* f = face();
    ASSERT_NE(f, nullptr);
    Form13* s = service();
    // Ticking Check2 shows the service as the custom-formula dialog, ticks its own Check2, writes
    // this face's name into its Text11 and focuses the first parameter.
    f->Check2->click();
    EXPECT_TRUE(s->isVisible());
    EXPECT_TRUE(s->Check2->isChecked());
    EXPECT_EQ(s->Text11->text(), "Form13a");
    EXPECT_EQ(s->focusWidget(), s->Func_167A);

    // Unticking clears both marks in the service.
    f->Check2->click();
    EXPECT_FALSE(s->Check2->isChecked());
    EXPECT_EQ(s->Text11->text(), "");
    EXPECT_TRUE(s->isVisible()) << "clearing the tick leaves the dialog on the screen";
}

TEST_F(RainFace, ConfirmedCustomFormulaIsShownAndKeptForThisCity) {
    Form13a* f = face();
    ASSERT_NE(f, nullptr);
    Form13* s = service();
    chooseCity(f, "上海市", "上海市");
    f->Check2->click();
    // The typed parameters build the labels: 2000 and 0.8 give "2000×(1+0.8LgP)", and 10 and 0.7
    // give "(T+10)^0.7".
    type(s->Func_167A, "2000");
    type(s->Func_C, "0.8");
    type(s->Func_b, "10");
    type(s->Func_n, "0.7");
    s->Command2->click();

    EXPECT_FALSE(s->isVisible());
    EXPECT_TRUE(f->Check2->isChecked());
    EXPECT_EQ(f->Label6->text(), "2000×(1+0.8LgP)");
    EXPECT_EQ(f->Label29->text(), "(T+10)^0.7");
    EXPECT_EQ(f->Label5->text(), "i=") << "the prefix keeps the city's";

    // The service already holds this city: the typed formula stays in force.
    f->ensureOwnCity();
    EXPECT_EQ(s->Func_167A->text(), "2000");
    EXPECT_EQ(s->Func_n->text(), "0.7");
    EXPECT_EQ(f->Label6->text(), "2000×(1+0.8LgP)");
}

// Whether a label's text reaches its left or right edge, as a line cut at both ends does.
bool inkAtTheEdges(QLabel* label) {
    const QImage image = label->grab().toImage();
    // A pixel counts as ink when its gray level is more than 60 below the background's; only the
    // first and last column of each row are tested.
    const QRgb background = label->palette().color(label->backgroundRole()).rgb();
    for (int y = 0; y < image.height(); ++y) {
        for (int x : {0, image.width() - 1}) {
            if (qGray(image.pixel(x, y)) < qGray(background) - 60)
                return true;
        }
    }
    return false;
}

TEST_F(RainFace, ALongTypedFormulaIsShownWhole) {
    Form13a* f = face();
    ASSERT_NE(f, nullptr);
    Form13* s = service();
    f->Check2->click();
    type(s->Func_167A, "12345.678");
    type(s->Func_C, "0.82349");
    type(s->Func_b, "10.472");
    type(s->Func_n, "0.796");
    s->Command2->click();
    ASSERT_EQ(f->Label6->text(), "12345.678×(1+0.82349LgP)");
    // The text is wider than the label's contents rect, so a label that merely drew the text at
    // its natural width would reach both edges.
    ASSERT_GT(f->Label6->fontMetrics().horizontalAdvance(f->Label6->text()), f->Label6->contentsRect().width());
    EXPECT_FALSE(inkAtTheEdges(f->Label6));
    EXPECT_FALSE(inkAtTheEdges(f->Label29));
}

TEST_F(RainFace, CancelledDialogLeavesTheServiceOnThisFacesCity) {
    Form13a* f = face();
    ASSERT_NE(f, nullptr);
    Form13* s = service();
    chooseCity(f, "北京市", "II区(P>10，T≤120Min)");
    f->Check2->click();
    type(s->Func_167A, "2000");
    // Command3 cancels the dialog after a parameter was typed; the typed 2000 must not stay in the
    // service.
    s->Command3->click();

    EXPECT_FALSE(f->Check2->isChecked());
    EXPECT_FALSE(s->Check2->isChecked());
    EXPECT_EQ(s->Text11->text(), "");
    // The service is looked up again before its city and formula are checked.
    s = service();
    EXPECT_EQ(qm::Text(s->Combo1), "北京市");
    EXPECT_EQ(qm::Text(s->Combo2), "II区(P>10，T≤120Min)");
    EXPECT_EQ(s->Func_167A->text(), "1378");
    EXPECT_EQ(f->Label6->text(), "1378×(1+1.047LgP)");
}

TEST_F(RainFace, CancelAfterAConfirmedFormulaShowsTheCitysOwnFormulaAgain) {
    Form13a* f = face();
    ASSERT_NE(f, nullptr);
    Form13* s = service();
    chooseCity(f, "上海市", "上海市");
    f->Check2->click();
    type(s->Func_167A, "2000");
    s->Command2->click();
    EXPECT_EQ(f->Label6->text(), "2000×(1+0.82349LgP)");
    // Unticking and ticking again reopens the dialog; the cancel that follows restores the city's
    // own parameters in both the service and the labels.
    f->Check2->click();
    f->Check2->click();
    s->Command3->click();

    EXPECT_EQ(s->Func_167A->text(), "17.812");
    EXPECT_EQ(f->Label5->text(), "i=");
    EXPECT_EQ(f->Label6->text(), "17.812×(1+0.82349LgP)") << "the face shows what the service computes with";
    EXPECT_EQ(f->Label29->text(), "(T+10.472)^0.796");
}

TEST_F(RainFace, ServiceReturnsToThisFacesCityAfterAnotherWindowChoseOne) {
    Form13a* f = face();
    ASSERT_NE(f, nullptr);
    chooseCity(f, "北京市", "II区(P>10，T≤120Min)");
    // Another rainwater window selects its own province and city in the shared service.
    service()->selectProvince(3);
    ASSERT_EQ(qm::Text(service()->Combo2), "上海市");

    // ensureOwnCity puts this face's province, city and formula back into the service and
    // refreshes the labels from it.
    f->ensureOwnCity();
    EXPECT_EQ(qm::Text(service()->Combo1), "北京市");
    EXPECT_EQ(qm::Text(service()->Combo2), "II区(P>10，T≤120Min)");
    EXPECT_EQ(service()->Func_167A->text(), "1378");
    EXPECT_EQ(f->Label5->text(), "q=");
    EXPECT_EQ(f->Label6->text(), "1378×(1+1.047LgP)");

    // Another city of the same province.
    service()->selectCity(0);
    // The city is restored even when only the city, and not the province, had moved.
    f->ensureOwnCity();
    EXPECT_EQ(qm::Text(service()->Combo2), "II区(P>10，T≤120Min)");

    // A service created afresh starts on 天津市.
    qm::forms().find(QStringLiteral("Form13"))->deleteLater();
    // settle() runs pending events so the deleted service is gone before the next lookup.
    settle();
    f->ensureOwnCity();
    EXPECT_EQ(qm::Text(service()->Combo2), "II区(P>10，T≤120Min)");
}

TEST_F(RainFace, CustomFormulaDialogOpensOnThisFacesCity) {
    Form13a* f = face();
    ASSERT_NE(f, nullptr);
    chooseCity(f, "上海市", "上海市");
    // Index 1 moves the service off Shanghai; opening the dialog through Check2 must bring it back
    // first.
    service()->selectProvince(1);
    f->Check2->click();
    EXPECT_EQ(qm::Text(service()->Combo2), "上海市");
    EXPECT_EQ(service()->Func_167A->text(), "17.812");
}

namespace {

// Stands in for the detailed face where a test needs no more of it than its mode option.
class DetailedFaceStandIn : public FormBase {
public:
    // Registered under Form13b with a single radio button named Option4, all the detailed-mode
    // test reads from it.
    DetailedFaceStandIn() : FormBase(QStringLiteral("Form13b"), QStringLiteral("雨水系统"), 4935, 5115) {
        auto* option = new QRadioButton(QStringLiteral("室外详算"), client());
        option->setObjectName(QStringLiteral("Option4"));
    }
};

} // namespace

TEST_F(RainFace, DetailedModeHandsTheScreenToTheDetailedFace) {
    // The factory is registered before the face opens, so Option4 on the face finds this class
    // under Form13b.
    qm::forms().registerFactory(QStringLiteral("Form13b"), [] { return new DetailedFaceStandIn; });
    Form13a* f = face();
    ASSERT_NE(f, nullptr);
    f->Option4->click();
    FormBase* detailed = qm::forms().find(QStringLiteral("Form13b"));
    ASSERT_NE(detailed, nullptr);
    EXPECT_TRUE(detailed->isVisible());
    EXPECT_TRUE(control<QRadioButton>(detailed, QStringLiteral("Option4"))->isChecked());
    EXPECT_FALSE(f->isVisible());
    EXPECT_TRUE(qm::forms().isLoaded(QStringLiteral("Form13a"))) << "the hidden face stays loaded";
}

TEST_F(RainFace, WeirButtonShowsTheWeirBesideTheFace) {
    Form13a* f = face();
    ASSERT_NE(f, nullptr);
    // Command7 opens the weir window Form13f while the face stays shown.
    f->Command7->click();
    FormBase* weir = qm::forms().find(QStringLiteral("Form13f"));
    ASSERT_NE(weir, nullptr);
    EXPECT_TRUE(weir->isVisible());
    EXPECT_TRUE(f->isVisible());
}

TEST_F(RainFace, StormCalculatorMenuMinimisesTheFace) {
    Form13a* f = face();
    ASSERT_NE(f, nullptr);
    // The action is found by its object name; a second action named 计算器 must also exist on the
    // face.
    auto* command = f->findChild<QAction*>(QStringLiteral("暴雨强度计算器"));
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->text(), "暴雨强度计算器");
    ASSERT_NE(f->findChild<QAction*>(QStringLiteral("计算器")), nullptr);
    command->trigger();
    // The face's WindowState reads 1 after the trigger, and the calculator Form13J is shown.
    EXPECT_EQ(f->WindowState(), 1);
    FormBase* calculator = qm::forms().find(QStringLiteral("Form13J"));
    ASSERT_NE(qobject_cast<Form13J*>(calculator), nullptr);
    EXPECT_TRUE(calculator->isVisible());
}

TEST_F(RainFace, ReturnButtonClearsTheCustomMarkAndShowsTheMainWindow) {
    Form13a* f = face();
    ASSERT_NE(f, nullptr);
    FormBase* main = qm::home();
    // The custom mark is set first so the test can see that Command2 clears it.
    f->Check2->click();
    f->Command2->click();
    // settle() runs pending events before the loaded state is checked.
    settle();
    EXPECT_FALSE(qm::forms().isLoaded(QStringLiteral("Form13a")));
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(main->WindowState(), 0);
    EXPECT_FALSE(service()->Check2->isChecked());
    EXPECT_EQ(service()->Text11->text(), "");
}

TEST_F(RainFace, CloseBoxShowsTheMainWindowAndKeepsTheCustomMark) {
    Form13a* f = face();
    ASSERT_NE(f, nullptr);
    FormBase* main = qm::home();
    f->Check2->click();
    // The service is hidden so only the face's own close is observed. Unlike Command2, closing
    // keeps Text11 naming this face and the service loaded.
    service()->Hide();
    f->close();
    settle();
    EXPECT_FALSE(qm::forms().isLoaded(QStringLiteral("Form13a")));
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(main->WindowState(), 0);
    EXPECT_EQ(service()->Text11->text(), "Form13a");
    EXPECT_TRUE(qm::forms().isLoaded(QStringLiteral("Form13")));
}

TEST_F(RainFace, SuspendedPipeWindowKeepsItsValuesUntilClosed) {
    // Defaults are h 1.0 and L 50, and the window carries its own 计算器 action.
    auto* g = form<Form13g>();
    EXPECT_EQ(g->windowTitle(), "雨水悬吊管");
    EXPECT_EQ(g->Text1->text(), "1.0");
    EXPECT_EQ(g->Text2->text(), "50");
    EXPECT_NE(g->findChild<QAction*>(QStringLiteral("计算器")), nullptr);
    g->Show();
    ASSERT_TRUE(activate(g));
    type(g->Text1, "2.5x");
    EXPECT_EQ(g->Text1->text(), "2.5x") << "no key filter";
    type(g->Text2, "80");
    // Command2 hides the window but keeps 80, as a later form<Form13g>() shows.
    g->Command2->click();
    EXPECT_FALSE(g->isVisible());
    EXPECT_EQ(form<Form13g>()->Text2->text(), "80");

    g->Show();
    // Closing unloads the window, so the next form<Form13g>() starts again on 1.0 and 50.
    g->close();
    settle();
    EXPECT_FALSE(qm::forms().isLoaded(QStringLiteral("Form13g")));
    EXPECT_EQ(form<Form13g>()->Text1->text(), "1.0");
    EXPECT_EQ(form<Form13g>()->Text2->text(), "50");
}
