#pragma once
// The Dnc floor plan: a 2-D deck answered by the container row planner. The
// deck becomes a plain container specification of its size (found, or added
// while the master has room), and the DPP memo cooks the request's floor on
// that specification's empty floor. With keepPartial the sub-lists of the
// request are searched for the best one the plan places completely.
#include <cstdint>
#include <vector>

#include "core/id_count.h"
#include "solver/deck2d/two_d_algo.h"

// The plan of the whole list, or nothing placed. A deck that needs a new
// specification while the master is full gets fit 0, jCtrSpec -1 and the
// refusal kSpecLimit; the master is left as it was.
TwoDResult dncFloorPlan(Xz deck, const JnList* list);

// keepPartial 0: dncFloorPlan timed. keepPartial 1: the sub-list search.
TwoDResult runDpp2d(Xz deck, const JnList* request, const TwoDOptions& options);

// Walks the ids in order and, for each, the counts from the requested one
// down to 0, keeping the working map's area within the deck; each leaf with
// at least one piece is one Dnc plan counted against cap, and a plan that
// places its list completely replaces best when it is better (larger area,
// then more pieces, then a smaller envelope, then a shorter lz). Stops at the
// cap and never takes more distinct ids than the Dpp setting njdMax.
void dncSubsetSearch(Xz deck, const std::vector<uint32_t>& ids, const std::vector<int32_t>& counts, size_t index,
                     JnMap& working, int64_t area, int32_t pieces, int32_t distinct, uint32_t cap, uint32_t& counter,
                     TwoDResult& best);
