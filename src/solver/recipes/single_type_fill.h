#pragma once
// Filling a space with blocks of one box type, and filling it to a count.
//
// fillSpaceWithT lays out what the type's recipes (cache mode, or loaded
// complete recipes in auto mode) or the request's fill depth promise: depth 1
// and 2 try a few two-block splits first (blocks pushed against z-low, x-low
// and the floor), other depths take the direct search's layout pushed against
// the request's anchor. fillCountWithT finds the shortest part of the space,
// measured from the anchor's first face, that holds the count, fills it and
// trims the layout to exactly the count, keeping the boxes nearest the anchor
// faces and never removing a block another block stands on.
//
// A spent time budget throws G7SearchTimeLimitExpired out of every fill.
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "core/orientation.h"
#include "solver/recipes/block_layout.h"
#include "solver/recipes/fill_records.h"
#include "solver/recipes/space_fill.h"

struct T;

TBoxes toTBoxes(const std::vector<PlacedBlock>& blocks, uint32_t jt);

TBoxes fillSpaceWithT(const SpaceFillReq& req, T& t);
TBoxes fillByRecipes(const Cuboid& space, uint32_t jt);
TBoxes fillDepth1(const Cuboid& space, const T& t);
TBoxes fillDepth2(const Cuboid& space, const T& t);

// A unit group of a one-unit type placed in a floor slot (stack generators).
TBox nlwhTBox(Nlwh nlwh, const Rect4& slot, int16_t y, const T& t, uint8_t ax, uint8_t az);
TBox nlwhTBoxAt(Nlwh nlwh, const Rect4& slot, int16_t y, const T& t, uint8_t ax, uint8_t az, uint8_t orientation);

// A quantity of one box type: (jt, n).
using TCount = std::pair<uint32_t, int32_t>;

TBoxes fillAndTrimT(const SpaceFillReq& req, TCount want);
TBoxes fillCountWithT(const SpaceFillReq& req, TCount want);
// The count of the type in the part of the request's space of the given
// length against anchor[0].
int32_t countAtLength(const SpaceFillReq& req, T& t, int length);

using SideCodes = std::array<uint8_t, 3>;
// Cuts the list to exactly n units (n below its total).
void trimTBoxes(TBoxes& list, int64_t n, const SideCodes& sides);
// Reorders the list: nearest the faces opposite the sides first.
void orderBySides(TBoxes& list, const SideCodes& sides);
// k units of a block (k below its units): slices, then rows, then boxes.
TBoxes partialTBox(const TBox& block, int64_t k, const SideCodes& sides);
