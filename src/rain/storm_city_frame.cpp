/*
 * Builds the city-selection frame carried by both faces of the rain system window and keeps it in
 * step with the one shared Form13 service. Combo6 and Combo3 mirror each choice into the service.
 * showFormula reads the service's formula texts back into Label5, Label6 and Label29, and notes
 * the unit and parameters behind them in shownParameters_. Another face or window may change the
 * service, so ensureOwnCity compares the shown labels with the service before it reselects or
 * restores those parameters. FormulaLine shrinks its font so that a long typed formula still fits
 * its line.
 */
#include "rain/storm_city_frame.h"

#include "common/controls.h"
#include "common/form_registry.h"
#include "common/list_control.h"
#include "common/twips.h"
#include "storm/storm_service_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QPushButton>
#include <QLabel>
#include <QPainter>

namespace qm::rain {

namespace {

// A line of the formula: a typed formula longer than the line is drawn in a smaller face, whole.
class FormulaLine : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent* event) override {
        const QRect area = contentsRect();
        QFont face = font();
        // A text that fits is drawn by QLabel as usual; only an overlong one is painted here.
        if (QFontMetrics(face).horizontalAdvance(text()) <= area.width()) {
            QLabel::paintEvent(event);
            return;
        }
        // A font set in pixels reports a point size of -1, so 9 pt is the starting size in that
        // case.
        qreal size = face.pointSizeF() > 0 ? face.pointSizeF() : 9.0;
        // Shrinks by 0.25 pt until the text fits or the size reaches 4 pt; at 4 the text is drawn
        // even if it still overflows. Starting at 9 pt takes at most 20 steps.
        do {
            size -= 0.25;
            face.setPointSizeF(size);
        } while (size > 4 && QFontMetrics(face).horizontalAdvance(text()) > area.width());
        QPainter painter(this);
        painter.setFont(face);
        painter.setPen(palette().color(foregroundRole()));
        painter.drawText(area, static_cast<int>(alignment()), text());
    }
};

QLabel* formulaLine(QWidget* parent, const char* name, const QString& text, int left, int top, int width, int height) {
    auto* line = made(new FormulaLine(text, parent), name, left, top, width, height);
    line->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    return line;
}

} // namespace

StormCityFrame::StormCityFrame(QWidget* parent, const CityFrameNames& names, int left, int top, int width)
    : QObject(parent), faceName_(QLatin1String(names.faceName)) {
    // The lists end at 1500 + (inner − 1380) = width − 120 twips, giving the same 120-twip margin
    // on the right as on the left.
    const int inner = width - 240;
    Frame3 = frame(parent, "Frame3", QStringLiteral("城市选择"), left, top, width, 1920);

    provinceCaption = label(Frame3, names.provinceCaptionName, QStringLiteral("请选择省份"), 120, 300, 1320, 330);
    Combo6 = list(Frame3, "Combo6", 1500, 300, inner - 1380, 330);
    cityCaption = label(Frame3, names.cityCaptionName, QStringLiteral("请选择城市"), 120, 720, 1320, 330);
    Combo3 = list(Frame3, "Combo3", 1500, 720, inner - 1380, 330);

    formulaCaption = label(Frame3, names.formulaCaptionName, QStringLiteral("城市暴雨强度公式："), 120, 1170, 1860, 300);
    Label5 = label(Frame3, "Label5", QStringLiteral("q="), 1980, 1290, 420, 300, Qt::AlignRight | Qt::AlignVCenter);
    const int fractionLeft = 2400;
    // The fraction ends at inner + 120, the same right edge as the lists.
    const int fractionWidth = inner + 120 - fractionLeft;
    Label6 = formulaLine(Frame3, "Label6", QString::fromUtf8(names.numeratorDesignText), fractionLeft, 1140,
                         fractionWidth, 270);
    // The fraction bar is inset 120 twips from each end of the fraction.
    Line1 = made(new QFrame(Frame3), "Line1", fractionLeft + 120, 1425, fractionWidth - 240, 30);
    Line1->setFrameShape(QFrame::HLine);
    Label29 = formulaLine(Frame3, "Label29", QString::fromUtf8(names.denominatorDesignText), fractionLeft, 1470,
                          fractionWidth, 270);
    Check2 = made(new QCheckBox(QStringLiteral("自定义暴雨强度"), Frame3), "Check2", 120, 1500, 1860, 300);

    connect(Combo6, &QComboBox::currentIndexChanged, this, &StormCityFrame::Combo6_Click);
    connect(Combo3, &QComboBox::currentIndexChanged, this, &StormCityFrame::Combo3_Click);
    connect(Check2, &QCheckBox::toggled, this, &StormCityFrame::Check2_Click);
}

