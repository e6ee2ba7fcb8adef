// Transition forks: the enumeration's edge cases, the exact log lines, the
// realisation (accepted and rejected, every block map through the layout
// checker's Ba-map view) and the mixed-block reading.
#include <gtest/gtest.h>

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
#include "solver/skeleton/ba_map.h"
#include "solver/skeleton/ska.h"
#include "solver/blocks/b_memo.h"
#include "core/jn_list.h"
#include "solver/k7dpp/flatten.h"
#include "solver/stacks/ue_master.h"
#include "support/layout_checker.h"

namespace {

// Builds a one-entry JnMap keyed by id cast to uint32_t with count n, the shape used for a section
// holding a single article or a single je.
JnMap m1(int32_t id, int32_t n) {
    JnMap m;
    m[static_cast<uint32_t>(id)] = n;
    return m;
}

// Interns a piece with sides a, b and height h, then calls theUeMaster.cook() every time, so each
// piece made through this helper is cooked before any enumerate or evaluate call that follows.
int32_t piece(int16_t a, int16_t b, int16_t h) {
    const int32_t je = theEMaster.internPiece(a, b, h, 10, 100);
    theUeMaster.cook();
    return je;
}

// The normal plan of the requests (ja -> units) put into the load: one
// assembled skeleton per section, its units stamped with the section.
void applyNormalPlan(CtrLoad& load, const SectionLists& requests) {
    // Each section's map becomes a JnVec of (ja, count) pairs in the map's iteration order,
    // keeping the section index as the vector index.
    std::vector<JnVec> vecs;
    for (const JnMap& m : requests) {
        JnVec v;
        for (const auto& [ja, n] : m) v.push_back(JnPair{ja, n});
        vecs.push_back(v);
    }
    // makeSkas returns one skeleton per section vector, so skas[s] belongs to section s.
    std::vector<Ska> skas = makeSkas(load.ctr, vecs);
    // Clearing first makes this a full replacement of any earlier plan; emplace never overwrites,
    // so without the clear an old block with the same iib would survive.
    load.baMap.clear();
    for (size_t s = 0; s < skas.size(); ++s) {
        // The section index is stamped into the skeleton's blocks before they are copied, so every
        // block in baMap carries the section it came from.
        baMapSetSection(skas[s].blocks, static_cast<int32_t>(s));
        // If two sections ever produced the same iib, emplace keeps the first one and drops the
        // later block.
        for (const auto& [iib, ba] : skas[s].blocks) load.baMap.emplace(iib, ba);
    }
}

// The whole container as a cuboid from the origin, passed in lx, lz, ly order; the tests hand it
// to layout::checkBaMap as the space the blocks must stay inside.
Cuboid spaceOf(const CtrLoad& load) {
    const CtrSpec& s = load.ctr.spec();
    return Cuboid(0, 0, 0, s.lx, s.lz, s.ly);
}

// The shorter comparison world as a load with its normal plan applied.
struct WorldLoad {
    // The comparison world: its container, its je sections and the key candidate the tests
    // evaluate.
    ForkComparisonWorld w;
    // The same sections keyed by article, as realize and solve take them.
    SectionLists requests;
    // The load that holds the normal plan of the requests.
    CtrLoad load;
};

// The order matters: the test world is rebuilt first, then the comparison world, then the article
// requests; theArtMaster is refreshed after those requests are built and before the normal plan is
// applied.
void makeWorldLoad(WorldLoad& out, int32_t variant) {
    makeBModelTestWorld();
    out.w = makeForkComparisonWorld(variant);
    out.load.ctr = out.w.ctr;
    out.requests = forkTestSectionsByArticle(out.w.sections);
    theArtMaster.refresh();
    applyNormalPlan(out.load, out.requests);
}

// Scores the normal plan of the je sections, then evaluates the key against it with the floor
// length of the first border + 1 sections, e.g. 1 section for a border-0 key.
TransitionForkEval evalOf(const WorldLoad& wl, const TransitionForkCand& key) {
    const FloorScore normal = TransitionFork::normalPlan(wl.w.ctr, wl.w.sections);
    return TransitionFork::evaluate(wl.w.ctr, wl.w.sections, key, normal,
                                    Ctr::floorLength(wl.w.ctr, wl.w.sections, key.border + 1));
}

}  // namespace

// ---- Enumeration edge cases ----------------------------------------------------

TEST(TransitionForkEnumerate, FiveToppersPairOnlyTheThreeLargestAndHitTheCap) {
    // One base and five toppers in the next section: only the three largest toppers are paired,
    // and that trimming sets capHit.
    makeBModelTestWorld();
    const int32_t base = piece(900, 900, 300);
    std::vector<int32_t> toppers;
    // Sides are interned in the order 100, 300, 200, 500, 400, so toppers[3] is 500 wide,
    // toppers[4] is 400 and toppers[1] is 300; the expected candidates follow volume, not
    // insertion order.
    for (int16_t side : {100, 300, 200, 500, 400}) toppers.push_back(piece(side, 100, 100));
    JnMap s1;
    for (int32_t t : toppers) s1[static_cast<uint32_t>(t)] = 1;
    // The last argument is the direction, 0 here (forward); 96 is the candidate cap tested below.
    const TransitionForkList k = TransitionFork::enumerate({m1(base, 1), s1}, 3, 96, 0);
    ASSERT_EQ(k.cands.size(), 3u);
    // Net volumes 500x100, 400x100, 300x100 (x 100 high) are the largest three.
    EXPECT_EQ(k.cands[0].jeTopper, toppers[3]);
    EXPECT_EQ(k.cands[1].jeTopper, toppers[4]);
    EXPECT_EQ(k.cands[2].jeTopper, toppers[1]);
    EXPECT_TRUE(k.capHit);
    // All six expected stats for border 0 are compared at once; the last value, 3, matches the
    // three candidates kept.
    EXPECT_EQ(k.borders[0], (TransitionBorderStats{0, 1, 5, 5, 3, 3}));
}

