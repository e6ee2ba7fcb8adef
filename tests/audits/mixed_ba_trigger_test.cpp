// The trigger replay and the classes of mixed blocks: worked on the fork
// comparison worlds (one border, one candidate, evaluated on a real floor)
// and on enumerations of equal pieces for the caps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audits/audit_test_loads.h"
#include "audits/mixed_ba_trigger.h"
#include "masters/e_master.h"
#include "selftest/transition_fork_fixtures.h"
#include "solver/stacks/d_master.h"
#include "support/world_state_scope.h"

using nlohmann::json;

namespace {

// A one-base-one-topper block of the two E at the border, whole and
// atomic, at the footprint.
MixedBlock forkBlock(int32_t border, int32_t jeBase, int32_t jeTopper, int16_t x0 = 0, int16_t z0 = 0) {
    // Builds a 1000 x 600 footprint from (x0, z0) with two layers, the base on the border stop and
    // the topper one stop above, both flagged whole and atomic. That places the block inside the
    // shape with an increasing direction.
    MixedBlock b;
    b.x0 = x0;
    b.z0 = z0;
    b.x1 = static_cast<int16_t>(x0 + 1000);
    b.z1 = static_cast<int16_t>(z0 + 600);
    b.iSections = {static_cast<uint32_t>(border), static_cast<uint32_t>(border + 1)};
    b.layers.resize(2);
    b.qOneBaseOneTopper = true;
    b.iLayerBase = 0;
    b.iLayerTopper = 1;
    b.iSectionBase = static_cast<uint32_t>(border);
    b.iSectionTopper = static_cast<uint32_t>(border + 1);
    b.jeBase = static_cast<uint32_t>(jeBase);
    b.jeTopper = static_cast<uint32_t>(jeTopper);
    b.qBaseWhole = b.qTopperWhole = b.qBaseAtomic = b.qTopperAtomic = true;
    return b;
}

std::vector<int32_t> pieces(int n, int16_t height) {
    std::vector<int32_t> out;
    // The pieces differ in their first dimension (500, 501, ...) and share width 400 and the given
    // height.
    for (int i = 0; i < n; ++i) out.push_back(addTestPieceE(static_cast<int16_t>(500 + i), 400, height, 10, 1000));
    return out;
}

// Four toppers of one footprint area (so of one unit volume): the topper
// order falls back to ascending je.
std::vector<int32_t> equalToppers() {
    // All four footprints cover 200000 (500x400, 800x250, 625x320, 1000x200) at height 200, so
    // area and volume cannot separate them.
    return {addTestPieceE(500, 400, 200, 10, 1000), addTestPieceE(800, 250, 200, 10, 1000),
            addTestPieceE(625, 320, 200, 10, 1000), addTestPieceE(1000, 200, 200, 10, 1000)};
}

JnMap mixOf(const std::vector<int32_t>& jes) {
    JnMap m;
    // Each je is given a count of 1, and a je repeated in jes collapses into a single entry.
    for (int32_t je : jes) m[static_cast<uint32_t>(je)] = 1;
    return m;
}

}  // namespace

using MixedBaTriggerTest = BModelWorldTest;

