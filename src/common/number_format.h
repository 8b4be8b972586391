#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace qm {

// Formats `value` with a display mask: "0" a digit that always prints, "#" a digit that prints only
// when significant, "." the decimal point, "," thousands grouping ("0.00", "0.0##", "#.00", "##,###.00").
// The exact binary value is rounded half away from zero at the mask's last digit, or at the 15th
// significant digit where the mask asks for more.
QString Format(double value, QStringView mask);

// Full precision: the value rounded to 15 significant digits, without trailing zeros or exponent.
QString FullPrecision(double value);

// The number a box holds: the whole text (blanks around it allowed) must be a decimal number with
// "." as the point, an optional sign and optional exponent. Empty, "." or "1.2.3" give nothing.
std::optional<double> ParseNumber(QStringView text);

// The leading number of a text, 0 when it starts with none ("12abc" gives 12, "." gives 0).
double Val(QStringView text);

} // namespace qm
