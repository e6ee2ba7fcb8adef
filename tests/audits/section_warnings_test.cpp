// The section warnings scan: the flat sections of each block, the source
// text, the warned-block count and the walk index against the block id.
#include <gtest/gtest.h>

#include "audits/audit_test_loads.h"
#include "audits/section_warnings.h"
#include "solver/stacks/e8_memo.h"
#include "solver/stacks/ep_memo.h"
#include "support/world_state_scope.h"

using nlohmann::json;

using SectionWarningsReport = BModelWorldTest;

TEST_F(SectionWarningsReport, ALoadWithoutBlocksHasNoBlocks) {
    CtrLoad load;
    const json r = sectionWarningsReport(load, u"s.xlsx", u"");
    EXPECT_EQ(r["blocks"], json::array());
    EXPECT_EQ(r["nBa"], 0);
    EXPECT_EQ(r["nBaWarned"], 0);
}

TEST_F(SectionWarningsReport, FlatSectionsKeepDuplicatesAndWriteNoneAsMinusOne) {
    const struct {
        std::vector<int32_t> sections;
        json expected;
    } cases[] = {
        {{1, 1, 0}, json::array({1, 1, 0})},
        {{-1, 0, -1}, json::array({-1, 0, -1})},
    };
    for (const auto& c : cases) {
        CtrLoad load;
        addTestBlock(load, 1, f.threeLevelStackB(), 0, 0, c.sections);
        EXPECT_EQ(sectionWarningsReport(load, u"s.xlsx", u"")["blocks"][0]["iSectionsFlat"], c.expected);
    }
}

TEST_F(SectionWarningsReport, WithoutAnOrderContextTheStoredLabelsAreStillChecked) {
    theAccountProfile.chineseUi = false;
    CtrLoad load;
    // Stop 1 under stop 0: the stops fall back going up.
    addTestBlock(load, 1, f.doubleBaseB(), 0, 0, {1, 0});
    const json r = sectionWarningsReport(load, u"s.xlsx", u"");
    EXPECT_EQ(r["qOrderCutValid"], false);
    EXPECT_EQ(r["sectionSource"], "stored labels only, no receiver to check them against");
    EXPECT_EQ(r["blocks"][0]["warnings"], json::array({" Stops fall back going up"}));
    EXPECT_EQ(r["nBaWarned"], 1);
}

TEST_F(SectionWarningsReport, OnlyBlocksWithAWarningCountAsWarned) {
    theAccountProfile.chineseUi = true;
    CtrLoad load;
    // A base of stop 1 under toppers of stops 0, 2 and 0: two of them fall
    // back. Stop 0 under stop 1 passes; so does one stop throughout.
    addTestBlock(load, 1, f.topEqTripleB(), 0, 0, {1, 0, 2, 0});
    addTestBlock(load, 2, f.doubleBaseB(), 0, 3000, {0, 1});
    addTestBlock(load, 3, f.threeLevelStackB(), 0, 6000, {1, 1, 1});
    // Two units of stops 0 and 1 side by side in one layer.
    const uint32_t je8 = theE8Memo.intern(static_cast<uint32_t>(f.jueTop), Nlwh(2, 1, 1), 1);
    addTestBlock(load, 4, B(theEpMemo.internOne(makeJje(kJjeE8, je8))), 0, 9000, {0, 1});
    const json r = sectionWarningsReport(load, u"s.xlsx", u"");
    ASSERT_EQ(r["nBa"], 4);
    EXPECT_EQ(r["blocks"][0]["warnings"], json::array({" 箱段自下而上回落"}));
    EXPECT_EQ(r["blocks"][1]["warnings"], json::array());
    EXPECT_EQ(r["blocks"][2]["warnings"], json::array());
    EXPECT_EQ(r["blocks"][3]["warnings"], json::array({" 同层内箱段不一"}));
    EXPECT_EQ(r["nBaWarned"], 2);
}

TEST_F(SectionWarningsReport, ABlockWithTwoWarningsCountsOnce) {
    theAccountProfile.chineseUi = false;
    CtrLoad load;
    // A base of stop 1 under a layer of two units of stops 0 and 1.
    const uint32_t je8 = theE8Memo.intern(static_cast<uint32_t>(f.jueTop), Nlwh(2, 1, 1), 1);
    const B b(theEpMemo.intern({makeJje(kJjeUe, static_cast<uint32_t>(f.jueBase)), makeJje(kJjeE8, je8)}));
    addTestBlock(load, 1, b, 0, 0, {1, 0, 1});
    const json r = sectionWarningsReport(load, u"s.xlsx", u"");
    EXPECT_EQ(r["blocks"][0]["iSectionsFlat"], json::array({1, 0, 1}));
    EXPECT_EQ(r["blocks"][0]["warnings"], json::array({" Stops fall back going up", " Mixed stops in one layer"}));
    EXPECT_EQ(r["nBaWarned"], 1);
}

TEST_F(SectionWarningsReport, TheWalkIndexDiffersFromTheIdWhereIdsHaveGaps) {
    CtrLoad load;
    addTestBlock(load, 3, f.doubleBaseB(), 0, 0, {0, 0});
    addTestBlock(load, 7, f.doubleBaseB(), 0, 3000, {0, 0});
    addTestBlock(load, 12, f.doubleBaseB(), 0, 6000, {0, 0});
    const json r = sectionWarningsReport(load, u"s.xlsx", u"");
    const int64_t ids[] = {3, 7, 12};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(r["blocks"][i]["iBlock"], i);
        EXPECT_EQ(r["blocks"][i]["iibOpaque"], ids[i]);
    }
}
