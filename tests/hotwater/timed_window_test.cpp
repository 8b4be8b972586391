/*
 * Tests the timed hot-water window together with the fixture list it opens. Choosing a building
 * type shows the list and presets its entry line. The list's add button writes the entry line into
 * the first free grid row, and the timed window's calculate button reads the grid rows and its own
 * inputs to write seven results. Further tests cover the fixed fixture-type cells, clear data, the
 * report viewer, the heat-source consumption, refusals, switching with the all-day window, and the
 * menus. The helpers drive the list through its entry controls and read the results in a fixed
 * order. kShowerRow and kShowerAndBasinRows hold the hand-worked results, and inDisplayOrder
 * reorders them to match results(). The fixture list keeps its rows after the timed window is
 * closed.
 */
#include "hotwater/all_day_window.h"
#include "hotwater/heat_calculator_window.h"
#include "hotwater/quota_conversion_window.h"
#include "hotwater/timed_fixture_window.h"
#include "hotwater/timed_window.h"
#include "common/flex_grid.h"
#include "common/list_control.h"
#include "common/twips.h"
#include "support/window_test.h"

#include <QAbstractItemView>
#include <QAction>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRadioButton>

namespace {

class TimedWindow : public WindowTest {
protected:
    // The downcast assumes the registry returns a Form23a for that name; null passes through to
    // the asserts.
    Form23a* timed() { return static_cast<Form23a*>(open(QStringLiteral("Form23a"))); }

    // Chooses a building type in the timed window and returns the fixture list it shows.
    Form23b* chooseBuilding(Form23a* w, const char* type) {
        // EXPECT rather than ASSERT lets a test go on after a missing building type and report it.
        // The list is then found in the registry, and the caller gets null if none loaded.
        EXPECT_TRUE(qm::setText(w->Combo1, QString::fromUtf8(type))) << type;
        return qobject_cast<Form23b*>(qm::forms().find(QStringLiteral("Form23b")));
    }

    // Fills the entry line of the fixture list and presses 添加.
    static void add(Form23b* list, const char* type, const char* temperature, const char* flow, const char* count,
                    const char* factor) {
        // setEditText types the texts as they stand instead of choosing an item, so a fixture or
        // temperature that is not in the lists is added as typed.
        list->Combo1->setEditText(QString::fromUtf8(type));
        list->Combo2->setEditText(QString::fromUtf8(temperature));
        list->Text3->setText(QString::fromUtf8(flow));
        list->Text1->setText(QString::fromUtf8(count));
        list->Text2->setText(QString::fromUtf8(factor));
        list->Command1->click();
    }

    // Row 0 is the header, so data rows start at 1; only the five columns the grid has are read.
    static QStringList row(const Form23b* list, int r) {
        QStringList cells;
        for (int c = 0; c < 5; ++c)
            cells << qm::TextMatrix(list->Grid1, r, c);
        return cells;
    }

    // Qh W, Qh kJ/h, hot-water flow, supply kJ/h, supply W, heater output, consumption.
    static QStringList results(const Form23a* w) {
        return {w->Text9->text(),  w->Text5->text(),  w->Text16->text(), w->Text18->text(),
                w->Text19->text(), w->Text20->text(), w->Text11->text()};
    }

    // The cell is scrolled into view first. Without that, a cell below the visible part would have
    // a rectangle outside the viewport and the click would miss it.
    static void clickCell(qm::FlexGrid* grid, int r, int c) {
        grid->scrollTo(grid->cellIndex(r, c));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->cellRect(r, c).center());
    }
};

// The hand-worked example: 4 → 60 °C (ρ 0.983191), C 4.187, η 0.75, 200 L over 2 h, electric heater 3600 / 96 %.
// Row 1: 33 × 200 × 10 × 70 × 0.983191 × 4.187 / 100 = 190187.877…; storage credit 56 × 4.187 × 0.983191
// × 0.75 × 200 / 2 = 17289.807…; consumption 190187.88 / 3456.
const QStringList kShowerRow = {"190187.88", "52829.97", "825.04", "172898.07", "48027.24", "750.04", "55.03"};
// Row 2 adds 26 × 30 × 10 × 100 × 0.983191 × 4.187 / 100 = 32109.642 to the shown 190187.88.
const QStringList kShowerAndBasinRows = {"222297.52", "61749.31", "964.33", "205007.71", "56946.59", "889.33", "64.32"};

QStringList inDisplayOrder(const QStringList& r) {
    // Text5 and Text9 stand in the table above as kJ/h then W; results() lists W first.
    return {r[1], r[0], r[2], r[3], r[4], r[5], r[6]};
}

} // namespace

