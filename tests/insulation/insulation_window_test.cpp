/*
 * Drives the Form26 insulation-thickness window through the WindowTest fixture. The tests set the
 * case, material, pipe and temperature lists, compute with the button or Enter, and read the six
 * result boxes Text1 to Text6 and the recorded message boxes. The two example helpers reproduce
 * the hand-worked insulationThickness cases on the 衬塑钢管 DN50 row, so the window must show the same
 * texts that calculation returns. The window's pipe-material and size lists come from the Pipe
 * catalogue form, so several tests compare against that form's lists. Another test checks that a
 * selection left in the catalogue does not change what this window computes.
 */
#include "common/list_control.h"
#include "insulation/insulation_window.h"
#include "pipes/pipe_catalogue_window.h"
#include "support/layout_check.h"
#include "support/window_test.h"

#include <QAction>

namespace {

class InsulationWindow : public WindowTest {
protected:
    // open returns null when the form cannot be loaded; every test checks that before using the
    // cast pointer.
    Form26* insulation() { return static_cast<Form26*>(open(QStringLiteral("Form26"))); }

    // A failed ASSERT here ends only this helper; setText returns false when the text is no item
    // of the list.
    static void choose(QComboBox* list, const char* text) {
        ASSERT_TRUE(qm::setText(list, QString::fromUtf8(text))) << list->objectName().toStdString() << " " << text;
    }

    // 岩棉 around 衬塑钢管 DN50 (60.3/49.7 mm) with wall conductivity 50, medium 100 ℃ in air at 20 ℃.
    static void rockWoolExample(Form26* w, int insulationCase) {
        // The case goes first because it decides which inputs are enabled. The material goes
        // before the size because choosing a material refills the size list and returns it to row
        // 0.
        qm::setListIndex(w->Combo1, insulationCase);
        choose(w->Combo2, "岩棉");
        choose(w->Combo3, "衬塑钢管");
        choose(w->Combo4, "DN50");
        // The wall conductivity must follow the material, because choosing a material sets its
        // preset and would overwrite this 50.
        choose(w->Combo14, "50");
        choose(w->Combo5, "100");
        choose(w->Combo6, "20");
    }

    // 泡沫橡塑 on the same pipe against condensation: medium 5 ℃, air 30 ℃, dew point 25 ℃.
    static void rubberFoamExample(Form26* w, int insulationCase) {
        // This keeps the rock-wool pipe row and wall conductivity, and overrides the material and
        // temperatures; the dew point list matters only to cases 4 and 5, where it is enabled.
        rockWoolExample(w, insulationCase);
        choose(w->Combo2, "泡沫橡塑（PVC/NBR）");
        choose(w->Combo5, "5");
        choose(w->Combo6, "30");
        choose(w->Combo15, "25");
    }

    static QStringList results(Form26* w) {
        // The order is thickness, outer surface temperature, insulation λ, heat loss, surface
        // temperature and insulated diameter, as the worked cases in the thickness calculation
        // tests return them.
        return {w->Text1->text(), w->Text2->text(), w->Text3->text(),
                w->Text4->text(), w->Text5->text(), w->Text6->text()};
    }
};

} // namespace

