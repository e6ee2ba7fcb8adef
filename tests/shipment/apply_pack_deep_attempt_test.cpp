// The deep attempt of a re-cook that plans, on the quav simple-stack fixture:
// its customer order 4500260627 loads 649 pieces at the account's mode
// (kSteps 2) and 661 at the deep one (kSteps 3, beam width 8), and one pallet
// less of its first requested article plans nothing at kSteps 2 and plans at
// kSteps 3. Every load goes through the layout checker's Ba view.
#include <gtest/gtest.h>

#include <string>

#include "config/account_profile.h"
#include "config/settings.h"
#include "core/text.h"
#include "drawing/load_figures.h"
#include "masterdata/boot.h"
#include "masters/art_master.h"
#include "masters/ctr_spec_master.h"
#include "shipment/shipment.h"
#include "solver/k7dpp/k7_latch.h"
#include "support/boot_scope.h"
#include "support/layout_checker.h"
#include "support/quav_simple_stack_boot.h"
#include "support/source_dir.h"
#include "workbook/exl_ref.h"

namespace {

// A K7 handle's place in its table, in order of first interning: bits 4 to
// 23 of the handle.
uint32_t tableIndex(uint32_t handle) { return (handle >> 4) & 0xFFFFFu; }

int32_t pieces(const JnMap& byArticle) {
    int32_t n = 0;
    for (const auto& [ja, count] : byArticle) n += count;
    return n;
}

class ApplyPackDeepAttempt : public QuavSimpleStackBootTest {
protected:
    void SetUp() override {
        QuavSimpleStackBootTest::SetUp();
        theSettings.dpp.qLkNSecondAttempt.value = true;
        theSettings.dpp.kSteps.value = 2;
        setK7Override(0, 0);
    }
    void TearDown() override { setK7Override(0, 0); }
};

// The deep latch empties the K7 tables. A seed handle kept from before it
// happens to name the container's seed again where that seed was the first
// of the old tables as it is of the new ones. Here it came second into the
// old ones (the load was in another container type first, and the latch
// back after that type's own deep attempt left its seed first in the
// emptied tables), so only a handle interned anew after the deep latch
// gives the deep cook a floor to start from.
TEST_F(ApplyPackDeepAttempt, TheDeepCookPlansAfterTheContainerCameBackFromAnotherType) {
    Shipment s;
    s.compute(ExlRef(utf8ToWStr(kQuavSimpleStackDir + "/orders/4500260627.xlsx"), 0));
    ASSERT_TRUE(s.qHasCtrLoad);
    ASSERT_EQ(s.keptMode, 3);
    ASSERT_EQ(pieces(ncpByJa(s.load)), 661);
    EXPECT_TRUE(layout::checkBaMap(s.load.ctrSpec().innerBox, s.load.baMap));
    ASSERT_GE(theCtrSpecMaster.specs.size(), 2u);

    // The board's -1: one pallet less of the first requested article.
    CtrLit board = s.load.ctrLit;
    ASSERT_FALSE(board.sections.empty());
    ASSERT_FALSE(board.sections[0].requests.empty());
    const auto first = board.sections[0].requests.begin();
    const uint32_t ja = first->first;
    const int32_t pallet = gArtNcp(theArtMaster.arts.at(ja));
    ASSERT_GE(first->second, pallet);
    first->second -= pallet;
    board.relightAll();
    JnMap want = ncpByJa(s.load);
    if ((want[ja] -= pallet) == 0) want.erase(ja);

    // Far more than any container holds, in the next container type: both
    // attempts fail there.
    const Ctr own = s.load.ctr;
    Ctr elsewhere = own;
    elsewhere.setSpec((own.jCtrSpec + 1) % static_cast<int32_t>(theCtrSpecMaster.specs.size()));
    CtrLit tooMany = board;
    tooMany.sections.resize(1);
    tooMany.sections[0].setRequests(JnMap{{ja, 200 * pallet}});
    int32_t resets = k7ResetCount();
    s.ApplyFk4Inputs(elsewhere, tooMany, false, false, true);
    ASSERT_FALSE(s.qHasCtrLoad);
    ASSERT_EQ(k7ResetCount(), resets + 2) << "the deep attempt ran in the other container";
    EXPECT_TRUE(layout::checkBaMap(s.load.ctrSpec().innerBox, s.load.baMap));

    // Back in the order's container, whose seed now comes second.
    Ctr back = own;
    back.setSpec(own.jCtrSpec);
    ASSERT_TRUE(back == own);
    ASSERT_GE(tableIndex(back.k7Seed), 1u) << "another seed is in the tables before the container's";
    resets = k7ResetCount();
    s.ApplyFk4Inputs(back, board, false, false, true);
    EXPECT_EQ(k7ResetCount(), resets + 2) << "the cook at kSteps 2 planned nothing and the deep attempt ran";
    EXPECT_EQ(theK7Override.mode, 0);
    EXPECT_EQ(k7LatchedMode(), 2);
    ASSERT_TRUE(s.qHasCtrLoad);
    EXPECT_EQ(pieces(ncpByJa(s.load)), 661 - pallet);
    EXPECT_EQ(ncpByJa(s.load), want);
    EXPECT_TRUE(layout::checkBaMap(s.load.ctrSpec().innerBox, s.load.baMap));
}

}  // namespace
