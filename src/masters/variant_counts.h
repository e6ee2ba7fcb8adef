#pragma once
// Per-variant unit counts of one column of units: up to five (variant step,
// count) pairs in ascending variant order, then the number of pairs. A new
// list is all zero. Nothing checks the bound of five pairs: callers never put
// more than five variants into one list.
#include <array>
#include <cstdint>

struct VariantCounts {
    static constexpr int kMaxPairs = 5;

    std::array<uint8_t, kMaxPairs> variants{};  // ascending
    std::array<int8_t, kMaxPairs> counts{};
    uint8_t size = 0;

    bool operator==(const VariantCounts&) const = default;

    // The count of a variant; 0 when the list has no pair for it.
    int8_t countOf(uint8_t variant) const;

    // Compares the first min(a.size, b.size) pairs in order: at the first
    // pair whose variants differ the smaller variant (unsigned) is less, else
    // at the first pair whose counts differ the smaller count (signed); when
    // all those pairs are equal, the shorter list is less.
    static bool less(const VariantCounts& a, const VariantCounts& b);
    // Adds count to the variant's pair (8-bit, wrapping) or inserts the pair
    // in variant order, whatever the sign of count.
    static void add(VariantCounts& list, uint8_t variant, int8_t count);
    // add() of every pair of other, in other's order.
    static void merge(VariantCounts& list, const VariantCounts& other);
    // count > 0 sets the variant's count to count's low 8 bits (inserting the
    // pair in variant order); count <= 0 removes the variant's pair (the later
    // pairs move down, the freed last pair becomes zero), nothing when absent.
    static void set(VariantCounts& list, uint8_t variant, int32_t count);
};

struct VariantCountsLess {
    bool operator()(const VariantCounts& a, const VariantCounts& b) const { return VariantCounts::less(a, b); }
};