TEST_F(TimedWindow, LoadStateLeavesTheBuildingTypeOpen) {
    Form23a* w = timed();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "定时热水系统_4.5.10");
    EXPECT_TRUE(w->Option2->isChecked());
    EXPECT_FALSE(w->Option1->isChecked());
    // Index −1 means no building type is chosen, which is why no fixture list is loaded at this
    // point.
    EXPECT_EQ(qm::ListIndex(w->Combo1), -1);
    EXPECT_EQ(items(w->Combo1),
              (QStringList{"住宅、旅馆、别墅、宾馆、酒店式公寓", "宿舍、招待所、培训中心", "医院、疗养院、休养所",
                           "工业企业生活间", "公共浴室", "体育场馆", "剧院"}));
    EXPECT_FALSE(qm::forms().isLoaded(QStringLiteral("Form23b"))) << "no fixture list opens at load";
    EXPECT_EQ(w->Text6->text(), "96");
    EXPECT_EQ(qm::Text(w->Combo5), "电热水机组");
    EXPECT_EQ(w->Label19->text(), "耗电量kW");
    EXPECT_EQ(w->Text7->text(), "4");
    EXPECT_EQ(qm::Text(w->Combo6), "60");
    EXPECT_EQ(qm::Text(w->Combo2), "0.983191");
    EXPECT_EQ(w->Label11->text(), "使用时间h");
    EXPECT_EQ(w->Text4->text(), "2");
    EXPECT_EQ(w->Text8->text(), "4.187");
    EXPECT_TRUE(w->Text8->isReadOnly());
    EXPECT_EQ(w->Text10->text(), "3600");
    EXPECT_EQ(qm::ListCount(w->Combo7), 5);
    EXPECT_EQ(qm::Text(w->Combo7), "");
    EXPECT_FALSE(w->Combo7->isEnabled());
    EXPECT_EQ(qm::Text(w->Combo10), "容积式");
    EXPECT_EQ(qm::Text(w->Combo11), "0.75");
    EXPECT_EQ(w->Text17->text(), "200");
    EXPECT_EQ(qm::ListCount(w->Combo3), 0);
    EXPECT_EQ(qm::ListCount(w->Combo4), 0);
    EXPECT_EQ(w->Text13->text(), "");
    EXPECT_EQ(w->Text1->text(), "0");
    EXPECT_EQ(w->Text2->text(), "3.0");
    EXPECT_EQ(w->Text12->text(), "热水温度");
    // These boxes exist but stay hidden in the default electric-heater and volumetric-storage
    // setup.
    for (QWidget* hidden : std::initializer_list<QWidget*>{w->Combo2, w->Combo3, w->Combo4, w->Combo8, w->Combo11,
                                                           w->Text12, w->Text13, w->Text1, w->Text2, w->Text3})
        EXPECT_TRUE(hidden->isHidden()) << hidden->objectName().toStdString();
    EXPECT_EQ(results(w), QStringList(7, QString()));
    QStringList menu;
    for (QAction* action : w->menuBar()->actions())
        menu << action->objectName() + "=" + action->text();
    EXPECT_EQ(menu, (QStringList{"计算器=计算器", "耗热=耗热计算器", "换算=定额换算"}));
    EXPECT_EQ(w->Command1->text(), "计 算");
    // The compute button takes Return and the return button takes Escape.
    EXPECT_EQ(w->defaultButton(), w->Command1);
    EXPECT_EQ(w->cancelButton(), w->Command2);
}

TEST_F(TimedWindow, MainMenuOpensTheTimedWindow) {
    FormBase* main = startProgram();
    main->findChild<QAction*>(QStringLiteral("定时热水系统"))->trigger();
    auto* w = qobject_cast<Form23a*>(qm::forms().find(QStringLiteral("Form23a")));
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
}

TEST_F(TimedWindow, FixtureListLoadsEmptyWithItsTitlesAndMenus) {
    Form23a* w = timed();
    ASSERT_NE(w, nullptr);
    Form23b* list = chooseBuilding(w, "住宅、旅馆、别墅、宾馆、酒店式公寓");
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(list->windowTitle(), "热水系统_4.5.10");
    // Thirteen rows: the header and twelve empty rows.
    EXPECT_EQ(qm::Rows(list->Grid1), 13);
    EXPECT_EQ(qm::Cols(list->Grid1), 5);
    EXPECT_EQ(row(list, 0), (QStringList{"器具类型", "水温℃", "水量L/h", "数 量", "使用系数%"}));
    const int widths[] = {1700, 850, 850, 650, 1100};
    for (int c = 0; c < 5; ++c)
        EXPECT_EQ(list->Grid1->columnWidth(c), qm::twips(widths[c]));
    EXPECT_EQ(items(list->Combo1),
              (QStringList{"洗脸盆", "淋浴器（有隔断）", "淋浴器（无隔断）", "浴盆（有淋浴器）", "浴盆（无淋浴器）"}));
    QStringList temperatures;
    for (int t = 30; t <= 50; ++t)
        temperatures << QString::number(t);
    EXPECT_EQ(items(list->Combo2), temperatures);
    EXPECT_TRUE(list->Combo1->isEditable());
    EXPECT_TRUE(list->Combo2->isEditable());
    EXPECT_EQ(list->Text2->text(), "100");
    EXPECT_EQ(list->Text1->text(), "");
    // The cell editor Text4 is parked left of the window until a cell is clicked.
    EXPECT_LT(list->Text4->geometry().right(), 0) << "the cell editor is out of sight";
    EXPECT_EQ(list->focusWidget(), list->Text1);
    QStringList menu;
    for (QAction* action : list->menuBar()->actions())
        menu << action->objectName() + "=" + action->text();
    EXPECT_EQ(menu, (QStringList{"计算器=计算器", "参考=取值参照表", "清除数据=清除数据", "返回=返回"}));
    // Only digits, Backspace and "." reach the three number boxes.
    for (QLineEdit* box : {list->Text1, list->Text2, list->Text3}) {
        // The minus sign and the letter are dropped, leaving "12.5".
        type(box, QStringLiteral("1a2.-5"));
        EXPECT_EQ(box->text(), "12.5") << box->objectName().toStdString();
    }
}