TEST(TransitionForkEnumerate, FortyBasesWithThreeToppersSkipThe97thPair) {
    makeBModelTestWorld();
    JnMap s0, s1;
    // Widths 1000 to 1039 make forty distinct bases.
    for (int16_t i = 0; i < 40; ++i) s0[static_cast<uint32_t>(piece(static_cast<int16_t>(1000 + i), 900, 300))] = 1;
    for (int16_t i = 0; i < 3; ++i) s1[static_cast<uint32_t>(piece(static_cast<int16_t>(100 + i), 100, 100))] = 1;
    // 40 bases times 3 toppers give 120 pairs, more than the cap of 96.
    const TransitionForkList k = TransitionFork::enumerate({s0, s1}, 3, 96, 0);
    // The list stops at the cap, so pairs past the 96th are left out and capHit is set.
    EXPECT_EQ(k.cands.size(), 96u);
    EXPECT_TRUE(k.capHit);
    EXPECT_EQ(k.borders[0], (TransitionBorderStats{0, 40, 3, 120, 120, 96}));
}

TEST(TransitionForkEnumerate, ReverseDirectionTakesTheBaseFromTheLaterSection) {
    makeBModelTestWorld();
    // The small piece sits in section 0 and the big one in section 1; direction 1 takes the base
    // from the later section.
    const int32_t small = piece(300, 200, 200), big = piece(900, 600, 400);
    const TransitionForkList k = TransitionFork::enumerate({m1(small, 1), m1(big, 1)}, 3, 96, 1);
    ASSERT_EQ(k.cands.size(), 1u);
    EXPECT_EQ(k.cands[0].jeBase, big);
    EXPECT_EQ(k.cands[0].jeTopper, small);
    // Direction 1 is the QianYaHou direction, which puts the base in section 1 and the topper in
    // section 0, the reverse of the forward case.
    EXPECT_TRUE(k.cands[0].isQianYaHou());
    EXPECT_EQ(k.cands[0].baseSection(), 1);
    EXPECT_EQ(k.cands[0].topperSection(), 0);
}

TEST(TransitionForkEnumerate, SectionsHoldTable) {
    makeBModelTestWorld();
    const int32_t a = piece(900, 600, 400), b = piece(800, 500, 200);
    const SectionLists lists = {m1(a, 1), m1(b, 1)};
    JnMap twoB = m1(b, 2);
    // Candidate fields are, in order: border, jeBase, jeTopper, direction, jeTop, topKind (the
    // rejectLine test below prints them by name).
    struct Row {
        TransitionForkCand c;
        SectionLists lists;
        bool holds;
    };
    // With two sections only border 0 exists, so borders -1 and 1 fail. A three-level candidate
    // whose topper and top are both b needs two b units in section 1, so it fails with one and
    // holds with two. Reversed, base b must come from section 1, and base a is not there.
    const Row rows[] = {
        {{0, a, b, 0, -1, 0}, lists, true},
        {{-1, a, b, 0, -1, 0}, lists, false},
        {{1, a, b, 0, -1, 0}, lists, false},
        {{0, a, b, 0, b, 1}, lists, false},           // topper and top share one unit
        {{0, a, b, 0, b, 1}, {m1(a, 1), twoB}, true},  // two of them
        {{0, b, a, 1, -1, 0}, lists, true},            // reverse: base b from section 1
        {{0, a, b, 1, -1, 0}, lists, false},
    };
    // qSectionsHold is static and judged only from the lists and the candidate.
    for (const Row& r : rows) EXPECT_EQ(TransitionForkCand::qSectionsHold(r.lists, r.c), r.holds);
}

// Worked example: lists a:2, b:3, c:1 and a border-1 fork with base b and topper c. The fork lists
// gain a section: section 1 keeps b:2, the new section 2 holds the single base b:1, and the
// topper's count in the last section drops to 0.
TEST(TransitionForkEnumerate, ForkListsInsertThePlaceholderSection) {
    makeBModelTestWorld();
    const int32_t a = piece(900, 600, 400), b = piece(800, 500, 200), c = piece(700, 400, 200);
    const SectionLists lists = {m1(a, 2), m1(b, 3), m1(c, 1)};
    const SectionLists fl = TransitionFork::forkLists(lists, TransitionForkCand{1, b, c, 0, -1, 0});
    ASSERT_EQ(fl.size(), 4u);
    EXPECT_EQ(fl[0].at(static_cast<uint32_t>(a)), 2);
    EXPECT_EQ(fl[1].at(static_cast<uint32_t>(b)), 2);
    EXPECT_EQ(fl[2], m1(b, 1));
    // The topper's key stays in the map at count 0 rather than being erased.
    EXPECT_EQ(fl[3].at(static_cast<uint32_t>(c)), 0);
}

// ---- Evaluation and the solve's choices ---------------------------------------------

TEST(TransitionForkEvaluate, NoFloorSolutionLeavesLzForkZero) {
    // Container 1000 x 5000 x 2000 with two 1000 x 3000 x 500 bases and one 500 x 500 x 200
    // topper.
    makeBModelTestWorld();
    setTestCtrDims(1000, 5000, 2000);
    const int32_t a = addTestPieceE(1000, 3000, 500, 10, 100), b = addTestPieceE(500, 500, 200, 10, 100);
    // An empty FloorScore and a floor length of 0 are passed, so nothing can be compared against a
    // normal plan.
    const TransitionForkEval ev = TransitionFork::evaluate(Ctr(0, 26000000, 0), {m1(a, 2), m1(b, 1)},
                                                           TransitionForkCand{0, a, b, 0, -1, 0}, FloorScore{}, 0);
    // No fork length is recorded, but the stack height is: 500 mm of base plus 200 mm of topper
    // gives 700.
    EXPECT_EQ(ev.reason, 6);
    EXPECT_EQ(ev.lzFork, 0);
    EXPECT_EQ(ev.hStack, 700);
}

