/*
 * Cooks a load against a light-options request: the requests are rounded down to whole units, then
 * the current layout is accepted as is or with one missing unit added, and otherwise the blocks
 * are rebuilt with zBaMap. A relight pass then sets each option's light by testing whether one
 * more unit of its article could still be loaded. The account profile picks the road: G7 hands
 * over to editSearch and J7 plans pallets from the first section. In order-cut mode the section
 * count comes from rpLists, cargo beyond it raises stop warnings, and a successful cook rewrites
 * the requests to what the layout holds. The load's relight counters accumulate across passes and
 * are logged when a cook ends.
 */
#include "edit/cook_lights.h"

#include <chrono>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "config/account_profile.h"
#include "core/debug_log.h"
#include "core/text.h"
#include "drawing/load_figures.h"
#include "edit/sections.h"
#include "load/load_checks.h"
#include "masters/art_master.h"
#include "orders/transitions/transition_fork.h"
#include "shipfiles/sku_master.h"
#include "shipment/pallet/plt_load_plan.h"
#include "shipment/pallet/plt_spec.h"
#include "solver/skeleton/ba_map.h"
#include "solver/skeleton/ska.h"

namespace {

using PieceMap = std::map<int32_t, int32_t>;
using PieceMaps = std::vector<PieceMap>;
using Clock = std::chrono::steady_clock;

// Weights take the articles' own weight overrides for the account quav.
int32_t weightMode() { return theAccountProfile.isQuav ? 1 : 0; }

// Pieces per unit of the article, used to turn piece counts into whole units and back.
int32_t ncpOf(int32_t ja) { return ctrLitPiecesPerUnit(static_cast<uint32_t>(ja)); }

int32_t unitWeight(int32_t ja) { return theArtMaster.at(ja).gWeight(weightMode()); }

// Uses the steady clock, so the elapsed time cannot go negative when the wall clock is changed.
int64_t microsSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
}

// Zero counts are dropped so that an explicit zero does not make two otherwise equal section maps
// differ.
PieceMap piecesOf(const JnMap& m) {
    PieceMap out;
    for (const auto& [ja, n] : m)
        if (n != 0) out[static_cast<int32_t>(ja)] = n;
    return out;
}

JnMap jnMapOf(const PieceMap& m) {
    JnMap out;
    for (const auto& [ja, n] : m) out[static_cast<uint32_t>(ja)] = n;
    return out;
}

// The layout's pieces per section, zero counts dropped, cut or padded to m
// sections; nothing when, outside order-cut mode, a section at m or above
// holds cargo (the layout can then never equal m sections of requests).
std::optional<PieceMaps> layoutSections(const CtrLoad& load, size_t m) {
    // Zero entries are removed before the beyond-m check, so a section with only zero counts does
    // not block the match.
    PieceMaps got = load.requestsFromLayout();
    for (PieceMap& section : got) std::erase_if(section, [](const auto& e) { return e.second == 0; });
    if (!load.qOrderCut())
        for (size_t s = m; s < got.size(); ++s)
            if (!got[s].empty()) return std::nullopt;
    // Pads with empty sections or drops extra ones; in order-cut mode the dropped sections may
    // still hold cargo.
    got.resize(m);
    return got;
}

void log(const char* text) { debugLog(utf8ToWStr(text)); }

// The saved parts of a load that the current-layout road may change.
struct LayoutSave {
    BaMap baMap;
    FlatLists flatLists;
    UIState uiState;

    // Copies are taken before any attempt; restoreTo moves them back, so one save can restore only
    // once.
    explicit LayoutSave(const CtrLoad& load) : baMap(load.baMap), flatLists(load.flatLists), uiState(load.uiState) {}
    void restoreTo(CtrLoad& load) {
        load.baMap = std::move(baMap);
        load.flatLists = std::move(flatLists);
        load.uiState = std::move(uiState);
    }
};

// The load's layout equals the requests and no two blocks overlap: the
// load is refreshed and cooked. Overlapping blocks log `overlapText`.
bool acceptLayout(CtrLoad& load, size_t m, const PieceMaps& pieceReq, const char* overlapText,
                  const char* mismatchText) {
    // The exact first attempt passes no mismatch text, so a plain mismatch there stays silent.
    if (!layoutMatches(load, static_cast<int32_t>(m), pieceReq)) {
        if (mismatchText) log(mismatchText);
        return false;
    }
    if (qBaMapOverlap(load.baMap)) {
        log(overlapText);
        return false;
    }
    // The load is refreshed before ctrLit is marked cooked.
    load.refreshAfterEdit();
    load.ctrLit.qOk = true;
    return true;
}