// A building type shows the list and presets the entry line for the first fixture type; a fixture
// type chosen then gives its own temperature and the flow for that building type.
TEST_F(TimedWindow, FixtureDefaultsFollowTheBuildingType) {
    struct Case {
        const char* building;
        const char* fixture;
        const char* temperature;
        const char* flow;
    };
    // Each case checks the temperature of the chosen fixture type and its flow for that building
    // type.
    const Case cases[] = {
        {"宿舍、招待所、培训中心", "淋浴器（无隔断）", "37", "450"},
        {"医院、疗养院、休养所", "洗脸盆", "30", "25"},
        {"体育场馆", "浴盆（无淋浴器）", "40", "300"},
        {"工业企业生活间", "淋浴器（有隔断）", "37", "400"},
        {"公共浴室", "浴盆（有淋浴器）", "40", "250"},
        {"剧院", "洗脸盆", "30", "80"},
    };
    Form23a* w = timed();
    ASSERT_NE(w, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.building);
        Form23b* list = chooseBuilding(w, c.building);
        ASSERT_NE(list, nullptr);
        // Choosing the fixture runs its lookup and overwrites both the temperature and the flow in
        // the entry line.
        ASSERT_TRUE(qm::setText(list->Combo1, QString::fromUtf8(c.fixture)));
        EXPECT_EQ(list->Combo2->currentText(), c.temperature);
        EXPECT_EQ(list->Text3->text(), c.flow);
    }
}

TEST_F(TimedWindow, NewBuildingTypeAlwaysPresetsTheEntryLine) {
    Form23a* w = timed();
    ASSERT_NE(w, nullptr);
    Form23b* list = chooseBuilding(w, "宿舍、招待所、培训中心");
    // After a new building type, the entry line holds the first fixture type with its temperature
    // and its flow for a dormitory.
    EXPECT_EQ(qm::ListIndex(list->Combo1), 0);
    EXPECT_EQ(list->Combo2->currentText(), "30");
    EXPECT_EQ(list->Text3->text(), "70");
    add(list, "洗脸盆", "30", "70", "4", "80");
    // The second add keeps the count and use factor of the first and takes a fixture type and
    // temperature that the lookup never gave.
    list->Combo2->setEditText(QStringLiteral("45"));
    list->Combo1->setEditText(QStringLiteral("拖布池"));
    list->Command1->click();
    // Returning hides the list; it stays loaded, and the same object reappears below.
    list->findChild<QAction*>(QStringLiteral("返回"))->trigger();
    EXPECT_FALSE(list->isVisible());

    // The first fixture type is still chosen: the lookup runs again for the new building type.
    chooseBuilding(w, "医院、疗养院、休养所");
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(list->Combo1->currentText(), "洗脸盆");
    EXPECT_EQ(list->Combo2->currentText(), "30");
    EXPECT_EQ(list->Text3->text(), "25");
    EXPECT_EQ(list->Text1->text(), "4") << "count and use factor keep their texts";
    EXPECT_EQ(list->Text2->text(), "80");
    EXPECT_EQ(row(list, 1), (QStringList{"洗脸盆", "30", "70", "4", "80"}));
    EXPECT_EQ(row(list, 2), (QStringList{"拖布池", "45", "70", "4", "80"})) << "typed texts are taken as typed";
}

TEST_F(TimedWindow, AddFillsTheFirstFreeRowAndKeepsTwoEmptyRowsBelow) {
    Form23a* w = timed();
    ASSERT_NE(w, nullptr);
    Form23b* list = chooseBuilding(w, "公共浴室");
    // An empty count, use factor or flow adds nothing.
    add(list, "洗脸盆", "30", "70", "", "100");
    add(list, "洗脸盆", "30", "70", "2", "");
    add(list, "洗脸盆", "30", "", "2", "100");
    EXPECT_EQ(row(list, 1), QStringList(5, QString()));
    EXPECT_TRUE(messages().empty());

    // Ten adds fill rows 1 to 10, leaving rows 11 and 12 empty out of 13.
    for (int i = 1; i <= 10; ++i)
        add(list, "洗脸盆", "30", "70", QString::number(i).toUtf8().constData(), "100");
    EXPECT_EQ(qm::Rows(list->Grid1), 13);
    // The eleventh add fills row 11 and grows the grid to 14, so two empty rows remain below it.
    // The twelfth grows it to 15.
    add(list, "淋浴器（有隔断）", "37", "300", "11", "100");
    EXPECT_EQ(qm::Rows(list->Grid1), 14);
    EXPECT_EQ(row(list, 11), (QStringList{"淋浴器（有隔断）", "37", "300", "11", "100"}));
    EXPECT_EQ(row(list, 13), QStringList(5, QString()));
    add(list, "淋浴器（有隔断）", "37", "300", "12", "100");
    EXPECT_EQ(qm::Rows(list->Grid1), 15);

    // Emptying the flow of a filled row makes it the next target, all five cells overwritten.
    clickCell(list->Grid1, 3, 2);
    QTest::keyClick(list->Text4, Qt::Key_Delete);
    EXPECT_EQ(qm::TextMatrix(list->Grid1, 3, 2), "");
    add(list, "浴盆（有淋浴器）", "40", "250", "7", "90");
    EXPECT_EQ(row(list, 3), (QStringList{"浴盆（有淋浴器）", "40", "250", "7", "90"}));
    EXPECT_EQ(qm::Rows(list->Grid1), 15);
}

