#pragma once
// The block-model world with a fresh receivers master (put back afterwards),
// three receivers R0, R1, R2 whose normal keys are the route points of an
// order cut, and an order sheet of one row per receiver. Helpers make units
// and blocks of the world's articles.
#include <gtest/gtest.h>

#include "load/ctr_load.h"
#include "load/rcv_master.h"
#include "orders/order_cut.h"
#include "orders/order_sheet.h"
#include "solver/stacks/ue_master.h"
#include "support/world_state_scope.h"

class LoadWorldTest : public BModelWorldTest {
protected:
    void SetUp() override {
        BModelWorldTest::SetUp();
        savedRcv_ = theRcvMaster;
        theRcvMaster = RcvMaster();
        for (const char16_t* name : {u"R0", u"R1", u"R2"}) keys.push_back(RcvUnitKeys::make(name, false));
        sheet.rows.resize(3);
        for (uint32_t i = 0; i < 3; ++i) {
            sheet.rows[i].iRow = i;
            sheet.rows[i].rcvKey = keys[i];
        }
        sheet.nRow = 3;
        sheet.bal = {100, 100, 100};
        cut.sheet = &sheet;
        cut.routePoints.rps = keys;
    }
    void TearDown() override { theRcvMaster = savedRcv_; }

    // The load in order-cut mode with one RP list per receiver, in order.
    void enterOrderCut(CtrLoad& load) {
        load.orderCut = &cut;
        load.rpLists = {{keys[0]}, {keys[1]}, {keys[2]}};
    }

    // A whole UTTOP unit (1 piece) of section iSection, bound to `row` of the
    // sheet when row is not -1.
    Ua top(int32_t iSection, int32_t row = -1) {
        Ua ua(static_cast<uint32_t>(f.jueTop));
        ua.ja = 1;
        ua.iSection = iSection;
        if (row != -1) ua.bindOrderRow(&sheet, row);
        return ua;
    }
    // A block of the units at the given floor rectangle (no block type).
    static Ba blockOf(const std::vector<Ua>& units, const Rect4& r = Rect4(0, 0, 100, 100)) {
        Ba ba;
        ba.layout.uas = units;
        ba.pos() = BlockPos::fromRect(r);
        return ba;
    }
    static void add(CtrLoad& load, const Ba& ba) { load.baMap.emplace(ba.iib, ba); }

    std::vector<RcvUnitKey> keys;
    OrderSheet sheet;
    OrderCut cut;

private:
    RcvMaster savedRcv_;
};
