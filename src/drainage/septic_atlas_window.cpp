/*
 * Sizes a septic tank by the standard-atlas method. Sewage volume comes from users, α, quota and
 * stay time. Sludge volume comes from the sludge factor that Combo2_Click writes into Text2 for
 * the drainage form. Command1_Click clears old results and runs computeVolumes. That rounds both
 * volumes to two decimals, caps the sludge share of small tanks, and selects the smallest holding
 * type in Combo8. Selecting a type runs Combo8_Click, which keeps Combo9 and Combo10 one row
 * behind Combo8's blank first item. It then calls showPersonsServed to divide the type's effective
 * volume by the volume each person needs.
 */
#include "drainage/septic_atlas_window.h"

#include "common/box_behaviours.h"
#include "common/controls.h"
#include "common/form_registry.h"
#include "common/list_control.h"
#include "common/message_box.h"
#include "common/number_format.h"
#include "common/input_checks.h"
#include "drainage/septic_code_window.h"
#include "drainage/septic_controls.h"
#include "drainage/septic_dimension_window.h"
#include "drainage/septic_report.h"
#include "drainage/septic_tank.h"
#include "drainage/septic_tank_choices.h"
#include "drainage/table_text.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>

#include <cmath>

using namespace qm;
using namespace qm::drainage;

