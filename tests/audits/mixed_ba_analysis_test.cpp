// The mixed-block analysis: which blocks are mixed, the direction rule, the
// one-base-one-topper shape, the reasons outside it, the sort and the
// cargo derived from the units.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audits/audit_test_loads.h"
#include "audits/mixed_ba_analysis.h"
#include "audits/mixed_ba_audit.h"
#include "solver/stacks/e8_memo.h"
#include "solver/stacks/ep_memo.h"
#include "support/thrown_text.h"
#include "support/world_state_scope.h"

using nlohmann::json;

using MixedBlockAnalysisTest = BModelWorldTest;

namespace {

// One flat layer of n UTTOP units side by side (a unit grid element).
B gridLayerB(const BTopologyFixture& f, uint32_t n) {
    // Interns one E8 element built on the fixture's top unit, with extent Nlwh(n, 1, 1) and count
    // 1, so the n units line up along the first axis in a single row one unit high.
    const uint32_t je8 = theE8Memo.intern(static_cast<uint32_t>(f.jueTop), Nlwh(static_cast<uint8_t>(n), 1, 1), 1);
    // Wraps the interned E8 id as one kJjeE8 entry in the Ep memo, so the resulting B is a single
    // grid element rather than a stack of separate layers.
    return B(theEpMemo.internOne(makeJje(kJjeE8, je8)));
}

}  // namespace

// The two cases mirror each other: {0, 1} puts the base on stop 0 and the topper on stop 1, so
// stops rise upward, while {1, 0} reverses this. The shape stays one-base-one-topper either way,
// and only the direction flag and qDirectionRuleRespected follow c.increasing.
TEST_F(MixedBlockAnalysisTest, AStopOnTheStopBelowIsOneBaseOneTopper) {
    const struct {
        std::vector<int32_t> sections;  // base, topper
        bool increasing;
        uint32_t baseSection, topperSection;
    } cases[] = {
        {{0, 1}, true, 0, 1},
        {{1, 0}, false, 1, 0},
    };
    for (const auto& c : cases) {
        CtrLoad load;
        // Block id 1 sits at x0 = 0, z0 = 0, and the sections vector gives one stop per unit in
        // base-then-topper order, as the field comment says.
        addTestBlock(load, 1, f.doubleBaseB(), 0, 0, c.sections);
        const MixedBlockAnalysis a = analyseMixedBlocks(load);
        ASSERT_EQ(a.blocks.size(), 1u);
        const MixedBlock& b = a.blocks[0];
        EXPECT_TRUE(b.qOneBaseOneTopper);
        EXPECT_EQ(b.iSectionBase, c.baseSection);
        EXPECT_EQ(b.iSectionTopper, c.topperSection);
        EXPECT_EQ(b.jeBase, static_cast<uint32_t>(f.jeBase));
        EXPECT_EQ(b.qDirectionIncreasingUpward, c.increasing);
        // Layer 1 is the topper, and its iSectionMaxBelow is the highest stop found under it,
        // which here is the base's stop.
        EXPECT_EQ(b.layers[1].iSectionMaxBelow, c.baseSection);
        // A block inside the shape reports no outside reasons, and its JSON shape holds an empty
        // array rather than leaving the key out.
        EXPECT_EQ(mixedBlockOutsideReasons(b), std::vector<std::string>{});
        const json o = mixedBlockJson(b, 0);
        EXPECT_EQ(o["qDirectionRuleRespected"], c.increasing);
        EXPECT_EQ(o["shape"]["outsideReasons"], json::array());
    }
}

