#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace qm {

// Formats `value` with a display mask: "0" a digit that always prints, "#" a digit that prints only
// when significant, "." the decimal point (printed even with no decimals after it: "#.##" gives "2."
// for 2), "," in the integer part groups thousands, "%" multiplies by a hundred; other characters
// before or after the digits are printed as they stand ("0.00", "0.0##", "#.00", "##,###.00").
// The exact binary value is rounded half away from zero at the mask's last digit, or at the 15th
// significant digit where the mask asks for more (2.675 with "0.00" gives "2.67", 0.125 "0.13").
// A value that rounds to zero prints without a sign. An empty mask gives FullPrecision.
// Infinity and NaN give an empty text: callers check their results before showing them.
QString Format(double value, QStringView mask);

// Full precision: the value rounded to 15 significant digits, without trailing zeros or exponent,
// "." as the point and a "0" before it below one ("0.333333333333333", "1.2", "12"); zero is "0".
QString FullPrecision(double value);

// The key a character typed through a Chinese input method stands for: the full-width digits "０" to
// "９", "．", "。" and "－" are the keys "0" to "9", "." and "-"; any other character stands for itself.
QChar asciiKeyOf(QChar typed);

// The number a box holds: the whole text (blanks around it allowed) must be a decimal number with
// "." as the point, an optional sign and optional exponent (".11", "2.", "-1.5e3"); full-width digits,
// points and minus read as their keys ("１２。５" is 12.5). Empty, ".", "-",
// "1.2.3", "1e", grouped "1,234", infinity, NaN and values beyond the double range give nothing;
// a value too small for a double gives zero.
std::optional<double> ParseNumber(QStringView text);

// The leading number of a text, as VB's Val reads it: blanks, tabs and line feeds anywhere are
// skipped, then the longest prefix that spells a number counts ("12abc" gives 12, "1 2" gives 12,
// "1.2.3" gives 1.2, "1d2" gives 100); 0 when there is none (".", "abc") or it overflows. Full-width
// digits, points and minus read as their keys, as in ParseNumber.
double Val(QStringView text);

} // namespace qm