Form12a::Form12a() : FormBase(QStringLiteral("Form12a"), QStringLiteral("化粪池选型（国标图集版）"), 6960, 5040) {
    QWidget* c = client();

    Frame1 = frame(c, "Frame1", QStringLiteral("设计参数"), 120, 60, 6720, 2220);
    Label1 = label(Frame1, "Label1", QStringLiteral("建筑物类型"), 120, 270, 4740, 240);
    Combo1 = list(Frame1, "Combo1", 120, 510, 4740);
    Label2 = label(Frame1, "Label2", QStringLiteral("排水形式"), 4980, 270, 1620, 240);
    Combo2 = list(Frame1, "Combo2", 4980, 510, 1620);
    Label3 = label(Frame1, "Label3", QStringLiteral("使用系数α"), 120, 900, 1500, 240);
    Combo5 = editableList(Frame1, "Combo5", 120, 1140, 1500);
    Label4 = label(Frame1, "Label4", QStringLiteral("污水定额L/p·d"), 1740, 900, 1500, 240);
    Combo3 = editableList(Frame1, "Combo3", 1740, 1140, 1500);
    Label5 = label(Frame1, "Label5", QStringLiteral("使用人数"), 3360, 900, 1500, 240);
    Text1 = box(Frame1, "Text1", QStringLiteral("1000"), 3360, 1140, 1500, 300);
    Label7 = label(Frame1, "Label7", QStringLiteral("污水停留时间h"), 120, 1530, 1500, 240);
    Combo6 = editableList(Frame1, "Combo6", 120, 1770, 1500);
    Label8 = label(Frame1, "Label8", QStringLiteral("清掏周期（天）"), 1740, 1530, 1500, 240);
    Combo4 = editableList(Frame1, "Combo4", 1740, 1770, 1500);

    Frame2 = frame(c, "Frame2", QStringLiteral("计算结果"), 120, 2340, 5100, 1500);
    Label9 = label(Frame2, "Label9", QStringLiteral("污水容积m3"), 120, 270, 1500, 240);
    Text3 = box(Frame2, "Text3", QString(), 120, 510, 1500, 300);
    Label10 = label(Frame2, "Label10", QStringLiteral("污泥容积m3"), 1740, 270, 1500, 240);
    Text4 = box(Frame2, "Text4", QString(), 1740, 510, 1500, 300);
    Label11 = label(Frame2, "Label11", QStringLiteral("计算容积m3"), 3360, 270, 1500, 240);
    Text6 = box(Frame2, "Text6", QString(), 3360, 510, 1500, 300);
    Label12 = label(Frame2, "Label12", QStringLiteral("化粪池规格"), 120, 870, 1500, 240);
    Combo8 = editableList(Frame2, "Combo8", 120, 1110, 1500);
    Label13 = label(Frame2, "Label13", QStringLiteral("服务人数"), 1740, 870, 1500, 240);
    Text7 = box(Frame2, "Text7", QString(), 1740, 1110, 1500, 300);

    Command1 = button(c, "Command1", QStringLiteral("计 算"), 5400, 2460, 1320, 375);
    Command3 = button(c, "Command3", QStringLiteral("查  看"), 5400, 2940, 1320, 375);
    Command2 = button(c, "Command2", QStringLiteral("返  回"), 5400, 3420, 1320, 375);

    Frame3 = frame(c, "Frame3", QString(), 120, 3960, 6720, 960);
    qm::creditLines(Frame3, 120, 180, 230, 6480, 240, caption1, caption2, caption3);

    // Text2 keeps this starting factor only until a drainage form of index 0 or 1 is selected.
    // Form_Load selects index 0.
    Text2 = box(c, "Text2", QStringLiteral("0.00028"), 120, 5400, 1500, 300);
    Text10 = box(c, "Text10", QString(), 1740, 5400, 1500, 300);
    Combo9 = list(c, "Combo9", 3360, 5400, 1500);
    Combo10 = list(c, "Combo10", 4980, 5400, 1500);

    behave(Text1, SelectAllText | NumericKeyFilter | ClearOnDoubleClick);
    setTabOrder(Combo1, Combo2);
    setTabOrder(Combo2, Combo5);
    setTabOrder(Combo5, Combo3);
    setTabOrder(Combo3, Text1);
    setTabOrder(Text1, Combo6);
    setTabOrder(Combo6, Combo4);
    setTabOrder(Combo4, Command1);
    setTabOrder(Command1, Command3);
    setTabOrder(Command3, Command2);
    setDefaultButton(Command1);
    setCancelButton(Command2);

    addCalculatorMenu();
    // These menu entries switch to the 2009-code window and open the tank size lookup.
    新版 = menuBar()->addAction(QStringLiteral("2009建排版"));
    新版->setObjectName(QStringLiteral("新版"));
    规格 = menuBar()->addAction(QStringLiteral("规格查询"));
    规格->setObjectName(QStringLiteral("规格"));
    connect(新版, &QAction::triggered, this, &Form12a::新版_Click);
    connect(规格, &QAction::triggered, this, &Form12a::规格_Click);

    connect(Combo1, &QComboBox::currentIndexChanged, this, &Form12a::Combo1_Click);
    connect(Combo2, &QComboBox::currentIndexChanged, this, &Form12a::Combo2_Click);
    connect(Combo8, &QComboBox::currentIndexChanged, this, &Form12a::Combo8_Click);
    connect(Combo8, &QComboBox::editTextChanged, this, &Form12a::Combo8_EditTextChanged);
    connect(Command1, &QPushButton::clicked, this, &Form12a::Command1_Click);
    connect(Command3, &QPushButton::clicked, this, &Form12a::Command3_Click);
    connect(Command2, &QPushButton::clicked, this, &Form12a::Command2_Click);
}

