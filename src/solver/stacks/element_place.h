#pragma once
// Placement of stack elements: the boxes an element occupies when it stands
// on a base (a floor rectangle tagged with its height) in one of its
// corners, and the gravity records of its units.
//   Ue  one box of the unit's box type, in the first allowed orientation
//       whose footprint fits the base (else the lowest allowed one)
//   E8  one grid TBox of nL x nW x nH boxes
//   Ep  Ep::placeUnits; Eq  Eq::placeUnits
// The oriented form passes o to a Ue or E8, to an Ep's first element only,
// and to an Eq as its turn.
#include <cstdint>
#include <vector>

#include "core/geometry.h"
#include "masters/ey.h"
#include "solver/recipes/fill_records.h"
#include "solver/stacks/stack_element.h"

std::vector<TBox> gJjePlace(Jje e, const RectTag& base, Corner corner);
std::vector<TBox> gJjePlaceOriented(Jje e, const RectTag& base, Corner corner, uint8_t o);

// Appends one gravity record per unit of e (weight, floor centre, centre of
// gravity height with the pallet below the goods), reading the boxes
// gJjePlace made for e from blocks[cursor] on and advancing the cursor.
void collectUnitGravity(Jje e, const std::vector<TBox>& blocks, size_t& cursor, std::vector<CountXzy>& out);
