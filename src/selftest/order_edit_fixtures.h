#pragma once
// Fixtures of the self-tests that edit a load tied to an order cut: dated
// order rows, one-unit blocks under a chosen block id, the guard of the
// account profile and the open-order view, and the lookups the tests share.
// Failures throw std::runtime_error with the sentence quoted below.
// Main thread only.
#include <cstdint>
#include <optional>

#include "config/account_profile.h"
#include "load/ctr_load.h"
#include "load/rcv_unit_key.h"
#include "orders/order_row.h"
#include "orders/order_sheet.h"
#include "orders/stock_view.h"
#include "solver/skeleton/ba.h"
#include "solver/stacks/d_master.h"

// A row of the article for the key's receiver: row index and sheet row
// index + 1, the article's number, `pieces` pieces, received today, planned
// and needed on `day`; dates derived.
OrderRow makeDatedTestOrderRow(int32_t index, int32_t ja, int32_t pieces, RcvUnitKey key, int32_t day);
// A row of the article for the key's receiver with `quantity` pieces,
// received today and planned and needed on today + 2 + row: rows made for
// successive row indices fall due on successive days.
OrderRow makeTestOrderRow(int32_t row, int32_t ja, int32_t quantity, RcvUnitKey key);
// The same with one whole unit of the article (its pieces per unit).
OrderRow makeDatedTestOrderRowUnits(int32_t index, int32_t ja, RcvUnitKey key, int32_t day);

// The row index that sheet row `sheetRow` got after the sheet's refresh;
// throws "Order fixture lost an input row after OrderSheet::Cook" when no
// row has it.
int32_t orderFixtureRowIndex(const OrderSheet& sheet, int32_t sheetRow);

// A block of the one unit (unit entry jue, article ja, stored section s;
// bound to `row` of the sheet unless row is -1, else unbound with the given
// receiver stamp) at (x0, z0, y) in the first orientation its D allows,
// stored in the load's block map under block id iib. Returns that id.
uint32_t makeTestBaForUa(CtrLoad& load, uint32_t iib, uint32_t jue, int32_t ja, int32_t s, OrderSheet* sheet,
                         int32_t row, int16_t x0, int16_t z0, int16_t y, RcvUnitKey stamp = kNoRcvUnitKey);

// The first orientation of 0..5 that the footprint allows, 0 when none.
uint8_t firstAllowedOrientation(const D& d);

// A block of one whole unit of the piece's full variant, complete, unbound,
// as article 0 in section 0, at (0, z, 0) in the first orientation its
// footprint allows.
Ba wholeUnitBlock(int32_t je, int16_t z = 0);

// The account profile and the open-order view, put back when the guard ends.
class ProfileOwrGuard {
public:
    ProfileOwrGuard() : profile_(theAccountProfile), owr_(theOWR) {}
    ~ProfileOwrGuard() {
        theAccountProfile = profile_;
        theOWR = owr_;
    }
    ProfileOwrGuard(const ProfileOwrGuard&) = delete;
    ProfileOwrGuard& operator=(const ProfileOwrGuard&) = delete;

private:
    AccountProfile profile_;
    OWR owr_;
};
