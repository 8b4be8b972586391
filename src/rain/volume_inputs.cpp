/*
 * Shared input and output steps for the infiltration and reuse windows. checkStormInputs refuses
 * the first input that is not a number. writeStormIntensity gets q from the storm service window
 * and writes it along with its mm/h form. writeResult keeps any non-finite value out of a box.
 * Later steps compute from the rounded text a box shows, through shownNumber.
 */
#include "rain/volume_inputs.h"

#include "common/message_box.h"
#include "common/form_registry.h"
#include "common/number_format.h"
#include "common/required_number.h"
#include "rain/rain_volumes.h"
#include "rain/storm_lists.h"
#include "storm/storm_service_window.h"

#include <QComboBox>
#include <QLineEdit>

#include <cmath>

namespace qm::rain {

QString resultOutOfRange() {
    return QStringLiteral("计算结果超出计算范围，请检查输入数据！");
}

std::optional<double> shownNumber(const QLineEdit* box) {
    return ParseNumber(box->text());
}

bool writeResult(QLineEdit* box, double value, QStringView mask) {
    // The box keeps its old text after the message.
    if (!std::isfinite(value)) {
        TitledMessageBox(box->window(), resultOutOfRange());
        return false;
    }
    box->setText(mask.isEmpty() ? FullPrecision(value) : Format(value, mask));
    return true;
}

std::optional<double> checkStormInputs(QLineEdit* period, QLineEdit* area, QLineEdit* duration, QComboBox* volumetric) {
    // Whether an area was given is decided before any check, and it controls both the area check
    // and the runoff coefficient check.
    const bool areaGiven = !area->text().isEmpty();
    if (!RequireNumber(period, QStringLiteral("重现期不是有效的数字，请重新输入！")))
        return std::nullopt;
    if (areaGiven && !RequireNumber(area, QStringLiteral("汇水面积不是有效的数字，请重新输入！")))
        return std::nullopt;
    const auto value = RequireNumber(duration, QStringLiteral("降雨历时不是有效的数字，请重新输入！"));
    if (!value)
        return std::nullopt;
    if (areaGiven &&
        !RequireNumber(volumetric, volumetric->currentText(), QStringLiteral("雨量径流系数不是有效的数字，请重新输入！")))
        return std::nullopt;
    return value;
}

std::optional<double> writeStormIntensity(const QComboBox* provinces, const QComboBox* cities, const QString& period,
                                          const QString& minutes, QLineEdit* intensity, QLineEdit* mmPerHour) {
    holdStormCity(provinces, cities);
    const std::optional<double> q = form<Form13>()->computeIntensity(period, minutes);
    if (!q)
        return std::nullopt; // the service has told the user why; no earlier intensity is computed on
    if (!writeResult(intensity, *q, u"0.000"))
        return std::nullopt;
    // q is read back from its three-decimal text, so the mm/h value and the return use q as shown;
    // e.g. 2.34567 becomes 2.346. The box was just written with a finite number, so the read gives
    // a value.
    const double shownQ = *shownNumber(intensity);
    if (!writeResult(mmPerHour, intensityMmPerHour(shownQ), u"0.0"))
        return std::nullopt;
    return shownQ;
}

} // namespace qm::rain