// {0, 0} holds a single stop, and {1, -1} holds one stop plus a unit at -1 that has no stop.
// Neither case counts as mixed, yet nBa still counts the block.
TEST_F(MixedBlockAnalysisTest, OneSectionWithOrWithoutUnsectionedUnitsIsNotMixed) {
    for (const std::vector<int32_t>& sections : {std::vector<int32_t>{0, 0}, std::vector<int32_t>{1, -1}}) {
        CtrLoad load;
        addTestBlock(load, 1, f.doubleBaseB(), 0, 0, sections);
        const MixedBlockAnalysis a = analyseMixedBlocks(load);
        EXPECT_EQ(a.nBa, 1);
        EXPECT_TRUE(a.blocks.empty());
    }
}

TEST_F(MixedBlockAnalysisTest, ReasonsOutsideTheShapeInTheirOrder) {
    // A single layer of two units of stops 0 and 1.
    MixedBlock single;
    single.iSections = {0, 1};
    single.layers.resize(1);
    single.layers[0].nUa = 2;
    single.layers[0].iSections = {0, 1};
    // This MixedBlock is built by hand rather than by analyseMixedBlocks, so the within-layer mix
    // flag has to be set directly.
    single.qMixedStopsWithinLayer = true;
    // Two one-unit layers both on the floor of the block.
    MixedBlock sideBySide;
    sideBySide.iSections = {0, 1};
    sideBySide.layers.resize(2);
    // Each layer gets one unit and no supporting-layer data, so neither layer sits on the other
    // and there is no direct support chain.
    for (MixedBlockLayer& l : sideBySide.layers) l.nUa = 1;
    const struct {
        const char* name;
        MixedBlock block;
        std::vector<std::string> expected;
    } cases[] = {
        {"single layer", single, {"FlatLayerCountNotTwo", "MixedStopsWithinOneLayer", "NotExactlyOnePalletPerLayer"}},
        {"side by side", sideBySide, {"NotOneDirectSupportChain"}},
    };
    // The expected vectors fix the order in which the reasons are reported, not only which reasons
    // appear.
    for (const auto& c : cases) EXPECT_EQ(mixedBlockOutsideReasons(c.block), c.expected) << c.name;

    // The same single layer analysed: a grid of two units of stops 0 and 1,
    // its path selecting two positions, so no je.
    {
        CtrLoad grid;
        // gridLayerB(f, 2) gives one layer of two units on stops 0 and 1, the same situation as
        // the hand-built single block above.
        addTestBlock(grid, 1, gridLayerB(f, 2), 0, 0, {0, 1});
        const MixedBlockAnalysis a = analyseMixedBlocks(grid);
        ASSERT_EQ(a.blocks.size(), 1u);
        // Analysing the real grid must yield exactly the three reasons listed for the hand-built
        // single layer, in the same order.
        EXPECT_EQ(mixedBlockOutsideReasons(a.blocks[0]), cases[0].expected);
        // A layer whose path selects more than one position has no single je. The struct stores
        // kNoSection for it, and the JSON writes null.
        EXPECT_EQ(a.blocks[0].layers[0].je, kNoSection);
        EXPECT_TRUE(mixedBlockJson(a.blocks[0], 0)["layers"][0]["je"].is_null());
    }

    // A base under three toppers of stops 0, 2, 0: three stops, four layers.
    CtrLoad load;
    // topEqTripleB with sections {1, 0, 2, 0}: the base is on stop 1 and the three toppers are on
    // stops 0, 2 and 0. That gives three distinct stops over four layers.
    addTestBlock(load, 1, f.topEqTripleB(), 0, 0, {1, 0, 2, 0});
    const MixedBlockAnalysis a = analyseMixedBlocks(load);
    ASSERT_EQ(a.blocks.size(), 1u);
    EXPECT_EQ(mixedBlockOutsideReasons(a.blocks[0]),
              (std::vector<std::string>{"StopCountNotTwo", "FlatLayerCountNotTwo", "NotExactlyOnePalletPerLayer"}));
    // With a stop-1 base carrying a stop-0 topper, the block is reported as not increasing upward.
    EXPECT_FALSE(a.blocks[0].qDirectionIncreasingUpward);
    const json shape = mixedBlockJson(a.blocks[0], 0)["shape"];
    // Outside the shape, the shape object shrinks to these two keys, and the base and topper
    // details are left out.
    EXPECT_EQ(keysOf(shape), (std::set<std::string>{"qOneBaseOneTopper", "outsideReasons"}));
}

