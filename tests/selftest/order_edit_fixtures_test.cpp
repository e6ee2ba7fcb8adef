/*
 * Checks makeTestOrderRow in the B-model test world. A row built for index n is received today,
 * falls due n + 2 days later, sits on sheet row n + 1 and carries its ja's article number from the
 * article master. World state and the receivers master are put back when each test ends.
 */
#include "selftest/order_edit_fixtures.h"

#include <gtest/gtest.h>

#include "core/date.h"
#include "load/rcv_master.h"
#include "masters/art_master.h"
#include "masters/masters_fixture.h"
#include "selftest/test_worlds.h"
#include "support/scoped_state.h"
#include "support/world_state_scope.h"

namespace {

class OrderEditFixturesTest : public MastersTest {
private:
    WorldStateScope world_;
    ScopedRestore<RcvMaster> receivers_{theRcvMaster};
};

// Rows made for successive indices fall due on successive days, two days
// after the day they were received.
TEST_F(OrderEditFixturesTest, ATestOrderRowFallsDueTwoDaysPlusItsIndexAfterToday) {
    const BTopologyFixture f = makeBModelTestWorld();
    (void)f;
    const RcvUnitKey normal = RcvUnitKeys::make(u"603-STO", false);
    const RcvUnitKey e = RcvUnitKeys::make(u"603-STO", true);
    struct Case {
        int32_t row;
        int32_t ja;
        int32_t quantity;
        RcvUnitKey key;
        int32_t daysAfterReceipt;
    };
    // Row 3 falls due 3 + 2 = 5 days after receipt and row 7 after 9 days. Keys made with false
    // and true both keep receiver 603-STO in the row.
    const Case cases[] = {{0, 0, 5, normal, 2}, {3, 2, 40, e, 5}, {7, 5, 1, normal, 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        const OrderRow r = makeTestOrderRow(c.row, c.ja, c.quantity, c.key);
        EXPECT_EQ(r.rcvDate, today());
        EXPECT_EQ(r.origDate, r.rcvDate + c.daysAfterReceipt);
        EXPECT_EQ(r.needDspDate, r.origDate);
        EXPECT_EQ(r.iRow, static_cast<uint32_t>(c.row));
        EXPECT_EQ(r.sheetRow, c.row + 1);
        EXPECT_EQ(r.ja, c.ja);
        EXPECT_EQ(r.artNo, theArtMaster.at(c.ja).nArtNo);
        EXPECT_EQ(r.qty, c.quantity);
        EXPECT_EQ(r.rcv, u"603-STO");
        EXPECT_EQ(r.rcvKey, c.key);
        EXPECT_EQ(r.leadTime, c.daysAfterReceipt);
    }
}

}  // namespace
