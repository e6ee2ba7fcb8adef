/*
 * Self-tests that a transition fork chosen by the solve is really built into the plan, and that
 * the reverse, forward and three-level variants are chosen as required. Each test first resets and
 * builds a small world. It then installs a TransitionSwitchGuard, solves a baseline with
 * normalPlan (check off), and runs solveStep (check on). Finally it reads the single report in
 * theTransitionObservations and the layout of the CtrLoad. The helpers share the global
 * theSettings, theAccountProfile and the observation list, so a test must clear the list before
 * the solve whose report it inspects.
 */
#include "selftest/transition_realise_tests.h"

#include <vector>

#include "config/account_profile.h"
#include "config/settings.h"
#include "load/ctr_load.h"
#include "load/rcv_master.h"
#include "load/rcv_unit_key.h"
#include "masters/art_master.h"
#include "masters/e_master.h"
#include "masters/tt_master.h"
#include "orders/transitions/transition_fork.h"
#include "selftest/edit_fixtures.h"
#include "selftest/test_worlds.h"
#include "selftest/transition_fork_fixtures.h"
#include "selftest/unit_test_check.h"
#include "solver/stacks/ue_master.h"

namespace {

// Saves the three transition switches and the unit-load and H7 edition
// flags, then sets the check on, the unit-load family on and H7 off, with
// the reverse fallback and three-level switches as given; puts all five
// back when the test ends.
class TransitionSwitchGuard {
public:
    // Each saved value is read in the member-initializer list, before the body overwrites it. The
    // defaults give reverse fallback off and three-level on, which is the setting most tests here
    // run under.
    explicit TransitionSwitchGuard(bool reverseFallback = false, bool threeLevel = true)
        : check_(theSettings.qTransitionSectionCheck),
          reverse_(theSettings.qTransitionSectionReverseFallback),
          three_(theSettings.qTransitionThreeLevel),
          unitLoad_(theAccountProfile.isUnitLoad),
          h7_(theAccountProfile.isH7) {
        theSettings.qTransitionSectionCheck = true;
        theSettings.qTransitionSectionReverseFallback = reverseFallback;
        theSettings.qTransitionThreeLevel = threeLevel;
        theAccountProfile.isUnitLoad = true;
        theAccountProfile.isH7 = false;
    }
    // Runs when the guarding test's scope ends, including unwinding from an exception that leaves
    // the test. A failing check therefore does not leave the five switches changed for the next
    // test.
    ~TransitionSwitchGuard() {
        theSettings.qTransitionSectionCheck = check_;
        theSettings.qTransitionSectionReverseFallback = reverse_;
        theSettings.qTransitionThreeLevel = three_;
        theAccountProfile.isUnitLoad = unitLoad_;
        theAccountProfile.isH7 = h7_;
    }
    // Copying is disabled so that no second guard can restore the same saved values again at
    // another scope end.
    TransitionSwitchGuard(const TransitionSwitchGuard&) = delete;
    TransitionSwitchGuard& operator=(const TransitionSwitchGuard&) = delete;

private:
    // Saved values, declared in the same order as the constructor's initializer list.
    bool check_, reverse_, three_, unitLoad_, h7_;
};

// Container handed to normalPlan by the tests that build their own world with setTestCtrDims. The
// comparison-world tests pass s.world.ctr instead.
Ctr testCtr() { return Ctr(0, 26000000, 0); }

// Repeated ids accumulate rather than overwrite: {{5, 1}, {5, 2}} gives m[5] == 3. Each id is cast
// to uint32_t, so a negative id would become a large key.
JnMap counts(std::initializer_list<std::pair<int32_t, int32_t>> entries) {
    JnMap m;
    for (const auto& [id, n] : entries) m[static_cast<uint32_t>(id)] += n;
    return m;
}

// The normal plan: the articles made known, the container given, zBaMap
// with the transition check off.
bool normalPlan(CtrLoad& load, const Ctr& ctr, const SectionLists& request) {
    // Both masters are refreshed first, so articles added by the test's world builder are known
    // before zBaMap plans with them.
    theArtMaster.refresh();
    theTTMaster.syncArts();
    load.ctr = ctr;
    // The check is switched off only for this zBaMap call and restored to the caller's value. The
    // result is the baseline plan without any fork.
    const bool was = theSettings.qTransitionSectionCheck;
    theSettings.qTransitionSectionCheck = false;
    const bool ok = load.zBaMap(request);
    theSettings.qTransitionSectionCheck = was;
    return ok;
}

// The solve with the check on, on a clear observation list.
void solveStep(CtrLoad& load, const SectionLists& request) {
    // Clearing first means oneRealizedReport and lastReport see only the report of this one solve.
    // The return value of solve is not used; tests judge the outcome from the report and the
    // layout.
    TransitionFork::clearObservations();
    // Unlike normalPlan, no master refresh is done here. The load must already have been planned
    // by normalPlan with the same request.
    const bool was = theSettings.qTransitionSectionCheck;
    theSettings.qTransitionSectionCheck = true;
    TransitionFork::solve(load, request);
    theSettings.qTransitionSectionCheck = was;
}

// False both when no report was recorded and when more than one was, even if the last one was
// realized.
bool oneRealizedReport() {
    return theTransitionObservations.size() == 1 && theTransitionObservations.back().realized;
}

// Points into the global observation vector, so it is only valid until the next clear or append.
const TransitionObservation* lastReport() {
    return theTransitionObservations.empty() ? nullptr : &theTransitionObservations.back();
}

// A winner of -1 (no winner) or an index past evals gives nullptr. Callers can therefore chain
// winnerOf(lastReport()) and test the result once.
const TransitionForkEval* winnerOf(const TransitionObservation* r) {
    if (!r || r->winner < 0 || static_cast<size_t>(r->winner) >= r->evals.size()) return nullptr;
    return &r->evals[static_cast<size_t>(r->winner)];
}

// The load's pieces per section equal the request's units in pieces.
bool tallyEquals(const CtrLoad& load, const SectionLists& request) {
    // A failing tally helper makes the whole comparison false, rather than comparing partial
    // sections.
    std::vector<JnMap> got;
    if (!tallyTestLoadBySection(load, static_cast<int32_t>(request.size()), got)) return false;
    std::vector<JnMap> want = request;
    // Each requested unit count is scaled by gArtNcp of its article. For example, 2 units of an
    // article with gArtNcp 10 are expected as 20 pieces in that section.
    for (JnMap& m : want) {
        for (auto& [ja, n] : m) n *= gArtNcp(theArtMaster.at(static_cast<int32_t>(ja)));
        // Zero entries are dropped on both sides, so a zero count in one map and a missing key in
        // the other still compare equal.
        JnMap::dropZeros(m);
    }
    for (JnMap& m : got) JnMap::dropZeros(m);
    return got == want;
}

// A border below zero matches a reverse candidate at any border. The tests pass -1 for "anywhere",
// and 0 or 1 for one specific border.
bool anyQianYaHou(const TransitionObservation& r, int32_t border) {
    for (const TransitionForkEval& e : r.evals)
        if (e.cand.isQianYaHou() && (border < 0 || e.cand.border == border)) return true;
    return false;
}

// No bounds check. Callers first test the Ba pointer, and the && chain stops before indexing a
// null block.
const Ua& unitAt(const Ba& ba, size_t i) { return ba.layout.uas[i]; }

// The comparison world of variant 0 and its request by article.
struct ComparisonSetup {
    ForkComparisonWorld world;
    SectionLists request;
};
// The world is reset before the variant-0 comparison world is built. The request is then derived
// from that world's sections by article, one map per section.
ComparisonSetup comparisonSetup() {
    makeBModelTestWorld();
    ComparisonSetup s{makeForkComparisonWorld(0), {}};
    s.request = forkTestSectionsByArticle(s.world.sections);
    return s;
}

// The reverse world: small S in section 0, big P in section 1.
struct ReverseWorld {
    int32_t s = -1, p = -1;  // articles
    SectionLists request;
};
// S goes alone in section 0 and P alone in section 1. The reverse-off test expects no forward
// winner in this arrangement, only a reverse candidate.
ReverseWorld reverseWorld() {
    makeBModelTestWorld();
    setTestCtrDims(1000, 5000, 2000);
    const int32_t eS = addTestPieceE(900, 200, 200, 10, 100);
    const int32_t eP = addTestPieceE(1000, 600, 400, 10, 1000);
    ReverseWorld w;
    w.s = addForkTestArticle(eS);
    w.p = addForkTestArticle(eP);
    w.request = {counts({{w.s, 1}}), counts({{w.p, 1}})};
    return w;
}

// The deep world: base B, upper U, top T (t of them in section 1).
struct DeepWorld {
    int32_t eB = -1, eU = -1, eT = -1;
    int32_t b = -1, u = -1, t = -1;
    SectionLists request;
};
// Section 0 holds one B. Section 1 holds one U and tCount units of T, so tCount decides how much T
// can ride above U. The tests use 4 for a busy section and 1 for a whole three-level column.
DeepWorld deepWorld(int32_t tCount) {
    makeBModelTestWorld();
    setTestCtrDims(1000, 5000, 1000);
    DeepWorld w;
    w.eB = addTestPieceE(1000, 600, 400, 10, 1000);
    w.eU = addTestPieceE(900, 200, 300, 10, 1000);
    w.eT = addTestPieceE(800, 200, 200, 10, 1000);
    w.b = addForkTestArticle(w.eB);
    w.u = addForkTestArticle(w.eU);
    w.t = addForkTestArticle(w.eT);
    w.request = {counts({{w.b, 1}}), counts({{w.u, 1}, {w.t, tCount}})};
    return w;
}

// Units of the article in the section that are not whole, over the load.
int32_t halvesIn(const CtrLoad& load, int32_t ja, int32_t section) {
    int32_t n = 0;
    for (const Ua* ua : load.allUas())
        if (ua->ja == ja && ua->iSection == section && !ua->qWhole()) ++n;
    return n;
}

}  // namespace

