/*
 * Exercises the order-sheet reader end to end. Each test builds a small table with the fixture's
 * writeTable and reads it back through readOrderRows or readOrderRowsFrom. It then checks the
 * resulting OrderRow fields, the OrderImportCounts tallies, and the warnings the reader writes
 * into columns 30 and 31 of the opened book. The fixture registers 40000010 with 10 pieces a unit
 * and 40000008 with 8, so any other article number stands for a row missing from masterdata.
 * Several tests switch the account with useAccount, which changes quantity rounding, receiver keys
 * and whether order volumes reach the article master. The last group checks the preflight
 * sentences from checkOrderFile and the lines from orderImportSummary in both UI languages.
 */
#include "orders/order_reader.h"

#include <gtest/gtest.h>

#include <limits>

#include "config/account_profile.h"
#include "core/date.h"
#include "load/rcv_master.h"
#include "orders/order_row.h"
#include "orders/orders_fixture.h"
#include "workbook/exl.h"
#include "workbook/xlsx/xlsx_fixture.h"
#include "workbook/xlsx/xlsx_reader.h"

namespace {

// Registers the two catalogue articles before each test; art10 and art8 keep their article-master
// indexes so tests can compare them with OrderRow::ja.
class OrderReader : public OrdersTest {
protected:
    void SetUp() override {
        art10 = addArticle(40000010, 10);
        art8 = addArticle(40000008, 8);
    }

    // Each call rewrites o.xlsx and reads sheet 0 for the given tab. The false argument is the
    // flag that, when true, keeps order volumes and weights out of the article master, as the
    // volume test below shows.
    std::vector<OrderRow> read(const OrderTable& table, OrderImportCounts* counts = nullptr, int32_t tab = 0) {
        return readOrderRows(ExlRef(writeTable("o.xlsx", table), 0), tab, false, counts);
    }

    int32_t art10 = -1;
    int32_t art8 = -1;
};

const int32_t kD = ymdDayOf(2026, 3, 11);  // a Wednesday
// The same day as kD written as a yyyymmdd number, the form an order cell may hold; reading it
// yields kD.
const double kDYmd = 20260311;

// Reading stops at the first row whose column zero is empty, so a blank row right after the
// headers hides every later row.
TEST_F(OrderReader, AnEmptyFirstRowYieldsNoRowsEvenWithLaterRows) {
    const auto rows = read({{u"Art_No", u"Bkd_Qty"}, {}, {40000010, 10}, {40000008, 8}});
    EXPECT_TRUE(rows.empty());
}

// Only column zero decides the end: the mark row still holds a quantity and an X value, yet
// reading stops there and 40000008 is never reached.
TEST_F(OrderReader, RowsEndAtTheFirstEndMarkInColumnZero) {
    struct Case {
        OrderCell mark;
        const char* what;
    };
    // Each mark is tried alone: an empty cell, the number -1, and END in upper, lower or mixed
    // case.
    for (const Case& c : {Case{OrderCell(), "empty"}, Case{OrderCell(-1), "-1"}, Case{OrderCell(u"END"), "END"},
                          Case{OrderCell(u"end"), "end"}, Case{OrderCell(u"End"), "End"}}) {
        SCOPED_TRACE(c.what);
        const auto rows =
            read({{u"Art_No", u"Bkd_Qty", u"X"}, {40000010, 10}, {c.mark, 10, 1}, {40000008, 8}});
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].artNo, 40000010);
    }
}

// The quantity comes from the leftmost quantity header, so Csm_Qty in column 2 gives 20 although
// Bkd_Qty in column 5 holds 30.
TEST_F(OrderReader, TheLeftmostQuantityHeaderWins) {
    const auto rows = read({{u"Art_No", u"Rcv", u"Csm_Qty", u"A", u"B", u"Bkd_Qty"}, {40000010, u"R1", 20, 0, 0, 30}});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].qty, 20);
}

