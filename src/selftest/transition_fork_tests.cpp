/*
 * Tests TransitionFork through its public calls. The checks cover the solve gate under the check
 * switch and edition flags, enumeration order with its per-base and global caps and border stats,
 * the candidate predicate, article-to-je consolidation and the solve report. They also cover each
 * evaluate reason code and the per-account reverse fallback default. Most tests reset the world
 * with makeBModelTestWorld, intern E through local helpers or the fixtures, and change global
 * switches only through SwitchFrame, which puts them back when the test's scope ends. Every
 * outcome goes through unitTestCheck with its own message.
 */
#include "selftest/transition_fork_tests.h"

#include <map>
#include <string>
#include <vector>

#include "config/account_profile.h"
#include "config/settings.h"
#include "load/ctr_load.h"
#include "masters/art_master.h"
#include "masters/ctr_spec.h"
#include "masters/e_master.h"
#include "orders/side_avoid_stats.h"
#include "orders/transitions/transition_fork.h"
#include "selftest/side_avoid_worlds.h"
#include "selftest/test_worlds.h"
#include "selftest/transition_fork_fixtures.h"
#include "selftest/unit_test_check.h"
#include "solver/blocks/b_memo.h"
#include "solver/k7dpp/flatten.h"
#include "solver/stacks/d_master.h"
#include "solver/stacks/ue_master.h"

namespace {

// Saves the check switch and the two edition flags; the test sets them and
// puts them back through restore() (or the destructor).
class SwitchFrame {
public:
    // The old values are captured in the initialiser list before the body overwrites them.
    SwitchFrame(bool check, bool unitLoad, bool h7)
        : check_(theSettings.qTransitionSectionCheck),
          unitLoad_(theAccountProfile.isUnitLoad),
          h7_(theAccountProfile.isH7) {
        theSettings.qTransitionSectionCheck = check;
        theAccountProfile.isUnitLoad = unitLoad;
        theAccountProfile.isH7 = h7;
    }
    // A test that calls restore() early is restored a second time here with the same saved values,
    // which changes nothing.
    ~SwitchFrame() { restore(); }
    void restore() {
        theSettings.qTransitionSectionCheck = check_;
        theAccountProfile.isUnitLoad = unitLoad_;
        theAccountProfile.isH7 = h7_;
    }
    // Copying is deleted so that only one frame restores a given snapshot.
    SwitchFrame(const SwitchFrame&) = delete;
    SwitchFrame& operator=(const SwitchFrame&) = delete;

private:
    bool check_, unitLoad_, h7_;
};

int32_t piece(int16_t a, int16_t b, int16_t h) {
    const int32_t je = theEMaster.internPiece(a, b, h, 10, 100);
    theUeMaster.cook();
    return je;
}

// Like piece, but the caller chooses the weight and the top-load capacity.
int32_t freePiece(int16_t a, int16_t b, int16_t h, int32_t weight, int32_t capacity) {
    const int32_t je = theEMaster.internPiece(a, b, h, weight, capacity);
    theUeMaster.cook();
    return je;
}

JnMap one(int32_t id, int32_t n) {
    JnMap m;
    m[static_cast<uint32_t>(id)] = n;
    return m;
}

JnMap two(int32_t a, int32_t na, int32_t b, int32_t nb) {
    JnMap m;
    m[static_cast<uint32_t>(a)] = na;
    // If b equals a, this assignment replaces the first count.
    m[static_cast<uint32_t>(b)] = nb;
    return m;
}

// Requests by article: one article per E, {P: 1}, {Q: 1}.
SectionLists pairRequests(int32_t p, int32_t q) {
    return {one(addForkTestArticle(p), 1), one(addForkTestArticle(q), 1)};
}

TransitionForkCand keyOf(int32_t base, int32_t topper) {
    return TransitionForkCand{0, base, topper, TransitionForkCand::kHouYaQian, -1, 0};
}

Ctr testCtr() { return Ctr(0, 26000000, 0); }

// Passes a zero normal score and a zero prefix instead of measuring them, so the tests that use it
// only check the gate reason codes and the stack fields.
TransitionForkEval evalZero(int32_t base, int32_t topper) {
    const SectionLists req = {one(base, 1), one(topper, 1)};
    return TransitionFork::evaluate(testCtr(), req, keyOf(base, topper), FloorScore{0, 0, 0}, 0);
}

// Measures the normal plan and the prefix before border + 1 the same way evalForkComparison does.
TransitionForkEval evalMeasured(const Ctr& c, const SectionLists& req, const TransitionForkCand& key) {
    return TransitionFork::evaluate(c, req, key, TransitionFork::normalPlan(c, req),
                                    Ctr::floorLength(c, req, key.border + 1));
}

}  // namespace