// ---- Realised forks ------------------------------------------------------------

void testTransitionForkR2T1WinRealized() {
    // The comparison world is built before the guard, so the guard saves the switches as the world
    // builder left them.
    const ComparisonSetup s = comparisonSetup();
    TransitionSwitchGuard guard;
    CtrLoad a;
    unitTestCheck(normalPlan(a, s.world.ctr, s.request), "T-R2-1 setup: the normal plan must solve");
    // Baseline length for the later check that the fork plan is strictly shorter than the plan
    // without the check.
    const int16_t lengthA = maxTestLoadZ1(a);

    // Load b does not go through normalPlan. With the guard's check on, zBaMap itself runs the
    // selectable fork pass and records the report. The masters were already refreshed by the
    // normalPlan call on a.
    CtrLoad b;
    b.ctr = s.world.ctr;
    TransitionFork::clearObservations();
    const bool ok = b.zBaMap(s.request);
    unitTestCheck(ok && theTransitionObservations.size() == 1,
                  "T-R2-1 setup: the selectable pass must record one evaluated solve");
    const TransitionObservation& r = theTransitionObservations.back();
    unitTestCheck(r.realizeTried && r.realized, "T-R2-1 FAILING-FIRST: the first strict winner must enter the real plan");
    const TransitionForkEval* w = winnerOf(&r);
    unitTestCheck(w && w->lzFork < r.lzNormal, "T-R2-1: the realized fork must retain its expected length win");
    unitTestCheck(findTwoLevelForkBa(b, 0) != nullptr, "T-R2-1: one footprint must hold the two neighboring stops");
    // The evaluated length must equal the committed plan's length. This ties the report to what
    // was actually built.
    unitTestCheck(w->lzFork == maxTestLoadZ1(b) && maxTestLoadZ1(b) < lengthA,
                  "T-R2-1: the committed plan must have the evaluated shorter floor length");
    unitTestCheck(tallyEquals(b, s.request), "T-R2-1: realized per-stop article quantities must equal the request exactly");
    // Every block is checked, not just the fork block, so no other block may raise a direction
    // warning either.
    for (const auto& [iib, ba] : b.baMap)
        unitTestCheck(b.checkStops(ba).empty(), "T-R2-1: the direction detector must not warn on the realized mixed block");
}

