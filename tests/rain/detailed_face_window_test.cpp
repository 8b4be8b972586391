/*
 * Tests for the detailed face (Form13b), reached the way a designer reaches it: by clicking
 * Option4 on the rain system window (Form13a). Most tests go through detailedFace, which keeps the
 * roof face in roof_ so later checks can compare the two windows. The segment window (Form13c) and
 * the shared storm service (Form13) are looked up when needed. The checks cover first-show
 * defaults and placement, material and surface presets, input filtering, switching to and from
 * roof modes, per-face cities, the custom formula mark, closing paths and the menu commands.
 */
#include "common/list_control.h"
#include "rain/detailed_face_tables.h"
#include "rain/detailed_face_window.h"
#include "rain/rain_system_window.h"
#include "rain/segment_input_window.h"
#include "rain/suspended_pipe_window.h"
#include "storm/storm_service_window.h"
#include "support/window_test.h"

#include <QAction>
#include <QRadioButton>
#include <QScreen>

namespace {

// roof_ is set only by detailedFace, so a test that calls roofFace alone keeps its own pointer and
// leaves roof_ null.
class DetailedFace : public UserDataWindowTest {
protected:
    // static_cast assumes the form registered as Form13a is a Form13a; a null result passes
    // through unchanged.
    Form13a* roofFace() { return static_cast<Form13a*>(open(QStringLiteral("Form13a"))); }

    // Opens the rain system window and chooses 室外详算, as a designer does.
    Form13b* detailedFace() {
        // Stored before the null check so every later step of a test can compare this face with
        // roof_.
        roof_ = roofFace();
        if (!roof_)
            return nullptr;
        // The click itself loads and shows Form13b, so the face is then looked up by name rather
        // than returned.
        roof_->Option4->click();
        // qobject_cast gives null for a missing or differently typed form; EXPECT_NE reports it
        // without aborting, so the caller's ASSERT stops the test.
        auto* b = qobject_cast<Form13b*>(qm::forms().find(QStringLiteral("Form13b")));
        EXPECT_NE(b, nullptr);
        return b;
    }
    // Looked up on every call, so a test sees whatever Form13c is loaded at that moment, or null.
    static Form13c* segments() { return qobject_cast<Form13c*>(qm::forms().find(QStringLiteral("Form13c"))); }
    static Form13* service() { return form<Form13>(); }

    // Null until detailedFace runs.
    Form13a* roof_ = nullptr;
};

} // namespace