// Units 1500 mm high that carry 1000 kg, under a 2698 mm roof: two of them
// (3000 mm) and three (4500 mm, past what a stack's height field holds) are
// both taller than the container, so no deep fork is viable and each fork
// dies as taller than any cap before a floor is planned.
TEST(TransitionForkEvaluate, StacksTallerThanTheContainerAreTallerThanAnyCap) {
    makeBModelTestWorld();
    setTestCtrDims(2352, 12032, 2698);
    // Each unit is 1000 x 1000 x 1500 mm.
    const int32_t e = theEMaster.internPiece(1000, 1000, 1500, 240000, 1000000);
    theUeMaster.cook();
    const Ctr ctr(0, 26000000, 0);
    const SectionLists lists = {m1(e, 2), m1(e, 3)};

    // The deep enumeration for border 0 yields no viable candidate and an empty list.
    const TransitionForkList deep = TransitionFork::enumerateThreeLevel(ctr, lists, 0, 192);
    EXPECT_EQ(deep.viable, 0);
    EXPECT_TRUE(deep.cands.empty());

    const struct {
        const char* what;
        TransitionForkCand cand;
        int16_t hStack;
    } cases[] = {
        {"two levels", TransitionForkCand{0, e, e, 0, -1, 0}, 3000},
        {"three levels", TransitionForkCand{0, e, e, 0, e, 1}, 4095},
    };
    // SCOPED_TRACE labels any failure with the case name, since both cases share the same
    // expectations.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TransitionForkEval ev = TransitionFork::evaluate(ctr, lists, c.cand, FloorScore{}, 0);
        EXPECT_EQ(ev.reason, 5);
        EXPECT_EQ(ev.hStack, c.hStack);
        EXPECT_EQ(ev.lzFork, 0);
    }
}

// ---- Log lines ----------------------------------------------------------------------------

TEST(TransitionForkLog, TwoLevelRejectionWritesJeTopAsUnsigned) {
    // jeTop -1 is printed as the unsigned 32-bit value 4294967295. Direction 0 prints as HouYaQian
    // and direction 1 as QianYaHou, and the rejection reason is written by name.
    EXPECT_EQ(TransitionFork::rejectLine(TransitionForkCand{0, 7, 9, 0, -1, 0},
                                         TransitionRealizeReason::PlaceholderNotSingleBase),
              "[TransitionRealize] border=0 jeBase=7 jeTopper=9 jeTop=4294967295 topKind=0 direction=HouYaQian "
              "rejected=PlaceholderNotSingleBase");
    EXPECT_EQ(TransitionFork::rejectLine(TransitionForkCand{2, 3, 4, 1, 5, 2}, TransitionRealizeReason::Overlap),
              "[TransitionRealize] border=2 jeBase=3 jeTopper=4 jeTop=5 topKind=2 direction=QianYaHou rejected=Overlap");
}

// Container 1000 wide; solveLines writes one summary line, then one line per eval.
TEST(TransitionForkLog, SolveLinesComparedWhole) {
    makeBModelTestWorld();
    setTestCtrDims(1000, 5000, 2000);
    const Ctr c(0, 26000000, 0);
    TransitionObservation obs;
    obs.sections = 2;
    obs.forks = 3;
    obs.lzNormal = 1200;
    obs.areaNormal = 780000;
    obs.nBaNormal = 2;
    obs.msTotal = 5;
    // reason 2 is logged as death TopperTooHeavy; nothing else is set, so its side, pocket and
    // recess print as unobserved and every number as 0.
    TransitionForkEval heavy;  // died before any placement: unobserved, zero placeholder
    heavy.cand = TransitionForkCand{0, 1, 2, 0, -1, 0};
    heavy.reason = 2;
    // A default reason counts as alive (death=None), so this eval is left out of the summary's
    // deaths list.
    TransitionForkEval wide;  // alive, full width, no front face
    wide.cand = TransitionForkCand{0, 1, 3, 0, -1, 0};
    wide.hStack = 600;
    wide.lzFork = 600;
    wide.lzNormal = 1200;
    wide.areaFork = 600000;
    wide.nBaFork = 1;
    wide.lzSectionIFork = 600;
    wide.lzSectionINormal = 600;
    // The placeholder spans x from 0 to 1000, the full container width, which the log writes as
    // side X0+X1; noFace prints no-face for both pocket and recess.
    wide.placeholder = Rect4(0, 0, 1000, 600);
    wide.noFace = true;
    wide.ms = 1;
    // reason 8 is logged as SlotOrientationNarrowed; x from 100 to 600 touches neither wall, hence
    // side=interior.
    TransitionForkEval pocket;  // narrowed at an interior spot behind a deeper face
    pocket.cand = TransitionForkCand{0, 4, 3, 0, 3, 1};
    pocket.reason = 8;
    pocket.placeholder = Rect4(100, 500, 600, 900);
    pocket.frontFace = 1000;
    obs.evals = {heavy, wide, pocket};

    obs.winner = 1;
    // Three evals give four lines. The summary counts deaths by name, and winnerDelta=600 is
    // lzNormal 1200 minus the winner's lzFork 600.
    std::vector<std::string> lines = TransitionFork::solveLines(c, obs);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0],
              "[Transition] solve sections=2 forks=3 deaths=TopperTooHeavy:1,SlotOrientationNarrowed:1 winner=1 "
              "winnerDelta=600 lzNormal=1200 areaNormal=780000 nBaNormal=2 msTotal=5");
    EXPECT_EQ(lines[1],
              "[Transition] fork=0 border=0 direction=HouYaQian jeBase=1 jeTopper=2 jeTop=4294967295 topKind=0 "
              "death=TopperTooHeavy side=unobserved pocket=unobserved recess=unobserved hStack=0 lzFork=0 "
              "areaFork=0 nBaFork=0 lzSectionIFork=0 lzSectionINormal=0 placeholder=(0,0)-(0,0) nPlus1Delta=0 "
              "msElapsed=0");
    EXPECT_EQ(lines[2],
              "[Transition] fork=1 border=0 direction=HouYaQian jeBase=1 jeTopper=3 jeTop=4294967295 topKind=0 "
              "death=None side=X0+X1 pocket=no-face recess=no-face hStack=600 lzFork=600 areaFork=600000 "
              "nBaFork=1 lzSectionIFork=600 lzSectionINormal=600 placeholder=(0,0)-(1000,600) nPlus1Delta=0 "
              "msElapsed=1");
    EXPECT_EQ(lines[3],
              "[Transition] fork=2 border=0 direction=HouYaQian jeBase=4 jeTopper=3 jeTop=3 topKind=1 "
              "death=SlotOrientationNarrowed side=interior pocket=yes recess=100 hStack=0 lzFork=0 areaFork=0 "
              "nBaFork=0 lzSectionIFork=0 lzSectionINormal=0 placeholder=(100,500)-(600,900) nPlus1Delta=0 "
              "msElapsed=0");

    // Every fork alive and no winner.
    obs.evals = {wide};
    obs.forks = 1;
    obs.winner = -1;
    // With winner -1 the summary prints winner=none and drops winnerDelta, and with no dead eval
    // it prints deaths=none.
    lines = TransitionFork::solveLines(c, obs);
    EXPECT_EQ(lines[0],
              "[Transition] solve sections=2 forks=1 deaths=none winner=none lzNormal=1200 areaNormal=780000 "
              "nBaNormal=2 msTotal=5");
}

