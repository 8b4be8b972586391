/*
 * Sizes a septic tank by the 2009 building drainage code. The building type sets α, the stay time
 * and the sewage quota for combined drainage. The stay time and drainage form pick a sludge quota
 * that is kept in the off-screen editable Combo7. Command1_Click rounds the sewage and sludge
 * volumes to one decimal, adds them, and finds the smallest type that holds the sum. It then calls
 * chooseType, which makes Combo8_Click run for that type. Combo8_Click works out persons served
 * from the effective volume in Combo10, which, like Combo9, sits one row behind Combo8's blank
 * first item.
 */
#include "drainage/septic_code_window.h"

#include "common/box_behaviours.h"
#include "common/controls.h"
#include "common/form_registry.h"
#include "common/list_control.h"
#include "common/message_box.h"
#include "common/number_format.h"
#include "common/input_checks.h"
#include "drainage/septic_atlas_window.h"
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

Form12::Form12() : FormBase(QStringLiteral("Form12"), QStringLiteral("化粪池选型（2009建排版）"), 6960, 5040) {
    QWidget* c = client();

    Frame1 = frame(c, "Frame1", QStringLiteral("设计参数"), 120, 60, 6720, 2220);
    Label1 = label(Frame1, "Label1", QStringLiteral("建筑物类型"), 120, 270, 3960, 240);
    Combo1 = list(Frame1, "Combo1", 120, 510, 3960);
    Label2 = label(Frame1, "Label2", QStringLiteral("排水形式"), 4200, 270, 2400, 240);
    Combo2 = list(Frame1, "Combo2", 4200, 510, 2400);
    Label3 = label(Frame1, "Label3", QStringLiteral("使用系数α"), 120, 900, 1500, 240);
    Combo5 = editableList(Frame1, "Combo5", 120, 1140, 1500);
    Label4 = label(Frame1, "Label4", QStringLiteral("污水定额L/p·d"), 1740, 900, 1500, 240);
    Combo3 = editableList(Frame1, "Combo3", 1740, 1140, 1500);
    Label5 = label(Frame1, "Label5", QStringLiteral("使用人数"), 3360, 900, 1500, 240);
    Text1 = box(Frame1, "Text1", QStringLiteral("1000"), 3360, 1140, 1500, 300);
    Label6 = label(Frame1, "Label6", QStringLiteral("人员逗留时间"), 4980, 900, 1620, 240);
    Combo11 = list(Frame1, "Combo11", 4980, 1140, 1620);
    Label7 = label(Frame1, "Label7", QStringLiteral("污水停留时间h"), 120, 1530, 1500, 240);
    Combo6 = editableList(Frame1, "Combo6", 120, 1770, 1500);
    Label8 = label(Frame1, "Label8", QStringLiteral("清掏周期（天）"), 1740, 1530, 1500, 240);
    Combo4 = editableList(Frame1, "Combo4", 1740, 1770, 1500);

    Frame2 = frame(c, "Frame2", QStringLiteral("计算结果"), 120, 2340, 5100, 1500);
    Label9 = label(Frame2, "Label9", QStringLiteral("污水容积m3"), 120, 270, 1500, 240);
    Text9 = box(Frame2, "Text9", QString(), 120, 510, 1500, 300);
    Label10 = label(Frame2, "Label10", QStringLiteral("污泥容积m3"), 1740, 270, 1500, 240);
    Text7 = box(Frame2, "Text7", QString(), 1740, 510, 1500, 300);
    Label11 = label(Frame2, "Label11", QStringLiteral("计算容积m3"), 3360, 270, 1500, 240);
    Text14 = box(Frame2, "Text14", QString(), 3360, 510, 1500, 300);
    Label12 = label(Frame2, "Label12", QStringLiteral("化粪池规格"), 120, 870, 1500, 240);
    Combo8 = editableList(Frame2, "Combo8", 120, 1110, 1500);
    Label13 = label(Frame2, "Label13", QStringLiteral("服务人数"), 1740, 870, 1500, 240);
    Text8 = box(Frame2, "Text8", QString(), 1740, 1110, 1500, 300);

    Command1 = button(c, "Command1", QStringLiteral("计 算"), 5400, 2460, 1320, 375);
    Command3 = button(c, "Command3", QStringLiteral("查  看"), 5400, 2940, 1320, 375);
    Command2 = button(c, "Command2", QStringLiteral("返  回"), 5400, 3420, 1320, 375);

    Frame3 = frame(c, "Frame3", QString(), 120, 3960, 6720, 960);
    qm::creditLines(Frame3, 120, 180, 230, 6480, 240, caption1, caption2, caption3);

    Label14 = label(c, "Label14", QStringLiteral("污泥定额L/p·d"), 120, 5400, 1500, 240);
    // Label14 and Combo7 are never shown. Combo7 still holds the sludge quota that every volume
    // calculation reads.
    Label14->setVisible(false);
    Combo7 = editableList(c, "Combo7", 120, 5640, 1500);
    Combo7->setVisible(false);
    Combo9 = list(c, "Combo9", 1740, 5640, 1500);
    Combo10 = list(c, "Combo10", 3360, 5640, 1500);

    behave(Text1, SelectAllText | NumericKeyFilter | ClearOnDoubleClick);
    setTabOrder(Combo1, Combo2);
    setTabOrder(Combo2, Combo5);
    setTabOrder(Combo5, Combo3);
    setTabOrder(Combo3, Text1);
    setTabOrder(Text1, Combo11);
    setTabOrder(Combo11, Combo6);
    setTabOrder(Combo6, Combo4);
    setTabOrder(Combo4, Command1);
    setTabOrder(Command1, Command3);
    setTabOrder(Command3, Command2);
    setDefaultButton(Command1);
    setCancelButton(Command2);

    addCalculatorMenu();
    国标 = menuBar()->addAction(QStringLiteral("国标图集版"));
    国标->setObjectName(QStringLiteral("国标"));
    规格 = menuBar()->addAction(QStringLiteral("规格查询"));
    规格->setObjectName(QStringLiteral("规格"));
    connect(国标, &QAction::triggered, this, &Form12::国标_Click);
    connect(规格, &QAction::triggered, this, &Form12::规格_Click);

    connect(Combo1, &QComboBox::currentIndexChanged, this, &Form12::Combo1_Click);
    connect(Combo2, &QComboBox::currentIndexChanged, this, &Form12::Combo2_Click);
    connect(Combo11, &QComboBox::currentIndexChanged, this, &Form12::Combo11_Click);
    connect(Combo8, &QComboBox::currentIndexChanged, this, &Form12::Combo8_Click);
    connect(Combo8, &QComboBox::editTextChanged, this, &Form12::Combo8_EditTextChanged);
    connect(Command1, &QPushButton::clicked, this, &Form12::Command1_Click);
    connect(Command3, &QPushButton::clicked, this, &Form12::Command3_Click);
    connect(Command2, &QPushButton::clicked, this, &Form12::Command2_Click);
}

