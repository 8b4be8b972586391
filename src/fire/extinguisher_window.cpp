/*
 * Builds the portable-extinguisher window and its calculation. Form_Load fills the lists from the
 * extinguisher tables. Choosing a fire class, hazard level, building type, installation or
 * extinguisher type copies the matching rating, basis, minimum and factors into the boxes through
 * index-aligned lists. Command1_Click parses those boxes, refuses the first unusable one with the
 * results emptied, runs configureExtinguishers and writes the results, colouring the rating and
 * count boxes red on a warning. Command2_Click turns whatever the boxes hold into one report
 * sentence.
 */
#include "fire/extinguisher_window.h"

#include "common/box_behaviours.h"
#include "common/controls.h"
#include "common/list_control.h"
#include "common/message_box.h"
#include "common/number_format.h"
#include "fire/extinguisher_config.h"
#include "fire/extinguisher_ratings.h"

#include <QAction>
#include <QApplication>

namespace {

// Shown when the chosen type's rating for the chosen class is "0", both on choosing the type and
// on calculating.
const QString kUnsuitable = QStringLiteral("该灭火器不适于此类火灾，请重新选择");

// An editable drop-down list: the user may type a value over the chosen item.
QComboBox* editableList(QWidget* parent, const char* name, int left, int top, int width) {
    QComboBox* combo = qm::list(parent, name, left, top, width);
    combo->setEditable(true);
    // NoInsert keeps typed values out of the item list, so the list stays index-aligned with the
    // list it follows (Combo8 with Combo7, Combo9 with Combo6).
    combo->setInsertPolicy(QComboBox::NoInsert);
    // What the user types stays as typed: no completion to a longer item ("1" is not turned into "1.0").
    combo->setCompleter(nullptr);
    return combo;
}

} // namespace

using namespace qm;

