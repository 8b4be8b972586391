#include "common/controls.h"
#include "supply/fixture_window.h"
#include "support/window_test.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSet>
#include <QTextEdit>

// The keyboard reaches only what the user sees: the control that has the focus when a window opens
// and every control that Tab and Shift+Tab stop at lie within the window's client area, not covered by
// another control, in every registered window. A window's design may let Tab reach a box out of
// sight all the same; those are listed by name. A grid's editor box is a stop only while it stands
// over a visible cell of its grid, which the same test of sight says.
namespace {

// Boxes that the window's design lets Tab reach out of sight.
const QSet<QString> kTabStopsOutOfSight = {QStringLiteral("Form20.Text5"), QStringLiteral("Form20.Text6")};

// Whether a click at some point of `control` would reach it: the point lies within the window and
// every control around it, and no other control lies over it there.
bool seen(QWidget* control) {
    QWidget* window = control->window();
    const QPoint origin = control->mapTo(window, QPoint(0, 0));
    for (int y = 0; y < control->height(); y += 2) {
        for (int x = 0; x < control->width(); x += 2) {
            QWidget* hit = window->childAt(origin + QPoint(x, y));
            if (hit && (hit == control || control->isAncestorOf(hit)))
                return true;
        }
    }
    return false;
}

QString nameOf(const QWidget* control) {
    if (!control->objectName().isEmpty())
        return control->objectName();
    const QWidget* parent = control->parentWidget();
    return QString::fromLatin1(control->metaObject()->className()) + QStringLiteral(" in ") +
           (parent ? nameOf(parent) : QStringLiteral("nothing"));
}

QString qualifiedName(const QWidget* control) {
    return control->window()->objectName() + QLatin1Char('.') + nameOf(control);
}

class TabStops : public WindowTest {
public:
    // Presses Tab, or Shift+Tab as X sends it, where the focus is. A control that keeps Tab by design (a
    // grid moving to its next cell, a text area typing it) is left with Ctrl+Tab (Ctrl+Shift+Tab), as
    // the user leaves it, when Tab leaves the focus there; any other control that keeps the focus keeps
    // it, and the walk tells so.
    static void pressTab(FormBase* window, bool forward) {
        QWidget* from = QApplication::focusWidget();
        const auto key = forward ? Qt::Key_Tab : Qt::Key_Backtab;
        const auto modifiers = forward ? Qt::NoModifier : Qt::ShiftModifier;
        QTest::keyClick(from ? from : window, key, modifiers);
        if (from && QApplication::focusWidget() == from && keepsTab(from))
            QTest::keyClick(from, key, modifiers | Qt::ControlModifier);
    }

    // Whether Tab is the control's own key by design.
    static bool keepsTab(const QWidget* control) {
        if (const auto* view = qobject_cast<const QAbstractItemView*>(control))
            return view->tabKeyNavigation();
        if (const auto* text = qobject_cast<const QPlainTextEdit*>(control))
            return !text->tabChangesFocus();
        if (const auto* text = qobject_cast<const QTextEdit*>(control))
            return !text->tabChangesFocus();
        return false;
    }

    // The controls that the keyboard can reach in `window` now: those that take the focus by Tab and
    // are shown and enabled.
    static QList<QWidget*> reachable(FormBase* window) {
        QList<QWidget*> controls;
        for (QWidget* control : window->findChildren<QWidget*>())
            if ((control->focusPolicy() & Qt::TabFocus) && control->isVisible() && control->isEnabled())
                controls << control;
        return controls;
    }

    struct Walk {
        QList<QWidget*> stops;
        QString fault; // where Tab lost the focus or did not move it
    };