// The layout lacks exactly one unit of one article in one section: that
// unit is added on top of a block, on the floor or through the load's mixed
// block. True when the load then holds the requests (cooked); false leaves
// the load to the caller's restore.
bool addTheMissingUnit(CtrLoad& load, size_t m, const PieceMaps& pieceReq, const std::vector<JnMap>& unitReq,
                       const MixedBaTransition& transition) {
    const std::optional<PieceMaps> layout = layoutSections(load, m);
    if (!layout) return false;
    int32_t section = -1;
    int32_t ja = -1;
    // E.g. a request of {5: 6} against a layout of {5: 3}, with 3 pieces per unit, leaves {5: 3}:
    // one unit of article 5 in that section. A surplus, gaps in two sections, two articles or a
    // gap other than one unit returns false.
    for (size_t i = 0; i < m; ++i) {
        PieceMap d = pieceReq[i];
        for (const auto& [a, n] : (*layout)[i]) d[a] -= n;
        std::erase_if(d, [](const auto& e) { return e.second == 0; });
        for (const auto& [a, n] : d)
            if (n < 0) return false;
        if (d.empty()) continue;
        if (section != -1 || d.size() != 1) return false;
        const auto& [a, n] = *d.begin();
        if (n != ncpOf(a)) return false;
        section = static_cast<int32_t>(i);
        ja = a;
    }
    if (section == -1) return false;
    // In order-cut mode the unit's section must be one of rpLists.
    if (load.qOrderCut() && static_cast<size_t>(section) >= load.rpLists.size()) return false;
    const int32_t mode = weightMode();
    // The load's remaining weight room must hold one more unit of the article.
    if (load.ctr.effectiveWeightLimit() - loadedWeight(load, mode) < unitWeight(ja)) return false;

    bool added = false;
    // Tries in order: on top of an existing block, then a floor placement point, then, if a
    // mixed-block transition was found, TransitionFork::evaluateOne on it.
    if (load.qCanAdd1ul(theArtMaster.jeOf(ja), section))
        added = load.add1ulEb(ja, -1, section);
    else if (load.floorPvFor(ja, section) != -1)
        added = load.addFloorUa(ja, section) != -1;
    if (!added && !(transition.found && TransitionFork::evaluateOne(load, unitReq, transition.cand, true)))
        return false;
    // Even after an add, the layout must match the requests exactly and hold no overlapping
    // blocks.
    return acceptLayout(load, m, pieceReq, "CtrLoad::CookCtrLit current-layout add produced overlapping blocks",
                        "CtrLoad::CookCtrLit current-layout add section qty mismatch");
}

// The J7 road: the first section's requests planned as pallets.
bool cookJ7(CtrLoad& load, PltLoadPlan* plan) {
    // Only the first section is planned; with no sections the demand is empty.
    const JnMap requests = load.ctrLit.sections.empty() ? JnMap() : load.ctrLit.sections.front().requests;
    const PltLoadPlan built = PltLoadPlan::buildLayerSeqs(PltSpec::fromCtr(load.ctr), cookSkuDemand(requests));
    // The pallet plan replaces the blocks: the block map and flat lists are cleared, and the plan
    // is copied out only when the caller passes one.
    load.baMap.clear();
    if (plan) *plan = built;
    load.flatLists.clear();
    load.refreshAfterEdit();
    return true;
}

}  // namespace

JnMap cookSkuDemand(const JnMap& requests) {
    JnMap demand;
    const size_t nArt = theArtMaster.arts.size();
    const int32_t nSku = theSkuMaster.size;
    for (const auto& [ja, count] : requests) {
        if (count <= 0 || ja >= nArt) continue;
        const WStr& name = theArtMaster.at(static_cast<int32_t>(ja)).shortName;
        int32_t found = -1;
        if (static_cast<int64_t>(ja) < nSku && theSkuMaster.at(static_cast<int32_t>(ja)).id5cn == name)
            found = static_cast<int32_t>(ja);
        for (int32_t j = 0; found == -1 && j < nSku; ++j)
            if (theSkuMaster.at(j).id5cn == name) found = j;
        if (found != -1) demand[static_cast<uint32_t>(found)] += count;
    }
    return demand;
}

