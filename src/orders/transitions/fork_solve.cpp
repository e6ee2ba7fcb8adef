// The solve: enumeration border by border, evaluation, the winner, its
// realisation and the observation.
#include <map>

#include "config/account_profile.h"
#include "config/settings.h"
#include "core/clock.h"
#include "load/ctr_load.h"
#include "orders/transitions/transition_fork.h"

// Runs the fork solve for one load: after the switch and account checks it builds the E lists,
// enumerates two-level HouYaQian candidates once for all borders, then walks the borders from the
// nose. At each border it evaluates that border's two-level candidates, then optional three-level
// ones, and reverse QianYaHou ones only where neither qualified. Every evaluation goes into one
// observation. The winner is the first qualifying evaluation met in border order, a three-level
// one preferred at its border, and only it is handed to realize.
int32_t TransitionFork::solve(CtrLoad& load, const SectionLists& requests) {
    if (!theSettings.qTransitionSectionCheck) return 0;
    if (!theAccountProfile.isUnitLoad && !theAccountProfile.isH7) return 1;
    const uint64_t t0 = steadyNow();
    const SectionLists eLists = jeLists(requests);
    if (eLists.size() < 2) return 2;
    const bool reverseOn = theSettings.qTransitionSectionReverseFallback;

    const TransitionForkList two = enumerate(eLists, kToppersPerBase, kTwoLevelCap, TransitionForkCand::kHouYaQian);
    // With the reverse fallback on, the solve goes on without two-level candidates, as reverse
    // ones may still be evaluated at each border.
    if (two.cands.empty() && !reverseOn) return 2;

    const Ctr& c = load.ctr;
    TransitionObservation obs;
    obs.sections = static_cast<int32_t>(eLists.size());
    obs.capHit = two.capHit;
    const FloorScore normal = normalPlan(c, eLists);
    obs.lzNormal = normal.lz;
    obs.areaNormal = normal.area;
    obs.nBaNormal = normal.nBa;
    // Room for the three-level cap (192), plus the reverse cap (96) when the fallback is on, on
    // top of the two-level candidates.
    obs.evals.reserve(two.cands.size() + (reverseOn ? 288 : 192));

    // Prefix floor lengths of this solve, one per border.
    std::map<int32_t, int16_t> prefix;
    // The floor length of sections 0 to b is computed on first request and kept in prefix for this
    // solve; evaluate compares against it as the normal length up to section b.
    const auto prefixOf = [&](int32_t b) {
        const auto it = prefix.find(b);
        if (it != prefix.end()) return it->second;
        const int16_t lz = Ctr::floorLength(c, eLists, b + 1);
        prefix.emplace(b, lz);
        return lz;
    };

    int32_t nThree = 0;
    int32_t nReverse = 0;
    // Borders run from 0 to size - 2; with three sections they are 0 and 1.
    for (int32_t b = 0; static_cast<size_t>(b) + 2 <= eLists.size(); ++b) {
        const int16_t lzPrefix = prefixOf(b);
        int32_t best2 = -1;
        for (const TransitionForkCand& cand : two.cands) {
            if (cand.border != b) continue;
            obs.evals.push_back(evaluate(c, eLists, cand, normal, lzPrefix));
            // best2 is the first shortening evaluation at this border, not the shortest one.
            if (best2 < 0 && obs.evals.back().shortens()) best2 = static_cast<int32_t>(obs.evals.size()) - 1;
        }
        int32_t best3 = -1;
        if (theSettings.qTransitionThreeLevel) {
            // The cap shrinks by what earlier borders used, so after 150 three-level candidates
            // the next border may add at most 42.
            const TransitionForkList three = enumerateThreeLevel(c, eLists, b, kThreeLevelCap - nThree);
            obs.capHit = obs.capHit || three.capHit;
            obs.viable += three.viable;
            for (const TransitionForkCand& cand : three.cands) {
                obs.evals.push_back(evaluate(c, eLists, cand, normal, lzPrefix));
                ++nThree;
                const TransitionForkEval& ev = obs.evals.back();
                // A three-level fork also qualifies when it only equals the normal length.
                if (best3 < 0 && (ev.shortens() || ev.winsLevel())) best3 = static_cast<int32_t>(obs.evals.size()) - 1;
            }
        }
        const int32_t here = best3 >= 0 ? best3 : best2;
        if (obs.winner < 0 && here >= 0) obs.winner = here;
        if (here < 0 && reverseOn) {
            const SectionLists pair = {eLists[static_cast<size_t>(b)], eLists[static_cast<size_t>(b) + 1]};
            const TransitionForkList rev =
                enumerate(pair, kToppersPerBase, kReverseCap - nReverse, TransitionForkCand::kQianYaHou);
            obs.capHit = obs.capHit || rev.capHit;
            for (TransitionForkCand cand : rev.cands) {
                // Enumerated on a two-section list, the candidate carries border 0 and is moved
                // back to b.
                cand.border = b;
                obs.evals.push_back(evaluate(c, eLists, cand, normal, lzPrefix));
                ++nReverse;
                if (obs.winner < 0 && obs.evals.back().shortens())
                    obs.winner = static_cast<int32_t>(obs.evals.size()) - 1;
            }
        }
    }
    // Nothing evaluated gives 2, and no observation is recorded.
    if (obs.evals.empty()) return 2;
    obs.forks = static_cast<int32_t>(obs.evals.size());
    obs.nThreeLevel = nThree;
    if (obs.winner >= 0) {
        obs.realizeTried = true;
        const TransitionForkEval winner = obs.evals[static_cast<size_t>(obs.winner)];
        obs.realized = realize(load, requests, winner, obs.realizeReason);
    }
    obs.msTotal = static_cast<int32_t>((steadyNow() - t0) / 1000000u);
    theTransitionObservations.push_back(obs);
    // logSolve reads the stored copy just appended.
    logSolve(c, theTransitionObservations.back());
    return 3;
}
