/*
 * Residential water supply window. It derives the outflow probability U0, the coefficient αc, the
 * equivalent Ng and the design second flow, then hands the results to the indoor supply window and
 * runs that window's calculation. The inputs are either the segment typed in the boxes or the sum
 * over a list of stored segments. Each stored segment is one row of List1 plus one item at the
 * same index in every hidden list from segmentLists(), so adding, editing and deleting must touch
 * all of them together. The fixture equivalent is either typed or counted in the shared fixture
 * table, and that table's row quantities are kept per segment in Combo10.
 */
#include "supply/residential_supply_window.h"

#include "common/app_paths.h"
#include "common/box_behaviours.h"
#include "common/controls.h"
#include "common/double_click.h"
#include "common/form_registry.h"
#include "common/list_control.h"
#include "common/message_box.h"
#include "common/number_format.h"
#include "saves/text_file.h"
#include "supply/fixture_table_fill.h"
#include "supply/fixture_window.h"
#include "supply/indoor_supply_window.h"
#include "supply/input_checks.h"
#include "supply/number_texts.h"
#include "supply/supply_flow.h"

#include <QMenuBar>
#include <QSignalBlocker>

#include <cmath>

using namespace qm;
using qm::supply::valueOf;

namespace {

// Top of the storage controls, which hold state but are not meant to be seen. It lies below the
// footer frame, which ends at 5925 + 840 = 6765.
constexpr int kHiddenTop = 7200;

// Defaults for one building type. They are kept as texts because Combo1_Click writes them straight
// into Text1 (quota), Text4 (persons) and Text3 (hourly coefficient).
struct ResidentialType {
    const char* name;
    const char* quota;
    const char* persons;
    const char* hourly;
};
// The order must match the items Form_Load adds to Combo1, because Combo1_Click indexes this array
// by the list index. Index 1 is the type selected at start.
constexpr ResidentialType kResidentialTypes[] = {
    {"I类住宅", "130", "3", "3.0"},
    {"II类住宅", "250", "3.5", "2.5"},
    {"III类住宅", "280", "4", "2.5"},
    {"别墅", "320", "4", "2.3"},
};

// Whether one of the first two lines of the user's quillmere.ini is exactly "tianjin".
bool tianjinQuota() {
    // When the file cannot be read there is no text, and the standard quota stays.
    const std::optional<QString> text = readTextFile(userDataFile(QStringLiteral("quillmere.ini")));
    if (!text)
        return false;
    const QStringList lines = text->split(QLatin1Char('\n'));
    // Only the first two lines count. A trailing carriage return is dropped so that a file with
    // CRLF line ends still matches.
    for (int i = 0; i < 2 && i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line == QStringLiteral("tianjin"))
            return true;
    }
    return false;
}

} // namespace

