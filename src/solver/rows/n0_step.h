#pragma once
// The N0 step of the row planner: one DV row laid on a two-band border, beside
// the protruding band or on top of it, under the door-frame and corner-casting
// rules of the container. It gives the child border, whether it fits the
// container's length, and the annotation of the row (64 x nose-corner units +
// door-zone units).
#include <cstdint>

#include "core/geometry.h"
#include "solver/rows/dv_row.h"
#include "solver/rows/profile.h"

struct CtrSpec;

// The child of a step that cannot be taken; it never fits any length.
inline constexpr L2kBorder kRejectedBorder{0, 30000, 0, 30000};

struct N0Counts {
    int nose = 0;
    int door = 0;
};

// The step from border on the empty floor (protrudeZ 0), on one band (dentZ
// <= 0) or on two bands. extent is (row length, row depth). The child is
// always written; the annotation only when the step fits (child.protrudeZ <=
// lz). The door count of the annotation is held to 63.
bool stepN0(const CtrSpec& spec, const L2kBorder& border, const DV& dv, Xz extent, bool doorFirst,
            L2kBorder& child, uint8_t& annotation);
void stepN0OneBand(const CtrSpec& spec, const L2kBorder& border, const DV& dv, Xz extent, bool doorFirst,
                   L2kBorder& child, N0Counts& counts);
void stepN0TwoBands(const CtrSpec& spec, const L2kBorder& border, const DV& dv, Xz extent, bool doorFirst,
                    L2kBorder& child, N0Counts& counts);