TEST(TransitionForkLog, SideWordsTable) {
    makeBModelTestWorld();
    setTestCtrDims(1000, 5000, 2000);
    const Ctr c(0, 26000000, 0);
    struct Row {
        Rect4 r;
        const char* side;
    };
    // Against a 1000-wide container: touching both walls gives X0+X1, only x = 0 gives X0, only x
    // = 1000 gives X1, and touching neither gives interior.
    const Row rows[] = {{Rect4(0, 0, 1000, 10), "X0+X1"}, {Rect4(0, 0, 500, 10), "X0"},
                        {Rect4(500, 0, 1000, 10), "X1"}, {Rect4(100, 0, 900, 10), "interior"}};
    for (const Row& row : rows) {
        TransitionObservation obs;
        TransitionForkEval ev;
        ev.reason = 9;
        ev.placeholder = row.r;
        obs.evals = {ev};
        // Element 1 is the first fork line, after the summary.
        const std::string line = TransitionFork::solveLines(c, obs)[1];
        // The word is searched with a space on each side, so X0 cannot match inside X0+X1.
        EXPECT_NE(line.find(std::string(" side=") + row.side + " "), std::string::npos) << line;
    }
}

// ---- Realisation -------------------------------------------------------------------------

TEST(TransitionForkRealize, WinnerBecomesOneMixedBlockAtTheEvaluatedLength) {
    // A successful realize reports "None". The block map must still pass the layout checker, the
    // load's maximum z1 must equal the evaluated lzFork, every section's tally must equal its
    // request, and the mixed-block reading must give back the same key.
    WorldLoad wl;
    makeWorldLoad(wl, 0);
    ASSERT_FALSE(wl.load.baMap.empty());
    const TransitionForkEval ev = evalOf(wl, wl.w.key);
    ASSERT_TRUE(ev.shortens()) << int(ev.reason) << " " << ev.lzFork << " " << ev.lzNormal;
    std::string reason;
    ASSERT_TRUE(TransitionFork::realize(wl.load, wl.requests, ev, reason)) << reason;
    EXPECT_EQ(reason, "None");
    EXPECT_TRUE(layout::checkBaMap(spaceOf(wl.load), wl.load.baMap));
    const Ba* mixed = findTwoLevelForkBa(wl.load, 0);
    ASSERT_NE(mixed, nullptr);
    EXPECT_EQ(maxTestLoadZ1(wl.load), ev.lzFork);
    std::vector<JnMap> tally;
    ASSERT_TRUE(tallyTestLoadBySection(wl.load, 2, tally));
    EXPECT_EQ(tally, wl.requests);
    const MixedBaTransition found = findMixedBaTransition(wl.load);
    EXPECT_TRUE(found.found);
    EXPECT_EQ(found.cand, wl.w.key);
}

// Moving lzFork by one either way makes realize reject it as FloorPlanScoreChanged; each pass
// copies ev, so only one field differs.
TEST(TransitionForkRealize, ChangedFloorScoreIsRejectedAndTheLoadStays) {
    WorldLoad wl;
    makeWorldLoad(wl, 0);
    const TransitionForkEval ev = evalOf(wl, wl.w.key);
    ASSERT_TRUE(ev.shortens());
    const WStr before = forkTestLayoutText(wl.load);
    for (int16_t d : {-1, 1}) {
        TransitionForkEval changed = ev;
        changed.lzFork = static_cast<int16_t>(ev.lzFork + d);
        std::string reason;
        EXPECT_FALSE(TransitionFork::realize(wl.load, wl.requests, changed, reason));
        EXPECT_EQ(reason, "FloorPlanScoreChanged");
        // A rejected realize leaves the layout text unchanged and the block map still valid.
        EXPECT_EQ(forkTestLayoutText(wl.load), before);
        EXPECT_TRUE(layout::checkBaMap(spaceOf(wl.load), wl.load.baMap));
    }
}