TEST_F(MixedBlockAnalysisTest, ALayersArticlesOfNoSectionComeLast) {
    CtrLoad load;
    // Three units on stops -1, 1 and 0 in one layer. The articles come out ordered by stop, 0 and
    // then 1, and the -1 unit comes last with its iSection written as null.
    addTestBlock(load, 1, gridLayerB(f, 3), 0, 0, {-1, 1, 0});
    const MixedBlockAnalysis a = analyseMixedBlocks(load);
    ASSERT_EQ(a.blocks.size(), 1u);
    const json articles = mixedBlockJson(a.blocks[0], 0)["layers"][0]["articles"];
    ASSERT_EQ(articles.size(), 3u);
    EXPECT_EQ(articles[0]["iSection"], 0u);
    EXPECT_EQ(articles[1]["iSection"], 1u);
    EXPECT_TRUE(articles[2]["iSection"].is_null());
    // nUaNoSection counts the single unit that was given -1.
    EXPECT_EQ(a.blocks[0].layers[0].nUaNoSection, 1);
}

// Blocks 1, 2 and 3 sit at (2000, 0), (0, 0) and (0, 5000). They come out as (0, 0), (2000, 0),
// (0, 5000), so z0 is compared before x0, and the ids play no part.
TEST_F(MixedBlockAnalysisTest, BlocksSortByNoseDistanceThenAcrossWhateverTheirIds) {
    CtrLoad load;
    addTestBlock(load, 1, f.doubleBaseB(), 2000, 0, {0, 1});
    addTestBlock(load, 2, f.doubleBaseB(), 0, 0, {0, 1});
    addTestBlock(load, 3, f.doubleBaseB(), 0, 5000, {0, 1});
    const MixedBlockAnalysis a = analyseMixedBlocks(load);
    ASSERT_EQ(a.blocks.size(), 3u);
    EXPECT_EQ(a.blocks[0].x0, 0);
    EXPECT_EQ(a.blocks[0].z0, 0);
    EXPECT_EQ(a.blocks[1].x0, 2000);
    EXPECT_EQ(a.blocks[2].z0, 5000);
    // The signature starts with the block's x0 followed by a comma.
    EXPECT_EQ(a.blocks[1].signature.substr(0, 5), "2000,");
}

TEST_F(MixedBlockAnalysisTest, TheCargoRunsToTheHighestSectionWithEmptyEntriesBetween) {
    CtrLoad load;
    // Sections {0, 3, -1}: the per-section vectors are sized to the highest stop plus one, which
    // is 4. Entries 1 and 2 stay empty. The -1 unit counts in nUa and nUaNoSection but in no
    // section.
    addTestBlock(load, 1, f.threeLevelStackB(), 0, 0, {0, 3, -1});
    const DerivedCargo cargo = deriveMixedBaCargo(load, u"s.xlsx");
    ASSERT_EQ(cargo.jeBySection.size(), 4u);
    EXPECT_TRUE(cargo.jeBySection[1].empty());
    EXPECT_TRUE(cargo.articlesBySection[2].empty());
    EXPECT_EQ(cargo.nUa, 3);
    EXPECT_EQ(cargo.nUaNoSection, 1);
    // The unit on stop 3 adds f.jeTop with a count of 1.
    EXPECT_EQ(cargo.jeBySection[3].at(static_cast<uint32_t>(f.jeTop)), 1);

    CtrLoad none;
    addTestBlock(none, 1, f.doubleBaseB(), 0, 0, {-1, -1});
    // When no unit has a stop, the per-section lists stay empty and every unit counts as
    // unsectioned.
    const DerivedCargo empty = deriveMixedBaCargo(none, u"s.xlsx");
    EXPECT_TRUE(empty.jeBySection.empty());
    EXPECT_EQ(empty.nUaNoSection, empty.nUa);
}

