/*
 * Computes design storm intensity in a window with two bands. The working band (province, city, P,
 * t, 计算) sits below the visible area, and the dialog band (unit, four parameters, 返回/保存/取消) is
 * what the user sees. Choosing a province fills the city list, and choosing a city loads that
 * entry's built-in parameters and then any record saved in the per-user override file. Other
 * windows compute through computeIntensity, which presses 计算 and reads Text6 back, with
 * heldWarning_ routing the range warning to them. Text11 names the window that opened the
 * custom-formula dialog, so that 返回 and 取消 can rewrite that window's formula labels.
 */
#include "storm/storm_service_window.h"

#include "common/box_behaviours.h"
#include "common/controls.h"
#include "common/file_dialog.h"
#include "common/form_registry.h"
#include "common/list_control.h"
#include "common/message_box.h"
#include "common/number_format.h"
#include "common/twips.h"
#include "saves/file_replacement.h"
#include "saves/save_reasons.h"
#include "storm/storm_cities.h"
#include "storm/storm_intensity.h"
#include "storm/storm_override.h"

#include <QDir>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using qm::named;
using qm::label;
using qm::box;
using qm::button;
using qm::frame;

namespace {

constexpr int kWidth = 4800;
// The client part of the 4150-twip window: the dialog band only; the working band lies below it.
constexpr int kVisibleHeight = 3760;
// The design height reaches past the working band at 4000 twips so that it can be laid out, while
// Form_Load shrinks the client area to kVisibleHeight so that only the dialog band shows.
constexpr int kDesignHeight = 7200;

// The item order is the unit position used everywhere: 0 is q in L/s·ha, 1 is mm/min and 2 is
// mm/h. This is the unitIndex given to computeStormIntensity, the unit saved in an override
// record, and the index Combo3_Click tests for "q=".
const QString kUnitItems[] = {
    QStringLiteral("暴雨强度q（L/s·ha）"),
    QStringLiteral("暴雨强度i（mm/Min）"),
    QStringLiteral("暴雨强度i（mm/H）"),
};

} // namespace

using namespace qm;
using namespace qm::storm;

