#include "rain/volume_inputs.h"

#include "common/message_box.h"
#include "common/number_format.h"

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
    if (!std::isfinite(value)) {
        TitledMessageBox(box->window(), resultOutOfRange());
        return false;
    }
    box->setText(mask.isEmpty() ? FullPrecision(value) : Format(value, mask));
    return true;
}

} // namespace qm::rain
