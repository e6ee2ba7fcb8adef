#pragma once
// The space-fill key and request: what a count of one box type in a space
// depends on, and a space to fill. Both are stamped with the fill mode and
// depth of the settings in force when they are made.
#include <cstdint>

#include "config/settings.h"
#include "core/geometry.h"
#include "core/solver_records.h"

// The value of a space-fill key that is not computed yet.
constexpr int32_t kSpaceFillUncomputed = 30000000;

// A fill of one space with one box type. A new key takes its mode and depth
// from the settings in force.
struct SpaceFillKey {
    Xzy size;
    int32_t value = kSpaceFillUncomputed;
    uint8_t mode = theSettings.spaceFillMode;
    uint8_t depth = theSettings.spaceFillDepth;

    static SpaceFillKey fromCuboid(const Cuboid& box);
    bool operator==(const SpaceFillKey&) const = default;
};

// A space to fill: the box from lo to lo + size, filled in the order of sides.
struct SpaceFillReq : SpaceFillKey {
    Xzy lo;
    SideTriple order;

    Cuboid box() const { return Cuboid::fromCorners(lo, Xzy::plus(lo, size)); }
    void setSize(Xzy s) { size = s; }
    // Moves the face on a side by d along its axis, keeping the opposite
    // face: a low side (0, 2, 4) moves lo up and shrinks the size, a high side
    // (1, 3, 5) grows the size; other codes do nothing.
    void moveFace(int side, int16_t d);
    SideTriple fillAxes() const { return SideTriple::axes(order); }
    bool operator==(const SpaceFillReq&) const = default;
};
