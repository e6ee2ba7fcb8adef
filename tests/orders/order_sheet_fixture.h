#pragma once
// Order sheets for the balance, list and ledger tests, built by hand from a
// few rows: the groups are made here, row by row in row order, exactly as
// the sheet documents them, so that a test needs nothing of the order
// reader. Articles are unit entries with a chosen number of pieces per unit.
#include <gtest/gtest.h>

#include <vector>

#include "core/orientation.h"
#include "masters/art_master.h"
#include "masters/e_master.h"
#include "masters/masters_fixture.h"
#include "orders/order_sheet.h"
#include "solver/stacks/d_master.h"

namespace orderfix {

// An article of ncp pieces per unit; a unit of 1000 x 1000 footprint, 1500
// high (base 150): its net volume is 1000 x 1000 x 1350 mm³; it carries a
// load of capacity on top.
inline int32_t article(const WStr& code, int32_t ncp, int32_t weight = 240000, int32_t capacity = 1000000) {
    Art a;
    a.ja = static_cast<int32_t>(theArtMaster.arts.size());
    a.nArtKey = theArtMaster.nextKey();
    a.setName(code);
    a.codeText = code;
    a.je = theEMaster.intern(ncp, 1500, weight, capacity, 150, 20000, OrientedFootprint(1000, 1000, OrientSet{3}),
                             u"1", {});
    a.resetT();
    theArtMaster.append(a);
    theArtMaster.refresh();
    return a.ja;
}

inline OrderRow row(int32_t ja, RcvUnitKey key, int32_t qty, int32_t origDate, int32_t price = 100,
                    bool synthetic = false) {
    OrderRow r;
    r.ja = ja;
    r.rcvKey = key;
    r.qty = qty;
    r.origDate = origDate;
    r.unitPrice = price;
    r.qSynthetic = synthetic ? 1 : 0;
    return r;
}

// The rows in the given order, their groups, bal = qty (0 for synthetic
// rows), bal1 and bal2 copies of bal, every receiver unit key on.
inline void build(OrderSheet& s, std::vector<OrderRow> rows, uint32_t receivers = 8) {
    s = OrderSheet();
    s.rows = std::move(rows);
    s.nRow = static_cast<uint32_t>(s.rows.size());
    s.qRcvKeyOn.assign(2 * receivers, 1);
    for (uint32_t i = 0; i < s.nRow; ++i) {
        OrderRow& r = s.rows[i];
        r.iRow = i;
        s.allRows.push_back(i);
        s.rowsByRcv[r.rcvKey].push_back(i);
        s.rowsByOrigDate[r.origDate].push_back(i);
        s.byDateRcvJa[r.origDate][r.rcvKey][r.ja].push_back(i);
        s.byRcvDateJa[r.rcvKey][r.origDate][r.ja].push_back(i);
        s.byRcvJa[r.rcvKey][r.ja].push_back(i);
        s.rowsByJa[r.ja].push_back(i);
        s.bal.push_back(r.qSynthetic ? 0 : r.qty);
    }
    for (const auto& kv : s.rowsByRcv) {
        s.rcvKeys.push_back(kv.first);
        s.rcvKeysByRcv[RcvUnitKeys::rcvIndex(kv.first)].push_back(kv.first);
    }
    for (const auto& kv : s.rcvKeysByRcv) s.rcvIndexes.push_back(kv.first);
    s.bal1 = s.bal;
    s.bal2 = s.bal;
}

}  // namespace orderfix
