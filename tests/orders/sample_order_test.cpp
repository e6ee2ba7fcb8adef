// The shipped quav sample order read with the shipped quav master data.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "config/account_profile.h"
#include "config/settings.h"
#include "core/date.h"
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
#include "orders/order_reader.h"
#include "orders/order_sheet.h"
#include "session/replay_session_state.h"
#include "solver/skeleton/global_resets.h"
#include "support/scoped_state.h"
#include "workbook/test_folder.h"
#include "support/boot_scope.h"
#include "support/source_dir.h"

namespace {

// Built from the compile-time source directory, so the workbook is read from the source tree;
// sheet 0 of it is used throughout.
WStr sampleOrderPath() { return utf8ToWStr(std::string(VUZI_SOURCE_DIR) + "/data/quav/orders/sample-order.xlsx"); }

class SampleOrder : public BootScopeTest {
protected:
    SampleOrder() {
        // Runs in the constructor, so master data is looked up under the source tree's data folder
        // before initSolver loads it in the test body.
        setDataRootOverride(utf8ToWStr(std::string(VUZI_SOURCE_DIR) + "/data"));
    }
};

TEST_F(SampleOrder, ReadsWithTheQuavMasterData) {
    ASSERT_TRUE(initSolver(7));
    // The check of the file must report nothing before the same file and sheet are imported.
    EXPECT_EQ(checkOrderFile(ExlRef(sampleOrderPath(), 0), 0, false), WStr());
    OrderImportCounts counts;
    OrderSheet* sheet = OrderSheet::fromOrderFile(ExlRef(sampleOrderPath(), 0), 0, false, &counts);
    // Every import count is expected to stay at its default value.
    EXPECT_EQ(counts, (OrderImportCounts{}));
    ASSERT_EQ(sheet->rows.size(), 25u);
    EXPECT_EQ(sheet->csmNo, WStr(u"CSM2603-0917"));
    EXPECT_EQ(sheet->csmPlanDate, ymdDayOf(2026, 3, 11));

    const RcvUnitKey k236 = RcvUnitKeys::make(u"236-STO", false);
    const RcvUnitKey k603 = RcvUnitKeys::make(u"603-STO", false);
    const RcvUnitKey k639 = RcvUnitKeys::make(u"639-STO", false);
    const RcvUnitKey k639e = RcvUnitKeys::make(u"639-STO", true);
    std::map<RcvUnitKey, int32_t> units;
    std::map<int32_t, int32_t> articles;
    int32_t needLater = 0;
    const int32_t monday = ymdDayOf(2026, 3, 9);
    for (const OrderRow& r : sheet->rows) {
        SCOPED_TRACE(r.sheetRow);
        ASSERT_GE(r.ja, 0);
        EXPECT_EQ(theArtMaster.at(r.ja).nArtNo, r.artNo);
        const int32_t ncp = gArtNcp(theArtMaster.at(r.ja));
        // Each row orders whole units, so its pieces divide by the article's ncp; the per-key
        // totals are kept in units, not pieces.
        EXPECT_EQ(r.qty % ncp, 0);
        units[r.rcvKey] += r.qty / ncp;
        ++articles[r.artNo];
        // Origin dates lie within the five days that start at the Monday above, which fits the
        // five distinct origin dates checked at the end.
        EXPECT_GE(r.origDate, monday);
        EXPECT_LE(r.origDate, monday + 4);
        EXPECT_GE(r.leadTime, 14);
        EXPECT_LE(r.leadTime, 20);
        EXPECT_GT(r.unitPrice, 0);
        EXPECT_NE(r.orderNo, 0u);
        EXPECT_EQ(r.csmNo, WStr(u"CSM2603-0917"));
        if (r.needDspDate != 0) {
            EXPECT_GT(r.needDspDate, r.origDate);
            ++needLater;
        }
    }
    // Key 639-STO is made twice, once with the second make argument true, and the two keys are
    // counted apart (15 and 5 units).
    EXPECT_EQ(units, (std::map<RcvUnitKey, int32_t>{{k236, 30}, {k603, 20}, {k639, 15}, {k639e, 5}}));
    EXPECT_EQ(articles.size(), 15u);
    EXPECT_EQ(needLater, 3);
    EXPECT_EQ(sheet->origDates.size(), 5u);
    // The due and later row lists of key 236 are looked up with at, so both must exist, and
    // together they hold ten rows.
    EXPECT_EQ(sheet->dueRowsByRcv.at(k236).size() + sheet->laterRowsByRcv.at(k236).size(), 10u);
    EXPECT_GT(sheet->totalNetVol, 0);
}

}  // namespace
