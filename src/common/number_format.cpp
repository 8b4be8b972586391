#include "common/number_format.h"

#include "workbooks/decimal_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string>

namespace qm {
namespace {

constexpr int kSignificantDigits = 15;
// Digits printed past the rounding digit; only a tail that reads exactly "5000…" needs more.
constexpr int kGuardDigits = 24;
// Stands for "no limit from the mask": full precision rounds at the 15th significant digit only.
constexpr int kNoDecimalLimit = 100000;

// A magnitude rounded to a fixed number of decimals: the integer digits without leading zeros
// (empty for less than one) and the fraction digits down to the rounding digit.
struct Rounded {
    std::string integer;
    std::string fraction;

    bool isZero() const
    {
        return integer.empty() && fraction.find_first_not_of('0') == std::string::npos;
    }
};

// Whether the digits after the rounding digit round it up (1), leave it (0), or cannot tell (-1)
// because the printed tail reads "5000…" and only the exact expansion settles it.
int roundsUp(const char* tail, const char* end, bool exact)
{
    if (tail == end)
        return exact ? 0 : -1;
    if (*tail != '5')
        return *tail > '5' ? 1 : 0;
    if (std::any_of(tail + 1, end, [](char c) { return c != '0'; }))
        return 1;
    return exact ? 1 : -1; // an exact half goes away from zero
}

// Rounds a × 10^shift (a finite and positive) half away from zero at 10^-maxDecimals, or at its
// 15th significant digit where that lies further left. The decision is made on the exact binary
// value: a fixed print with guard digits settles it unless the tail is a printed tie, and then the
// exact print does.
Rounded roundMagnitude(double a, int shift, int maxDecimals)
{
    int binaryExponent = 0; // a = f × 2^binaryExponent with 0.5 <= f < 1
    std::frexp(a, &binaryExponent);
    // The fraction digits that print `a` exactly: its 53-bit mantissa ends at 2^(binaryExponent - 53)
    // (2^-1074 at the smallest).
    const int exactDigits = std::clamp(53 - binaryExponent, 0, 1074);
    // A lower bound of the decimal exponent of the leading digit.
    const int leadLow = static_cast<int>(std::floor((binaryExponent - 1) * 0.30102999566398120)) - 1;
    const int wanted = std::min(maxDecimals + kGuardDigits + shift,
                                kSignificantDigits - 1 + kGuardDigits - leadLow);
    int precision = std::clamp(wanted, 0, exactDigits);

    std::array<char, 1500> buffer; // 309 integer digits, the point and 1074 fraction digits at most
    std::string digits;
    for (bool exact = precision >= exactDigits;; exact = true) {
        if (exact)
            precision = exactDigits;
        const auto printed = std::to_chars(buffer.data(), buffer.data() + buffer.size(), a,
                                           std::chars_format::fixed, precision);
        digits.clear();
        std::size_t integerCount = 0;
        bool point = false;
        for (const char* p = buffer.data(); p != printed.ptr; ++p) {
            if (*p == '.') {
                point = true;
                continue;
            }
            digits.push_back(*p);
            if (!point)
                ++integerCount;
        }
        const std::size_t firstNonZero = digits.find_first_not_of('0');
        if (firstNonZero == std::string::npos && maxDecimals >= kNoDecimalLimit)
            return {};
        // Digit k has the weight 10^(scaledInteger - 1 - k) in a × 10^shift.
        const long scaledInteger = static_cast<long>(integerCount) + shift;
        long roundAt = -maxDecimals;
        if (firstNonZero != std::string::npos) {
            const long lead = scaledInteger - 1 - static_cast<long>(firstNonZero);
            roundAt = std::max(roundAt, lead - (kSignificantDigits - 1));
        }
        const long lastKept = scaledInteger - 1 - roundAt;
        if (lastKept >= static_cast<long>(digits.size())) {
            if (!exact)
                continue;
            digits.resize(static_cast<std::size_t>(lastKept) + 1, '0');
        }
        const char* tail = digits.data() + lastKept + 1;
        const int up = roundsUp(tail, digits.data() + digits.size(), exact);
        if (up < 0)
            continue;

        std::string kept = digits.substr(0, static_cast<std::size_t>(lastKept) + 1);
        if (up) {
            auto it = kept.rbegin();
            for (; it != kept.rend() && *it == '9'; ++it)
                *it = '0';
            if (it == kept.rend())
                kept.insert(kept.begin(), '1');
            else
                ++*it;
        }
        Rounded result;
        if (roundAt > 0) {
            result.integer = kept + std::string(static_cast<std::size_t>(roundAt), '0');
        } else {
            const std::size_t fractionCount = static_cast<std::size_t>(-roundAt);
            result.fraction = kept.substr(kept.size() - fractionCount);
            result.integer = kept.substr(0, kept.size() - fractionCount);
        }
        const std::size_t lead = result.integer.find_first_not_of('0');
        result.integer.erase(0, lead == std::string::npos ? result.integer.size() : lead);
        return result;
    }
}

struct Mask {
    QString prefix;
    QString suffix;
    int integerZeros = 0; // "0" placeholders before the point: the fewest integer digits shown
    bool grouping = false;
    bool point = false;
    int minDecimals = 0; // up to the last "0" after the point
    int maxDecimals = 0; // every placeholder after the point
    int shift = 0;       // each "%" multiplies by a hundred
};

bool isPlaceholder(QChar c) { return c == u'0' || c == u'#' || c == u'.'; }

Mask parseMask(QStringView text)
{
    Mask mask;
    qsizetype first = 0;
    while (first < text.size() && !isPlaceholder(text[first]))
        ++first;
    qsizetype last = text.size();
    while (last > first && !isPlaceholder(text[last - 1]))
        --last;
    mask.prefix = text.first(first).toString();
    mask.suffix = text.sliced(last).toString();
    for (QChar c : text.sliced(first, last - first)) {
        if (c == u'.' && !mask.point) {
            mask.point = true;
        } else if (c == u'0' || c == u'#') {
            if (!mask.point) {
                mask.integerZeros += c == u'0';
            } else if (mask.maxDecimals < kNoDecimalLimit - 1) {
                ++mask.maxDecimals;
                if (c == u'0')
                    mask.minDecimals = mask.maxDecimals;
            }
        } else if (c == u',' && !mask.point) {
            mask.grouping = true;
        }
    }
    mask.shift = 2 * static_cast<int>(mask.prefix.count(u'%') + mask.suffix.count(u'%'));
    return mask;
}

std::string grouped(const std::string& integer)
{
    std::string out;
    out.reserve(integer.size() + integer.size() / 3);
    for (std::size_t i = 0; i < integer.size(); ++i) {
        if (i > 0 && (integer.size() - i) % 3 == 0)
            out.push_back(',');
        out.push_back(integer[i]);
    }
    return out;
}

bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }
bool isVbBlank(QChar c) { return c == u' ' || c == u'\t' || c == u'\n'; }

// Reads the longest number at the start of `text` into `ascii` (digits, ".", "e", exponent sign;
// the sign of the number goes to `negative`) and returns how many characters it used, 0 for none.
// Full-width digits, points and minus count as their keys.
// With `vb` set, blanks are skipped anywhere and "d" also marks the exponent, as VB's Val does.
qsizetype scanNumber(QStringView text, bool vb, std::string& ascii, bool& negative)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    const auto at = [&](qsizetype k) { return asciiKeyOf(text[k]); };
    const auto skipBlanks = [&] {
        while (vb && i < n && isVbBlank(text[i]))
            ++i;
    };
    const auto readDigits = [&] {
        int count = 0;
        for (skipBlanks(); i < n && isAsciiDigit(at(i)); ++i, ++count, skipBlanks())
            ascii.push_back(static_cast<char>(at(i).unicode()));
        return count;
    };
    skipBlanks();
    if (i < n && (at(i) == u'+' || at(i) == u'-')) {
        negative = at(i) == u'-';
        ++i;
    }
    int mantissaDigits = readDigits();
    if (i < n && at(i) == u'.') {
        ascii.push_back('.');
        ++i;
        mantissaDigits += readDigits();
    }
    if (mantissaDigits == 0)
        return 0;
    qsizetype used = i;
    if (i < n && (at(i) == u'e' || at(i) == u'E' || (vb && (at(i) == u'd' || at(i) == u'D')))) {
        const std::size_t mantissaEnd = ascii.size();
        ascii.push_back('e');
        ++i;
        skipBlanks();
        if (i < n && (at(i) == u'+' || at(i) == u'-'))
            ascii.push_back(static_cast<char>(at(i++).unicode()));
        if (readDigits() > 0)
            used = i;
        else
            ascii.resize(mantissaEnd);
    }
    return used;
}

