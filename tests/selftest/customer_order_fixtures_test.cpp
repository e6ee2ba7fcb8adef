// The order fixtures of the customer accounts, computed in the booted
// account: what each promises its self-test, and every load a real layout.
#include <gtest/gtest.h>

#include <string>

#include "config/account_profile.h"
#include "config/settings.h"
#include "core/text.h"
#include "drawing/load_figures.h"
#include "load/ctr_load.h"
#include "masterdata/boot.h"
#include "masters/art_master.h"
#include "shipment/ctr_lit.h"
#include "shipment/shipment.h"
#include "solver/k7dpp/k7_latch.h"
#include "support/boot_scope.h"
#include "support/layout_checker.h"
#include "support/source_dir.h"
#include "workbook/exl_ref.h"

namespace {

WStr sourceFile(const std::string& relative) { return utf8ToWStr(std::string(VUZI_SOURCE_DIR) + "/" + relative); }

class CustomerOrderFixtures : public BootScopeTest {
protected:
    void boot(uint32_t id, const std::string& dataRoot) {
        setDataRootOverride(sourceFile(dataRoot));
        theAccountProfile = AccountProfile();
        theSettings = Settings();
        ASSERT_TRUE(initSolver(id));
    }
};

TEST_F(CustomerOrderFixtures, BenkOrderLeavesPalletsUnloadedInARealLayout) {
    boot(9, "data");
    Shipment s;
    s.compute(ExlRef(sourceFile("tests/fixtures/debug/benk/4600251212.xlsx"), 0));
    ASSERT_TRUE(s.qHasCtrLoad);
    // 60 chair pallets of 24 pieces, 2 m tall: one high, on 12,032 x 2,352
    // mm of floor no more than 23 of 1.2 m2 each; the rest (in pallets) is
    // left to load.
    int32_t pieces = 0;
    for (const auto& [ja, n] : ncpByJa(s.load)) pieces += n;
    EXPECT_GT(pieces, 0);
    EXPECT_EQ(pieces % 24, 0);
    EXPECT_LE(pieces, 23 * 24);
    EXPECT_EQ(s.orderQtyToLoad(), 60 - pieces / 24);
    EXPECT_TRUE(layout::checkBaMap(s.load.ctrSpec().innerBox, s.load.baMap));
}

TEST_F(CustomerOrderFixtures, GortReplacementOrderLoadsMoreThanThirtyOnePalletsInARealLayout) {
    const std::string fixture = "tests/fixtures/replay_smoke/gort_cp_receiver_scroll/inputs/";
    // The fixture's master data as the gort folder of a data root (named
    // "data", so the account's built-in templates are found).
    TestFolder root;
    const std::filesystem::path data = root.path() / "data";
    std::filesystem::create_directories(data / "gort");
    for (const char* file : {"masterdata.xlsx", "pmsGORT.xlsx"})
        std::filesystem::copy_file(std::string(VUZI_SOURCE_DIR) + "/" + fixture + file, data / "gort" / file);
    setDataRootOverride(utf8ToWStr(data.string()));
    theAccountProfile = AccountProfile();
    theSettings = Settings();
    ASSERT_TRUE(initSolver(11));
    Shipment s;
    s.compute(ExlRef(sourceFile(fixture + "orders.xlsx"), 0));
    ASSERT_TRUE(s.qHasCtrLoad);
    int32_t pieces = 0;
    for (const auto& [ja, n] : ncpByJa(s.load)) pieces += n;
    // 1200 x 1000 x 1250 box pallets of 174 pieces stand two high, two across
    // and ten along the 40' high cube: 40 of the 72.
    EXPECT_GT(pieces, 31 * 174);
    EXPECT_LT(pieces, 72 * 174);
    EXPECT_EQ(pieces % 174, 0);
    EXPECT_EQ(s.load.sectionCount(), 1);
    EXPECT_TRUE(layout::checkBaMap(s.load.ctrSpec().innerBox, s.load.baMap));
}

TEST_F(CustomerOrderFixtures, QuavSecondAttemptOrderLoadsTwelvePiecesMoreAtTheDeeperSearchInRealLayouts) {
    boot(7, "tests/fixtures/b_model/quav_simple_stack_add_20260626/data");
    const WStr order = sourceFile("tests/fixtures/b_model/quav_simple_stack_add_20260626/orders/4500260627.xlsx");
    const uint8_t accountBeam = effectiveBeamWidth();
    theSettings.dpp.qLkNSecondAttempt.value = false;
    // For 610-STO's short box (2600 mm wide): two pallets of A (300 pieces,
    // 640 mm wide), one of B (12, 620) and one of C (49, 660), 1500 mm high,
    // so none stands on another; the four side by side take 2560 mm. At
    // kSteps 2 the two of A and C (600 + 49 = 649 pieces), B's pallet left
    // over; at kSteps 3 with beam width 8 all four (661), nothing left.
    struct Case {
        int32_t kSteps;
        uint8_t beam;
        int32_t pieces;
        int32_t palletsLeft;
    };
    for (const Case& c : {Case{2, accountBeam, 649, 1}, Case{3, 8, 661, 0}}) {
        SCOPED_TRACE(c.kSteps);
        theSettings.dpp.kSteps.value = c.kSteps;
        theSettings.dpp.beamWidth.value = static_cast<int8_t>(c.beam);
        Shipment s;
        s.compute(ExlRef(order, 0));
        ASSERT_TRUE(s.qHasCtrLoad);
        int32_t pieces = 0;
        for (const auto& [ja, n] : ncpByJa(s.load)) pieces += n;
        EXPECT_EQ(pieces, c.pieces);
        EXPECT_EQ(s.orderQtyToLoad(), c.palletsLeft);
        EXPECT_TRUE(layout::checkBaMap(s.load.ctrSpec().innerBox, s.load.baMap));
    }
}

// The board's -1 on that order: one pallet of A less leaves A 300, B 12 and
// C 49 pieces, which lie side by side in the short box. The search of
// kSteps 2 finds no plan for that request; the one of kSteps 3 with beam
// width 8 does. (The unit-load floor search runs without a time limit.)
TEST_F(CustomerOrderFixtures, QuavBoardRequestPlansOnlyAtTheDeeperSearchInARealLayout) {
    boot(7, "tests/fixtures/b_model/quav_simple_stack_add_20260626/data");
    const WStr order = sourceFile("tests/fixtures/b_model/quav_simple_stack_add_20260626/orders/4500260627.xlsx");
    const uint8_t accountBeam = effectiveBeamWidth();
    theSettings.dpp.qLkNSecondAttempt.value = false;
    auto jaOf = [](int artNo) {
        for (const Art& a : theArtMaster.arts)
            if (a.nArtNo == artNo) return static_cast<uint32_t>(a.ja);
        ADD_FAILURE() << "no article " << artNo;
        return uint32_t{0};
    };
    const JnMap board{{jaOf(70499518), 300}, {jaOf(70499525), 12}, {jaOf(70499532), 49}};
    struct Case {
        int32_t kSteps;
        uint8_t beam;
        bool plans;
    };
    for (const Case& c : {Case{2, accountBeam, false}, Case{3, 8, true}}) {
        SCOPED_TRACE(c.kSteps);
        theSettings.dpp.kSteps.value = c.kSteps;
        theSettings.dpp.beamWidth.value = static_cast<int8_t>(c.beam);
        Shipment s;
        s.compute(ExlRef(order, 0));
        ASSERT_TRUE(s.qHasCtrLoad);
        // 610-STO's short box: 2600 mm across, 1200 along.
        ASSERT_EQ(s.load.ctrSpec().lx, 2600);
        ASSERT_EQ(s.load.ctrSpec().lz, 1200);
        CtrLit lit = s.load.ctrLit;
        ASSERT_FALSE(lit.sections.empty());
        lit.sections[0].setRequests(board);
        lit.relightAll();
        // With the memory emptied no remembered layout stands in for the cook.
        s.ApplyFk4Inputs(std::nullopt, lit, true, false, false);
        EXPECT_EQ(s.qHasCtrLoad, c.plans);
        if (!c.plans) continue;
        EXPECT_EQ(ncpByJa(s.load), board);
        EXPECT_TRUE(layout::checkBaMap(s.load.ctrSpec().innerBox, s.load.baMap));
    }
}

}  // namespace