void testTransitionForkR2T2SwitchOffKeepsBaseline() {
    const ComparisonSetup s = comparisonSetup();
    TransitionSwitchGuard guard;
    CtrLoad a;
    unitTestCheck(normalPlan(a, s.world.ctr, s.request), "T-R2-2 setup: the switch-off baseline must solve");
    const WStr text0 = forkTestLayoutText(a);
    // The guard turned the check on; here it is turned off directly for this solve and restored by
    // the guard at the end.
    theSettings.qTransitionSectionCheck = false;
    TransitionFork::clearObservations();
    // With the switch off, solve must return 0, leave the normalized layout text identical, and
    // record no report.
    const int32_t result = TransitionFork::solve(a, s.request);
    unitTestCheck(result == 0 && forkTestLayoutText(a) == text0 && theTransitionObservations.empty(),
                  "T-R2-2: switch off must preserve the pre-P2 plan structure and append no report");
}

void testTransitionForkR2T4DeterministicRealization() {
    const ComparisonSetup s = comparisonSetup();
    TransitionSwitchGuard guard;
    CtrLoad a;
    unitTestCheck(normalPlan(a, s.world.ctr, s.request), "T-R2-4 setup: first normal solve failed");
    // Two separate loads go through the same normalPlan plus solveStep path. Equal layout text
    // then shows that realisation depends only on the world and the request.
    solveStep(a, s.request);
    const bool okA = oneRealizedReport();
    const WStr textA = forkTestLayoutText(a);
    CtrLoad b;
    unitTestCheck(normalPlan(b, s.world.ctr, s.request), "T-R2-4 setup: second normal solve failed");
    solveStep(b, s.request);
    const bool okB = oneRealizedReport();
    unitTestCheck(okA && okB, "T-R2-4 FAILING-FIRST: both switch-on solves must realize their winner");
    unitTestCheck(forkTestLayoutText(b) == textA,
                  "T-R2-4: repeated switch-on solves must produce identical normalized plans");
}

void testTransitionForkR2T5SharedSpecPicksFirstActualArticle() {
    makeBModelTestWorld();
    setTestCtrDims(2350, 5000, 2570);
    const int32_t e1 = addTestPieceE(1200, 1200, 800, 100, 90);
    const int32_t e2 = addTestPieceE(1200, 1200, 800, 80, 0);
    const int32_t a1 = addForkTestArticle(e1);
    // a1 and a2 share spec e1, so the realised base must pick a1, the first listed actual article.
    // a2's unit must still stay in section 0 for the tally to match.
    const int32_t a2 = addForkTestArticle(e1);
    const int32_t b1 = addForkTestArticle(e2);
    const SectionLists request = {counts({{a1, 1}, {a2, 1}}), counts({{b1, 1}})};
    TransitionSwitchGuard guard;
    CtrLoad load;
    unitTestCheck(normalPlan(load, testCtr(), request), "T-R2-5 setup: the shared-spec normal plan must solve");
    solveStep(load, request);
    unitTestCheck(oneRealizedReport(), "T-R2-5 FAILING-FIRST: the shared-spec winner must be realized");
    const Ba* k = findTwoLevelForkBa(load, 0);
    unitTestCheck(k && unitAt(*k, 0).ja == a1 && unitAt(*k, 1).ja == b1,
                  "T-R2-5: realization must move the first actual base article of the selected spec");
    unitTestCheck(tallyEquals(load, request),
                  "T-R2-5: both same-spec base article quantities must remain independently exact");
}