std::optional<double> toDouble(const std::string& ascii, bool negative)
{
    const std::optional<double> value = decimalToDouble(ascii);
    if (!value)
        return std::nullopt;
    return negative ? -*value : *value;
}

} // namespace

QChar asciiKeyOf(QChar typed)
{
    const char16_t c = typed.unicode();
    if (c >= u'\uFF10' && c <= u'\uFF19') // "０" to "９"
        return QChar(char16_t(u'0' + (c - u'\uFF10')));
    if (c == u'\uFF0E' || c == u'\u3002') // "．", "。"
        return QChar(u'.');
    if (c == u'\uFF0D') // "－"
        return QChar(u'-');
    return typed;
}

QString Format(double value, QStringView maskText)
{
    if (!std::isfinite(value))
        return {};
    if (maskText.isEmpty())
        return FullPrecision(value);
    const Mask mask = parseMask(maskText);
    const Rounded rounded = value == 0.0
        ? Rounded{}
        : roundMagnitude(std::fabs(value), mask.shift, mask.maxDecimals);

    std::string integer = rounded.integer;
    if (integer.size() < static_cast<std::size_t>(mask.integerZeros))
        integer.insert(0, static_cast<std::size_t>(mask.integerZeros) - integer.size(), '0');
    if (mask.grouping)
        integer = grouped(integer);
    std::string fraction = rounded.fraction;
    fraction.resize(static_cast<std::size_t>(mask.maxDecimals), '0');
    while (fraction.size() > static_cast<std::size_t>(mask.minDecimals) && fraction.back() == '0')
        fraction.pop_back();

    QString out;
    out.reserve(mask.prefix.size() + mask.suffix.size() + static_cast<qsizetype>(integer.size() + fraction.size()) + 2);
    if (value < 0 && !rounded.isZero())
        out += u'-';
    out += mask.prefix;
    out += QLatin1StringView(integer.data(), static_cast<qsizetype>(integer.size()));
    if (mask.point) {
        out += u'.';
        out += QLatin1StringView(fraction.data(), static_cast<qsizetype>(fraction.size()));
    }
    out += mask.suffix;
    return out;
}

QString FullPrecision(double value)
{
    if (!std::isfinite(value))
        return {};
    if (value == 0.0)
        return QStringLiteral("0");
    Rounded rounded = roundMagnitude(std::fabs(value), 0, kNoDecimalLimit);
    std::string out = value < 0 ? "-" : "";
    out += rounded.integer.empty() ? "0" : rounded.integer;
    const std::size_t last = rounded.fraction.find_last_not_of('0');
    if (last != std::string::npos) {
        out += '.';
        out.append(rounded.fraction, 0, last + 1);
    }
    return QString::fromLatin1(out.data(), static_cast<qsizetype>(out.size()));
}

std::optional<double> ParseNumber(QStringView text)
{
    const QStringView trimmed = text.trimmed();
    std::string ascii;
    bool negative = false;
    if (trimmed.isEmpty() || scanNumber(trimmed, false, ascii, negative) != trimmed.size())
        return std::nullopt;
    return toDouble(ascii, negative);
}

double Val(QStringView text)
{
    std::string ascii;
    bool negative = false;
    if (scanNumber(text, true, ascii, negative) == 0)
        return 0.0;
    return toDouble(ascii, negative).value_or(0.0);
}

} // namespace qm
