#pragma once
// The side-avoid producer: cooks the flatten entry of a section's units (E
// ids with counts) on the floor state it starts on. For each footprint list
// (D list) of the E-to-BB candidates, smallest floor area first, the floor
// solutions of the Djk7 step are put to the block placement check; passing
// solutions go into a beam of the beam width in force. A D list none of
// whose solutions passes has its failed solutions repaired by side-avoid
// (when the setting qSideAvoid is on; a repair must hold from both dent
// sides and stores its two fixes in the entry), and when nothing passes or
// is repaired it proposes the lists with one more position of one of its Ds
// ("plus1") for the next wave. Waves stop once the beam holds a solution.
//
// Counts every failed check by kind, plus1 fallback, repair attempt and
// accepted repair in theSideAvoidStats. Keeps no state between calls; grows
// the E-to-BB memo, the K7 tables, the block and stack memos and the list
// pool. Main solver thread only.
#include "solver/k7dpp/flatten.h"

// The entry of key: its kept section-end profiles in beam order, each with
// the floor-solution handle that realises it, lzMin (30000 when nothing was
// kept) and its slot, and the side-avoid fixes of the kept repairs. A count
// above the container type's volume over the unit's volume gives the empty
// entry at once. Throws only what its callees throw (the K7 tables' entry
// budget, allocation).
EJK7 sideAvoidProduce(const FlattenKey& key);

// Makes sideAvoidProduce the producer of the flatten table's new entries.
void registerSideAvoidProduce();