void testTransitionForkR2T6SameArticleAtBothStops() {
    makeBModelTestWorld();
    setTestCtrDims(2350, 4000, 2570);
    const int32_t e = addTestPieceE(1200, 1200, 800, 80, 80);
    const int32_t a = addForkTestArticle(e);
    // The same article is requested once in each section. Both layers of the fork keep that id,
    // and each section's tally must still hold exactly one unit.
    const SectionLists request = {counts({{a, 1}}), counts({{a, 1}})};
    TransitionSwitchGuard guard;
    CtrLoad load;
    unitTestCheck(normalPlan(load, testCtr(), request), "T-R2-6 setup: the same-article normal plan must solve");
    solveStep(load, request);
    unitTestCheck(oneRealizedReport(), "T-R2-6 FAILING-FIRST: the same-article winner must be realized");
    const Ba* k = findTwoLevelForkBa(load, 0);
    unitTestCheck(k && unitAt(*k, 0).ja == a && unitAt(*k, 1).ja == a,
                  "T-R2-6: both mixed layers must retain the actual shared article id");
    unitTestCheck(tallyEquals(load, request),
                  "T-R2-6: the shared article quantity must remain exact in each neighboring stop");
}

void testTransitionForkR2T7FirstEligibleSelectionPin() {
    makeBModelTestWorld();
    setTestCtrDims(2350, 7000, 2570);
    const int32_t e1 = addTestPieceE(1500, 1500, 800, 100, 90);
    const int32_t e2 = addTestPieceE(1400, 1400, 900, 100, 90);
    const int32_t e3 = addTestPieceE(1300, 1300, 800, 80, 0);
    const int32_t e4 = addTestPieceE(1200, 1200, 1000, 70, 0);
    const int32_t a1 = addForkTestArticle(e1);
    const int32_t a2 = addForkTestArticle(e2);
    const int32_t a3 = addForkTestArticle(e3);
    const int32_t a4 = addForkTestArticle(e4);
    // The article master is refreshed and the UE master cooked before volGross is read. The setup
    // check compares volumes of the prepared specs.
    theArtMaster.refresh();
    theUeMaster.cook();
    const SectionLists request = {counts({{a1, 1}, {a2, 1}}), counts({{a3, 1}, {a4, 1}})};
    // Topper e4 must out-volume e3, so that selecting by volume or by saving would differ from
    // selecting index 0.
    unitTestCheck(theEMaster.at(e4).volGross > theEMaster.at(e3).volGross,
                  "T-R2-7 setup: topper2 must out-volume topper1 so first-eligible != best-saving");
    TransitionSwitchGuard guard;
    CtrLoad load;
    unitTestCheck(normalPlan(load, testCtr(), request), "T-R2-7 setup: the four-candidate normal plan must solve");
    solveStep(load, request);
    unitTestCheck(theTransitionObservations.size() == 1, "T-R2-7 setup: the four-candidate solve must record one report");
    const TransitionObservation& r = theTransitionObservations.back();
    bool fourShorten = r.evals.size() == 4;
    for (const TransitionForkEval& e : r.evals) fourShorten = fourShorten && e.shortens();
    // All four evaluations shorten the plan, yet the winner must be index 0. The first eligible
    // candidate is taken, not the one with the greatest saving.
    unitTestCheck(fourShorten && r.winner == 0, "T-R2-7: four eligible forks must select index 0, not the largest saving");
    unitTestCheck(r.realized, "T-R2-7 FAILING-FIRST: the selected first eligible index must be realized");
    const Ba* k = findTwoLevelForkBa(load, 0);
    // The realised pair is base e1 with topper e4, the first pair enumerated, as the message
    // states, even though e4 has the larger volume.
    unitTestCheck(k && unitAt(*k, 0).je() == static_cast<uint32_t>(e1) && unitAt(*k, 1).je() == static_cast<uint32_t>(e4),
                  "T-R2-7: the realized pair must be the first-enumerated (larger-volume) topper");
    // Expected saving per evaluation index, lzNormal minus lzFork. Index 0 saves 1200 while index
    // 1 saves 1300, so a later candidate is strictly better yet still loses.
    const int32_t savings[4] = {1200, 1300, 1200, 1300};
    for (size_t i = 0; i < 4; ++i)
        unitTestCheck(r.lzNormal - r.evals[i].lzFork == savings[i],
                      "T-R2-7: a LATER fork must carry the strictly larger saving (1300 > 1200)");
}