TEST_F(InsulationWindow, LoadsItsListsAndDefaults) {
    Form26* w = insulation();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->windowTitle().startsWith("管道/设备绝热_"));
    EXPECT_EQ(w->Frame1->title(), "设计参数");
    EXPECT_EQ(w->Frame2->title(), "计算结果");
    EXPECT_EQ(w->Command1->text(), "计  算");
    EXPECT_EQ(w->Command2->text(), "返  回");
    EXPECT_EQ(w->Label14->text(), "管道导热系数W/m·℃");
    EXPECT_EQ(w->Label20->text(), "绝热层热量损失W/m2");
    EXPECT_NE(w->findChild<QAction*>(QStringLiteral("计算器")), nullptr);
    // The design columns lie below the visible client area.
    EXPECT_GE(w->Frame4->y(), w->client()->height());

    // The material list pairs with Combo9, Combo10 and Combo13 (13 rows each), the cases with
    // Combo11 (6) and the medium temperatures with Combo12 (30). Combo6, Combo15, Combo14 and
    // Combo7 hold the ambient range, the dew points, the wall conductivities and the thickness
    // candidates.
    const std::pair<const char*, int> counts[] = {
        {"Combo1", 6}, {"Combo2", 13}, {"Combo3", 33}, {"Combo4", 18}, {"Combo5", 30}, {"Combo6", 201},
        {"Combo7", 31}, {"Combo9", 13}, {"Combo10", 13}, {"Combo11", 6}, {"Combo12", 30}, {"Combo13", 13},
        {"Combo14", 474}, {"Combo15", 61},
    };
    for (const auto& [name, count] : counts)
        EXPECT_EQ(control<QComboBox>(w, name)->count(), count) << name;

    const std::pair<const char*, const char*> shown[] = {
        {"Combo1", "室内管道绝热保温"}, {"Combo11", "11.63"}, {"Combo2", "岩棉"}, {"Combo9", "0.036"},
        {"Combo10", "0.00018"}, {"Combo13", "1"}, {"Combo3", "衬塑钢管"}, {"Combo4", "DN15"},
        {"Combo14", "30"}, {"Combo5", "15"}, {"Combo12", "12.9"}, {"Combo6", "5"}, {"Combo15", "29"},
        {"Combo7", ""},
    };
    for (const auto& [name, text] : shown)
        EXPECT_EQ(qm::Text(control<QComboBox>(w, name)), text) << name;
    // Row 119 is the preset of 衬塑钢管, the same row the data tests expect for that material.
    EXPECT_EQ(w->Combo14->currentIndex(), 119);
    // Combo7 holds the candidates but shows no selection.
    EXPECT_EQ(qm::List(w->Combo7, 0), "0");
    EXPECT_EQ(qm::List(w->Combo7, 21), "110");

    // Case 0 is a pipe case, so the pipe inputs are enabled, while the dew point, used only
    // against condensation, is not.
    for (QWidget* enabled : std::initializer_list<QWidget*>{w->Combo3, w->Combo4, w->Combo14, w->Text6})
        EXPECT_TRUE(enabled->isEnabled()) << enabled->objectName().toStdString();
    EXPECT_FALSE(w->Combo15->isEnabled());
    // Before any calculation, thickness, λ and surface temperature read "0" and the other boxes
    // are empty.
    EXPECT_EQ(results(w), QStringList({"0", "", "0", "", "0", ""}));

    // The material list has as many rows as the catalogue form's material list, ending with the
    // same last composite.
    EXPECT_EQ(qm::ListCount(w->Combo3), qm::ListCount(form<Pipe>()->Combo1));
    EXPECT_EQ(qm::List(w->Combo3, 32), "钢丝网骨架PE复合管PN2.0MPa");
}

TEST_F(InsulationWindow, HiddenColumnsFollowTheVisibleRows) {
    Form26* w = insulation();
    ASSERT_NE(w, nullptr);
    // Row 10 is 酚醛泡沫（PF）, and the hidden property columns move to the same row.
    qm::setListIndex(w->Combo2, 10);
    EXPECT_EQ(qm::Text(w->Combo9), "0.0265");
    EXPECT_EQ(qm::Text(w->Combo10), "0.0000839");
    EXPECT_EQ(qm::Text(w->Combo13), "1");
    qm::setListIndex(w->Combo2, 6);
    EXPECT_EQ(qm::Text(w->Combo13), "1.4");
    // Both anti-condensation cases take the coefficient 8.141.
    for (int row : {4, 5}) {
        qm::setListIndex(w->Combo1, row);
        EXPECT_EQ(qm::Text(w->Combo11), "8.141");
    }
    qm::setListIndex(w->Combo5, 0);
    EXPECT_EQ(qm::Text(w->Combo12), "0");
    qm::setListIndex(w->Combo5, 29);
    EXPECT_EQ(qm::Text(w->Combo12), "116");
}

