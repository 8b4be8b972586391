/*
 * Shows the plan size of a standard septic tank for the chosen material, site conditions and type.
 * Form_Load fills every list from SepticDimensionTable: the visible type list Combo5, the hidden
 * concrete list Combo9 and one hidden brick list for each groundwater, vehicle and cover
 * combination. Each of these lists starts with an empty item, so one index means the same table
 * row in all of them. Choosing the material or a condition copies the matching hidden list into
 * Combo8, and choosing a type moves Combo8 to that index.
 */
#include "drainage/septic_dimension_window.h"

#include "common/controls.h"
#include "common/list_control.h"
#include "drainage/septic_dimensions.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace qm;
using namespace qm::drainage;

Form12b::Form12b() : FormBase(QStringLiteral("Form12b"), QStringLiteral("化粪池规格（国标图集）"), 5640, 2400) {
    QWidget* c = client();

    Frame1 = frame(c, "Frame1", QStringLiteral("设计参数"), 120, 60, 5400, 1620);
    Label1 = label(Frame1, "Label1", QStringLiteral("化粪池材质"), 120, 270, 1320, 240);
    Combo1 = list(Frame1, "Combo1", 120, 510, 1320);
    Label2 = label(Frame1, "Label2", QStringLiteral("环境情况"), 1560, 270, 3720, 240);
    Combo2 = list(Frame1, "Combo2", 1560, 510, 1200);
    Combo3 = list(Frame1, "Combo3", 2820, 510, 1200);
    Combo4 = list(Frame1, "Combo4", 4080, 510, 1200);
    Label3 = label(Frame1, "Label3", QStringLiteral("化粪池规格"), 120, 900, 1320, 240);
    Combo5 = list(Frame1, "Combo5", 120, 1140, 1320);
    Label4 = label(Frame1, "Label4", QStringLiteral("化粪池规格"), 1560, 900, 2460, 240);
    // A one-line box that shows the chosen item of the current size list, without a drop-down button.
    Combo8 = made(new QComboBox(Frame1), "Combo8", 1560, 1140, 2460, 300);
    // Editable so the chosen size reads as plain text; NoInsert keeps typed text from becoming an
    // item.
    Combo8->setEditable(true);
    Combo8->setInsertPolicy(QComboBox::NoInsert);
    Combo8->setStyleSheet(
        QStringLiteral("QComboBox { border: 1px solid gray; padding: 1px 2px; background: white; }"
                       "QComboBox::drop-down { width: 0px; border: none; }"
                       "QComboBox::down-arrow { image: none; }"));

    Command2 = button(c, "Command2", QStringLiteral("返  回"), 4200, 1860, 1320, 375);

    Frame2 = frame(c, "Frame2", QString(), 120, 2640, 5400, 960);
    qm::creditLines(Frame2, 120, 180, 230, 4200, 240, caption1, caption2, caption3);
    Combo6 = list(c, "Combo6", 120, 3780, 900);
    Combo7 = list(c, "Combo7", 1080, 3780, 900);
    Combo9 = list(c, "Combo9", 2040, 3780, 1200);
    Combo10 = list(c, "Combo10", 120, 4140, 1200);
    Combo11 = list(c, "Combo11", 1380, 4140, 1200);
    Combo12 = list(c, "Combo12", 2640, 4140, 1200);
    Combo13 = list(c, "Combo13", 120, 4500, 1200);
    Combo14 = list(c, "Combo14", 1380, 4500, 1200);
    Combo15 = list(c, "Combo15", 2640, 4500, 1200);
    Combo16 = list(c, "Combo16", 120, 4860, 1200);
    Combo17 = list(c, "Combo17", 1380, 4860, 1200);

    setCancelButton(Command2);

    // Qt emits currentIndexChanged for index changes made in code as well, so setting an index in
    // code also runs these handlers.
    connect(Combo1, &QComboBox::currentIndexChanged, this, &Form12b::Combo1_Click);
    connect(Combo2, &QComboBox::currentIndexChanged, this, &Form12b::Combo2_Click);
    connect(Combo3, &QComboBox::currentIndexChanged, this, &Form12b::Combo3_Click);
    connect(Combo4, &QComboBox::currentIndexChanged, this, &Form12b::Combo4_Click);
    connect(Combo5, &QComboBox::currentIndexChanged, this, &Form12b::Combo5_Click);
    connect(Command2, &QPushButton::clicked, this, &Form12b::Command2_Click);
}

