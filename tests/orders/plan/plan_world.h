#pragma once
// A small world for the multi-day plan's order-sheet tests: articles whose
// whole unit holds exactly one cubic metre (footprint 1000 x 1000, height
// 1150 over a base of 150), receivers with a chosen weight cap, today
// pinned to a Monday and a target net volume of exactly 10 m3. The sheet
// is built row by row (orders/order_sheet_fixture.h). The receivers
// master, today and the settings are put back afterwards.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "config/settings.h"
#include "core/date.h"
#include "core/orientation.h"
#include "load/rcv_master.h"
#include "masters/art_master.h"
#include "masters/e_master.h"
#include "masters/masters_fixture.h"
#include "orders/order_sheet.h"
#include "orders/order_sheet_fixture.h"
#include "support/scoped_state.h"

namespace planworld {

inline constexpr int32_t kMonday = 20514;  // 2026-03-02
inline constexpr int64_t kM3 = 1000000000;

// netVolRate as a float32 whose product with the float32 7.6e10
// (76,000,002,048) rounds to exactly 1e10: a 10 m3 target.
inline constexpr float kTenM3Rate = 0.1315789371728897f;

// An article of ncp pieces per unit, one cubic metre and the given grams per
// unit.
inline int32_t article(const WStr& code, int32_t ncp, int32_t weight) {
    Art a;
    a.ja = static_cast<int32_t>(theArtMaster.arts.size());
    a.nArtKey = theArtMaster.nextKey();
    a.setName(code);
    a.codeText = code;
    a.je = theEMaster.intern(ncp, 1150, weight, 1000000, 150, 20000, OrientedFootprint(1000, 1000, OrientSet{3}),
                             u"1", {});
    a.resetT();
    theArtMaster.append(a);
    theArtMaster.refresh();
    return a.ja;
}

class PlanSheetTest : public MastersTest {
protected:
    PlanSheetTest() : rcv_(theRcvMaster), today_(theToday), settings_(theSettings) {
        theToday = kMonday;
        theRcvMaster = RcvMaster();
        theSettings.shipmentReq.netVolRate.value = kTenM3Rate;
        theSettings.shipmentReq.groWtRate.value = 0.1f;
    }
    void SetUp() override {
        ASSERT_EQ(theSettings.shipmentReq.targetNetVolume(), 10 * kM3);
        heavy = article(u"30000001", 1, 100000);  // 100 kg a unit
        light = article(u"30000002", 1, 90000);   // 90 kg
        pair = article(u"30000003", 2, 100000);   // two pieces a unit
        for (int32_t ja : {heavy, light, pair}) {
            ASSERT_EQ(theArtMaster.at(ja).volWt().volume, kM3);
            ASSERT_EQ(theArtMaster.at(ja).volWt().weight, ja == light ? 90000 : 100000);
        }
        for (const WStr name : {u"R0", u"R1", u"R2"}) keys.push_back(RcvUnitKeys::make(name, false));
        for (int32_t& cap : theRcvMaster.weightCaps) cap = 2000000;  // 2 t
    }

    static int32_t day(int32_t k) { return kMonday + k; }
    // A row of units whole units (pieces = units x ncp).
    OrderRow units(int32_t ja, int32_t receiver, int32_t n, int32_t dayOffset) const {
        return orderfix::row(ja, keys[static_cast<size_t>(receiver)], n * gArtNcp(theArtMaster.at(ja)),
                             day(dayOffset));
    }
    // Stock per article: the same figure for every article.
    std::vector<int32_t> stockOf(int32_t each) const {
        return std::vector<int32_t>(theArtMaster.arts.size(), each);
    }

    std::vector<RcvUnitKey> keys;  // receivers 0, 1, 2 (no E keys)
    int32_t heavy = -1, light = -1, pair = -1;
    OrderSheet sheet;

private:
    ScopedRestore<RcvMaster> rcv_;
    ScopedRestore<std::optional<int32_t>> today_;
    ScopedRestore<Settings> settings_;
};

}  // namespace planworld