TEST_F(InsulationWindow, CaseEnablesOnlyTheInputsItUsesAndKeepsTheResults) {
    Form26* w = insulation();
    ASSERT_NE(w, nullptr);
    rockWoolExample(w, 0);
    w->Command1->click();
    const QStringList before = results(w);
    // Each tuple is the case row, whether the pipe inputs are enabled and whether the dew point is
    // enabled: rows 0, 1 and 4 are pipe cases, and 4 and 5 guard against condensation.
    const std::tuple<int, bool, bool> cases[] = {
        {0, true, false}, {1, true, false}, {2, false, false}, {3, false, false}, {4, true, true}, {5, false, true},
    };
    for (const auto& [row, pipe, dewPoint] : cases) {
        qm::setListIndex(w->Combo1, row);
        for (QWidget* input : std::initializer_list<QWidget*>{w->Combo3, w->Combo4, w->Combo14, w->Text6})
            EXPECT_EQ(input->isEnabled(), pipe) << row << " " << input->objectName().toStdString();
        EXPECT_EQ(w->Combo15->isEnabled(), dewPoint) << row;
        // Changing the case neither clears nor recomputes, so the results of case 0 stay until the
        // next click.
        EXPECT_EQ(results(w), before) << row;
    }
}

TEST_F(InsulationWindow, MaterialRefillsTheSizesFromTheCatalogueAndPresetsTheWallConductivity) {
    struct Case {
        const char* material;
        int sizes;
        const char* first;
        const char* last;
        const char* conductivity;
    };
    const Case cases[] = {
        {"建筑给水铜管", 14, "DN15", "DN300", "377"},
        {"PE-X给水管S3.2", 6, "De20", "De63", "0.46"},
        {"普通钢管", 30, "DN15", "DN2000", "50"},
        {"球墨给水铸铁管", 19, "DN80", "DN1400", "48"},
        {"PE给水管PN0.6MPa", 16, "De110", "De630", "0.41"},
        {"ABS给水管PN0.6MPa", 17, "De32", "De400", "0.25"},
        {"铝塑复合管", 5, "De20", "De50", "0.45"},
    };
    Form26* w = insulation();
    ASSERT_NE(w, nullptr);
    const Pipe* catalogue = form<Pipe>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.material);
        // Each round first moves the size off row 0 and the wall conductivity to 120, so the
        // checks prove that the material choice reset both.
        qm::setListIndex(w->Combo4, 3);
        choose(w->Combo14, "120");
        choose(w->Combo3, c.material);
        // Choosing a material here also selects it in the catalogue form, whose size list must
        // match this window's item for item.
        EXPECT_EQ(qm::Text(catalogue->Combo1), c.material);
        ASSERT_EQ(qm::ListCount(w->Combo4), c.sizes);
        ASSERT_EQ(qm::ListCount(catalogue->Combo2), c.sizes);
        for (int i = 0; i < c.sizes; ++i)
            EXPECT_EQ(qm::List(w->Combo4, i), qm::List(catalogue->Combo2, i));
        EXPECT_EQ(w->Combo4->currentIndex(), 0);
        EXPECT_EQ(qm::Text(w->Combo4), c.first);
        EXPECT_EQ(qm::List(w->Combo4, c.sizes - 1), c.last);
        // The wall conductivity comes from the material's preset, e.g. 普通钢管 gives 50.
        EXPECT_EQ(qm::Text(w->Combo14), c.conductivity);
    }
}

