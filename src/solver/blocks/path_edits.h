#pragma once
// Edits of a block type's structure at a slot path, and the top layer of two
// member stacks side by side.
//
// A B's structure is its base stack (bottom first), where an element may be
// an Eq whose members are stacks of their own. B::editPath (block_type.h)
// inserts, replaces or erases one element of the base stack or of a member's
// stack; a member whose stack empties leaves the Eq, and an Eq left with one
// member dissolves into that member's elements. The editor makes no layout
// check: B::qCanReplacePath and qLayoutValid do.
//
// Corner codes {cx, cz}: cx 0 anchors at the rectangle's x0 edge and grows
// toward +x, 1 at x1 toward -x; cz 2 anchors at z0 and grows toward +z, 3 at
// z1 toward -z. Rectangles are relative to the base footprint's origin,
// containment includes the edges.
#include <array>
#include <cstdint>
#include <optional>

#include "core/geometry.h"
#include "solver/blocks/block_type.h"

enum EditMode : uint8_t { kEditInsert = 0, kEditReplace = 1, kEditErase = 2 };

// The corners a top pair falls back to, in this order.
inline constexpr std::array<Corner, 4> theEqPairCorners = {Corner{0, 2}, Corner{0, 3}, Corner{1, 2}, Corner{1, 3}};

// The Eq of two member stacks on the footprint jdBase (orientation 0, at the
// origin): the caller's corner first with each D's two floor footprints, then
// with its allowed footprints; then every corner of theEqPairCorners the same
// way. A member's turn is 1 when its rectangle is the D's orientation-1
// footprint and not its orientation-0 one. None when a stack is empty or no
// placement fits.
std::optional<uint32_t> placeEqPair(uint32_t jdBase, uint32_t jepA, uint32_t jepB, Corner corner);

// The first allowed floor footprint of d (orientation 0, then 1) no longer
// and no wider than r, placed at (r.x0, r.z0); the all-zero rectangle when
// none fits.
Rect4 fitFootprintInRect(const Rect4& r, const D& d);
