#include "common/number_format.h"

// Placeholder until the formatter lands.
namespace qm {
QString Format(double value, QStringView) { return QString::number(value); }
QString FullPrecision(double value) { return QString::number(value, 'g', 15); }
std::optional<double> ParseNumber(QStringView text) {
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}
double Val(QStringView text) { return ParseNumber(text).value_or(0.0); }
} // namespace qm
