/*
 * Looks up the equivalent length of a threaded fitting: the tabulated length for a fitting and
 * size, times the chosen connection's factor, is shown in Text2. Hidden Combo4 holds the current
 * fitting's lengths by size row, and Combo5 holds the factors by connection row. With 多配件 ticked,
 * each List1 row keeps its fitting, size and connection positions, count and length in Combo6 to
 * Combo10 at the same row. totalRows sums count × length into Text3. Every add, change, removal
 * and clear touches List1 and all five field lists together, so their rows stay aligned.
 */
#include "pipes/fitting_length_window.h"

#include "common/box_behaviours.h"
#include "common/controls.h"
#include "common/list_control.h"
#include "common/message_box.h"
#include "common/number_format.h"
#include "common/twips.h"
#include "pipes/fitting_lengths.h"

#include <QMenuBar>
#include <QSignalBlocker>

#include <cmath>

namespace {

// Reads a stored list position back from a hidden field. QString::toInt gives 0 for text that is
// not a whole number, which selects the first item.
int storedIndex(const QComboBox* c, int row) {
    return qm::List(c, row).toInt();
}

// Edits a hidden field with its signals blocked, so the change emits no index or text signal.
void replaceItem(QComboBox* c, int row, const QString& text) {
    const QSignalBlocker block(c);
    c->setItemText(row, text);
}

void removeItem(QComboBox* c, int row) {
    const QSignalBlocker block(c);
    c->removeItem(row);
}

} // namespace

Form0a::Form0a() : FormBase(QStringLiteral("Form0a"), QStringLiteral("管件当量长度"), 6720, 5100) {
    QWidget* c = client();

    Label1 = qm::label(c, "Label1", QStringLiteral("请选择管件"), 120, 120, 2520, 255);
    Combo1 = qm::list(c, "Combo1", 120, 380, 2520);
    Label2 = qm::label(c, "Label2", QStringLiteral("请管件连接方式"), 120, 800, 2520, 255);
    Combo3 = qm::list(c, "Combo3", 120, 1060, 2520);
    Label3 = qm::label(c, "Label3", QStringLiteral("请选择管径"), 120, 1480, 2520, 255);
    Combo2 = qm::list(c, "Combo2", 120, 1740, 2520);
    Label4 = qm::label(c, "Label4", QStringLiteral("当量长度m"), 120, 2160, 1200, 255);
    Text2 = qm::box(c, "Text2", QString(), 120, 2420, 1200, 300);
    Text2->setReadOnly(true);
    Label5 = qm::label(c, "Label5", QStringLiteral("管件数量"), 1440, 2160, 1200, 255);
    Text1 = qm::box(c, "Text1", QStringLiteral("0"), 1440, 2420, 1200, 300);
    Check1 = qm::made(new QCheckBox(QStringLiteral("多配件"), c), "Check1", 120, 2900, 1200, 300);
    Command3 = qm::button(c, "Command3", QStringLiteral(" 添  加"), 1440, 2850, 1200, 400);

    Frame2 = qm::frame(c, "Frame2", QStringLiteral("计算结果"), 2880, 60, 3720, 3900);
    Label6 = qm::label(Frame2, "Label6", QStringLiteral("管件统计"), 150, 300, 3000, 255);
    List1 = qm::made(new QListWidget(Frame2), "List1", 150, 560, 3420, 2160);
    Command4 = qm::button(Frame2, "Command4", QStringLiteral("修  改"), 150, 2820, 1020, 400);
    Command6 = qm::button(Frame2, "Command6", QStringLiteral("删  除"), 1350, 2820, 1020, 400);
    Command5 = qm::button(Frame2, "Command5", QStringLiteral("清  空"), 2550, 2820, 1020, 400);
    Label7 = qm::label(Frame2, "Label7", QStringLiteral("总当量长度m"), 150, 3420, 1500, 255);
    Text3 = qm::box(Frame2, "Text3", QStringLiteral("0"), 1800, 3380, 1770, 300);
    Text3->setReadOnly(true);

    Command1 = qm::button(c, "Command1", QStringLiteral("计  算"), 120, 3480, 1200, 420);
    Command2 = qm::button(c, "Command2", QStringLiteral("返  回"), 1440, 3480, 1200, 420);
    setDefaultButton(Command1);
    setCancelButton(Command2);

    Frame3 = qm::frame(c, "Frame3", QString(), 120, 4080, 6480, 960);
    QLabel** credits[] = {&caption1, &caption2, &caption3};
    const char* creditNames[] = {"caption1", "caption2", "caption3"};
    for (int i = 0; i < 3; ++i) {
        *credits[i] = qm::label(Frame3, creditNames[i], QString(), 150, 180 + 240 * i, 6180, 240);
    }

    QComboBox** hidden[] = {&Combo4, &Combo5, &Combo6, &Combo7, &Combo8, &Combo9, &Combo10};
    const char* hiddenNames[] = {"Combo4", "Combo5", "Combo6", "Combo7", "Combo8", "Combo9", "Combo10"};
    for (int i = 0; i < 7; ++i)
        *hidden[i] = qm::list(c, hiddenNames[i], 7000, 120 + 400 * i, 1200);

    计算器 = addCalculatorMenu();

    qm::behave(Text1, qm::SelectAllText | qm::DigitKeyFilter);
    qm::behave(Text2, qm::SelectAllText);
    qm::behave(Text3, qm::SelectAllText);

    connect(Combo1, &QComboBox::currentIndexChanged, this, &Form0a::Combo1_Click);
    connect(Combo2, &QComboBox::currentIndexChanged, this, &Form0a::Combo2_Click);
    connect(Combo3, &QComboBox::currentIndexChanged, this, &Form0a::Combo3_Click);
    connect(Check1, &QCheckBox::toggled, this, &Form0a::Check1_Click);
    connect(Command3, &QPushButton::clicked, this, &Form0a::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &Form0a::Command4_Click);
    connect(Command6, &QPushButton::clicked, this, &Form0a::Command6_Click);
    connect(Command5, &QPushButton::clicked, this, &Form0a::Command5_Click);
    connect(Command1, &QPushButton::clicked, this, &Form0a::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Form0a::Command2_Click);
    // A click on a row, also on the row already selected, and a selection moved by keyboard or code.
    connect(List1, &QListWidget::itemClicked, this, &Form0a::List1_Click);
    // A click raises both signals, so List1_Click can run twice for one click. The second run
    // selects the same rows again.
    connect(List1, &QListWidget::currentRowChanged, this, &Form0a::List1_Click);

    // The count box, 计算, 添加 and the result frame with its list and buttons stay disabled until
    // Check1 is ticked.
    setMultiFittingControlsEnabled(false);
}