void Form12a::Form_Load() {
    CreditFooter(caption1, caption2, caption3);
    CaptionSuffix();
    for (const AtlasBuildingType& type : AtlasBuildingTypes)
        AddItem(Combo1, utf8(type.name));
    for (const char* form : DrainageForms)
        AddItem(Combo2, utf8(form));
    // The quota list runs from 10 to 350 in steps of 5, which gives 69 entries; 50 is shown until
    // the user changes it.
    for (int quota = 10; quota <= 350; quota += 5)
        AddItem(Combo3, QString::number(quota));
    setEditableText(Combo3, QStringLiteral("50"));
    for (const char* days : CleaningPeriods)
        AddItem(Combo4, utf8(days));
    setEditableText(Combo4, QStringLiteral("180"));
    for (const char* alpha : UsageCoefficients)
        AddItem(Combo5, utf8(alpha));
    setEditableText(Combo5, QStringLiteral("0.40"));
    for (const char* hours : SewageStayHours)
        AddItem(Combo6, utf8(hours));
    setEditableText(Combo6, QStringLiteral("12"));
    fillTankTypes(Combo8, Combo9, Combo10);
    // Selecting the first building type runs Combo1_Click, which replaces the 0.40 just set with
    // that type's α. Selecting the first drainage form runs Combo2_Click, which sets the sludge
    // factor.
    setListIndex(Combo1, 0);
    setListIndex(Combo2, 0);
}

void Form12a::Combo1_Click() {
    // The type is found by its shown name, not by index. Every matching entry writes its α, so
    // with repeated names the last one wins, and with no match α is left as it was.
    const QString chosen = Text(Combo1);
    for (const AtlasBuildingType& type : AtlasBuildingTypes) {
        if (chosen == utf8(type.name))
            setEditableText(Combo5, utf8(type.alpha));
    }
}

void Form12a::Combo2_Click() {
    // Only the first two drainage forms set a factor; any other index leaves Text2 unchanged.
    const int form = ListIndex(Combo2);
    if (form == 0)
        Text2->setText(FullPrecision(kAtlasSludgeFactorCombined));
    else if (form == 1)
        Text2->setText(FullPrecision(kAtlasSludgeFactorSeparate));
}

void Form12a::showPersonsServed() {
    const int chosen = ListIndex(Combo8);
    // Nothing is worked out for the blank item, or while the edit text differs from the selected
    // item, so a partly typed name never shows persons served.
    if (chosen <= 0 || Combo8->currentText() != List(Combo8, chosen))
        return;
    const std::optional<SepticInputs> in = readSepticInputs(this, Combo5, Combo3, Combo6, Combo4);
    // When the inputs are refused, the persons served shown earlier are cleared rather than left
    // stale.
    if (!in)
        return Text7->setText(QString());
    const double sludgeFactor = Val(Text2->text());
    const double perPerson =
        atlasVolumePerPerson(in->alpha, in->sewageQuota, in->stayHours, sludgeFactor, in->cleaningDays);
    // Combo10 has no blank item, so type row chosen − 1 holds the effective volume; for example,
    // Combo8 row 1 reads Combo10 row 0.
    const std::optional<double> persons = personsServed(Val(List(Combo10, chosen - 1)), perPerson);
    if (!persons) {
        Text7->setText(QString());
        return refuse(this, Combo5, QStringLiteral("每人所需容积为0，无法计算服务人数！"));
    }
    Text7->setText(FullPrecision(*persons));
}

void Form12a::Combo8_Click() {
    const int chosen = ListIndex(Combo8);
    // Choosing the blank item gives index −1, which leaves Combo9 and Combo10 with no row
    // selected.
    setListIndex(Combo9, chosen - 1);
    setListIndex(Combo10, chosen - 1);
    if (chosen <= 0)
        return;
    // A type chosen by hand disables 查看 until 计算 runs again. Command1_Click enables it once more
    // at its end, after choosing its own type here.
    Command3->setEnabled(false);
    showPersonsServed();
}

// A typed text that names no type leaves no type chosen; one that names a type chooses it.
void Form12a::Combo8_EditTextChanged(const QString& text) {
    followTypedType(Combo8, Combo9, Combo10, text);
}

