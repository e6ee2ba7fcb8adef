// The four summary rows of a pallet plan in both UI languages.
#include <gtest/gtest.h>

#include <vector>

#include "config/account_profile.h"
#include "shipment/pallet/pallet_world.h"

namespace {

using PltSummaryTest = PalletWorldTest;

// One UI language and the four rows expected in it, each a label and its value text.
struct SummaryCase {
    bool chinese;
    std::vector<PltSummaryRow> rows;
};

TEST_F(PltSummaryTest, OnePalletOfTwentyCartons) {
    // 20 cartons of 500 x 500 x 100 (25,000,000 mm3, 1000 g): 0.50 m3 and
    // 20 kg on one 1200 x 1000 x 500 pallet (0.6 m3): 83.3 %.
    const int32_t a = addSku(500, 500, 100, 1000, u"A");
    const int32_t b = addSku(500, 500, 100, 1000, u"B");
    // The mixed demand of 12 A and 8 B is expected to fill exactly one sequence.
    const PltLoadPlan plan = PltLoadPlan::buildLayerSeqs(PltSpec(1200, 1000, 500, 0), demandOf({{a, 12}, {b, 8}}));
    ASSERT_EQ(plan.layerSeqs.size(), 1u);
    // 20 cartons of 25,000,000 mm3 each; the space is 1200 * 1000 * 500.
    EXPECT_EQ(plan.netVolume(), 500000000);
    EXPECT_EQ(plan.spaceVolume(), 600000000);
    EXPECT_EQ(plan.weight(), 20000);
    // The weight of 20000 g shows in tonnes with two decimals, and the quantity row pairs pallets
    // with cartons.
    const std::vector<SummaryCase> cases = {
        {true,
         {{u"净体积：", u"0.50 m3"}, {u"净体积EQU：", u"83.3 %"}, {u"货重：", u"0.02T"}, {u"数量：", u"1托-20件"}}},
        {false,
         {{u"Net Volume:", u"0.50 m3"},
          {u"Net Cubic Fill Rate:", u"83.3 %"},
          {u"Weight:", u"0.02T"},
          {u"Qty:", u"1 plt-20 pcs"}}},
    };
    // The language flag is global; it is saved and put back so the loop's last setting does not
    // carry into later tests.
    const bool saved = theAccountProfile.chineseUi;
    for (const SummaryCase& c : cases) {
        theAccountProfile.chineseUi = c.chinese;
        EXPECT_EQ(plan.summary(), c.rows) << (c.chinese ? "Chinese" : "English");
    }
    theAccountProfile.chineseUi = saved;
}

TEST_F(PltSummaryTest, FillRateDividesBySummedPalletSpaces) {
    // The same 0.5 m3 over two pallet loads of 0.6 m3 each: 41.6 % (the
    // decimal is truncated, as the percent texts do).
    const int32_t a = addSku(500, 500, 100, 1000, u"A");
    PltLoadPlan plan = PltLoadPlan::buildForSku(PltSpec(1200, 1000, 500, 0), a, 20);
    ASSERT_EQ(plan.pltLoads.size(), 1u);
    // An empty second load adds its 0.6 m3 of space and one pallet to the count but no cartons:
    // 0.5 / 1.2 = 0.4166..., shown as 41.6.
    plan.pltLoads.emplace_back(plan.spec);
    theAccountProfile.chineseUi = false;
    const std::vector<PltSummaryRow> rows = plan.summary();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[1].second, u"41.6 %");
    EXPECT_EQ(rows[3].second, u"2 plt-20 pcs");
}

TEST_F(PltSummaryTest, EmptyPlanShowsZeros) {
    const PltLoadPlan empty(PltSpec(1200, 1000, 500, 0));
    theAccountProfile.chineseUi = true;
    const std::vector<PltSummaryRow> zh = empty.summary();
    ASSERT_EQ(zh.size(), 4u);
    EXPECT_EQ(zh[0].second, u"0.00 m3");
    // With no space the fill rate is the bare text 0, without decimals or a percent sign.
    EXPECT_EQ(zh[1].second, u"0");
    EXPECT_EQ(zh[2].second, u"0.00T");
    EXPECT_EQ(zh[3].second, u"0托-0件");
    theAccountProfile.chineseUi = false;
    EXPECT_EQ(empty.summary()[3].second, u"0 plt-0 pcs");
}

TEST_F(PltSummaryTest, GroupsThousands) {
    // 1200 one-carton pallets: the counts are grouped by thousands.
    const int32_t a = addSku(500, 500, 100, 1000, u"A");
    PltLoadPlan plan(PltSpec(1200, 1000, 500, 0));
    // One carton per sequence; 1200 copies paired with 1200 loads give 1200 pallets and 1200
    // cartons.
    PltLayerSeq seq = PltLayerSeq::buildSameSku(plan.spec, a, 1);
    ASSERT_EQ(seq.count(), 1);
    for (int i = 0; i < 1200; ++i) {
        plan.pltLoads.emplace_back(plan.spec);
        plan.layerSeqs.push_back(seq);
    }
    theAccountProfile.chineseUi = false;
    EXPECT_EQ(plan.summary()[3].second, u"1,200 plt-1,200 pcs");
}

}  // namespace
