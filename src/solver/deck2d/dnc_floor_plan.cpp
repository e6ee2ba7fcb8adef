/*
 * Answers a 2-D deck by turning it into a plain container specification of the deck's size and
 * reading the DPP memo's floor solution for the request on it. dncFloorPlan finds or adds that
 * specification and asks the memo for the slot of its k7 root. It then traces the solution with
 * the least lz and finalizes the result, keeping an answer only when the whole list is placed.
 * dncSubsetSearch walks sub-lists of the request depth first, runs dncFloorPlan on each leaf and
 * keeps the best complete plan by betterPlan. runDpp2d chooses between the single call and the
 * search by keepPartial, and records time and counters.
 */
#include "solver/deck2d/dnc_floor_plan.h"

#include "config/settings.h"
#include "core/clock.h"
#include "core/jn_list.h"
#include "masters/ctr_spec_master.h"
#include "solver/k7dpp/dpp_memo.h"
#include "solver/k7dpp/dpp_trace.h"
#include "solver/k7dpp/k7_table.h"
#include "solver/stacks/d_master.h"

namespace {

// The same height goes with every deck, so the specification lookup differs only by the deck's x
// and z.
constexpr int16_t kDeckHeight = 2000;

// Any fitting plan beats a best that has not fit yet; after that: larger area, then more pieces,
// then smaller envelope, then smaller lz. E.g. with equal areas of 1200 and 4 pieces against 3,
// the 4-piece plan wins before env is compared.
bool betterPlan(const TwoDResult& r, const TwoDResult& best) {
    if (!best.fit) return true;
    if (r.area != best.area) return r.area > best.area;
    if (r.n != best.n) return r.n > best.n;
    if (r.env != best.env) return r.env < best.env;
    return r.lz < best.lz;
}

}  // namespace

TwoDResult dncFloorPlan(Xz deck, const JnList* list) {
    TwoDResult result;
    result.deck = deck;
    result.request = list;
    // A null or empty list, or a deck without positive extent, returns the default result: fit 0
    // and refusal kNone.
    if (list == nullptr || countTotal(list) <= 0 || deck.x <= 0 || deck.z <= 0) return result;
    const int32_t s = theCtrSpecMaster.findOrAddPlain(deck.x, deck.z, kDeckHeight);
    // A negative index means the master could not add a specification; the refusal lets callers
    // tell this apart from nothing fitting.
    if (s < 0) {
        result.refusal = TwoDRefusal::kSpecLimit;
        return result;
    }
    const Jjk7 root = k7Root(static_cast<uint32_t>(s), false);
    const int32_t budget = theCtrSpecMaster.at(s).floorArea;
    // The slot is keyed by the root, the list and the specification's floor area as the budget.
    const DppRef slot = theDppMemo.slotFor(root, list, budget);
    // An empty slot means the memo has no solution for this list, so the result stays unfit.
    if (theDppMemo.isEmpty(slot)) return result;
    const DppEntry& entry = theDppMemo.entry(slot);
    // The index may be out of range; it is checked before indexing the solutions for env.
    const int32_t i = entry.lzMinIndex;
    DppTrace trace(slot, i);
    uint8_t flipped = 0;
    trace.extract(result.extraction, flipped);
    // This algorithm records the specification index, so jCtrSpec is not -1 here.
    result.extraction.jCtrSpec = s;
    if (i >= 0 && static_cast<size_t>(i) < entry.solutions.size())
        result.env = Profile::area(entry.solutions[static_cast<size_t>(i)]);
    result.finalize();
    // Only a plan that places the whole list counts; placements, env and lz stay on the result.
    if (!(result.fit && result.allFit)) result.dropAnswer();
    return result;
}

void dncSubsetSearch(Xz deck, const std::vector<uint32_t>& ids, const std::vector<int32_t>& counts, size_t index,
                     JnMap& working, int64_t area, int32_t pieces, int32_t distinct, uint32_t cap, uint32_t& counter,
                     TwoDResult& best) {
    // A leaf reached after the cap is not evaluated, and no branch may use more distinct ids than
    // njdMax.
    if (counter >= cap || distinct > theSettings.dpp.njdMax.value) return;
    if (index < ids.size()) {
        const uint32_t id = ids[index];
        const int64_t unitArea = theDMaster.get(id).area;
        const int64_t deckArea = int64_t{deck.x} * deck.z;
        // Counts run from the requested one down to 0, so larger sub-lists come first; e.g. a
        // count of 3 tries 3, 2, 1, 0.
        for (int32_t n = counts[index]; n >= 0; --n) {
            const int64_t a = area + n * unitArea;
            // A count whose running footprint area exceeds the deck area is skipped without
            // recursing, but lower counts are still tried.
            if (a <= deckArea) {
                if (n == 0)
                    working.erase(id);
                else
                    working[id] = n;
                dncSubsetSearch(deck, ids, counts, index + 1, working, a, pieces + n, distinct + (n != 0 ? 1 : 0),
                                cap, counter, best);
            }
            if (counter >= cap) break;
        }
        // Restores the map so the caller's next count at the previous index starts from the right
        // sub-list.
        working.erase(id);
        return;
    }
    // The all-zero sub-list is not a plan and uses no budget.
    if (pieces < 1) return;
    counter += 1;
    TwoDResult r = dncFloorPlan(deck, JnList::fromMap(working));
    // best carries the last refusal seen until a later better plan replaces it, along with its
    // kNone.
    if (r.refusal != TwoDRefusal::kNone) best.refusal = r.refusal;
    // r.fit is set only when dncFloorPlan kept a plan that places this sub-list completely.
    if (r.fit && betterPlan(r, best)) best = std::move(r);
}

TwoDResult runDpp2d(Xz deck, const JnList* request, const TwoDOptions& options) {
    const uint64_t start = steadyNowNs();
    // keepPartial 0 means only the whole request is planned.
    if (options.keepPartial == 0) {
        TwoDResult r = dncFloorPlan(deck, request);
        r.us = elapsedUs(start);
        return r;
    }
    TwoDResult result;
    result.deck = deck;
    result.request = request;
    if (request == nullptr || countTotal(request) <= 0) return result;
    uint32_t counter = 0;
    const uint32_t cap = static_cast<uint32_t>(options.comboCap <= 0 ? kDefaultTwoDBudget : options.comboCap);
    JnMap working;
    dncSubsetSearch(deck, *JnList::ids(request), *JnList::counts(request), 0, working, 0, 0, 0, cap, counter, result);
    // The best plan is that of a sub-list; the result answers the request.
    result.request = request;
    // allFit is recomputed against the request, so it holds only when the chosen sub-list is the
    // whole request.
    result.allFit = (result.fit && JnList::equals(result.placed, request)) ? 1 : 0;
    result.us = elapsedUs(start);
    result.combos = counter;
    // Reaching the cap means some sub-lists may not have been evaluated.
    result.capHit = counter >= cap ? 1 : 0;
    return result;
}