void testTransitionForkR2T8BC1bStamps() {
    // Holds the receiver-master state for the scope of this test, around the receiver keys made
    // below.
    RcvMasterGuard receivers;
    makeBModelTestWorld();
    setTestCtrDims(2350, 4000, 2570);
    const int32_t e1 = addTestPieceE(1200, 1200, 800, 80, 80);
    const int32_t e2 = addTestPieceE(1200, 1200, 700, 70, 0);
    const int32_t a1 = addForkTestArticle(e1);
    const int32_t a2 = addForkTestArticle(e2);
    const SectionLists request = {counts({{a1, 1}}), counts({{a2, 1}})};
    const RcvUnitKey kA = RcvUnitKeys::make(u"UT-R2-T8-A", false);
    const RcvUnitKey kB = RcvUnitKeys::make(u"UT-R2-T8-B", false);
    const RcvUnitKey kC = RcvUnitKeys::make(u"UT-R2-T8-C", false);
    const RcvUnitKey kD = RcvUnitKeys::make(u"UT-R2-T8-D", false);
    TransitionSwitchGuard guard;

    CtrLoad one;
    unitTestCheck(normalPlan(one, testCtr(), request), "T-R2-8 setup: the single-receiver normal plan must solve");
    // rpLists is set after the baseline and before the fork solve, so it only affects the fork
    // realisation. Here there is one receiver per section.
    one.rpLists = {{kA}, {kB}};
    solveStep(one, request);
    const Ba* k1 = findTwoLevelForkBa(one, 0);
    unitTestCheck(k1 != nullptr, "T-R2-8 FAILING-FIRST: the realized pair must store stops i and i+1");
    // With a single receiver per section, each fork layer's mSectionRqe must equal that section's
    // key.
    unitTestCheck(equalU32(unitAt(*k1, 0).mSectionRqe, kA) && equalU32(unitAt(*k1, 1).mSectionRqe, kB),
                  "T-R2-8: a single-receiver stop must stamp its truthful receiver");

    CtrLoad two;
    unitTestCheck(normalPlan(two, testCtr(), request), "T-R2-8 setup: the multi-receiver normal plan must solve");
    // With two receivers per section, the fork layers must keep mSectionRqe as none rather than
    // pick one of the receivers.
    two.rpLists = {{kA, kC}, {kB, kD}};
    solveStep(two, request);
    const Ba* k2 = findTwoLevelForkBa(two, 0);
    unitTestCheck(k2 && qNoneId(unitAt(*k2, 0).mSectionRqe) && qNoneId(unitAt(*k2, 1).mSectionRqe),
                  "T-R2-8: multi-receiver stops must keep stored stops without inventing receiver stamps");
}

// ---- Reverse and forward forks ---------------------------------------------------

void testTransitionForkReverseFallbackOffKeepsNormal() {
    const ReverseWorld w = reverseWorld();
    // The reverse fallback is explicitly off, so only forward candidates may be evaluated at the
    // border.
    TransitionSwitchGuard guard(false);
    CtrLoad load;
    unitTestCheck(normalPlan(load, testCtr(), w.request), "TransitionFork reverse-off setup: the normal plan must solve");
    const WStr text0 = forkTestLayoutText(load);
    solveStep(load, w.request);
    // One report with winner -1 and an unchanged layout shows the solve recorded its evaluation
    // but committed nothing.
    unitTestCheck(theTransitionObservations.size() == 1 && theTransitionObservations.back().winner == -1 &&
                      forkTestLayoutText(load) == text0,
                  "TransitionFork reverse-off setting must keep the normal plan when only 前压后 can work");
    unitTestCheck(!anyQianYaHou(theTransitionObservations.back(), -1),
                  "TransitionFork reverse-off setting must not evaluate reverse candidates");
}

void testTransitionForkReverseFallbackRealized() {
    const ReverseWorld w = reverseWorld();
    // The reverse fallback is on, so a reverse candidate may be evaluated and realised.
    TransitionSwitchGuard guard(true);
    CtrLoad load;
    unitTestCheck(normalPlan(load, testCtr(), w.request), "TransitionFork reverse setup: the normal plan must solve");
    const int16_t lz0 = maxTestLoadZ1(load);
    solveStep(load, w.request);
    unitTestCheck(theTransitionObservations.size() == 1, "TransitionFork reverse fallback must record one solve report");
    const TransitionObservation& r = theTransitionObservations.back();
    const TransitionForkEval* win = winnerOf(&r);
    unitTestCheck(win && r.realized && win->cand.isQianYaHou() && win->shortens(),
                  "TransitionFork reverse fallback must realize the first strictly shorter reverse candidate");
    const Ba* k = nullptr;
    // Looks for the reverse block: exactly two units, section 1 at the bottom and section 0 above
    // it. That is the opposite of the forward order.
    for (const auto& [iib, ba] : load.baMap)
        if (ba.layout.uas.size() == 2 && unitAt(ba, 0).iSection == 1 && unitAt(ba, 1).iSection == 0) {
            k = &ba;
            break;
        }
    unitTestCheck(k && unitAt(*k, 0).ja == w.p && unitAt(*k, 1).ja == w.s && maxTestLoadZ1(load) < lz0,
                  "TransitionFork reverse block must put section i+1 below section i and shorten the plan");
    // findMixedBaTransition must recognise the committed reverse two-layer block from the live
    // plan alone.
    const MixedBaTransition live = findMixedBaTransition(load);
    unitTestCheck(live.found && live.cand.isQianYaHou() && !live.cand.hasTop(),
                  "the live reverse two-layer mixed Ba must be reusable without a new catalog");
    unitTestCheck(tallyEquals(load, w.request),
                  "TransitionFork reverse realization must preserve exact per-section article quantities");
    // With the fallback on, checkStops must accept the reverse block without a direction warning.
    unitTestCheck(load.checkStops(*k).empty(),
                  "TransitionFork authorized two-layer reverse block must not raise the unload-direction advisory");
    // Switching the fallback off on the same block must make checkStops warn. This shows
    // checkStops reads the current setting rather than a flag stored on the block. The guard
    // restores the switch.
    theSettings.qTransitionSectionReverseFallback = false;
    unitTestCheck(!load.checkStops(*k).empty(),
                  "TransitionFork same reverse block must warn when its account fallback is disabled");
}

