#include "workbooks/decimal_text.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace qm {
namespace {

// The significant digits of a number text (no leading or trailing zeros) and the decimal exponent of the
// first of them; no digits for zero. An exponent too long to hold is kept far past any double's.
struct Significant {
    std::string digits;
    long exponent = 0;
};

Significant significantOf(const std::string& ascii) {
    const std::size_t e = std::min(ascii.find_first_of("eE"), ascii.size());
    const std::size_t point = std::min(ascii.find('.'), e);
    long written = 0;
    bool negativeExponent = false;
    for (std::size_t i = e + 1; i < ascii.size(); ++i) {
        if (ascii[i] == '-')
            negativeExponent = true;
        else if (ascii[i] >= '0' && ascii[i] <= '9')
            written = std::min(written * 10 + (ascii[i] - '0'), 1000000L);
    }
    Significant s;
    const std::size_t lead = ascii.find_first_of("123456789");
    if (lead >= e)
        return s;
    for (std::size_t i = lead; i < e; ++i)
        if (ascii[i] != '.')
            s.digits.push_back(ascii[i]);
    s.digits.erase(s.digits.find_last_not_of('0') + 1);
    const long leadPower = lead < point ? long(point - lead) - 1 : long(point) - long(lead);
    s.exponent = leadPower + (negativeExponent ? -written : written);
    return s;
}

// Whether the digits are those of the largest double rounded to as many digits, 15 or 16 (more keep it
// within the range), with its exponent.
bool isLargestRounded(const Significant& s) {
    const int count = int(s.digits.size());
    if (s.exponent != DBL_MAX_10_EXP || count < 15 || count > 16)
        return false;
    char printed[64];
    std::snprintf(printed, sizeof printed, "%.*e", count < 16 ? 14 : 15, DBL_MAX);
    return significantOf(printed).digits == s.digits;
}

} // namespace

std::optional<double> decimalToDouble(const std::string& ascii, PastLargest past) {
    double value = 0.0;
    const auto [end, ec] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value, std::chars_format::general);
    if (end != ascii.data() + ascii.size())
        return std::nullopt;
    if (ec == std::errc::result_out_of_range) {
        const Significant s = significantOf(ascii);
        if (s.exponent < 0)
            return 0.0;
        return past == PastLargest::LargestRoundedIsLargest && isLargestRounded(s) ? std::optional<double>(std::numeric_limits<double>::max()) : std::nullopt;
    }
    if (ec != std::errc() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace qm