TEST_F(OrderReader, QuantitiesBecomeOneWholeUnitWhenNotAMultiple) {
    struct Case {
        int32_t qty;
        int32_t expected;
        bool adjusted;
    };
    // With 10 pieces a unit, 25 and 5 are not multiples and become 10, one whole unit, while 30
    // stays. A negative multiple such as -20 stays, but -25 also becomes 10.
    for (const Case& c : {Case{25, 10, true}, Case{30, 30, false}, Case{-20, -20, false}, Case{-25, 10, true},
                          Case{5, 10, true}}) {
        SCOPED_TRACE(c.qty);
        Exl book(ExlRef(writeTable("w.xlsx", {{u"Art_No", u"Bkd_Qty"}, {40000010, c.qty}}), 0));
        OrderImportCounts counts;
        const auto rows = readOrderRowsFrom(book, 0, false, &counts);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].qty, c.expected);
        // Each adjustment adds one to the third count only; the first two count missing articles
        // and zero quantities.
        EXPECT_EQ(counts, (OrderImportCounts{0, 0, c.adjusted ? 1 : 0}));
        // The quantity warning lands in column 31 of the order's own sheet row, row 1 here.
        EXPECT_EQ(book.getText(1, 31), c.adjusted ? WStr(u"Warning: Qty not multiple of NcpUWhole, use NcpUWhole.")
                                                  : WStr());
    }
}

// Under the g7 account, quantities 25 and 7 stay as read and nothing is counted, so the whole-unit
// rule does not apply. The article number is set on the new what-if article before refresh and the
// read.
TEST_F(OrderReader, InTheG7FamilyEveryQuantityStays) {
    useAccount(u"g7");
    const int32_t ja = theArtMaster.addWhatIfArt(u"G7BOX", 600, 400, 300, 5000, false, true);
    theArtMaster.at(ja).nArtNo = 51000001;
    theArtMaster.refresh();
    OrderImportCounts counts;
    const auto rows = read({{u"Art_No", u"Bkd_Qty"}, {51000001, 25}, {51000001, 7}}, &counts);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].qty, 25);
    EXPECT_EQ(rows[1].qty, 7);
    EXPECT_EQ(counts, (OrderImportCounts{}));
}

// Row 1 both misses its article and has zero quantity, yet it counts only as a missing article,
// giving {2, 1, 0}; both of its warnings are still written. The single kept row has iRow 0, its
// place among kept rows, and sheetRow 4, its row in the sheet.
TEST_F(OrderReader, SkippedRowsAreCountedOnceAndMarked) {
    Exl book(ExlRef(writeTable("s.xlsx", {{u"Art_No", u"Bkd_Qty"},
                                          {49999999, 0},
                                          {40000010, 0},
                                          {49999998, 10},
                                          {40000008, 8}}),
                    0));
    OrderImportCounts counts;
    const auto rows = readOrderRowsFrom(book, 0, false, &counts);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].artNo, 40000008);
    EXPECT_EQ(rows[0].iRow, 0u);
    EXPECT_EQ(rows[0].sheetRow, 4);
    EXPECT_EQ(counts, (OrderImportCounts{2, 1, 0}));
    const WStr noArt = u"Warning: Art_No not found in masterdata.";
    const WStr zero = u"Warning: zero Qty.";
    EXPECT_EQ(book.getText(1, 30), noArt);
    EXPECT_EQ(book.getText(1, 31), zero);
    EXPECT_EQ(book.getText(2, 30), WStr());
    EXPECT_EQ(book.getText(2, 31), zero);
    EXPECT_EQ(book.getText(3, 30), noArt);
    EXPECT_EQ(book.getText(3, 31), WStr());
}

// Warnings go into the book opened for the read only: reopening the file afterwards shows both
// warning cells empty.
TEST_F(OrderReader, TheReaderNeverSavesItsWarnings) {
    const WStr p = writeTable("n.xlsx", {{u"Art_No", u"Bkd_Qty"}, {49999999, 0}});
    OrderImportCounts counts;
    EXPECT_TRUE(readOrderRows(ExlRef(p, 0), 0, false, &counts).empty());
    EXPECT_EQ(counts.missingArticle, 1);
    Exl again(ExlRef(p, 0));
    EXPECT_EQ(again.getText(1, 30), WStr());
    EXPECT_EQ(again.getText(1, 31), WStr());
}

