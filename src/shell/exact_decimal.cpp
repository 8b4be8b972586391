/*
 * Implements a decimal number held as a sign, a string of digit characters and a power of ten,
 * worth ±digits × 10^exponent. normalise keeps that form canonical (no leading or trailing zeros,
 * zero as empty digits with exponent 0 and no sign), so equal values share one form. parse and
 * operator+ end in it after rounding half away from zero to the decimal and significant-digit
 * limits, and toFixed turns it into plain text.
 */
#include "shell/exact_decimal.h"

#include <algorithm>

namespace qm {

namespace {

// Adds one to a string of decimal digits.
void increment(std::string& digits) {
    // Carries from the right: "129" becomes "130", all nines become zeros under a new leading 1
    // ("999" becomes "1000"), and an empty string becomes "1".
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return;
        }
        *it = '0';
    }
    digits.insert(digits.begin(), '1');
}

// Compares two magnitudes of equal length.
int compareAligned(const std::string& a, const std::string& b) {
    // Equal lengths make the character order of the digit strings their numeric order.
    return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
}

std::string addAligned(const std::string& a, const std::string& b) {
    std::string sum(a.size(), '0');
    int carry = 0;
    // Both strings must have one length; a carry out of the top digit adds a digit, "95" + "07"
    // giving "102".
    for (size_t i = a.size(); i-- > 0;) {
        const int d = (a[i] - '0') + (b[i] - '0') + carry;
        sum[i] = char('0' + d % 10);
        carry = d / 10;
    }
    if (carry)
        sum.insert(sum.begin(), '1');
    return sum;
}

// a − b for aligned magnitudes with a ≥ b.
std::string subtractAligned(const std::string& a, const std::string& b) {
    std::string diff(a.size(), '0');
    int borrow = 0;
    // With a ≥ b no borrow is left after the top digit; leading zeros in the result are left for
    // normalise.
    for (size_t i = a.size(); i-- > 0;) {
        int d = (a[i] - '0') - (b[i] - '0') - borrow;
        borrow = d < 0;
        if (d < 0)
            d += 10;
        diff[i] = char('0' + d);
    }
    return diff;
}

} // namespace

void ExactDecimal::normalise() {
    const auto first = digits_.find_first_not_of('0');
    // No nonzero digit means zero, kept as empty digits, exponent 0 and not negative, so -0 and 0
    // are one value.
    if (first == std::string::npos) {
        digits_.clear();
        exponent_ = 0;
        negative_ = false;
        return;
    }
    digits_.erase(0, first);
    // Trailing zeros move into the exponent, so equal values compare equal.
    while (digits_.size() > 1 && digits_.back() == '0') {
        digits_.pop_back();
        ++exponent_;
    }
}

void ExactDecimal::roundToExponent(int exponent) {
    if (digits_.empty() || exponent_ >= exponent)
        return;
    // Rounds half away from zero on the magnitude: 1.2345 (12345, exponent -4) taken to exponent
    // -2 drops two digits, sees 4 and keeps 1.23; 0.007 keeps no digit, sees 7 and increments the
    // empty string to 0.01. When more digits are dropped than held, the value is under a tenth of
    // the step and becomes zero.
    const int drop = exponent - exponent_;
    const int keep = int(digits_.size()) - drop;
    bool up = false;
    if (keep >= 0) {
        up = keep < int(digits_.size()) && digits_[size_t(keep)] >= '5';
        digits_.resize(size_t(keep));
    } else {
        digits_.clear();
    }
    if (up)
        increment(digits_);
    exponent_ = exponent;
    normalise();
}

void ExactDecimal::roundToSignificant(int digits) {
    if (int(digits_.size()) > digits)
        roundToExponent(exponent_ + int(digits_.size()) - digits);
}

