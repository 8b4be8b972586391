#pragma once

#include <optional>
#include <string>

namespace qm {

// What a value past the largest double reads as.
enum class PastLargest {
    Refused,
    // The largest double rounded to the digits printed, 15 or 16 of them, as writers keeping a
    // double's precision print it ("1.79769313486232e+308"), reads as the largest double.
    LargestRoundedIsLargest,
};

// A decimal number in ASCII without a sign ("12.5", ".5", "1e-400") as a double: one below the smallest
// double reads as 0, as the spreadsheet programs show it, one past the largest as `past` says.
std::optional<double> decimalToDouble(const std::string& ascii, PastLargest past = PastLargest::Refused);

} // namespace qm