    // The controls that Tab (or Shift+Tab) stops at, once round from where the focus is. Where there is
    // more than one control to go to, Tab that leaves the focus where it is, or takes it away, is a fault.
    static Walk walk(FormBase* window, bool forward) {
        Walk walk;
        QWidget* start = QApplication::focusWidget();
        const qsizetype controls = reachable(window).size();
        if (controls == 0)
            return walk;
        const bool somewhereToGo = controls > 1;
        for (int step = 0; step < 400; ++step) {
            QWidget* from = QApplication::focusWidget();
            pressTab(window, forward);
            QWidget* now = QApplication::focusWidget();
            if (!now) {
                walk.fault = QStringLiteral("the focus leaves the window from ") + (from ? nameOf(from) : QStringLiteral("nothing"));
                break;
            }
            if (now == from && somewhereToGo) {
                walk.fault = QStringLiteral("the focus stays in ") + nameOf(now);
                break;
            }
            if (now == from || now == start || walk.stops.contains(now))
                break;
            walk.stops.append(now);
        }
        return walk;
    }

    static QStringList outOfSight(const QList<QWidget*>& controls) {
        QStringList faults;
        for (QWidget* control : controls) {
            if (!seen(control) && !kTabStopsOutOfSight.contains(qualifiedName(control)))
                faults << nameOf(control);
        }
        return faults;
    }
};

// What keeps the keyboard from what the user sees in `window`, just opened: nothing has the focus,
// Tab or Shift+Tab loses it or leaves it where it is, or stops at a control out of sight.
QStringList keyboardFaults(FormBase* window) {
    QStringList faults;
    const QPointer<FormBase> open(window);
    QWidget* first = QApplication::focusWidget();
    if (!TabStops::reachable(window).isEmpty()) {
        if (!first || first->window() != window)
            return {QStringLiteral("nothing has the focus when the window opens")};
        for (const QString& unseen : TabStops::outOfSight({first}))
            faults << QStringLiteral("the focus at opening is out of sight: ") + unseen;
    }
    for (const bool forward : {true, false}) {
        const QString key = forward ? QStringLiteral("Tab") : QStringLiteral("Shift+Tab");
        const TabStops::Walk walk = TabStops::walk(window, forward);
        if (!walk.fault.isEmpty())
            faults << key + QStringLiteral(": ") + walk.fault;
        for (const QString& unseen : TabStops::outOfSight(walk.stops))
            faults << key + QStringLiteral(" stops out of sight: ") + unseen;
        if (!open || !open->isVisible())
            return faults << key + QStringLiteral(" closed the window");
    }
    return faults;
}

class EveryWindowTabStops : public TabStops, public ::testing::WithParamInterface<QString> {};

TEST_P(EveryWindowTabStops, AreControlsTheUserSees) {
    FormBase* window = open(GetParam());
    ASSERT_NE(window, nullptr);
    settle();
    EXPECT_EQ(keyboardFaults(window), QStringList());
}

// The walk itself: a window that eats Tab, and one that gives nothing the focus when it opens, each
// show as faults.
class TabProbe : public FormBase {
public:
    TabProbe() : FormBase(QStringLiteral("TabProbe"), QStringLiteral("探针"), 3000, 2000) {
        Text1 = qm::box(client(), "Text1", QString(), 100, 100, 1200, 300);
        Text2 = qm::box(client(), "Text2", QString(), 100, 600, 1200, 300);
    }
    QLineEdit* Text1;
    QLineEdit* Text2;
};

class TabEater : public QObject {
protected:
    bool eventFilter(QObject*, QEvent* event) override {
        return event->type() == QEvent::KeyPress &&
               (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Tab || static_cast<QKeyEvent*>(event)->key() == Qt::Key_Backtab);
    }
};

TEST_F(TabStops, FaultsShowWhereTabDoesNotMoveOrNothingHasTheFocus) {
    auto window = std::make_unique<TabProbe>();
    window->Show();
    ASSERT_TRUE(activate(window.get()));
    window->Text1->setFocus(Qt::OtherFocusReason);
    EXPECT_EQ(keyboardFaults(window.get()), QStringList());

    TabEater eater;
    window->Text1->installEventFilter(&eater);
    window->Text1->setFocus(Qt::OtherFocusReason);
    EXPECT_EQ(keyboardFaults(window.get()),
              QStringList({QStringLiteral("Tab: the focus stays in Text1"), QStringLiteral("Shift+Tab: the focus stays in Text1")}));

    window->Text1->removeEventFilter(&eater);
    QApplication::focusWidget()->clearFocus();
    EXPECT_EQ(keyboardFaults(window.get()), QStringList({QStringLiteral("nothing has the focus when the window opens")}));
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, EveryWindowTabStops, ::testing::ValuesIn(registeredWindowNames()),
                         [](const ::testing::TestParamInfo<QString>& info) { return info.param.toStdString(); });

// What the windows' designs say of the focus at opening and of the Tab order. The stated order runs
// on from its first control, less what Tab cannot reach now (disabled, hidden or out of sight).
struct StatedOrder {
    const char* window;
    const char* firstFocus; // nullptr where the design does not say
    std::vector<const char*> order;
};

const StatedOrder kStatedOrders[] = {
    {"Form20", "Text1",
     {"Text1", "Text2", "Command1", "Grid1", "Text4", "Text3", "Command2", "Text5", "Text6", "Command3", "Text1"}},
    {"Form24", "Text1", {"Text1", "Text3", "Text2", "Command1", "Text4"}},
    {"Form33", nullptr, {"Text1", "Text2", "List1", "List2", "Text3", "Text4"}},
    {"Form0", nullptr, {"Combo1", "Combo2", "Text12", "Combo6", "Text8", "Text3", "Combo4", "Check1"}},
    {"Form0", nullptr, {"Text9", "Text7", "Text4", "Text1", "Text2", "Text6", "Text5"}},
    {"Form1", nullptr,
     {"Combo6", "Combo5", "Combo4", "Combo1", "Check2", "Text3", "Combo2", "Combo3", "Command1", "Command2", "Text1",
      "Text2", "Combo6"}},
    {"Form13f", "Text3", {"Text3", "Text2", "Command1", "Command2"}},
    {"Form13c", nullptr, {"Text1", "Text2", "Text3", "Command1"}},
    {"Form23d", "Text2", {"Text2", "Text4", "Command1", "Command2", "Combo1", "Text1"}},
    {"Form23f", "Text2", {"Text2", "Command1", "Command2", "Combo1", "Text1"}},
    {"Form23", "Combo1", {}},
    {"Form23b", "Text1", {"Text1", "Text2", "Command1"}},
    {"Form23e", "Combo1", {"Command1", "Command2", "Command3"}},
    {"Form21", "Text1", {}},
    {"Form2", "Text1", {"Text1", "Text2", "Text3", "Text4", "Command1", "Command2"}},
};

TEST_F(TabStops, FollowTheOrderTheWindowsState) {
    for (const StatedOrder& stated : kStatedOrders) {
        SCOPED_TRACE(stated.window);
        FormBase* window = open(QString::fromUtf8(stated.window));
        ASSERT_NE(window, nullptr);
        settle();
        if (stated.firstFocus) {
            QWidget* focus = QApplication::focusWidget();
            EXPECT_EQ(focus ? nameOf(focus) : QString(), QString::fromUtf8(stated.firstFocus));
        }
        QStringList expected;
        for (const char* name : stated.order) {
            auto* stop = control(window, QString::fromUtf8(name));
            ASSERT_NE(stop, nullptr);
            if (stop->isEnabled() && stop->isVisibleTo(window) &&
                (seen(stop) || kTabStopsOutOfSight.contains(qualifiedName(stop))))
                expected << nameOf(stop);
        }
        if (!expected.isEmpty()) {
            control(window, expected.front())->setFocus(Qt::TabFocusReason);
            QStringList stops{expected.front()};
            for (int i = 1; i < expected.size(); ++i) {
                pressTab(window, true);
                QWidget* focus = QApplication::focusWidget();
                stops << (focus ? nameOf(focus) : QString());
            }
            EXPECT_EQ(stops, expected);
        }
        qm::forms().destroyAll();
        settle();
    }
}

// A window with a box under another control and one below its client area: neither is a Tab stop
// until it comes into sight, code still gives either the focus, and a policy the window sets itself holds.
class CoveredProbe : public FormBase {
public:
    CoveredProbe() : FormBase(QStringLiteral("CoveredProbe"), QStringLiteral("探针"), 3000, 2000) {
        Text1 = qm::box(client(), "Text1", QString(), 100, 100, 1200, 300);
        Text2 = qm::box(client(), "Text2", QString(), 100, 600, 1200, 300);
        Cover = qm::box(client(), "Cover", QString(), 50, 550, 1300, 400);
        Text3 = qm::box(client(), "Text3", QString(), 100, 2400, 1200, 300);
        Command1 = qm::button(client(), "Command1", QStringLiteral("计  算"), 1500, 1500, 1000, 400);
        setTabOrder(Text1, Text2);
        setTabOrder(Text2, Text3);
        setTabOrder(Text3, Command1);
        setTabOrder(Command1, Cover);
    }
    QLineEdit* Text1;
    QLineEdit* Text2;
    QLineEdit* Cover;
    QLineEdit* Text3;
    QPushButton* Command1;
};

TEST_F(TabStops, PassControlsCoveredOrBeyondTheClientArea) {
    auto window = std::make_unique<CoveredProbe>();
    window->Show();
    ASSERT_TRUE(activate(window.get()));
    const auto tabFrom = [&](QWidget* start) {
        start->setFocus(Qt::MouseFocusReason);
        pressTab(window.get(), true);
        return QApplication::focusWidget();
    };
    EXPECT_EQ(tabFrom(window->Text1), window->Command1);

    window->Text3->setFocus(Qt::OtherFocusReason);
    EXPECT_TRUE(window->Text3->hasFocus());

    window->Cover->hide();
    EXPECT_EQ(tabFrom(window->Text1), window->Text2);
    window->Text3->move(window->Text3->x(), qm::twips(1100));
    EXPECT_EQ(tabFrom(window->Text2), window->Text3);

    window->Text3->move(window->Text3->x(), qm::twips(2400));
    EXPECT_EQ(tabFrom(window->Text2), window->Command1);
    window->Text3->setFocusPolicy(Qt::NoFocus);
    window->Text3->move(window->Text3->x(), qm::twips(1100));
    EXPECT_EQ(tabFrom(window->Text2), window->Command1);
}

// The fixture table's coefficient column lies beyond the narrow window and in the wide one: Tab
// passes it by while it is out of sight and stops in it once the window shows it.
TEST_F(TabStops, FollowAControlIntoSightAndOut) {
    auto* table = qobject_cast<Fixture*>(open(QStringLiteral("Fixture")));
    ASSERT_NE(table, nullptr);
    const auto tabFromQuantity = [&] {
        table->Text5[0]->setFocus(Qt::MouseFocusReason);
        pressTab(table, true);
        QWidget* focus = QApplication::focusWidget();
        return focus ? nameOf(focus) : QString();
    };
    EXPECT_EQ(tabFromQuantity(), QStringLiteral("Text1(1)"));
    table->setWidthTwips(Fixture::kWideWidth);
    settle();
    EXPECT_EQ(tabFromQuantity(), QStringLiteral("Text6(0)"));
    table->setWidthTwips(Fixture::kNarrowWidth);
    settle();
    EXPECT_EQ(tabFromQuantity(), QStringLiteral("Text1(1)"));
}

// Keys sent one by one to wherever the focus is, as the user presses them.
void pressKeys(FormBase* window, std::initializer_list<QKeyCombination> keys) {
    for (QKeyCombination key : keys) {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : window, key.key(), key.keyboardModifiers());
    }
}

