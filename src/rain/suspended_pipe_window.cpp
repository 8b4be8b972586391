#include "rain/suspended_pipe_window.h"

#include "common/box_behaviours.h"
#include "common/twips.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace qm;

Form13g::Form13g() : FormBase(QStringLiteral("Form13g"), QStringLiteral("雨水悬吊管"), 3600, 1680) {
    QWidget* c = client();

    Label1 = new QLabel(QStringLiteral("雨水斗与悬吊管末端高差m"), c);
    Label1->setObjectName(QStringLiteral("Label1"));
    place(Label1, 180, 180, 2400, 300);
    Text1 = new QLineEdit(QStringLiteral("1.0"), c);
    Text1->setObjectName(QStringLiteral("Text1"));
    place(Text1, 2640, 165, 780, 315);

    Label2 = new QLabel(QStringLiteral("雨水悬吊管长度m"), c);
    Label2->setObjectName(QStringLiteral("Label2"));
    place(Label2, 180, 630, 2400, 300);
    Text2 = new QLineEdit(QStringLiteral("50"), c);
    Text2->setObjectName(QStringLiteral("Text2"));
    place(Text2, 2640, 615, 780, 315);

    Command2 = new QPushButton(QStringLiteral("返  回"), c);
    Command2->setObjectName(QStringLiteral("Command2"));
    place(Command2, 1200, 1110, 1200, 420);

    behave(Text1, SelectAllText);
    behave(Text2, SelectAllText);
    addCalculatorMenu();

    connect(Command2, &QPushButton::clicked, this, &Form13g::Command2_Click);
}

void Form13g::Command2_Click() {
    Hide();
}