void testTransitionForkForwardWinnerSuppressesReverse() {
    const ComparisonSetup s = comparisonSetup();
    // Reverse fallback is on, but the comparison world has a forward winner at its border.
    TransitionSwitchGuard guard(true);
    CtrLoad load;
    unitTestCheck(normalPlan(load, s.world.ctr, s.request),
                  "TransitionFork forward-priority setup: the normal plan must solve");
    solveStep(load, s.request);
    const TransitionObservation* r = lastReport();
    const TransitionForkEval* win = winnerOf(r);
    unitTestCheck(win && r->realized && !win->cand.isQianYaHou(),
                  "TransitionFork 后压前 winner must take priority over 前压后 fallback");
    // No reverse candidate may appear in the report at all, because the border's forward winner
    // stops reverse evaluation there.
    unitTestCheck(!anyQianYaHou(*r, -1), "TransitionFork must not evaluate reverse candidates at a border with a forward winner");
}

void testTransitionForkForwardWinnerSuppressesReverseOnlyAtItsBorder() {
    makeBModelTestWorld();
    setTestCtrDims(1000, 5000, 2000);
    const int32_t p1 = addForkTestArticle(addTestPieceE(1000, 600, 400, 10, 1000));
    const int32_t s = addForkTestArticle(addTestPieceE(900, 200, 200, 10, 100));
    const int32_t p2 = addForkTestArticle(addTestPieceE(1000, 700, 400, 10, 1000));
    // Three sections give two borders. Border 0 has a big pallet before a small one; border 1 has
    // the small one before a big one.
    const SectionLists request = {counts({{p1, 1}}), counts({{s, 1}}), counts({{p2, 1}})};
    TransitionSwitchGuard guard(true);
    CtrLoad load;
    unitTestCheck(normalPlan(load, testCtr(), request),
                  "TransitionFork two-border fallback setup: the normal plan must solve");
    solveStep(load, request);
    const TransitionObservation* r = lastReport();
    // Reverse candidates must be absent at border 0 and present at border 1. The test does not
    // require any winner.
    unitTestCheck(r && !r->evals.empty() && !anyQianYaHou(*r, 0) && anyQianYaHou(*r, 1),
                  "A forward winner must suppress reverse only at its own border, not at the next border");
}

// ---- Three-level forks --------------------------------------------------------------

void testTransitionForkThreeLevelOffKeepsTwoLevelOnly() {
    const DeepWorld w = deepWorld(4);
    // A default-constructed Settings must have three-level on, so the guard's false argument is
    // what turns it off here.
    unitTestCheck(Settings().qTransitionThreeLevel, "three-level defaults on since 260817; the switch is the opt-out");
    TransitionSwitchGuard guard(false, false);
    CtrLoad load;
    unitTestCheck(normalPlan(load, testCtr(), w.request),
                  "TransitionFork three-level-off setup: the normal plan must solve");
    solveStep(load, w.request);
    const TransitionObservation* r = lastReport();
    // Both report counters must be zero with three-level off, and the realised winner must still
    // be a two-level fork.
    unitTestCheck(r && r->viable == 0 && r->nThreeLevel == 0,
                  "TransitionFork switch-off must not evaluate three-level candidates");
    const TransitionForkEval* win = winnerOf(r);
    unitTestCheck(win && r->realized && !win->cand.hasTop(), "TransitionFork switch-off must keep the two-level winner");
}

void testTransitionForkDeepPreferredOverShorterTwoLevel() {
    const DeepWorld w = deepWorld(4);
    TransitionSwitchGuard guard;
    CtrLoad load;
    unitTestCheck(normalPlan(load, testCtr(), w.request), "TransitionFork deep-priority setup: the normal plan must solve");
    solveStep(load, w.request);
    const TransitionObservation* r = lastReport();
    bool shorterTwoLevel = false;
    // Scans every evaluation for a two-level candidate that shortens the plan. Without one, the
    // priority check below would prove nothing.
    if (r)
        for (const TransitionForkEval& e : r->evals) shorterTwoLevel = shorterTwoLevel || (!e.cand.hasTop() && e.shortens());
    unitTestCheck(shorterTwoLevel, "TransitionFork deep-priority setup must include a shorter two-level alternative");
    const TransitionForkEval* win = winnerOf(r);
    // The realised winner must have a top, even though a two-level candidate also shortens.
    unitTestCheck(win && r->realized && win->cand.hasTop(),
                  "TransitionFork an acceptable three-level forward column must outrank a shorter two-level column");
}