Form17a::Form17a() : FormBase(QStringLiteral("Form17a"), QStringLiteral("住宅给水"), 4590, 6765) {
    QWidget* c = client();

    Frame1 = frame(c, "Frame1", QStringLiteral("设计参数"), 120, 60, 4350, 2880);
    Label1 = label(Frame1, "Label1", QStringLiteral("住宅类型"), 120, 300, 1000, 255);
    Combo1 = list(Frame1, "Combo1", 1140, 270, 3060);
    Label2 = label(Frame1, "Label2", QStringLiteral("定额L/d·p"), 120, 690, 1000, 255);
    Text1 = box(Frame1, "Text1", QString(), 1140, 660, 900, 300);
    Label3 = label(Frame1, "Label3", QStringLiteral("用水时数h"), 2220, 690, 1000, 255);
    Text2 = box(Frame1, "Text2", QStringLiteral("24"), 3300, 660, 900, 300);
    Label4 = label(Frame1, "Label4", QStringLiteral("小时系数k"), 120, 1080, 1000, 255);
    Text3 = box(Frame1, "Text3", QString(), 1140, 1050, 900, 300);
    Label5 = label(Frame1, "Label5", QStringLiteral("户均人数"), 2220, 1080, 1000, 255);
    Text4 = box(Frame1, "Text4", QString(), 3300, 1050, 900, 300);
    Option1 = made(new QRadioButton(QStringLiteral("手工"), Frame1), "Option1", 120, 1470, 900, 255);
    Option2 = made(new QRadioButton(QStringLiteral("表格"), Frame1), "Option2", 1140, 1470, 900, 255);
    Option2->setToolTip(QStringLiteral("双击本项输入数据"));
    Label6 = label(Frame1, "Label6", QStringLiteral("每户当量"), 120, 1860, 1000, 255);
    Text5 = box(Frame1, "Text5", QStringLiteral("0.00"), 1140, 1830, 900, 300);
    Label11 = label(Frame1, "Label11", QStringLiteral("相同户数"), 2220, 1860, 1000, 255);
    Text10 = box(Frame1, "Text10", QStringLiteral("1"), 3300, 1830, 900, 300);
    Check1 = made(new QCheckBox(QStringLiteral("连续管段"), Frame1), "Check1", 120, 2340, 1300, 300);
    // Adding is disabled, and so is Frame2 with its list and edit buttons, until Check1 (连续管段) is
    // ticked.
    Command6 = button(Frame1, "Command6", QStringLiteral("添  加"), 3000, 2280, 1200, 400);
    Command6->setEnabled(false);

    Frame2 = frame(c, "Frame2", QStringLiteral("管段数据"), 120, 3000, 4350, 1320);
    Label12 = label(Frame2, "Label12", QStringLiteral("管段记录"), 120, 270, 1500, 255);
    List1 = made(new QListWidget(Frame2), "List1", 120, 525, 2700, 700);
    Command2 = button(Frame2, "Command2", QStringLiteral("修  改"), 3000, 240, 1200, 330);
    Command3 = button(Frame2, "Command3", QStringLiteral("删  除"), 3000, 600, 1200, 330);
    Command4 = button(Frame2, "Command4", QStringLiteral("清  空"), 3000, 960, 1200, 330);
    Frame2->setEnabled(false);

    Frame3 = frame(c, "Frame3", QStringLiteral("计算结果"), 120, 4380, 4350, 1080);
    Label7 = label(Frame3, "Label7", QStringLiteral("出流概率U0"), 120, 270, 1020, 255);
    Text6 = box(Frame3, "Text6", QString(), 1140, 240, 860, 300);
    Label8 = label(Frame3, "Label8", QStringLiteral("系数α"), 2060, 270, 1400, 255);
    Text7 = box(Frame3, "Text7", QString(), 3480, 240, 760, 300);
    Label10 = label(Frame3, "Label10", QStringLiteral("当量Ng"), 120, 660, 1020, 255);
    Text12 = box(Frame3, "Text12", QString(), 1140, 630, 860, 300);
    Label9 = label(Frame3, "Label9", QStringLiteral("设计秒流量L/s"), 2060, 660, 1400, 255);
    Text8 = box(Frame3, "Text8", QString(), 3480, 630, 760, 300);

    Command1 = button(c, "Command1", QStringLiteral("计  算"), 720, 5520, 1200, 390);
    Command5 = button(c, "Command5", QStringLiteral("返  回"), 2640, 5520, 1200, 390);
    setDefaultButton(Command1);
    setCancelButton(Command5);

    // The footer takes the rest of the window: three credit lines, each as tall as its characters.
    Frame4 = frame(c, "Frame4", QString(), 120, 5925, 4350, 840);
    QLabel** credits[] = {&caption1, &caption2, &caption3};
    const char* creditNames[] = {"caption1", "caption2", "caption3"};
    for (int i = 0; i < 3; ++i)
        *credits[i] = label(Frame4, creditNames[i], QString(), 120, 120 + 210 * i, 4110, 240);

    // These are hidden state boxes. Text9 is the largest fixture flow handed on as Form17's Text2,
    // and Text11 is the number for the next segment's name. Text13 and Text15 are running sums
    // used by segmentList.
    Text9 = box(c, "Text9", QStringLiteral("0"), 120, kHiddenTop, 600, 300);
    Text11 = box(c, "Text11", QStringLiteral("0"), 840, kHiddenTop, 600, 300);
    Text13 = box(c, "Text13", QString(), 1560, kHiddenTop, 600, 300);
    Text15 = box(c, "Text15", QString(), 2280, kHiddenTop, 600, 300);
    // These are parallel per-segment lists with one item per List1 row. Combo2 holds the building
    // type, Combo3 the quota, Combo4 the hours, Combo5 the hourly coefficient, Combo6 the persons,
    // Combo7 the equivalent per household, Combo8 the households, Combo9 the Text9 value, and
    // Combo11 1 for 表格 or 0 for 手工.
    const struct {
        QComboBox** list;
        const char* name;
    } stored[] = {
        {&Combo2, "Combo2"}, {&Combo3, "Combo3"}, {&Combo4, "Combo4"}, {&Combo5, "Combo5"}, {&Combo6, "Combo6"},
        {&Combo7, "Combo7"}, {&Combo8, "Combo8"}, {&Combo9, "Combo9"}, {&Combo11, "Combo11"},
    };
    int left = 120;
    // Each hidden list sits 480 to the right of the previous one, with lefts at 120, 600, 1080 and
    // so on.
    for (const auto& s : stored) {
        *s.list = list(c, s.name, left, kHiddenTop + 400, 400);
        left += 480;
    }
    // Only the first quantity list is made here; Form_Load adds one for each further fixture table
    // row.
    Combo10[0] = list(c, "Combo10(0)", 120, kHiddenTop + 800, 400);
    Combo10[0]->setObjectName(QStringLiteral("Combo10(0)"));

    类别 = menuBar()->addMenu(QStringLiteral("住宅类别"));
    普通 = 类别->addMenu(QStringLiteral("普通住宅"));
    I类 = 普通->addMenu(QStringLiteral("I类住宅"));
    IA类 = I类->addAction(QStringLiteral("有大便器、洗涤盆"));
    II类 = 普通->addMenu(QStringLiteral("II类住宅"));
    IIA类 = II类->addAction(QStringLiteral("有大便器、洗脸盆、洗涤盆、洗衣机、热水器和淋浴设备"));
    III类 = 普通->addMenu(QStringLiteral("III类住宅"));
    IIIA类 = III类->addAction(
        QStringLiteral("有大便器、洗脸盆、洗涤盆、洗衣机、集中热水供应或家用热水机组）和沐浴设备"));
    别墅 = 类别->addMenu(QStringLiteral("别墅"));
    BIESHU = 别墅->addAction(QStringLiteral(
        "有大便器、洗脸盆、洗涤盆、洗衣机、及其他设备（净身器等）、洒水栓、家用热水机组或集中热水供应和沐浴设备"));
    const struct {
        QMenu* menu;
        const char* name;
    } menus[] = {{类别, "类别"}, {普通, "普通"}, {I类, "I类"}, {II类, "II类"}, {III类, "III类"}, {别墅, "别墅"}};
    for (const auto& m : menus) {
        m.menu->setObjectName(QString::fromUtf8(m.name));
        m.menu->menuAction()->setObjectName(QString::fromUtf8(m.name));
    }
    const struct {
        QAction* action;
        const char* name;
    } items[] = {{IA类, "IA类"}, {IIA类, "IIA类"}, {IIIA类, "IIIA类"}, {BIESHU, "BIESHU"}};
    for (const auto& item : items)
        item.action->setObjectName(QString::fromUtf8(item.name));
    计算器 = addCalculatorMenu();

    // Inputs select their text on focus and filter keys, and results only filter keys. Text10, the
    // household count, only selects, so it is read through valueOf's leading digits.
    for (QLineEdit* input : {Text1, Text2, Text3, Text4, Text5})
        behave(input, SelectAllText | NumericKeyFilter);
    for (QLineEdit* result : {Text6, Text7, Text8})
        behave(result, NumericKeyFilter);
    behave(Text10, SelectAllText);
    // 手工 is checked before the click hooks below are attached, so Option1_Click does not run for
    // it here.
    Option1->setChecked(true);
    // A double click only shows the fixture table; unlike a click, it neither refills the table
    // nor resets Text5.
    onDoubleClick(Option2, [this] { Option2_DblClick(); });

    connect(Combo1, &QComboBox::currentIndexChanged, this, &Form17a::Combo1_Click);
    onOptionClick(Option1, this, [this] { Option1_Click(); });
    onOptionClick(Option2, this, [this] { Option2_Click(); });
    connect(Check1, &QCheckBox::toggled, this, &Form17a::Check1_Click);
    connect(Command1, &QPushButton::clicked, this, &Form17a::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Form17a::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &Form17a::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &Form17a::Command4_Click);
    connect(Command5, &QPushButton::clicked, this, &Form17a::Command5_Click);
    connect(Command6, &QPushButton::clicked, this, &Form17a::Command6_Click);
    // Emptying the list reports row -1, which must not restore a segment.
    connect(List1, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            List1_Click();
    });
}