void Form12::Form_Load() {
    CaptionSuffix();
    CreditFooter(caption1, caption2, caption3);
    for (const SludgeQuotaRow& row : SludgeQuotaTable)
        AddItem(Combo11, utf8(row.stayTime));
    for (const char* form : DrainageForms)
        AddItem(Combo2, utf8(form));
    // The drainage form is chosen before the building types are listed. When the last line runs
    // Combo1_Click, it can already read that form to pick the quota.
    setListIndex(Combo2, 0);
    for (const CodeBuildingType& type : CodeBuildingTypes)
        AddItem(Combo1, utf8(type.name));
    // The quota list runs from 5 to 350 in steps of 5, which gives 70 entries. No default is set,
    // because Combo1_Click writes the type's quota.
    for (int quota = 5; quota <= 350; quota += 5)
        AddItem(Combo3, QString::number(quota));
    for (const char* days : CleaningPeriods)
        AddItem(Combo4, utf8(days));
    setEditableText(Combo4, QStringLiteral("180"));
    for (const char* alpha : UsageCoefficients)
        AddItem(Combo5, utf8(alpha));
    for (const char* hours : SewageStayHours)
        AddItem(Combo6, utf8(hours));
    setEditableText(Combo6, QStringLiteral("12"));
    // This sludge quota stands until setSludgeQuota writes the one for the chosen stay time and
    // form.
    setEditableText(Combo7, QStringLiteral("0.3"));
    fillTankTypes(Combo8, Combo9, Combo10);
    setListIndex(Combo1, 0);
}

void Form12::Combo1_Click() {
    const int type = ListIndex(Combo1);
    if (type < 0)
        return;
    const CodeBuildingType& row = CodeBuildingTypes[type];
    setEditableText(Combo5, utf8(row.alpha));
    setText(Combo11, utf8(row.stayTime));
    // Separate drainage, index 1, uses the same sewage quota for every building type. Any other
    // form uses the type's combined quota.
    setEditableText(Combo3, ListIndex(Combo2) == 1 ? utf8(kSeparateSewageQuota) : utf8(row.combinedQuota));
}

// The sludge quota of the chosen stay time, in the column of the chosen drainage form.
void Form12::setSludgeQuota() {
    const int stay = ListIndex(Combo11);
    if (stay < 0)
        return;
    // Only the first three quota rows are used, and any later stay time falls back to row 2. For
    // example, a stay time at index 4 reads row 2. Form index 0 reads the combined column and any
    // other index reads the separate column.
    const SludgeQuotaRow& row = SludgeQuotaTable[std::min(stay, 2)];
    setEditableText(Combo7, utf8(ListIndex(Combo2) == 0 ? row.combined : row.separate));
}

void Form12::Combo11_Click() {
    setSludgeQuota();
}

