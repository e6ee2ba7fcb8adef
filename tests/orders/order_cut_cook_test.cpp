// The order cut on a small order: two receivers of the block-model world,
// rows of its two articles on three origin days, start tests stood in by a
// unit count so that a case fixes what a container takes.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "config/account_profile.h"
#include "core/date.h"
#include "core/text.h"
#include "load/rcv_master.h"
#include "masters/art_master.h"
#include "orders/order_cut.h"
#include "orders/order_sheet.h"
#include "support/debug_log_capture.h"
#include "support/world_state_scope.h"
#include "orders/order_sheet_fixture.h"

namespace {

constexpr int32_t kMonday = 20514;  // 2026-03-02

class OrderCutCookTest : public BModelWorldTest {
protected:
    void SetUp() override {
        BModelWorldTest::SetUp();
        savedRcv_ = theRcvMaster;
        savedToday_ = theToday;
        savedForp_ = theAccountProfile.isForp;
        theToday = kMonday;
        theRcvMaster = RcvMaster();
        r0 = RcvUnitKeys::make(u"R0", false);
        r1 = RcvUnitKeys::make(u"R1", false);
        a0 = orderfix::article(u"20000001", 2);
        a1 = orderfix::article(u"20000002", 1);
        // (receiver, article, units, origin day offset)
        const struct {
            RcvUnitKey key;
            int32_t ja;
            int32_t units;
            int32_t day;
        } rows[] = {{r0, a0, 4, 0}, {r0, a1, 3, 1}, {r1, a0, 2, 1}, {r1, a1, 5, 3}};
        std::vector<OrderRow> list;
        for (const auto& r : rows) {
            OrderRow row = orderfix::row(r.ja, r.key, r.units * gArtNcp(theArtMaster.at(r.ja)), kMonday + 7 + r.day, 1000);
            row.rcvDate = row.origDate - 14;
            row.orderNo = 100 + list.size();
            list.push_back(row);
        }
        orderfix::build(sheet, list);
    }
    void TearDown() override {
        theRcvMaster = savedRcv_;
        theToday = savedToday_;
        theAccountProfile.isForp = savedForp_;
        BModelWorldTest::TearDown();
    }

    // A cut of both receivers in mode 3 (one RP of both keys), container 0.
    OrderCut cutOf(int32_t maxUnits) {
        OrderCut c(&sheet, {r0, r1}, 0, uint8_t{3}, kMonday + 9);
        c.startTest = [maxUnits](const Ctr&, const std::vector<JnMap>& r) {
            int32_t n = 0;
            for (const JnMap& m : r)
                for (const auto& [ja, q] : m) n += q;
            return n <= maxUnits;
        };
        return c;
    }

