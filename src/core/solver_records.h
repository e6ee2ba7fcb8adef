#pragma once
// Small records and functions the solvers share: side-code triples, box
// allocations, 16-bit arithmetic and a few switches.
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "core/geometry.h"

// Side codes: 2 * axis + 1 for the high side (axes 0 x, 1 z, 2 y).
constexpr int8_t sideAxis(int8_t side) { return static_cast<int8_t>(side / 2); }
constexpr int8_t oppositeSide(int8_t side) { return static_cast<int8_t>(static_cast<uint8_t>(side) ^ 1u); }
constexpr int8_t sideIsHigh(int8_t side) { return static_cast<int8_t>(side & 1); }

// Three side codes giving an order of sides, e.g. in which a space is filled.
struct SideTriple {
    std::array<int8_t, 3> sides{};

    static constexpr SideTriple axes(SideTriple t) {
        return {{sideAxis(t.sides[0]), sideAxis(t.sides[1]), sideAxis(t.sides[2])}};
    }
    static constexpr SideTriple opposite(SideTriple t) {
        return {{oppositeSide(t.sides[0]), oppositeSide(t.sides[1]), oppositeSide(t.sides[2])}};
    }
    constexpr bool operator==(const SideTriple&) const = default;
};

// A box of space given to a quantity of one box type.
struct BoxAlloc {
    Cuboid box;
    uint32_t type = 0;
    int32_t count = 0;

    BoxAlloc() = default;
    BoxAlloc(const Cuboid& b, std::pair<uint32_t, int32_t> typeCount)
        : box(b), type(typeCount.first), count(typeCount.second) {}
    bool operator==(const BoxAlloc&) const = default;
};

// Removes every allocation whose count is not positive, keeping the order.
void dropEmptyAllocs(std::vector<BoxAlloc>& allocs);

// 16-bit arithmetic.
constexpr int16_t quot16(int16_t a, int16_t b) { return static_cast<int16_t>(a / b); }
constexpr int32_t prod16(int16_t a, int16_t b) { return static_cast<int32_t>(a) * b; }
constexpr int16_t excess16(int16_t a, int16_t b) { return a > b ? static_cast<int16_t>(a - b) : int16_t{0}; }
constexpr int64_t mulWide(int32_t a, int16_t b) { return static_cast<int64_t>(a) * b; }
constexpr int32_t twice(int32_t a) { return 2 * a; }
// A value in millionths as a double (the workbook writes scaled values).
constexpr double millions(int64_t v) { return static_cast<double>(v) / 1000000.0; }

// Element sizes of the memory report.
constexpr int32_t mtrackBytes1() { return 1; }
constexpr int32_t mtrackBytes2(int16_t) { return 2; }
constexpr int32_t mtrackBytes8() { return 8; }
constexpr int32_t mtrackBytes8b() { return 8; }

// True when no entry of an ordered map of flags holds a non-zero flag.
template <class FlagMap>
bool noneFlagged(const FlagMap& flags) {
    for (const auto& entry : flags) {
        if (entry.second != 0) return false;
    }
    return true;
}

// Light code 255 is off. Switching off sets 255; switching on turns 255 into
// 4 and keeps any other code.
constexpr void setLightOption(uint8_t& code, bool on) {
    if (!on)
        code = 255;
    else if (code == 255)
        code = 4;
}