TEST_F(InsulationWindow, SteelMeshCompositesKeepTheWallConductivityShown) {
    Form26* w = insulation();
    ASSERT_NE(w, nullptr);
    // The composites have no preset, so the wall conductivity keeps what was shown: the default
    // 30, then PVC-C's 0.16, then the hand-chosen 120.
    choose(w->Combo3, "钢丝网骨架PE复合管PN2.0MPa");
    EXPECT_EQ(qm::Text(w->Combo14), "30");
    EXPECT_EQ(qm::Text(w->Combo4), "De50");
    choose(w->Combo3, "PVC-C给水管SDR9");
    choose(w->Combo3, "钢丝网骨架PE复合管PN1.0MPa");
    EXPECT_EQ(qm::Text(w->Combo14), "0.16");
    choose(w->Combo14, "120");
    choose(w->Combo3, "钢丝网骨架PE复合管PN1.6MPa");
    EXPECT_EQ(qm::Text(w->Combo14), "120");
    // A material with a preset replaces the hand-chosen value again.
    choose(w->Combo3, "PP-R给水管S4");
    EXPECT_EQ(qm::Text(w->Combo14), "0.24");
}

// The four methods worked by hand on the 衬塑钢管 DN50 row; masks as the result boxes show them.
TEST_F(InsulationWindow, ComputesTheThicknessByEachMethod) {
    struct Case {
        int insulationCase;
        bool condensation;
        QStringList results; // Text1 … Text6
    };
    const Case cases[] = {
        {0, false, {"35", "26.01", "0.0475", "69.92", "99.89", "130.3"}},
        {2, false, {"50", "28.00", "0.0475", "70.29", "100.00", ""}},
        {4, true, {"20", "30.00", "0.0401", "", "5.02", "100.3"}},
        {5, true, {"20", "30.00", "0.0401", "", "5.00", ""}},
    };
    Form26* w = insulation();
    ASSERT_NE(w, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.insulationCase);
        // The cases run one after another on one form; each helper sets every input its case
        // reads, so no leftover changes a result.
        if (c.condensation)
            rubberFoamExample(w, c.insulationCase);
        else
            rockWoolExample(w, c.insulationCase);
        w->Command1->click();
        // The empty texts are the fields a method does not give: no diameter for equipment and no
        // heat loss against condensation.
        EXPECT_EQ(results(w), c.results);
    }
    EXPECT_TRUE(messages().empty());
}

TEST_F(InsulationWindow, NoLayerWhenTheMediumOrTheDewPointIsAtTheAirTemperature) {
    Form26* w = insulation();
    ASSERT_NE(w, nullptr);
    rockWoolExample(w, 0);
    w->Command1->click();
    // With the medium and the air both at 50 ℃ no layer is needed: the thickness is 0, the surface
    // temperature equals the medium, and the outer temperature, heat loss and diameter boxes are
    // emptied.
    choose(w->Combo5, "50");
    choose(w->Combo6, "50");
    w->Command1->click();
    EXPECT_EQ(w->Text1->text(), "0");
    EXPECT_EQ(w->Text2->text(), "");
    EXPECT_EQ(w->Text4->text(), "");
    EXPECT_EQ(w->Text6->text(), "");
    EXPECT_EQ(w->Text5->text(), "50.00");
    EXPECT_FALSE(w->Text3->text().isEmpty());

    EXPECT_TRUE(messages().empty());
}

// Air at or below its dew point condenses on any layer: a message and no thickness, not "0".
TEST_F(InsulationWindow, DewPointAtOrAboveTheAirIsReportedWithNoThickness) {
    Form26* w = insulation();
    ASSERT_NE(w, nullptr);
    rubberFoamExample(w, 4);
    w->Command1->click();
    // A valid thickness first, so that the empty boxes after the message prove they were cleared.
    ASSERT_EQ(w->Text1->text(), "20");
    // Both pairs put the dew point at or above the air, once by 24 degrees and once equal.
    for (const auto& [air, dewPoint] : {std::pair{"5", "29"}, std::pair{"30", "30"}}) {
        SCOPED_TRACE(std::string(air) + " " + dewPoint);
        clearMessages();
        choose(w->Combo6, air);
        choose(w->Combo15, dewPoint);
        w->Command1->click();
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(messages().front().text, "露点温度不低于环境温度，必然结露，请重新选择露点温度或环境温度！");
        EXPECT_EQ(w->Text1->text(), "");
        EXPECT_EQ(w->Text2->text(), "");
        EXPECT_EQ(w->Text4->text(), "");
        EXPECT_EQ(w->Text6->text(), "");
    }
}

