#include "edit/edit_search.h"

#include <optional>
#include <stdexcept>
#include <vector>

#include "core/time_budget.h"
#include "masters/art_quantities.h"
#include "masters/ctr_spec.h"

bool countMapCovers(const JnMap& a, const JnMap& b) {
    for (const auto& [ja, n] : a) {
        if (n == 0) continue;
        const auto it = b.find(ja);
        if (it == b.end() || it->second != n) return false;
    }
    return true;
}

TRequests editSearchRequests(const JnMap& counts) {
    TRequests out;
    for (const auto& [jt, n] : jtCountsOf(counts)) out.emplace_back(static_cast<uint32_t>(jt), n);
    return out;
}

namespace {

// The placed carton groups of one solve as flat lists; empty when the budget
// is spent before or during the search, or when nothing is requested.
FlatLists solveFlat(const Cuboid& inner, const TRequests& requests) {
    if (requests.empty() || timeBudgetSpent()) return {};
    try {
        std::vector<TBoxes> packs;
        for (FillSection& s : packContainer(inner, requests)) packs.push_back(std::move(s.boxes));
        return flatListsOfPacks(packs);
    } catch (const G7SearchTimeLimitExpired&) {
        return {};
    }
}

// One more carton of ja fits with all of w's; a budget that runs out during
// the test counts as no. w is left as it was (an entry made here stays at 0).
bool oneMoreFits(const Cuboid& inner, JnMap& w, uint32_t ja) {
    int32_t& n = w[ja];
    ++n;
    bool fits = false;
    try {
        fits = qContainerFits(inner, editSearchRequests(w));
    } catch (const G7SearchTimeLimitExpired&) {
        fits = false;
    }
    --w[ja];
    return fits;
}

}  // namespace

bool CtrLoad::editSearch(const CtrLit& lit) {
    if (lit.sections.empty()) return false;
    Cuboid inner;
    try {
        inner = ctr.spec().innerBox;
    } catch (const std::out_of_range&) {
        return false;  // no container to solve in: nothing changes
    }
    std::optional<TimeBudget> own;
    if (activeTimeBudget() == nullptr) own.emplace(kEditSearchBudgetMs);

    if (&lit != &ctrLit) ctrLit = lit;
    CtrLitSection& s0 = ctrLit.sections.front();

    flatLists = solveFlat(inner, editSearchRequests(s0.requests));
    bool qok = flatListsItemCount(flatLists) > 0;

    JnMap pool = s0.requests;
    flatListsTakeCounts(flatLists, pool);
    const JnMap loaded = flatLoadNcpByJa(flatLists);
    const bool full = countMapCovers(loaded, s0.requests) && countMapCovers(s0.requests, loaded);
    qok = qok && full;
    // Nothing requested (no entry, or only entries of 0) is always loaded.
    if (countMapCovers(s0.requests, JnMap{})) qok = true;
    ctrLit.qOk = qok;

    JnMap w = s0.requests;
    for (auto& [ja, light] : s0.lights) {
        if (light < 0) continue;
        light = 0;
        if (timeBudgetSpent()) continue;
        if (oneMoreFits(inner, w, ja)) light = 2;
    }

    viewCache.reset();
    return qok;
}