std::string cookStatsLine(const CtrLoad& load) {
    return "CtrLoad::CookCtrLit done: qok=" + std::to_string(load.ctrLit.qOk ? 1 : 0) +
           ", relight passes=" + std::to_string(load.nRelight) +
           ", lights tested=" + std::to_string(load.nLightTest) + " (quick " + std::to_string(load.nLightQuick) +
           ", slow " + std::to_string(load.nLightSlow) + "), slow tests " + std::to_string(load.usLightSlow) +
           " us, relight " + std::to_string(load.usRelight) + " us";
}

// The form without a pallet plan.
bool CtrLoad::CookCtrLit(const CtrLit& lit) { return CookCtrLit(lit, nullptr); }

bool CtrLoad::CookCtrLit(const CtrLit& lit, PltLoadPlan* plan) {
    // The G7 road returns before the request is copied into ctrLit.
    if (theAccountProfile.isG7) return editSearch(lit);
    // Copying is skipped when the call passes the load's own ctrLit.
    if (&lit != &ctrLit) ctrLit = lit;
    if (theAccountProfile.isJ7) return cookJ7(*this, plan);

    // Whole units only: a request of 7 pieces of a 3-piece unit stays as 6.
    for (CtrLitSection& section : ctrLit.sections)
        for (auto it = section.requests.begin(); it != section.requests.end();) {
            const int32_t n = it->second;
            it->second = n - n % ncpOf(static_cast<int32_t>(it->first));
            // A request that rounds to zero is erased, e.g. 2 pieces of a 3-piece unit; an entry
            // that already was zero is kept.
            it = it->second == 0 && n != 0 ? section.requests.erase(it) : std::next(it);
        }

    std::vector<JnMap> unitReq = ctrLit.requestsBySection();
    const bool orderCutMode = qOrderCut();
    const size_t m = orderCutMode ? rpLists.size() : ctrLit.sections.size();
    // Cleared first, so any road that fails leaves the load uncooked.
    ctrLit.qOk = false;

    std::vector<uint32_t> articles;
    // Articles in order of first appearance, without duplicates; they later pass to syncArticles.
    auto noteArticle = [&articles](uint32_t ja) {
        if (std::find(articles.begin(), articles.end(), ja) == articles.end()) articles.push_back(ja);
    };
    for (const CtrLitSection& section : ctrLit.sections)
        for (const auto& entry : section.lights) noteArticle(entry.first);

    PieceMaps requested;
    for (const CtrLitSection& section : ctrLit.sections) requested.push_back(piecesOf(section.requests));

    PieceMap beyondReq;
    if (orderCutMode) {
        // Requests in sections from m on cannot be loaded; each article's count there raises a
        // stop warning.
        beyondReq = sumSectionsFrom(requested, m);
        for (const auto& [ja, n] : beyondReq) addStopWarning(1, ja, n);
    }
    const PieceMaps layout = requestsFromLayout();
    PieceMap beyondLayout;
    // Layout cargo beyond m is gathered too, and its articles are noted so their options survive
    // syncArticles.
    if (orderCutMode) beyondLayout = sumSectionsFrom(layout, m);
    for (const auto& entry : beyondLayout) noteArticle(static_cast<uint32_t>(entry.first));

    // unitReq and pieceReq are both cut or padded to m sections.
    unitReq.resize(m);
    PieceMaps pieceReq(m);
    for (size_t i = 0; i < m && i < requested.size(); ++i) pieceReq[i] = requested[i];

    const MixedBaTransition transition = findMixedBaTransition(*this);
    const bool leftovers = !beyondReq.empty() || !beyondLayout.empty();
    bool cooked = false;
    // The current layout is tried first when order-cut leftovers exist, a mixed-block transition
    // exists, or the requests cannot start from scratch; on failure the saved state is restored.
    if ((orderCutMode && leftovers) || transition.found || !qCanStart(ctr, unitReq)) {
        LayoutSave saved(*this);
        cooked = acceptLayout(*this, m, pieceReq, "CtrLoad::CookCtrLit current layout exact has overlapping blocks",
                              nullptr) ||
                 addTheMissingUnit(*this, m, pieceReq, unitReq, transition);
        if (!cooked) saved.restoreTo(*this);
    }
    if (!cooked) {
        // A full rebuild; layout leftovers raise their warnings only on this road.
        ctrLit.qOk = zBaMap(unitReq);
        for (const auto& [ja, n] : beyondLayout) addStopWarning(0, ja, n);
    }

    // After a cook the requests become what the layout holds per section, so the options show the
    // loaded sections.
    if (ctrLit.qOk && orderCutMode && leftovers) {
        std::vector<JnMap> now;
        for (const PieceMap& section : requestsFromLayout()) now.push_back(jnMapOf(section));
        ctrLit.setRequests(now);
        ctrLit.syncArticles(articles);
        ctrLit.qOk = true;
    }

    // The relight pass runs even when the cook failed; every light it visits then stays 0.
    relightCtrLit(unitReq);
    debugLog(utf8ToWStr(cookStatsLine(*this)));
    return ctrLit.qOk;
}