// A heat loss of an earlier heat-loss calculation is not left beside an anti-condensation thickness.
TEST_F(InsulationWindow, AntiCondensationLeavesNoEarlierHeatLossShown) {
    Form26* w = insulation();
    ASSERT_NE(w, nullptr);
    rockWoolExample(w, 0);
    w->Command1->click();
    ASSERT_EQ(w->Text4->text(), "69.92");
    rubberFoamExample(w, 4);
    // The anti-condensation method gives no heat loss, so Text4 must be emptied rather than kept
    // from the rock-wool run.
    w->Command1->click();
    EXPECT_EQ(w->Text1->text(), "20");
    EXPECT_EQ(w->Text4->text(), "");
}

// [Q] is 0 at 5 ℃: the heat-loss method cannot run, and says so instead of dividing by it; the
// results of the earlier medium temperature are not left beside the message.
TEST_F(InsulationWindow, FiveDegreeMediumIsRefusedByTheHeatLossMethod) {
    Form26* w = insulation();
    ASSERT_NE(w, nullptr);
    for (int insulationCase : {0, 1, 2, 3}) {
        SCOPED_TRACE(insulationCase);
        rockWoolExample(w, insulationCase);
        w->Command1->click();
        ASSERT_FALSE(w->Text1->text().isEmpty());
        clearMessages();
        // Medium 5 has an allowed loss of 0, so each heat-loss case refuses with a message,
        // empties all six boxes and puts focus on the medium list.
        choose(w->Combo5, "5");
        w->Command1->click();
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(messages().front().title, "Quillmere");
        EXPECT_EQ(messages().front().text, "介质温度5℃的最大允许热损失为0，不能按最大允许热损失法计算，请重新选择介质温度！");
        // QStringList(6) is six empty texts.
        EXPECT_EQ(results(w), QStringList(6));
        EXPECT_EQ(w->focusWidget(), w->Combo5);
    }
    // At an ambient of 5 ℃ too the medium needs no layer, and nothing divides by [Q].
    clearMessages();
    // With the air at 5 ℃ too, the medium is at the air temperature, and the no-layer case is
    // taken without the allowed loss being used.
    choose(w->Combo6, "5");
    w->Command1->click();
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(w->Text1->text(), "0");
}

TEST_F(InsulationWindow, ThicknessBeyondTheLastCandidateIsReportedNotLeftStale) {
    Form26* w = insulation();
    ASSERT_NE(w, nullptr);
    rockWoolExample(w, 0);
    w->Command1->click();
    // Case 3 with medium 10 in air at −50 needs about 358 mm, beyond the last candidate of 200;
    // the surface temperatures still show, the outer one being −50 + 6.4/23.26.
    qm::setListIndex(w->Combo1, 3);
    choose(w->Combo5, "10");
    choose(w->Combo6, "-50");
    w->Command1->click();
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages().front().text, "所需绝热层厚度超过200mm，请调整设计参数！");
    EXPECT_EQ(w->Text1->text(), "");
    EXPECT_EQ(w->Text4->text(), "");
    EXPECT_EQ(w->Text6->text(), "");
    EXPECT_EQ(w->Text5->text(), "10.00");
    EXPECT_EQ(w->Text2->text(), "-49.72");
}

