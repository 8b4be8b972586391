/*
 * Drives the catalogue window Pipe through the shared window harness; the window is created hidden
 * on first access and then kept as a single instance. Its water half has material list Combo1,
 * which fills the parallel lists Combo2, Combo3 and Combo7 with size label, inner diameter and
 * outer diameter. Its drainage half has Combo4, which fills Combo5 and Combo6 with size and inner
 * diameter. The tests show that a material change refills only its own half and leaves no row
 * selected, and that picking a size row moves the diameter lists to the same position.
 */
#include "pipes/pipe_catalogue_window.h"

#include "common/list_control.h"
#include "support/window_test.h"

using namespace qm;

class PipeWindowTest : public WindowTest {
protected:
    // form<Pipe>() returns the loaded instance, creating it the first time it is called.
    Pipe* pipe() { return form<Pipe>(); }
};

TEST_F(PipeWindowTest, FirstAccessLoadsHiddenWithMaterialListsOnly) {
    EXPECT_FALSE(forms().isLoaded(QStringLiteral("Pipe")));
    Pipe* p = pipe();
    EXPECT_TRUE(forms().isLoaded(QStringLiteral("Pipe")));
    EXPECT_FALSE(p->isVisible());
    EXPECT_EQ(p->objectName(), QStringLiteral("Pipe"));
    EXPECT_EQ(p->windowTitle(), QStringLiteral("管道数据"));
    // At load only the two material lists are filled; a ListIndex of -1 means nothing is chosen.
    EXPECT_EQ(ListCount(p->Combo1), 33);
    EXPECT_EQ(ListCount(p->Combo4), 8);
    EXPECT_EQ(ListIndex(p->Combo1), -1);
    EXPECT_EQ(ListIndex(p->Combo4), -1);
    for (QComboBox* c : {p->Combo2, p->Combo3, p->Combo7, p->Combo5, p->Combo6})
        EXPECT_EQ(ListCount(c), 0) << c->objectName().toStdString();
    EXPECT_EQ(pipe(), p); // one instance for the run
}

TEST_F(PipeWindowTest, WaterMaterialRefillByIndexAndByText) {
    Pipe* p = pipe();
    // Choosing by index triggers the refill; water material 2 has 30 rows.
    setListIndex(p->Combo1, 2);
    ASSERT_EQ(ListCount(p->Combo2), 30);
    ASSERT_EQ(ListCount(p->Combo3), 30);
    ASSERT_EQ(ListCount(p->Combo7), 30);
    EXPECT_EQ(List(p->Combo2, 0), QStringLiteral("DN15"));
    EXPECT_EQ(List(p->Combo3, 0), QStringLiteral("14.75"));
    EXPECT_EQ(List(p->Combo7, 0), QStringLiteral("21.25"));
    EXPECT_EQ(List(p->Combo2, 29), QStringLiteral("DN2000"));
    EXPECT_EQ(List(p->Combo3, 29), QStringLiteral("2000"));
    EXPECT_EQ(List(p->Combo7, 29), QStringLiteral("2020"));
    EXPECT_EQ(List(p->Combo3, 2), QStringLiteral("26.00"));
    for (QComboBox* c : {p->Combo2, p->Combo3, p->Combo7})
        EXPECT_EQ(ListIndex(c), -1);

    // A different material replaces the rows entirely.
    setListIndex(p->Combo1, 4);
    EXPECT_EQ(items(p->Combo2), QStringList({"De20", "De25", "De32", "De40", "De50"}));
    EXPECT_EQ(items(p->Combo7), QStringList({"20", "25", "32", "40", "50"}));
    EXPECT_EQ(ListCount(p->Combo3), 5);

    // By text: the same steel rows and position 2.
    EXPECT_TRUE(setText(p->Combo1, QStringLiteral("普通钢管")));
    EXPECT_EQ(ListIndex(p->Combo1), 2);
    EXPECT_EQ(ListCount(p->Combo2), 30);
    EXPECT_EQ(ListIndex(p->Combo2), -1);
}

TEST_F(PipeWindowTest, SelectingTheSameMaterialAgainKeepsOneSetOfRows) {
    Pipe* p = pipe();
    setListIndex(p->Combo1, 0);
    // Choosing the same index again adds nothing, and the count stays at the 18 rows of material
    // 0.
    setListIndex(p->Combo1, 0);
    EXPECT_EQ(ListCount(p->Combo2), 18);
    p->Combo1_Click(); // an explicit second refill empties before adding
    EXPECT_EQ(ListCount(p->Combo2), 18);
    EXPECT_EQ(ListCount(p->Combo7), 18);
}

TEST_F(PipeWindowTest, RowSelectionFollowsInParallelLists) {
    Pipe* p = pipe();
    setListIndex(p->Combo1, 6);
    // Row 13 of water material 6 is DN800, and the two diameter lists follow it to row 13.
    setListIndex(p->Combo2, 13);
    EXPECT_EQ(Text(p->Combo2), QStringLiteral("DN800"));
    EXPECT_EQ(Text(p->Combo3), QStringLiteral("758"));
    EXPECT_EQ(Text(p->Combo7), QStringLiteral("842"));
}

TEST_F(PipeWindowTest, DrainMaterialRefillAndHalvesStayIndependent) {
    Pipe* p = pipe();
    setListIndex(p->Combo1, 0);
    setListIndex(p->Combo4, 0);
    ASSERT_EQ(ListCount(p->Combo5), 33);
    EXPECT_EQ(List(p->Combo5, 20), QStringLiteral("1650"));
    EXPECT_EQ(List(p->Combo6, 20), QStringLiteral("1640"));
    EXPECT_EQ(ListIndex(p->Combo5), -1);
    EXPECT_EQ(ListCount(p->Combo2), 18); // water half untouched

    setListIndex(p->Combo4, 6);
    ASSERT_EQ(ListCount(p->Combo5), 17);
    EXPECT_EQ(List(p->Combo5, 0), QStringLiteral("160"));
    EXPECT_EQ(List(p->Combo6, 0), QStringLiteral("134"));
    EXPECT_EQ(List(p->Combo5, 16), QStringLiteral("3000"));
    EXPECT_EQ(List(p->Combo6, 16), QStringLiteral("2800"));
    // Combo3 still holds the inner diameters of water material 0.
    EXPECT_EQ(List(p->Combo3, 0), QStringLiteral("12.7"));

    setListIndex(p->Combo1, 2); // drainage half untouched
    EXPECT_EQ(ListCount(p->Combo5), 17);
    EXPECT_EQ(ListCount(p->Combo6), 17);
}

TEST_F(PipeWindowTest, UnknownNameEmptiesWaterListsButLeavesDrainLists) {
    Pipe* p = pipe();
    setListIndex(p->Combo1, 0);
    setListIndex(p->Combo4, 1);
    // A selection cleared from code hands the refill an empty name.
    setListIndex(p->Combo1, -1);
    EXPECT_EQ(ListCount(p->Combo2), 0);
    EXPECT_EQ(ListCount(p->Combo3), 0);
    EXPECT_EQ(ListCount(p->Combo7), 0);
    // Clearing the drain selection leaves the 8 rows of drain material 1 in place, unlike the
    // water half.
    setListIndex(p->Combo4, -1);
    EXPECT_EQ(ListCount(p->Combo5), 8);
    EXPECT_EQ(ListCount(p->Combo6), 8);
}