TEST_F(DetailedFace, FirstDetailedCalculationOpensWithItsDefaultsAndTheSegmentWindow) {
    Form13b* b = detailedFace();
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->isVisible());
    EXPECT_FALSE(roof_->isVisible());
    EXPECT_TRUE(qm::forms().isLoaded(QStringLiteral("Form13a")));
    // The face takes the roof window's title, so both carry the same system name.
    EXPECT_TRUE(b->windowTitle().startsWith("雨水系统_"));
    EXPECT_EQ(b->windowTitle(), roof_->windowTitle());

    EXPECT_TRUE(b->Option4->isChecked());
    EXPECT_EQ(b->findChild<QPushButton*>(QStringLiteral("Command7")), nullptr) << "no 溢流口 on this face";
    EXPECT_EQ(b->Text1->text(), "2");
    EXPECT_EQ(b->Text3->text(), "10");
    EXPECT_EQ(b->Text2->text(), "1.0");
    EXPECT_EQ(b->Text4->text(), "0.65");
    EXPECT_EQ(qm::Text(b->Combo4), "综合场地径流");
    EXPECT_EQ(items(b->Combo5), (QStringList{"砼管", "HDPE管"}));
    EXPECT_EQ(qm::Text(b->Combo5), "砼管");
    EXPECT_EQ(b->Combo7->currentText(), "0.013");
    EXPECT_EQ(items(b->Combo7), (QStringList{"0.013", "0.009"}));
    EXPECT_EQ(b->Text5->text(), "0");

    // The city frame, with this face's own caption names.
    EXPECT_EQ(control<QLabel>(b, "Label2")->text(), "请选择省份");
    EXPECT_EQ(control<QLabel>(b, "Label3")->text(), "请选择城市");
    EXPECT_EQ(control<QLabel>(b, "Label4")->text(), "城市暴雨强度公式：");
    // The province list holds 31 entries, and 天津市 is preselected in both lists.
    EXPECT_EQ(qm::ListCount(b->Combo6), 31);
    EXPECT_EQ(qm::Text(b->Combo6), "天津市");
    EXPECT_EQ(qm::Text(b->Combo3), "天津市");
    EXPECT_EQ(b->Label5->text(), "q=");
    EXPECT_EQ(b->Label6->text(), "3833.34×(1+0.85LgP)");
    EXPECT_EQ(b->Label29->text(), "(T+17)^0.85");
    EXPECT_FALSE(b->Check2->isChecked());
    // Opening the face does not switch the shared service into its custom-formula mode.
    EXPECT_FALSE(service()->Check2->isChecked());

    // The pipe sizes of the two materials, 1640 included, and the working controls out of sight.
    const QStringList concrete{"200",  "250",  "300",  "350",  "400",  "450",  "500",  "600",  "700",
                               "800",  "900",  "1000", "1100", "1200", "1250", "1300", "1350", "1400",
                               "1500", "1600", "1640", "1800", "2000", "2100", "2200", "2300", "2400",
                               "2500", "2600", "2700", "2800", "2900", "3000"};
    const QStringList hdpe{"200",  "250",  "315",  "400",  "500",  "630",  "800",  "1000",
                           "1200", "1500", "1600", "1800", "2000", "2200", "2500", "3000"};
    EXPECT_EQ(items(control<QComboBox>(b, "Combo1(0)")), concrete);
    EXPECT_EQ(items(control<QComboBox>(b, "Combo1(1)")), hdpe);
    // These controls exist as children but stay hidden on first show.
    for (const char* working : {"Combo7", "Combo1(0)", "Combo1(1)", "Text5", "trans"})
        EXPECT_FALSE(control<QWidget>(b, working)->isVisible()) << working;

    // The segment window stands beside the face, ready for the first length with the default Ψ.
    Form13c* c = segments();
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->isVisible());
    EXPECT_EQ(c->Text3->text(), "0.65");
    EXPECT_EQ(c->focusWidget(), c->Text1);
    // Focus sits in the segment window's length box, yet the face must be the active window.
    EXPECT_TRUE(QTest::qWaitForWindowActive(b, kStateWaitMs)) << "the face is in front";
}

// Both windows in sight at the first 室外详算: the segment window beside the face, both wholly on the
// screen. A place the user gives the segment window is kept by later showings, unless it would cover
// the face's 计 算 button, from which 输  入 moves it beside the face again.
TEST_F(DetailedFace, TheSegmentWindowStandsBesideTheFaceAndKeepsAPlaceTheUserGivesIt) {
    Form13b* b = detailedFace();
    ASSERT_NE(b, nullptr);
    Form13c* c = segments();
    ASSERT_NE(c, nullptr);
    // The bounds of the face's own screen, against which both frames must fit.
    const QRect screen = b->screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(b->frameGeometry()));
    EXPECT_TRUE(screen.contains(c->frameGeometry()));
    EXPECT_FALSE(b->frameGeometry().intersects(c->frameGeometry()));
    // Side by side means the two frames share a top edge.
    EXPECT_EQ(c->frameGeometry().top(), b->frameGeometry().top());

    // Moved by the user, clear of 计 算: hidden and shown again, it comes back there.
    const QPoint moved(screen.left() + 10, screen.top() + 10);
    c->move(moved);
    // ReturnMenu hides the segment window; clicking Command3 (输入) then shows it again.
    c->ReturnMenu->trigger();
    EXPECT_FALSE(c->isVisible());
    b->Command3->click();
    EXPECT_TRUE(c->isVisible());
    // The user's place is kept because it lies clear of Command1.
    EXPECT_EQ(c->pos(), moved);

    // Moved over 计 算: 输  入 puts it beside the face.
    const QRect button(b->Command1->mapToGlobal(QPoint(0, 0)), b->Command1->size());
    // The frame then starts 20 px above and left of the button centre, so any window larger than
    // that covers the centre.
    c->move(button.center() - QPoint(20, 20));
    b->Command3->click();
    EXPECT_FALSE(c->frameGeometry().intersects(button));
    EXPECT_FALSE(c->frameGeometry().intersects(b->frameGeometry()));
    EXPECT_TRUE(screen.contains(c->frameGeometry()));
}