TEST_F(MixedBaTriggerTest, TheShorterForkFiresAndWinsForEveryBlockOfItsPair) {
    ForkComparisonWorld w = makeForkComparisonWorld(0);
    // The replay holds one default candidate, and fork 0 is the first winner, which is the
    // condition the class-a checks below rely on.
    const MixedBaReplay r = replayMixedBaTrigger(w.ctr, w.sections, true);
    ASSERT_EQ(r.defaults.cands.size(), 1u);
    ASSERT_EQ(r.firstWinner, 0);
    // Two blocks of the same pair, one on the placeholder's footprint and
    // one elsewhere: both class a, with the same fork.
    const Rect4& p = r.evals[0].placeholder;
    MixedBlock onPlaceholder = forkBlock(w.key.border, w.key.jeBase, w.key.jeTopper);
    // The block copies the placeholder's rectangle, so qPlaceholderPositionMatches comes out true.
    onPlaceholder.x0 = p.x0;
    onPlaceholder.x1 = p.x1;
    onPlaceholder.z0 = p.z0;
    onPlaceholder.z1 = p.z1;
    // Same border and pair, but moved to z0 = 3000, away from the placeholder.
    const MixedBlock elsewhere = forkBlock(w.key.border, w.key.jeBase, w.key.jeTopper, 0, 3000);
    const MixedBlockClass a1 = classifyMixedBlock(onPlaceholder, r);
    const MixedBlockClass a2 = classifyMixedBlock(elsewhere, r);
    EXPECT_EQ(a1.object, (json{{"category", "a"},
                               {"name", "TriggerFiredAndWon"},
                               {"reason", "FirstWinnerMatchesHumanBorderAndSpecs"},
                               {"iFork", 0u},
                               {"qForkShapeMatches", true},
                               {"qPlaceholderPositionMatches", true}}));
    EXPECT_EQ(a2.category, 'a');
    EXPECT_EQ(a2.object["iFork"], 0u);
    // Off the placeholder only the position flag turns false: the block stays class a and points
    // at the same fork.
    EXPECT_EQ(a2.object["qPlaceholderPositionMatches"], false);

    const json t = mixedBaTriggerJson(r);
    EXPECT_EQ(t["iFirstWinner"], 0u);
    EXPECT_EQ(t["forks"][0]["outcome"], "Win");
    // lzDelta is the normal length minus the fork length, so a positive value means the fork is
    // shorter.
    EXPECT_EQ(t["forks"][0]["lzDelta"], r.evals[0].lzNormal - r.evals[0].lzFork);
    EXPECT_GT(t["forks"][0]["lzDelta"].get<int>(), 0);
}

TEST_F(MixedBaTriggerTest, ALongerForkIsEvaluatedButNotStrictlyShorter) {
    ForkComparisonWorld w = makeForkComparisonWorld(2);
    const MixedBaReplay r = replayMixedBaTrigger(w.ctr, w.sections, true);
    // Finds the fork in the default candidates that matches the block's border and pair; a
    // negative result means there is no match.
    const int32_t k = mixedBlockForkIndex(forkBlock(w.key.border, w.key.jeBase, w.key.jeTopper), r.defaults);
    ASSERT_GE(k, 0);
    const TransitionForkEval& e = r.evals[static_cast<size_t>(k)];
    const MixedBlockClass c = classifyMixedBlock(forkBlock(w.key.border, w.key.jeBase, w.key.jeTopper), r);
    EXPECT_EQ(c.category, 'b');
    // Reason 0 means the evaluation ran to the end, so the fork lost only on length and its JSON
    // carries lzDelta. Any other reason is reported through transitionEvalReasonName, and lzDelta
    // is omitted.
    if (e.reason == 0) {
        EXPECT_EQ(c.reason, "NotStrictlyShorter");
        EXPECT_TRUE(mixedBaTriggerJson(r)["forks"][k].contains("lzDelta"));
    } else {
        EXPECT_EQ(c.reason, transitionEvalReasonName(e.reason));
        EXPECT_FALSE(mixedBaTriggerJson(r)["forks"][k].contains("lzDelta"));
    }
}

TEST_F(MixedBaTriggerTest, EveryForkIsHouYaQianAndDeadForksHaveNoDelta) {
    ForkComparisonWorld w = makeForkComparisonWorld(0);
    MixedBaReplay r = replayMixedBaTrigger(w.ctr, w.sections, true);
    // Forcing evaluation reason 6 marks fork 0 as dead. The JSON names it NoFloorSolution as both
    // death and outcome, and drops lzDelta.
    r.evals[0].reason = 6;
    const json t = mixedBaTriggerJson(r);
    for (const json& fork : t["forks"]) EXPECT_EQ(fork["direction"], "HouYaQian");
    EXPECT_EQ(t["forks"][0]["death"], "NoFloorSolution");
    EXPECT_EQ(t["forks"][0]["outcome"], "NoFloorSolution");
    EXPECT_FALSE(t["forks"][0].contains("lzDelta"));
}