void testTransitionForkDeepWholeDifferentSpecsRealized() {
    // With one T, the column base B, upper U, top T is built whole (topKind 1).
    const DeepWorld w = deepWorld(1);
    TransitionSwitchGuard guard;
    CtrLoad load;
    unitTestCheck(normalPlan(load, testCtr(), w.request), "TransitionFork deep-whole setup: the normal plan must solve");
    const int16_t lz0 = maxTestLoadZ1(load);
    solveStep(load, w.request);
    const Ba* k = findThreeLevelForkBa(load, 0);
    const TransitionObservation* r = lastReport();
    const TransitionForkEval* win = winnerOf(r);
    // The plan must end strictly shorter than the baseline, and a three-level block must exist at
    // border 0.
    unitTestCheck(win && r->realized && win->cand.topKind == 1 && k && maxTestLoadZ1(load) < lz0,
                  "TransitionFork deep-whole: the first strictly shorter three-level forward column must realize");
    const MixedBaTransition live = findMixedBaTransition(load);
    unitTestCheck(live.found && live.cand.hasTop() && live.cand.topKind == 1,
                  "the live three-level whole mixed Ba must be reusable without a new catalog");
    // The fork block must be layered B, U, T from the bottom, with U and T on different specs.
    unitTestCheck(unitAt(*k, 0).ja == w.b && unitAt(*k, 1).ja == w.u && unitAt(*k, 2).ja == w.t &&
                      unitAt(*k, 1).je() != unitAt(*k, 2).je(),
                  "TransitionFork deep-whole: upper and top may use different packing specs");
    unitTestCheck(tallyEquals(load, w.request), "TransitionFork deep-whole: exact per-stop article pieces must be conserved");
}

void testTransitionForkDeepHalfDifferentSpecsRealized() {
    makeBModelTestWorld();
    setTestCtrDims(1000, 5000, 700);
    // The top article uses a split spec from addTestSplitE, so its pallet can be realised as two
    // halves.
    const int32_t eB = addTestPieceE(1000, 600, 250, 10, 1000);
    const int32_t eU = addTestPieceE(900, 200, 250, 10, 1000);
    const int32_t eH = addTestSplitE(800, 200, 400, 20, 1000);
    const int32_t b = addForkTestArticle(eB);
    const int32_t u = addForkTestArticle(eU);
    const int32_t h = addForkTestArticle(eH);
    const SectionLists request = {counts({{b, 1}}), counts({{u, 1}, {h, 1}})};
    TransitionSwitchGuard guard;
    CtrLoad load;
    unitTestCheck(normalPlan(load, testCtr(), request), "TransitionFork deep-half setup: the normal plan must solve");
    const int16_t lz0 = maxTestLoadZ1(load);
    solveStep(load, request);
    const TransitionObservation* r = lastReport();
    bool wholeSeen = false;
    // Records whether a whole (topKind 1) candidate with exactly this B, U, H triple was
    // evaluated. The check below requires that none was.
    if (r)
        for (const TransitionForkEval& e : r->evals)
            wholeSeen = wholeSeen || (e.cand.jeBase == eB && e.cand.jeTopper == eU && e.cand.jeTop == eH &&
                                      e.cand.topKind == 1);
    const TransitionForkEval* win = winnerOf(r);
    // The winner is a split-top column (topKind 2) that wins by winsLevel. The plan length must
    // equal the baseline exactly, not be shorter.
    unitTestCheck(win && r->realized && win->cand.topKind == 2 && win->winsLevel() && !wholeSeen &&
                      maxTestLoadZ1(load) == lz0,
                  "TransitionFork deep-half: an equal-length forward three-level column must win by moving cargo "
                  "toward the nose");
    const Ba* k = findThreeLevelForkBa(load, 0);
    // The top layer must be a half on a different spec from the upper. Both halves of h must still
    // count as section 1.
    unitTestCheck(k && !unitAt(*k, 2).qWhole() && unitAt(*k, 2).je() != unitAt(*k, 1).je() && halvesIn(load, h, 1) == 2,
                  "TransitionFork deep-half: one half must ride above the upper and its complement must remain in "
                  "section i+1");
    const MixedBaTransition live = findMixedBaTransition(load);
    unitTestCheck(live.found && live.cand.hasTop() && live.cand.topKind == 2,
                  "the live three-level split-top mixed Ba must be reusable without a new catalog");
    unitTestCheck(tallyEquals(load, request),
                  "TransitionFork deep-half: the two physical halves must conserve the original full pallet exactly");
}