TEST(TransitionForkRealize, EmptyLoadIsNormalPlanMissing) {
    WorldLoad wl;
    makeWorldLoad(wl, 0);
    const TransitionForkEval ev = evalOf(wl, wl.w.key);
    // A load with its container set but no blocks.
    CtrLoad empty;
    empty.ctr = wl.w.ctr;
    std::string reason;
    EXPECT_FALSE(TransitionFork::realize(empty, wl.requests, ev, reason));
    EXPECT_EQ(reason, "NormalPlanMissing");
    // realize adds nothing to an empty load when it rejects it.
    EXPECT_TRUE(empty.baMap.empty());
}

TEST(TransitionForkRealize, MovedPlaceholderIsRejected) {
    WorldLoad wl;
    makeWorldLoad(wl, 0);
    TransitionForkEval ev = evalOf(wl, wl.w.key);
    // Shifting the placeholder by just 1 mm in x makes realize reject the evaluation as
    // PlaceholderMoved.
    ev.placeholder.x0 += 1;
    const WStr before = forkTestLayoutText(wl.load);
    std::string reason;
    EXPECT_FALSE(TransitionFork::realize(wl.load, wl.requests, ev, reason));
    EXPECT_EQ(reason, "PlaceholderMoved");
    EXPECT_EQ(forkTestLayoutText(wl.load), before);
}

TEST(TransitionForkRealize, ArticleWithoutUnitsIsBaseArticleMissing) {
    WorldLoad wl;
    makeWorldLoad(wl, 0);
    const TransitionForkEval ev = evalOf(wl, wl.w.key);
    SectionLists req = wl.requests;
    // Emptying section 0 of the requests leaves realize no article for the base.
    req[0].clear();
    std::string reason;
    EXPECT_FALSE(TransitionFork::realize(wl.load, req, ev, reason));
    EXPECT_EQ(reason, "BaseArticleMissing");
}

TEST(TransitionForkRealize, TakeArticleOfEPicksTheFirstArticleOfTheE) {
    makeBModelTestWorld();
    const int32_t e = piece(500, 400, 300), other = piece(600, 400, 300);
    // a1 belongs to another e; a2 and a3 both belong to e.
    const int32_t a1 = addForkTestArticle(other), a2 = addForkTestArticle(e), a3 = addForkTestArticle(e);
    JnMap list;
    list[static_cast<uint32_t>(a1)] = 1;
    list[static_cast<uint32_t>(a2)] = 1;
    list[static_cast<uint32_t>(a3)] = 2;
    // The first article of e found is a2; its count was 1, so the key is erased rather than left
    // at 0.
    EXPECT_EQ(TransitionFork::takeArticleOfE(list, e), a2);
    EXPECT_EQ(list.count(static_cast<uint32_t>(a2)), 0u);
    // a3 started at 2, so taking it lowers the count to 1 and keeps the key.
    EXPECT_EQ(TransitionFork::takeArticleOfE(list, e), a3);
    EXPECT_EQ(list.at(static_cast<uint32_t>(a3)), 1);
    // An e with no article in the list returns -1 and leaves the list alone.
    EXPECT_EQ(TransitionFork::takeArticleOfE(list, piece(10, 10, 10)), -1);
}

// ---- Mixed blocks -----------------------------------------------------------------------------

TEST(TransitionForkMixed, SectionPairsTable) {
    WorldLoad wl;
    makeWorldLoad(wl, 0);
    const TransitionForkEval ev = evalOf(wl, wl.w.key);
    std::string reason;
    ASSERT_TRUE(TransitionFork::realize(wl.load, wl.requests, ev, reason)) << reason;
    const Ba* mixed = findTwoLevelForkBa(wl.load, 0);
    ASSERT_NE(mixed, nullptr);
    // The mixed block's id, used to edit the same block in each copy.
    const uint32_t id = mixed->iib;
    struct Row {
        int32_t lower, upper;
        bool found;
        int32_t direction;
    };
    // Rows are (lower section, upper section, expected found, expected direction): 0 under 1 reads
    // as direction 0, 1 under 0 as direction 1, and pairs 2/4 and 1/1 are not read as a fork.
    const Row rows[] = {{0, 1, true, 0}, {1, 0, true, 1}, {2, 4, false, 0}, {1, 1, false, 0}};
    for (const Row& r : rows) {
        // Each row edits its own copy, so one row's section stamps never leak into the next.
        CtrLoad copy = wl.load;
        copy.baMap.at(id).layout.uas[0].iSection = r.lower;
        copy.baMap.at(id).layout.uas[1].iSection = r.upper;
        const MixedBaTransition t = findMixedBaTransition(copy);
        EXPECT_EQ(t.found, r.found) << r.lower << "," << r.upper;
        if (t.found) {
            EXPECT_EQ(t.cand.direction, r.direction);
        }
    }
    // A second mixed block makes the load's fork undefined.
    CtrLoad twice = wl.load;
    // A clone under a fresh id, id + 100000, gives the load two mixed blocks.
    Ba clone = twice.baMap.at(id);
    clone.iib = id + 100000;
    twice.baMap.emplace(clone.iib, clone);
    EXPECT_FALSE(findMixedBaTransition(twice).found);
}

TEST(TransitionForkMixed, EvaluateOneRealisesAndLeavesNoObservation) {
    WorldLoad wl;
    makeWorldLoad(wl, 0);
    // Observations are cleared first, so the final emptiness check covers only these evaluateOne
    // calls.
    TransitionFork::clearObservations();
    // With false, evaluateOne still returns true but puts no fork block into the load.
    EXPECT_TRUE(TransitionFork::evaluateOne(wl.load, wl.requests, wl.w.key, false));
    EXPECT_EQ(findTwoLevelForkBa(wl.load, 0), nullptr);
    // Against { 30000, 0, 0 } the realisation still has to reproduce the fork's floor.
    EXPECT_TRUE(TransitionFork::evaluateOne(wl.load, wl.requests, wl.w.key, true));
    EXPECT_NE(findTwoLevelForkBa(wl.load, 0), nullptr);
    EXPECT_TRUE(layout::checkBaMap(spaceOf(wl.load), wl.load.baMap));
    // Neither call records an observation.
    EXPECT_TRUE(theTransitionObservations.empty());
}

