/*
 * Reduces a fraction by the gcd of its absolute values and moves the sign into the numerator, and
 * folds a list to one common divisor.
 */
#include "core/ratio.h"

#include <cstddef>
#include <numeric>

Ratio ratioOf(int32_t a, int32_t b) {
    if (a == 0) return {0, 1};
    if (b == 0) return {a, 0};
    const int32_t c = std::gcd(a, b);  // of the absolute values
    const int32_t q = b / c;
    // ratioOf(4, -6): c is 2 and q is -3, so both signs flip, giving (-2, 3).
    return {q < 0 ? -(a / c) : a / c, q < 0 ? -q : q};
}

int32_t gcdOfAll(const std::vector<int32_t>& values) {
    if (values.empty()) return 0;
    if (values.size() == 1) return values.front();
    int32_t g = values.front();
    for (std::size_t i = 1; i < values.size(); ++i) g = std::gcd(values[i], g);
    return g;
}
