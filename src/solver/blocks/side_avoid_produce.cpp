#include "solver/blocks/side_avoid_produce.h"

#include <optional>
#include <vector>

#include "config/settings.h"
#include "core/jn_list.h"
#include "masters/ctr_spec_master.h"
#include "orders/side_avoid_stats.h"
#include "solver/blocks/br.h"
#include "solver/blocks/etobb_memo.h"
#include "solver/k7dpp/djk7.h"
#include "solver/k7dpp/k7_latch.h"
#include "solver/k7dpp/piece_set.h"
#include "solver/k7dpp/side_avoid_fix.h"
#include "solver/k7dpp/solver_thread_state.h"
#include "solver/stacks/d_master.h"

namespace {

// A floor solution whose placement check failed, kept until its D list is done.
struct FailedSolution {
    uint32_t v = 0;
    QBrReq request;
    QBrResult details;
};

// The beam of kept section ends with the floor-solution handle of each slot.
class FlattenBeam {
public:
    FlattenBeam(uint8_t width, int16_t usableLength, uint8_t mode)
        : set_(static_cast<int8_t>(width)), handles_(width, 0), mode_(mode) {
        set_.depthLimit = usableLength;
        set_.mode = mode;
        set_.pinLzMin = mode == 3 || (mode == 2 && theSettings.dpp.qLzMinPin.value);
    }

    void offer(const Profile& p, uint32_t handle) {
        const int slot = set_.insert(p);
        if (mode_ == 3) {
            GeometryTotals& totals = tlsSolverState.geometryTotals;
            totals.pinRescues += set_.rescued ? 1 : 0;
            if (slot < 0 && set_.lastEqual != -1) totals.equalityHits += 1;
        }
        if (slot < 0) return;
        if (static_cast<size_t>(slot) >= handles_.size()) handles_.resize(static_cast<size_t>(slot) + 1, 0);
        handles_[static_cast<size_t>(slot)] = handle;
    }
    bool holdsAny() const { return set_.live() > 0; }
    ProfileBeam finish() { return ProfileBeam::fromDppBeam(set_, handles_); }

private:
    PieceSet set_;
    std::vector<uint32_t> handles_;
    uint8_t mode_;
};

// Puts every solution of D list o on the base through the placement check,
// repairs the failures when none passed, and adds o's plus1 lists to next
// when neither worked.
void produceForDList(const JnList* o, Jjk7 base, int32_t areaBudget, EtoBBEntry& bb, EJK7& entry,
                     FlattenBeam& beam, JnListSet& next) {
    const Jjk7 t = djk7(o, base, areaBudget);
    if (t == kNoJjk7) return;
    // A copy: the checks and repairs below may grow the DPP memo that holds
    // the frontier's solutions.
    const std::vector<Profile> sols = theK7DTable.find(t)->solutions();
    if (sols.empty()) return;
    SideAvoidStats& stats = theSideAvoidStats;
    int32_t passes = 0;
    std::vector<FailedSolution> failures;
    for (size_t v = 0; v < sols.size(); ++v) {
        const uint32_t h = t + static_cast<uint32_t>(v);
        QBrReq request = qBrReqOf(h);
        QBrResult r = theEtoBBMemo.qBrAppend(bb, request);
        if (r.ok) {
            ++passes;
            beam.offer(sols[v], h);
        } else {
            stats.addQBr(r.kind);
            failures.push_back(FailedSolution{static_cast<uint32_t>(v), std::move(request), std::move(r)});
        }
    }
    if (passes > 0) return;
    if (theSettings.qSideAvoid) {
        for (const FailedSolution& f : failures) {
            stats.addAttempt();
            const uint32_t h = t + f.v;
            if (const std::optional<Profile> end = sideAvoidFix(entry, bb, h, f.request, f.details)) {
                beam.offer(*end, h);
                ++passes;
                stats.addPass();
            }
        }
    }
    if (passes > 0) return;
    stats.addPlus1();
    const JnListSet variants = JnList::plusOneSet(o);
    next.insert(variants.begin(), variants.end());
}

}  // namespace

EJK7 sideAvoidProduce(const FlattenKey& key) {
    EJK7 entry(key);
    const int32_t jCtrSpec = static_cast<int32_t>(jjk7CtrSpecIndex(key.base));
    const CtrSpec& spec = theCtrSpecMaster.at(jCtrSpec);
    if (!fitsCtrVolume(key.list, jCtrSpec)) return entry;
    // Latched before the E-to-BB entry is taken: a change of the K7 mode
    // empties that memo, and the entry is held through the waves.
    const uint8_t mode = k7ModeLatch();
    EtoBBEntry& bb = theEtoBBMemo.lookup(key.list, jCtrSpec);
    std::vector<const JnList*> wave = gJnListsByArea(bb.cands);
    const uint8_t width = effectiveBeamWidth();
    FlattenBeam beam(width, spec.lz, mode);
    const int32_t areaBudget = spec.floorArea;
    while (!wave.empty()) {
        JnListSet next;
        for (const JnList* o : wave) produceForDList(o, key.base, areaBudget, bb, entry, beam, next);
        if (beam.holdsAny()) break;
        wave.assign(next.begin(), next.end());
        theDMaster.sortByArea(wave);
    }
    entry.solutions = beam.finish();
    if (mode == 3) {
        GeometryTotals& totals = tlsSolverState.geometryTotals;
        totals.ejSlots += entry.solutions.profiles.size();
        totals.ejCapacity += width;
    }
    return entry;
}

void registerSideAvoidProduce() {
    registerSideAvoidProducer([](const FlattenKey& key, EJK7& entry) { entry = sideAvoidProduce(key); });
}