Form5::Form5() : FormBase(QStringLiteral("Form5"), QStringLiteral("灭火器配置"), 11100, 4920) {
    QWidget* c = client();

    Frame1 = frame(c, "Frame1", QStringLiteral("设计参数"), 120, 60, 6180, 4740);
    struct InputRow {
        QLabel** caption;
        const char* captionName;
        const char* captionText;
    };
    const InputRow rows[] = {
        {&Label1, "Label1", "火灾类型"},  {&Label2, "Label2", "危险等级"},   {&Label3, "Label3", "保护面积m2"},
        {&Label5, "Label5", "建筑类型"},  {&Label6, "Label6", "灭火设施"},   {&Label7, "Label7", "灭火器规格"},
        {&Label8, "Label8", "设置点数量"}, {&Label9, "Label9", "修正系数"}, {&Label10, "Label10", "建筑附加系数"},
    };
    auto rowTop = [](int i) { return 330 + 480 * i; };
    for (int i = 0; i < 9; ++i)
        *rows[i].caption = label(Frame1, rows[i].captionName, QString::fromUtf8(rows[i].captionText), 120, rowTop(i) + 30,
                                 1260, 255);
    constexpr int fieldLeft = 1380;
    // Wide enough for the longest building type and installation to show whole.
    constexpr int fieldWidth = 4680;
    // Each field sits on its caption's row: Combo4 fire class, Combo5 hazard level, Text1 area,
    // Combo6 building type, Combo7 installation, Combo1 extinguisher type, Text5 site count,
    // Combo8 K1 and Combo9 K2.
    Combo4 = list(Frame1, "Combo4", fieldLeft, rowTop(0), fieldWidth);
    Combo5 = list(Frame1, "Combo5", fieldLeft, rowTop(1), fieldWidth);
    Text1 = box(Frame1, "Text1", QStringLiteral("1000"), fieldLeft, rowTop(2), fieldWidth, 300);
    Combo6 = list(Frame1, "Combo6", fieldLeft, rowTop(3), fieldWidth);
    Combo7 = list(Frame1, "Combo7", fieldLeft, rowTop(4), fieldWidth);
    Combo1 = list(Frame1, "Combo1", fieldLeft, rowTop(5), fieldWidth);
    Text5 = box(Frame1, "Text5", QStringLiteral("1"), fieldLeft, rowTop(6), fieldWidth, 300);
    Combo8 = editableList(Frame1, "Combo8", fieldLeft, rowTop(7), fieldWidth);
    Combo9 = editableList(Frame1, "Combo9", fieldLeft, rowTop(8), fieldWidth);

    Frame2 = frame(c, "Frame2", QStringLiteral("计算结果"), 6420, 60, 4560, 2400);
    struct ResultBox {
        QLabel** caption;
        const char* captionName;
        const char* captionText;
        QLineEdit** value;
        const char* valueName;
    };
    const ResultBox results[] = {
        {&Label19, "Label19", "配置基准m2/A", &Text2, "Text2"},
        {&Label18, "Label18", "灭火级别A", &Text10, "Text10"},
        {&Label34, "Label34", "每处灭火级别A", &Text9, "Text9"},
        {&Label38, "Label38", "每具最小配置A", &Text6, "Text6"},
        {&Label30, "Label30", "每处配置级别A", &Text7, "Text7"},
        {&Label21, "Label21", "每具灭火级别A", &Text3, "Text3"},
        {&Label32, "Label32", "每处配置数量", &Text8, "Text8"},
        {&Label27, "Label27", "总计配置数量", &Text12, "Text12"},
    };
    // Eight results in rows of three; for example, i = 4 lands in the middle column of the second
    // row (left 120 + 1470, top 1000).
    for (int i = 0; i < 8; ++i) {
        const int left = 120 + 1470 * (i % 3);
        const int top = 300 + 700 * (i / 3);
        *results[i].caption =
            label(Frame2, results[i].captionName, QString::fromUtf8(results[i].captionText), left, top, 1380, 255);
        *results[i].value = box(Frame2, results[i].valueName, QString(), left, top + 255, 1350, 300);
    }

    Command1 = button(c, "Command1", QStringLiteral("计 算"), 6660, 2700, 1200, 420);
    Command2 = button(c, "Command2", QStringLiteral("查  看"), 8100, 2700, 1200, 420);
    Command3 = button(c, "Command3", QStringLiteral("返  回"), 9540, 2700, 1200, 420);

    Frame3 = frame(c, "Frame3", QString(), 6420, 3600, 4560, 1200);
    QLabel** credits[] = {&caption1, &caption2, &caption3};
    const char* creditNames[] = {"caption1", "caption2", "caption3"};
    for (int i = 0; i < 3; ++i)
        *credits[i] = label(Frame3, creditNames[i], QString(), 150, 240 + 300 * i, 4260, 255);

    // Combo2 and Combo3 hold the A and B ratings in the order of Combo1's types; they are looked
    // up by index, and their texts fill Text3.
    Combo2 = list(c, "Combo2", 120, 5400, 1200);
    Combo3 = list(c, "Combo3", 1440, 5400, 1200);
    Label4 = label(c, "Label4", QString(), 2760, 5400, 6000, 255);

    计算器 = addCalculatorMenu();

    behave(Text1, SelectAllText | NumericKeyFilter | ClearOnDoubleClick);
    behave(Text5, SelectAllText | NumericKeyFilter);
    setTabOrder(Combo4, Combo5);
    setTabOrder(Combo5, Text1);
    setTabOrder(Text1, Combo6);
    setTabOrder(Combo6, Combo7);
    setTabOrder(Combo7, Combo1);
    setTabOrder(Combo1, Text5);
    setTabOrder(Text5, Combo8);
    setTabOrder(Combo8, Combo9);
    setTabOrder(Combo9, Command1);
    setTabOrder(Command1, Command2);
    setTabOrder(Command2, Command3);

    connect(Combo1, &QComboBox::currentIndexChanged, this, &Form5::Combo1_Click);
    connect(Combo4, &QComboBox::currentIndexChanged, this, &Form5::Combo4_Click);
    connect(Combo5, &QComboBox::currentIndexChanged, this, &Form5::Combo5_Click);
    connect(Combo6, &QComboBox::currentIndexChanged, this, &Form5::Combo6_Click);
    connect(Combo7, &QComboBox::currentIndexChanged, this, &Form5::Combo7_Click);
    connect(Command1, &QPushButton::clicked, this, &Form5::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Form5::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &Form5::Command3_Click);
}