void Form12::Combo2_Click() {
    setSludgeQuota();
    if (ListIndex(Combo2) == 0) {
        // The combined quota comes from the building type, so with no type chosen the quota is
        // left as it was.
        if (const int type = ListIndex(Combo1); type >= 0)
            setEditableText(Combo3, utf8(CodeBuildingTypes[type].combinedQuota));
    } else {
        setEditableText(Combo3, utf8(kSeparateSewageQuota));
    }
}

// No value is given when the shared inputs are refused. Otherwise the sludge quota is read from
// the text of Combo7.
std::optional<double> Form12::volumePerPerson() {
    const std::optional<SepticInputs> in = readSepticInputs(this, Combo5, Combo3, Combo6, Combo4);
    if (!in)
        return std::nullopt;
    const double sludgeQuota = Val(Combo7->currentText());
    return codeVolumePerPerson(in->alpha, in->sewageQuota, in->stayHours, sludgeQuota, in->cleaningDays);
}

void Form12::Combo8_Click() {
    const int chosen = ListIndex(Combo8);
    setListIndex(Combo9, chosen - 1);
    setListIndex(Combo10, chosen - 1);
    // Persons served are cleared in both branches, so a refused input or a zero volume per person
    // never leaves an old number shown.
    if (chosen <= 0) {
        Text8->setText(QString());
        return;
    }
    Text8->setText(QString());
    const std::optional<double> perPerson = volumePerPerson();
    if (!perPerson)
        return;
    // Combo10 has no blank item, so Combo8 row n reads Combo10 row n − 1.
    const std::optional<double> persons = personsServed(Val(List(Combo10, chosen - 1)), *perPerson);
    if (!persons)
        return refuse(this, Combo5, QStringLiteral("每人所需容积为0，无法计算服务人数！"));
    Text8->setText(FullPrecision(*persons));
}

// A typed text that names no type leaves no type chosen; one that names a type chooses it.
void Form12::Combo8_EditTextChanged(const QString& text) {
    // When no type is chosen by the typed text, the persons served of the previous type are
    // cleared.
    if (!followTypedType(Combo8, Combo9, Combo10, text))
        Text8->setText(QString());
}

void Form12::Command1_Click() {
    // Results of earlier inputs go first; the chosen type stays and shows its persons served again.
    for (QLineEdit* result : {Text9, Text7, Text14, Text8})
        result->clear();
    // An empty number of users ends the calculation here and leaves every result blank.
    if (!RequireInput(Text1, QStringLiteral("请输入设计人数！")))
        return;
    const auto users = numberOrRefuse(this, Text1, QStringLiteral("请输入正确的设计人数！"));
    if (!users)
        return;
    const std::optional<SepticInputs> in = readSepticInputs(this, Combo5, Combo3, Combo6, Combo4);
    if (!in)
        return;
    const double sludgeQuota = Val(Combo7->currentText());

    const double sewage = septicSewageVolume(*users, in->alpha, in->sewageQuota, in->stayHours);
    const double sludge = codeSludgeVolume(*users, in->alpha, sludgeQuota, in->cleaningDays);
    if (!std::isfinite(sewage) || !std::isfinite(sludge))
        return refuse(this, Text1, QStringLiteral("计算结果超出范围，请检查输入数据"));
    // Both volumes are rounded to one decimal, and the rounded texts are what the next steps add.
    Text9->setText(Format(sewage, u"0.0"));
    Text7->setText(Format(sludge, u"0.0"));
    // The computed volume is the sum of the two shown, rounded volumes.
    Text14->setText(FullPrecision(Val(Text7->text()) + Val(Text9->text())));

    const std::optional<int> type = smallestTypeHolding(Val(Text14->text()));
    // With no holding type the blank item is chosen, which also clears the persons served.
    if (!type) {
        TitledMessageBox(this, QStringLiteral("化粪池负担人数过多，建议分散设置！"));
        chooseType(0);
        return;
    }
    chooseType(*type + 1);
}

// Selects a type (0 the blank item) and runs the persons-served step, also for the type already shown.
void Form12::chooseType(int index) {
    // A changed index runs Combo8_Click through currentIndexChanged. Running it again here would
    // repeat its work and any refusal message.
    if (ListIndex(Combo8) != index) {
        setListIndex(Combo8, index);
        return;
    }
    // Restoring the item's text undoes any partial typing, so the edit field again names the type
    // whose persons served follow.
    Combo8->setEditText(List(Combo8, index));
    Combo8_Click();
}

void Form12::Command3_Click() {
    // The report reads the inputs as shown and the effective volume of the selected type in
    // Combo10.
    ReportToViewer(septicTankReport(Text(Combo1), Combo3->currentText(), Text(Combo2), Combo6->currentText(),
                                    Combo4->currentText(), Text1->text(), Text(Combo10)));
}

void Form12::Command2_Click() {
    Unload();
}

bool Form12::Form_Unload() {
    showHome(true);
    return false;
}

void Form12::国标_Click() {
    // This window hides, so only one of the two septic tank versions is open at a time.
    Hide();
    form<Form12a>()->Show();
}

void Form12::规格_Click() {
    // The size lookup opens over this window, which stays shown.
    form<Form12b>()->Show();
}
