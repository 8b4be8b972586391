/*
 * Builds the suspended-pipe window: two captioned boxes for the height difference and the pipe
 * length, preset to 1.0 and 50 and given the SelectAllText behaviour, a calculator menu, and a
 * return button. The button only hides the window, so the boxes keep their values for later reads.
 */
#include "rain/suspended_pipe_window.h"

#include "common/box_behaviours.h"
#include "common/controls.h"
#include "common/twips.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace qm;

Form13g::Form13g() : FormBase(QStringLiteral("Form13g"), QStringLiteral("雨水悬吊管"), 3600, 1680) {
    QWidget* c = client();

    Label1 = label(c, "Label1", QStringLiteral("雨水斗与悬吊管末端高差m"), 180, 180, 2400, 300);
    Text1 = box(c, "Text1", QStringLiteral("1.0"), 2640, 165, 780, 315);
    Label2 = label(c, "Label2", QStringLiteral("雨水悬吊管长度m"), 180, 630, 2400, 300);
    Text2 = box(c, "Text2", QStringLiteral("50"), 2640, 615, 780, 315);
    Command2 = button(c, "Command2", QStringLiteral("返  回"), 1200, 1110, 1200, 420);

    behave(Text1, SelectAllText);
    behave(Text2, SelectAllText);
    addCalculatorMenu();

    connect(Command2, &QPushButton::clicked, this, &Form13g::Command2_Click);
}

void Form13g::Command2_Click() {
    Hide();
}