void Form17a::Form_Load() {
    CreditFooter(caption1, caption2, caption3);
    CaptionSuffix();
    // One stored-quantity list per row of the fixture table, which is created here if need be.
    const Fixture* table = form<Fixture>();
    // There is one quantity list per fixture table row. j starts at 1 because the constructor
    // already made Combo10[0], and each list sits 480 further right.
    for (int j = 1; j < static_cast<int>(table->Text5.size()); ++j) {
        const QString name = QStringLiteral("Combo10(%1)").arg(j);
        Combo10[j] = list(client(), "Combo10", 120 + 480 * j, kHiddenTop + 800, 400);
        Combo10[j]->setObjectName(name);
    }
    for (const ResidentialType& type : kResidentialTypes)
        AddItem(Combo1, QString::fromUtf8(type.name));
    // Selecting index 1 fires currentIndexChanged, so Combo1_Click fills the quota, coefficient
    // and persons of II类住宅 before first use.
    setListIndex(Combo1, 1);
    // The counter starts at 0, so the first segment added is named 计算管段0.
    Text11->setText(QStringLiteral("0"));
}

// These are every list that holds one item per stored segment. Clearing or removing walks this set
// so that no list falls out of step with List1.
std::vector<QComboBox*> Form17a::segmentLists() const {
    std::vector<QComboBox*> lists = {Combo2, Combo3, Combo4, Combo5, Combo6, Combo7, Combo8, Combo9, Combo11};
    lists.insert(lists.end(), Combo10.begin(), Combo10.end());
    return lists;
}

