#pragma once

#include <QString>
#include <QStringView>

#include <optional>
#include <string>

namespace qm {

// A decimal number held exactly, with up to 28 significant digits and at most 28 decimals, so that
// typed decimal fractions (survey coordinates) subtract without a binary remainder.
class ExactDecimal {
public:
    static constexpr int kSignificantDigits = 28;
    static constexpr int kMaxDecimals = 28;

    ExactDecimal() = default; // zero

    // A plain decimal text: optional blanks around it, an optional sign, digits with at most one ".".
    // Nothing for empty text, ".", "1.2.3", other characters, or a magnitude of 1e28 or more. Digits
    // beyond the 28th significant digit or the 28th decimal are rounded half away from zero.
    static std::optional<ExactDecimal> parse(QStringView text);

    ExactDecimal operator-() const;
    friend ExactDecimal operator+(const ExactDecimal& a, const ExactDecimal& b);
    friend ExactDecimal operator-(const ExactDecimal& a, const ExactDecimal& b) { return a + (-b); }
    friend bool operator==(const ExactDecimal& a, const ExactDecimal& b) = default;

    bool isZero() const { return digits_.empty(); }
    bool isNegative() const { return negative_; }

    // Fixed-point text with at least `minDecimals` and at most `maxDecimals` decimals, rounded half away
    // from zero at the last: a "0" before the point below 1, "-" for negative values, no grouping. The
    // mask "0.000###########" is toFixed(3, 14).
    QString toFixed(int minDecimals, int maxDecimals) const;

private:
    void normalise();
    // Rounds half away from zero so that the exponent is at least `exponent`.
    void roundToExponent(int exponent);
    void roundToSignificant(int digits);

    bool negative_ = false;
    std::string digits_; // the coefficient's decimal digits, no leading zeros, empty for zero
    int exponent_ = 0;   // value = (negative_ ? -1 : 1) × digits_ × 10^exponent_
};

} // namespace qm
