#pragma once
// The block searches and block-list summaries the flatten side asks of the
// Br search: one search per frontier (a floor request of footprints and side
// codes) and the checks of the Br it yields.
//
// A block list is the Br of a finished search (BrSearch::bcList): its bcs
// hold jbs of theBMemo. A block counts as invalid when its layout fails
// qLayoutValid. Main thread or the search context's own thread (theBMemo
// takes no lock).
#include <cstdint>

#include "core/jn_list.h"
#include "solver/blocks/br.h"
#include "solver/blocks/br_search.h"

// A Br search of the request (je -> whole units) on the frontier's floor in
// mode 0, 1 or 2 (BrSearch kinds). Any other mode is refused (false, the
// context untouched).
bool brSearchPlace(BrSearch& out, const FloorRequest& frontier, const JnList* request, int32_t mode);
// The bottom-up variant (bases first).
bool brSearchPlaceBottomUp(BrSearch& out, const FloorRequest& frontier, const JnList* request);

// No block of the list fails qLayoutValid.
bool bcAllValid(const Br& blocks);
// The sum of B::baseUnitCount over the blocks (signed 32-bit).
int32_t bcBaseUnits(const Br& blocks);
// The count-weighted mean base height of the blocks (combineCountHeights
// over (base units, base height)); 0 for an empty list.
int16_t bcMeanHeight(const Br& blocks);