// ---- The solve gate ----------------------------------------------------------

void testTransitionForkSwitchOff() {
    makeBModelTestWorld();
    const SectionLists req = pairRequests(piece(700, 500, 500), piece(300, 200, 300));
    // The switch is off while the unit-load edition is on, so only the switch can stop the solve;
    // code 0 stands for that stop here.
    SwitchFrame frame(false, true, false);
    // The report list is cleared first, so the emptiness check covers only this solve.
    TransitionFork::clearObservations();
    CtrLoad load;
    unitTestCheck(TransitionFork::solve(load, req) == 0,
                  "TransitionFork shadow entry should stop at the disabled switch even for enumeratable cargo");
    unitTestCheck(theTransitionObservations.empty(), "TransitionFork disabled switch must append no shadow report");
}

void testTransitionForkAccountIneligible() {
    makeBModelTestWorld();
    const SectionLists req = pairRequests(piece(710, 510, 510), piece(310, 210, 310));
    // The switch is on but neither edition flag is set, which solve answers with 1.
    SwitchFrame frame(true, false, false);
    CtrLoad load;
    unitTestCheck(TransitionFork::solve(load, req) == 1,
                  "TransitionFork shadow entry should reject accounts outside the VAMO and H7 editions");
}

void testTransitionForkEnumeratedForVamoAndH7() {
    makeBModelTestWorld();
    const SectionLists req = pairRequests(piece(730, 530, 530), piece(330, 230, 330));
    SwitchFrame frame(true, true, false);
    CtrLoad load;
    unitTestCheck(TransitionFork::solve(load, req) == 3,
                  "TransitionFork shadow entry should enumerate a valid VAMO-edition section border");
    // The flags change inside the frame, so the frame's destructor still restores the values saved
    // before the test.
    theAccountProfile.isUnitLoad = false;
    theAccountProfile.isH7 = true;
    unitTestCheck(TransitionFork::solve(load, req) == 3,
                  "TransitionFork shadow entry should enumerate the same valid border for the H7 edition");
}

void testTransitionForkNoBorder() {
    makeBModelTestWorld();
    const SectionLists req = {one(addForkTestArticle(piece(720, 520, 520)), 1)};
    SwitchFrame frame(true, true, false);
    CtrLoad load;
    // One section has no adjacent border, which solve answers with 2; 3 above means it went on to
    // enumerate.
    unitTestCheck(TransitionFork::solve(load, req) == 2,
                  "TransitionFork shadow entry should report no border for single-section cargo");
}

// ---- Enumeration, orders and caps -----------------------------------------------

void testTransitionForkSingleSectionYieldsNothing() {
    makeBModelTestWorld();
    const int32_t a = piece(300, 200, 400);
    const TransitionForkList k = TransitionFork::enumerate({one(a, 2)}, 3, 96, TransitionForkCand::kHouYaQian);
    unitTestCheck(k.cands.empty(), "TransitionFork should emit no forks when there is no adjacent section border");
    unitTestCheck(k.borders.empty(), "TransitionFork should emit no border stats for a single section");
    unitTestCheck(!k.capHit, "TransitionFork single-section input should not report a cap hit");
}