void Form5::Form_Load() {
    CreditFooter(caption1, caption2, caption3);
    CaptionSuffix();
    for (const fire::ExtinguisherRow& row : fire::ExtinguisherTable()) {
        AddItem(Combo1, QString::fromUtf8(row.name));
        AddItem(Combo2, QString::fromUtf8(row.ratingA));
        AddItem(Combo3, QString::fromUtf8(row.ratingB));
    }
    for (const char* fireClass : fire::FireClasses())
        AddItem(Combo4, QString::fromUtf8(fireClass));
    for (const fire::HazardLevelRow& level : fire::HazardLevels())
        AddItem(Combo5, QString::fromUtf8(level.level));
    for (const fire::FactorRow& type : fire::BuildingTypes())
        AddItem(Combo6, QString::fromUtf8(type.item));
    for (const fire::FactorRow& installation : fire::ExtinguishingInstallations())
        AddItem(Combo7, QString::fromUtf8(installation.item));
    // Combo8 and Combo9 get the factors in the order Combo7 and Combo6 hold the items, which is
    // what lets Combo6_Click and Combo7_Click pass an index across.
    for (const fire::FactorRow& installation : fire::ExtinguishingInstallations())
        AddItem(Combo8, QString::fromUtf8(installation.factor));
    for (const fire::FactorRow& type : fire::BuildingTypes())
        AddItem(Combo9, QString::fromUtf8(type.factor));
    setListIndex(Combo4, 0);
    setListIndex(Combo5, 1);
    setListIndex(Combo6, 0);
    setListIndex(Combo7, 1);
    // Combo1 is chosen after Combo4 because Combo1_Click, on a change, picks the A or B rating by
    // Combo4's choice.
    setListIndex(Combo1, 33);
}

// Keeps both rating lists on the type's index and puts the B rating in Text3 when Combo4 is at 1,
// the A rating otherwise; a "0" there draws the unsuitable warning at once.
void Form5::Combo1_Click() {
    const int i = ListIndex(Combo1);
    setListIndex(Combo2, i);
    setListIndex(Combo3, i);
    Text3->setText(ListIndex(Combo4) == 1 ? Text(Combo3) : Text(Combo2));
    if (Text3->text() == QStringLiteral("0"))
        TitledMessageBox(this, kUnsuitable);
}

// Position 1 of the fire classes is class B. The letter is written into the six result captions
// because classLetter and the report read it back from there, and the basis and minimum follow the
// class.
void Form5::Combo4_Click() {
    const bool classB = ListIndex(Combo4) == 1;
    Text3->setText(classB ? Text(Combo3) : Text(Combo2));
    const QString letter = classB ? QStringLiteral("B") : QStringLiteral("A");
    Label19->setText(QStringLiteral("配置基准m2/") + letter);
    Label18->setText(QStringLiteral("灭火级别") + letter);
    Label34->setText(QStringLiteral("每处灭火级别") + letter);
    Label38->setText(QStringLiteral("每具最小配置") + letter);
    Label30->setText(QStringLiteral("每处配置级别") + letter);
    Label21->setText(QStringLiteral("每具灭火级别") + letter);
    writeBasisAndMinimum();
}

void Form5::Combo5_Click() {
    writeBasisAndMinimum();
}

