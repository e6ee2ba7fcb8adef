#pragma once
// Uniform blocks of one box type and the counts of one footprint on a floor.
// A block is nx x nz x ny boxes in one orientation (TPlacement); a column may
// be only as high as the top load of its bottom box allows: at most
// min(127, topLoad / weight + 1) boxes, 127 for a weightless box.
#include <array>
#include <cstdint>

#include "core/geometry.h"
#include "solver/recipes/box_type.h"
#include "solver/recipes/fill_records.h"

// The six oriented sizes (x, z, y) of a box l x w x h:
//   0 (l, w, h)  1 (w, l, h)  2 (l, h, w)  3 (h, l, w)  4 (w, h, l)  5 (h, w, l)
std::array<Xzy, 6> orientedSizes(int16_t l, int16_t w, int16_t h);

// Boxes of one orientation along each axis of a space (integer division),
// the y count cut to the stacking limit. A negative y count (a space of
// negative height) is logged and returned as it is. A box with a size of 0
// or less fits nowhere (0, 0, 0).
Xzy stackedGridCounts(Xzy space, const TOrientRec& rec);

// The best single block of a type in a space: the most boxes, then the
// lower block, then the smaller orientation. Count 0 when nothing fits.
TPlacement bestPlacement(Xzy space, uint32_t jt);

// Units of an a x b footprint (a along x unturned) on an X x Z floor: the
// better plain grid, or a band of turned footprints beside a band of
// unturned ones along x or along z. A footprint side of 0 or less fits
// nowhere.
int32_t twoBlockCount(int x, int z, int a, int b);
// The better of the two plain grids only.
int32_t twoTurnCount(Xz floor, Xz footprint);