// With no needed dispatch date, or one on D, the window runs from D-1 to D+1. A later date moves
// the end to it (D+4) and an earlier one moves the start to it (D-3). lastDay is the needed date
// only when it falls after D, and D otherwise.
TEST_F(OrderReader, OnTimeWindowFollowsTheNeededDispatchDate) {
    struct Case {
        int32_t needDsp;  // offset from D; kNone for an empty cell
        int32_t from;
        int32_t to;
    };
    constexpr int32_t kNone = 1000;
    for (const Case& c : {Case{kNone, -1, 1}, Case{0, -1, 1}, Case{4, -1, 4}, Case{-3, -3, 1}}) {
        SCOPED_TRACE(c.needDsp);
        OrderRow r;
        r.origDate = kD;
        r.needDspDate = c.needDsp == kNone ? 0 : kD + c.needDsp;
        r.deriveDates();
        EXPECT_EQ(r.onTimeFrom, kD + c.from);
        EXPECT_EQ(r.onTimeTo, kD + c.to);
        EXPECT_EQ(r.lastDay(), c.needDsp != kNone && c.needDsp > 0 ? kD + c.needDsp : kD);
    }
}

// Rcv_Date 20260219 lies 20 days before D, so leadTime is 20 while leadTimeCap stops at 10. The
// scores below fall with distance from D on either side: 1 within a day, 0.9 at two, 0.75 at five,
// 0.5 at ten and 0 at eleven.
TEST_F(OrderReader, OnTimeScoreUsesTheUncappedLeadTime) {
    const auto rows = read({{u"Art_No", u"Bkd_Qty", u"Orig_Date", u"Rcv_Date"},
                            {40000010, 10, kDYmd, 20260219},
                            {40000010, 20, kDYmd}});
    ASSERT_EQ(rows.size(), 2u);
    const OrderRow& r = rows[0];
    EXPECT_EQ(r.origDate, kD);
    EXPECT_EQ(r.rcvDate, kD - 20);
    EXPECT_EQ(r.leadTime, 20);
    EXPECT_EQ(r.leadTimeCap, 10);
    struct Case {
        int32_t offset;
        float score;
    };
    for (const Case& c : {Case{5, 0.75f}, Case{-5, 0.75f}, Case{10, 0.5f}, Case{11, 0.0f}, Case{1, 1.0f},
                          Case{-1, 1.0f}, Case{0, 1.0f}, Case{2, 0.9f}}) {
        SCOPED_TRACE(c.offset);
        EXPECT_FLOAT_EQ(r.otdOnDay(kD + c.offset), c.score);
    }
    // daysSinceRcv counts from the receipt date D-20, so D+2 gives 22; D-3 lies 3 days from the
    // order date.
    EXPECT_EQ(r.daysSinceRcv(kD + 2), 22);
    EXPECT_EQ(r.daysFromOrig(kD - 3), 3);
    // Without a receipt date the score is 0 even inside the window.
    for (int32_t offset : {-1, 0, 1, 5}) EXPECT_EQ(rows[1].otdOnDay(kD + offset), 0.0f);
}

// Price 12.345 becomes 1235 hundredths. Without Price, Bal_Val 1000.00 over 30 pieces gives 3333.
// Without either column the price comes from the article's unit weight, and value(30) is 30 x 592.
TEST_F(OrderReader, PriceComesFromPriceThenBalValThenTheUnitWeight) {
    const auto priced = read({{u"Art_No", u"Bkd_Qty", u"Price", u"Bal_Val"}, {40000010, 30, 12.345, 1000}});
    ASSERT_EQ(priced.size(), 1u);
    EXPECT_EQ(priced[0].unitPrice, 1235);
    const auto byValue = read({{u"Art_No", u"Bkd_Qty", u"Bal_Val"}, {40000010, 30, 1000.00}, {40000010, 25, 7}});
    ASSERT_EQ(byValue.size(), 2u);
    EXPECT_EQ(byValue[0].unitPrice, 3333);  // 100000 / 30
    // The second row's 25 pieces were first raised to 10, so the price divides by the adjusted
    // quantity, not the one in the sheet.
    EXPECT_EQ(byValue[1].unitPrice, 70);    // 700 over the final quantity 10
    const auto byWeight = read({{u"Art_No", u"Bkd_Qty"}, {40000010, 30}});
    ASSERT_EQ(byWeight.size(), 1u);
    EXPECT_EQ(byWeight[0].unitPrice, 592);
    EXPECT_EQ(byWeight[0].value(30), 17760);
}