TEST_F(TimedWindow, CellsAreEditedThroughTheHiddenBox) {
    Form23a* w = timed();
    ASSERT_NE(w, nullptr);
    Form23b* list = chooseBuilding(w, "剧院");
    add(list, "洗脸盆", "30", "80", "6", "100");
    // Activation lets the click give Text4 focus, which the check below relies on.
    ASSERT_TRUE(activate(list));
    clickCell(list->Grid1, 1, 3);
    // The current cell is shown blue with white text while it is being edited.
    EXPECT_EQ(qm::CellBackColor(list->Grid1, 1, 3), QColor(0, 0, 255));
    EXPECT_EQ(qm::CellForeColor(list->Grid1, 1, 3), QColor(255, 255, 255));
    EXPECT_TRUE(list->Text4->hasFocus());
    EXPECT_EQ(list->Text4->selectedText(), "6");
    // The typed text replaces the selected "6", and Right neither moves the cell nor is filtered.
    QTest::keyClicks(list->Text4, QStringLiteral("1x"));
    QTest::keyClick(list->Text4, Qt::Key_Right);
    EXPECT_EQ(qm::TextMatrix(list->Grid1, 1, 3), "1x") << "no key filter in the grid, arrows swallowed";
    EXPECT_EQ(list->Grid1->currentColumn(), 3);
    // A click in column 0 does not move the current cell, because fixture types are not edited in
    // the grid.
    clickCell(list->Grid1, 1, 0);
    EXPECT_EQ(list->Grid1->currentColumn(), 3) << "the fixture type is a fixed cell";
    // Moving to another cell gives the old one back its white background and black text.
    clickCell(list->Grid1, 2, 1);
    EXPECT_EQ(qm::CellBackColor(list->Grid1, 1, 3), QColor(255, 255, 255));
    EXPECT_EQ(qm::CellForeColor(list->Grid1, 1, 3), QColor(0, 0, 0));
}

TEST_F(TimedWindow, ClearDataAsksThenEmptiesTheCellsAndKeepsTheRows) {
    Form23a* w = timed();
    ASSERT_NE(w, nullptr);
    Form23b* list = chooseBuilding(w, "公共浴室");
    // Twelve adds reach row 12 and grow the grid to 15 rows.
    for (int i = 0; i < 12; ++i)
        add(list, "洗脸盆", "30", "70", "2", "100");
    ASSERT_EQ(qm::Rows(list->Grid1), 15);
    clickCell(list->Grid1, 2, 2);
    QAction* clear = list->findChild<QAction*>(QStringLiteral("清除数据"));

    // answerNext queues the reply to the next question box. Cancel leaves every row in place.
    answerNext(QMessageBox::Cancel);
    clear->trigger();
    ASSERT_EQ(messages().size(), 1u);
    const qm::MessageRequest& question = messages().front();
    EXPECT_EQ(question.text, "本操作将清除数据列表！是否继续？");
    EXPECT_EQ(question.title, "Quillmere");
    // The question shows a critical icon, offers Ok and Cancel, and defaults to Cancel.
    EXPECT_EQ(question.icon, QMessageBox::Critical);
    EXPECT_EQ(question.buttons, QMessageBox::Ok | QMessageBox::Cancel);
    EXPECT_EQ(question.defaultButton, QMessageBox::Cancel);
    EXPECT_EQ(row(list, 12), (QStringList{"洗脸盆", "30", "70", "2", "100"}));

    // With Ok, every data cell of all 14 rows is emptied, while the header and the row count stay.
    answerNext(QMessageBox::Ok);
    clear->trigger();
    for (int r = 1; r < 15; ++r)
        EXPECT_EQ(row(list, r), QStringList(5, QString())) << r;
    EXPECT_EQ(qm::Rows(list->Grid1), 15);
    EXPECT_EQ(row(list, 0)[0], "器具类型");
    EXPECT_EQ(list->Text1->text(), "2") << "the entry line is not touched";
    // Typing into the current cell after clearing starts from its empty text.
    QTest::keyClicks(list->Text4, QStringLiteral("9"));
    EXPECT_EQ(qm::TextMatrix(list->Grid1, 2, 2), "9");
    // After the clear, the add goes to row 1 as the first free row.
    add(list, "淋浴器（有隔断）", "37", "300", "1", "100");
    EXPECT_EQ(row(list, 1), (QStringList{"淋浴器（有隔断）", "37", "300", "1", "100"}));
}

TEST_F(TimedWindow, ReferenceMenuShowsTheThreeParagraphs) {
    Form23a* w = timed();
    ASSERT_NE(w, nullptr);
    Form23b* list = chooseBuilding(w, "剧院");
    list->findChild<QAction*>(QStringLiteral("参考"))->trigger();
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages().front().title, "Quillmere");
    EXPECT_EQ(messages().front().text,
              "1. 住宅、旅馆、医院、疗养院病房，卫生间内浴盆或淋浴器按70%~100%计，其他器具不计，但定时连续供水时间应大于等于2h。"
              "\r\n\r\n2. 工业企业生活间、公共浴室、学校、剧院、体育馆等的浴室内的淋浴器和洗脸盆均按100%计。"
              "\r\n\r\n3. 住宅一户设有多个卫生间时，可按一个卫生间计算");
}