Form13::Form13() : FormBase(QStringLiteral("Form13"), QStringLiteral("暴雨强度"), kWidth, kDesignHeight) {
    QWidget* c = client();
    const auto centred = Qt::AlignHCenter | Qt::AlignVCenter;

    // The dialog band.
    Frame1 = frame(c, "Frame1", QStringLiteral("设计公式"), 120, 60, 4560, 1560);
    Combo3 = named(new QComboBox(Frame1), "Combo3");
    place(Combo3, 180, 300, 4200, 330);
    Label14 = label(Frame1, "Label14", QStringLiteral("167A×（1 + CLgP）"), 180, 720, 4200, 300, centred);
    Line1 = named(new QFrame(Frame1), "Line1");
    Line1->setFrameShape(QFrame::HLine);
    place(Line1, 600, 1050, 3360, 30);
    Label13 = label(Frame1, "Label13", QStringLiteral("(T + b)^n"), 180, 1110, 4200, 300, centred);

    Frame2 = frame(c, "Frame2", QStringLiteral("设计参数"), 120, 1680, 4560, 1200);
    Label9 = label(Frame2, "Label9", QStringLiteral("1.67A"), 180, 300, 960, 255, centred);
    Label10 = label(Frame2, "Label10", QStringLiteral("C"), 1260, 300, 960, 255, centred);
    Label11 = label(Frame2, "Label11", QStringLiteral("b"), 2340, 300, 960, 255, centred);
    Label12 = label(Frame2, "Label12", QStringLiteral("n"), 3420, 300, 960, 255, centred);
    Func_167A = box(Frame2, "Func_167A", {}, 180, 630, 960, 330);
    Func_C = box(Frame2, "Func_C", {}, 1260, 630, 960, 330);
    Func_b = box(Frame2, "Func_b", {}, 2340, 630, 960, 330);
    Func_n = box(Frame2, "Func_n", {}, 3420, 630, 960, 330);
    // Only the 1.67A box gets select-all and the numeric key filter; the C, b and n boxes take
    // text as typed.
    behave(Func_167A, SelectAllText | NumericKeyFilter);

    Command2 = button(c, "Command2", QStringLiteral("返  回"), 240, 3060, 1200, 450);
    Command2->setToolTip(QStringLiteral("返回数据本次启动有效，不改变城市默认参数"));
    Command4 = button(c, "Command4", QStringLiteral("保  存"), 1800, 3060, 1200, 450);
    Command4->setToolTip(QStringLiteral("改变城市默认参数，无法恢复，请谨慎操作！"));
    Command3 = button(c, "Command3", QStringLiteral("取  消"), 3360, 3060, 1200, 450);
    Command3->setToolTip(QStringLiteral("不保存当前参数"));

    // The working band, below the visible area.
    Frame3 = frame(c, "Frame3", QStringLiteral("设计参数"), 120, 4000, 4560, 3000);
    Label1 = label(Frame3, "Label1", QStringLiteral("选择省份"), 180, 300, 1100, 330);
    Combo1 = named(new QComboBox(Frame3), "Combo1");
    place(Combo1, 1320, 300, 3060, 330);
    Label2 = label(Frame3, "Label2", QStringLiteral("选择城市"), 180, 720, 1100, 330);
    Combo2 = named(new QComboBox(Frame3), "Combo2");
    place(Combo2, 1320, 720, 3060, 330);
    Label3 = label(Frame3, "Label3", QStringLiteral("Q/i"), 180, 1140, 1100, 330);
    Text3 = box(Frame3, "Text3", {}, 1320, 1140, 900, 330);
    Label4 = label(Frame3, "Label4", QStringLiteral("重现期"), 180, 1560, 1100, 330);
    Text4 = box(Frame3, "Text4", QStringLiteral("Text4"), 1320, 1560, 900, 330);
    Label5 = label(Frame3, "Label5", QStringLiteral("历时"), 2400, 1560, 800, 330);
    Text5 = box(Frame3, "Text5", QStringLiteral("Text5"), 3300, 1560, 1080, 330);
    Label6 = label(Frame3, "Label6", QStringLiteral("暴雨强度 L/s·ha"), 180, 1980, 1500, 330);
    Text6 = box(Frame3, "Text6", QStringLiteral("Text6"), 1800, 1980, 2580, 330);
    Text11 = box(Frame3, "Text11", QStringLiteral("返回标记"), 180, 2400, 1400, 330);
    Check2 = named(new QCheckBox(QStringLiteral("自定义"), Frame3), "Check2");
    place(Check2, 1800, 2400, 1200, 330);
    Command1 = button(Frame3, "Command1", QStringLiteral("计  算"), 3180, 2370, 1200, 400);

    connect(Combo1, &QComboBox::currentIndexChanged, this, &Form13::Combo1_Click);
    connect(Combo2, &QComboBox::currentIndexChanged, this, &Form13::Combo2_Click);
    connect(Combo3, &QComboBox::currentIndexChanged, this, &Form13::Combo3_Click);
    connect(Command1, &QPushButton::clicked, this, &Form13::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Form13::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &Form13::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &Form13::Command4_Click);
}

void Form13::Form_Load() {
    // This cuts the client area down to the dialog band; the working band stays in place but out
    // of sight.
    setClientSizeTwips(kWidth, kVisibleHeight);
    Fill(Combo3, QStringList(std::begin(kUnitItems), std::end(kUnitItems)));
    setListIndex(Combo3, 0);
    // Combo3 is filled before the province is chosen because choosing it runs Combo1_Click and
    // Combo2_Click in turn, and Combo2_Click sets Combo3's index from the entry's unit or saved
    // record.
    Fill(Combo1, provinceNames());
    setListIndex(Combo1, 1);
}

// --- Function API ---

QStringList Form13::provinceList() const {
    QStringList items;
    for (int i = 0; i < ListCount(Combo1); ++i)
        items << List(Combo1, i);
    return items;
}

QStringList Form13::cityList() const {
    QStringList items;
    for (int i = 0; i < ListCount(Combo2); ++i)
        items << List(Combo2, i);
    return items;
}

void Form13::selectProvince(int index) {
    setListIndex(Combo1, index);
}

void Form13::selectCity(int index) {
    setListIndex(Combo2, index);
}

int Form13::provinceIndex() const {
    return ListIndex(Combo1);
}

int Form13::cityIndex() const {
    return ListIndex(Combo2);
}

QString Form13::formulaPrefix() const {
    return Text3->text();
}

QString Form13::formulaNumerator() const {
    return Func_167A->text() + QStringLiteral("×(1+") + Func_C->text() + QStringLiteral("LgP)");
}

QString Form13::formulaDenominator() const {
    return QStringLiteral("(T+") + Func_b->text() + QStringLiteral(")^") + Func_n->text();
}