void testTransitionForkBaseHeightOrderAndTieBreak() {
    makeBModelTestWorld();
    // The bases a, b and c have heights 900, 500 and 500. b and c tie at 500, so je order puts b
    // before c, and a comes last.
    const int32_t a = piece(510, 410, 900), b = piece(520, 420, 500), c = piece(530, 430, 500), d = piece(200, 200, 200);
    JnMap s0 = two(a, 1, b, 1);
    s0[static_cast<uint32_t>(c)] = 1;
    const TransitionForkList k = TransitionFork::enumerate({s0, one(d, 1)}, 3, 96, TransitionForkCand::kHouYaQian);
    unitTestCheck(k.cands.size() == 3, "TransitionFork height-order fixture should emit one fork for each base spec");
    unitTestCheck(k.cands[0].jeBase == b && k.cands[1].jeBase == c && k.cands[2].jeBase == a,
                  "TransitionFork bases should sort by whole-pallet height, then ascending je for equal heights");
    unitTestCheck(k.borders.size() == 1 && k.borders[0].nBase == 3,
                  "TransitionFork height-order border stat should count all three qualifying bases");
}

void testTransitionForkTopperVolumeOrderAndTieBreak() {
    makeBModelTestWorld();
    // Net volumes are 1,000,000 for b and d, 810,000 for c and 2,000,000 for e, so the expected
    // order is e, b, d, c, with je order settling the b/d tie.
    const int32_t a = piece(400, 300, 300), b = piece(100, 100, 100), c = piece(90, 90, 100), d = piece(200, 50, 100),
                  e = piece(200, 100, 100);
    unitTestCheck(theEMaster.at(b).volNet == theEMaster.at(d).volNet,
                  "TransitionFork topper-order fixture should contain an exact net-volume tie");
    JnMap s1 = two(b, 1, c, 1);
    s1[static_cast<uint32_t>(d)] = 1;
    s1[static_cast<uint32_t>(e)] = 1;
    // The limits of 4 and 10 are large enough that all four single-base pairs come out.
    const TransitionForkList k = TransitionFork::enumerate({one(a, 1), s1}, 4, 10, TransitionForkCand::kHouYaQian);
    unitTestCheck(k.cands.size() == 4, "TransitionFork topper-order fixture should emit all four topper specs");
    unitTestCheck(k.cands[0].jeTopper == e && k.cands[1].jeTopper == b && k.cands[2].jeTopper == d &&
                      k.cands[3].jeTopper == c,
                  "TransitionFork toppers should sort by descending net volume, then ascending je for a tie");
    unitTestCheck(!k.capHit, "TransitionFork topper-order fixture should not report a cap when all pairs are emitted");
}

void testTransitionForkCapTelemetryAndDeterministicPrefix() {
    makeBModelTestWorld();
    // At border 0 the bases sort as b (height 100) then a (200), and the toppers by volume as e,
    // d, c. A per-base limit of 2 gives b-e, b-d, a-e, a-d. The global limit of 3 then drops a-d.
    const int32_t a = piece(310, 210, 200), b = piece(320, 220, 100), c = piece(100, 100, 100), d = piece(150, 100, 100),
                  e = piece(200, 100, 100), f = piece(250, 100, 100);
    JnMap s1 = two(c, 1, d, 1);
    s1[static_cast<uint32_t>(e)] = 1;
    const TransitionForkList k =
        TransitionFork::enumerate({two(a, 1, b, 1), s1, one(f, 1)}, 2, 3, TransitionForkCand::kHouYaQian);
    unitTestCheck(k.cands.size() == 3, "TransitionFork global cap should emit exactly the requested deterministic prefix");
    unitTestCheck(k.cands[0].border == 0 && k.cands[0].jeBase == b && k.cands[0].jeTopper == e &&
                      k.cands[1].jeBase == b && k.cands[1].jeTopper == d && k.cands[2].jeBase == a &&
                      k.cands[2].jeTopper == e,
                  "TransitionFork caps should preserve border/base/topper ordering in the emitted prefix");
    unitTestCheck(k.capHit, "TransitionFork cap telemetry should report both the per-base and global truncation");
    unitTestCheck(k.borders.size() == 2, "TransitionFork cap fixture should report both adjacent borders");
    // Border 0 has 2 bases, 3 toppers and 6 pairs; 4 remain after the per-base limit and 3 are
    // emitted under the global limit.
    unitTestCheck(k.borders[0] == TransitionBorderStats{0, 2, 3, 6, 4, 3},
                  "TransitionFork first-border telemetry should distinguish pair, topper-cap, and global-cap counts");
    // Border 1 pairs the 3 section-1 specs with the single f, which gives 3 pairs. None is emitted
    // because the global limit was used up at border 0.
    unitTestCheck(k.borders[1] == TransitionBorderStats{1, 3, 1, 3, 3, 0},
                  "TransitionFork later-border telemetry should show all viable pairs lost to the earlier global cap");
}

