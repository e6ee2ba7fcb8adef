#pragma once
// Growing a block type by one unit (B::addUnit, block_type.h).
//
// The unit goes on the requested slot when that slot accepts it, else on the
// first open slot, else beside a stack that stands on a side fallback, as a
// member of a top Eq. The planning step decides; the add applies the plan,
// re-interns the base stack and re-cooks the B. Every outcome is kept in
// theBMemo as a transition (jep before, iv, jue, q1up) -> jep after (-1 when
// nothing could be added), so the same addition on the same block type is
// one hash look-up the next time.
//
// An open top slot accepts a unit (the path add) when, in this order:
//   q1up is set; the unit is whole; one unit of the article fills the slot's
//   footprint alone; it is the high part of the article's split seed on an
//   open slot of a B with no partly taken slot; or it continues a top stack
//   of two different single units with a third article.
#include <cstdint>
#include <optional>

#include "load/slot_path.h"
#include "solver/blocks/block_type.h"

struct SlotRecord;

// The plan of one addition: kind 0 inserts the unit at `add`, kind 1
// replaces the B by `newB`.
struct AddPlan {
    uint8_t kind = 0;
    SlotPath add;
    B newB;
    bool found = false;
};

// The split of a whole unit into a high and a low part on one DD entry.
struct SplitSeed {
    int32_t je = -1;
    uint8_t high = 0;
    uint8_t low = 0;
    uint32_t highJue = 0;
    uint32_t lowJue = 0;
};

// The plan for adding jue to b, trying slot iv first (an iv at or beyond the
// slot count selects none). Changes nothing and ignores the transition memo.
AddPlan planAdd(const B& b, uint8_t iv, uint32_t jue, uint8_t q1up);
// planAdd finds a plan.
bool qWouldAddMutate(const B& b, uint8_t iv, uint32_t jue, uint8_t q1up);

// The article's split seed on DD entry jdd: the slot is open, no slot of the
// block is partly taken, the entry has nothing on it and its footprint holds
// two of the article's footprints side by side. The half-up variants (or the
// full variant alone) are tried from the largest down; high and low (the
// full count less high, or high itself when high is the full count) both
// need a unit variant.
std::optional<SplitSeed> splitSeed(bool open, uint32_t jdd, bool anyTaken, int32_t je);
// The same, keeping only seeds whose two parts are each within the height
// (mm) and weight (g) limits.
std::optional<SplitSeed> splitSeedWithin(bool open, uint32_t jdd, bool anyTaken, int32_t je, int32_t heightLimit,
                                         int64_t weightLimit);

// A top stack continuation on a slot: nothing on it, an add path (2, k) with
// 2 <= k <= the base stack's length, elements k-2 and k-1 single units of
// different variants, element k-1 of another article than jue, and the B
// with jue inserted at the add path is a valid layout.
bool qTopStackContinuation(const B& b, const SlotRecord& view, uint32_t jue);

// The Eq of three members placed on the footprint jdBase (orientation 0, at
// the origin) in the first of eight arrangements that fits: a row along x, a
// row along z, then each pair side by side (along x, then along z) with the
// third beyond it, pairs (m0, m1), (m0, m2), (m1, m2). Every orientation of
// each member's footprint is tried, nested m0, m1, m2. Interned in theEqMemo
// with the members in the order m0, m1, m2.
std::optional<uint32_t> placeEqTriple(uint32_t jdBase, Jje m0, Jje m1, Jje m2);