// ---- The solve on a planned load ----------------------------------------------------------------

TEST(TransitionForkSolve, WinnerIsRealisedAndLogged) {
    WorldLoad wl;
    makeWorldLoad(wl, 0);
    // The switch is saved and restored right after solve, before any expectation can end the test.
    const bool check = theSettings.qTransitionSectionCheck;
    theSettings.qTransitionSectionCheck = true;
    TransitionFork::clearObservations();
    const int32_t r = TransitionFork::solve(wl.load, wl.requests);
    theSettings.qTransitionSectionCheck = check;
    // solve is expected to return 3 here, and to leave exactly one observation that was both tried
    // and realised.
    EXPECT_EQ(r, 3);
    ASSERT_EQ(theTransitionObservations.size(), 1u);
    const TransitionObservation& obs = theTransitionObservations[0];
    EXPECT_TRUE(obs.realizeTried);
    EXPECT_TRUE(obs.realized) << obs.realizeReason;
    EXPECT_NE(findTwoLevelForkBa(wl.load, 0), nullptr);
    EXPECT_TRUE(layout::checkBaMap(spaceOf(wl.load), wl.load.baMap));
}

namespace {

// Switches of a solve test, put back at the end.
struct SolveSwitches {
    // Member initialisers run before the constructor body, so these hold the original values
    // before the body overwrites the globals.
    bool check = theSettings.qTransitionSectionCheck;
    bool reverse = theSettings.qTransitionSectionReverseFallback;
    bool three = theSettings.qTransitionThreeLevel;
    bool unitLoad = theAccountProfile.isUnitLoad;
    SolveSwitches(bool reverseOn, bool threeOn) {
        theSettings.qTransitionSectionCheck = true;
        theSettings.qTransitionSectionReverseFallback = reverseOn;
        theSettings.qTransitionThreeLevel = threeOn;
        theAccountProfile.isUnitLoad = true;
    }
    // The destructor restores every switch even when an ASSERT ends the test early.
    ~SolveSwitches() {
        theSettings.qTransitionSectionCheck = check;
        theSettings.qTransitionSectionReverseFallback = reverse;
        theSettings.qTransitionThreeLevel = three;
        theAccountProfile.isUnitLoad = unitLoad;
    }
};

// A load of the je sections (one article per je) with its normal plan.
SectionLists planLoad(CtrLoad& load, const SectionLists& byJe) {
    // The ctr is set, the je sections become article requests, theArtMaster is refreshed, and the
    // normal plan is applied; the article requests are returned for solve.
    load.ctr = Ctr(0, 26000000, 0);
    const SectionLists req = forkTestSectionsByArticle(byJe);
    theArtMaster.refresh();
    applyNormalPlan(load, req);
    return req;
}

// A 1000 x 5000 x 1000 container: one 1000 x 600 base in section 0, one
// 900 x 200 unit and four 800 x 200 units in section 1, planned normally.
SectionLists planDeepForkLoad(CtrLoad& load) {
    makeBModelTestWorld();
    setTestCtrDims(1000, 5000, 1000);
    // Heights 400, 300 and 200 stack to 900 mm, under the 1000 mm container.
    const int32_t b = addTestPieceE(1000, 600, 400, 10, 1000);
    const int32_t u = addTestPieceE(900, 200, 300, 10, 1000);
    const int32_t t = addTestPieceE(800, 200, 200, 10, 1000);
    JnMap s1 = m1(u, 1);
    s1[static_cast<uint32_t>(t)] = 4;
    return planLoad(load, {m1(b, 1), s1});
}

}  // namespace

TEST(TransitionForkSolve, DeepForkOutranksAShorterTwoLevelForkAndIsRealised) {
    CtrLoad load;
    const SectionLists req = planDeepForkLoad(load);
    SolveSwitches sw(false, true);
    TransitionFork::clearObservations();
    // Three-level forks are on and the reverse fallback is off.
    ASSERT_EQ(TransitionFork::solve(load, req), 3);
    const TransitionObservation& obs = theTransitionObservations.back();
    bool shorterTwoLevel = false;
    // Records whether any two-level eval (no top) shortens the floor, so the deep winner is shown
    // to beat a real two-level option.
    for (const TransitionForkEval& ev : obs.evals) shorterTwoLevel = shorterTwoLevel || (!ev.cand.hasTop() && ev.shortens());
    EXPECT_TRUE(shorterTwoLevel);
    ASSERT_GE(obs.winner, 0);
    EXPECT_TRUE(obs.evals[static_cast<size_t>(obs.winner)].cand.hasTop());
    EXPECT_GT(obs.nThreeLevel, 0);
    EXPECT_TRUE(obs.realized) << obs.realizeReason;
    EXPECT_NE(findThreeLevelForkBa(load, 0), nullptr);
    EXPECT_TRUE(layout::checkBaMap(spaceOf(load), load.baMap));
    std::vector<JnMap> tally;
    // The deep realisation keeps every section's units in that section.
    ASSERT_TRUE(tallyTestLoadBySection(load, 2, tally));
    EXPECT_EQ(tally, req);
    const MixedBaTransition mixed = findMixedBaTransition(load);
    EXPECT_TRUE(mixed.found);
    // The fork read back from the load has topKind 1.
    EXPECT_EQ(mixed.cand.topKind, 1);
}

