/*
 * Drives the Form5 window through the WindowTest helpers (open, click, type, messages, settle).
 * The tests check the preset list choices and boxes on load, and what 计 算 (Command1) writes into
 * the five result boxes. They also check when a result box turns red, which message each refusal
 * shows and where it leaves the focus. Other tests cover the key filter on the number boxes, the
 * report that Command2 opens in Form9, and how returning hands control back to the main window.
 */
#include "common/list_control.h"
#include "fire/extinguisher_window.h"
#include "shell/report_window.h"
#include "support/window_test.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

// The warning shown when the count per site is above five.
const QString kTooMany =
    QStringLiteral("每处设置的灭火器数量超过规范规定【GBJ50140-2005-6.1.2】！请增加设置点数量或改变灭火器规格！");
// The warning shown when the chosen type's rating is under the minimum per extinguisher.
const QString kTooSmall = QStringLiteral("灭火器规格偏小，不能没满足规范最小配置级别要求！");
// The warning shown when the chosen type has a rating of "0" for the current fire class.
const QString kUnsuitable = QStringLiteral("该灭火器不适于此类火灾，请重新选择");

// Every test starts from a freshly opened Form5, so the list choices and boxes on load are the
// starting point.
class ExtinguisherWindow : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        w = static_cast<Form5*>(open(QStringLiteral("Form5")));
        ASSERT_NE(w, nullptr);
    }

    // The boxes are listed in the order unit rating, site rating, count per site, rating provided
    // per site and total count. This matches the configuration test's unit, site, perSite,
    // provided and total.
    QStringList results() const {
        return {w->Text10->text(), w->Text9->text(), w->Text8->text(), w->Text7->text(), w->Text12->text()};
    }
    // A warning is shown by setting the box's base colour to pure red.
    static bool red(const QLineEdit* box) { return box->palette().color(QPalette::Base) == QColor(255, 0, 0); }
    // A box counts as normal only when its base colour equals the application palette's colour for
    // that widget, so any leftover tint fails this check.
    static bool normal(const QLineEdit* box) {
        return box->palette().color(QPalette::Base) == QApplication::palette(box).color(QPalette::Base);
    }
    // Returns an empty string when no Form9 is loaded, so a missing report shows up as a mismatch
    // instead of a null dereference.
    QString report() {
        click(w->Command2);
        auto* viewer = qobject_cast<Form9*>(qm::forms().find(QStringLiteral("Form9")));
        return viewer ? viewer->Text1->toPlainText() : QString();
    }

    Form5* w = nullptr;
};

} // namespace

// The three type lists each hold all 59 rows of the table. Combo8's factor can be typed in, but
// the type list cannot.
TEST_F(ExtinguisherWindow, LoadSelectsTheDefaultsAndFillsTheirBoxes) {
    EXPECT_TRUE(w->windowTitle().startsWith("灭火器配置_"));
    EXPECT_EQ(qm::ListCount(w->Combo1), 59);
    EXPECT_EQ(qm::ListCount(w->Combo2), 59);
    EXPECT_EQ(qm::ListCount(w->Combo3), 59);
    EXPECT_EQ(qm::Text(w->Combo4), "A类火灾");
    EXPECT_EQ(qm::Text(w->Combo5), "中危险级");
    EXPECT_EQ(qm::Text(w->Combo6), "普通建筑");
    EXPECT_EQ(qm::Text(w->Combo7), "设有室内消火栓系统");
    EXPECT_EQ(qm::Text(w->Combo1), "4kg磷酸铵盐干粉灭火器");
    EXPECT_EQ(w->Combo8->currentText(), "0.9");
    EXPECT_EQ(w->Combo9->currentText(), "1.0");
    EXPECT_TRUE(w->Combo8->isEditable());
    EXPECT_FALSE(w->Combo1->isEditable());
    EXPECT_EQ(w->Text1->text(), "1000");
    EXPECT_EQ(w->Text5->text(), "1");
    EXPECT_EQ(w->Text2->text(), "75");
    EXPECT_EQ(w->Text6->text(), "2");
    EXPECT_EQ(w->Text3->text(), "2");
    EXPECT_EQ(w->Label19->text(), "配置基准m2/A");
    EXPECT_EQ(w->Label21->text(), "每具灭火级别A");
    EXPECT_EQ(w->Label32->text(), "每处配置数量");
    EXPECT_NE(w->findChild<QAction*>(QStringLiteral("计算器")), nullptr);
    EXPECT_TRUE(messages().empty());
}

