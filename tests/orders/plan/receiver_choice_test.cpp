#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "orders/plan/plan.h"
#include "orders/stock_view.h"
#include "plan_world.h"

namespace {

using planworld::PlanSheetTest;

class ReceiverChoiceTest : public PlanSheetTest {};

// Whether a receiver is worth a container: volume alone at a weight rate of
// 0.1 or less, the (volume, weight) pair above it. Receiver 0 alone, its rows
// due today, stock for everything; the target is 10 m3 and, with a 2 t cap,
// 200 kg at 0.1, 220 kg at 0.11 (2e6 x 0.11f rounds to 220000 in float32)
// and 1 t at 0.5.
TEST_F(ReceiverChoiceTest, SizeTestTakesVolumeOrThePairByWeightRate) {
    struct Case {
        const char* name;
        float rate;
        int32_t heavyUnits;
        int32_t lightUnits;
        bool open;
    };
    const Case cases[] = {
        {"volume exactly the target", 0.1f, 10, 0, true},
        {"a cubic metre short", 0.1f, 9, 0, false},
        {"heavy but small, volume only", 0.1f, 5, 0, false},
        {"heavy but small, the pair at 0.11", 0.11f, 5, 0, true},
        {"the pair met in both values", 0.5f, 10, 0, true},
        {"equal volume, weight below", 0.5f, 0, 10, false},
        {"more volume, weight below", 0.5f, 0, 11, true},
        {"both below", 0.5f, 9, 0, false},
    };
    for (const Case& k : cases) {
        theSettings.shipmentReq.groWtRate.value = k.rate;
        std::vector<OrderRow> rows;
        if (k.heavyUnits) rows.push_back(units(heavy, 0, k.heavyUnits, 0));
        if (k.lightUnits) rows.push_back(units(light, 0, k.lightUnits, 0));
        orderfix::build(sheet, rows);
        const int32_t g = sheet.pickPlanReceiver(stockOf(kUnlimitedStock), theSettings.shipmentReq, 1);
        EXPECT_EQ(g, k.open ? 0 : -1) << k.name;
        EXPECT_EQ(sheet.qRcvOn(0), k.open) << k.name;
    }
}

// A receiver stays open only with a row due within 13 days of today (past
// days too) that has pieces of the type asked for.
TEST_F(ReceiverChoiceTest, OnlyReceiversWithRowsDueWithinThirteenDaysStayOpen) {
    struct Case {
        const char* name;
        std::vector<OrderRow> rows;
        std::vector<int32_t> stock;  // per article: heavy, light, pair
        bool open;
    };
    const Case cases[] = {
        {"due in 13 days", {units(heavy, 0, 10, 13)}, {1000, 1000, 1000}, true},
        {"due in 14 days", {units(heavy, 0, 10, 14)}, {1000, 1000, 1000}, false},
        {"overdue", {units(heavy, 0, 10, -5)}, {1000, 1000, 1000}, true},
        {"a later row does not help", {units(heavy, 0, 10, 14), units(light, 0, 1, 20)}, {1000, 1000, 1000}, false},
        // The due row has no stock, so no covered pieces; the later rows are
        // covered and big enough.
        {"the due row must have covered pieces", {units(heavy, 0, 10, 20), units(light, 0, 2, 3)}, {1000, 0, 1000},
         false},
        {"covered due row", {units(heavy, 0, 10, 20), units(light, 0, 2, 3)}, {1000, 1000, 1000}, true},
    };
    for (const Case& k : cases) {
        orderfix::build(sheet, k.rows);
        EXPECT_EQ(sheet.pickPlanReceiver(k.stock, theSettings.shipmentReq, 1), k.open ? 0 : -1) << k.name;
    }
}

// Stock goes to the rows of open keys per article: all of it when it covers
// the demand, none at 0, otherwise earliest Orig_Date first; rows of one day
// keep the sheet's row order.
TEST_F(ReceiverChoiceTest, StockIsSharedEarliestDateFirst) {
    orderfix::build(sheet, {
                               units(heavy, 0, 3, 5),  // row 0
                               units(heavy, 1, 3, 2),  // row 1: earlier, so served first
                               units(light, 1, 2, 1),  // row 2: receiver 1 first in the sheet
                               units(light, 0, 4, 1),  // row 3: same day, after row 2
                               units(pair, 2, 3, 1),   // row 4: 6 pieces, no stock
                           });
    sheet.bal1 = {9, 9, 9, 9, 9};
    sheet.allocateStock({5, 5, 0});
    EXPECT_EQ(sheet.bal1, (std::vector<int32_t>{2, 3, 2, 3, 0}));

    // Receiver 1 closed: its rows get nothing and the others all they ask.
    sheet.disableRcv(1);
    sheet.allocateStock({5, 5, 0});
    EXPECT_EQ(sheet.bal1, (std::vector<int32_t>{3, 0, 0, 4, 0}));

    // Stock 5 for two rows of 3, the earlier first: 3 and 2.
    orderfix::build(sheet, {units(heavy, 0, 3, 4), units(heavy, 1, 3, 3)});
    sheet.allocateStock({5, 0, 0});
    EXPECT_EQ(sheet.bal1, (std::vector<int32_t>{2, 3}));
    // Negative stock counts as none.
    sheet.allocateStock({-4, 0, 0});
    EXPECT_EQ(sheet.bal1, (std::vector<int32_t>{0, 0}));
}

TEST_F(ReceiverChoiceTest, TheLargestOpenVolumeWinsTiesToTheLargerIndex) {
    orderfix::build(sheet, {units(heavy, 0, 5, 0), units(heavy, 1, 5, 0), units(heavy, 2, 3, 0)});
    EXPECT_EQ(sheet.bestOpenReceiver(0), 1);
    sheet.disableRcv(1);
    EXPECT_EQ(sheet.bestOpenReceiver(0), 0);
    // Volumes count whole units: 7 pieces of a two-piece article are 3 m3.
    orderfix::build(sheet, {units(heavy, 0, 3, 0), orderfix::row(pair, keys[1], 7, day(0))});
    EXPECT_EQ(sheet.bestOpenReceiver(0), 1);
    sheet.bal[0] = 4;
    EXPECT_EQ(sheet.bestOpenReceiver(0), 0);
    sheet.disableRcv(0);
    sheet.disableRcv(1);
    EXPECT_EQ(sheet.bestOpenReceiver(0), -1);
}

// Two receivers of 10 m3 share 15 units of stock; receiver 0's rows are
// earlier. The covered share of receiver 1 (5 m3) is too small: it closes
// and its share is given back.
TEST_F(ReceiverChoiceTest, PickClosesReceiversThatStockDoesNotCoverAndNextMovesOn) {
    orderfix::build(sheet, {units(heavy, 0, 10, 1), units(heavy, 1, 10, 2)});
    const std::vector<int32_t> stock{15, 0, 0};
    EXPECT_EQ(sheet.pickPlanReceiver(stock, theSettings.shipmentReq, 1), 0);
    EXPECT_FALSE(sheet.qRcvOn(1));
    EXPECT_EQ(sheet.bal1, (std::vector<int32_t>{10, 0}));

    // Closing receiver 0 re-allocates; receiver 1 stays closed for the day.
    EXPECT_EQ(sheet.nextPlanReceiver(stock, 0, 1), -1);
    EXPECT_EQ(sheet.bal1, (std::vector<int32_t>{0, 0}));

    // A new day opens every key: with 20 units both are covered, the tie
    // goes to receiver 1; closing it leaves receiver 0 with its full share.
    std::fill(sheet.qRcvKeyOn.begin(), sheet.qRcvKeyOn.end(), uint8_t{1});
    EXPECT_EQ(sheet.pickPlanReceiver({20, 0, 0}, theSettings.shipmentReq, 1), 1);
    EXPECT_EQ(sheet.nextPlanReceiver({20, 0, 0}, 1, 1), 0);
    EXPECT_EQ(sheet.bal1, (std::vector<int32_t>{10, 0}));

    // On a day with less stock receiver 1's rows come second: with 12 units
    // receiver 0 takes 10, receiver 1 only 2 and closes.
    std::fill(sheet.qRcvKeyOn.begin(), sheet.qRcvKeyOn.end(), uint8_t{1});
    EXPECT_EQ(sheet.pickPlanReceiver({12, 0, 0}, theSettings.shipmentReq, 1), 0);
    EXPECT_EQ(sheet.bal1, (std::vector<int32_t>{10, 0}));
}

// A closed receiver is not reopened by the size test, even when it is big
// enough; only the caller's reset at the start of a day opens it.
TEST_F(ReceiverChoiceTest, TheSizeTestOpensOnlyReceiversStillOpen) {
    orderfix::build(sheet, {units(heavy, 0, 10, 0), units(heavy, 1, 12, 0)});
    sheet.disableRcv(1);
    EXPECT_EQ(sheet.pickPlanReceiver(stockOf(kUnlimitedStock), theSettings.shipmentReq, 1), 0);
    EXPECT_FALSE(sheet.qRcvOn(1));
    EXPECT_EQ(sheet.bal1, (std::vector<int32_t>{10, 0}));
}

TEST_F(ReceiverChoiceTest, AReceiverWithoutKeysIsABrokenSheet) {
    orderfix::build(sheet, {units(heavy, 0, 10, 0)});
    sheet.rcvIndexes.push_back(7);
    for (int type : {0, 1}) {
        try {
            sheet.pickPlanReceiver(stockOf(100), theSettings.shipmentReq, type);
            ADD_FAILURE() << "no throw for type " << type;
        } catch (const std::out_of_range& e) {
            EXPECT_EQ(std::string(e.what()), "invalid map<K, T> key");
        }
    }
}

}  // namespace