TEST(TransitionForkSolve, ThreeLevelOffCountsNoDeepCandidate) {
    CtrLoad load;
    const SectionLists req = planDeepForkLoad(load);
    SolveSwitches sw(false, false);
    TransitionFork::clearObservations();
    ASSERT_EQ(TransitionFork::solve(load, req), 3);
    const TransitionObservation& obs = theTransitionObservations.back();
    // With three-level off, no deep candidate is counted or viable, and a two-level fork still
    // wins and is realised.
    EXPECT_EQ(obs.nThreeLevel, 0);
    EXPECT_EQ(obs.viable, 0);
    ASSERT_GE(obs.winner, 0);
    EXPECT_FALSE(obs.evals[static_cast<size_t>(obs.winner)].cand.hasTop());
    EXPECT_TRUE(obs.realized) << obs.realizeReason;
}

TEST(TransitionForkSolve, WinnerAtTheLaterBorderWhenTheFirstHasNone) {
    makeBModelTestWorld();
    setTestCtrDims(1000, 5000, 2000);
    // s and s2 are identical 900 x 200 x 200 pieces around a 1000 x 600 x 400 piece p in the
    // middle section.
    const int32_t s = addTestPieceE(900, 200, 200, 10, 100);
    const int32_t p = addTestPieceE(1000, 600, 400, 10, 1000);
    const int32_t s2 = addTestPieceE(900, 200, 200, 10, 100);
    CtrLoad load;
    const SectionLists req = planLoad(load, {m1(s, 1), m1(p, 1), m1(s2, 1)});
    SolveSwitches sw(false, false);
    TransitionFork::clearObservations();
    ASSERT_EQ(TransitionFork::solve(load, req), 3);
    const TransitionObservation& obs = theTransitionObservations.back();
    ASSERT_GE(obs.winner, 0);
    // Border 0 has no winner, so the winning fork sits at border 1.
    EXPECT_EQ(obs.evals[static_cast<size_t>(obs.winner)].cand.border, 1);
    EXPECT_EQ(obs.evals[0].reason, 1);  // the big piece does not stand on the small one
    EXPECT_TRUE(obs.realized) << obs.realizeReason;
    EXPECT_TRUE(layout::checkBaMap(spaceOf(load), load.baMap));
}

TEST(TransitionForkSolve, ReverseFallbackRetriesTheBorderOnlyWhenOn) {
    // The world is rebuilt on each pass; sw lives inside the loop body, so its destructor restores
    // the switches at the end of every pass, including the continue.
    for (bool on : {false, true}) {
        makeBModelTestWorld();
        setTestCtrDims(1000, 5000, 2000);
        const int32_t s = addTestPieceE(900, 200, 200, 10, 100);
        const int32_t p = addTestPieceE(1000, 600, 400, 10, 1000);
        CtrLoad load;
        // The small piece comes before the big one, so the forward direction offers only the small
        // piece as a base.
        const SectionLists req = planLoad(load, {m1(s, 1), m1(p, 1)});
        const WStr before = forkTestLayoutText(load);
        SolveSwitches sw(on, true);
        TransitionFork::clearObservations();
        ASSERT_EQ(TransitionFork::solve(load, req), 3);
        const TransitionObservation& obs = theTransitionObservations.back();
        bool anyReverse = false;
        for (const TransitionForkEval& ev : obs.evals) anyReverse = anyReverse || ev.cand.isQianYaHou();
        // Reverse candidates appear only when the fallback is on.
        EXPECT_EQ(anyReverse, on);
        if (!on) {
            EXPECT_EQ(obs.winner, -1);
            // With the fallback off there is no winner, and the load is left exactly as planned.
            EXPECT_EQ(forkTestLayoutText(load), before);
            continue;
        }
        ASSERT_GE(obs.winner, 0);
        EXPECT_TRUE(obs.evals[static_cast<size_t>(obs.winner)].cand.isQianYaHou());
        EXPECT_TRUE(obs.realized) << obs.realizeReason;
        const MixedBaTransition mixed = findMixedBaTransition(load);
        EXPECT_TRUE(mixed.found);
        EXPECT_TRUE(mixed.cand.isQianYaHou());
        EXPECT_TRUE(layout::checkBaMap(spaceOf(load), load.baMap));
    }
}

TEST(TransitionForkMixed, ThreeUnitsWithTheBaseInTheLaterSectionAreNoFork) {
    makeBModelTestWorld();
    setTestCtrDims(1000, 5000, 1000);
    const int32_t b = addTestPieceE(1000, 600, 400, 10, 1000);
    const int32_t u = addTestPieceE(900, 200, 300, 10, 1000);
    const int32_t t = addTestPieceE(800, 200, 200, 10, 1000);
    // One unit of each kind in section 1, so the deep block found holds three units.
    JnMap s1 = m1(u, 1);
    s1[static_cast<uint32_t>(t)] = 1;
    CtrLoad load;
    const SectionLists req = planLoad(load, {m1(b, 1), s1});
    SolveSwitches sw(false, true);
    TransitionFork::clearObservations();
    ASSERT_EQ(TransitionFork::solve(load, req), 3);
    const Ba* deep = findThreeLevelForkBa(load, 0);
    ASSERT_NE(deep, nullptr);
    CtrLoad later = load;
    Ba& ba = later.baMap.at(deep->iib);
    // Restamping the block so that its bottom unit is in section 1 and the two above it are in
    // section 0 makes the reading find no fork, while the untouched load still reads as one.
    ba.layout.uas[0].iSection = 1;
    ba.layout.uas[1].iSection = 0;
    ba.layout.uas[2].iSection = 0;
    EXPECT_FALSE(findMixedBaTransition(later).found);
    EXPECT_TRUE(findMixedBaTransition(load).found);
}

