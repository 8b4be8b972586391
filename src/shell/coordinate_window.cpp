/*
 * Builds the coordinate calculator window, where four boxes take the base X and Y and a point's X
 * and Y, and each 计算 appends one row to five lists at once. List1 and List5 show the point, the
 * hidden List3 and List4 keep its two formatted differences, and List2 shows them as a pair whose
 * order Check3 picks. The pair rebuild, the linked selection and the export all rely on the lists
 * sharing row numbers, so a row added to or taken from one list must be matched in the others.
 */
#include "shell/coordinate_window.h"

#include "common/controls.h"
#include "common/box_behaviours.h"
#include "common/file_dialog.h"
#include "common/list_control.h"
#include "common/message_box.h"
#include "common/twips.h"
#include "shell/coordinate_list.h"
#include "shell/exact_decimal.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>

using qm::made;
using qm::button;

Form33::Form33() : FormBase(QStringLiteral("Form33"), QStringLiteral("坐标计算器"), 7005, 3855) {
    QWidget* c = client();
    Label1 = made(new QLabel(QStringLiteral("X基点坐标"), c), "Label1", 60, 60, 1080, 240);
    Check1 = made(new QCheckBox(QStringLiteral("锁"), c), "Check1", 1200, 30, 600, 270);
    Text1 = made(new QLineEdit(c), "Text1", 60, 300, 1740, 315);
    Label2 = made(new QLabel(QStringLiteral("Y基点坐标"), c), "Label2", 60, 705, 1080, 240);
    Check2 = made(new QCheckBox(QStringLiteral("锁"), c), "Check2", 1200, 675, 600, 270);
    Text2 = made(new QLineEdit(c), "Text2", 60, 945, 1740, 315);
    Label3 = made(new QLabel(QStringLiteral("X坐标"), c), "Label3", 60, 1350, 1740, 240);
    Text3 = made(new QLineEdit(c), "Text3", 60, 1590, 1740, 315);
    Label4 = made(new QLabel(QStringLiteral("Y坐标"), c), "Label4", 60, 1995, 1740, 240);
    Text4 = made(new QLineEdit(c), "Text4", 60, 2235, 1740, 315);

    Label5 = made(new QLabel(QStringLiteral("X坐标"), c), "Label5", 1920, 60, 1335, 240);
    List1 = made(new QListWidget(c), "List1", 1920, 300, 1335, 2250);
    Label6 = made(new QLabel(QStringLiteral("Y坐标"), c), "Label6", 3300, 60, 1335, 240);
    List5 = made(new QListWidget(c), "List5", 3300, 300, 1335, 2250);
    Label7 = made(new QLabel(QStringLiteral("坐标距离"), c), "Label7", 4680, 60, 1000, 240);
    Check3 = made(new QCheckBox(QStringLiteral("XY倒置"), c), "Check3", 5760, 30, 1185, 270);
    List2 = made(new QListWidget(c), "List2", 4680, 300, 2265, 2250);
    // Below the visible area: the differences as numbers.
    List3 = made(new QListWidget(c), "List3", 1920, 4200, 1335, 600);
    // List4 lines up with List3 row for row; holding dX and dY apart lets rebuildPairs rewrite
    // List2 in either order without splitting its text.
    List4 = made(new QListWidget(c), "List4", 3300, 4200, 1335, 600);

    Frame3 = made(new QGroupBox(c), "Frame3", 60, 2670, 3720, 1110);
    caption1 = made(new QLabel(QStringLiteral("说明"), Frame3), "caption1", 120, 150, 3500, 240);
    caption2 = made(new QLabel(QStringLiteral("说明"), Frame3), "caption2", 120, 450, 3500, 240);
    caption3 = made(new QLabel(QStringLiteral("说明"), Frame3), "caption3", 120, 750, 3500, 240);
    Command1 = button(c, "Command1", QStringLiteral("计 算"), 3900, 2730, 1200, 1050);
    Command3 = button(c, "Command3", QStringLiteral("保  存"), 5220, 2730, 1725, 480);
    Command2 = button(c, "Command2", QStringLiteral("返  回"), 5220, 3300, 1725, 480);

    for (QLineEdit* b : {Text1, Text2, Text3, Text4})
        qm::behave(b, qm::SelectAllText | qm::NumericKeyFilter);

    QWidget* order[] = {Text1, Text2, List1, List2, Text3, Text4, List5, Check1, Check2, Check3, Command1, Command3,
                        Command2};
    // Each call links one control to the next, so Tab walks the array from first to last.
    for (size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);

    setDefaultButton(Command1);
    setCancelButton(Command2);
    connect(Command1, &QPushButton::clicked, this, &Form33::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Form33::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &Form33::Command3_Click);
    connect(Check1, &QCheckBox::toggled, this, &Form33::Check1_Click);
    connect(Check2, &QCheckBox::toggled, this, &Form33::Check2_Click);
    connect(Check3, &QCheckBox::toggled, this, &Form33::Check3_Click);
    // Only the three visible lists take part in linked selection; the hidden lists get no handler.
    connect(List1, &QListWidget::currentRowChanged, this, &Form33::List1_Click);
    connect(List2, &QListWidget::currentRowChanged, this, &Form33::List2_Click);
    connect(List5, &QListWidget::currentRowChanged, this, &Form33::List5_Click);
}