TEST_F(TimedWindow, DesignCalculationWorkedByHand) {
    Form23a* w = timed();
    ASSERT_NE(w, nullptr);
    // kShowerRow and kShowerAndBasinRows hold the hand-worked numbers for the first row alone and
    // for both rows.
    Form23b* list = chooseBuilding(w, "住宅、旅馆、别墅、宾馆、酒店式公寓");
    add(list, "淋浴器（有隔断）", "37", "200", "10", "70");
    w->Command1->click();
    EXPECT_EQ(results(w), inDisplayOrder(kShowerRow));
    add(list, "洗脸盆", "30", "30", "10", "100");
    w->Command1->click();
    EXPECT_EQ(results(w), inDisplayOrder(kShowerAndBasinRows));
    EXPECT_TRUE(messages().empty());

    // The report quotes the building type, the two temperatures, the heat in W and the hot-water
    // flow of the last calculation.
    w->Command3->click();
    auto* viewer = qm::forms().find(QStringLiteral("Form9"));
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->findChild<QPlainTextEdit*>(QStringLiteral("Text1"))->toPlainText(),
              "建筑物类型:住宅、旅馆、别墅、宾馆、酒店式公寓,冷水温度4℃,热水温度60℃,小时耗热量:61749.31W,"
              "小时热水量:964.33L/h.");
}

TEST_F(TimedWindow, ReportBeforeCalculationHasEmptyResults) {
    Form23a* w = timed();
    ASSERT_NE(w, nullptr);
    // Before any calculation the report still opens, with the building type and both results left
    // empty.
    w->Command3->click();
    auto* viewer = qm::forms().find(QStringLiteral("Form9"));
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->findChild<QPlainTextEdit*>(QStringLiteral("Text1"))->toPlainText(),
              "建筑物类型:,冷水温度4℃,热水温度60℃,小时耗热量:W,小时热水量:L/h.");
}

// A row without a use temperature is skipped wherever it stands, the first row included.
TEST_F(TimedWindow, RowsWithoutUseTemperatureAreSkipped) {
    Form23a* w = timed();
    ASSERT_NE(w, nullptr);
    Form23b* list = chooseBuilding(w, "住宅、旅馆、别墅、宾馆、酒店式公寓");
    // The bathtub row is added first and then loses its temperature, so skipping it must leave
    // exactly the totals of the other two rows.
    add(list, "浴盆（有淋浴器）", "40", "300", "5", "100");
    add(list, "淋浴器（有隔断）", "37", "200", "10", "70");
    add(list, "洗脸盆", "30", "30", "10", "100");
    clickCell(list->Grid1, 1, 1);
    QTest::keyClick(list->Text4, Qt::Key_Delete);
    ASSERT_EQ(qm::TextMatrix(list->Grid1, 1, 1), "");
    w->Command1->click();
    EXPECT_EQ(results(w), inDisplayOrder(kShowerAndBasinRows));
    EXPECT_TRUE(messages().empty());
}

// With no counting row both heats read "0" and no result of an earlier calculation stays beside them.
TEST_F(TimedWindow, EmptyListGivesZeroHeatAndEmptiesTheOtherResults) {
    Form23a* w = timed();
    ASSERT_NE(w, nullptr);
    w->Command1->click();
    // Here the fixture list was never loaded, yet the calculation runs and shows zero heat.
    EXPECT_EQ(results(w), (QStringList{"0", "0", "", "", "", "", ""})) << "the list was never opened";

    Form23b* list = chooseBuilding(w, "住宅、旅馆、别墅、宾馆、酒店式公寓");
    add(list, "淋浴器（有隔断）", "37", "200", "10", "70");
    w->Command1->click();
    ASSERT_EQ(results(w), inDisplayOrder(kShowerRow));
    // The Ok is queued for the clear-data question; after clearing, the earlier results must not
    // survive.
    answerNext(QMessageBox::Ok);
    list->findChild<QAction*>(QStringLiteral("清除数据"))->trigger();
    w->Command1->click();
    EXPECT_EQ(results(w), (QStringList{"0", "0", "", "", "", "", ""}));
}

// A storage credit above the hourly heat gives a negative heater supply, shown as computed:
// 33 × 200 × 1 × 70 × 0.983191 × 4.187 / 100 = 19018.79; credit 56 × 4.187 × 0.983191 × 0.75 × 2000 / 2
// = 172898.07; supply −153879.28 kJ/h, −42744.25 W, −667.53 L/h.
TEST_F(TimedWindow, StorageCreditAboveTheHeatGivesANegativeSupply) {
    Form23a* w = timed();
    ASSERT_NE(w, nullptr);
    Form23b* list = chooseBuilding(w, "住宅、旅馆、别墅、宾馆、酒店式公寓");
    add(list, "淋浴器（有隔断）", "37", "200", "1", "70");
    // A 2000 L store makes the storage credit ten times that of the default 200 L.
    w->Text17->setText(QStringLiteral("2000"));
    w->Command1->click();
    EXPECT_EQ(w->Text5->text(), "19018.79");
    EXPECT_EQ(w->Text18->text(), "-153879.28");
    EXPECT_EQ(w->Text19->text(), "-42744.25");
    EXPECT_EQ(w->Text20->text(), "-667.53");
}

