/*
 * Builds the Kh interpolation window. The range boxes and the result box are read-only, so only
 * the design user count is typed in. 内插值计算 checks that count, interpolates Kh from the four range
 * texts, shows it to two decimals and holds it within the Kh range as text. 返回结果 hands that text
 * to the all-day window's Kh box and closes; 取消计算 just closes.
 */
#include "hotwater/kh_interpolation_window.h"

#include "hotwater/all_day_window.h"

#include "common/box_behaviours.h"
#include "common/controls.h"
#include "common/form_registry.h"
#include "common/message_box.h"
#include "common/number_format.h"
#include "common/required_number.h"
#include "hotwater/kh_interpolation.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>

using namespace qm;

Form3::Form3() : FormBase(QStringLiteral("Form3"), QStringLiteral("内插值计算器"), 6240, 2520) {
    QWidget* c = client();

    Frame1 = frame(c, "Frame1", QStringLiteral("用水人数"), 120, 60, 2895, 1095);
    Label1 = label(Frame1, "Label1", QStringLiteral("人数下限"), 120, 300, 1260, 255);
    Text1 = box(Frame1, "Text1", QStringLiteral("100"), 120, 600, 1260, 315);
    Label2 = label(Frame1, "Label2", QStringLiteral("人数上限"), 1515, 300, 1260, 255);
    Text2 = box(Frame1, "Text2", QStringLiteral("6000"), 1515, 600, 1260, 315);

    Frame2 = frame(c, "Frame2", QStringLiteral("变化系数"), 3195, 60, 2895, 1095);
    Label3 = label(Frame2, "Label3", QStringLiteral("系数下限"), 120, 300, 1260, 255);
    Text3 = box(Frame2, "Text3", QStringLiteral("2.75"), 120, 600, 1260, 315);
    Label4 = label(Frame2, "Label4", QStringLiteral("系数上限"), 1515, 300, 1260, 255);
    Text4 = box(Frame2, "Text4", QStringLiteral("4.80"), 1515, 600, 1260, 315);

    Frame3 = frame(c, "Frame3", QStringLiteral("设计参数"), 120, 1275, 2895, 1095);
    Label5 = label(Frame3, "Label5", QStringLiteral("设计人数"), 120, 300, 1260, 255);
    Text5 = box(Frame3, "Text5", QStringLiteral("200"), 120, 600, 1260, 315);
    Label6 = label(Frame3, "Label6", QStringLiteral("变化系数"), 1515, 300, 1260, 255);
    Text6 = box(Frame3, "Text6", QStringLiteral("0"), 1515, 600, 1260, 315);

    Command1 = button(c, "Command1", QStringLiteral("内插值计算"), 3195, 1365, 2895, 420);
    Command2 = button(c, "Command2", QStringLiteral("返回结果"), 3195, 1905, 1380, 420);
    Command3 = button(c, "Command3", QStringLiteral("取消计算"), 4710, 1905, 1380, 420);

    // The range is preset by the opening window rather than typed here, and Text6 only ever shows
    // a computed value.
    for (QLineEdit* range : {Text1, Text2, Text3, Text4, Text6})
        range->setReadOnly(true);
    behave(Text5, SelectAllText);
    setDefaultButton(Command1);
    setCancelButton(Command3);

    connect(Command1, &QPushButton::clicked, this, &Form3::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Form3::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &Form3::Command3_Click);
}

void Form3::Form_Load() {
    CaptionSuffix();
    Text5->setFocus(Qt::OtherFocusReason);
}

void Form3::Command1_Click() {
    if (!RequireInput(Text5, QStringLiteral("请输入设计人数")))
        return;
    const std::optional<double> users = RequireNumber(Text5, QStringLiteral("设计人数应为数字，请重新输入"));
    if (!users)
        return;
    const double lowerUsers = Val(Text1->text());
    const double upperUsers = Val(Text2->text());
    // Text4 goes in as K2 and Text3 as K1, since Kh falls as users rise. With the defaults N1 100,
    // N2 6000, K1 2.75, K2 4.80 and N 200, the ratio is 100/5900 ≈ 0.01695, so Kh = 4.80 − 2.05 ×
    // 0.01695 ≈ 4.765, shown as 4.77.
    const double kh = hotwater::interpolateKh(Val(Text4->text()), Val(Text3->text()), *users, lowerUsers, upperUsers);
    // Equal user limits make the ratio divide by zero, giving an infinite or NaN Kh. A count
    // outside the range is not caught here; the clamp below handles it.
    if (!std::isfinite(kh)) {
        TitledMessageBox(this, QStringLiteral("人数范围或设计人数无法内插，请检查输入数据"));
        Text5->setFocus(Qt::OtherFocusReason);
        return;
    }
    Text6->setText(Format(kh, u"0.00"));
    // The clamp works on the formatted text. For example, N 50 gives Kh ≈ 4.817, shown as 4.82,
    // which compares above "4.80" and becomes 4.80.
    Text6->setText(hotwater::clampKhText(Text6->text(), Text3->text(), Text4->text()));
}

void Form3::Command2_Click() {
    // Only an all-day window that is still loaded receives the result; none is created for it.
    if (auto* allDay = qobject_cast<Form23*>(forms().find(QStringLiteral("Form23"))))
        allDay->Text2->setText(Text6->text());
    // The window closes whether or not a receiving window was found.
    Unload();
}

void Form3::Command3_Click() {
    Unload();
}
