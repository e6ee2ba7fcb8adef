/*
 * Checks an order sheet's balance columns (bal, bal1, bal2) and the lookups built from its rows:
 * choosing a row to take a unit from, row and day groupings per receiver key, per-article sums,
 * whole-unit volumes and weights, and origin-date spans. Each test fills the sheet through the
 * build helper, or by setting rows and calling rebuild, and then reads the derived results. The
 * fixture pins the global today and creates two articles with 10 and 4 pieces per unit, plus three
 * keys: k_ of receiver 236, and kE_ and kN_, which share receiver 639.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "core/date.h"
#include "orders/order_sheet.h"
#include "orders/order_sheet_fixture.h"
#include "support/scoped_state.h"

namespace {

using orderfix::article;
using orderfix::build;
using orderfix::row;

class OrderBalancesTest : public MastersTest {
protected:
    // today_ captures the global today in the initializer list, before the body overwrites it, so
    // ScopedRestore can put it back when the test ends.
    OrderBalancesTest() : today_(theToday) {
        theToday = ymdDayOf(2026, 12, 15);
        a_ = article(u"10000001", 10);
        b_ = article(u"10000002", 4);
        k_ = RcvUnitKeys::make(u"236-STO", false);
        kE_ = RcvUnitKeys::make(u"639-STO", true);
        kN_ = RcvUnitKeys::make(u"639-STO", false);
    }
    // Origin days in the rows are written relative to the pinned today; day(0) is today itself.
    static int32_t day(int32_t k) { return ymdDayOf(2026, 12, 15) + k; }

    ScopedRestore<std::optional<int32_t>> today_;
    OrderSheet s_;
    int32_t a_ = -1, b_ = -1;
    RcvUnitKey k_ = 0, kE_ = 0, kN_ = 0;
};

TEST_F(OrderBalancesTest, ASheetOfOneSyntheticRow) {
    // The last row argument, true, marks the row as synthetic.
    s_.rows = {row(a_, k_, 20, day(0), 100, true)};
    s_.rebuild();
    s_.splitByPlanDate();
    // After rebuild and splitByPlanDate a synthetic row has balance 0 and adds nothing to the
    // totals, yet it is still indexed under its key, its day and its article.
    EXPECT_EQ(s_.bal, (std::vector<int32_t>{0}));
    for (int32_t q : s_.orderedByJa) EXPECT_EQ(q, 0);
    EXPECT_EQ(s_.totalNetVol, 0);
    EXPECT_EQ(s_.rowsOfRcvKey(k_).at(a_), (OrderRowList{0}));
    EXPECT_EQ(s_.datesOfRcvKey(k_).at(day(0)).at(a_), (OrderRowList{0}));
    EXPECT_EQ(s_.rowsByJa.at(a_), (OrderRowList{0}));
    s_.bal = {9};
    s_.resetBal();
    EXPECT_EQ(s_.bal, (std::vector<int32_t>{0}));
}

TEST_F(OrderBalancesTest, ResetBalGivesSyntheticRowsNothing) {
    build(s_, {row(a_, k_, 7, day(0), 100, true)});
    s_.bal = {55, 9};
    // resetBal resizes bal to the row count and gives each ordinary row its quantity and each
    // synthetic row 0, so {55, 9} becomes {0} and, later, {0, 0} becomes {7, 0}.
    s_.resetBal();
    EXPECT_EQ(s_.bal, (std::vector<int32_t>{0}));
    EXPECT_EQ(s_.rowsOfRcvKey(k_).at(a_), (OrderRowList{0}));  // the row keeps its groups
    // With its only row at 0, openByJa and unitsByJa list no article at all rather than an entry
    // of 0.
    EXPECT_TRUE(s_.openByJa().empty());
    EXPECT_EQ(s_.unitsByJa(s_.rowsOfRcvKey(k_), BalMode::kBal), (std::map<int32_t, int32_t>{}));
    build(s_, {row(a_, k_, 7, day(0)), row(b_, k_, 3, day(0), 100, true)});
    s_.bal = {0, 0};
    s_.resetBal();
    EXPECT_EQ(s_.bal, (std::vector<int32_t>{7, 0}));
}

TEST_F(OrderBalancesTest, PickRowForUnit) {
    struct Case {
        const char* what;
        std::vector<int32_t> bals;   // rows of article a, key k unless said
        std::vector<RcvUnitKey> keys;  // per row; empty: all k
        int32_t q, key, expected;
    };
    const RcvUnitKey k = k_, e = kE_;
    // A row's remainder is its balance mod the article's 10 pieces per unit. A row whose remainder
    // equals q wins first; otherwise the first row with a balance >= q wins. In each pass the rows
    // of the given key come first. Example: with {13, 20} and key e, row 1 has remainder 0, so row
    // 0 of k, remainder 3, is taken.
    const Case cases[] = {
        {"remainder before size", {20, 13, 3}, {}, 3, -1, 1},
        {"whole unit needs bal >= q", {5, 30}, {}, 10, -1, 1},
        {"remainder with the key first", {13, 23}, {k, e}, 3, static_cast<int32_t>(e), 1},
        {"remainder of another key when the key has none", {13, 20}, {k, e}, 3, static_cast<int32_t>(e), 0},
        {"size with the key first", {30, 30}, {k, e}, 10, static_cast<int32_t>(e), 1},
        {"part unit by size when no remainder fits", {20, 8}, {}, 3, -1, 0},
        {"nothing fits", {5, 9}, {}, 10, -1, -1},
    };
    for (const Case& c : cases) {
        std::vector<OrderRow> rows;
        for (size_t i = 0; i < c.bals.size(); ++i)
            rows.push_back(row(a_, c.keys.empty() ? k : c.keys[i], c.bals[i], day(0)));
        build(s_, rows);
        EXPECT_EQ(s_.pickRowForUnit(a_, c.q, c.key), c.expected) << c.what;
    }
    EXPECT_EQ(s_.pickRowForUnit(b_, 1, -1), -1);  // no rows of the article
}

TEST_F(OrderBalancesTest, PickRowInRpPrefersWholeMultiples) {
    build(s_, {row(a_, k_, 25, day(0)), row(a_, k_, 20, day(1))});
    // Of the balances 25 and 20, only 20 is a whole multiple of 10, so row 1 wins over the earlier
    // day's row.
    EXPECT_EQ(s_.pickRowInRp(a_, 10, {k_}, BalMode::kBal), 1);
    EXPECT_EQ(s_.pickRowInRp(a_, 5, {k_}, BalMode::kBal), 0);   // 25 mod 10 = 5
    EXPECT_EQ(s_.pickRowInRp(a_, 25, {k_}, BalMode::kBal), 0);  // pass 3
    EXPECT_EQ(s_.pickRowInRp(a_, 30, {k_}, BalMode::kBal), -1);
    // The mode's column decides.
    s_.bal1 = {0, 0};
    // kBal1 reads bal1, which is now all zero, so nothing is picked although bal still holds 25
    // and 20.
    EXPECT_EQ(s_.pickRowInRp(a_, 10, {k_}, BalMode::kBal1), -1);
    // Days before keys: a later key's earlier day wins.
    build(s_, {row(a_, k_, 20, day(2)), row(a_, kE_, 20, day(1))});
    // Row 1, of kE_ on day(1), beats row 0, of k_ on day(2), although k_ is listed first.
    EXPECT_EQ(s_.pickRowInRp(a_, 10, {k_, kE_}, BalMode::kBal), 1);
    // A key that the sheet does not know throws, instead of returning -1.
    EXPECT_THROW(s_.pickRowInRp(a_, 10, {kN_}, BalMode::kBal), std::out_of_range);
}

TEST_F(OrderBalancesTest, AnEmptyReceiverIsKnownWithoutRows) {
    build(s_, {row(a_, k_, 20, day(0))});
    ASSERT_THROW(s_.pickRowInRp(a_, 10, {kN_}, BalMode::kBal), std::out_of_range);
    // After this call kN_ is known with no rows, so lookups on it come back empty instead of
    // throwing, while k_ keeps its rows and rcvKeys still lists only k_.
    s_.addEmptyReceivers({kN_, k_});
    // The empty route point offers no row, alone or in front of one that has rows.
    EXPECT_EQ(s_.pickRowInRp(a_, 10, {kN_}, BalMode::kBal), -1);
    EXPECT_EQ(s_.pickRowInRp(a_, 10, {kN_, k_}, BalMode::kBal), 0);
    EXPECT_TRUE(s_.rowsOfRcvKey(kN_).empty());
    EXPECT_TRUE(s_.datesOfRcvKey(kN_).empty());
    EXPECT_TRUE(s_.origDaysOpen({kN_}, BalMode::kBal).empty());
    EXPECT_EQ(s_.origDaysOpen({kN_, k_}, BalMode::kBal), (std::vector<int32_t>{day(0)}));
    EXPECT_EQ(s_.rcvKeys, (std::vector<uint32_t>{k_}));
    // A receiver that has rows keeps them.
    EXPECT_EQ(s_.rowsOfRcvKey(k_).at(a_), (OrderRowList{0}));
    EXPECT_EQ(s_.datesOfRcvKey(k_).at(day(0)).at(a_), (OrderRowList{0}));
    // A rebuild forgets the empty entry.
    s_.rebuild();
    EXPECT_THROW(s_.pickRowInRp(a_, 10, {kN_}, BalMode::kBal), std::out_of_range);
}

TEST_F(OrderBalancesTest, AddThenSubtractLeavesBalAndBal2AndNeverTouchesBal1) {
    build(s_, {row(a_, k_, 30, day(0)), row(b_, k_, 8, day(1))});
    s_.bal1 = {1, 2};
    // The keys are row indexes. 0xFFFFFFFF and 7 are not rows of this two-row sheet and change
    // nothing. Row 0 goes 30 + 12 = 42 and row 1 goes 8 + 3 = 11, in both bal and bal2.
    const std::map<uint32_t, int32_t> rowQty{{0, 12}, {1, 3}, {0xFFFFFFFFu, 4}, {7, 9}};
    s_.addToBal(rowQty);
    EXPECT_EQ(s_.bal, (std::vector<int32_t>{42, 11}));
    EXPECT_EQ(s_.bal2, (std::vector<int32_t>{42, 11}));
    s_.subFromBal(rowQty);
    EXPECT_EQ(s_.bal, (std::vector<int32_t>{30, 8}));
    EXPECT_EQ(s_.bal2, (std::vector<int32_t>{30, 8}));
    EXPECT_EQ(s_.bal1, (std::vector<int32_t>{1, 2}));
}

TEST_F(OrderBalancesTest, DisableRcvSwitchesOffBothKeysOfTheReceiver) {
    build(s_, {row(a_, kN_, 10, day(0)), row(a_, kE_, 10, day(0)), row(a_, k_, 10, day(0))});
    // kE_ and kN_ share this receiver index, so disabling it clears the on flag of both keys while
    // k_ stays at 1; index 7 throws from both calls.
    const uint32_t r639 = RcvUnitKeys::rcvIndex(kE_);
    EXPECT_TRUE(s_.qRcvOn(r639));
    s_.disableRcv(r639);
    EXPECT_EQ(s_.qRcvKeyOn[kE_], 0);
    EXPECT_EQ(s_.qRcvKeyOn[kN_], 0);
    EXPECT_EQ(s_.qRcvKeyOn[k_], 1);
    EXPECT_FALSE(s_.qRcvOn(r639));
    EXPECT_TRUE(s_.qRcvOn(RcvUnitKeys::rcvIndex(k_)));
    EXPECT_THROW(s_.disableRcv(7), std::out_of_range);
    EXPECT_THROW(s_.qRcvOn(7), std::out_of_range);
}

TEST_F(OrderBalancesTest, KeyTextsAndKeysOfRows) {
    EXPECT_EQ(OrderSheet::rcvKeysText({k_}), RcvUnitKeys::shortText(k_));
    EXPECT_EQ(OrderSheet::rcvKeysText({k_}), u"236");
    EXPECT_EQ(OrderSheet::rcvKeysText({k_, kE_}), u"236, 639e");
    EXPECT_EQ(OrderSheet::rcvKeysText({}), u"");
    build(s_, {row(a_, kE_, 10, day(0)), row(a_, k_, 10, day(0)), row(b_, kE_, 4, day(1))});
    // The pairs are (row, quantity). Rows -1 and 9 lie outside the three rows and are skipped, and
    // rows 2 and 0 both carry kE_, so a single key results.
    EXPECT_EQ(s_.rcvKeysOfRows({{2, 4}, {0, 1}, {-1, 5}, {9, 1}}), (std::vector<RcvUnitKey>{kE_}));
    // In key order, which is the order the keys were first made in this
    // process.
    EXPECT_EQ(s_.rcvKeysOfRows({{1, 4}, {0, 1}}), (std::vector<RcvUnitKey>{std::min(k_, kE_), std::max(k_, kE_)}));
}

TEST_F(OrderBalancesTest, OrigDatesSkipSyntheticRows) {
    // With no rows the span is (day(1000), 1000). Likewise, earliestOrigDate with only a synthetic
    // row gives day(1000) and latestOrigDate gives 0.
    EXPECT_EQ(s_.origDateSpan({}), std::make_pair(day(1000), 1000));
    build(s_, {row(a_, k_, 10, day(-3), 100, true), row(a_, k_, 10, day(1)), row(b_, k_, 4, day(4)),
               row(b_, k_, 0, day(6))});
    EXPECT_EQ(s_.latestOrigDate({0, 1, 2}), day(4));
    EXPECT_EQ(s_.earliestOrigDate({0, 1, 2}), day(1));
    EXPECT_EQ(s_.latestOrigDate({0}), 0);
    EXPECT_EQ(s_.earliestOrigDate({0}), day(1000));
    EXPECT_EQ(s_.origDateSpan({{0, 1}, {2, 1}}), std::make_pair(day(4), day(4)));
    // The synthetic row 0 at day(-3) and row 3, whose balance is 0, are left out; the days come
    // back ascending.
    EXPECT_EQ(s_.origDaysOpen({k_}, BalMode::kBal), (std::vector<int32_t>{day(1), day(4)}));  // bal 0 rows out
}

TEST_F(OrderBalancesTest, WholeUnitVolWtTakesOrderGivenValuesWhenSwitchedOn) {
    // a: 25 + 17 open pieces of k, ncp 10: (42 / 10) = 4 units; b: 9 of k, ncp 4: 2 units.
    build(s_, {row(a_, k_, 25, day(0)), row(a_, k_, 17, day(1)), row(b_, k_, 9, day(0))});
    const int64_t unit = int64_t{1000} * 1000 * 1350;
    // Open pieces are pooled per article: a has 42 / 10 = 4 units and b has 9 / 4 = 2. Each of the
    // 6 units takes the unit entry's volume and its weight of 240000.
    EXPECT_EQ(s_.wholeUnitVolWt({k_}, BalMode::kBal), VolWt(6 * unit, 6 * 240000));
    Art& a = theArtMaster.at(a_);
    a.volOwn = 2000000000;
    a.qVolOwn = 1;
    a.wtOwn = 300000;
    a.qWtOwn = 1;
    EXPECT_EQ(s_.wholeUnitVolWt({k_}, BalMode::kBal), VolWt(6 * unit, 6 * 240000));  // switches off (vamo0)
    theAccountProfile.qOrderNetVol = 1;
    theAccountProfile.qOrderGroWei = 1;
    // Only with both profile switches on do a's 4 units take its own volume and weight; b keeps
    // the unit values.
    EXPECT_EQ(s_.wholeUnitVolWt({k_}, BalMode::kBal),
              VolWt(4 * int64_t{2000000000} + 2 * unit, 4 * 300000 + 2 * 240000));
    // Row by row from the unit entry: 2 + 1 units of a, 2 of b.
    EXPECT_EQ(s_.wholeUnitVolume({k_}, BalMode::kBal), 5 * unit);
    EXPECT_THROW(s_.wholeUnitVolWt({kN_}, BalMode::kBal), std::out_of_range);
}

TEST_F(OrderBalancesTest, SumsPerArticle) {
    // a: 25 + 17 pieces of k (ncp 10), b: 9 of k and 6 of kE (ncp 4).
    build(s_, {row(a_, k_, 25, day(0)), row(a_, k_, 17, day(1)), row(b_, k_, 9, day(0)), row(b_, kE_, 6, day(0)),
               row(b_, kE_, 4, day(0), 100, true)});
    s_.bal2 = {5, -1, 2, 0, 0};
    // 25 + 17 + 9 = 51; in kBal2 the negative -1 counts as well: 5 - 1 + 2 = 6.
    EXPECT_EQ(s_.sumBal({0, 1, 2}, BalMode::kBal), 51);
    EXPECT_EQ(s_.sumBal({0, 1, 2}, 7), 51);  // an unknown mode is bal
    EXPECT_EQ(s_.sumBal({0, 1, 2}, BalMode::kBal2), 6);
    // Row 4 is synthetic and has balance 0, so only rows 0 and 1 are open.
    EXPECT_EQ(s_.countOpenRows({0, 1, 4}), 2);
    EXPECT_EQ(s_.balByJa(s_.rowsOfRcvKey(k_), BalMode::kBal), (std::map<int32_t, int32_t>{{a_, 42}, {b_, 9}}));
    EXPECT_EQ(s_.balByJaOver(s_.byRcvJa, BalMode::kBal), (std::map<int32_t, int32_t>{{a_, 42}, {b_, 15}}));
    EXPECT_EQ(s_.openByJa(), (std::map<int32_t, int32_t>{{a_, 42}, {b_, 15}}));
    // Only positive bal2 values count: the -1 of row 1 drops out, leaving a 5 and b 2.
    EXPECT_EQ(s_.positiveBal2ByJa(s_.byRcvJa), (std::map<int32_t, int32_t>{{a_, 5}, {b_, 2}}));
    EXPECT_EQ(s_.unitsByJa(s_.rowsOfRcvKey(k_), BalMode::kBal), (std::map<int32_t, int32_t>{{a_, 4}, {b_, 2}}));
    EXPECT_EQ(s_.rowBalsByJa(s_.rowsOfRcvKey(k_), BalMode::kBal).at(a_), (OrderPairList{{0, 25}, {1, 17}}));
    const auto byJa = s_.pairsByJa({{3, 6}, {0, 20}, {2, 9}, {9, 1}}, {kE_});
    // Only row 3 carries kE_; rows 0 and 2 carry k_, and 9 is not a row.
    EXPECT_EQ(byJa, (std::map<int32_t, OrderPairList>{{b_, {{3, 6}}}}));
    // Whole units row by row: a 2 + 1, b 2 (k) + 1 (kE), each unit 1000 x 1000 x 1350 mm³.
    const int64_t unit = int64_t{1000} * 1000 * 1350;
    EXPECT_EQ(s_.wholeUnitVolume({k_}, BalMode::kBal), 5 * unit);
    // Adding kE_ adds 6 / 4 = 1 unit of b, for 6 units in all.
    EXPECT_EQ(s_.wholeUnitVolume({k_, kE_}, BalMode::kBal), 6 * unit);
    EXPECT_THROW(s_.wholeUnitVolume({kN_}, BalMode::kBal), std::out_of_range);
    EXPECT_EQ(s_.ncpOfRow(2), 4);
}

}  // namespace
