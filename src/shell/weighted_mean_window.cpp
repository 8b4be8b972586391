/*
 * Builds the weighted-coefficient calculator: a grid of coefficient and quantity pairs, two input
 * boxes with an add button, a result box, and four boxes below the visible area. Command1_Click
 * writes the two input texts into the grid's first free row. Command2_Click reads every data row
 * into pairs, passes them to qm::tools::weightedMean, and shows the sums with either the mean or a
 * message for the failing status. Form_Load sets up the grid's header and row numbers.
 */
#include "shell/weighted_mean_window.h"

#include "common/controls.h"
#include "common/box_behaviours.h"
#include "common/flex_grid.h"
#include "common/fonts.h"
#include "common/grid_cell_editor.h"
#include "common/message_box.h"
#include "common/twips.h"
#include "shell/weighted_mean.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using qm::named;
using qm::label;
using qm::box;
using qm::button;
using qm::frame;

Form20::Form20() : FormBase(QStringLiteral("Form20"), QStringLiteral("加权系数计算器"), 5145, 4185) {
    QWidget* c = client();
    Frame1 = frame(c, "Frame1", QStringLiteral("数据列表"), 45, 45, 3750, 4050);
    Grid1 = named(new qm::FlexGrid(Frame1), "Grid1");
    qm::place(Grid1, 120, 195, 3495, 3720);
    Grid1->setFont(qm::interfaceFont(10.5));
    qm::setupFlexGrid(Grid1, 20, 3, 1, 1);
    Grid1->setColumnWidth(0, qm::twips(540));
    Grid1->setColumnWidth(1, qm::twips(1260));
    Grid1->setColumnWidth(2, qm::twips(1260));

    Frame2 = frame(c, "Frame2", QStringLiteral("数据输入"), 3870, 45, 1250, 2175);
    Label2 = label(Frame2, "Label2", QStringLiteral("系数"), 100, 250, 1000, 240);
    Text1 = box(Frame2, "Text1", QString(), 100, 500, 1000, 350);
    Label3 = label(Frame2, "Label3", QStringLiteral("数量"), 100, 1000, 1000, 240);
    Text2 = box(Frame2, "Text2", QString(), 100, 1250, 1000, 350);
    Command1 = button(Frame2, "Command1", QStringLiteral("添  加"), 135, 1710, 1000, 350);

    Frame3 = frame(c, "Frame3", QStringLiteral("数据输入"), 3870, 2250, 1250, 960);
    Label6 = label(Frame3, "Label6", QStringLiteral("加权系数"), 100, 250, 1000, 240);
    Text3 = box(Frame3, "Text3", QString(), 100, 500, 1000, 350);

    Command2 = button(c, "Command2", QStringLiteral("计  算"), 3870, 3300, 1250, 350);
    Command3 = button(c, "Command3", QStringLiteral("返  回"), 3870, 3750, 1250, 350);

    // Below the visible area: the running sums and the cell editor.
    Label4 = label(c, "Label4", QStringLiteral("统计值"), 270, 4410, 1185, 285);
    // Text5 and Text6 start with placeholder texts. Command2_Click overwrites them on every run,
    // failed runs included.
    Text5 = box(c, "Text5", QStringLiteral("Text5"), 315, 4770, 1050, 285);
    Label5 = label(c, "Label5", QStringLiteral("统计数量"), 1530, 4410, 1185, 285);
    Text6 = box(c, "Text6", QStringLiteral("Text6"), 1530, 4770, 1050, 285);
    Label1 = label(c, "Label1", QStringLiteral("编辑单元格"), 360, 5265, 1185, 285);
    Text4 = box(c, "Text4", QStringLiteral("TEXT4"), 360, 5580, 1095, 330);

    qm::behave(Text1, qm::SelectAllText | qm::NumericKeyFilter);
    qm::behave(Text2, qm::SelectAllText | qm::NumericKeyFilter);
    qm::behave(Text3, qm::SelectAllText);

    // Tab visits these widgets in this order, inputs first. Text4, the cell editor box, follows
    // the grid.
    QWidget* order[] = {Text1, Text2, Command1, Grid1, Text4, Text3, Command2, Text5, Text6, Command3};
    for (size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);
    // The running sums take the focus from Tab although they lie below the visible area.
    keepTabStopOutOfSight(Text5);
    keepTabStopOutOfSight(Text6);

    setCancelButton(Command3);
    connect(Command1, &QPushButton::clicked, this, &Form20::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Form20::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &Form20::Command3_Click);
}