TEST(TransitionForkSideAvoid, UnknownQBrKindCountsAsNone) {
    SideAvoidStats s;
    // Only kinds 7 and 2 are added; the expectations show kind 7 counted under kind 0, and qBr(7)
    // returns that same count of 1.
    s.addQBr(7);
    s.addQBr(2);
    EXPECT_EQ(s.qBr(0), 1);
    EXPECT_EQ(s.qBr(7), 1);
    EXPECT_EQ(s.qBr(2), 1);
}

TEST(TransitionForkSolve, EqualLengthDeepHalfForkSplitsTheRemainderInTheToppersSection) {
    makeBModelTestWorld();
    // Container 700 mm high; the base and the unit are 250 mm each, and h is a split piece 400 mm
    // high.
    setTestCtrDims(1000, 5000, 700);
    const int32_t b = addTestPieceE(1000, 600, 250, 10, 1000);
    const int32_t u = addTestPieceE(900, 200, 250, 10, 1000);
    const int32_t h = addTestSplitE(800, 200, 400, 20, 1000);
    JnMap s1 = m1(u, 1);
    s1[static_cast<uint32_t>(h)] = 1;
    CtrLoad load;
    const SectionLists req = planLoad(load, {m1(b, 1), s1});
    // The floor length of the normal plan, compared after solve.
    const int16_t lz0 = maxTestLoadZ1(load);
    SolveSwitches sw(false, true);
    TransitionFork::clearObservations();
    ASSERT_EQ(TransitionFork::solve(load, req), 3);
    const TransitionObservation& obs = theTransitionObservations.back();
    ASSERT_GE(obs.winner, 0);
    const TransitionForkEval& win = obs.evals[static_cast<size_t>(obs.winner)];
    // The winner is a deep fork of topKind 2 that wins on level, and realising it leaves the
    // load's maximum z1 equal to lz0.
    EXPECT_EQ(win.cand.topKind, 2);
    EXPECT_TRUE(win.winsLevel());
    ASSERT_TRUE(obs.realized) << obs.realizeReason;
    EXPECT_EQ(maxTestLoadZ1(load), lz0);
    const Ba* deep = findThreeLevelForkBa(load, 0);
    ASSERT_NE(deep, nullptr);
    // The top of the deep block is a part of h, not a whole unit.
    EXPECT_FALSE(deep->layout.uas[2].qWhole());
    int32_t halves = 0;
    for (const auto& [iib, ba] : load.baMap)
        for (const Ua& ua : ba.layout.uas) halves += (static_cast<int32_t>(ua.je()) == h && !ua.qWhole()) ? 1 : 0;
    // h ends up as exactly two part units.
    EXPECT_EQ(halves, 2);
    const MixedBaTransition mixed = findMixedBaTransition(load);
    EXPECT_TRUE(mixed.found);
    EXPECT_EQ(mixed.cand.topKind, 2);
    EXPECT_TRUE(layout::checkBaMap(spaceOf(load), load.baMap));
}

TEST(TransitionForkRealize, PlaceholderPlannedWiderThanOneBlockIsRejectedAndTheLoadStays) {
    // The corner world of the widened evaluation: the placeholder section's
    // floor lays a second footprint (a plus-one round) beside its one block.
    const BTopologyFixture f = makeBModelTestWorld();
    setTestCtrSpecCorners(200, 99);
    const bool saved = theSettings.qSideAvoid;
    // Side avoidance is switched off for this test and restored before any expectation runs.
    theSettings.qSideAvoid = false;
    CtrLoad load;
    load.ctr = Ctr(0, 26000000, 0);
    // Requests are keyed by article; jeLists turns them back into je lists for evaluate.
    const SectionLists req = {m1(BTopologyFixture::jaByJe(f.jeBase), 1), m1(BTopologyFixture::jaByJe(f.jeTop), 1)};
    applyNormalPlan(load, req);
    const TransitionForkCand key{0, f.jeBase, f.jeTop, 0, -1, 0};
    TransitionForkEval ev = TransitionFork::evaluate(load.ctr, TransitionFork::jeLists(req), key, FloorScore{}, 0);
    // Evaluation rejects this fork with reason 7; resetting the reason to 0 hands it to realize as
    // a winner.
    ASSERT_EQ(ev.reason, 7);
    ev.reason = 0;  // handed over as if it had won
    const WStr before = forkTestLayoutText(load);
    std::string reason;
    // realize must still see that the placeholder section's floor is wider than one block and
    // reject the fork.
    const bool realised = TransitionFork::realize(load, req, ev, reason);
    theSettings.qSideAvoid = saved;
    EXPECT_FALSE(realised);
    EXPECT_EQ(reason, "PlaceholderNotSingleBase");
    EXPECT_EQ(forkTestLayoutText(load), before);
    EXPECT_TRUE(layout::checkBaMap(spaceOf(load), load.baMap));
}

TEST(TransitionForkEnumerate, ArticleWithoutUnitEntryIsLeftOutOfTheELists) {
    makeBModelTestWorld();
    const int32_t e = piece(500, 400, 300);
    const int32_t withE = addForkTestArticle(e);
    const int32_t without = addForkTestArticle(e);
    // Unsetting the je of the second article leaves it with no unit entry.
    theArtMaster.at(without).je = -1;
    JnMap s0;
    s0[static_cast<uint32_t>(withE)] = 2;
    s0[static_cast<uint32_t>(without)] = 5;
    // The second section is empty and stays an empty map, so the number of sections is kept.
    const SectionLists lists = TransitionFork::jeLists({s0, JnMap{}});
    ASSERT_EQ(lists.size(), 2u);
    // Only the article with a je counts: e:2, not 7.
    EXPECT_EQ(lists[0], m1(e, 2));
    EXPECT_TRUE(lists[1].empty());
}