void Form33::Form_Load() {
    CaptionSuffix();
    for (QLineEdit* b : {Text1, Text2, Text3, Text4})
        b->clear();
}

// Any empty box ends the click without a message; only text that is not a number is reported.
void Form33::Command1_Click() {
    for (QLineEdit* b : {Text1, Text2, Text3, Text4}) {
        if (b->text().isEmpty())
            return;
    }
    for (QLineEdit* b : {Text1, Text2, Text3, Text4}) {
        if (!qm::ExactDecimal::parse(b->text())) {
            qm::TitledMessageBox(this, QStringLiteral("请输入正确的坐标！"));
            // A base box locked by its 锁 check is disabled and cannot take the focus, so only an
            // enabled box gets it.
            if (b->isEnabled())
                b->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    const auto difference = qm::tools::coordinateDifference(Text1->text(), Text2->text(), Text3->text(), Text4->text());
    if (!difference)
        return;
    // All five lists grow together here, which keeps row i of each list about the same point.
    qm::AddItem(List1, QStringLiteral("X=") + Text3->text());
    qm::AddItem(List5, QStringLiteral("Y=") + Text4->text());
    qm::AddItem(List3, difference->dx);
    qm::AddItem(List4, difference->dy);
    qm::AddItem(List2, qm::tools::differencePair(difference->dx, difference->dy, Check3->isChecked()));
}

void Form33::rebuildPairs() {
    // The pairs are rebuilt without a selection; the other lists keep theirs.
    const QSignalBlocker block(List2);
    // The blocker keeps currentRowChanged from reaching List2_Click during the clear and refill,
    // which would otherwise move the rows chosen in List1 and List5.
    List2->clear();
    // The row count comes from List3; with XY倒置 ticked, a row of dX 1.000 and dY 2.000 becomes
    // "2.000,1.000".
    for (int i = 0; i < qm::ListCount(List3); ++i)
        qm::AddItem(List2, qm::tools::differencePair(qm::List(List3, i), qm::List(List4, i), Check3->isChecked()));
    List2->setCurrentRow(-1);
}

void Form33::Check3_Click() {
    rebuildPairs();
}

void Form33::Check1_Click() {
    // A locked base box is disabled, not cleared: 计算 still reads its text, so the base stays fixed
    // from point to point.
    Text1->setEnabled(!Check1->isChecked());
}

void Form33::Check2_Click() {
    Text2->setEnabled(!Check2->isChecked());
}

// The row chosen in any of the three visible lists is chosen in the other two, so a point's X, Y
// and difference pair show together.
void Form33::List1_Click() {
    qm::setListIndex(List2, qm::ListIndex(List1));
    qm::setListIndex(List5, qm::ListIndex(List1));
}

void Form33::List2_Click() {
    qm::setListIndex(List1, qm::ListIndex(List2));
    qm::setListIndex(List5, qm::ListIndex(List2));
}

void Form33::List5_Click() {
    qm::setListIndex(List2, qm::ListIndex(List5));
    qm::setListIndex(List1, qm::ListIndex(List5));
}

void Form33::Command3_Click() {
    qm::FileDialogRequest request;
    request.mode = qm::FileDialogRequest::Save;
    request.title = QStringLiteral("另存为");
    request.initialDir = qm::documentsDir();
    request.filter = QStringLiteral("(*.txt)|*.txt|");
    request.overwritePrompt = true;
    const auto path = qm::chooseFile(this, request);
    if (!path)
        return;
    std::vector<qm::tools::CoordinatePoint> points;
    // Rows are read by one index from all four lists, counted by List1.
    for (int i = 0; i < qm::ListCount(List1); ++i)
        points.push_back({qm::List(List1, i), qm::List(List5, i), qm::List(List3, i), qm::List(List4, i)});
    // The base point is taken from the boxes as they read at save time, not as they read when each
    // point was added.
    const QString text = qm::tools::coordinateListText(Text1->text(), Text2->text(), points);
    // The text is written as UTF-8 without a byte-order mark, and success is reported only when
    // the write returns true.
    if (qm::writeChosenFile(this, *path, text.toUtf8()))
        qm::TitledMessageBox(this, QStringLiteral("导出成功！"));
}

void Form33::Command2_Click() {
    ReturnToHome();
}

bool Form33::Form_Unload() {
    qm::showHome(true);
    return false;
}
