// The quav simple-stack fixture holds what the stacking regression reads by
// index: the unit variants of its pallet stacks, the sixteen footprints of
// its floor request, and two customer orders that load real layouts.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "config/account_profile.h"
#include "config/settings.h"
#include "core/jn_list.h"
#include "core/text.h"
#include "drawing/load_figures.h"
#include "load/ctr_load.h"
#include "masterdata/boot.h"
#include "masters/ctr_spec_master.h"
#include "masters/e_master.h"
#include "shipment/shipment.h"
#include "solver/k7dpp/k7_latch.h"
#include "solver/k7dpp/ldm.h"
#include "solver/stacks/d_master.h"
#include "support/boot_scope.h"
#include "support/layout_checker.h"
#include "support/quav_simple_stack_boot.h"
#include "support/source_dir.h"
#include "workbook/exl_ref.h"

namespace {

class QuavSimpleStackFixture : public QuavSimpleStackBootTest {
protected:
    static const D& footprintOf(int32_t je) { return theDMaster.get(static_cast<uint32_t>(theEMaster.at(je).jd)); }
};

TEST_F(QuavSimpleStackFixture, BootsWithTheStackVariantsAtTheirUnitTypeIndexes) {
    EXPECT_GE(theEMaster.count(), 248);
    // Footprints of article units (the master also holds composites).
    EXPECT_GE(theDMaster.eJds().size(), 213u);
    // (unit type, variant): the variant's unit exists.
    const std::vector<std::pair<int32_t, size_t>> variants = {{242, 35}, {247, 35}, {15, 6},
                                                              {180, 45}, {172, 3},  {188, 1}};
    for (const auto& [je, nq] : variants) {
        SCOPED_TRACE(je);
        ASSERT_LT(je, theEMaster.count());
        const std::vector<int32_t>& units = theEMaster.at(je).jueByVariant;
        ASSERT_LT(nq, units.size());
        EXPECT_GT(units[nq], 0);
    }
    // Each layer's footprint carries the one above it.
    const std::vector<std::pair<int32_t, int32_t>> carries = {{242, 247}, {247, 15}, {180, 172}, {172, 188}};
    for (const auto& [below, above] : carries) {
        SCOPED_TRACE(std::to_string(below) + " under " + std::to_string(above));
        EXPECT_TRUE(footprintOf(below).qCovers(footprintOf(above)));
    }
}

TEST_F(QuavSimpleStackFixture, TheSixteenFootprintsLieTogetherOnTheFirstContainerSpec) {
    const JnMap request{{7, 2},   {11, 1},  {14, 1},  {24, 1},  {27, 1},  {53, 1},  {75, 1},  {119, 4},
                        {120, 2}, {121, 1}, {125, 1}, {134, 1}, {151, 1}, {152, 1}, {154, 1}, {212, 1}};
    const std::vector<uint32_t> registered = theDMaster.eJds();
    for (const auto& [jd, n] : request) {
        SCOPED_TRACE(jd);
        // A unit's footprint, not a box type's or a composite.
        EXPECT_TRUE(std::binary_search(registered.begin(), registered.end(), jd));
    }
    theSettings.dpp.djSegCap.value = 10;
    resetK7Maps();
    EXPECT_TRUE(runDpp(0, {JnList::fromMap(request)}));
}

// Computes the order at the account's settings; the load must be a real
// layout. Returns the pieces and the net volume loaded.
std::pair<int32_t, int64_t> computeOrder(const std::string& file) {
    Shipment s;
    s.compute(ExlRef(utf8ToWStr(kQuavSimpleStackDir + "/orders/" + file), 0));
    EXPECT_TRUE(s.qHasCtrLoad);
    if (!s.qHasCtrLoad) return {0, 0};
    EXPECT_TRUE(layout::checkBaMap(s.load.ctrSpec().innerBox, s.load.baMap));
    int32_t pieces = 0;
    for (const auto& [ja, n] : ncpByJa(s.load)) pieces += n;
    return {pieces, loadedVolume(s.load, 1)};
}

TEST_F(QuavSimpleStackFixture, TheSecondAttemptOrderLoadsItsFloorsInARealLayout) {
    const auto [pieces, net] = computeOrder("4500260627.xlsx");
    EXPECT_EQ(pieces, 649);
    EXPECT_GE(net, 47700000000LL);
}

TEST_F(QuavSimpleStackFixture, TheCartonOrderLoadsItsFloorsInARealLayout) {
    const auto [pieces, net] = computeOrder("4500260628.xlsx");
    EXPECT_GE(pieces, 2499);
    EXPECT_GE(net, 55300000000LL);
}

}  // namespace