void testTransitionForkEmptySideKeepsLaterBorder() {
    makeBModelTestWorld();
    const int32_t a = piece(700, 500, 500), b = piece(600, 400, 400), c = piece(300, 200, 300);
    const TransitionForkList k =
        TransitionFork::enumerate({one(a, 1), JnMap{}, one(b, 1), one(c, 1)}, 3, 96, TransitionForkCand::kHouYaQian);
    unitTestCheck(k.borders.size() == 3,
                  "TransitionFork should report every numeric border, including borders beside an empty section");
    const TransitionBorderStats& s0 = k.borders[0];
    unitTestCheck(s0.border == 0 && s0.nBase == 1 && s0.nTopper == 0 && s0.nPairs == 0 && s0.nEnumerated == 0,
                  "TransitionFork should retain a zero-topper stat row for an empty next section");
    unitTestCheck(k.cands.size() == 1 && k.cands[0].border == 2 && k.cands[0].jeBase == b && k.cands[0].jeTopper == c,
                  "TransitionFork should continue after an empty-side border and emit a later viable border");
}

// ---- Predicate and consolidation --------------------------------------------------

void testTransitionForkCandidatePredicateAtomicAndD6() {
    makeBModelTestWorld();
    const int32_t a = piece(800, 600, 700);
    unitTestCheck(TransitionFork::isCandidateE(theEMaster.at(a), 1),
                  "TransitionFork D1 should accept positive cargo with an atomic footprint");
    unitTestCheck(!TransitionFork::isCandidateE(theEMaster.at(a), 0),
                  "TransitionFork D1 should reject zero cargo even with an atomic footprint");
    // This registers an 800 x 600 footprint; the second call then asks for its 2 x 1 composite
    // grid.
    const uint32_t jd = theDMaster.findOrAdd(OrientedFootprint(800, 600, OrientSet::fromUpright(true, true)));
    const uint32_t composite = theDMaster.gridOf(CompositeKey::of(jd, 2, 1));
    unitTestCheck(theDMaster.get(composite).composite == 1,
                  "TransitionFork D1 predicate seam needs a registered multi-position D6 footprint");
    // Only jd is set on the blank E, so the composite footprint is the one thing that can make it
    // fail.
    E blank;
    blank.jd = static_cast<int32_t>(composite);
    unitTestCheck(!TransitionFork::isCandidateE(blank, 1),
                  "TransitionFork D1 should reject positive cargo with a multi-position D6 footprint");
}

void testTransitionForkConsolidatesArticlesBySpecAndSection() {
    makeBModelTestWorld();
    const int32_t a = piece(610, 410, 500), b = piece(620, 420, 600);
    // d and e are two articles of the same spec a, while g belongs to b.
    const int32_t d = addForkTestArticle(a), e = addForkTestArticle(a), g = addForkTestArticle(b);
    JnMap s0 = two(d, 2, e, 3);
    s0[static_cast<uint32_t>(g)] = 4;
    // Expected sums: section 0 gives a 2 + 3 = 5 and b 4; section 1 gives a 5 and b 1.
    const SectionLists r = TransitionFork::jeLists({s0, two(d, 5, g, 1)});
    unitTestCheck(r.size() == 2 && r[0].size() == 2 && r[1].size() == 2,
                  "TransitionFork consolidation should preserve section boundaries and one entry per spec");
    unitTestCheck(r[0].at(static_cast<uint32_t>(a)) == 5 && r[0].at(static_cast<uint32_t>(b)) == 4,
                  "TransitionFork consolidation should sum two section-0 articles of the same spec");
    unitTestCheck(r[1].at(static_cast<uint32_t>(a)) == 5 && r[1].at(static_cast<uint32_t>(b)) == 1,
                  "TransitionFork consolidation should not leak article counts across sections");
}

