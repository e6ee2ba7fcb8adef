/*
 * Runs the handoff routines against an injected HandoffSources; the plain forms at the end bind
 * the real sources. n3HandleWith walks the specification's E-to-B candidates for a stored LDM
 * plan, and qN3FeasibleWith runs cheap volume and weight tests before that walk. handoffSkeWith
 * turns the found plan back into a skeleton, and floorSkeWith and qCanStartWith choose between
 * flatten, the N3 route and the plain fallbacks, reading theSettings.qN3 on each call.
 */
#include "solver/rows/handoff.h"

#include "config/settings.h"
#include "masters/ctr_spec_master.h"
#include "solver/blocks/br.h"
#include "solver/blocks/etob_memo.h"
#include "solver/k7dpp/flatten_search.h"
#include "solver/k7dpp/ldm.h"
#include "solver/rows/count_words.h"
#include "solver/rows/row_plan.h"

int32_t n3HandleWith(const Ctr& c, const JnList* list, const HandoffSources& src) {
    const int32_t s = c.jCtrSpec;
    const EtoBEntry& e = theEtoBMemo.lookup(list, s);
    // The outer loop fixes the D-list order and the inner one keeps the entry's candidate order,
    // so the first candidate of the earliest D list that has a plan wins.
    for (const JnList* d : gJnListsByArea(e.cands)) {
        for (const Br& cand : e.cands) {
            if (cand.dnc != d) continue;
            // A plan is looked up by specification and the candidate's request; -1 means there is
            // none, and the search goes on.
            const int32_t id = theLDM.entryFor(static_cast<uint32_t>(s), src.requestOf(cand, s));
            if (id != -1) return id;
        }
    }
    return -1;
}

bool qN3FeasibleWith(const Ctr& c, const JnList* list, const HandoffSources& src) {
    // The cheap checks come first, so the plan search runs only for lists the container can hold
    // by volume and weight; the weight limit is widened to 64 bits before the compare.
    if (theCtrSpecMaster.at(c.jCtrSpec).volume < listVolume(list)) return false;
    if (int64_t{ctrWeightLimit(c)} < listWeight(list)) return false;
    if (!fitsCtrVolume(list, c.jCtrSpec)) return false;
    return n3HandleWith(c, list, src) != -1;
}

Ske handoffSkeWith(const Ctr& c, const JnList* list, const HandoffSources& src) {
    // This is the same search that qN3FeasibleWith ends in, so the skeleton is built on the plan
    // it found.
    const int32_t id = n3HandleWith(c, list, src);
    if (id == -1) return Ske{};
    const int32_t s = c.jCtrSpec;
    const LkNSeed& entry = theLDM.at(id);
    const JwList* plan = entry.tag;
    const JnList* middle = plan->totals();
    const std::vector<DvFootprint> dvs = DvFootprint::fromUnits(entry.units);
    for (const Br& cand : theEtoBMemo.lookup(list, s).cands) {
        // Only candidates of the plan's own D list whose request the plan covers can stand on its
        // units.
        if (cand.dnc != middle || !plan->coversRequest(src.requestOf(cand, s))) continue;
        // A candidate whose blocks do not match the plan's DVs belongs to
        // another floor: the next one is tried.
        const std::optional<std::vector<BaHead>> heads = sectionBlocks(s, dvs, cand);
        if (!heads) continue;
        Ske ske;
        ske.list = list;
        ske.jCtrSpec = s;
        ske.footprints = dvs;
        ske.placements = placementMapOf(*heads);
        return ske;
    }
    return Ske{};
}

Ske floorSkeWith(const Ctr& c, const JnList* list, bool tryFlatten, const HandoffSources& src) {
    if (tryFlatten && src.flattenOne != nullptr) {
        Ske ske = src.flattenOne(c, list);
        // An empty placement map means the flatten placed nothing, and the N3 route or the slot
        // fallback is tried.
        if (!ske.placements.empty()) return ske;
    }
    if (theSettings.qN3 && qN3FeasibleWith(c, list, src)) return handoffSkeWith(c, list, src);
    return gskeForCtr(c, list);
}

bool qCanStartWith(const Ctr& c, const JnList* list, const HandoffSources& src) {
    // A missing or empty list needs no room, so it may always start.
    if (list == nullptr || JnList::isEmpty(list)) return true;
    if (theSettings.qN3 && qN3FeasibleWith(c, list, src)) return true;
    return qFitsList(c, list);
}

HandoffSources handoffSources() { return HandoffSources{JwList::ofStacks, flattenOne}; }

int32_t n3Handle(const Ctr& c, const JnList* list) { return n3HandleWith(c, list, handoffSources()); }
bool qN3Feasible(const Ctr& c, const JnList* list) { return qN3FeasibleWith(c, list, handoffSources()); }
Ske handoffSke(const Ctr& c, const JnList* list) { return handoffSkeWith(c, list, handoffSources()); }
Ske floorSke(const Ctr& c, const JnList* list, bool tryFlatten) {
    return floorSkeWith(c, list, tryFlatten, handoffSources());
}
bool qCanHoldList(const Ctr& c, const JnList* list) { return qCanStartWith(c, list, handoffSources()); }