// Setting an already checked button would change nothing, so its handler is called directly
// instead.
void Form17a::select(QRadioButton* option) {
    if (option->isChecked()) {
        if (option == Option1)
            Option1_Click();
        else
            Option2_Click();
    } else {
        option->setChecked(true);
    }
}

void Form17a::Combo1_Click() {
    const int index = ListIndex(Combo1);
    // A cleared list has index -1 and leaves the boxes as they are.
    if (index < 0)
        return;
    const ResidentialType& type = kResidentialTypes[index];
    QString quota = QString::fromUtf8(type.quota);
    // For II类住宅 (index 1) only, the quota becomes 90 when the user's settings file names tianjin.
    if (index == 1 && tianjinQuota())
        quota = QStringLiteral("90");
    Text1->setText(quota);
    Text4->setText(QString::fromUtf8(type.persons));
    Text3->setText(QString::fromUtf8(type.hourly));
}

// Returning to typed input resets the equivalent to 0, which segmentAccepted refuses until a value
// is typed.
void Form17a::Option1_Click() {
    Text5->setText(QStringLiteral("0"));
}

// 表格: the fixture table in its residential role, narrow, every coefficient 1.00, the selected stored
// segment's quantities restored.
void Form17a::Option2_Click() {
    // Text5 also restarts at 0 before the table is shown.
    Text5->setText(QStringLiteral("0"));
    Fixture* table = form<Fixture>();
    fillFixtureTable(table, FixtureCaller::ResidentialSupply, SupplyFixtureTable(), kFlowPerEquivalent);
    table->setWidthTwips(Fixture::kNarrowWidth);
    // With a stored segment selected, each table row gets its quantity from the same index of its
    // Combo10 list. With none selected, the rows stay as fillFixtureTable left them.
    const int k = ListIndex(List1);
    if (k >= 0)
        for (int j = 0; j < kFixtureRows; ++j)
            table->Text5[j]->setText(List(Combo10[j], k));
    showFixtureTable(table);
}

void Form17a::Option2_DblClick() {
    form<Fixture>()->Show();
}

// These checks run before adding, editing or computing a single segment. The equivalent and the
// household count must be nonzero, and their product at least 1.0. For example, 0.5 per household
// passes with 2 households but is refused with 1, and a negative equivalent always fails the last
// test.
bool Form17a::segmentAccepted() {
    const double e = valueOf(Text5->text());
    if (e == 0) {
        refuseInput(this, Text5, QStringLiteral("请输入当量数"));
        return false;
    }
    if (Text10->text().isEmpty() || valueOf(Text10->text()) == 0) {
        refuseInput(this, Text10, QStringLiteral("请输入相同户数"));
        return false;
    }
    if (valueOf(Text10->text()) * e < 1) {
        refuseInput(this, Text5, QStringLiteral("当量数过小，最小当量为1.0"));
        return false;
    }
    return true;
}