void Form12b::Form_Load() {
    CreditFooter(caption1, caption2, caption3);
    CaptionSuffix();
    Fill(Combo1, {QStringLiteral("砼化粪池"), QStringLiteral("砖化粪池")});
    Fill(Combo2, {QStringLiteral("无地下水"), QStringLiteral("有地下水")});
    Fill(Combo3, {QStringLiteral("不过汽车"), QStringLiteral("可过汽车")});
    Fill(Combo4, {QStringLiteral("无覆土"), QStringLiteral("有覆土")});
    for (const SepticDimensionRow& row : SepticDimensionTable) {
        AddItem(Combo6, QString::number(row.type));
        AddItem(Combo7, QString::number(row.volume));
    }
    // With the empty first item, Combo5 item i+1 is table row i: "6-16" sits at index 6 and is
    // type 6.
    AddItem(Combo5, QString());
    for (int i = 0; i < ListCount(Combo6); ++i)
        AddItem(Combo5, List(Combo6, i) + QStringLiteral("-") + List(Combo7, i));

    QComboBox* const sizeLists[] = {Combo9, Combo10, Combo11, Combo12, Combo13, Combo14, Combo15, Combo16, Combo17};
    for (QComboBox* sizes : sizeLists)
        AddItem(sizes, QString());
    for (const SepticDimensionRow& row : SepticDimensionTable) {
        AddItem(Combo9, QString::fromUtf8(row.concrete));
        // Bit 2 of combination is groundwater, bit 1 vehicles and bit 0 cover, the order brickList
        // uses (4g + 2v + c). Combination 5 (groundwater, no vehicles, cover) fills Combo15 with
        // brickWet sizes.
        for (int combination = 0; combination < 8; ++combination) {
            const int groundwater = (combination >> 2) & 1;
            const int vehicles = (combination >> 1) & 1;
            const int cover = combination & 1;
            AddItem(sizeLists[1 + combination], QString::fromUtf8(brickSize(row, groundwater, vehicles, cover)));
        }
    }

    // Defaults are the first material (concrete) and the second item of each condition; the
    // conditions only change the shown size once brick is chosen.
    setText(Combo1, List(Combo1, 0));
    setListIndex(Combo2, 1);
    setListIndex(Combo3, 1);
    setListIndex(Combo4, 1);
}

QComboBox* Form12b::brickList(int groundwater, int vehicles, int cover) const {
    QComboBox* const lists[] = {Combo10, Combo11, Combo12, Combo13, Combo14, Combo15, Combo16, Combo17};
    // Each argument must be 0 or 1, which brickRefill ensures.
    return lists[4 * groundwater + 2 * vehicles + cover];
}

void Form12b::concreteRefill() {
    Clear(Combo8);
    for (int i = 0; i < ListCount(Combo9); ++i)
        AddItem(Combo8, List(Combo9, i));
    // Index -1 shows no item until Combo5_Click sets an index.
    Combo8->setCurrentIndex(-1);
}

void Form12b::brickRefill() {
    Clear(Combo8);
    // Any index but 0 counts as the condition being present, including -1 when nothing is chosen.
    const int groundwater = ListIndex(Combo2) == 0 ? 0 : 1;
    const int vehicles = ListIndex(Combo3) == 0 ? 0 : 1;
    const int cover = ListIndex(Combo4) == 0 ? 0 : 1;
    const QComboBox* sizes = brickList(groundwater, vehicles, cover);
    for (int i = 0; i < ListCount(sizes); ++i)
        AddItem(Combo8, List(sizes, i));
    // Reapplies the chosen type, so changing a condition keeps the same row; the empty type item
    // gives the empty size.
    Combo8->setCurrentIndex(ListIndex(Combo5));
}

void Form12b::Combo1_Click() {
    // Any other index, such as -1, leaves Combo8 unchanged.
    if (ListIndex(Combo1) == 0)
        concreteRefill();
    else if (ListIndex(Combo1) == 1)
        brickRefill();
}

void Form12b::Combo2_Click() {
    // Concrete sizes do not depend on the conditions, so only brick needs a refill.
    if (ListIndex(Combo1) == 1)
        brickRefill();
}

void Form12b::Combo3_Click() {
    Combo2_Click();
}

void Form12b::Combo4_Click() {
    Combo2_Click();
}

void Form12b::Combo5_Click() {
    // The shared indexing makes this right for either material: Combo5 index 6 shows the type 6
    // row of whichever list Combo8 holds.
    Combo8->setCurrentIndex(ListIndex(Combo5));
}

void Form12b::Command2_Click() {
    Unload();
}

bool Form12b::Form_Unload() {
    showHome(true);
    return false;
}