// A box or fixture cell that holds no number, a use time of 0 or equal temperatures: one message, the
// focus in the box where there is one, and no result left of the earlier inputs.
TEST_F(TimedWindow, RefusesUnusableInputAndEmptiesTheResults) {
    struct Case {
        const char* box;  // a box of the timed window, or "row2col3" for a fixture cell
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"Text7", "", "请输入冷水温度"},
        {"Text7", "abc", "冷水温度应为数字，请重新输入"},
        {"Text7", "60", "热水温度与冷水温度相同，无法计算，请重新输入"},
        {"Text4", ".", "使用时间应为数字，请重新输入"},
        {"Text4", "0", "使用时间不能为0，请重新输入"},
        {"Text17", "", "请输入储热容积"},
        {"row2col1", "3x", "数据列表第2行（洗脸盆）的水温应为数字，请检查"},
        {"row2col2", "", "数据列表第2行（洗脸盆）的水量应为数字，请检查"},
        {"row1col3", "1.2.3", "数据列表第1行（淋浴器（有隔断））的数量应为数字，请检查"},
        {"row1col4", "%", "数据列表第1行（淋浴器（有隔断））的使用系数应为数字，请检查"},
        {"row1col2", "1e308", "计算结果超出计算范围，请检查输入数据"},
    };
    Form23a* w = timed();
    ASSERT_NE(w, nullptr);
    Form23b* list = chooseBuilding(w, "住宅、旅馆、别墅、宾馆、酒店式公寓");
    add(list, "淋浴器（有隔断）", "37", "200", "10", "70");
    add(list, "洗脸盆", "30", "30", "10", "100");
    const QStringList rowOne = row(list, 1);
    const QStringList rowTwo = row(list, 2);
    ASSERT_TRUE(activate(w));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.box) + " = " + c.text);
        // Each case starts from known-good inputs and rows, restoring whatever the previous case
        // spoiled.
        w->Text7->setText(QStringLiteral("4"));
        w->Text4->setText(QStringLiteral("2"));
        w->Text17->setText(QStringLiteral("200"));
        for (int col = 0; col < 5; ++col) {
            qm::setTextMatrix(list->Grid1, 1, col, rowOne[col]);
            qm::setTextMatrix(list->Grid1, 2, col, rowTwo[col]);
        }
        // Computing first puts results in place, so the check after the refusal proves they are
        // emptied.
        w->Command1->click();
        ASSERT_EQ(results(w), inDisplayOrder(kShowerAndBasinRows));
        const QString box = QString::fromUtf8(c.box);
        // A "rowRcolC" name is parsed by position: character 3 gives the row and character 7 the
        // column, so only single-digit rows and columns work.
        if (box.startsWith("row"))
            qm::setTextMatrix(list->Grid1, box.mid(3, 1).toInt(), box.mid(7, 1).toInt(), QString::fromUtf8(c.text));
        else
            control<QLineEdit>(w, box)->setText(QString::fromUtf8(c.text));
        clearMessages();
        w->Command1->click();
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(messages().front().text, c.message);
        EXPECT_EQ(messages().front().title, "Quillmere");
        // Only refusals in a box move focus; grid cells are not checked for focus.
        if (!box.startsWith("row")) {
            ASSERT_NE(w->focusWidget(), nullptr);
            EXPECT_EQ(w->focusWidget()->objectName(), box);
        }
        EXPECT_EQ(results(w), QStringList(7, QString()));
    }
}

// The consumption that cannot be computed is emptied and named; every other result is written.
TEST_F(TimedWindow, ConsumptionThatCannotBeComputedIsEmptiedAndNamed) {
    struct Case {
        const char* source;
        const char* box;
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"水-水加热机组", "Text12", "", "请输入热媒初温"},
        {"水-水加热机组", "Text12", "70", "热媒初温与热媒终温相同，无法计算，请重新输入"},
        {"电热水机组", "Text6", "abc", "设备热效率应为数字，请重新输入"},
        {"电热水机组", "Text10", "0", "单位换算系数应为大于0的数字，请重新输入"},
        {"轻柴油热水机组", "Text6", "0", "设备热效率应为大于0的数字，请重新输入"},
        // A heat-loss factor so large that the steam consumption overflows.
        {"汽-水加热机组（0.1MPa，120.2℃）", "Text6", "1e308", "热媒耗量超出计算范围，请检查热损失系数和热媒终温"},
    };
    Form23a* w = timed();
    ASSERT_NE(w, nullptr);
    Form23b* list = chooseBuilding(w, "住宅、旅馆、别墅、宾馆、酒店式公寓");
    add(list, "淋浴器（有隔断）", "37", "200", "10", "70");
    ASSERT_TRUE(activate(w));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.source) + " " + c.box + " = " + c.text);
        // Going through the light-oil source first makes every case a real change of source,
        // including the electric one the window starts with.
        qm::setText(w->Combo5, QStringLiteral("轻柴油热水机组"));
        qm::setText(w->Combo5, QString::fromUtf8(c.source));
        // Consumption is computed once with good input, so its emptying by the refusal can be
        // seen.
        w->Command1->click();
        ASSERT_NE(w->Text11->text(), "");
        control<QLineEdit>(w, QString::fromUtf8(c.box))->setText(QString::fromUtf8(c.text));
        clearMessages();
        w->Command1->click();
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(messages().front().text, c.message);
        EXPECT_EQ(w->Text11->text(), "");
        EXPECT_EQ(w->focusWidget(), control<QWidget>(w, QString::fromUtf8(c.box)));
        // The other six results keep their shower-row values; only the consumption, last in the
        // list, is emptied.
        QStringList written = inDisplayOrder(kShowerRow);
        written.removeLast();
        written << "";
        EXPECT_EQ(results(w), written);
    }
}