void Form20::Form_Load() {
    CaptionSuffix();
    // The editor is created here, not in the constructor, so cellEditor() returns nullptr until
    // Form_Load has run.
    cellEditor_ = new qm::GridCellEditor(Grid1, Text4);
    qm::setTextMatrix(Grid1, 0, 0, QStringLiteral("序号"));
    // The captions of columns 1 and 2 are copied at load from the labels of the two input boxes.
    qm::setTextMatrix(Grid1, 0, 1, Label2->text());
    qm::setTextMatrix(Grid1, 0, 2, Label3->text());
    // Row 0 is the header. Every other row gets its number in column 0, so empty rows still show a
    // number.
    for (int row = 1; row < qm::Rows(Grid1); ++row)
        qm::setTextMatrix(Grid1, row, 0, QString::number(row));
    Text1->setFocus(Qt::OtherFocusReason);
}

void Form20::Command1_Click() {
    // A pair needs both texts. With either box empty, the click does nothing and the focus stays
    // where it was.
    if (Text1->text().isEmpty() || Text2->text().isEmpty())
        return;
    // Two empty rows stay below the last pair added with the button.
    qm::fillFirstFreeRow(Grid1, 2, {Text1->text(), Text2->text()}, [](int row) { return QString::number(row); });
    // The focus goes back to the coefficient box with its text selected, also when it had the focus.
    Text1->setFocus(Qt::OtherFocusReason);
    Text1->selectAll();
}

void Form20::Command2_Click() {
    std::vector<qm::tools::WeightedPair> pairs;
    // Every data row is passed, empty ones too. weightedMean stops at the first empty quantity, so
    // a pair typed below a gap is ignored.
    for (int row = 1; row < qm::Rows(Grid1); ++row)
        pairs.push_back({qm::TextMatrix(Grid1, row, 1), qm::TextMatrix(Grid1, row, 2)});
    const qm::tools::WeightedMean result = qm::tools::weightedMean(pairs);
    using Status = qm::tools::WeightedMean::Status;
    // The sums are written before the status is checked. On a failure they hold the sums of the
    // pairs read before the failing one.
    Text5->setText(result.sumProducts);
    Text6->setText(result.sumQuantities);
    switch (result.status) {
    case Status::Ok:
        Text3->setText(result.mean);
        return;
    case Status::NoPairs:
        Text3->clear();
        qm::TitledMessageBox(this, QStringLiteral("请输入数据！"));
        Text1->setFocus(Qt::OtherFocusReason);
        return;
    case Status::ZeroQuantity:
        Text3->clear();
        qm::TitledMessageBox(this, QStringLiteral("数量合计为0，无法计算加权系数！"));
        return;
    case Status::NotANumber:
        Text3->clear();
        // badPair is zero-based and the data starts at grid row 1, so the pair at index 2 sits in
        // row 3.
        qm::TitledMessageBox(this,
                             QStringLiteral("第") + QString::number(result.badPair + 1) + QStringLiteral("行数据有误，请检查！"));
        return;
    }
}

void Form20::Command3_Click() {
    ReturnToHome();
}

// Closing shows the home window and only hides this one, so the pairs in the grid are still there
// the next time it is shown.
bool Form20::Form_QueryUnload(bool closeBox) {
    Q_UNUSED(closeBox);
    qm::showHome(false);
    Hide();
    return false;
}