TEST_F(DetailedFace, MaterialSetsTheRoughness) {
    Form13b* b = detailedFace();
    ASSERT_NE(b, nullptr);
    // The cases go HDPE, concrete, HDPE, so the roughness is shown to be rewritten in both
    // directions, not just set once.
    const std::pair<const char*, const char*> cases[] = {{"HDPE管", "0.009"}, {"砼管", "0.013"}, {"HDPE管", "0.009"}};
    for (const auto& [material, n] : cases) {
        // setText fails when the text is not an item, so a failure here stops the test before the
        // roughness is read.
        ASSERT_TRUE(qm::setText(b->Combo5, QString::fromUtf8(material)));
        EXPECT_EQ(b->Combo7->currentText(), n) << material;
        // Both the combo's own text and the qm::Text view must agree.
        EXPECT_EQ(qm::Text(b->Combo7), n) << material;
    }
}

TEST_F(DetailedFace, SurfaceWritesItsRunoffCoefficientWhichInputCarriesToTheSegmentWindow) {
    const std::pair<const char*, const char*> surfaces[] = {
        {"屋面", "0.9"},         {"公园绿地", "0.15"},       {"块石路面", "0.6"},         {"非铺砌地面", "0.3"},
        {"级配碎石路面", "0.45"}, {"干砖及碎石路面", "0.4"}, {"混凝土和沥青路面", "0.9"}, {"综合场地径流", "0.65"},
    };
    Form13b* b = detailedFace();
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(qm::ListCount(b->Combo4), 8);
    for (int i = 0; i < 8; ++i) {
        // Reset before each selection so a matching value proves the selection wrote it. This
        // matters for 综合场地径流, whose 0.65 equals the default.
        type(b->Text4, "0.5");
        qm::setListIndex(b->Combo4, i);
        EXPECT_EQ(qm::Text(b->Combo4), surfaces[i].first);
        EXPECT_EQ(b->Text4->text(), surfaces[i].second) << surfaces[i].first;
    }
    // A surface name that is not in the list gets 0.65.
    EXPECT_EQ(qm::rain::detailedRunoffCoefficientFor(QStringLiteral("沙地")), "0.65");

    // 屋面 writes 0.9 here (1.0 on the roof face), and 输入 hands it to the segment window.
    qm::setListIndex(b->Combo4, 0);
    Form13c* c = segments();
    // Hidden first, so the click must be what shows it again.
    c->Hide();
    // A length typed beforehand survives 输入, which rewrites only Ψ and the focus.
    type(c->Text1, "40");
    click(b->Command3);
    EXPECT_TRUE(c->isVisible());
    EXPECT_EQ(c->Text3->text(), "0.9");
    EXPECT_EQ(c->focusWidget(), c->Text1);
    EXPECT_EQ(c->Text1->text(), "40");
    EXPECT_TRUE(b->isVisible()) << "the face stays shown";

    // A typed Ψ is the default of the next segments.
    type(b->Text4, "0.72");
    click(b->Command3);
    EXPECT_EQ(c->Text3->text(), "0.72");
}

TEST_F(DetailedFace, InputBoxesTakeNumbersAndOnlyPClearsOnDoubleClick) {
    Form13b* b = detailedFace();
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(activate(b));
    for (QLineEdit* input : {b->Text1, b->Text2, b->Text3, b->Text4}) {
        // Letters are dropped as typed, so "1a2.b5" leaves 12.5 in every box.
        type(input, "1a2.b5");
        EXPECT_EQ(input->text(), "12.5") << input->objectName().toStdString();
    }
    for (QLineEdit* input : {b->Text1, b->Text2, b->Text3, b->Text4})
        QTest::mouseDClick(input, Qt::LeftButton);
    EXPECT_EQ(b->Text1->text(), "");
    EXPECT_EQ(b->Text2->text(), "12.5");
    EXPECT_EQ(b->Text3->text(), "12.5");
    EXPECT_EQ(b->Text4->text(), "12.5");
}

