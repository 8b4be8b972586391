/*
 * Shared helpers of the all-day and timed hot-water windows: placing a result box in the 计算结果
 * frame, greying the specific-heat box, writing a heat source's presets from kHeatSourceTable,
 * checking a design box's number with a message, trimming a caption to a box name, and opening the
 * quota conversion with a window's values. applyHeatSourcePresets reads the source list's current
 * text and row, so that list must hold HeatSourceTable in table order. boxName gives a name
 * without unit signs, suited to the messages of designNumber.
 */
#include "hotwater/design_controls.h"

#include "common/controls.h"
#include "common/list_control.h"
#include "common/message_box.h"
#include "common/number_format.h"
#include "common/form_registry.h"
#include "hotwater/heat_sources.h"
#include "hotwater/quota_conversion_window.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <cmath>

namespace qm::hotwater {

QLineEdit* designResult(QWidget* frame, const char* labelName, QLabel*& caption, const QString& text,
                        const char* name, int col, int row) {
    // Result rows are 600 twips apart, starting at 270; for example row 1 puts the label at 870
    // and its box at 1125, one label height lower.
    const int top = 270 + row * 600;
    caption = label(frame, labelName, text, kDesignColumn[col], top, kDesignColumnWidth, 255);
    return box(frame, name, QString(), kDesignColumn[col], top + 255, kDesignColumnWidth, 315);
}

void makeConstantBox(QLineEdit* box) {
    // The box is read-only, not disabled, so its text stays selectable; the grey base colour is
    // what marks it as a constant.
    box->setReadOnly(true);
    QPalette grey = box->palette();
    grey.setColor(QPalette::Base, QColor(0xC0, 0xC0, 0xC0));
    box->setPalette(grey);
}

void applyHeatSourcePresets(const HeatSourceControls& c, bool timed) {
    // The water-to-water unit has no fuel reference, so the medium's initial-temperature box takes
    // the list's place with its caption. Every other source shows the reference list again.
    if (Text(c.source) == QStringLiteral("水-水加热机组")) {
        c.reference->hide();
        c.initialMedium->show();
        c.initialMedium->setText(QString::fromUtf8(kInitialMediumTemperatureText));
        c.referenceCaption->setText(QString::fromUtf8(kInitialMediumTemperatureCaption));
    } else {
        c.reference->show();
        c.initialMedium->hide();
        c.referenceCaption->setText(QString::fromUtf8(kHeatValueReferenceCaption));
    }
    // With no row chosen (-1) or a row past the table, only the captions set above change; the
    // boxes keep their presets.
    const int row = ListIndex(c.source);
    if (row < 0 || row >= kHeatSourceRows)
        return;
    // Each preset column of the row is written. For example the electric row 7 disables the
    // reference list, selects its empty row 0, and writes 3600 under 单位换算系数 and 96 as the
    // efficiency.
    const HeatSourceRow& source = kHeatSourceTable[static_cast<std::size_t>(row)];
    c.reference->setEnabled(source.referenceEnabled);
    setListIndex(c.reference, source.referenceRow);
    c.value->setText(QString::fromUtf8(source.valueText));
    c.factorCaption->setText(QString::fromUtf8(source.factorCaption));
    c.factor->setText(QString::fromUtf8(source.factorText));
    c.valueCaption->setText(QString::fromUtf8(source.valueCaption));
    c.consumptionCaption->setText(
        QString::fromUtf8(timed ? source.timedConsumptionCaption : source.allDayConsumptionCaption));
    c.consumption->clear();
    // Only the steam rows move the enthalpy list; other sources leave its row as it was.
    if (source.steamRow >= 0)
        setListIndex(c.steam, source.steamRow);
}

std::optional<double> designNumber(QWidget* window, QWidget* control, const QString& text, const QString& name,
                                   Required required) {
    QString message;
    const std::optional<double> value = ParseNumber(text);
    // The checks run in order: empty text, then not a number, then the rule of `required`, and the
    // first that fails picks the message. Number accepts zero and negatives.
    if (text.isEmpty())
        message = QStringLiteral("请输入") + name;
    else if (!value)
        message = name + QStringLiteral("应为数字，请重新输入");
    else if (required == Required::Positive && *value <= 0)
        message = name + QStringLiteral("应为大于0的数字，请重新输入");
    else if (required == Required::NonZero && *value == 0)
        message = name + QStringLiteral("不能为0，请重新输入");
    else
        return value;
    TitledMessageBox(window, message);
    // The focus goes back to the refused control so the user can retype there.
    control->setFocus(Qt::OtherFocusReason);
    return std::nullopt;
}

QString boxName(const QLabel* caption) {
    QString name = caption->text();
    // Trailing signs are stripped again and again, so '设备热效率%' becomes '设备热效率'; other units such
    // as kg/h stay.
    while (name.endsWith(u'%') || name.endsWith(u'℃'))
        name.chop(1);
    return name;
}

void showQuotaConversion(const QLineEdit* coldWater, const QComboBox* hotWater, const QLineEdit* quota) {
    auto* conversion = form<Form23f>();
    conversion->Show();
    conversion->Text1->setText(coldWater->text());
    // The hot-water temperature goes across as a row index, so both lists must hold the same
    // temperatures in the same order.
    setListIndex(conversion->Combo1, ListIndex(hotWater));
    conversion->Text2->setText(quota->text());
}

} // namespace qm::hotwater