    OrderSheet sheet;
    RcvUnitKey r0 = 0, r1 = 0;
    int32_t a0 = -1, a1 = -1;

private:
    RcvMaster savedRcv_;
    std::optional<int32_t> savedToday_;
    bool savedForp_ = false;
};

TEST_F(OrderCutCookTest, ConstructionReadsTheOpenOriginDays) {
    const OrderCut c = cutOf(100);
    EXPECT_EQ(c.origDays, (std::vector<int32_t>{kMonday + 7, kMonday + 8, kMonday + 10}));
    EXPECT_EQ(c.ctr.jCtrSpec, 0);
    EXPECT_EQ(c.ctr.weightCap, RoutePoints::kCpWeightCap);
    EXPECT_TRUE(c.qValid());
    EXPECT_EQ(c.packSet.size(), 0u);
    // a key without rows: the sheet refuses it, no cut is made
    EXPECT_THROW(OrderCut(&sheet, {RcvUnitKeys::make(u"R9", false)}, 0, kMonday), std::out_of_range);
}

TEST_F(OrderCutCookTest, RegisteredCutsGetTheNextIdAndShipTheDayAfterTomorrow) {
    const int32_t before = nextOrderCutId();
    OrderCut& a = OrderCut::make(sheet);
    OrderCut& b = OrderCut::makeForKeys(sheet, {r1});
    EXPECT_EQ(&theOrderCutMaster.at(before + 1), &a);
    EXPECT_EQ(&theOrderCutMaster.at(before + 2), &b);
    EXPECT_EQ(a.shipDay, kMonday + 2);
    EXPECT_EQ(b.shipDay, kMonday + 2);
    EXPECT_EQ(a.balMode, 0);
    EXPECT_EQ(a.routePoints.rps, (std::vector<RcvUnitKey>{r0, r1}));
    EXPECT_EQ(b.routePoints.rps, (std::vector<RcvUnitKey>{r1}));
    // more registrations do not move the stored cuts
    for (int i = 0; i < 50; ++i) OrderCut::makeForKeys(sheet, {r0});
    EXPECT_EQ(&theOrderCutMaster.at(before + 1), &a);
    const OrderCut& r = OrderCut::makeForReceiver(sheet, RcvUnitKeys::rcvIndex(r1), 1, kMonday + 5);
    EXPECT_EQ(r.routePoints.rps, (std::vector<RcvUnitKey>{r1}));
    EXPECT_EQ(r.balMode, 1);
    EXPECT_EQ(r.shipDay, kMonday + 5);
    EXPECT_EQ(r.ctr.targets, theRcvMaster.targets(theSettings.shipmentReq, static_cast<int32_t>(RcvUnitKeys::rcvIndex(r1))));
}

// 14 units are ordered; the container takes 10. One sequence: seven
// candidates, at most five packs kept, sorted by vfr.
TEST_F(OrderCutCookTest, CookKeepsAtMostFiveSortedPacksAndLogsItsStep) {
    DebugLogCapture log;
    OrderCut c = cutOf(10);
    testing::internal::CaptureStdout();
    c.Cook();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(c.orderPacksComputed, 7);
    EXPECT_EQ(c.accepted + c.rejectedDominated + c.rejectedEqualMetric, 7);
    EXPECT_GE(c.accepted, 1);
    EXPECT_LE(c.packSet.size(), 5u);
    EXPECT_TRUE(c.packSet.qSorted);
    for (size_t i = 1; i < c.packSet.size(); ++i) EXPECT_LT(c.packSet.packs[i - 1].vfr(), c.packSet.packs[i].vfr());
    EXPECT_EQ(c.pack(c.packIndex(1)).vfr(), c.packSet.packs.back().vfr());
    for (const OrderPack& p : c.packSet.packs) {
        int32_t units = 0;
        for (const auto& [rp, m] : p.rpQty)
            for (const auto& [ja, q] : m) units += q;
        EXPECT_LE(units, 10);
        EXPECT_GT(units, 0);
        EXPECT_EQ(p.rpSeq, c.routePoints.sequences[0]);
    }
    // the progress lines, the third among them
    EXPECT_TRUE(std::regex_search(out, std::regex("\n  OrderPack #3 found at [0-9]+\\.[0-9]{2} sec"))) << out;
    EXPECT_NE(out.find("\n  OrderPack #7 found at "), std::string::npos);
    // the telemetry lines of the step
    std::vector<std::string> cook;
    for (const std::string& m : log.messages())
        if (m.rfind("ComputeTelemetry", 0) == 0) cook.push_back(m);
    ASSERT_EQ(cook.size(), 2u);
    EXPECT_NE(cook[0].find("name=OrderCut::Cook, detail={rqeCount=2, rpSeqCount=1, dayOrigCount=3, jCtrSpec=0}"),
              std::string::npos)
        << cook[0];
    const std::string result = "result={orderPacksComputed=7, accepted=" + std::to_string(c.accepted) +
                               ", rejectedDominated=" + std::to_string(c.rejectedDominated) +
                               ", rejectedEqualMetric=" + std::to_string(c.rejectedEqualMetric) +
                               ", dominatedRemoved=" + std::to_string(c.dominatedRemoved) +
                               ", paretoCount=" + std::to_string(c.packSet.size()) + "}";
    EXPECT_NE(cook[1].find("status=ok"), std::string::npos) << cook[1];
    EXPECT_NE(cook[1].find(result), std::string::npos) << cook[1];
}

TEST_F(OrderCutCookTest, ASecondCookKeepsTheFirstPacksAndCountsItself) {
    OrderCut c = cutOf(10);
    testing::internal::CaptureStdout();
    c.Cook();
    const std::vector<OrderPack> first = c.packSet.packs;
    c.Cook();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(c.orderPacksComputed, 7);
    EXPECT_EQ(c.accepted, 0);
    EXPECT_EQ(c.rejectedEqualMetric + c.rejectedDominated, 7);
    EXPECT_GE(c.rejectedEqualMetric, 1);
    EXPECT_EQ(c.dominatedRemoved, 0);
    ASSERT_EQ(c.packSet.size(), first.size());
    for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(c.packSet.packs[i].vfr(), first[i].vfr());
}

// No open quantities: every candidate is the same empty pack, the first
// accepted, six rejected as equal; for forp as well (empty lists shift
// nothing).
TEST_F(OrderCutCookTest, NoQuantitiesGiveSevenEqualCandidates) {
    std::fill(sheet.bal.begin(), sheet.bal.end(), 0);
    for (const bool forp : {false, true}) {
        theAccountProfile.isForp = forp;
        OrderCut c = cutOf(100);
        EXPECT_TRUE(c.origDays.empty());
        testing::internal::CaptureStdout();
        c.Cook();
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(c.orderPacksComputed, 7) << forp;
        EXPECT_EQ(c.accepted, 1) << forp;
        EXPECT_EQ(c.rejectedEqualMetric, 6) << forp;
        ASSERT_EQ(c.packSet.size(), 1u) << forp;
        EXPECT_EQ(c.packSet.packs[0].vfr(), 0) << forp;
        EXPECT_EQ(c.packSet.packs[0].otd, 0.0f) << forp;
        EXPECT_TRUE(c.packSet.packs[0].orderList.empty()) << forp;
        EXPECT_EQ(c.packSet.packs[0].rpQty, (RpQtyMap{{c.routePoints.sequences[0][0], JnMap()}})) << forp;
    }
}

// The container takes nothing: the same, though forp then shifts its lists.
TEST_F(OrderCutCookTest, NothingLoadedGivesEqualCandidates) {
    OrderCut c = cutOf(0);
    testing::internal::CaptureStdout();
    c.Cook();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(c.orderPacksComputed, 7);
    EXPECT_EQ(c.accepted, 1);
    EXPECT_EQ(c.rejectedEqualMetric, 6);
}

// For forp each RP of n >= 2 articles adds min(n - 1, 10) shifted orders.
TEST_F(OrderCutCookTest, TheLegacyShiftOfForp) {
    theAccountProfile.isForp = true;
    OrderCut c = cutOf(100);
    testing::internal::CaptureStdout();
    c.Cook();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(c.orderPacksComputed, 8);  // one RP of two articles: one shift
}

TEST_F(OrderCutCookTest, SearchMoreComputesNothing) {
    DebugLogCapture log;
    OrderCut c = cutOf(10);
    SearchMoreResult r = c.SearchMore();
    EXPECT_EQ(r.active, 0);
    EXPECT_EQ(r.candidatesComputed, 0u);
    EXPECT_EQ(r.bestVfrBefore, 0);
    EXPECT_EQ(r.bestVfrAfter, 0);
    EXPECT_EQ(r.note, u"inactive: anchor-tail experiment removed");
    EXPECT_EQ(c.packSet.size(), 0u);
    testing::internal::CaptureStdout();
    c.Cook();
    testing::internal::GetCapturedStdout();
    const int32_t chosen = c.packIndex(1);
    const int64_t best = c.pack(chosen).vfr();
    const size_t n = c.packSet.size();
    r = c.SearchMore();
    EXPECT_EQ(r.bestVfrBefore, best);
    EXPECT_EQ(r.bestVfrAfter, best);
    EXPECT_EQ(c.packSet.size(), n);
    EXPECT_EQ(c.packIndex(1), chosen);
    std::vector<std::string> lines;
    for (const std::string& m : log.messages())
        if (m.find("name=OrderCut::SearchMore") != std::string::npos) lines.push_back(m);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_NE(lines[0].find("detail={rqeCount=2, bestVfrBefore=0.00}"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("result={active=0, candidatesComputed=0, bestVfrAfter=0.00}"), std::string::npos) << lines[1];
    const std::string m3 = wstrToUtf8(m3Text(best, 2));
    EXPECT_NE(lines[2].find("bestVfrBefore=" + m3 + "}"), std::string::npos) << lines[2];
    EXPECT_NE(lines[3].find("bestVfrAfter=" + m3 + "}"), std::string::npos) << lines[3];
}

TEST_F(OrderCutCookTest, OrderRowQtysListRowsWithoutBalanceToo) {
    OrderCut c = cutOf(10);
    sheet.bal[0] = 0;
    const auto q = c.orderRowQtys();
    ASSERT_EQ(q.size(), 4u);
    size_t zero = 0;
    for (const auto& [row, bal] : q) {
        EXPECT_EQ(bal, sheet.bal[row]);
        zero += bal == 0;
    }
    EXPECT_EQ(zero, 1u);
    EXPECT_EQ(sheet.rows[q[0].first].rcvKey, r0);
    EXPECT_EQ(sheet.rows[q.back().first].rcvKey, r1);
}

TEST_F(OrderCutCookTest, APackWithoutOrderRowsScoresZero) {
    // article 1 units on an RP whose keys have no rows of it: no order list
    const RcvUnitKey r2 = RcvUnitKeys::make(u"R2", false);
    const OrderPack p = OrderCut::computePack(&sheet, {Rp{r2}}, {{Rp{r2}, JnMap{{static_cast<uint32_t>(a1), 3}}}, {Rp{r0}, JnMap{{static_cast<uint32_t>(a0), 1}}}}, 0,
                                              kMonday);
    EXPECT_EQ(p.rpQty, (RpQtyMap{{Rp{r2}, JnMap{{static_cast<uint32_t>(a1), 3}}}}));  // RPs outside the sequence are left out
    EXPECT_TRUE(p.orderList.empty());
    EXPECT_GT(p.vfr(), 0);
    EXPECT_EQ(p.otd, 0.0f);
}

}  // namespace

namespace {

// A day whose open pieces make no whole unit has no quantities for the
// sequence, yet it is offered (as an empty day): with everything fitting,
// each offered day costs one start test, each of the six reorder fills one
// (one chunk of two articles).
TEST_F(OrderCutCookTest, AnOriginDayWithoutUnitsIsOfferedEmpty) {
    std::vector<OrderRow> rows = sheet.rows;
    rows.push_back(orderfix::row(a0, r0, 1, kMonday + 11, 1000));  // half a unit
    orderfix::build(sheet, rows);
    OrderCut c = cutOf(100);
    ASSERT_EQ(c.origDays.size(), 4u);
    ASSERT_EQ(sheet.rpManulByDay(c.routePoints.sequences[0], 0).count(kMonday + 11), 0u);
    testing::internal::CaptureStdout();
    c.Cook();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(c.startTests, 4u + 6u);
}

}  // namespace
