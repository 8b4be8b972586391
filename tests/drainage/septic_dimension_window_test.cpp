/*
 * Drives the septic dimension window through its list boxes. Each fixture opens Form12 and
 * triggers its 规格 action, which brings up Form12b. The tests then set the material, the three site
 * conditions and the type, and read the size text in Combo8. A concrete size depends only on the
 * type; a brick size also depends on the conditions.
 */
#include "common/list_control.h"
#include "drainage/septic_code_window.h"
#include "drainage/septic_dimension_window.h"
#include "support/window_test.h"

#include <QAction>

namespace {

class SepticDimensionWindow : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        code = static_cast<Form12*>(open(QStringLiteral("Form12")));
        ASSERT_NE(code, nullptr);
        // Form12b is looked up only after this trigger, and the first test checks that Form12
        // stays visible behind it.
        code->findChild<QAction*>(QStringLiteral("规格"))->trigger();
        w = qobject_cast<Form12b*>(qm::forms().find(QStringLiteral("Form12b")));
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(activate(w));
    }

    void conditions(int groundwater, int vehicles, int cover) {
        qm::setListIndex(w->Combo2, groundwater);
        qm::setListIndex(w->Combo3, vehicles);
        qm::setListIndex(w->Combo4, cover);
    }
    QString shown() const { return w->Combo8->currentText(); }

    Form12* code = nullptr;
    Form12b* w = nullptr;
};

} // namespace

TEST_F(SepticDimensionWindow, OpensOnConcreteWithAllConditionsAndNoType) {
    EXPECT_TRUE(w->windowTitle().startsWith("化粪池规格（国标图集）_"));
    EXPECT_EQ(qm::Text(w->Combo1), "砼化粪池");
    EXPECT_EQ(qm::Text(w->Combo2), "有地下水");
    EXPECT_EQ(qm::Text(w->Combo3), "可过汽车");
    EXPECT_EQ(qm::Text(w->Combo4), "有覆土");
    EXPECT_EQ(qm::ListIndex(w->Combo5), -1);
    EXPECT_EQ(qm::ListCount(w->Combo5), 14);
    // Item 0 is empty, so Combo5 index n matches SepticDimensionTable row n − 1: index 13 shows
    // 13400×3700, the concrete size of row 12.
    EXPECT_EQ(qm::List(w->Combo5, 0), "");
    EXPECT_EQ(qm::List(w->Combo5, 4), "4-9");
    EXPECT_EQ(qm::List(w->Combo5, 13), "13-100");
    EXPECT_EQ(qm::ListCount(w->Combo8), 14);
    EXPECT_EQ(qm::List(w->Combo8, 1), "2950×1150");
    EXPECT_EQ(shown(), "");
    EXPECT_TRUE(code->isVisible());
    qm::setListIndex(w->Combo5, 4);
    EXPECT_EQ(shown(), "4800×2100");
}

TEST_F(SepticDimensionWindow, BrickSizeFollowsTheSiteConditions) {
    qm::setListIndex(w->Combo1, 1);
    qm::setListIndex(w->Combo5, 4);
    EXPECT_EQ(shown(), "5620×2880");
    // conditions(0, 1, 0) with type index 7 is brickSize(type7, 0, 1, 0), the only groundwater-0
    // mix giving 7120×3380; adding cover brings back 6880×3640.
    conditions(0, 1, 0);
    qm::setListIndex(w->Combo5, 7);
    EXPECT_EQ(shown(), "7120×3380");
    qm::setListIndex(w->Combo4, 1);
    EXPECT_EQ(shown(), "6880×3640");
}

TEST_F(SepticDimensionWindow, ConditionsDoNotChangeTheConcreteSize) {
    qm::setListIndex(w->Combo5, 12);
    EXPECT_EQ(shown(), "12000×3200");
    // Only the brick column reads the conditions, so setting all three to index 0 leaves the
    // concrete text as it was.
    conditions(0, 0, 0);
    EXPECT_EQ(shown(), "12000×3200");
}

TEST_F(SepticDimensionWindow, MaterialChangesRefillTheSizeList) {
    // A type chosen before any brick refill shows its brick size at once.
    qm::setListIndex(w->Combo5, 1);
    qm::setListIndex(w->Combo1, 1);
    EXPECT_EQ(shown(), "3530×1890");
    // Back to concrete: the box is empty although the type list keeps its item.
    qm::setListIndex(w->Combo1, 0);
    EXPECT_EQ(shown(), "");
    EXPECT_EQ(qm::Text(w->Combo5), "1-2");
    qm::setListIndex(w->Combo5, 13);
    EXPECT_EQ(shown(), "13400×3700");
    // Index 0 is the empty item, so choosing it blanks the size text.
    qm::setListIndex(w->Combo5, 0);
    EXPECT_EQ(shown(), "");
}

TEST_F(SepticDimensionWindow, EscClosesToTheMainWindow) {
    FormBase* main = qm::home();
    QTest::keyClick(w->Combo1, Qt::Key_Escape);
    settle();
    EXPECT_FALSE(qm::forms().isLoaded(QStringLiteral("Form12b")));
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(main->WindowState(), 0);
    EXPECT_TRUE(qm::forms().isLoaded(QStringLiteral("Form12")));
}