void Form17a::Check1_Click() {
    if (Check1->isChecked()) {
        Command6->setEnabled(true);
        Frame2->setEnabled(true);
        return;
    }
    // Unticking with stored segments asks first. Cancel ticks the box again, which re-enters this
    // handler through toggled and re-enables the segment controls.
    if (ListCount(List1) > 0) {
        const auto answer = TitledMessageBox(this, QStringLiteral("本操作将清除所有管段数据，是否继续"),
                                             QMessageBox::Critical, QMessageBox::Ok | QMessageBox::Cancel);
        if (answer != QMessageBox::Ok) {
            Check1->setChecked(true);
            return;
        }
        clearSegments();
    }
    Command6->setEnabled(false);
    Frame2->setEnabled(false);
}

void Form17a::clearSegments() {
    {
        // Signals are blocked so that emptying List1 reports no row change while the hidden lists
        // still hold items.
        const QSignalBlocker block(List1);
        List1->clear();
    }
    for (QComboBox* stored : segmentLists())
        Clear(stored);
    // New segment names count from 0 again.
    Text11->setText(QStringLiteral("0"));
}

void Form17a::Command6_Click() {
    if (!segmentAccepted())
        return;
    const Fixture* table = form<Fixture>();
    // In 表格 mode each fixture row's quantity is stored and the mode flag is 1. In 手工 mode every
    // row stores 0.00, the flag is 0, and Text9 is reset to 0 before it is stored below.
    if (Option2->isChecked()) {
        for (int j = 0; j < kFixtureRows; ++j)
            AddItem(Combo10[j], table->Text5[j]->text());
        AddItem(Combo11, QStringLiteral("1"));
    } else {
        for (QComboBox* quantities : Combo10)
            AddItem(quantities, QStringLiteral("0.00"));
        AddItem(Combo11, QStringLiteral("0"));
        Text9->setText(QStringLiteral("0"));
    }
    {
        // The name uses the counter before it is raised. Signals are blocked so that no row change
        // reaches List1_Click partway through the add.
        const QSignalBlocker block(List1);
        AddItem(List1, QStringLiteral("计算管段") + Text11->text());
    }
    // The counter rises by one from its whole part, so 2 becomes 3. Deleting one segment never
    // lowers it, so names stay unique.
    Text11->setText(FullPrecision(std::floor(valueOf(Text11->text())) + 1));
    // The inputs are appended to the lists in the same call as List1's item, so index k in each
    // list belongs to List1 row k.
    AddItem(Combo3, Text1->text());
    AddItem(Combo4, Text2->text());
    AddItem(Combo5, Text3->text());
    AddItem(Combo6, Text4->text());
    AddItem(Combo7, Text5->text());
    AddItem(Combo8, Text10->text());
    AddItem(Combo9, Text9->text());
    AddItem(Combo2, Text(Combo1));
}

void Form17a::Command2_Click() {
    const int k = ListIndex(List1);
    if (k < 0)
        return;
    if (!segmentAccepted())
        return;
    // Each stored field at index k is overwritten from the box Command6 stored it from.
    const std::pair<QComboBox*, QLineEdit*> fields[] = {
        {Combo3, Text1}, {Combo4, Text2}, {Combo5, Text3}, {Combo6, Text4},
        {Combo7, Text5}, {Combo8, Text10}, {Combo9, Text9},
    };
    for (const auto& [stored, box] : fields)
        stored->setItemText(k, box->text());
    Combo11->setItemText(k, Option1->isChecked() ? QStringLiteral("0") : QStringLiteral("1"));
    Combo2->setItemText(k, Text(Combo1));
    const Fixture* table = form<Fixture>();
    // The quantities come from the fixture table's current rows, whichever mode is chosen.
    for (int j = 0; j < kFixtureRows; ++j)
        Combo10[j]->setItemText(k, table->Text5[j]->text());
}

void Form17a::Command3_Click() {
    const int k = ListIndex(List1);
    if (k < 0)
        return;
    const auto answer = TitledMessageBox(this, QStringLiteral("确定要清除所选择的数据吗？"), QMessageBox::Critical,
                                         QMessageBox::Ok | QMessageBox::Cancel);
    if (answer != QMessageBox::Ok)
        return;
    // Item k is removed from every parallel list first, each with its signals blocked, so the
    // lists and List1 stay aligned.
    for (QComboBox* stored : segmentLists()) {
        const QSignalBlocker block(stored);
        stored->removeItem(k);
    }
    const QSignalBlocker block(List1);
    delete List1->takeItem(k);
    // No row stays selected. Because the counter is not lowered, removing 计算管段1 out of three
    // leaves the next new one named 计算管段3.
    List1->setCurrentRow(-1);
    List1->clearSelection();
}

