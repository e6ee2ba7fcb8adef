/*
 * Checks that a synthetic order row changes none of an order sheet's demand figures while
 * rpQtyWithSynthetic still counts it. It makes two rows of one article, receiver key and quantity
 * d, and flags the second as synthetic with no order number and a high price. After refresh the
 * rows are found again by their flag rather than by their positions. Each figure (otdByValue,
 * orderedQty, bal, rpManulQty and openByJa) is then checked against the real row alone, and bal is
 * checked again after resetBal.
 */
#include "selftest/synthetic_order_tests.h"

#include <cmath>
#include <vector>

#include "core/date.h"
#include "load/rcv_unit_key.h"
#include "load/route_points.h"
#include "masters/art_master.h"
#include "orders/order_sheet.h"
#include "selftest/edit_fixtures.h"
#include "selftest/order_edit_fixtures.h"
#include "selftest/saved_order_fixtures.h"
#include "selftest/test_worlds.h"
#include "selftest/unit_test_check.h"

namespace {

// The count of article ja under the route point, 0 when either is missing.
int32_t countOr0(const RpQtyMap& m, const Rp& rp, int32_t ja) {
    // Looks up the route point first and then the ja, which is cast to the map's uint32_t key.
    const auto it = m.find(rp);
    if (it == m.end()) return 0;
    const auto jt = it->second.find(static_cast<uint32_t>(ja));
    return jt == it->second.end() ? 0 : jt->second;
}

// The index of the first row whose synthetic flag is the given one.
uint32_t rowWithFlag(const OrderSheet& sheet, uint8_t synthetic) {
    // Throws instead of returning an index when no row carries the flag.
    for (size_t i = 0; i < sheet.rows.size(); ++i)
        if (sheet.rows[i].qSynthetic == synthetic) return static_cast<uint32_t>(i);
    throw std::runtime_error("Phase2 focused unit order rows lost a row in the refresh");
}

}  // namespace

void testPhase2SyntheticOrderSheetExcludesSelfFulfilledSynthetic() {
    const RcvMasterGuard receivers;
    const BTopologyFixture f = makeBModelTestWorld();
    setArticleTextsToNumbers();
    const int32_t w = BTopologyFixture::jaByJe(f.jeTop);
    const RcvUnitKey k = RcvUnitKeys::make(u"UT-P2-OS", false);
    const int32_t d = gArtNcp(theArtMaster.at(w));
    const int32_t t0 = today();

    // The real row is due in two days and the synthetic one in twenty; deriveDates runs after each
    // row's fields are set.
    OrderRow real = makeDatedTestOrderRow(0, w, d, k, today() + 2);
    real.unitPrice = 100;
    real.deriveDates();
    OrderRow synthetic = makeDatedTestOrderRow(1, w, d, k, today() + 20);
    synthetic.orderNo = 0;
    synthetic.orderSeq = 0;
    synthetic.qSynthetic = 1;
    synthetic.unitPrice = 999999;
    synthetic.deriveDates();

    OrderSheet sheet;
    sheet.rows = {real, synthetic};
    sheet.refresh();
    const uint32_t r0 = rowWithFlag(sheet, 0);
    const uint32_t r1 = rowWithFlag(sheet, 1);
    const std::vector<Rp> groups = {{k}};

    // OTD at day t0 + 4 must be equal within 0.0001 with and without the synthetic row.
    const float alone = sheet.otdByValue({{r0, d}}, t0 + 4);
    const float both = sheet.otdByValue({{r0, d}, {r1, d}}, t0 + 4);
    unitTestCheck(std::fabs(alone - both) < 0.0001f, "Phase2 focused unit synthetic row should not affect OTD");
    const auto ordered = sheet.orderedQty.find(w);
    // The gross ordered quantity must be d, the real row's alone, rather than 2d.
    unitTestCheck((ordered == sheet.orderedQty.end() ? 0 : ordered->second) == d,
                  "Phase2 focused unit synthetic row should not inflate gross ordered quantity");
    unitTestCheck(sheet.bal.at(r1) == 0, "Phase2 focused unit synthetic row should not start as remaining demand");
    const RpQtyMap demand = sheet.rpManulQty(groups, 0);
    // Demand must have exactly one entry for the key, with count 1, while rpQtyWithSynthetic gives
    // 2, one for each row.
    unitTestCheck(demand.count(Rp{k}) == 1 && countOr0(demand, Rp{k}, w) == 1,
                  "Phase2 focused unit synthetic row should not inflate RP demand");
    unitTestCheck(countOr0(sheet.rpQtyWithSynthetic(groups, 0), Rp{k}, w) == 2,
                  "Phase2 focused unit synthetic row should still be available for saved restore");
    sheet.resetBal();
    unitTestCheck(sheet.bal.at(r1) == 0, "Phase2 focused unit synthetic row should reset to no remaining demand");
    const std::map<int32_t, int32_t> open = sheet.openByJa();
    // Open quantity for the article must be d, the real row alone.
    unitTestCheck(open.count(w) == 1 && open.at(w) == d,
                  "Phase2 focused unit synthetic ncprg should not contribute remaining demand");
}