// The consumption of each kind of source, from the shown 190187.88 kJ/h of the shower row.
TEST_F(TimedWindow, ConsumptionByHeatSource) {
    struct Case {
        const char* source;
        const char* caption;
        const char* consumption;
    };
    const Case cases[] = {
        {"轻柴油热水机组", "热源、热媒耗量kg/h", "5.33"},                 // 190187.88 / (42000 × 0.85)
        {"汽-水加热机组（0.1MPa，120.2℃）", "蒸汽耗量kg/h", "86.67"},   // 1.10 × 190187.88 / (2706.9 − 70 × 4.187)
        {"水-水加热机组", "热水耗量kg/h", "999.32"},                      // 1.10 × 190187.88 / (4.187 × 50)
    };
    Form23a* w = timed();
    ASSERT_NE(w, nullptr);
    Form23b* list = chooseBuilding(w, "住宅、旅馆、别墅、宾馆、酒店式公寓");
    add(list, "淋浴器（有隔断）", "37", "200", "10", "70");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        // Choosing the source relabels the consumption caption straight away.
        ASSERT_TRUE(qm::setText(w->Combo5, QString::fromUtf8(c.source)));
        EXPECT_EQ(w->Label19->text(), c.caption);
        w->Command1->click();
        EXPECT_EQ(w->Text5->text(), "190187.88");
        EXPECT_EQ(w->Text11->text(), c.consumption);
    }
    EXPECT_TRUE(messages().empty());
}

// The consumption is that of the source it was computed for: another choice, relabelling it, empties
// it; the results that do not depend on the source stay.
TEST_F(TimedWindow, AnotherHeatSourceEmptiesTheConsumptionOfTheLastOne) {
    Form23a* w = timed();
    ASSERT_NE(w, nullptr);
    Form23b* list = chooseBuilding(w, "住宅、旅馆、别墅、宾馆、酒店式公寓");
    add(list, "淋浴器（有隔断）", "37", "200", "10", "70");
    w->Command1->click();
    ASSERT_EQ(results(w), inDisplayOrder(kShowerRow));
    ASSERT_EQ(w->Label19->text(), "耗电量kW");
    struct Case {
        const char* source;
        const char* caption;
    };
    const Case cases[] = {
        {"水-水加热机组", "热水耗量kg/h"},
        {"轻柴油热水机组", "热源、热媒耗量kg/h"},
        {"城市煤气热水机组", "热源、热媒耗量Nm3/h"},
        {"汽-水加热机组（0.6MPa，165.0℃）", "蒸汽耗量kg/h"},
        {"电热水机组", "耗电量kW"},
    };
    // The expected list is the shower row with its consumption emptied.
    QStringList withoutConsumption = inDisplayOrder(kShowerRow);
    withoutConsumption.last().clear();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        // The consumption is refilled before each change so that every change is seen to empty it.
        w->Text11->setText(kShowerRow.last());
        ASSERT_TRUE(qm::setText(w->Combo5, QString::fromUtf8(c.source)));
        EXPECT_EQ(w->Label19->text(), c.caption);
        EXPECT_EQ(results(w), withoutConsumption);
    }
    // Recomputing with the electric source last chosen brings back the 55.03 of the shower row.
    w->Command1->click();
    EXPECT_EQ(results(w), inDisplayOrder(kShowerRow));
    EXPECT_TRUE(messages().empty());
}

TEST_F(TimedWindow, ChoosingTheShownBuildingTypeBringsTheHiddenListBack) {
    Form23a* w = timed();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(activate(w));
    Form23b* list = chooseBuilding(w, "公共浴室");
    add(list, "淋浴器（无隔断）", "37", "450", "6", "100");
    list->findChild<QAction*>(QStringLiteral("返回"))->trigger();
    ASSERT_FALSE(list->isVisible());

    // The user opens the building-type list and takes the type it already shows.
    w->Combo1->showPopup();
    QTest::keyClick(w->Combo1->view(), Qt::Key_Return);
    settle();
    EXPECT_EQ(qm::Text(w->Combo1), "公共浴室");
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(list->Combo1->currentText(), "洗脸盆");
    EXPECT_EQ(list->Text3->text(), "70");
    EXPECT_EQ(row(list, 1), (QStringList{"淋浴器（无隔断）", "37", "450", "6", "100"}));

    // Taking another type from the list with the fixture list open presets it once, for that type.
    w->Combo1->showPopup();
    // Down then Return takes the next type, sports venues, and presets the first fixture's flow
    // for it once.
    QTest::keyClick(w->Combo1->view(), Qt::Key_Down);
    QTest::keyClick(w->Combo1->view(), Qt::Key_Return);
    settle();
    EXPECT_EQ(qm::Text(w->Combo1), "体育场馆");
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(list->Text3->text(), "70");
    EXPECT_TRUE(messages().empty());
}

