#pragma once
// The space-fill key and request: what a count or fill of one box type in a
// space depends on, and a space to fill.
#include <cstdint>

#include "config/settings.h"
#include "core/geometry.h"
#include "core/solver_records.h"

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