void Form0a::Form_Load() {
    CreditFooter(caption1, caption2, caption3);
    CaptionSuffix();
    QStringList fittings;
    for (const qm::FittingLengthRow& row : qm::EquivalentLengthTable)
        fittings << QString::fromUtf8(row.fitting);
    qm::Fill(Combo1, fittings);
    QStringList sizes;
    for (const char* size : qm::kFittingSizeLabels)
        sizes << QString::fromUtf8(size);
    qm::Fill(Combo2, sizes);
    QStringList kinds, factors;
    for (const qm::FittingConnection& kind : qm::kFittingConnections) {
        kinds << QString::fromUtf8(kind.name);
        factors << QString::fromUtf8(kind.factor);
    }
    qm::Fill(Combo3, kinds);
    qm::Fill(Combo5, factors);
    // The factor row is selected first. The fitting and connection choices then, through their
    // handlers where the index changes, load the lengths, select row 0 and show the one-fitting
    // length.
    qm::setListIndex(Combo5, 0);
    qm::setListIndex(Combo1, 0);
    qm::setListIndex(Combo3, 0);
}

// A new fitting loads its lengths and always starts again at DN15.
void Form0a::Combo1_Click() {
    const int fitting = qm::ListIndex(Combo1);
    // The bounds check keeps a cleared or out-of-table selection from indexing the table, and
    // Combo4 then keeps the lengths it had.
    if (fitting >= 0 && fitting < int(qm::EquivalentLengthTable.size())) {
        QStringList lengths;
        for (const char* length : qm::EquivalentLengthTable[std::size_t(fitting)].lengths)
            lengths << QString::fromUtf8(length);
        qm::Fill(Combo4, lengths);
    }
    QStringList sizes;
    for (const char* size : qm::kFittingSizeLabels)
        sizes << QString::fromUtf8(size);
    qm::Fill(Combo2, sizes);
    qm::setListIndex(Combo2, 0);
}

void Form0a::Combo2_Click() {
    // Combo4 runs parallel to Combo2, so the size row picks that size's length for the current
    // fitting.
    qm::setListIndex(Combo4, qm::ListIndex(Combo2));
    showOneFittingLength();
}

void Form0a::Combo3_Click() {
    qm::setListIndex(Combo5, qm::ListIndex(Combo3));
    showOneFittingLength();
}

void Form0a::showOneFittingLength() {
    // Worked example: a length of 1.2 with a factor of 0.5 shows 0.60. This text, rounded to two
    // decimals, is what 添加 stores as the row's length.
    Text2->setText(qm::Format(qm::Val(qm::Text(Combo4)) * qm::Val(qm::Text(Combo5)), u"0.00"));
}

void Form0a::setMultiFittingControlsEnabled(bool enabled) {
    Text1->setEnabled(enabled);
    Command1->setEnabled(enabled);
    Command3->setEnabled(enabled);
    Frame2->setEnabled(enabled);
}

void Form0a::Check1_Click() {
    if (Check1->isChecked()) {
        setMultiFittingControlsEnabled(true);
    } else {
        // Command5_Click asks for confirmation first. After Cancel the rows stay in List1, which
        // is then disabled along with Frame2.
        Command5_Click();
        setMultiFittingControlsEnabled(false);
    }
}