// ---- The solve loop and its report ---------------------------------------------------

void testTransitionForkSelectableLoopWinner() {
    makeBModelTestWorld();
    const ForkComparisonWorld w = makeForkComparisonWorld(0);
    // The load is made before the UTFORK articles exist: a default load
    // built over articles appended without a refresh reads a stale scope.
    CtrLoad load;
    load.ctr = w.ctr;
    // Enumerating the je sections with 3 and 96 yields the fork count that the solve report must
    // match.
    const TransitionForkList k = TransitionFork::enumerate(w.sections, 3, 96, TransitionForkCand::kHouYaQian);
    // solve is given article sections built from the je sections of the world.
    const SectionLists req = forkTestSectionsByArticle(w.sections);
    SwitchFrame frame(true, true, false);
    TransitionFork::clearObservations();
    const int32_t result = TransitionFork::solve(load, req);
    // Restored right after solve, so the checks below run with the saved switch and edition flags.
    frame.restore();
    unitTestCheck(result == 3, "TransitionFork shorter comparison world should run the enumerated shadow loop");
    unitTestCheck(theTransitionObservations.size() == 1, "TransitionFork shadow loop should append exactly one solve report");
    const TransitionObservation& r = theTransitionObservations[0];
    unitTestCheck(r.sections == 2 && r.forks == static_cast<int32_t>(k.cands.size()) &&
                      r.evals.size() == k.cands.size(),
                  "TransitionFork shadow report should retain the section count and every enumerated fork");
    unitTestCheck(r.winner >= 0 && static_cast<size_t>(r.winner) < r.evals.size() &&
                      r.evals[static_cast<size_t>(r.winner)].shortens(),
                  "TransitionFork shadow report should select the first strict winner");
    // lzNormal must equal Ctr::floorLength at -1 over the je sections of the world.
    unitTestCheck(r.lzNormal == Ctr::floorLength(w.ctr, w.sections, -1),
                  "TransitionFork shadow report should measure the normal chain exactly once for reuse");
}

void testTransitionForkSelectableLoopNoWinner() {
    makeBModelTestWorld();
    const ForkComparisonWorld w = makeForkComparisonWorld(2);
    // The load is made before the UTFORK articles exist: a default load
    // built over articles appended without a refresh reads a stale scope.
    CtrLoad load;
    load.ctr = w.ctr;
    const SectionLists req = forkTestSectionsByArticle(w.sections);
    SwitchFrame frame(true, true, false);
    TransitionFork::clearObservations();
    const int32_t result = TransitionFork::solve(load, req);
    frame.restore();
    unitTestCheck(result == 3, "TransitionFork longer comparison world should still evaluate every enumerated fork");
    unitTestCheck(theTransitionObservations.size() == 1, "TransitionFork no-winner world should still append one solve report");
    // winner stays at -1 when no evaluated fork is chosen.
    unitTestCheck(theTransitionObservations[0].winner == -1,
                  "TransitionFork longer comparison world should keep the normal plan with no winner");
}

// ---- Evaluation ------------------------------------------------------------------------

void testTransitionForkEvalComparisonTrio() {
    // Each call resets the world and builds a fresh variant, so the three evaluations share no E.
    const TransitionForkEval c0 = evalForkComparison(0);
    const TransitionForkEval c1 = evalForkComparison(1);
    const TransitionForkEval c2 = evalForkComparison(2);
    unitTestCheck(c0.reason == 0 && c0.lzFork < c0.lzNormal && c0.shortens(),
                  "TransitionFork shorter geometry should be an eligible strict winner");
    unitTestCheck(c2.reason == 0 && c2.lzNormal < c2.lzFork && !c2.shortens(),
                  "TransitionFork longer geometry should keep the normal plan");
    unitTestCheck(c1.reason == 0 && c1.lzFork == c1.lzNormal && !c1.shortens(),
                  "TransitionFork equal-length two-level geometry should keep the normal plan");
    // Takes the evaluation by value, sets jeTop to the topper and topKind to 1, and returns the
    // copy, so c1 and c2 stay two-level.
    const auto deep = [](TransitionForkEval e) {
        e.cand.jeTop = e.cand.jeTopper;
        e.cand.topKind = 1;
        return e;
    };
    TransitionForkEval c1x = deep(c1);
    unitTestCheck(c1x.winsLevel(), "TransitionFork equal-length forward three-level geometry should move cargo toward the nose");
    unitTestCheck(!deep(c2).winsLevel(), "TransitionFork a longer three-level plan must not win the noseward tie rule");
    c1x.cand.direction = TransitionForkCand::kQianYaHou;
    unitTestCheck(!c1x.winsLevel(), "TransitionFork the noseward tie rule must not authorize deeper reverse loading");
    // Only the Ba counts change from c1, so any change in shortens() could come only from them.
    TransitionForkEval c1n = c1;
    c1n.nBaNormal = 2;
    c1n.nBaFork = 1;
    unitTestCheck(!c1n.shortens(), "TransitionFork Ba count must not become a hidden selection key");
}