// The defaults give 6 per site. That is above five, so only the count box is red, and the type box
// stays normal because 2 meets the minimum 2.
TEST_F(ExtinguisherWindow, DefaultsNeedSixPerSiteAndWarnOfTheFivePerSiteRule) {
    click(w->Command1);
    EXPECT_EQ(results(), (QStringList{"12", "12", "6", "12", "6"}));
    EXPECT_TRUE(red(w->Text8));
    EXPECT_TRUE(normal(w->Text3));
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages().front().text, kTooMany);
    EXPECT_EQ(messages().front().title, "Quillmere");
}

// Installation row 0 gives the factor 1.0 and row 1 gives 0.9. For example, 300 m² at row 0 over
// 75 gives 4, which is 2 per site over two sites.
TEST_F(ExtinguisherWindow, SitesAndFactorsSetTheCountPerSite) {
    struct Case {
        const char* area;
        int installation;
        const char* sites;
        QStringList results;
    };
    const Case cases[] = {
        {"100", 1, "1", {"1.2", "1.2", "2", "4", "2"}},
        {"300", 0, "2", {"4", "2", "2", "4", "4"}},
        {"1000", 1, "3", {"12", "4", "3", "6", "9"}},
        {"450", 0, "1", {"6", "6", "3", "6", "3"}},
        {"375", 0, "1", {"5", "5", "3", "6", "3"}},
        {"750", 0, "1", {"10", "10", "5", "10", "5"}},
    };
    for (const Case& c : cases) {
        // Each round first recalculates the 1000 m², one-site, row-1 inputs, which give 6 per
        // site. This makes the count box red, so the round can show that a later calculation turns
        // it normal again.
        SCOPED_TRACE(c.area);
        // A red box from the warning before goes back to normal.
        w->Text1->setText(QStringLiteral("1000"));
        w->Text5->setText(QStringLiteral("1"));
        qm::setListIndex(w->Combo7, 1);
        click(w->Command1);
        clearMessages();
        type(w->Text1, QString::fromUtf8(c.area));
        qm::setListIndex(w->Combo7, c.installation);
        type(w->Text5, QString::fromUtf8(c.sites));
        click(w->Command1);
        EXPECT_EQ(results(), c.results);
        EXPECT_TRUE(messages().empty());
        EXPECT_TRUE(normal(w->Text8));
        EXPECT_TRUE(normal(w->Text3));
    }
}

TEST_F(ExtinguisherWindow, TypeBelowTheMinimumRatingWarnsAndStillWritesTheCounts) {
    qm::setListIndex(w->Combo5, 2);
    EXPECT_EQ(w->Text2->text(), "50");
    EXPECT_EQ(w->Text6->text(), "3");
    type(w->Text5, QStringLiteral("4"));
    click(w->Command1);
    EXPECT_EQ(results(), (QStringList{"18", "4.5", "3", "6", "12"}));
    // The type box turns red because its rating of 2 is under 3. The count box is expected red as
    // well, even though 3 is not above five.
    EXPECT_TRUE(red(w->Text3));
    EXPECT_TRUE(red(w->Text8));
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages().front().text, kTooSmall);

    // Too many per site as well: the first warning, with the type box red for the minimum.
    clearMessages();
    // With one site the count is 18 / 2 = 9 per site, so both conditions hold. Only the too-many
    // message is shown.
    type(w->Text5, QStringLiteral("1"));
    click(w->Command1);
    EXPECT_EQ(w->Text8->text(), "9");
    EXPECT_TRUE(red(w->Text3));
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages().front().text, kTooMany);
}

// Building row 1 presets the building factor 1.3. Combined with the typed 0.5, the result is 1000
// × 0.65 / 75.
TEST_F(ExtinguisherWindow, TypedFactorsAreUsedAsTheyStand) {
    w->Combo8->setEditText(QStringLiteral("0.5"));
    qm::setListIndex(w->Combo6, 1);
    EXPECT_EQ(w->Combo9->currentText(), "1.3");
    click(w->Command1);
    EXPECT_EQ(w->Text10->text(), "8.66666666666667");
    EXPECT_EQ(w->Text8->text(), "5");

    // A typed prefix of an item is not completed to that item.
    w->Combo8->lineEdit()->selectAll();
    // Typing "0" over the selected text must leave exactly "0". A factor of 0 gives a unit rating
    // of 0, and with one site the count falls to the floor of two.
    QTest::keyClicks(w->Combo8->lineEdit(), QStringLiteral("0"));
    EXPECT_EQ(w->Combo8->currentText(), "0");
    click(w->Command1);
    EXPECT_EQ(w->Text10->text(), "0");
    EXPECT_EQ(w->Text8->text(), "2");
}