TEST_F(TimedWindow, FixtureRowsSurviveClosingTheTimedWindow) {
    Form23a* w = timed();
    ASSERT_NE(w, nullptr);
    Form23b* list = chooseBuilding(w, "住宅、旅馆、别墅、宾馆、酒店式公寓");
    add(list, "淋浴器（有隔断）", "37", "200", "10", "70");
    // The close box hides the list; the registry still holds the same object.
    list->close();
    settle();
    EXPECT_FALSE(list->isVisible());
    ASSERT_EQ(qm::forms().find(QStringLiteral("Form23b")), list) << "the close box only hides the list";

    // The return button unloads the timed window and shows the main window in state 0, but the
    // fixture list stays loaded.
    w->Command2->click();
    settle();
    EXPECT_FALSE(qm::forms().isLoaded(QStringLiteral("Form23a")));
    EXPECT_TRUE(qm::home()->isVisible());
    EXPECT_EQ(qm::home()->WindowState(), 0);
    ASSERT_EQ(qm::forms().find(QStringLiteral("Form23b")), list);

    Form23a* again = timed();
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, nullptr);
    // The reopened window has no building type chosen, yet its calculation reads the kept rows and
    // gives the shower-row results.
    EXPECT_EQ(qm::ListIndex(again->Combo1), -1);
    again->Command1->click();
    EXPECT_EQ(results(again), inDisplayOrder(kShowerRow));
    EXPECT_EQ(row(list, 1), (QStringList{"淋浴器（有隔断）", "37", "200", "10", "70"}));
}

TEST_F(TimedWindow, SwitchWithTheAllDayWindowKeepsBothWindowsContents) {
    Form23a* w = timed();
    ASSERT_NE(w, nullptr);
    Form23b* list = chooseBuilding(w, "住宅、旅馆、别墅、宾馆、酒店式公寓");
    add(list, "淋浴器（有隔断）", "37", "200", "10", "70");
    // A cold temperature of 10 makes the timed window's state distinct, so its survival of the
    // switch can be seen.
    w->Text7->setText(QStringLiteral("10"));
    w->Command1->click();
    const QStringList timedResults = results(w);

    // Option1 hides the timed window and shows the all-day window with its own Option1 checked.
    w->Option1->click();
    EXPECT_FALSE(w->isVisible());
    auto* allDay = qobject_cast<Form23*>(qm::forms().find(QStringLiteral("Form23")));
    ASSERT_NE(allDay, nullptr);
    EXPECT_TRUE(allDay->isVisible());
    EXPECT_TRUE(allDay->Option1->isChecked());
    allDay->Text1->setText(QStringLiteral("100"));

    // Option2 in the all-day window brings back the same timed window object with its inputs,
    // results and building type.
    allDay->Option2->click();
    EXPECT_FALSE(allDay->isVisible());
    EXPECT_EQ(qm::forms().find(QStringLiteral("Form23a")), w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->Option2->isChecked());
    EXPECT_EQ(w->Text7->text(), "10");
    EXPECT_EQ(results(w), timedResults);
    EXPECT_EQ(qm::Text(w->Combo1), "住宅、旅馆、别墅、宾馆、酒店式公寓");

    // Switching again finds the same all-day window with its typed 100.
    w->Option1->click();
    EXPECT_EQ(qm::forms().find(QStringLiteral("Form23")), allDay);
    EXPECT_EQ(allDay->Text1->text(), "100");

    // The main menu shows the hidden timed window with 全日供应热水 still selected; a click on it
    // switches all the same.
    allDay->Hide();
    qm::home()->findChild<QAction*>(QStringLiteral("定时热水系统"))->trigger();
    ASSERT_TRUE(w->isVisible());
    EXPECT_TRUE(w->Option1->isChecked());
    w->Option1->click();
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(allDay->isVisible());
    EXPECT_TRUE(allDay->Option1->isChecked());
}

TEST_F(TimedWindow, MenusOpenTheHeatCalculatorAndTheQuotaConversionWithPresets) {
    Form23a* w = timed();
    ASSERT_NE(w, nullptr);
    w->Text7->setText(QStringLiteral("12"));
    qm::setText(w->Combo6, QStringLiteral("55"));
    // The heat calculator opens with its own presets rather than the timed window's 12 and 55.
    w->findChild<QAction*>(QStringLiteral("耗热"))->trigger();
    auto* heat = qobject_cast<Form23d*>(qm::forms().find(QStringLiteral("Form23d")));
    ASSERT_NE(heat, nullptr);
    EXPECT_TRUE(heat->isVisible());
    EXPECT_EQ(heat->Text4->text(), "1");
    EXPECT_EQ(qm::Text(heat->Combo1), "60");
    EXPECT_EQ(heat->Text1->text(), "5");
    EXPECT_EQ(heat->Text2->text(), "");

    // The quota conversion takes both the cold temperature and the hot temperature from the timed
    // window and leaves the quota empty, and the timed window stays shown.
    w->findChild<QAction*>(QStringLiteral("换算"))->trigger();
    auto* conversion = qobject_cast<Form23f*>(qm::forms().find(QStringLiteral("Form23f")));
    ASSERT_NE(conversion, nullptr);
    EXPECT_TRUE(conversion->isVisible());
    EXPECT_EQ(conversion->Text1->text(), "12");
    EXPECT_EQ(qm::Text(conversion->Combo1), "55");
    EXPECT_EQ(conversion->Text2->text(), "");
    EXPECT_TRUE(w->isVisible());
}
