#pragma once
// Small records and functions the solvers share: side-code triples, the
// space-fill key and request, box allocations, 16-bit arithmetic and a few
// switches.
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "config/settings.h"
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

// The weight limit of a space-fill key that sets none (grams).
constexpr int32_t kSpaceFillNoWeightLimit = 30000000;

// What a count or fill of one box type in a space depends on. A new key takes
// its count mode and fill depth from the settings in force; a plain copy
// keeps them.
struct SpaceFillKey {
    Xzy size;
    int32_t weight = kSpaceFillNoWeightLimit;  // limit in grams; unset in every key built today
    uint8_t mode = theSettings.spaceFillMode;
    uint8_t depth = theSettings.spaceFillDepth;

    static SpaceFillKey fromSize(Xzy size);
    static SpaceFillKey fromCuboid(const Cuboid& box) { return fromSize(box.size()); }
    // The size and weight of other under the mode and depth in force now.
    static SpaceFillKey renewed(const SpaceFillKey& other) { return fromSize(other.size).withWeight(other.weight); }
    SpaceFillKey withWeight(int32_t w) const {
        SpaceFillKey k = *this;
        k.weight = w;
        return k;
    }
    bool operator==(const SpaceFillKey&) const = default;
};

// A space to fill: the box from lo to lo + size. The anchor lists three side
// codes in priority order: the faces blocks are pushed against and counts
// are measured from.
struct SpaceFillReq : SpaceFillKey {
    Xzy lo;
    SideTriple anchor;

    SpaceFillReq() = default;
    SpaceFillReq(const Cuboid& space, SideTriple anchor_, uint8_t mode_, uint8_t depth_);

    const SpaceFillKey& key() const { return *this; }
    Cuboid box() const { return Cuboid::fromCorners(lo, Xzy::plus(lo, size)); }
    void setSize(Xzy s) { size = s; }
    // Moves the face on a side by d along its axis, keeping the opposite
    // face: a low side (0, 2, 4) moves lo up and shrinks the size, a high side
    // (1, 3, 5) grows the size; other codes do nothing.
    void moveFace(int side, int16_t d);
    SideTriple fillAxes() const { return SideTriple::axes(anchor); }
    bool operator==(const SpaceFillReq&) const = default;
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