// Another window choosing a material in the shared catalogue does not change what this window reads.
TEST_F(InsulationWindow, ReadsItsOwnMaterialWhenTheCatalogueWasMovedElsewhere) {
    Form26* w = insulation();
    ASSERT_NE(w, nullptr);
    rockWoolExample(w, 0);
    Pipe* catalogue = form<Pipe>();
    qm::setListIndex(catalogue->Combo1, 4); // 铝塑复合管: 5 rows, none at row 5
    // The computation uses this window's own material and DN50 row, and afterwards the catalogue
    // shows 衬塑钢管 again.
    w->Command1->click();
    EXPECT_EQ(results(w), QStringList({"35", "26.01", "0.0475", "69.92", "99.89", "130.3"}));
    EXPECT_EQ(qm::Text(catalogue->Combo1), "衬塑钢管");
}

TEST_F(InsulationWindow, EnterComputesAndReopeningRestoresTheDefaults) {
    Form26* w = insulation();
    ASSERT_NE(w, nullptr);
    rockWoolExample(w, 0);
    // Enter in the medium list computes like the button.
    QTest::keyClick(w->Combo5, Qt::Key_Return);
    EXPECT_EQ(w->Text1->text(), "35");
    // A material is changed before closing, so that the reopened form's defaults are proven to
    // come back.
    qm::setListIndex(w->Combo2, 6);
    w->Command2->click();
    settle();
    EXPECT_FALSE(qm::forms().isLoaded(QStringLiteral("Form26")));
    // Closing unloads this form but leaves the catalogue form loaded.
    EXPECT_TRUE(qm::forms().isLoaded(QStringLiteral("Pipe")));

    w = insulation();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(qm::Text(w->Combo1), "室内管道绝热保温");
    EXPECT_EQ(qm::Text(w->Combo2), "岩棉");
    EXPECT_EQ(qm::Text(w->Combo3), "衬塑钢管");
    EXPECT_EQ(qm::Text(w->Combo4), "DN15");
    EXPECT_EQ(qm::Text(w->Combo5), "15");
    EXPECT_EQ(qm::Text(w->Combo6), "5");
    EXPECT_EQ(qm::Text(w->Combo14), "30");
    EXPECT_EQ(results(w), QStringList({"0", "", "0", "", "0", ""}));
}

TEST_F(InsulationWindow, ReturnEscAndCloseBoxShowTheMainWindow) {
    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE(way);
        Form26* w = insulation();
        ASSERT_NE(w, nullptr);
        FormBase* main = qm::home();
        EXPECT_NE(main->WindowState(), 0);
        // way 0 uses the return button, 1 uses Escape in the case list and 2 uses the window's
        // close; each must unload the form and restore the main window to state 0.
        if (way == 0)
            w->Command2->click();
        else if (way == 1)
            QTest::keyClick(w->Combo1, Qt::Key_Escape);
        else
            w->close();
        // settle runs before the checks, so work the close leaves pending has taken effect.
        settle();
        EXPECT_FALSE(qm::forms().isLoaded(QStringLiteral("Form26")));
        EXPECT_TRUE(main->isVisible());
        EXPECT_EQ(main->WindowState(), 0);
    }
}

// Every pipe material of the catalogue, and every size of the material with the largest sizes, reads
// whole in its list.
TEST_F(InsulationWindow, EveryMaterialAndSizeShowsWhole) {
    Form26* w = insulation();
    ASSERT_NE(w, nullptr);
    // Each material refills the size list; settle runs before every layout check so that the new
    // selection is laid out.
    for (int material = 0; material < qm::ListCount(w->Combo3); ++material) {
        qm::setListIndex(w->Combo3, material);
        settle();
        EXPECT_EQ(layoutFaults(w->client()), QStringList()) << qm::Text(w->Combo3).toStdString();
    }
    // 普通钢管 has the longest size list, DN15 to DN2000, so its sizes cover the widest labels.
    choose(w->Combo3, "普通钢管");
    for (int size = 0; size < qm::ListCount(w->Combo4); ++size) {
        qm::setListIndex(w->Combo4, size);
        settle();
        EXPECT_EQ(layoutFaults(w->client()), QStringList()) << qm::Text(w->Combo4).toStdString();
    }
}