// 压力流量计算器 with H 10 mH2O, L 10 m and ξ 30: from the pressure box, Shift+Tab, Down, Down and
// Enter compute with the size the list shows. For DN15 (bore 12.8 mm): λ = 0.021 / 0.0128^0.3 =
// 0.07763, v = √(196 / (31 + 0.07763 · 10 / 0.0128)) = 1.462 m/s, Q = 1.462 · π · 0.0064² · 1000 =
// 0.188 L/s. (The bore of DN25, 24.00 mm, would give 1.84 m/s and 0.83 L/s.)
TEST_F(TabStops, InletPipeComputesWithTheSizeItShows) {
    FormBase* window = open(QStringLiteral("Form21"));
    ASSERT_NE(window, nullptr);
    type(control<QLineEdit>(window, QStringLiteral("Text1")), QStringLiteral("10"));
    type(control<QLineEdit>(window, QStringLiteral("Text3")), QStringLiteral("10"));
    type(control<QLineEdit>(window, QStringLiteral("Text2")), QStringLiteral("30"));
    control(window, QStringLiteral("Text1"))->setFocus(Qt::TabFocusReason);
    pressKeys(window, {Qt::ShiftModifier | Qt::Key_Backtab, QKeyCombination(Qt::Key_Down),
                       QKeyCombination(Qt::Key_Down), QKeyCombination(Qt::Key_Return)});
    EXPECT_EQ(control<QComboBox>(window, QStringLiteral("Combo2"))->currentText(), QStringLiteral("DN15"));
    EXPECT_EQ(control<QComboBox>(window, QStringLiteral("Combo3"))->currentText(), QStringLiteral("12.8"));
    EXPECT_EQ(control<QLineEdit>(window, QStringLiteral("Text4"))->text(), QStringLiteral("1.46"));
    EXPECT_EQ(control<QLineEdit>(window, QStringLiteral("Text6"))->text(), QStringLiteral("0.19"));
}