void Form17a::Command4_Click() {
    // Nothing is asked when the list is already empty.
    if (ListCount(List1) == 0)
        return;
    const auto answer = TitledMessageBox(this, QStringLiteral("本操作将清除所有管段数据，是否继续"),
                                         QMessageBox::Critical, QMessageBox::Ok | QMessageBox::Cancel);
    if (answer == QMessageBox::Ok)
        clearSegments();
}

void Form17a::List1_Click() {
    const int k = ListIndex(List1);
    if (k < 0)
        return;
    // The mode is set first because Option2_Click resets Text5 and restores the table from row k;
    // Text5 then receives the stored value.
    select(valueOf(List(Combo11, k)) != 0 ? Option2 : Option1);
    // Setting the type fires Combo1_Click, which writes its defaults into Text1, Text3 and Text4,
    // so the stored values are written after it.
    setText(Combo1, List(Combo2, k));
    Text1->setText(List(Combo3, k));
    Text2->setText(List(Combo4, k));
    Text3->setText(List(Combo5, k));
    Text4->setText(List(Combo6, k));
    Text5->setText(List(Combo7, k));
    Text10->setText(List(Combo8, k));
    Text9->setText(List(Combo9, k));
}

// The window is hidden rather than unloaded, so its inputs and stored segments remain for the next
// showing.
void Form17a::Command5_Click() {
    Hide();
}

void Form17a::Command1_Click() {
    // Results of earlier inputs go first: a refused calculation leaves the result boxes empty.
    for (QLineEdit* result : {Text6, Text7, Text12, Text8})
        result->clear();
    // A ticked 连续管段 computes over the stored list; otherwise only the current boxes are used.
    if (Check1->isChecked())
        segmentList();
    else
        singleSegment();
}

void Form17a::singleSegment() {
    if (!segmentAccepted())
        return;
    // Inputs that would divide by zero or give no number are asked for before anything is written.
    const auto quota = numberIn(this, Text1, QStringLiteral("请输入用水定额"), NumberRule::Positive);
    if (!quota)
        return;
    const auto hours = numberIn(this, Text2, QStringLiteral("请输入用水时数"), NumberRule::Positive);
    if (!hours)
        return;
    const auto kh = numberIn(this, Text3, QStringLiteral("请输入小时系数"), NumberRule::Positive);
    if (!kh)
        return;
    const auto persons = numberIn(this, Text4, QStringLiteral("请输入户均人数"), NumberRule::Positive);
    if (!persons)
        return;
    const auto e = numberIn(this, Text5, QStringLiteral("请输入当量数"), NumberRule::Positive);
    if (!e)
        return;
    const auto h = numberIn(this, Text10, QStringLiteral("请输入相同户数"), NumberRule::Positive);
    if (!h)
        return;
    // U0 comes out in percent, and the household count h cancels. For example, quota 250, Kh 2.5,
    // 3.5 persons, 24 h and 2 equivalents give 218750 / 34560 ≈ 6.33.
    const double u0 = (*quota * 100 * *kh * *persons * *h) / (*hours * 720 * *e * *h);
    // Each value passes through its FullPrecision text, so the check below sees the same numbers
    // the writes below recompute from the box texts. αc takes U0 as a fraction.
    const double alphaC = AlphaCExact(valueOf(FullPrecision(u0)) / 100);
    const double ng = *h * *e;
    const double qg = ProbabilityDesignFlow(valueOf(FullPrecision(alphaC)), ng);
    // Any non-finite value, or a flow that Format cannot show, refuses the input before any result
    // box is written.
    if (!std::isfinite(u0) || !std::isfinite(alphaC) || !std::isfinite(qg) || Format(qg, u"0.000").isEmpty()) {
        refuseInput(this, Text1, QStringLiteral("出流概率超出计算范围，请检查输入数据"));
        return;
    }
    Text6->setText(FullPrecision(u0));
    Text7->setText(FullPrecision(AlphaCExact(valueOf(Text6->text()) / 100)));
    Text8->setText(Format(ProbabilityDesignFlow(valueOf(Text7->text()), ng), u"0.000"));
    Text12->setText(FullPrecision(ng));
    // This is the maximum-hour flow of these households in L/s. With the numbers above and one
    // household, it is 250 × 3.5 × 2.5 / (24 × 3600) ≈ 0.0253.
    const double maxHour = *quota * *persons * *kh * *h / (*hours * 3600);
    // The user is asked only when the probability flow is the smaller one, and only a Yes replaces
    // it.
    if (valueOf(Text8->text()) < maxHour &&
        AskYesNo(this, QStringLiteral("设计用水人数超过表3.6.1，是否按最高时流量计算？")))
        Text8->setText(Format(maxHour, u"0.000"));
    handOver();
}