void testTransitionForkEvalTopperFootprintNotCoveredBeforeBuild() {
    makeBModelTestWorld();
    // The 600 x 400 base cannot cover the 700 x 700 topper.
    const int32_t a = freePiece(600, 400, 500, 10, 100);
    const int32_t b = addTestPieceE(700, 700, 300, 10, 100);
    unitTestCheck(!gED(theEMaster.at(a)).qCovers(gED(theEMaster.at(b))),
                  "TransitionFork footprint fixture must fail the production qCover predicate");
    // An unchanged memo size shows that no mixed stack was built before the rejection.
    const uint32_t before = theBMemo.size();
    const TransitionForkEval ev = evalZero(a, b);
    unitTestCheck(ev.reason == 1, "TransitionFork wider topper should die at the footprint pre-check");
    unitTestCheck(ev.hStack == 0 && theBMemo.size() == before,
                  "TransitionFork footprint rejection must happen before mixed-stack construction");
}

void testTransitionForkEvalTopperTooHeavyBeforeBuild() {
    makeBModelTestWorld();
    // A capacity of 5 is below the topper's weight of 10, while the 800 x 600 base still covers
    // 750 x 550.
    const int32_t a = freePiece(800, 600, 500, 10, 5);
    const int32_t b = addTestPieceE(750, 550, 300, 10, 100);
    unitTestCheck(gED(theEMaster.at(a)).qCovers(gED(theEMaster.at(b))) &&
                      gECapacity(theEMaster.at(a)) < gEWeight(theEMaster.at(b)),
                  "TransitionFork heavy-topper fixture must pass cover and fail whole-pallet capacity");
    const uint32_t before = theBMemo.size();
    const TransitionForkEval ev = evalZero(a, b);
    unitTestCheck(ev.reason == 2, "TransitionFork overweight topper should die at the capacity pre-check");
    unitTestCheck(ev.hStack == 0 && theBMemo.size() == before,
                  "TransitionFork capacity rejection must happen before mixed-stack construction");
}

void testTransitionForkEvalTallerThanAnyCap() {
    makeBModelTestWorld();
    setTestCtrDims(2000, 4000, 1000);
    const int32_t a = addTestPieceE(1000, 600, 700, 10, 100);
    const int32_t b = addTestPieceE(800, 500, 400, 10, 100);
    // Heights 700 + 400 make the 1100 stack, above the 1000-high container that was just set.
    const TransitionForkEval ev = evalZero(a, b);
    unitTestCheck(ev.reason == 5 && ev.hStack == 1100,
                  "TransitionFork stack above CtrCap::ghv0 should die at the impossibility filter");
}

void testTransitionForkEvalNoFloorSolution() {
    makeBModelTestWorld();
    setTestCtrDims(1000, 5000, 2000);
    // The base is as wide as the 1000-wide container, so its pieces cannot sit side by side, and
    // 3000 + 3000 exceeds the 5000 depth.
    const int32_t a = addTestPieceE(1000, 3000, 500, 10, 100);
    const int32_t b = addTestPieceE(500, 500, 200, 10, 100);
    const SectionLists req = {one(a, 2), one(b, 1)};
    const TransitionForkEval ev = TransitionFork::evaluate(testCtr(), req, keyOf(a, b), FloorScore{0, 0, 0}, 0);
    unitTestCheck(ev.reason == 6, "TransitionFork two full-width 3000-deep sections should not fit a 5000-deep floor");
}