Form13* StormCityFrame::service() {
    return form<Form13>();
}

void StormCityFrame::clearCustomFormula() {
    Check2->setChecked(false);
    service()->Check2->setChecked(false);
}

void StormCityFrame::copyProvinces() {
    Clear(Combo6);
    for (const QString& province : service()->provinceList())
        AddItem(Combo6, province);
    setListIndex(Combo6, 1);
}

void StormCityFrame::Combo6_Click() {
    // With no selection, for example while the list is emptied, the service is left alone.
    if (ListIndex(Combo6) < 0)
        return;
    Clear(Combo3);
    Form13* storm = service();
    storm->selectProvince(ListIndex(Combo6));
    for (const QString& city : storm->cityList())
        AddItem(Combo3, city);
    // The city list starts on its first entry, the city the service loads for a newly selected
    // province.
    setListIndex(Combo3, 0);
}

void StormCityFrame::Combo3_Click() {
    if (ListIndex(Combo3) < 0)
        return;
    service()->selectCity(ListIndex(Combo3));
    // showFormula also refreshes shownParameters_, so the noted parameters always belong to the
    // formula this face last showed.
    showFormula();
}

void StormCityFrame::showFormula() {
    const Form13* storm = service();
    Label5->setText(storm->formulaPrefix());
    Label6->setText(storm->formulaNumerator());
    Label29->setText(storm->formulaDenominator());
    keepShownParameters();
}

void StormCityFrame::Check2_Click() {
    if (Check2->isChecked()) {
        // The dialog opens on this face's city, not on one another window chose since.
        ensureOwnCity();
        // What the dialog's 返回 writes into this face's formula is what this face computes with.
        connect(service()->Command2, &QPushButton::clicked, this, &StormCityFrame::customFormulaReturned,
                Qt::UniqueConnection);
        service()->customFormulaOn(faceName_);
        return;
    }
    service()->customFormulaOff();
    ensureOwnCity();
}

bool StormCityFrame::ensureOwnCity() {
    const int province = ListIndex(Combo6);
    const int city = ListIndex(Combo3);
    if (province < 0 || city < 0)
        return false;
    Form13* storm = service();
    // The service may hold this face's city but another formula, which is then either restored
    // from shownParameters_ or reloaded.
    const bool sameCity = storm->provinceIndex() == province && storm->cityIndex() == city;
    if (sameCity && showsServiceFormula()) {
        keepShownParameters();
        return false;
    }
    if (sameCity) {
        // The other face gave this city a formula of its own (a custom one, or the table's again):
        // the parameters behind this face's formula go back into the service.
        if (!shownParameters_.isEmpty()) {
            // Five texts, in the order keepShownParameters writes them: the unit position first,
            // then the four parameter fields.
            setListIndex(storm->Combo3, shownParameters_[0].toInt());
            storm->Func_167A->setText(shownParameters_[1]);
            storm->Func_C->setText(shownParameters_[2]);
            storm->Func_b->setText(shownParameters_[3]);
            storm->Func_n->setText(shownParameters_[4]);
        }
        // If the restored parameters still do not give this face's formula, selecting the city
        // again reloads the table's formula for it.
        if (!showsServiceFormula())
            storm->selectCity(city);
    } else {
        // A province selection loads its first city; any other city of the face is selected after it.
        if (storm->provinceIndex() != province)
            storm->selectProvince(province);
        // Compared after any province change: a face on city 2 of another province gets
        // selectProvince, which lands on city 0, and then selectCity(2).
        if (storm->cityIndex() != city)
            storm->selectCity(city);
    }
    showFormula();
    return true;
}

void StormCityFrame::customFormulaReturned() {
    // Only a dialog result that this face now shows is noted; a result written for another face
    // leaves shownParameters_ as it was.
    if (showsServiceFormula())
        keepShownParameters();
}

bool StormCityFrame::showsServiceFormula() const {
    const Form13* storm = service();
    // All three label texts must match; a difference in any one counts as another formula.
    return Label5->text() == storm->formulaPrefix() && Label6->text() == storm->formulaNumerator() &&
           Label29->text() == storm->formulaDenominator();
}

void StormCityFrame::keepShownParameters() {
    const Form13* storm = service();
    // The unit position is stored as decimal text and read back with toInt in ensureOwnCity.
    shownParameters_ = {QString::number(ListIndex(storm->Combo3)), storm->Func_167A->text(), storm->Func_C->text(),
                        storm->Func_b->text(), storm->Func_n->text()};
}

} // namespace qm::rain