// Class B switches to the B columns. The 4kg type rates 55 B, and the hazard row gives a basis of
// 1 and a minimum of 55.
TEST_F(ExtinguisherWindow, FireClassBSwitchesCaptionsRatingsAndWarnsOfUnsuitableTypes) {
    qm::setListIndex(w->Combo4, 1);
    EXPECT_EQ(w->Text3->text(), "55");
    EXPECT_EQ(w->Text2->text(), "1");
    EXPECT_EQ(w->Text6->text(), "55");
    const QStringList captions{w->Label19->text(), w->Label18->text(), w->Label34->text(),
                               w->Label38->text(), w->Label30->text(), w->Label21->text()};
    EXPECT_EQ(captions, (QStringList{"配置基准m2/B", "灭火级别B", "每处灭火级别B", "每具最小配置B", "每处配置级别B",
                                     "每具灭火级别B"}));
    EXPECT_TRUE(messages().empty()) << "a class change does not test the rating";

    // Row 0's B rating is "0", which triggers the unsuitable warning but keeps the selection.
    qm::setListIndex(w->Combo1, 0);
    EXPECT_EQ(w->Text3->text(), "0");
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages().front().text, kUnsuitable);
    EXPECT_EQ(qm::ListIndex(w->Combo1), 0) << "the choice remains";

    // 计 算 with the unsuitable type kept refuses instead of dividing by its zero rating.
    clearMessages();
    w->Text10->setText(QStringLiteral("earlier"));
    // The result box was filled with "earlier" beforehand, so an empty box proves the refusal
    // clears it.
    click(w->Command1);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages().front().text, kUnsuitable);
    EXPECT_EQ(w->focusWidget(), w->Combo1);
    EXPECT_TRUE(w->Text10->text().isEmpty()) << "no rating of earlier inputs stays";
}

