// The quav simple-stack and benk door-frame fixtures hold what their
// self-tests take for granted.
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "config/account_profile.h"
#include "config/settings.h"
#include "core/text.h"
#include "drawing/load_figures.h"
#include "masterdata/boot.h"
#include "masters/ctr_spec_master.h"
#include "platform/path_text.h"
#include "selftest/masterdata_reapply_tests.h"
#include "shipment/shipment.h"
#include "support/boot_scope.h"
#include "workbook/exl_ref.h"
#include "support/quav_simple_stack_boot.h"
#include "support/source_dir.h"

namespace fs = std::filesystem;

namespace {


class EditOrderFixtures : public BootScopeTest {};

TEST_F(EditOrderFixtures, TheQuavOrderPlansMoreThanTwentyTonnesInTheFirstOfFiveContainerTypes) {
    setDataRootOverride(utf8ToWStr(kQuavSimpleStackDir + "/data"));
    ASSERT_TRUE(initSolver(7));
    // 40HQ, 40GP, the box trailer, the 20' box and 610-STO's short box.
    EXPECT_EQ(theCtrSpecMaster.specs.size(), 5u);
    Shipment ship;
    ship.compute(ExlRef(utf8ToWStr(kQuavSimpleStackDir + "/orders/4500260626.xlsx"), 0));
    ASSERT_TRUE(ship.qHasCtrLoad);
    EXPECT_EQ(ship.load.ctr.jCtrSpec, 0);
    EXPECT_TRUE(ship.load.qOrderCut());
    EXPECT_FALSE(ship.load.sectionSets.empty());
    // 32 pallets of 650 kg: 20.8 t, under the 40HQ's 26.5 t.
    EXPECT_EQ(ship.load.allUas().size(), 32u);
    EXPECT_EQ(loadedWeight(ship.load, 0), 20800000);
}

TEST_F(EditOrderFixtures, TheBenkOrderComputesOnTheSearchFirstBoard) {
    const std::string benk = std::string(VUZI_SOURCE_DIR) + "/tests/fixtures/order_smokes/benk_door_frame_20260626";
    setDataRootOverride(utf8ToWStr(benk + "/data"));
    ASSERT_TRUE(initSolver(9));
    EXPECT_EQ(theAccountProfile.code, u"benk");
    EXPECT_NE(theSettings.ui.qAnbSearchFirst, 0);
    Shipment ship;
    ship.compute(ExlRef(utf8ToWStr(benk + "/orders/4600260626.xlsx"), 0));
    ASSERT_TRUE(ship.qHasCtrLoad);
    // Two pallets of each article: 2 x (2 + 6 + 24 + 10) pieces.
    int32_t pieces = 0;
    for (const auto& [ja, n] : ncpByJa(ship.load)) pieces += n;
    EXPECT_EQ(pieces, 84);
}

}  // namespace