std::optional<ExactDecimal> ExactDecimal::parse(QStringView text) {
    const QStringView t = text.trimmed();
    qsizetype i = 0;
    ExactDecimal d;
    // Accepts an optional sign, digits and at most one point, so "5." and ".5" pass while ".",
    // "1e3", "1,5" or inner spaces fail.
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) {
        d.negative_ = t[i] == u'-';
        ++i;
    }
    bool point = false;
    bool anyDigit = false;
    int decimals = 0;
    for (; i < t.size(); ++i) {
        const char16_t c = t[i].unicode();
        if (c >= u'0' && c <= u'9') {
            d.digits_.push_back(char(c));
            anyDigit = true;
            if (point)
                ++decimals;
        } else if (c == u'.' && !point) {
            point = true;
        } else {
            return std::nullopt;
        }
    }
    if (!anyDigit)
        return std::nullopt;
    // "12.340" reads as 12340 with exponent -3 and normalises to 1234 with exponent -2.
    d.exponent_ = -decimals;
    d.normalise();
    d.roundToExponent(-kMaxDecimals);
    d.roundToSignificant(kSignificantDigits);
    // At 1e28 and above the value no longer fits.
    if (!d.digits_.empty() && int(d.digits_.size()) + d.exponent_ > kSignificantDigits)
        return std::nullopt;
    return d;
}

ExactDecimal ExactDecimal::operator-() const {
    ExactDecimal d = *this;
    if (!d.digits_.empty())
        d.negative_ = !d.negative_;
    return d;
}

ExactDecimal operator+(const ExactDecimal& a, const ExactDecimal& b) {
    if (a.isZero())
        return b;
    if (b.isZero())
        return a;
    // Align both coefficients on the smaller exponent and to one length.
    const int exponent = std::min(a.exponent_, b.exponent_);
    // 1.5 + 2.25 aligns to "150" and "225" at exponent -2 and sums to 375, that is 3.75; with
    // opposite signs the larger magnitude's sign wins.
    std::string x = a.digits_ + std::string(size_t(a.exponent_ - exponent), '0');
    std::string y = b.digits_ + std::string(size_t(b.exponent_ - exponent), '0');
    const size_t width = std::max(x.size(), y.size());
    x.insert(0, width - x.size(), '0');
    y.insert(0, width - y.size(), '0');

    ExactDecimal sum;
    sum.exponent_ = exponent;
    if (a.negative_ == b.negative_) {
        sum.digits_ = addAligned(x, y);
        sum.negative_ = a.negative_;
    } else if (compareAligned(x, y) >= 0) {
        sum.digits_ = subtractAligned(x, y);
        sum.negative_ = a.negative_;
    } else {
        sum.digits_ = subtractAligned(y, x);
        sum.negative_ = b.negative_;
    }
    // Equal magnitudes of opposite sign subtract to all zeros, which normalise turns into plain
    // zero.
    sum.normalise();
    sum.roundToSignificant(ExactDecimal::kSignificantDigits);
    return sum;
}

QString ExactDecimal::toFixed(int minDecimals, int maxDecimals) const {
    ExactDecimal r = *this;
    // Rounding comes first, then the fraction is trimmed of trailing zeros down to minDecimals and
    // padded up to it: at (3, 14), -0.0004 prints "-0.0004" and 2.5 prints "2.500".
    r.roundToExponent(-maxDecimals);
    std::string intPart;
    std::string fraction;
    if (r.exponent_ >= 0) {
        intPart = r.digits_ + std::string(r.digits_.empty() ? 0 : size_t(r.exponent_), '0');
    } else {
        const size_t scale = size_t(-r.exponent_);
        std::string all = r.digits_;
        if (all.size() <= scale)
            all.insert(0, scale + 1 - all.size(), '0');
        intPart = all.substr(0, all.size() - scale);
        fraction = all.substr(all.size() - scale);
    }
    const auto firstNonZero = intPart.find_first_not_of('0');
    intPart = firstNonZero == std::string::npos ? std::string("0") : intPart.substr(firstNonZero);
    while (int(fraction.size()) > minDecimals && fraction.back() == '0')
        fraction.pop_back();
    if (int(fraction.size()) < minDecimals)
        fraction.append(size_t(minDecimals - int(fraction.size())), '0');
    std::string out = (r.negative_ && !r.isZero()) ? "-" : "";
    out += intPart;
    if (!fraction.empty())
        out += "." + fraction;
    return QString::fromLatin1(out);
}

} // namespace qm