TEST_F(MixedBaTriggerTest, ScreensNameWhatStoppedTheTrigger) {
    const std::vector<int32_t> bases = pieces(33, 300);
    const std::vector<int32_t> toppers = equalToppers();
    // The equal-area toppers are ordered by ascending je, so toppers[3] must be the last one for
    // the per-base cap case to drop it.
    ASSERT_LT(toppers[0], toppers[3]);
    // Border 0: 33 bases x 3 toppers of 4 = 99, cut at 96.
    const SectionLists cargo = {mixOf(bases), mixOf(toppers), mixOf(toppers)};
    // Enumerates forks from the cargo lists alone. The bool is account eligibility, which is false
    // in the next test, where AccountIneligible appears.
    const MixedBaReplay r = enumerateMixedBaTrigger(cargo, true);
    const struct {
        const char* name;
        MixedBlock block;
        char category;
        const char* reason;
    } cases[] = {
        {"past the 96th", forkBlock(0, bases[32], toppers[0]), 'c', "GlobalForkCap"},
        {"fourth topper", forkBlock(0, bases[0], toppers[3]), 'c', "TopperPerBaseCap"},
        {"no such pair", forkBlock(0, toppers[0], bases[0]), 'c', "NoPositiveAtomicCandidate"},
        {"topper two stops up",
         [&] {
             MixedBlock b = forkBlock(0, bases[0], toppers[0]);
             // Stop 2 is not next to base stop 0, so the border screen fails before the candidates
             // are looked at.
             b.iSectionTopper = 2;
             return b;
         }(),
         'c', "BorderIneligible"},
        {"topper a stop down",
         [&] {
             // At border 1 the topper on stop 0 sits below the base's stop, which breaks the
             // direction rule.
             MixedBlock b = forkBlock(1, toppers[0], toppers[1]);
             b.iSectionTopper = 0;
             return b;
         }(),
         'c', "DirectionRuleFailed"},
        {"split base",
         [&] {
             MixedBlock b = forkBlock(0, bases[0], toppers[0]);
             b.qBaseWhole = false;
             return b;
         }(),
         'c', "BaseNotFullPallet"},
        {"composite topper",
         [&] {
             MixedBlock b = forkBlock(0, bases[0], toppers[0]);
             b.qTopperAtomic = false;
             return b;
         }(),
         'c', "FootprintNotAtomic"},
        {"split topper",
         [&] {
             // Of the whole/atomic flags, only the topper-whole flag moves the block to class d; a
             // split base or a composite topper stays in class c.
             MixedBlock b = forkBlock(0, bases[0], toppers[0]);
             b.qTopperWhole = false;
             return b;
         }(),
         'd', "TopperNotFullPallet"},
        {"no shape", MixedBlock{}, 'd', "SeeShapeOutsideReasons"},
    };
    for (const auto& c : cases) {
        const MixedBlockClass cls = classifyMixedBlock(c.block, r);
        EXPECT_EQ(cls.category, c.category) << c.name;
        EXPECT_EQ(cls.reason, c.reason) << c.name;
        // None of these classes carries iFork, because no fork was emitted for them.
        EXPECT_FALSE(cls.object.contains("iFork")) << c.name;
    }
    // For bases[32], the pair is cut by the global cap, would be emitted without it, and has a
    // candidate when no caps apply.
    const json budget = mixedBlockScreensJson(forkBlock(0, bases[32], toppers[0]), r)["budget"];
    EXPECT_EQ(budget, (json{{"qEmittedWithDefaultCaps", false},
                            {"qEmittedWithoutGlobalCap", true},
                            {"qCandidateWithoutCaps", true}}));
}

