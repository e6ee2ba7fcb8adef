// The normal plan, prefix floor lengths and the evaluation of one fork.
#include <algorithm>

#include "core/clock.h"
#include "core/jn_list.h"
#include "masters/ctr_spec.h"
#include "masters/e_master.h"
#include "orders/side_avoid_stats.h"
#include "orders/transitions/fork_internal.h"
#include "orders/transitions/transition_fork.h"
#include "solver/blocks/b_memo.h"
#include "solver/k7dpp/flatten.h"
#include "solver/k7dpp/k7_lookups.h"
#include "solver/stacks/d_master.h"

std::vector<const JnList*> forkInternLists(const SectionLists& eLists, size_t n) {
    std::vector<const JnList*> out;
    n = std::min(n, eLists.size());
    out.reserve(n);
    for (size_t i = 0; i < n; ++i) out.push_back(JnList::fromMap(eLists[i]));
    return out;
}

FloorScore forkFloorScore(const std::vector<Ske>& skes) {
    FloorScore s;
    for (const Ske& ske : skes) {
        if (!ske.placements.empty()) s.lz = forkFrontierDepth(ske.frame.to);
        for (const auto& [iib, head] : ske.placements) {
            s.area += head.footprint.pos.rect().area();
            ++s.nBa;
        }
    }
    return s;
}

int16_t Ctr::floorLength(const Ctr& c, const std::vector<JnMap>& eLists, int32_t n) {
    const size_t count = n < 0 ? eLists.size() : static_cast<size_t>(n);
    const Jjk7 h = ejk7Stack(c.k7Seed, forkInternLists(eLists, count));
    if (qK7Empty(h)) return 30000;
    return k7LzMin(h);
}

FloorScore TransitionFork::normalPlan(const Ctr& c, const SectionLists& eLists) {
    const std::vector<const JnList*> lists = forkInternLists(eLists, eLists.size());
    if (qK7Empty(ejk7Stack(c.k7Seed, lists))) return FloorScore{};
    return forkFloorScore(flattenSections(c, lists));
}

TransitionForkEval TransitionFork::evaluate(const Ctr& c, const SectionLists& eLists, const TransitionForkCand& cand,
                                            const FloorScore& normal, int16_t lzSectionINormal) {
    const uint64_t t0 = steadyNow();
    TransitionForkEval ev;
    ev.cand = cand;
    ev.lzNormal = normal.lz;
    ev.areaNormal = normal.area;
    ev.nBaNormal = normal.nBa;
    ev.lzSectionINormal = lzSectionINormal;
    const auto finish = [&](TransitionEvalReason r) {
        ev.reason = static_cast<uint8_t>(r);
        ev.ms = static_cast<int32_t>((steadyNow() - t0) / 1000000u);
        return ev;
    };
    const int32_t nE = theEMaster.count();
    const bool known = cand.jeBase >= 0 && cand.jeBase < nE && cand.jeTopper >= 0 && cand.jeTopper < nE;

    // The pre-checks of a two-level fork, before any stack is built.
    if (!cand.hasTop() && known) {
        const E& base = theEMaster.at(cand.jeBase);
        const E& topper = theEMaster.at(cand.jeTopper);
        if (!gED(base).qCovers(gED(topper))) return finish(TransitionEvalReason::TopperFootprintNotCovered);
        if (gECapacity(base) < gEWeight(topper)) return finish(TransitionEvalReason::TopperTooHeavy);
    }
    // The sections hold the units and the stack builds.
    const TransitionEvalReason noStack =
        cand.hasTop() ? TransitionEvalReason::DeepStackInvalid : TransitionEvalReason::StackNotTwoLayers;
    if (!known || !TransitionForkCand::qSectionsHold(eLists, cand)) return finish(noStack);
    TransitionStack stack;
    if (!TransitionForkCand::buildStack(cand, stack)) return finish(noStack);
    // The whole stack under the usable height.
    const CtrSpec& spec = c.spec();
    ev.hStack = theBMemo.at(static_cast<uint32_t>(stack.jb)).baseHeight;
    if (ev.hStack > spec.ly) return finish(TransitionEvalReason::TallerThanAnyCap);
    // The fork lists have a floor within the usable length.
    const SectionLists fl = forkLists(eLists, cand);
    const std::vector<const JnList*> lists = forkInternLists(fl, fl.size());
    const int32_t plus1Before = theSideAvoidStats.plus1;
    if (!qFitsSections(c, lists)) {
        ev.plus1 = theSideAvoidStats.plus1 - plus1Before;
        return finish(TransitionEvalReason::NoFloorSolution);
    }
    // The fork plan's score.
    const std::vector<Ske> skes = flattenSections(c, lists);
    const FloorScore fork = forkFloorScore(skes);
    ev.lzFork = fork.lz;
    ev.areaFork = fork.area;
    ev.nBaFork = fork.nBa;
    ev.lzSectionIFork = Ctr::floorLength(c, fl, cand.border + 2);
    ev.plus1 = theSideAvoidStats.plus1 - plus1Before;
    // The placeholder section is one block with a base. A floor that
    // laid one unit more (a side-avoid plus-one round) has a second floor
    // footprint without a block of its own: widened as well.
    const Ske& ph = skes.at(static_cast<size_t>(cand.border) + 1);
    if (ph.placements.size() != 1 || ph.footprints.size() > 1) return finish(TransitionEvalReason::PlaceholderWidened);
    const BaHead& head = ph.placements.begin()->second;
    if (!theBMemo.at(head.jb).hasBase()) return finish(TransitionEvalReason::PlaceholderWidened);
    // The front section's face and the placeholder's footprint.
    const Ske& front = skes.at(static_cast<size_t>(cand.border));
    if (front.placements.empty()) {
        ev.noFace = true;
    } else {
        for (const auto& [iib, h] : front.placements) ev.frontFace = std::max(ev.frontFace, h.footprint.pos.z1);
    }
    ev.placeholder = head.footprint.pos.rect();
    // The placeholder's orientation is one the stack allows, at the base's size.
    const D& dBase = B::dBase(theBMemo.at(static_cast<uint32_t>(stack.jb)));
    const uint8_t o = head.footprint.orient;
    const Xz size(ev.placeholder.x1 - ev.placeholder.x0, ev.placeholder.z1 - ev.placeholder.z0);
    if (o > 1 || !dBase.orients.has(o) || !stack.orientSet.has(o) || !(dBase.fp[o] == size))
        return finish(TransitionEvalReason::SlotOrientationNarrowed);
    // The height at the placeholder's position.
    if (static_cast<int32_t>(spec.sideValueAt(ev.placeholder)) < head.footprint.pos.y + ev.hStack)
        return finish(TransitionEvalReason::OverHeightAtPosition);
    return finish(TransitionEvalReason::None);
}