// 屋面多斗排水 chosen here shows the roof face where this face stood, in that mode with its presets.
TEST_F(DetailedFace, RoofModeHandsTheScreenBackAtThisPosition) {
    Form13b* b = detailedFace();
    ASSERT_NE(b, nullptr);
    // The area typed here must survive the mode switch, while t is overwritten by the mode's
    // preset.
    type(roof_->Text13, "1500");
    type(roof_->Text11, "9");
    // An odd offset keeps the position check from passing by coincidence with a default placement.
    b->move(b->pos() + QPoint(37, 23));
    const QPoint where = b->pos();
    // P typed here stays on the hidden face; the roof face's P becomes its own preset 3.
    type(b->Text1, "5");

    b->Option2->click();
    EXPECT_TRUE(roof_->isVisible());
    EXPECT_FALSE(b->isVisible());
    EXPECT_EQ(roof_->pos(), where);
    EXPECT_TRUE(roof_->Option2->isChecked());
    EXPECT_EQ(roof_->Text11->text(), "5");
    EXPECT_EQ(roof_->Text12->text(), "3");
    EXPECT_EQ(roof_->Text14->text(), "1.0");
    EXPECT_EQ(roof_->Text13->text(), "1500") << "the area is no preset";
    // Option2 on the roof face also brings up the form registered as Form13g.
    auto* g = qm::forms().find(QStringLiteral("Form13g"));
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(g->isVisible());

    // Back to 室外详算: the hidden face comes back as it was left; its segment window is not opened again.
    segments()->Hide();
    roof_->Option4->click();
    EXPECT_TRUE(b->isVisible());
    EXPECT_FALSE(roof_->isVisible());
    EXPECT_TRUE(b->Option4->isChecked());
    EXPECT_FALSE(b->Option2->isChecked());
    EXPECT_EQ(b->Text1->text(), "5");
    EXPECT_EQ(b->pos(), where) << "the detailed face keeps its own position";
    EXPECT_FALSE(segments()->isVisible());
}

TEST_F(DetailedFace, EachRoofModeIsPresetAgain) {
    struct Case {
        const char* option;
        const char* t;
        const char* P;
        const char* psi;
    };
    // Each case holds the t, P and Ψ presets the roof face must show for that option.
    const Case cases[] = {{"Option3", "20", "2", "0.65"}, {"Option1", "5", "3", "1.0"}, {"Option2", "5", "3", "1.0"}};
    Form13b* b = detailedFace();
    ASSERT_NE(b, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        // Off-preset values are typed before each switch, so every case must overwrite them.
        type(roof_->Text11, "7");
        type(roof_->Text12, "8");
        type(roof_->Text14, "0.3");
        control<QRadioButton>(b, c.option)->click();
        EXPECT_TRUE(control<QRadioButton>(roof_, c.option)->isChecked());
        EXPECT_EQ(roof_->Text11->text(), c.t);
        EXPECT_EQ(roof_->Text12->text(), c.P);
        EXPECT_EQ(roof_->Text14->text(), c.psi);
        // Back to this face so the next case's option is clicked on b again.
        roof_->Option4->click();
    }
}

TEST_F(DetailedFace, RoofFaceClosedMeanwhileIsLoadedAfreshInTheChosenMode) {
    Form13b* b = detailedFace();
    ASSERT_NE(b, nullptr);
    roof_->Unload();
    // settle lets the unload finish before the registry is asked.
    settle();
    ASSERT_FALSE(qm::forms().isLoaded(QStringLiteral("Form13a")));
    const QPoint where = b->pos() + QPoint(11, 13);
    b->move(where);

    b->Option1->click();
    // Looked up afresh, since roof_ names the unloaded window.
    auto* a = qobject_cast<Form13a*>(qm::forms().find(QStringLiteral("Form13a")));
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->isVisible());
    EXPECT_EQ(a->pos(), where);
    EXPECT_TRUE(a->Option1->isChecked());
    EXPECT_EQ(a->Text11->text(), "5");
    EXPECT_EQ(a->Text12->text(), "3");
    EXPECT_FALSE(b->isVisible());
}

// The first load of this face selects 天津市 in the shared service; each face still computes with its own city.
TEST_F(DetailedFace, EachFaceComputesWithItsOwnCity) {
    // The roof face is opened and set to 上海市 before the detailed face exists.
    Form13a* a = roofFace();
    ASSERT_NE(a, nullptr);
    ASSERT_TRUE(qm::setText(a->Combo6, QStringLiteral("上海市")));
    a->Option4->click();
    auto* b = qobject_cast<Form13b*>(qm::forms().find(QStringLiteral("Form13b")));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(qm::Text(b->Combo6), "天津市");
    // The face's first load sets the shared service to 天津市 regardless of the roof face's city.
    EXPECT_EQ(qm::Text(service()->Combo2), "天津市");

    // 上海市 at P 3, t 5: i = 17.812 (1 + 0.82349 lg 3) / 15.472^0.796 = 2.80385 mm/min, q = i × 1000 / 6.
    b->Option1->click();
    type(a->Text13, "200");
    click(a->Command1);
    EXPECT_EQ(a->Text2->text(), "467.309");
    EXPECT_EQ(qm::Text(a->Combo6), "上海市");

    // Back on this face the service is brought to this face's 天津市 again.
    a->Option4->click();
    // Called directly to bring the shared service back to this face's city.
    b->ensureOwnCity();
    EXPECT_EQ(qm::Text(service()->Combo1), "天津市");
    EXPECT_EQ(b->Label6->text(), "3833.34×(1+0.85LgP)");

    // A city chosen here is mirrored, and the roof face keeps computing with its own.
    ASSERT_TRUE(qm::setText(b->Combo6, QStringLiteral("北京市")));
    // A region of 北京市 is chosen, and the service's region list mirrors it.
    ASSERT_TRUE(qm::setText(b->Combo3, QStringLiteral("II区(P>10，T≤120Min)")));
    EXPECT_EQ(qm::Text(service()->Combo2), "II区(P>10，T≤120Min)");
    EXPECT_EQ(b->Label6->text(), "1378×(1+1.047LgP)");
    b->Option1->click();
    click(a->Command1);
    // The same result as before shows the roof face still computes with 上海市.
    EXPECT_EQ(a->Text2->text(), "467.309");
}