void Form17a::segmentList() {
    if (ListCount(List1) == 0) {
        TitledMessageBox(this, QStringLiteral("请输入管段数据"));
        return;
    }
    // A stored segment whose texts give no number, or no hours of use, cannot be summed: it is named.
    for (int k = 0; k < ListCount(List1); ++k) {
        // Hours must be positive because they divide; the other summed fields only need to parse.
        bool usable = ParseNumber(List(Combo4, k)).value_or(0) > 0;
        for (QComboBox* stored : {Combo3, Combo5, Combo6, Combo7, Combo8})
            usable = usable && ParseNumber(List(stored, k)).has_value();
        if (!usable) {
            TitledMessageBox(this, QStringLiteral("请修改") + List(List1, k) + QStringLiteral("的数据"));
            return;
        }
    }
    // The hidden sums restart at 0 on every calculation.
    Text13->setText(QStringLiteral("0"));
    Text12->setText(QStringLiteral("0"));
    Text15->setText(QStringLiteral("0"));
    // For each segment, Text13 adds the term whose ratio to Ng gives U0, and Text12 adds e × h
    // into Ng. Text15 adds the maximum-hour flow in L/s, rounded to three decimals at each step.
    for (int k = 0; k < ListCount(List1); ++k) {
        const double q0 = valueOf(List(Combo3, k));
        const double t = valueOf(List(Combo4, k));
        const double kh = valueOf(List(Combo5, k));
        const double m = valueOf(List(Combo6, k));
        const double e = valueOf(List(Combo7, k));
        const double h = valueOf(List(Combo8, k));
        Text13->setText(FullPrecision(valueOf(Text13->text()) + q0 * kh * m * h / (t * 720)));
        Text12->setText(FullPrecision(valueOf(Text12->text()) + e * h));
        Text15->setText(Format(valueOf(Text15->text()) + q0 * kh * m * h / (t * 3600), u"0.000"));
    }
    // U0 in percent is the summed term over the summed Ng. With a single segment this reduces to
    // the singleSegment formula.
    Text6->setText(FullPrecision(valueOf(Text13->text()) * 100 / valueOf(Text12->text())));
    Text7->setText(FullPrecision(AlphaCLinear(valueOf(Text6->text()))));
    const double ng = valueOf(Text12->text());
    // qg = 0.2 √Ng (αc (Ng − 1)^0.49 + 1). For Ng = 1 the bracket is 1 and qg is 0.2 L/s.
    Text8->setText(Format((valueOf(Text7->text()) * std::pow(ng - 1, 0.49) + 1) * (std::sqrt(ng) * 0.2), u"0.000"));
    // Text9 is not reset first, so it ends as the largest of its current value and every stored
    // one.
    for (int k = 0; k < ListCount(List1); ++k)
        if (valueOf(List(Combo9, k)) > valueOf(Text9->text()))
            Text9->setText(List(Combo9, k));
    // As for a single segment, the summed maximum-hour flow replaces the result only after a Yes.
    if (valueOf(Text8->text()) < valueOf(Text15->text()) &&
        AskYesNo(this, QStringLiteral("设计用水人数超过表3.6.1，是否按最高时流量计算？")))
        Text8->setText(Text15->text());
    handOver();
}

void Form17a::handOver() {
    // Form17 receives Text9 as its largest fixture flow, Ng as its equivalent, and the design flow
    // with its m³/h value (3.6 × L/s, so 0.500 gives 1.8). Form17's own calculation then runs on
    // these values.
    Form17* supply = form<Form17>();
    supply->Text2->setText(Text9->text());
    supply->Text1->setText(Text12->text());
    supply->Text3->setText(Text8->text());
    supply->Text12->setText(FullPrecision(valueOf(Text8->text()) * 3.6));
    supply->Command1_Click();
}