// The rating basis and minimum rating per extinguisher of the chosen hazard level and fire class.
void Form5::writeBasisAndMinimum() {
    // The range check lets this run before a hazard level is chosen, or with an index outside the
    // table; Text2 and Text6 then keep their texts.
    const int level = ListIndex(Combo5);
    if (level < 0 || level >= static_cast<int>(fire::HazardLevels().size()))
        return;
    const fire::HazardLevelRow& row = fire::HazardLevels()[level];
    const bool classA = ListIndex(Combo4) == 0;
    Text2->setText(QString::fromUtf8(classA ? row.basisA : row.basisB));
    Text6->setText(QString::fromUtf8(classA ? row.minimumA : row.minimumB));
}

void Form5::Combo6_Click() {
    // Combo9 holds the building factors in Combo6's order, so the same index gives the chosen
    // type's K2; the user may still type another factor over it.
    setListIndex(Combo9, ListIndex(Combo6));
}

void Form5::Combo7_Click() {
    setListIndex(Combo8, ListIndex(Combo7));
}

// The last character of Label21's caption, "A" or "B" as Combo4_Click wrote it.
QString Form5::classLetter() const {
    return Label21->text().right(1);
}

// Parses the text; when it is not a number, shows `message` and moves the focus to `focus`, and
// the caller then empties the results.
std::optional<double> Form5::numberIn(QWidget* focus, const QString& text, const QString& message) {
    const std::optional<double> value = ParseNumber(text);
    if (!value) {
        TitledMessageBox(this, message);
        focus->setFocus(Qt::OtherFocusReason);
    }
    return value;
}

// Turning red off restores the application palette's base colour for this widget, not a colour
// saved beforehand.
void Form5::setRed(QLineEdit* box, bool red) {
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, red ? QColor(255, 0, 0) : QApplication::palette(box).color(QPalette::Base));
    box->setPalette(palette);
}

// A refused calculation empties the results of earlier inputs with their warning colours.
void Form5::clearResults() {
    // Text2, Text3 and Text6 come from the lists and are kept; only the computed boxes are
    // emptied.
    for (QLineEdit* result : {Text10, Text9, Text8, Text7, Text12})
        result->clear();
    setRed(Text3, false);
    setRed(Text8, false);
}

