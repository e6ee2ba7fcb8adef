#pragma once
// The packed unit word (64 bits) of a stack element: what one unit weighs,
// how high it is and what it carries on top.
//   bits 52-63 height (mm), 26-51 weight (g), 0-25 top load (g; all ones:
//   not limited)
#include <cstdint>

inline constexpr uint32_t kTopLoadNotLimited = (1u << 26) - 1;

constexpr int16_t gHeightOfPacked(uint64_t word) { return static_cast<int16_t>(word >> 52); }
constexpr int32_t gWeightOfPacked(uint64_t word) { return static_cast<int32_t>((word >> 26) & ((1u << 26) - 1)); }
constexpr int32_t gTopLoadOfPacked(uint64_t word) { return static_cast<int32_t>(word & kTopLoadNotLimited); }
constexpr uint64_t packUnitWord(int16_t height, int32_t weight, int32_t topLoad) {
    return uint64_t{static_cast<uint16_t>(height) & 0xFFFu} << 52 |
           uint64_t{static_cast<uint32_t>(weight) & kTopLoadNotLimited} << 26 |
           uint64_t{static_cast<uint32_t>(topLoad) & kTopLoadNotLimited};
}

// A height as the 12-bit field of a word accumulated from parts (a stack, a
// grid of layers) holds it: a sum past 4095 mm is kept as 4095, so a stack
// too tall for the field reads taller than any container and every height
// check refuses it; cutting it to its low bits would make it read short.
constexpr int64_t clampHeight12(int64_t height) { return height < 0 ? 0 : height > 4095 ? 4095 : height; }

// A capacity as the 26-bit field holds it: negative values (more weight on
// top than the element carries) as 0, values past the field as 67,108,863.
constexpr int64_t clampCapacity26(int64_t capacity) {
    return capacity < 0 ? 0 : capacity > kTopLoadNotLimited ? kTopLoadNotLimited : capacity;
}