TEST_F(MixedBaTriggerTest, AnIneligibleAccountStillReplaysAndIsNamedFirst) {
    const std::vector<int32_t> bases = pieces(2, 300);
    const std::vector<int32_t> toppers = pieces(2, 200);
    const MixedBaReplay r = enumerateMixedBaTrigger({mixOf(bases), mixOf(toppers)}, false);
    // With the account ineligible, all 2 x 2 = 4 pairs are still enumerated.
    EXPECT_EQ(r.defaults.cands.size(), 4u);
    const MixedBlock b = forkBlock(0, bases[0], toppers[0]);
    const MixedBlockClass c = classifyMixedBlock(b, r);
    EXPECT_EQ(c.category, 'c');
    // AccountIneligible is named ahead of any other screen, even though the border has forks.
    EXPECT_EQ(c.reason, "AccountIneligible");
    const json borders = mixedBlockAdjacentBordersJson(b, r);
    ASSERT_EQ(borders.size(), 1u);
    EXPECT_EQ(borders[0]["screenFailures"], json::array({"AccountIneligible"}));
    // The border lists all four fork indices and still reports itself as triggered.
    EXPECT_EQ(borders[0]["forkIndices"], json::array({0u, 1u, 2u, 3u}));
    EXPECT_EQ(borders[0]["qTriggered"], true);
}

TEST_F(MixedBaTriggerTest, CompositeFootprintsGiveNoCandidateAndNullNormals) {
    // Every unit of the cargo on a composite footprint: two pieces abreast.
    const auto composite = [](int16_t length, int16_t height) {
        const E& piece = theEMaster.at(addTestPieceE(length, 400, height, 10, 1000));
        // Builds a 1 by 2 composite key over the piece's jd and interns an E on that grid, keeping
        // the piece's jey.
        const uint32_t jd = theDMaster.gridOf(CompositeKey::of(static_cast<uint32_t>(piece.jd), 1, 2));
        const int32_t je = theEMaster.internDEy(static_cast<int32_t>(jd), piece.jey);
        // This check guards the premise: without the composite flag the test would not reach the
        // composite path.
        EXPECT_NE(gED(theEMaster.at(je)).composite, 0);
        return je;
    };
    const std::vector<int32_t> jes = {composite(600, 300), composite(700, 200), composite(800, 300)};
    // Three sections of one composite je each, with the account eligible.
    const MixedBaReplay r = enumerateMixedBaTrigger({mixOf({jes[0]}), mixOf({jes[1]}), mixOf({jes[2]})}, true);
    const json t = mixedBaTriggerJson(r);
    EXPECT_EQ(t["forks"], json::array());
    // With no forks, the normals and the first winner are written as null rather than 0.
    for (const char* key : {"lzNormal", "areaNormal", "nBaNormal", "iFirstWinner"}) EXPECT_TRUE(t[key].is_null()) << key;
    EXPECT_EQ(t["qAnyBorderTriggered"], false);
    // Three sections give two borders, 0 and 1, and both fail the same two candidate screens.
    ASSERT_EQ(t["borders"].size(), 2u);
    for (const json& border : t["borders"])
        EXPECT_EQ(border["screenFailures"],
                  json::array({"NoPositiveAtomicBaseCandidate", "NoPositiveAtomicTopperCandidate"}));
    MixedBlock b = forkBlock(0, jes[0], jes[1]);
    // Marks the block non-atomic so it matches its composite cargo.
    b.qBaseAtomic = b.qTopperAtomic = false;
    EXPECT_EQ(mixedBlockAdjacentBordersJson(b, r)[0]["screenFailures"],
              json::array({"NoPositiveAtomicBaseCandidate", "NoPositiveAtomicTopperCandidate"}));
    const MixedBlockClass c = classifyMixedBlock(b, r);
    EXPECT_EQ(c.category, 'c');
    // The block's own atomicity screen sets the class reason, ahead of the border's candidate
    // failures.
    EXPECT_EQ(c.reason, "FootprintNotAtomic");
    // A border past the cargo.
    b = forkBlock(3, jes[0], jes[1]);
    EXPECT_EQ(mixedBlockAdjacentBordersJson(b, r)[0]["screenFailures"], json::array({"BorderOutsideDerivedCargo"}));
}