TEST_F(MixedBlockAnalysisTest, AWholeAndASplitUnitOfOneArticleCountTogether) {
    CtrLoad load;
    Ba& ba = addTestBlock(load, 1, f.doubleBaseB(), 0, 0, {0, 0});
    const int32_t ja = ba.layout.uas[0].ja;
    const Ua whole = ba.layout.uas[0];
    Ua split = whole;
    // The second unit becomes a copy of the first with only jue switched to the split variant, so
    // both units keep the same ja and therefore the same article.
    split.jue = static_cast<uint32_t>(f.jueTopSplit1);
    ba.layout.uas[1] = split;
    const DerivedCargo cargo = deriveMixedBaCargo(load, u"s.xlsx");
    // Both stop-0 units merge into one ArticleUnitCounts keyed by ja: nUa 2, split into 1 whole
    // and 1 split, with ncp summing each unit's ncp().
    const ArticleUnitCounts& c = cargo.articlesBySection[0].at(static_cast<uint32_t>(ja));
    EXPECT_EQ(c.nUa, 2);
    EXPECT_EQ(c.nUWhole, 1);
    EXPECT_EQ(c.nSplit, 1);
    EXPECT_EQ(c.ncp, whole.ncp() + split.ncp());
}

TEST_F(MixedBlockAnalysisTest, ASectionNoContainerHasIsRefused) {
    CtrLoad load;
    // Stop 5000 lies beyond the container's sections, so derivation throws a runtime error naming
    // the file and the bad index.
    addTestBlock(load, 1, f.doubleBaseB(), 0, 0, {0, 5000});
    EXPECT_EQ(runtimeErrorText([&] { deriveMixedBaCargo(load, u"s.xlsx"); }),
              "Section index out of range in s.xlsx: 5000");
}

TEST_F(MixedBlockAnalysisTest, ALoadWithoutMixedBlocksReplaysNothing) {
    CtrLoad load;
    addTestBlock(load, 1, f.doubleBaseB(), 0, 0, {0, 0});
    addTestBlock(load, 2, f.doubleBaseB(), 0, 3000, {1, 1});
    // Each block holds a single stop, so nothing is mixed and nothing is replayed. The fourth
    // argument is the open warning: empty here, so the key is absent, while "w" on the last line
    // is copied into the report.
    const MixedBaOutcome out = mixedBaAuditOf(load, u"s.xlsx", u"", true);
    EXPECT_EQ(out.nMixedBlocks, 0);
    EXPECT_EQ(out.nForks, 0);
    EXPECT_EQ(out.firstWinner, -1);
    const json& r = out.report;
    EXPECT_EQ(r["mixedBlocks"], json::array());
    EXPECT_EQ(r["classificationCounts"], (json{{"aTriggerFiredAndWon", 0},
                                               {"bForkEvaluatedButDiedOrNotSelected", 0},
                                               {"cTriggerNeverFired", 0},
                                               {"dShapeOutsideOneBaseOneTopper", 0}}));
    EXPECT_EQ(r["trigger"]["qEvaluated"], false);
    EXPECT_EQ(r["trigger"]["forks"], json::array());
    EXPECT_EQ(r["nBa"], 2);
    // nSections is 2 because stops 0 and 1 appear across the two blocks.
    EXPECT_EQ(r["nSections"], 2);
    EXPECT_EQ(r["qSwitchIndependent"], true);
    EXPECT_EQ(r["sectionSource"], "stored labels where receiver/order context is unavailable");
    EXPECT_FALSE(r.contains("openWarning"));
    EXPECT_EQ(mixedBaAuditOf(load, u"s.xlsx", u"w", true).report["openWarning"], "w");
}
