// The order cut of the shipped quav sample order, read with the shipped quav
// master data and cooked with the real container start test.
#include <gtest/gtest.h>

#include <string>

#include "config/account_profile.h"
#include "config/settings.h"
#include "core/debug_log.h"
#include "core/text.h"
#include "load/rcv_master.h"
#include "masterdata/boot.h"
#include "masterdata/dunnage_master.h"
#include "masterdata/honeycomb_master.h"
#include "masterdata/milk_run_master.h"
#include "masters/art_master.h"
#include "masters/ctr_master.h"
#include "masters/ctr_spec_master.h"
#include "orders/day_seq_fill.h"
#include "orders/order_cut.h"
#include "orders/order_sheet.h"
#include "session/replay_session_state.h"
#include "solver/skeleton/global_resets.h"
#include "solver/skeleton/ska.h"
#include "support/scoped_state.h"
#include "workbook/test_folder.h"
#include "support/boot_scope.h"
#include "support/source_dir.h"

namespace {

// Fixture on the boot scope whose constructor points the data root at the source tree's data
// folder, so the shipped quav masters and sample order are read from there.
class SampleOrderCut : public BootScopeTest {
protected:
    SampleOrderCut() {
        setDataRootOverride(utf8ToWStr(std::string(VUZI_SOURCE_DIR) + "/data"));
    }
};

TEST_F(SampleOrderCut, CookGivesAtMostFivePacksThatCanStart) {
    // The 7 given here comes back in the first expectation below: each route-point sequence is
    // expected to yield exactly 7 computed packs.
    ASSERT_TRUE(initSolver(7));
    OrderSheet* sheet = OrderSheet::fromOrderFile(
        ExlRef(utf8ToWStr(std::string(VUZI_SOURCE_DIR) + "/data/quav/orders/sample-order.xlsx"), 0), 0, false, nullptr);
    ASSERT_NE(sheet, nullptr);
    OrderCut& cut = OrderCut::make(*sheet);
    ASSERT_TRUE(cut.qValid());
    ASSERT_FALSE(cut.routePoints.sequences.empty());
    // Cook's printed output is captured and thrown away so it stays out of the test log.
    testing::internal::CaptureStdout();
    cut.Cook();
    testing::internal::GetCapturedStdout();

    EXPECT_EQ(cut.orderPacksComputed, 7 * static_cast<int32_t>(cut.routePoints.sequences.size()));
    // Every computed pack must be counted exactly once: as accepted, as dominated, or as rejected
    // for an equal metric.
    EXPECT_EQ(cut.accepted + cut.rejectedDominated + cut.rejectedEqualMetric, cut.orderPacksComputed);
    ASSERT_GE(cut.packSet.size(), 1u);
    EXPECT_LE(cut.packSet.size(), 5u);
    EXPECT_TRUE(cut.packSet.qSorted);
    int64_t ordered = 0;
    // Ordered units: each row's quantity divided by its article's gArtNcp value with integer
    // division. This is the total that no single pack may reach.
    for (const OrderRow& r : sheet->rows) ordered += r.qty / gArtNcp(theArtMaster.at(r.ja));
    for (size_t i = 0; i < cut.packSet.size(); ++i) {
        const OrderPack& p = cut.packSet.packs[i];
        SCOPED_TRACE(wstrToUtf8(p.text()));
        // The set must be sorted: no pack comes before its predecessor under orderPackBefore.
        if (i > 0) { EXPECT_FALSE(orderPackBefore(p, cut.packSet.packs[i - 1])); }
        EXPECT_GT(p.vfr(), 0);
        EXPECT_FALSE(p.orderList.empty());
        // A probe is built from the cut's container and the pack's route-point sequence. It checks
        // that the requests made from the pack's quantities can start.
        DaySeqFill probe(cut.ctr, p.rpSeq);
        EXPECT_TRUE(qCanStart(cut.ctr, probe.requests(p.rpQty)));
        int64_t units = 0;
        for (const auto& [rp, m] : p.rpQty)
            for (const auto& [ja, q] : m) units += q;
        // the order is about three containers: one takes part of it
        EXPECT_GT(units, 0);
        EXPECT_LT(units, ordered);
    }
}

}  // namespace