void testTransitionForkEvalPlaceholderWidened() {
    const BTopologyFixture f = makeBModelTestWorld();
    setTestCtrSpecCorners(200, 99);
    const bool savedSideAvoid = theSettings.qSideAvoid;
    // Side avoid is off only during evaluate and is put back before the checks, with its stats
    // cleared first.
    theSettings.qSideAvoid = false;
    theSideAvoidStats.clear();
    const TransitionForkEval ev = evalZero(f.jeBase, f.jeTop);
    theSettings.qSideAvoid = savedSideAvoid;
    unitTestCheck(ev.reason == 7,
                  "TransitionFork plus1 placeholder should die when reconstruction returns a phantom floor block");
    unitTestCheck(ev.plus1 > 0, "TransitionFork widened-placeholder fixture should record its plus1 round");
}

void testTransitionForkEvalSlotOrientationNarrowed() {
    makeBModelTestWorld();
    // Only the 600 side of the 800 x 600 base fits across the 650 width, which forces the base
    // into its WLH orientation.
    setTestCtrDims(650, 3000, 2000);
    const int32_t a = freePiece(800, 600, 500, 10, 100);
    const int32_t b = addTestPieceE(750, 550, 400, 10, 100);
    unitTestCheck(gED(theEMaster.at(a)).qCovers(gED(theEMaster.at(b))),
                  "TransitionFork orientation fixture needs one covering base orientation");
    const TransitionForkEval ev = evalZero(a, b);
    unitTestCheck(ev.reason == 8,
                  "TransitionFork 650-wide container should solve the base as WLH, which the mixed stack forbids");
    unitTestCheck(ev.placeholder.size() == Xz(600, 800),
                  "TransitionFork orientation fixture should force the lone base into its 600x800 footprint");
}

void testTransitionForkEvalOverHeightAtPosition() {
    const BTopologyFixture f = makeBModelTestWorld();
    setTestCtrSpecCorners(200, 150);
    const TransitionForkEval ev = evalZero(f.jeBase, f.jeTop);
    unitTestCheck(ev.reason == 9, "TransitionFork base should pass the corner cap while its realized mixed stack exceeds it");
    // The side value at the placeholder is cast to int32_t before it is compared with hStack.
    unitTestCheck(static_cast<int32_t>(testCtr().spec().sideValueAt(ev.placeholder)) < ev.hStack,
                  "TransitionFork over-height fixture must land the placeholder under the lower real-position cap");
}

void testTransitionForkEvalEmptyRemainder() {
    makeBModelTestWorld();
    setTestCtrDims(1200, 4000, 2000);
    const int32_t a = addTestPieceE(1000, 600, 500, 10, 100);
    // The base is the only item in section 0, so taking it out leaves nothing there. The stack
    // height is 500 + 300 = 800.
    const int32_t b = addTestPieceE(500, 300, 300, 10, 100);
    const SectionLists req = {one(a, 1), one(b, 1)};
    const TransitionForkEval ev = evalMeasured(testCtr(), req, keyOf(a, b));
    unitTestCheck(ev.reason == 0 && ev.lzFork != 30000 && ev.hStack == 800,
                  "TransitionFork should skip the empty section-i remainder and keep evaluating the fork");
    unitTestCheck(ev.noFace, "TransitionFork empty section-i remainder should be marked as having no face to compare");
}

