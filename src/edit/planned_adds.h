#pragma once
// Planned one-unit adds of a container load: where one whole unit of an
// article can still go without a user selection, and the add itself.
//
// A plan holds 0, 1 or 2 planned adds. One entry puts a whole unit (its full
// variant count) on one top slot of a block; two entries split the unit's
// pieces over two slots (their counts add up to the full count). A split on
// a block with a single slot puts both parts on that slot: the second entry
// carries the split flag and then lands on whatever slot the first part
// left beside it (same supporting element, no add path).
//
// The members that plan and apply (CtrLoad::planAdd1ul, qCanAdd1ul,
// add1ulEb, findPlannedTarget) and the floor adds (floorPvFor, addFloorUa,
// createBaAtPv) are declared with the load (load/ctr_load.h, "Planned unit
// adds") and defined in edit/planned_adds.cpp.
//
// Ties in the planner keep walk order: blocks by ascending id, slots by
// ascending index; ranks are the B's slot placement scores (lower is
// better). Main thread only.
#include <cstdint>
#include <vector>

#include "solver/blocks/slot_views.h"

struct PlannedAdd {
    uint32_t iib = 0;   // the block
    SlotView view;      // the top-slot view of the target slot (upon, add path, slot index)
    uint8_t count = 0;  // variant steps put there; the new unit takes that variant
    uint8_t qSplit = 0; // set on the second part of a split on one slot

    bool operator==(const PlannedAdd&) const = default;
};

using PlannedAddList = std::vector<PlannedAdd>;