// Each case opens its own Form5, makes one input unusable and expects a single message and a focus
// target. The zero and lone-point site counts are refused with the same message as an empty box.
TEST_F(ExtinguisherWindow, MissingOrUnusableInputStopsTheCalculationAndEmptiesTheResults) {
    struct Case {
        const char* name;
        std::function<void(Form5*)> setUp;
        const char* message;
        const char* focus; // empty: the focus stays where it was
    };
    const Case cases[] = {
        {"no type", [](Form5* f) { f->Text3->clear(); }, "请选择灭火器规格！", ""},
        {"no sites", [](Form5* f) { f->Text5->clear(); }, "请输入设置点数量！", "Text5"},
        {"zero sites", [](Form5* f) { f->Text5->setText("0"); }, "请输入设置点数量！", "Text5"},
        {"lone point", [](Form5* f) { f->Text5->setText("."); }, "请输入设置点数量！", "Text5"},
        {"no area", [](Form5* f) { f->Text1->clear(); }, "请输入保护面积！", "Text1"},
        {"factor", [](Form5* f) { f->Combo8->setEditText("abc"); }, "请输入修正系数！", "Combo8"},
        {"building factor", [](Form5* f) { f->Combo9->setEditText(""); }, "请输入建筑附加系数！", "Combo9"},
        {"basis zero", [](Form5* f) { f->Text2->setText("0"); }, "配置基准应为大于0的数值！", "Text2"},
        {"minimum", [](Form5* f) { f->Text6->setText("x"); }, "请输入每具最小配置！", "Text6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w = static_cast<Form5*>(open(QStringLiteral("Form5")));
        ASSERT_NE(w, nullptr);
        // The defaults give 6 per site, so the count box is red before the refusal. That lets the
        // test show the refusal also clears the colour.
        click(w->Command1); // six per site: the count box turns red
        ASSERT_TRUE(red(w->Text8));
        // The focus is parked on Command1, so a refusal that moves no focus leaves it there.
        w->Command1->setFocus();
        c.setUp(w);
        clearMessages();
        click(w->Command1);
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(messages().front().text, c.message);
        // An empty focus string in a case means the focus is expected to stay on Command1.
        EXPECT_EQ(w->focusWidget()->objectName(), *c.focus ? c.focus : "Command1");
        // Every refusal empties the results of earlier inputs and their warning colour.
        EXPECT_EQ(results(), (QStringList{"", "", "", "", ""}));
        EXPECT_TRUE(normal(w->Text8));
        // The window is unloaded and settled, so the next case's open starts a fresh Form5.
        w->Unload();
        settle();
    }
}

// Typing "1a2.5-" keeps only the digits and one point, giving "12.5". A trailing point with no
// digit after it, as in "2.", is kept while typing.
TEST_F(ExtinguisherWindow, DoubleClickEmptiesTheAreaAndKeysAreFiltered) {
    QTest::mouseDClick(w->Text1, Qt::LeftButton);
    EXPECT_EQ(w->Text1->text(), "");
    type(w->Text1, QStringLiteral("1a2.5-"));
    EXPECT_EQ(w->Text1->text(), "12.5");
    type(w->Text5, QStringLiteral("2.x"));
    EXPECT_EQ(w->Text5->text(), "2.");
}

// The report prints the site rating with two decimals (12.00A) and the provided rating as 6 × 2 =
// 12A. The over-limit note is added only while the count per site is above five.
TEST_F(ExtinguisherWindow, ReportRestatesTheCalculationWithTheOverLimitNote) {
    click(w->Command1);
    EXPECT_EQ(report(),
              "建筑面积为1000m2，中危险级，A类火灾，配置基准75m2/A，计算单元最小灭火级别12A，灭火器设置点数1处，"
              "每处灭火级别12.00A，选用4kg磷酸铵盐干粉灭火器6具，实际配置级别为12A，共配置灭火器6具"
              "（超过规范规定【GBJ50140-2005-6.1.2】，不推荐采用）。");

    // With three sites the count is 3 per site, so the report ends without the note.
    type(w->Text5, QStringLiteral("3"));
    click(w->Command1);
    EXPECT_EQ(report(),
              "建筑面积为1000m2，中危险级，A类火灾，配置基准75m2/A，计算单元最小灭火级别12A，灭火器设置点数3处，"
              "每处灭火级别4.00A，选用4kg磷酸铵盐干粉灭火器3具，实际配置级别为6A，共配置灭火器9具。");
}

// The class B report ends its figures with B. 2 per site × 55 gives the 110B provided.
TEST_F(ExtinguisherWindow, ReportOfClassBEndsItsFiguresWithB) {
    qm::setListIndex(w->Combo4, 1);
    type(w->Text1, QStringLiteral("100"));
    click(w->Command1);
    // 100 × 0.9 / 1 = 90 B; x = 90 / 55 = 1.636… with one site: 2 per site.
    EXPECT_EQ(report(),
              "建筑面积为100m2，中危险级，B类火灾，配置基准1m2/B，计算单元最小灭火级别90B，灭火器设置点数1处，"
              "每处灭火级别90.00B，选用4kg磷酸铵盐干粉灭火器2具，实际配置级别为110B，共配置灭火器2具。");
}

// The report needs a prior calculation. Without one it shows a message and loads no Form9.
TEST_F(ExtinguisherWindow, ReportBeforeAnyCalculationAsksForOne) {
    click(w->Command2);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages().front().text, "请先计算！");
    EXPECT_FALSE(qm::forms().isLoaded(QStringLiteral("Form9")));
}

// Both ways of leaving must unload Form5, show the main window and bring its WindowState back to
// 0.
TEST_F(ExtinguisherWindow, ReturnAndCloseBoxShowTheMainWindow) {
    for (const bool byCloseBox : {false, true}) {
        SCOPED_TRACE(byCloseBox ? "close box" : "返回");
        w = static_cast<Form5*>(open(QStringLiteral("Form5")));
        ASSERT_NE(w, nullptr);
        FormBase* main = qm::home();
        EXPECT_NE(main->WindowState(), 0);
        if (byCloseBox)
            w->close();
        else
            click(w->Command3);
        settle();
        EXPECT_FALSE(qm::forms().isLoaded(QStringLiteral("Form5")));
        EXPECT_TRUE(main->isVisible());
        EXPECT_EQ(main->WindowState(), 0);
    }
}