QString Form0a::displayLine() const {
    // Example: size DN25 with a count of 3 ends the line in DN25×3. The fitting name and the
    // connection in full-width brackets come first.
    return qm::Text(Combo1) + QStringLiteral("（") + qm::Text(Combo3) + QStringLiteral("）") + qm::Text(Combo2) +
           QStringLiteral("×") + Text1->text();
}

void Form0a::Command3_Click() {
    {
        // Signals are blocked while adding, so currentRowChanged cannot run List1_Click before the
        // five fields exist. The previous selection is then restored.
        const QSignalBlocker block(List1);
        const int selected = List1->currentRow();
        List1->addItem(displayLine());
        List1->setCurrentRow(selected);
    }
    // The fields are appended in List1's order. Text3 is not updated until 计算, 修改 or 删除.
    qm::AddItem(Combo6, QString::number(qm::ListIndex(Combo1)));
    qm::AddItem(Combo7, QString::number(qm::ListIndex(Combo2)));
    qm::AddItem(Combo8, QString::number(qm::ListIndex(Combo3)));
    qm::AddItem(Combo9, Text1->text());
    qm::AddItem(Combo10, Text2->text());
}

// Replaces the selected row; the total follows at once.
void Form0a::Command4_Click() {
    const int row = List1->currentRow();
    if (row < 0)
        return;
    // The row is rewritten in place at the same index in List1 and in all five fields, so
    // positions stay aligned.
    List1->item(row)->setText(displayLine());
    replaceItem(Combo6, row, QString::number(qm::ListIndex(Combo1)));
    replaceItem(Combo7, row, QString::number(qm::ListIndex(Combo2)));
    replaceItem(Combo8, row, QString::number(qm::ListIndex(Combo3)));
    replaceItem(Combo9, row, Text1->text());
    replaceItem(Combo10, row, Text2->text());
    totalRows();
}

// Removes the selected row; the total follows at once.
void Form0a::Command6_Click() {
    const int row = List1->currentRow();
    if (List1->count() == 0 || row < 0)
        return;
    // Removing the same row from each list shifts all later rows down by one together. Afterwards
    // no row is selected, and with signals blocked List1_Click does not run.
    for (QComboBox* field : {Combo6, Combo7, Combo8, Combo9, Combo10})
        removeItem(field, row);
    {
        const QSignalBlocker block(List1);
        delete List1->takeItem(row);
        List1->setCurrentRow(-1);
    }
    totalRows();
}

void Form0a::Command5_Click() {
    if (List1->count() == 0)
        return;
    if (qm::TitledMessageBox(this, QStringLiteral("确定要清除所选择的数据吗？"), QMessageBox::Critical,
                             QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
        return;
    {
        const QSignalBlocker block(List1);
        List1->clear();
    }
    for (QComboBox* field : {Combo6, Combo7, Combo8, Combo9, Combo10})
        qm::Clear(field);
    Text3->setText(QStringLiteral("0"));
}

void Form0a::Command1_Click() {
    if (List1->count() == 0)
        return;
    totalRows();
}

void Form0a::totalRows() {
    // The running total is re-read from its two-decimal text at each step; it is shown only once every
    // row has a count and the sum stays within the range of a number.
    QString total = QStringLiteral("0");
    const int rows = List1->count();
    for (int i = 0; i < rows; ++i) {
        const std::optional<double> count = qm::ParseNumber(qm::List(Combo9, i));
        // Worked example: rows 2 × 0.60 and 3 × 1.25 go 0 → 1.20 → 4.95, each partial sum rounded
        // to two decimals as text before the next row is added.
        const double next = count ? qm::Val(total) + *count * qm::Val(qm::List(Combo10, i)) : 0.0;
        if (!count || !std::isfinite(next)) {
            Text3->clear(); // no total of an earlier list is left standing
            qm::TitledMessageBox(this, QStringLiteral("请输入管件数量！"));
            // The failing row is selected and List1_Click is called directly, since a row that was
            // already current emits no currentRowChanged.
            qm::setListIndex(List1, i);
            List1_Click();
            Text1->setFocus(Qt::OtherFocusReason);
            return;
        }
        total = qm::Format(next, u"0.00");
    }
    Text3->setText(total);
}

void Form0a::List1_Click() {
    const int row = List1->currentRow();
    // The upper bound covers a List1 row that has no stored fields.
    if (row < 0 || row >= qm::ListCount(Combo6))
        return;
    // The fitting is set first because Combo1_Click resets the size to row 0. The stored size and
    // connection are set after it and prevail.
    qm::setListIndex(Combo1, storedIndex(Combo6, row));
    qm::setListIndex(Combo2, storedIndex(Combo7, row));
    qm::setListIndex(Combo3, storedIndex(Combo8, row));
    Text1->setText(qm::List(Combo9, row));
}

void Form0a::Command2_Click() {
    ReturnToHome();
}

bool Form0a::Form_Unload() {
    qm::showHome(true);
    return false;
}
