/*
 * Times qm::Format, qm::FullPrecision and qm::ParseNumber with Google Benchmark, each wrapper run
 * with the fixed arguments that BENCHMARK_CAPTURE binds to it. The mask and input texts become
 * QString once, before the timed loop, so only the call itself is measured, and DoNotOptimize
 * keeps each result from being discarded.
 */
#include "common/number_format.h"

#include <benchmark/benchmark.h>

namespace {

void formatWithMask(benchmark::State& state, double value, const char* maskText)
{
    const QString mask = QString::fromLatin1(maskText);
    for (auto _ : state)
        benchmark::DoNotOptimize(qm::Format(value, mask));
}

// 415.125 × 0.36 is 149.445 in decimal, half way between 149.44 and 149.45, but the double product
// need not land exactly on that point.
BENCHMARK_CAPTURE(formatWithMask, TwoDecimals, 415.125 * 0.36, "0.00");
// 0.125 is exact in binary and lies exactly half way between 0.12 and 0.13.
BENCHMARK_CAPTURE(formatWithMask, ExactTie, 0.125, "0.00");
BENCHMARK_CAPTURE(formatWithMask, OptionalDecimals, 1.0 / 3.0, "0.0##");
BENCHMARK_CAPTURE(formatWithMask, Grouped, 1234567.891, "##,###.00");
BENCHMARK_CAPTURE(formatWithMask, LongMask, 0.9, "0.00####################");

void fullPrecision(benchmark::State& state, double value)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(qm::FullPrecision(value));
}

BENCHMARK_CAPTURE(fullPrecision, OneThird, 1.0 / 3.0);
BENCHMARK_CAPTURE(fullPrecision, Integer, 12.0);
BENCHMARK_CAPTURE(fullPrecision, Tiny, 1.5e-7);

void parseNumber(benchmark::State& state, const char* textLatin1)
{
    const QString text = QString::fromLatin1(textLatin1);
    for (auto _ : state)
        benchmark::DoNotOptimize(qm::ParseNumber(text));
}

BENCHMARK_CAPTURE(parseNumber, Decimal, "149.44");
BENCHMARK_CAPTURE(parseNumber, Exponent, " -1.5e-3 ");
BENCHMARK_CAPTURE(parseNumber, Rejected, "1.2.3");

} // namespace