// qSynthetic is 1 only when Order is 0 and a note is present. A zero order without a note, a note
// with a nonzero order, or a note with no Order column at all each give 0.
TEST_F(OrderReader, ASyntheticRowNeedsOrderZeroAndANote) {
    const auto withOrder = read({{u"Art_No", u"Bkd_Qty", u"Order", u"Synthetic Order Note"},
                                 {40000010, 10, 0, u"added"},
                                 {40000010, 10, 0},
                                 {40000010, 10, 123456, u"added"}});
    ASSERT_EQ(withOrder.size(), 3u);
    EXPECT_EQ(withOrder[0].qSynthetic, 1);
    EXPECT_EQ(withOrder[1].qSynthetic, 0);
    EXPECT_EQ(withOrder[2].qSynthetic, 0);
    EXPECT_EQ(withOrder[2].orderNo, 123456u);
    const auto noOrder = read({{u"Art_No", u"Bkd_Qty", u"Synthetic Order Note"}, {40000010, 10, u"added"}});
    ASSERT_EQ(noOrder.size(), 1u);
    EXPECT_EQ(noOrder[0].qSynthetic, 0);
}

// Under quav, the 385-STO key gets its low bit on the PM_Code 1 row and not on the PM_Code 2 row,
// whatever ERcv says. For 236-STO the bit follows ERcv. The raw eRcv and pmCode are kept as read,
// and rcvIndex maps the flagged key to the same index as the plain key.
TEST_F(OrderReader, QuavStoReceiversTakeTheEKeyUnlessPmCodeIsTwo) {
    useAccount(u"quav");
    addArticle(70000001, 10);
    const auto rows = read({{u"Art_No", u"Bkd_Qty", u"Rcv", u"ERcv", u"PM_Code"},
                            {70000001, 10, u"385-STO", 1, 2},
                            {70000001, 10, u"385-STO", 0, 1},
                            {70000001, 10, u"236-STO", 1, 2},
                            {70000001, 10, u"236-STO", 0, 1}});
    ASSERT_EQ(rows.size(), 4u);
    const RcvUnitKey k385 = RcvUnitKeys::make(u"385-STO", false);
    const RcvUnitKey k236 = RcvUnitKeys::make(u"236-STO", false);
    EXPECT_EQ(rows[0].rcvKey, k385);
    EXPECT_EQ(rows[1].rcvKey, k385 | 1u);
    EXPECT_EQ(rows[2].rcvKey, k236 | 1u);
    EXPECT_EQ(rows[3].rcvKey, k236);
    EXPECT_EQ(rows[1].eRcv, 0);
    EXPECT_EQ(rows[1].pmCode, 1);
    EXPECT_EQ(rows[1].rcvIndex(), RcvUnitKeys::rcvIndex(k385));
}

// Prices of 1e12 and -1e12 clamp to the int32 ends, and 2.5 becomes 250 hundredths. Order numbers
// are clamped to int64 and keep only their low 48 bits.
TEST_F(OrderReader, OutOfRangeNumbersKeepToTheirBounds) {
    const auto rows = read({{u"Art_No", u"Bkd_Qty", u"Price", u"Order", u"Order_Seq"},
                            {40000010, 10, 1e12, 1e30, 7},
                            {40000010, 10, -1e12, -5, 8},
                            {40000010, 10, 2.5, 281474976710657.0, 9}});
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].unitPrice, std::numeric_limits<int32_t>::max());
    EXPECT_EQ(rows[0].orderNo, 0xFFFFFFFFFFFFu);  // low 48 bits of the largest int64
    // value multiplies in 64 bits, so ten times the int32 maximum comes back exact.
    EXPECT_EQ(rows[0].value(10), int64_t{10} * std::numeric_limits<int32_t>::max());
    EXPECT_EQ(rows[1].unitPrice, std::numeric_limits<int32_t>::min());
    // -5 + 0.5 truncates to -4.
    EXPECT_EQ(rows[1].orderNo, static_cast<uint64_t>(int64_t{-4}) & 0xFFFFFFFFFFFFu);
    EXPECT_EQ(rows[2].unitPrice, 250);
    EXPECT_EQ(rows[2].orderNo, 1u);  // 2^48 + 1 keeps its low 48 bits
    EXPECT_EQ(rows[2].orderSeq, 9);
}

