// The order fixtures of the customer accounts, computed in the booted
// account: what each promises its self-test, and every load a real layout.
#include <gtest/gtest.h>

#include <string>

#include "config/account_profile.h"
#include "config/settings.h"
#include "core/text.h"
#include "load/ctr_load.h"
#include "masterdata/boot.h"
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
    for (const auto& [ja, n] : s.load.ncpByJa()) pieces += n;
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
    for (const auto& [ja, n] : s.load.ncpByJa()) pieces += n;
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
    // 30 bed-frame pallets of 4, 30 desk pallets of 8 and one tile pallet of
    // 473: at kSteps 2 six bed frames, 19 desks and the tiles (24 + 152 +
    // 473 = 649 pieces), at kSteps 3 with beam width 8 five bed frames and 21
    // desks with the tiles (20 + 168 + 473 = 661).
    struct Case {
        int32_t kSteps;
        uint8_t beam;
        int32_t pieces;
    };
    for (const Case& c : {Case{2, accountBeam, 649}, Case{3, 8, 661}}) {
        SCOPED_TRACE(c.kSteps);
        theSettings.dpp.kSteps.value = c.kSteps;
        theSettings.dpp.beamWidth.value = static_cast<int8_t>(c.beam);
        Shipment s;
        s.compute(ExlRef(order, 0));
        ASSERT_TRUE(s.qHasCtrLoad);
        int32_t pieces = 0;
        for (const auto& [ja, n] : s.load.ncpByJa()) pieces += n;
        EXPECT_EQ(pieces, c.pieces);
        EXPECT_GT(s.orderQtyToLoad(), 0);
        EXPECT_TRUE(layout::checkBaMap(s.load.ctrSpec().innerBox, s.load.baMap));
    }
}

}  // namespace