TEST_F(DetailedFace, CustomFormulaDialogIsMarkedWithThisFace) {
    Form13b* b = detailedFace();
    ASSERT_NE(b, nullptr);
    Form13* s = service();
    // Check2 opens the service in custom mode, marked with this face's name in Text11.
    b->Check2->click();
    EXPECT_TRUE(s->isVisible());
    EXPECT_TRUE(s->Check2->isChecked());
    EXPECT_EQ(s->Text11->text(), "Form13b");
    type(s->Func_167A, "2000");
    type(s->Func_C, "0.8");
    type(s->Func_b, "10");
    type(s->Func_n, "0.7");
    s->Command2->click();
    EXPECT_EQ(b->Label6->text(), "2000×(1+0.8LgP)");
    EXPECT_EQ(b->Label29->text(), "(T+10)^0.7");
    // The formula goes to the face named in Text11 only.
    EXPECT_EQ(roof_->Label6->text(), "3833.34×(1+0.85LgP)") << "the other face is not written";
    EXPECT_TRUE(b->Check2->isChecked());
}

TEST_F(DetailedFace, ReturnClosesThisFaceAlone) {
    Form13b* b = detailedFace();
    ASSERT_NE(b, nullptr);
    // Custom mode is set first so the return path's reset of the service's mark can be seen.
    b->Check2->click();
    b->Command2->click();
    settle();
    EXPECT_FALSE(qm::forms().isLoaded(QStringLiteral("Form13b")));
    FormBase* main = qm::home();
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(main->WindowState(), 0);
    // Return clears the service's custom check and its face mark.
    EXPECT_FALSE(service()->Check2->isChecked());
    EXPECT_EQ(service()->Text11->text(), "");
    EXPECT_TRUE(qm::forms().isLoaded(QStringLiteral("Form13a")));
    EXPECT_FALSE(roof_->isVisible());
    // Only Form13b is unloaded; the roof and segment windows stay loaded.
    EXPECT_TRUE(qm::forms().isLoaded(QStringLiteral("Form13c")));
}

TEST_F(DetailedFace, CloseBoxClosesThisFaceAloneAndKeepsTheCustomMark) {
    Form13b* b = detailedFace();
    ASSERT_NE(b, nullptr);
    b->Check2->click();
    // The service is hidden before the close box is used, and its mark must survive.
    service()->Hide();
    b->close();
    settle();
    EXPECT_FALSE(qm::forms().isLoaded(QStringLiteral("Form13b")));
    FormBase* main = qm::home();
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(main->WindowState(), 0);
    // Unlike Return, the close box leaves the service marked with Form13b.
    EXPECT_EQ(service()->Text11->text(), "Form13b");
    EXPECT_TRUE(qm::forms().isLoaded(QStringLiteral("Form13a")));
    EXPECT_TRUE(qm::forms().isLoaded(QStringLiteral("Form13c")));
}

TEST_F(DetailedFace, MenusOfferTheCalculatorAndTheUsageHint) {
    Form13b* b = detailedFace();
    ASSERT_NE(b, nullptr);
    EXPECT_NE(b->findChild<QAction*>(QStringLiteral("计算器")), nullptr);
    auto* hint = b->findChild<QAction*>(QStringLiteral("使用提示"));
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->text(), "使用提示");
    hint->trigger();
    // Triggering the hint shows exactly one captured message box.
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages().front().title, "Quillmere");
    EXPECT_EQ(lastMessage(), "选择好设计参数后请点击“输入”进行各段数据输入，完成后点击“计算”。");
}