// The counts start at {10, 20, 30}. Each of the two reads adds one missing article, one zero
// quantity and one adjusted 5, so the reader adds to the counts it is given and never resets them.
TEST_F(OrderReader, CountsOnlyAddUp) {
    const WStr p = writeTable("k.xlsx", {{u"Art_No", u"Bkd_Qty"}, {49999999, 10}, {40000010, 0}, {40000010, 5}});
    OrderImportCounts counts{10, 20, 30};
    readOrderRows(ExlRef(p, 0), 0, false, &counts);
    readOrderRows(ExlRef(p, 0), 0, false, &counts);
    EXPECT_EQ(counts, (OrderImportCounts{12, 22, 32}));
}

// Under quav, huge Bal_Val, BalNetVol and BalGroWei values clamp. The price becomes the int32
// maximum divided by the quantity 10, the article's volume becomes the int64 maximum and its
// weight the int32 maximum.
TEST_F(OrderReader, OutOfRangeValuesAndVolumesKeepToTheirBounds) {
    useAccount(u"quav");
    const int32_t ja = addArticle(70000001, 10);
    const auto rows = read({{u"Art_No", u"Bkd_Qty", u"Bal_Val", u"BalNetVol", u"BalGroWei"},
                            {70000001, 10, 1e300, 1e300, 1e300}});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].unitPrice, std::numeric_limits<int32_t>::max() / 10);
    EXPECT_EQ(theArtMaster.at(ja).volOwn, std::numeric_limits<int64_t>::max());
    EXPECT_EQ(theArtMaster.at(ja).wtOwn, std::numeric_limits<int32_t>::max());
}

TEST_F(OrderReader, AValueOverANegativeQuantityKeepsToTheBounds) {
    // One piece a unit, so that a negative quantity stays as it is.
    addArticle(40000001, 1);
    const int32_t highest = std::numeric_limits<int32_t>::max();
    // Each case gives a negative piece count, the Bal_Val over it, and the unit price expected
    // after dividing the value in hundredths by the count and clamping to int32.
    const struct {
        double qty, value;
        int32_t price;
    } cases[] = {
        {-1, -1e300, highest},      // the lowest hundredths over -1 would be 2^31
        {-2, -1e300, 1073741824},   // 2^31 / 2
        {-1, 1e300, -highest},
        {-1, -21474836.48, highest},  // -2^31 hundredths
        {-1, -21474836.47, highest},  // 1 - 2^31 hundredths: exactly the largest
        {-4, 10.00, -250},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.qty << " pieces worth " << c.value);
        const auto rows = read({{u"Art_No", u"Bkd_Qty", u"Bal_Val"}, {40000001, c.qty, c.value}});
        ASSERT_EQ(rows.size(), 1u);
        // The quantity comes back unchanged, so no whole-unit adjustment took place.
        EXPECT_EQ(rows[0].qty, static_cast<int32_t>(c.qty));
        EXPECT_EQ(rows[0].unitPrice, c.price);
    }
}

// Under quav, BalNetVol and BalGroWei rows overwrite the article's own volume and weight unless
// the flag passed to readOrderRows is true. A read with the flag false sets qVolOwn and qWtOwn to
// 1 and keeps the last row's 0.25 and 20, stored as 250000000 and 20000.
TEST_F(OrderReader, OrderGivenVolumesAndWeightsUpdateTheArticleWhileTheSwitchesAreOn) {
    useAccount(u"quav");
    const int32_t ja = addArticle(70000001, 10);
    const OrderTable table = {{u"Art_No", u"Bkd_Qty", u"BalNetVol", u"BalGroWei"},
                              {70000001, 10, 0.125, 12.5},
                              {70000001, 10, 0.25, 20}};
    readOrderRows(ExlRef(writeTable("v.xlsx", table), 0), 0, true, nullptr);
    EXPECT_EQ(theArtMaster.at(ja).qVolOwn, 0);
    EXPECT_EQ(theArtMaster.at(ja).qWtOwn, 0);
    // The same file is written again and read with the flag false.
    readOrderRows(ExlRef(writeTable("v.xlsx", table), 0), 0, false, nullptr);
    EXPECT_EQ(theArtMaster.at(ja).qVolOwn, 1);
    EXPECT_EQ(theArtMaster.at(ja).volOwn, 250000000);  // the last row wins
    EXPECT_EQ(theArtMaster.at(ja).qWtOwn, 1);
    EXPECT_EQ(theArtMaster.at(ja).wtOwn, 20000);
    EXPECT_EQ(theArtMaster.at(ja).volWt(), VolWt(250000000, 20000));

    // The same table under vamo0 leaves the newly added article's volume and weight flags at 0.
    useAccount(u"vamo0");
    const int32_t other = addArticle(70000001, 10);
    readOrderRows(ExlRef(writeTable("v.xlsx", table), 0), 0, false, nullptr);
    EXPECT_EQ(theArtMaster.at(other).qVolOwn, 0);
    EXPECT_EQ(theArtMaster.at(other).qWtOwn, 0);
}

