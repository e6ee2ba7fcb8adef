#pragma once
// One box, or one uniform grid of boxes, of a box type set into a corner of
// a base rectangle at the base's height (the tag). A box in corner c spans
// x1 - its x extent .. x1 when c.xSide is 1 (else x0 .. x0 + extent) and
// z0 .. z0 + its z extent when c.zSide is 2 (else z1 - extent .. z1).
//
// Without an orientation the box lies in the first orientation the type
// allows (ascending) whose footprint fits the base rectangle both ways; when
// none fits, in the lowest allowed orientation (0 when the type allows none).
#include <cstdint>

#include "core/orientation.h"
#include "core/geometry.h"
#include "solver/recipes/box_type.h"
#include "solver/recipes/fill_records.h"

TBox placeSingleBox(const RectTag& base, const T& t, Corner corner);
TBox placeSingleBoxOriented(const RectTag& base, const T& t, Corner corner, uint8_t o);
// nL x nW x nH boxes (the unit's own length, width and height counts) turned
// as the orientation says.
TBox placeGrid(Nlwh nlwh, const RectTag& base, const T& t, Corner corner);
TBox placeGridOriented(Nlwh nlwh, const RectTag& base, const T& t, Corner corner, uint8_t o);