void Form5::Command1_Click() {
    // Text3 stays empty until a type's rating has been put there.
    if (Text3->text().isEmpty()) {
        clearResults();
        TitledMessageBox(this, QStringLiteral("请选择灭火器规格！"));
        return;
    }
    if (Text5->text().isEmpty()) {
        clearResults();
        TitledMessageBox(this, QStringLiteral("请输入设置点数量！"));
        Text5->setFocus(Qt::OtherFocusReason);
        return;
    }

    // Inputs that would leave a result without a number are refused before any result is written.
    fire::ExtinguisherInputs in;
    // The order of the checks decides which box gets the focus when several are bad: area, K1, K2,
    // site count, rating, basis, minimum. The factors come from the editable text of Combo8 and
    // Combo9, so a typed factor is used as typed.
    const auto area = numberIn(Text1, Text1->text(), QStringLiteral("请输入保护面积！"));
    if (!area)
        return clearResults();
    const auto installation = numberIn(Combo8, Combo8->currentText(), QStringLiteral("请输入修正系数！"));
    if (!installation)
        return clearResults();
    const auto building = numberIn(Combo9, Combo9->currentText(), QStringLiteral("请输入建筑附加系数！"));
    if (!building)
        return clearResults();
    // The site count divides the unit rating, so it must be above zero; zero or negative counts
    // get the same message as an empty box.
    const std::optional<double> sites = ParseNumber(Text5->text());
    if (!sites || *sites <= 0) {
        clearResults();
        TitledMessageBox(this, QStringLiteral("请输入设置点数量！"));
        Text5->setFocus(Qt::OtherFocusReason);
        return;
    }
    const std::optional<double> rating = ParseNumber(Text3->text());
    // A rating of zero or below, such as the table's "0" for an unsuitable type, draws
    // kUnsuitable; a text that is not a number draws the choose-a-type message.
    if (!rating || *rating <= 0) {
        clearResults();
        TitledMessageBox(this, rating ? kUnsuitable : QStringLiteral("请选择灭火器规格！"));
        Combo1->setFocus(Qt::OtherFocusReason);
        return;
    }
    const std::optional<double> basis = ParseNumber(Text2->text());
    if (!basis || *basis <= 0) {
        clearResults();
        TitledMessageBox(this, QStringLiteral("配置基准应为大于0的数值！"));
        Text2->setFocus(Qt::OtherFocusReason);
        return;
    }
    const auto minimum = numberIn(Text6, Text6->text(), QStringLiteral("请输入每具最小配置！"));
    if (!minimum)
        return clearResults();
    in.areaM2 = *area;
    in.installationFactor = *installation;
    in.buildingFactor = *building;
    in.siteCount = *sites;
    in.rating = *rating;
    in.basis = *basis;
    in.minimumRating = *minimum;

    const fire::ExtinguisherConfiguration result = fire::configureExtinguishers(in);
    if (result.outOfRange) {
        clearResults();
        TitledMessageBox(this, QStringLiteral("计算结果超出计算范围，请检查输入数据！"));
        Text1->setFocus(Qt::OtherFocusReason);
        return;
    }
    Text10->setText(result.unitRating);
    Text9->setText(result.siteRating);
    Text8->setText(result.perSite);
    // With more than five per site, Text8 turns red and Text3 turns red only if the type is also
    // below the minimum, with one message about the count; being below the minimum alone colours
    // both boxes. The results are written in every case.
    if (result.tooManyPerSite) {
        setRed(Text8, true);
        setRed(Text3, result.belowMinimum);
        TitledMessageBox(this, QStringLiteral("每处设置的灭火器数量超过规范规定【GBJ50140-2005-6.1.2】！请增加设置点数量或改变灭火器规格！"));
    } else if (result.belowMinimum) {
        setRed(Text3, true);
        setRed(Text8, true);
        TitledMessageBox(this, QStringLiteral("灭火器规格偏小，不能没满足规范最小配置级别要求！"));
    } else {
        setRed(Text3, false);
        setRed(Text8, false);
    }
    Text7->setText(result.siteProvided);
    Text12->setText(result.total);
}

void Form5::Command2_Click() {
    // A report needs a calculation to restate.
    const std::optional<double> perSite = ParseNumber(Text8->text());
    if (!perSite) {
        TitledMessageBox(this, QStringLiteral("请先计算！"));
        return;
    }
    // Label4 holds the warning suffix and is emptied when the count is five or fewer.
    Label4->setText(*perSite > 5 ? QStringLiteral("（超过规范规定【GBJ50140-2005-6.1.2】，不推荐采用）") : QString());
    const std::optional<double> siteRating = ParseNumber(Text9->text());
    // Only the site rating is rounded to two decimals; a text that is not a number goes in as it
    // stands.
    const QString siteRatingText = siteRating ? Format(*siteRating, u"0.00") : Text9->text();
    const QString letter = classLetter();
    // The last four characters of Label19 are "m2/A" or "m2/B", the basis unit placed after the
    // number.
    ReportToViewer(QStringLiteral("建筑面积为") + Text1->text() + QStringLiteral("m2，") + Text(Combo5) +
                   QStringLiteral("，") + Text(Combo4) + QStringLiteral("，配置基准") + Text2->text() +
                   Label19->text().right(4) + QStringLiteral("，计算单元最小灭火级别") + Text10->text() + letter +
                   QStringLiteral("，灭火器设置点数") + Text5->text() + QStringLiteral("处，每处灭火级别") +
                   siteRatingText + letter + QStringLiteral("，选用") + Text(Combo1) + Text8->text() +
                   QStringLiteral("具，实际配置级别为") + Text7->text() + letter + QStringLiteral("，共配置灭火器") +
                   Text12->text() + QStringLiteral("具") + Label4->text() + QStringLiteral("。"));
}

void Form5::Command3_Click() {
    Unload();
}

bool Form5::Form_Unload() {
    showHome(true);
    return false;
}
