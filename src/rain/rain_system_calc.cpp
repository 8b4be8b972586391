#include "rain/rain_system_window.h"

#include "common/form_registry.h"
#include "common/list_control.h"
#include "common/message_box.h"
#include "common/number_format.h"
#include "common/required_number.h"
#include "pipes/drainage_capacity.h"
#include "pipes/drainage_pipe_window.h"
#include "rain/rain_outlets.h"
#include "rain/rain_report.h"
#include "rain/rain_tables.h"
#include "rain/suspended_pipe_window.h"
#include "storm/storm_service_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

// The calculation, the report, the multi-outlet working lists and the pipe check of the roof and
// estimate face.

using namespace qm;
using namespace qm::rain;

namespace {

// Asks for a suspended-pipe value in its own window, shown with the focus in the box.
void askSuspendedPipe(QWidget* parent, Form13g* pipe, QLineEdit* box, const QString& message) {
    TitledMessageBox(parent, message);
    pipe->Show();
    pipe->activateWindow();
    box->setFocus(Qt::OtherFocusReason);
    box->selectAll();
}

// The height difference h and the length L of the suspended pipe, both usable for a gradient; asks
// for the first value that is missing or unusable and gives nothing.
std::optional<std::pair<double, double>> suspendedPipeInputs(QWidget* parent) {
    Form13g* pipe = form<Form13g>();
    const QString h = QStringLiteral("雨水斗与悬吊管末端高差");
    const QString L = QStringLiteral("雨水悬吊管长度");
    if (pipe->Text1->text().isEmpty()) {
        askSuspendedPipe(parent, pipe, pipe->Text1, QStringLiteral("请输入%1！").arg(h));
        return std::nullopt;
    }
    const std::optional<double> height = ParseNumber(pipe->Text1->text());
    if (!height || *height + 0.5 <= 0) {
        askSuspendedPipe(parent, pipe, pipe->Text1, QStringLiteral("%1应为大于-0.5的数字，请重新输入！").arg(h));
        return std::nullopt;
    }
    if (pipe->Text2->text().isEmpty()) {
        askSuspendedPipe(parent, pipe, pipe->Text2, QStringLiteral("请输入%1！").arg(L));
        return std::nullopt;
    }
    const std::optional<double> length = ParseNumber(pipe->Text2->text());
    if (!length || *length <= 0) {
        askSuspendedPipe(parent, pipe, pipe->Text2, QStringLiteral("%1应为大于0的数字，请重新输入！").arg(L));
        return std::nullopt;
    }
    return std::pair{*height, *length};
}

double numberIn(const QString& text) {
    return ParseNumber(text).value_or(0.0);
}

} // namespace