// A date text that cannot be parsed makes readOrderRows throw; the reader lets the error through.
TEST_F(OrderReader, AnUnreadableDateTextPassesTheParsersError) {
    const WStr p = writeTable("d.xlsx", {{u"Art_No", u"Bkd_Qty", u"Orig_Date"}, {40000010, 10, u"2026-ab-11"}});
    EXPECT_ANY_THROW(readOrderRows(ExlRef(p, 0), 0, false, nullptr));
}

// A date text, a spreadsheet serial and a yyyymmdd number all become day numbers; NDD fills
// needDspDate.
TEST_F(OrderReader, DateTextsAndSerialsReadAsDays) {
    const auto rows = read({{u"Art_No", u"Bkd_Qty", u"Orig_Date", u"Rcv_Date", u"NDD"},
                            {40000010, 10, u"2026-03-11", 46073, kDYmd + 2}});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].origDate, kD);
    EXPECT_EQ(rows[0].rcvDate, ymdDayOf(2026, 2, 20));  // serial 46073
    EXPECT_EQ(rows[0].needDspDate, kD + 2);
}

// applyTabLocalPayload creates a tab-5 copy of art10 and returns its index. A tab-0 read still
// finds the catalogue article. A tab-5 read finds the local copy for 40000010 and falls back to
// the catalogue for 40000008.
TEST_F(OrderReader, TabScopedReadsFindArticlesByNameId) {
    Art payload = theArtMaster.at(art10);
    const int32_t local = theArtMaster.applyTabLocalPayload(art10, 5, payload);
    const auto catalog = read({{u"Art_No", u"Bkd_Qty"}, {40000010, 10}}, nullptr, 0);
    const auto tab = read({{u"Art_No", u"Bkd_Qty"}, {40000010, 10}, {40000008, 8}}, nullptr, 5);
    ASSERT_EQ(catalog.size(), 1u);
    EXPECT_EQ(catalog[0].ja, art10);
    ASSERT_EQ(tab.size(), 2u);
    EXPECT_EQ(tab[0].ja, local);
    EXPECT_EQ(tab[1].ja, art8);  // no tab row: the catalog's
}

// ---- Preflight and summary texts -------------------------------------------

struct PreflightCase {
    const char* what;
    int kind;  // 0 unreadable, 1 no Art_No, 2 no quantity, 3 no valid row, 4 fine
};

