/*
 * Builds the seeded search that the Bhr candidate tests share. A request of n base units plus one
 * top and one split-top is cooked into an Ed. The search is reset and initialised for that Ed. The
 * base id is then located in the Ed's jes to reach its group through jdPos, and that group is
 * filled with n base blocks. A missing base id and an empty or baseless first position both throw
 * the same error.
 */
#include "selftest/bhr_seeded_search.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "core/id_list_ops.h"
#include "solver/recipes/ed_memo.h"

void makeBhrSeededSearch(BrSearch& search, const BTopologyFixture& f, int32_t nBase) {
    // For example, nBase 0 becomes one stack, and values above kMaxHandlePositions become the cap.
    const auto n = static_cast<uint32_t>(std::clamp<int32_t>(nBase, 1, static_cast<int32_t>(kMaxHandlePositions)));
    const std::vector<uint32_t> ids{static_cast<uint32_t>(f.jeBase), static_cast<uint32_t>(f.jeTop),
                                    static_cast<uint32_t>(f.jeTopSplit)};
    const JnList* request = JnList::fromVectors(ids, {static_cast<int32_t>(n), 1, 1});
    // Assigning a default BrSearch first clears anything a reused search object held before
    // initForEd.
    search = BrSearch();
    search.initForEd(&theEdMemo.getOrCook(JnList::ids(request)), 0);
    const Ed& ed = *search.ed;
    const uint32_t i = lowerBoundIndex(static_cast<uint32_t>(f.jeBase), *ed.jes);
    // lowerBoundIndex gives the first position not below the id, so an index past the end or a
    // different id there means the Ed holds no base id.
    if (i >= ed.jes->size() || (*ed.jes)[i] != static_cast<uint32_t>(f.jeBase))
        throw std::runtime_error("Bhr candidate benchmark could not seed base stacks");
    // jdPos maps the base id's position in jes to the group of its footprint.
    BhSeq& group = search.groups[ed.jdPos[i]];
    group.assignBlocks(std::vector<B>(n, B::fromE(f.jeBase)));
    if (group.positions.empty() || !group.positions[0].b.hasBase())
        throw std::runtime_error("Bhr candidate benchmark could not seed base stacks");
}
