#pragma once
// The G7 KX floor plan: one step places q boxes of one box type into a
// rectangular space (X, Z, Y) on top of each partial plan of a beam, whose
// front is a two-step border. A step fills the dent from its floor (deeper
// or wider); or lays a band of depth C across the protruding part, for every
// quantised depth C of the type, and puts what does not fit there in front
// of the dent; or, when the dent is narrower than any box, starts over with
// full-width rows in front of the protruding band. The beam keeps the plans
// of smallest covered floor area (sortBorderRows).
//
// Frame: the space's own, x across (0..X), z along from the front (0..Z), y
// up (0..Y). A plan of tag 0 is mirrored: its blocks are stored with x
// mirrored across X. Every block spans the space's full height.
//
// Every step checks the thread's time budget and throws
// G7SearchTimeLimitExpired once it is spent; nothing here catches it.
#include <cstdint>
#include <optional>
#include <vector>

#include "core/geometry.h"
#include "solver/rows/border_rows.h"

struct T;

// Throws G7SearchTimeLimitExpired when the thread's budget is spent.
void throwIfTimeUp();

// One step on every plan, merged and pruned to the beam.
std::vector<BorderRows> kxPlaceAll(T& t, Xzy space, const std::vector<BorderRows>& plans, int32_t q, size_t beam);
// The successors of one plan; each holds the plan's blocks, then the new ones.
std::vector<BorderRows> kxPlace(T& t, Xzy space, const BorderRows& plan, int32_t q, size_t beam);
// kxRows on the region in front of depth d, moved d deeper.
std::vector<BorderRows> kxRowsAt(T& t, Xzy space, int16_t d, int32_t q, size_t beam);
// Full-width bands from the front of an empty region, then a partial row of
// the rest against x = 0; tag 1. No plans when the region holds fewer than q.
std::vector<BorderRows> kxRows(T& t, Xzy region, int32_t q, size_t beam);

// The smallest extent along axis 0 (x) or 1 (z) of the region, the other
// extents kept, that holds n boxes; absent when the region holds fewer.
std::optional<int16_t> kxLengthFor(T& t, Xzy region, int axis, int32_t n);
// The (width, depth) footprints in which n boxes lie as a partial row
// against x = 0 at the front of the region: for each allowed orientation,
// plain grids of 1, 2, ... columns across and all the layers the height
// takes, as deep as n boxes need; those no other footprint covers, at most
// 7, smallest area first. Empty when the region holds fewer than n.
std::vector<Xz> kxRowOptions(T& t, Xzy region, int32_t n);