// checkOrderFile returns one sentence per failure kind in the language chosen by
// theAccountProfile.chineseUi, and an empty text for a usable file.
TEST_F(OrderReader, PreflightSentencesInBothLanguages) {
    const WStr zh[] = {u"订单文件装箱失败：无法读取这个 Excel 工作表。请检查文件格式或表序号，然后重试。",
                       u"订单文件装箱失败：缺少 Art_No 列。请检查订单文件后重试。",
                       u"订单文件装箱失败：缺少数量列（Bkd_Qty、Orig_Qty、Csm_Qty 或 Bal_Qty）。请检查订单文件后重试。",
                       u"订单文件装箱失败：没有读到有效订单行。请检查货号、数量和 masterdata 后重试。", u""};
    const WStr en[] = {
        u"Order file load failed: cannot read this Excel sheet. Check the file format or sheet number, then retry.",
        u"Order file load failed: missing Art_No column. Check the order file, then retry.",
        u"Order file load failed: missing quantity column (Bkd_Qty, Orig_Qty, Csm_Qty, or Bal_Qty). Check the "
        u"order file, then retry.",
        u"Order file load failed: no valid order rows were found. Check article numbers, quantities, and "
        u"masterdata, then retry.",
        u""};
    // Plain text under a workbook name, so the sheet cannot be read at all.
    const std::string junk = (folder_ / "junk.xlsx").string();
    {
        FILE* f = std::fopen(junk.c_str(), "wb");
        std::fputs("this is not a workbook", f);
        std::fclose(f);
    }
    // The refs follow the kinds in order: an unreadable file, ArtNo in place of Art_No, only a Qty
    // column, Bal_Qty rows that are all skipped, and a good Orig_Qty file.
    const ExlRef refs[] = {
        ExlRef(utf8ToWStr(junk), 0),
        ExlRef(writeTable("a.xlsx", {{u"ArtNo", u"Bkd_Qty"}, {40000010, 10}}), 0),
        ExlRef(writeTable("b.xlsx", {{u"Art_No", u"Qty"}, {40000010, 10}}), 0),
        ExlRef(writeTable("c.xlsx", {{u"Art_No", u"Bal_Qty"}, {49999999, 10}, {40000010, 0}}), 0),
        ExlRef(writeTable("e.xlsx", {{u"Art_No", u"Orig_Qty"}, {40000010, 10}}), 0),
    };
    for (int kind = 0; kind < 5; ++kind) {
        SCOPED_TRACE(kind);
        theAccountProfile.chineseUi = true;
        EXPECT_EQ(checkOrderFile(refs[kind], 0, false), zh[kind]);
        theAccountProfile.chineseUi = false;
        EXPECT_EQ(checkOrderFile(refs[kind], 0, false), en[kind]);
    }
    // A bad date on the way is an unreadable sheet too.
    const ExlRef badDate(writeTable("f.xlsx", {{u"Art_No", u"Bkd_Qty", u"Rcv_Date"}, {40000010, 10, u"2026-xy-11"}}), 0);
    EXPECT_EQ(checkOrderFile(badDate, 0, false), en[0]);
    // A sheet of more cells than the workbook layer reads names that limit.
    std::string rows = "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Art_No</t></is></c></row><row r=\"2\">";
    // One header cell plus kXlsxMaxSheetCells empty cells exceeds the limit by one. The error
    // appends the limit and the sheet name to the unreadable-sheet sentence.
    for (int32_t i = 0; i < kXlsxMaxSheetCells; ++i) rows += "<c/>";
    const std::filesystem::path big = folder_ / "big.xlsx";
    writeXlsx(big, {{"orders", worksheetXml(rows + "</row>")}});
    EXPECT_EQ(checkOrderFile(ExlRef(utf8ToWStr(big.string()), 0), 0, false),
              en[0] + u" xlsx worksheet holds more than 1,000,000 cells: orders");
}

// Empty counts give an empty summary. Each nonzero count adds its own line, joined by newlines in
// the order missing articles, zero quantities, then adjusted quantities, and zero counts add
// nothing.
TEST_F(OrderReader, SummaryLinesInBothLanguages) {
    theAccountProfile.chineseUi = true;
    EXPECT_EQ(orderImportSummary({}), WStr());
    EXPECT_EQ(orderImportSummary({3, 0, 0}), WStr(u"3行订单因找不到对应的货物资料而未导入。"));
    EXPECT_EQ(orderImportSummary({1200, 2, 5}),
              WStr(u"1200行订单因找不到对应的货物资料而未导入。\n2行订单因数量为零而未导入。\n"
                   u"按现有导入规则，5行订单中的非整托数量已调整为每行1整托。核对导入后的数量。"));
    theAccountProfile.chineseUi = false;
    EXPECT_EQ(orderImportSummary({0, 2, 0}), WStr(u"2 order rows with zero quantity were skipped."));
    EXPECT_EQ(orderImportSummary({1200, 0, 4}),
              WStr(u"1200 order rows were skipped because their article data could not be found.\n"
                   u"Under the existing import rule, 4 order rows with non-whole-pallet quantities were changed to "
                   u"1 whole pallet each. Check the imported quantities."));
}

}  // namespace