void CtrLoad::relightCtrLit(const std::vector<JnMap>& unitRequests) {
    const size_t m = unitRequests.size();
    PieceMaps v(m);
    for (size_t i = 0; i < m; ++i)
        for (const auto& [ja, n] : unitRequests[i])
            if (n != 0) v[i][static_cast<int32_t>(ja)] = n * ncpOf(static_cast<int32_t>(ja));
    const bool match = layoutMatches(*this, static_cast<int32_t>(m), v);

    // Sections from m on are switched off with -1 and are never tested.
    for (size_t g = m; g < ctrLit.sections.size(); ++g)
        for (auto& entry : ctrLit.sections[g].lights) entry.second = -1;

    const Clock::time_point passStart = Clock::now();
    const bool cooked = ctrLit.qOk;
    // The mixed-block transition is searched only when the load is cooked and matches its
    // requests.
    const MixedBaTransition transition = cooked && match ? findMixedBaTransition(*this) : MixedBaTransition();
    const int32_t mode = weightMode();
    const int64_t room = ctr.effectiveWeightLimit() - loadedWeight(*this, mode);
    const bool orderCutMode = qOrderCut();
    // Verdicts are cached by section and je, so articles sharing a je in one section reuse one
    // fork evaluation.
    std::map<std::pair<size_t, int32_t>, bool> forkVerdicts;

    const size_t lit = std::min(m, ctrLit.sections.size());
    for (size_t g = 0; g < lit; ++g) {
        for (auto& [ja32, light] : ctrLit.sections[g].lights) {
            // A light already set to -1 stays off in every later pass.
            if (light < 0) continue;
            light = 0;
            ++nLightTest;
            if (!cooked) continue;
            const int32_t ja = static_cast<int32_t>(ja32);
            const int32_t section = static_cast<int32_t>(g);
            const int32_t w = unitWeight(ja);
            const int32_t je = theArtMaster.jeOf(ja);
            // Quick path: the layout matches, the weight room holds the unit, the section is
            // allowed, and the unit fits on top of a block or on the floor.
            if (match && room >= w && (!orderCutMode || g < rpLists.size()) &&
                (qCanAdd1ul(je, section) || floorPvFor(ja, section) != -1)) {
                light = 2;
                ++nLightQuick;
                continue;
            }
            const Clock::time_point slowStart = Clock::now();
            // Slow path: the requests with one more unit of the article in this section, tested by
            // the fork if a transition exists and otherwise by the start check.
            std::vector<JnMap> s2 = unitRequests;
            s2[g][ja32] += 1;
            bool fits = false;
            if (transition.found && room >= w) {
                const auto key = std::make_pair(g, je);
                auto it = forkVerdicts.find(key);
                if (it == forkVerdicts.end())
                    it = forkVerdicts.emplace(key, TransitionFork::evaluateOne(*this, s2, transition.cand, false))
                             .first;
                fits = it->second;
            }
            if (!fits) fits = qCanStart(ctr, s2);
            if (fits) light = 2;
            ++nLightSlow;
            usLightSlow += microsSince(slowStart);
        }
    }
    ++nRelight;
    usRelight += microsSince(passStart);
}
