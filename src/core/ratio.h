#pragma once
// Integer ratios: reduced fractions and the common divisor of a list.
// Neither function is given the minimum int32 value, which has no absolute
// value in int32.
#include <cstdint>
#include <vector>

// A reduced fraction; the sign sits in the numerator.
struct Ratio {
    int32_t num = 0;
    int32_t den = 1;

    constexpr bool operator==(const Ratio&) const = default;
};

// a / b reduced: (0, 1) when a is 0 whatever b is, (a, 0) when b is 0,
// otherwise a positive denominator.
Ratio ratioOf(int32_t a, int32_t b);

// The greatest common divisor of all values: 0 for an empty list, the value
// itself (even negative) for one, otherwise never negative.
int32_t gcdOfAll(const std::vector<int32_t>& values);