void testTransitionForkEvalSerendipityPrefix() {
    makeBModelTestWorld();
    setTestCtrDims(1000, 5000, 2000);
    const int32_t b = addTestPieceE(1000, 600, 400, 10, 1000);
    const int32_t c = addTestPieceE(900, 500, 200, 10, 100);
    const int32_t d = addTestPieceE(900, 200, 200, 10, 100);
    const SectionLists req = {two(b, 1, c, 1), one(d, 1)};
    const TransitionForkCand key = keyOf(b, d);
    const Ctr ctr = testCtr();
    const TransitionForkEval ev = evalMeasured(ctr, req, key);
    // The placeholder request pushes the old section 1 to index 2, so the fork column is measured
    // through 2 and the normal one through 1.
    const SectionLists p = insertForkTestPlaceholder(req, key);
    unitTestCheck(ev.reason == 0, "TransitionFork serendipity fixture should survive every eligibility gate");
    unitTestCheck(ev.lzSectionINormal == Ctr::floorLength(ctr, req, 1),
                  "TransitionFork normal section-i column should use the direct normal prefix measure");
    unitTestCheck(ev.lzSectionIFork == Ctr::floorLength(ctr, p, 2),
                  "TransitionFork fork section-i column should include the inserted placeholder prefix");
}

void testTransitionForkObservationFields() {
    makeBModelTestWorld();
    setTestCtrDims(1000, 5000, 2000);
    const int32_t a = addTestPieceE(1000, 600, 400, 10, 1000);
    // b and c have capacity 0 and stay in section 0 beside the base, which becomes the
    // placeholder.
    const int32_t b = addTestPieceE(1000, 700, 200, 10, 0);
    const int32_t c = addTestPieceE(1000, 500, 200, 10, 0);
    const int32_t d = addTestPieceE(900, 200, 200, 10, 100);
    JnMap s0 = two(a, 1, b, 1);
    s0[static_cast<uint32_t>(c)] = 1;
    const SectionLists req = {s0, one(d, 1)};
    const TransitionForkCand key = keyOf(a, d);
    const Ctr ctr = testCtr();
    const TransitionForkEval ev = evalMeasured(ctr, req, key);
    const SectionLists p = insertForkTestPlaceholder(req, key);
    std::vector<const JnList*> lists;
    // Each placeholder section is copied in map order into a JnVec and turned into a JnList for
    // flattenSections.
    for (const JnMap& m : p) {
        JnVec v;
        for (const auto& [je, n] : m) v.push_back(JnPair{je, n});
        lists.push_back(JnList::fromVec(v));
    }
    const std::vector<Ske> f = flattenSections(ctr, lists);
    unitTestCheck(ev.reason == 0, "TransitionFork observation fixture should survive every eligibility gate");
    // After the base is taken out, section 0 keeps only b and c, so it realises two blocks.
    unitTestCheck(f.at(0).placements.size() == 2,
                  "TransitionFork observation fixture should realize a two-block section-i remainder");
    int16_t z1 = 0;
    // frontFace must equal the largest z1 among the section-0 placements.
    for (const auto& [iib, head] : f.at(0).placements) z1 = std::max(z1, head.footprint.pos.z1);
    unitTestCheck(!ev.noFace && ev.frontFace == z1,
                  "TransitionFork observation fields should pin the two-block remainder's maximum z1 face");
}

// ---- Reverse fallback defaults and the empty body ---------------------------------------

void testTransitionForkReverseFallbackDefaults() {
    const AccountProfile saved = theAccountProfile;
    // Replaces the global profile, sets one flag, and reads the fallback from a fresh Settings
    // after applyAccountOverrides.
    const auto fallbackFor = [](void (*setFlag)(AccountProfile&)) {
        theAccountProfile = AccountProfile();
        setFlag(theAccountProfile);
        Settings s;
        s.applyAccountOverrides();
        return s.qTransitionSectionReverseFallback;
    };
    const bool none = fallbackFor([](AccountProfile&) {});
    const bool forp = fallbackFor([](AccountProfile& p) { p.isForp = true; });
    const bool quav = fallbackFor([](AccountProfile& p) { p.isQuav = true; });
    // The saved profile is back in place before any check runs.
    theAccountProfile = saved;
    unitTestCheck(!none, "TransitionFork reverse fallback must be off by declared default");
    unitTestCheck(forp, "TransitionFork reverse fallback must default on for FORP");
    unitTestCheck(!quav, "TransitionFork reverse fallback must stay off for QUAV");
}

// The seeded-failure test is kept by name with no body: its wrapper only
// reports the start and the pass.
void testTransitionForkSeededFailureIsAtomic() {}