void testTransitionForkDeepHalfSameArticleKeepsUpperWhole() {
    makeBModelTestWorld();
    setTestCtrDims(1000, 5000, 850);
    const int32_t eB = addTestPieceE(1000, 600, 250, 10, 1000);
    const int32_t eH = addTestSplitE(800, 200, 400, 20, 1000);
    const int32_t b = addForkTestArticle(eB);
    const int32_t h = addForkTestArticle(eH);
    // Two units of the same split article h go in section 1, so the fork has a choice of which of
    // them to split.
    const SectionLists request = {counts({{b, 1}}), counts({{h, 2}})};
    TransitionSwitchGuard guard;
    CtrLoad load;
    unitTestCheck(normalPlan(load, testCtr(), request),
                  "TransitionFork same-article deep-half setup: the normal plan must solve");
    solveStep(load, request);
    const Ba* k = findThreeLevelForkBa(load, 0);
    const TransitionObservation* r = lastReport();
    // The upper layer must be a whole h and the top a half of h. The second h pallet is the one
    // split, and its two halves stay in section 1.
    unitTestCheck(winnerOf(r) && r->realized && k && unitAt(*k, 0).ja == b && unitAt(*k, 1).ja == h &&
                      unitAt(*k, 1).qWhole() && unitAt(*k, 2).ja == h && !unitAt(*k, 2).qWhole() &&
                      halvesIn(load, h, 1) == 2,
                  "TransitionFork same-article deep-half must split the separate remainder, not the mixed upper pallet");
    unitTestCheck(tallyEquals(load, request),
                  "TransitionFork same-article deep-half must conserve both requested full pallets exactly");
}

// ---- The live mixed block under the light cook ------------------------------------

void testTransitionForkCurrentMixedBaLightsAndAdd() {
    makeBModelTestWorld();
    setTestCtrDims(1000, 5000, 2000);
    // a1 and a2 share spec e1, but only a1 and b1 are requested in r1. a2 is only named to the
    // traffic lights.
    const int32_t e1 = addTestPieceE(1000, 600, 400, 10, 1000);
    const int32_t e2 = addTestPieceE(900, 200, 200, 10, 100);
    const int32_t a1 = addForkTestArticle(e1);
    const int32_t a2 = addForkTestArticle(e1);
    const int32_t b1 = addForkTestArticle(e2);
    const SectionLists r1 = {counts({{a1, 1}}), counts({{b1, 1}})};
    const std::vector<uint32_t> articles = {static_cast<uint32_t>(a1), static_cast<uint32_t>(a2),
                                            static_cast<uint32_t>(b1)};
    TransitionSwitchGuard guard;
    CtrLoad load;
    unitTestCheck(normalPlan(load, testCtr(), r1), "current-mixed-Ba setup: the normal two-section plan must solve");
    solveStep(load, r1);
    unitTestCheck(findTwoLevelForkBa(load, 0) != nullptr,
                  "current-mixed-Ba setup: the transition pass must realize one shared Ba");
    const MixedBaTransition live = findMixedBaTransition(load);
    // The realised two-layer forward block must be found directly from the live plan.
    unitTestCheck(live.found && !live.cand.isQianYaHou() && !live.cand.hasTop(),
                  "the live two-layer mixed Ba must be recognized without enumerating candidates");

    CtrLit l1;
    l1.setRequests(r1);
    l1.syncArticles(articles);
    // Every section is relit with the same argument before the first cook.
    for (CtrLitSection& section : l1.sections) section.relight({1, 1});
    // Observations are cleared once here and not again before the second cook. The last empty
    // check therefore covers both CookCtrLit calls.
    TransitionFork::clearObservations();
    unitTestCheck(load.CookCtrLit(l1), "current mixed-Ba traffic lights must keep the valid live plan");
    const auto& lights0 = load.ctrLit.sections.at(0).lights;
    // a2 was not requested, yet it must get the same light as a1 because the two share one packing
    // spec.
    unitTestCheck(lights0.at(static_cast<uint32_t>(a1)) == 2 && lights0.at(static_cast<uint32_t>(a2)) == 2,
                  "same-section articles sharing one packing spec must share a green anchored result");
    unitTestCheck(theTransitionObservations.empty(), "current mixed-Ba traffic lights must not run the full transition catalog");

    SectionLists r2 = r1;
    // Adds one unit of a2 to section 0. This is the whole-unit add that the lights rated green,
    // cooked without relighting.
    r2[0][static_cast<uint32_t>(a2)] = 1;
    CtrLit l2;
    l2.setRequests(r2);
    l2.syncArticles(articles);
    unitTestCheck(load.CookCtrLit(l2), "one green whole-unit add must rebuild around the current mixed Ba");
    unitTestCheck(findTwoLevelForkBa(load, 0) != nullptr, "the added plan must retain the same two-layer mixed-Ba shape");
    // The rebuilt plan must keep a two-layer fork at border 0 and hold r2's exact pieces per
    // section.
    unitTestCheck(tallyEquals(load, r2), "the anchored add must preserve exact article quantities in both sections");
    unitTestCheck(theTransitionObservations.empty(),
                  "the anchored add must not enumerate a replacement transition catalog");
}