// Drives the hidden working band as a user would. lastComputeOk_ is cleared first so that a press
// that never reaches Command1_Click yields nothing. heldWarning_ is set only for the length of the
// click, so that Command1_Click writes the range warning to the caller instead of showing it; a
// later press by the user shows it again.
std::optional<double> Form13::computeIntensity(const QString& P, const QString& t, QString* rangeWarning) {
    Text4->setText(P);
    Text5->setText(t);
    lastComputeOk_ = false;
    if (rangeWarning)
        rangeWarning->clear();
    heldWarning_ = rangeWarning;
    Command1->click();
    heldWarning_ = nullptr;
    if (!lastComputeOk_)
        return std::nullopt;
    // Text6 holds the result written in full precision, so parsing it gives back the computed q.
    return ParseNumber(Text6->text());
}

// The caller's name in Text11 is what markedCaller later reads to find the window whose labels 返回
// and 取消 update.
void Form13::customFormulaOn(const QString& callerName) {
    Check2->setChecked(true);
    Show();
    Func_167A->setFocus(Qt::OtherFocusReason);
    Text11->setText(callerName);
}

void Form13::customFormulaOff() {
    Check2->setChecked(false);
    Text11->clear();
}

// --- Selection ---

void Form13::Combo1_Click() {
    // An unknown province name gives a negative index, and the city list then keeps its previous
    // entries.
    const int province = storm::provinceIndex(Text(Combo1));
    if (province >= 0)
        Fill(Combo2, entryNames(province));
    if (ListCount(Combo2) > 0)
        setText(Combo2, List(Combo2, 0));
}

void Form13::Combo2_Click() {
    const QString name = Text(Combo2);
    const StormEntry* entry = findEntry(name);
    // Only an entry whose unit is mm/min gets position 1. Every other entry, and a name with no
    // entry, gets position 0.
    setListIndex(Combo3, entry && entry->unit == UnitMillimetresPerMinute ? 1 : 0);
    if (entry) {
        // An entry whose formula is not carried empties the boxes, so that no other city's values stay.
        const CityStormParams params = paramsOf(*entry);
        Func_167A->setText(params.A);
        Func_C->setText(params.C);
        Func_b->setText(params.b);
        Func_n->setText(params.n);
    }
    // The saved record is applied after the built-in values, so a saved record wins. It is looked
    // up even when no built-in entry exists for the name.
    applyOverride(name);
}

void Form13::applyOverride(const QString& entryName) {
    QString problem;
    // The file is read afresh on every selection, so records saved from another window or machine
    // are picked up.
    const auto record = readOverride(overrideFilePath(), entryName, &problem);
    // A file that cannot be read is said once, when the window first needs it; the built-in values
    // stand, and 保存 leaves the file as it is.
    if (!problem.isEmpty() && !overrideProblemSaid_) {
        // The flag is never cleared here, so a read problem is reported at most once for the life
        // of this window.
        overrideProblemSaid_ = true;
        TitledMessageBox(isVisible() ? this : QApplication::activeWindow(),
                         QStringLiteral("无法读取“%1”：%2\r\n其中保存的暴雨强度公式参数未能使用，现用内置参数。")
                             .arg(QDir::toNativeSeparators(overrideFilePath()), problem),
                         QMessageBox::Warning);
    }
    if (!record)
        return;
    // findOverride accepts only units 0, 1 or 2, so the index always names one of the three unit
    // items.
    setListIndex(Combo3, record->unit);
    Func_167A->setText(record->A);
    Func_C->setText(record->C);
    Func_b->setText(record->b);
    Func_n->setText(record->n);
}

void Form13::Combo3_Click() {
    Text3->setText(ListIndex(Combo3) == 0 ? QStringLiteral("q=") : QStringLiteral("i="));
}

// --- Computation ---

void Form13::Command1_Click() {
    // The fields follow StormFormulaInput's order: entry, unit, P, t, then A, C, b, n. The 1.67A
    // box supplies A.
    const StormFormulaInput input{Text(Combo2), ListIndex(Combo3), Text4->text(), Text5->text(),
                                  Func_167A->text(), Func_C->text(),  Func_b->text(), Func_n->text()};
    const StormIntensityResult result = computeStormIntensity(input);
    lastComputeOk_ = result.ok();
    // While hidden, the messages belong to the window that pressed 计算.
    QWidget* owner = isVisible() ? this : QApplication::activeWindow();
    if (!result.ok()) {
        // No earlier intensity may stay behind for a caller to compute on.
        Text6->clear();
        TitledMessageBox(owner, failureMessage(result.failure, input.entry));
        return;
    }
    Text6->setText(result.text);
    // While a caller is waiting, its string receives the warning, even when the warning is empty,
    // and no message box appears.
    if (heldWarning_)
        *heldWarning_ = result.warning;
    else if (!result.warning.isEmpty())
        TitledMessageBox(owner, result.warning);
}

// --- The custom-formula dialog ---

