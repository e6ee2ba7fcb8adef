#pragma once
// The load of something: volume in cubic millimetres and weight in grams.
// 76 cubic metres is 7.6e10 in this unit. Comparisons look at both parts.
#include <cstdint>

struct VolWt {
    int64_t volume = 0;
    int32_t weight = 0;

    constexpr VolWt() = default;
    constexpr VolWt(int64_t volume_, int32_t weight_) : volume(volume_), weight(weight_) {}

    constexpr bool operator==(const VolWt&) const = default;
    constexpr bool equals(const VolWt& b) const { return *this == b; }

    constexpr void add(const VolWt& b) {
        volume += b.volume;
        weight += b.weight;
    }
    static constexpr VolWt minus(const VolWt& a, const VolWt& b) {
        return VolWt(a.volume - b.volume, a.weight - b.weight);
    }
    // The weight wraps in 32 bits when the product leaves their range.
    static constexpr VolWt scaled(const VolWt& a, int32_t k) {
        return VolWt(a.volume * k, static_cast<int32_t>(int64_t{a.weight} * k));
    }
    // Truncating; k must not be 0.
    static constexpr VolWt divided(const VolWt& a, int32_t k) { return VolWt(a.volume / k, a.weight / k); }

    static constexpr bool le(const VolWt& a, const VolWt& b) { return a.volume <= b.volume && a.weight <= b.weight; }
    static constexpr bool ge(const VolWt& a, const VolWt& b) { return a.volume >= b.volume && a.weight >= b.weight; }
    // No more of either and less of at least one.
    static constexpr bool dominatedBy(const VolWt& a, const VolWt& b) { return le(a, b) && !(a == b); }
    static constexpr bool dominates(const VolWt& a, const VolWt& b) { return ge(a, b) && !(a == b); }
    constexpr bool isNonNegative() const { return volume >= 0 && weight >= 0; }
};