// 给水管道, PP-R给水管S5 at 2 L/s = 7.2 T/h, C 140: from the material list, Tab ×16 goes once round the
// fifteen stops the user sees and on to the size list, where Down, Down choose De32 (bore 26.2 mm) in
// sight; the unseen temperature factors stay parallel to the 20 °C shown (Kt 1.0), and Enter gives
// i = 10.5 · 1.0 · 140^−1.85 · 0.0262^−4.87 · 0.002^1.85 = 0.576276 mH2O/m.
TEST_F(TabStops, SupplyPipeLossFollowsTheControlsItShows) {
    FormBase* window = open(QStringLiteral("Form0"));
    ASSERT_NE(window, nullptr);
    auto* material = control<QComboBox>(window, QStringLiteral("Combo1"));
    material->setCurrentIndex(material->findText(QStringLiteral("PP-R给水管S5")));
    ASSERT_EQ(material->currentText(), QStringLiteral("PP-R给水管S5"));
    type(control<QLineEdit>(window, QStringLiteral("Text8")), QStringLiteral("2"));
    material->setFocus(Qt::MouseFocusReason);
    for (int i = 0; i < 16; ++i)
        pressKeys(window, {QKeyCombination(Qt::Key_Tab)});
    pressKeys(window, {QKeyCombination(Qt::Key_Down), QKeyCombination(Qt::Key_Down), QKeyCombination(Qt::Key_Return)});

    EXPECT_EQ(material->currentText(), QStringLiteral("PP-R给水管S5"));
    EXPECT_EQ(control<QComboBox>(window, QStringLiteral("Combo2"))->currentText(), QStringLiteral("De32"));
    EXPECT_EQ(control<QComboBox>(window, QStringLiteral("Combo4"))->currentText(), QStringLiteral("20"));
    EXPECT_EQ(control<QComboBox>(window, QStringLiteral("Combo5"))->currentText(), QStringLiteral("1.0"));
    EXPECT_EQ(control<QLineEdit>(window, QStringLiteral("Text7"))->text(), QStringLiteral("1.0"));
    EXPECT_EQ(control<QLineEdit>(window, QStringLiteral("Text6"))->text(), QStringLiteral("0.576276"));
}

} // namespace