FormBase* Form13::markedCaller(bool emptyMeansForm13b) const {
    // The mark must match exactly. Any other text, including an empty one, gives no caller unless
    // emptyMeansForm13b asks for Form13b.
    const QString mark = Text11->text();
    if (mark == QLatin1String("Form13a") || mark == QLatin1String("Form13b"))
        return forms().find(mark);
    return emptyMeansForm13b ? forms().find(QStringLiteral("Form13b")) : nullptr;
}

void Form13::Command2_Click() {
    // Stops at the first box that RequireInput turns down, leaving the dialog open and the
    // caller's labels unchanged.
    for (QLineEdit* box : {Func_167A, Func_C, Func_b, Func_n}) {
        if (!RequireInput(box, QStringLiteral("参数不全，请确认！如需取消自定义，请按取消按钮！")))
            return;
    }
    if (FormBase* caller = markedCaller(false)) {
        // A caller that lacks either label simply has that part skipped.
        if (auto* numerator = caller->findChild<QLabel*>(QStringLiteral("Label6")))
            numerator->setText(formulaNumerator());
        if (auto* denominator = caller->findChild<QLabel*>(QStringLiteral("Label29")))
            denominator->setText(formulaDenominator());
    }
    Hide();
}

void Form13::Command3_Click() {
    // The caller is found before customFormulaOff clears Text11, which holds its name.
    FormBase* caller = markedCaller(true);
    // The service stays loaded on the caller's selection; only the edited parameters are dropped.
    Combo2_Click();
    if (caller) {
        // The caller may still show a formula confirmed earlier: it shows the reloaded one again.
        if (auto* prefix = caller->findChild<QLabel*>(QStringLiteral("Label5")))
            prefix->setText(formulaPrefix());
        if (auto* numerator = caller->findChild<QLabel*>(QStringLiteral("Label6")))
            numerator->setText(formulaNumerator());
        if (auto* denominator = caller->findChild<QLabel*>(QStringLiteral("Label29")))
            denominator->setText(formulaDenominator());
        if (auto* check = caller->findChild<QCheckBox*>(QStringLiteral("Check2")))
            check->setChecked(false);
    }
    customFormulaOff();
    Hide();
}

bool Form13::Form_QueryUnload(bool closeBox) {
    // Only a close by the frame's close box runs the cancel path; any other unload returns false
    // without touching the dialog.
    if (!closeBox)
        return false;
    // Closing the dialog by its frame drops it as 取消 does; the service itself stays loaded.
    Command3_Click();
    return true;
}

void Form13::Command4_Click() {
    const OverrideRecord record{Text(Combo2), ListIndex(Combo3), Func_167A->text(), Func_C->text(), Func_b->text(),
                                Func_n->text()};
    QString reason;
    bool declined = false;
    // askAboutLockFile sets declined when the user chooses not to write while another program's
    // lock file exists; the save then ends without any message.
    const bool saved = appendOverride(overrideFilePath(), record, &reason,
                                      askAboutLockFile(this, overrideFilePath(), QStringLiteral("本次保存的公式参数"), &declined));
    if (declined)
        return;
    // A failure names the file and its reason beneath the usual message; a save of another window's that
    // kept the file all the while it waited is no fault of the disk, and is said as such.
    const QString file = QDir::toNativeSeparators(overrideFilePath());
    // The checks run from the most specific reason down, and each returns after its message:
    // another window's save in progress, then a turn held elsewhere, then an unreadable file, then
    // the general disk message.
    if (!saved && reason == kSaveInProgress) {
        TitledMessageBox(this, QStringLiteral("未能保存：另一个窗口正在保存“%1”，请稍后再试。").arg(file));
        return;
    }
    if (!saved && isTurnHeldElsewhere(reason)) {
        TitledMessageBox(this, QStringLiteral("未能保存“%1”：%2").arg(file, reason));
        return;
    }
    // A file that cannot be read (too large, damaged, no regular file) is left as it is: that, not the disk, is why.
    QString unreadable;
    // readOverride is called with an empty name only to learn whether the file can be read at all;
    // its record is discarded, and a non-empty reason means appendOverride refused to overwrite
    // the file.
    if (!saved && (readOverride(overrideFilePath(), {}, &unreadable), !unreadable.isEmpty())) {
        TitledMessageBox(this, QStringLiteral("未能保存：无法读取“%1”：%2\r\n其中保存的暴雨强度公式参数未能使用，为免丢失它们，本次未写入此文件。")
                                   .arg(file, unreadable));
        return;
    }
    TitledMessageBox(this, saved ? QStringLiteral("保存成功！")
                                 : QStringLiteral("保存错误！请检查软件所在磁盘或目录是否可读写！\r\n“%1”：%2").arg(file, reason));
}
