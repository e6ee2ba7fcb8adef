/*
 * Times length text conversion: parsing an inch and a millimetre value into a Len with
 * parseLenText, and formatting a Len as inches with lenToText.
 */
#include <benchmark/benchmark.h>

#include "core/length.h"

namespace {

void BM_ParseLenInch(benchmark::State& state) {
    Len v = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(parseLenText(u"1290.04", kUnitInch, kRoleAvailableExtent, v));
        // Passing v keeps the parsed output from being discarded.
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK(BM_ParseLenInch);

void BM_ParseLenMm(benchmark::State& state) {
    Len v = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(parseLenText(u"2438", kUnitMm, kRoleOccupiedExtent, v));
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK(BM_ParseLenMm);

void BM_LenToTextInch(benchmark::State& state) {
    Len v = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(lenToText(v, kUnitInch, kRoleOccupiedExtent));
        // Stepping v by 37 makes each pass format a different value.
        v = static_cast<Len>(v + 37);
    }
}
BENCHMARK(BM_LenToTextInch);

}  // namespace