bool Form12a::computeVolumes() {
    // An empty number of users still lets the persons served of the chosen type be worked out again.
    if (!RequireInput(Text1, QStringLiteral("请输入设计人数！")))
        return true;
    // A number of users that is present but not a number ends the calculation, with nothing more
    // worked out.
    const auto users = numberOrRefuse(this, Text1, QStringLiteral("请输入正确的设计人数！"));
    if (!users)
        return false;
    const std::optional<SepticInputs> in = readSepticInputs(this, Combo5, Combo3, Combo6, Combo4);
    if (!in)
        return false;
    const double sludgeFactor = Val(Text2->text());

    const double sewage = septicSewageVolume(*users, in->alpha, in->sewageQuota, in->stayHours);
    const double sludge = atlasSludgeVolume(sludgeFactor, *users, in->alpha, in->cleaningDays);
    // The sum is checked too, because two finite volumes can still overflow when added.
    if (!std::isfinite(sewage) || !std::isfinite(sludge) || !std::isfinite(sewage + sludge)) {
        refuse(this, Text1, QStringLiteral("计算结果超出范围，请检查输入数据"));
        return false;
    }
    Text3->setText(Format(sewage, u"0.00"));
    Text4->setText(Format(sludge, u"0.00"));
    // Each step works with the shown, rounded volumes.
    Text6->setText(Format(Val(Text3->text()) + Val(Text4->text()), u"0.00"));
    const double total = Val(Text6->text());
    // With nothing to hold there is no sludge share to cap.
    Text10->setText(total == 0 ? QStringLiteral("0") : FullPrecision(Val(Text4->text()) / total));

    // For a small total whose sludge share is above the cap, the total is rebuilt from the sewage
    // volume alone. The sludge volume then becomes the capped share of that total. Text10 keeps
    // the share from before the cap.
    if (total <= kAtlasCappedTotalLimit && Val(Text10->text()) > kAtlasSludgeShareCap) {
        Text6->setText(Format(Val(Text3->text()) / kAtlasCappedSewageShare, u"0.00"));
        Text4->setText(Format(Val(Text6->text()) * kAtlasSludgeShareCap, u"0.00"));
    }

    const std::optional<int> type = smallestTypeHolding(Val(Text6->text()));
    // Combo8 row 0 is the blank item, so type t is row t + 1, and no holding type selects the
    // blank row.
    const int index = type ? *type + 1 : 0;
    if (!type) {
        TitledMessageBox(this, QStringLiteral("化粪池负担人数过多，建议分散设置！"));
        // No type is chosen, so no persons served belong to these inputs.
        Text7->clear();
    }
    if (ListIndex(Combo8) != index) {
        // Choosing the type runs Combo8_Click, which works out its persons served.
        setListIndex(Combo8, index);
        return false;
    }
    // The index already matches, so no handler runs. The item's text is restored over any typing,
    // and true tells the caller to work out persons served.
    Combo8->setEditText(List(Combo8, index));
    return true;
}

void Form12a::Command1_Click() {
    // Results of earlier inputs go first; the chosen type stays and shows its persons served again.
    for (QLineEdit* result : {Text3, Text4, Text6, Text10, Text7})
        result->clear();
    // An empty number of users also reaches showPersonsServed, so the type already chosen gets its
    // persons served again from the other inputs.
    if (computeVolumes())
        showPersonsServed();
    // 查看 is enabled after every calculation, also after one that refused its input.
    Command3->setEnabled(true);
}

void Form12a::Command3_Click() {
    // The report takes the inputs as shown and the effective volume of the selected type in
    // Combo10.
    ReportToViewer(septicTankReport(Text(Combo1), Combo3->currentText(), Text(Combo2), Combo6->currentText(),
                                    Combo4->currentText(), Text1->text(), Text(Combo10)));
}

void Form12a::Command2_Click() {
    Unload();
}

bool Form12a::Form_Unload() {
    showHome(true);
    return false;
}

void Form12a::新版_Click() {
    // This window hides, so only one of the two septic tank versions is open at a time.
    Hide();
    form<Form12>()->Show();
}

void Form12a::规格_Click() {
    // The size lookup opens over this window, which stays shown.
    form<Form12b>()->Show();
}