void Form13a::Command1_Click() {
    for (QLineEdit* result : {Text2, Text3, Text4, Text5, Text8, Text10})
        result->clear();

    // Every typed input is checked before the storm service is asked, so that a message leaves all
    // results empty.
    if (!RequireInput(Text12, QStringLiteral("请输入重现期！")) ||
        !RequireNumber(Text12, QStringLiteral("重现期不是有效的数字，请重新输入！")))
        return;
    if (!RequireInput(Text11, QStringLiteral("请输入降水历时！")) ||
        !RequireNumber(Text11, QStringLiteral("降水历时不是有效的数字，请重新输入！")))
        return;
    const bool areaGiven = !Text13->text().isEmpty();
    std::optional<std::pair<double, double>> suspendedPipe;
    if (areaGiven) {
        if (!RequireNumber(Text13, QStringLiteral("汇水面积不是有效的数字，请重新输入！")))
            return;
        if (!Text14->text().isEmpty() &&
            !RequireNumber(Text14, QStringLiteral("径流系数不是有效的数字，请重新输入！")))
            return;
        if (Option2->isChecked()) {
            suspendedPipe = suspendedPipeInputs(this);
            if (!suspendedPipe)
                return;
        }
    }

    // Storm step: the service computes for this face's city.
    ensureOwnCity();
    const std::optional<double> q = form<Form13>()->computeIntensity(Text12->text(), Text11->text());
    if (!q)
        return; // the service has told the user why
    const double k = numberIn(Text(Combo9));
    Text2->setText(Format(k * *q, u"0.000"));
    const double designIntensity = numberIn(Text2->text());
    Text8->setText(Format(designIntensity * 0.36, u"0"));

    if (!areaGiven)
        return;
    if (!RequireInput(Text14, QStringLiteral("请选择径流系数！")))
        return;
    const double pipes = numberIn(Text(Combo8));
    if (pipes <= 0) {
        TitledMessageBox(this, QStringLiteral("请输入管道数量！"));
        Combo8->setFocus(Qt::OtherFocusReason);
        return;
    }

    const double psi = numberIn(Text14->text());
    const double area = numberIn(Text13->text());
    Text10->setText(FullPrecision(designIntensity * psi * area / 10000));
    Text4->setText(FullPrecision(designIntensity * psi * area / (pipes * 10000)));
    const double flowPerPipe = numberIn(Text4->text());

    if (Option3->isChecked()) {
        // Outdoor estimate: the drainage pipe calculator tries the material's sizes at full flow.
        const DrainPipeSearch search = findDrainPipeSize(ListIndex(Combo5), flowPerPipe);
        if (!search.found) {
            Text3->clear();
            Text5->clear();
            TitledMessageBox(this, kAreaTooLarge);
            return;
        }
        Text3->setText(search.pipe.size);
        Text5->setText(search.pipe.slope);
    } else if (Option1->isChecked()) {
        const std::optional<QString> size = singleOutletSize(Text(Combo5), flowPerPipe);
        if (!size) {
            TitledMessageBox(this, kAreaTooLarge);
            return;
        }
        Text3->setText(*size);
    } else if (Option2->isChecked() && suspendedPipe) {
        // The gradient is always computed afresh; capacities and the choice use the displayed texts.
        const double gradient = suspendedPipeGradient(suspendedPipe->first, suspendedPipe->second);
        Text15->setText(FullPrecision(gradient));
        const double shownGradient = numberIn(Text15->text());
        Text5->setText(Format(shownGradient * 1000, u"0.00"));
        const double roughness = suspendedPipeRoughness(Text(Combo5));
        Clear(Combo7);
        for (int i = 0; i < ListCount(Combo1); ++i)
            AddItem(Combo7, FullPrecision(suspendedPipeCapacityLps(numberIn(List(Combo2, i)), shownGradient, roughness)));
        for (int i = 0; i < ListCount(Combo7); ++i) {
            if (numberIn(List(Combo7, i)) >= flowPerPipe) {
                Text3->setText(List(Combo1, i));
                return;
            }
        }
        TitledMessageBox(this, kAreaTooLarge);
    }
}

void Form13a::Command3_Click() {
    RainReportTexts t;
    t.province = Text(Combo6);
    t.city = Text(Combo3);
    t.numerator = Label6->text();
    t.denominator = Label29->text();
    t.returnPeriod = Text12->text();
    t.duration = Text11->text();
    t.area = Text13->text();
    t.runoff = Text14->text();
    t.intensity = Text2->text();
    t.totalFlow = Text10->text();
    t.pipeCount = Text(Combo8);
    t.flowPerPipe = Text4->text();
    t.size = Text3->text();
    t.material = Text(Combo5);
    t.gradient = Text5->text();
    t.intensityCaption = Label4->text();
    t.pipeCountCaption = Label33->text();
    t.sizeCaption = Label8->text();
    t.gradientCaption = Label20->text();
    ReportToViewer(rainReport(t));
}

void Form13a::Combo5_Click() {
    // The drainage materials of the outdoor estimate have no roof-outlet list: the lists stay.
    const auto rows = multiOutletRows(Text(Combo5));
    if (rows.empty())
        return;
    Clear(Combo1);
    Clear(Combo2);
    for (const MultiOutletRow& row : rows) {
        AddItem(Combo1, QString::fromUtf8(row.size));
        AddItem(Combo2, QString::fromUtf8(row.innerDiameterMm));
    }
}

void Form13a::Check1_Click() {
    // Acts as a push button: the tick is taken back at once, and taking it back does nothing more.
    if (!Check1->isChecked())
        return;
    Form1* pipe = form<Form1>();
    setListIndex(pipe->Combo6, ListIndex(Combo5));
    Check1->setChecked(false);
    pipe->Check1->setChecked(true);
    pipe->Show();
}
