/*
 * Tests the receivers master: loading names, weight caps and countries from a sheet found by its
 * headers, growing it on demand through RcvUnitKeys, the two keys each receiver has,
 * account-dependent texts, domestic lead times and tracked bytes. The fixture empties the global
 * master and selects an account before each test, while its ScopedRestore members bring back the
 * global master and account profile afterwards. TodayScope pins today for results that depend on
 * the date. Each sheet is written as a new xlsx file in a test folder.
 */
#include "load/rcv_master.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "config/account_profile.h"
#include "config/settings.h"
#include "core/date.h"
#include "core/text.h"
#include "load/rcv_unit_key.h"
#include "masters/masters_fixture.h"
#include "support/scoped_state.h"
#include "workbook/exl.h"
#include "workbook/test_folder.h"

namespace {

// Today fixed for a test, and the real today afterwards.
class TodayScope {
public:
    // setToday here pairs with resetToday in the destructor; copying is deleted so only one object
    // ever resets the day.
    explicit TodayScope(const WStr& day) { setToday(day); }
    ~TodayScope() { resetToday(); }
    TodayScope(const TodayScope&) = delete;
    TodayScope& operator=(const TodayScope&) = delete;
};

class RcvMasterTest : public testing::Test {
protected:
    void SetUp() override {
        // Each test starts from an empty global master, so receiver indices begin at 0; the
        // ScopedRestore member still restores the previous master after the test.
        theRcvMaster = RcvMaster();
        MastersScope::useAccount(u"vamo0");
    }

    static void useAccount(const WStr& code) { MastersScope::useAccount(code); }

    // A receivers sheet with the given header and rows of cells (a cell
    // holding a number when it parses as one).
    WStr sheet(const std::vector<WStr>& header, const std::vector<std::vector<WStr>>& rows) {
        // The counter gives each sheet of a test its own file, e.g. rcv1.xlsx, then rcv2.xlsx.
        const WStr path = utf8ToWStr((folder_ / ("rcv" + std::to_string(++files_) + ".xlsx")).string());
        EXPECT_TRUE(Exl::createNew(path, u"收货方"));
        Exl book(ExlRef(path, 0));
        book.setRowTexts(0, header);
        for (size_t r = 0; r < rows.size(); ++r) {
            for (size_t c = 0; c < rows[r].size(); ++c) {
                const WStr& v = rows[r][c];
                // Row 0 holds the header, so data row r is written to sheet row r + 1.
                const int32_t row = static_cast<int32_t>(r + 1);
                const int32_t col = static_cast<int32_t>(c);
                // An empty text is not written at all, so that cell stays blank.
                if (v.empty()) continue;
                // A leading '#' marks a number: the rest is written as a number cell, e.g. "#12.5"
                // becomes 12.5.
                if (v[0] == u'#')
                    book.setNumberText(row, col, v.substr(1));
                else
                    book.setText(row, col, v);
            }
        }
        EXPECT_TRUE(book.save());
        return path;
    }

private:
    TestFolder folder_;
    int files_ = 0;
    ScopedRestore<RcvMaster> master_{theRcvMaster};
    ScopedRestore<AccountProfile> profile_{theAccountProfile};
};

TEST_F(RcvMasterTest, LoadReadsNamesCapsAndCountriesByHeader) {
    RcvMaster m;
    // A stale entry is put in first so the test can show that load discards it.
    m.indexOf(u"OLD");
    // Columns in another order than the writer of the masterdata uses;
    // "#" marks a number cell.
    m.load(ExlRef(sheet({u"R_Cty", u"Rcv", u"Note", u"限重"},
                        {{u"CN", u"111-AA", u"x", u"#12.5"},
                         {u"US", u"#384", u"", u""},
                         {u"AU", u"222-BB", u"", u"#3000000"},
                         {u"DE", u"111-AA", u"", u"#-0.0004"}}),
                  0));
    // The receiver written as the number 384 is read back as the text "384".
    EXPECT_EQ(m.names, (std::vector<WStr>{u"111-AA", u"384", u"222-BB", u"111-AA"}));
    // Caps are read in kilograms and held in grams: 12.5 gives 12500; 3,000,000 kg is 3e9 g, above
    // the int32 maximum of 2,147,483,647, so it is held at that maximum; -0.0004 kg gives 0.
    EXPECT_EQ(m.weightCaps,
              (std::vector<int32_t>{12500, 0, std::numeric_limits<int32_t>::max(), 0}))
        << "kilograms to grams, an empty cell 0, beyond 32 bits held at the limit";
    EXPECT_EQ(m.countries, (std::vector<WStr>{u"CN", u"US", u"AU", u"DE"}));
    // Four rows but three distinct names, since 111-AA appears twice; size() below counts rows,
    // not names.
    EXPECT_EQ(m.index.size(), 3u);
    EXPECT_EQ(m.indexOf(u"111-AA"), 3) << "a receiver listed twice maps to its later row";
    EXPECT_EQ(m.indexOf(u"384"), 1);
    EXPECT_EQ(m.index.count(u"OLD"), 0u) << "a load empties the master first";
    EXPECT_EQ(m.size(), 4);
}

TEST_F(RcvMasterTest, ASheetWithoutItsHeadersOrRowsLeavesTheMasterEmpty) {
    struct Case {
        const char* name;
        std::vector<WStr> header;
        std::vector<std::vector<WStr>> rows;
    };
    // Each case lacks something load needs: a country or cap column, a header equal to "Rcv"
    // rather than merely containing it, or a name in the first data row; in the last case even the
    // valid second row is not read.
    const std::vector<Case> cases = {
        {"no country column", {u"Rcv", u"限重"}, {{u"111-AA", u"#1"}}},
        {"no cap column", {u"Rcv", u"R_Cty"}, {{u"111-AA", u"CN"}}},
        {"a header that only contains the name", {u"Rcv code", u"限重", u"R_Cty"}, {{u"111-AA", u"#1", u"CN"}}},
        {"no data in row 1", {u"Rcv", u"限重", u"R_Cty"}, {{u"", u"#1", u"CN"}, {u"111-AA", u"#1", u"CN"}}},
    };
    for (const Case& k : cases) {
        RcvMaster m;
        // The stale entry shows that a failed load still clears the master.
        m.indexOf(u"OLD");
        m.load(ExlRef(sheet(k.header, k.rows), 0));
        EXPECT_TRUE(m.names.empty() && m.weightCaps.empty() && m.countries.empty() && m.index.empty()) << k.name;
    }
}

TEST_F(RcvMasterTest, NamesMetOnDemandGetTheDefaultCapAndNoCountry) {
    useAccount(u"quav");
    TodayScope today(u"2025-05-30");
    // An unknown name is appended to the global master; its keys are 2 * index and 2 * index + 1
    // for the E flag, so 555-NEW at index 0 with E gives 1 and 556-NEW at index 1 without E gives
    // 2.
    const RcvUnitKey k = RcvUnitKeys::make(u"555-NEW", true);
    EXPECT_EQ(k, 1u);
    EXPECT_EQ(RcvUnitKeys::make(u"556-NEW", false), 2u);
    EXPECT_EQ(RcvUnitKeys::make(u"555-NEW", false), 0u) << "a known name keeps its index";
    // The default cap is 26,000,000 g, i.e. 26,000 kg.
    EXPECT_EQ(theRcvMaster.weightCap(0), 26000000);
    EXPECT_EQ(RcvUnitKeys::weightCap(k), 26000000);
    EXPECT_EQ(theRcvMaster.countries[0], u"");
    EXPECT_EQ(theRcvMaster.shipByDay(0), ymdDay(u"2025-06-05")) << "quav: four working days without a country";
    EXPECT_EQ(theRcvMaster.size(), 2);
    // Two receivers, two keys each.
    EXPECT_EQ(theRcvMaster.keyCount(), 4);
}

TEST_F(RcvMasterTest, KeysOfAReceiver) {
    for (const char16_t* n : {u"A", u"B", u"C", u"D", u"E"}) theRcvMaster.indexOf(n);
    EXPECT_EQ(theRcvMaster.keyCount(), 10);
    for (uint32_t i = 0; i < 5; ++i) {
        // Keys 2i and 2i + 1 both belong to receiver i; only the odd key carries the E flag.
        EXPECT_EQ(RcvUnitKeys::rcvIndex(2 * i), i);
        EXPECT_EQ(RcvUnitKeys::rcvIndex(2 * i + 1), i);
        EXPECT_FALSE(RcvUnitKeys::qE(2 * i));
        EXPECT_TRUE(RcvUnitKeys::qE(2 * i + 1));
        EXPECT_EQ(RcvUnitKeys::rcvName(2 * i + 1), theRcvMaster.names[i]);
        EXPECT_EQ(theRcvMaster.key(theRcvMaster.names[i], true), 2 * i + 1);
    }
    // Of the keys 5, 2, 4, 3, 9 only 5 and 4 belong to receiver 2 (keys 4 and 5), and they come
    // back in input order.
    EXPECT_EQ(RcvUnitKeys::keysOfReceiver({5, 2, 4, 3, 9}, 2), (std::vector<RcvUnitKey>{5, 4}));
    // Receiver 3 would own keys 6 and 7, neither of which is given.
    EXPECT_TRUE(RcvUnitKeys::keysOfReceiver({5, 2}, 3).empty());
}

TEST_F(RcvMasterTest, AReceiverTheMasterDoesNotHoldIsAnOutOfRangeError) {
    theRcvMaster.indexOf(u"A");
    // Only std::out_of_range with the message "invalid vector subscript" passes; a call that does
    // not throw records a failure, and any other exception type escapes and fails the test.
    auto expectSubscriptError = [](auto call, const char* name) {
        try {
            call();
            ADD_FAILURE() << name << ": no error";
        } catch (const std::out_of_range& e) {
            EXPECT_STREQ(e.what(), "invalid vector subscript") << name;
        }
    };
    expectSubscriptError([] { theRcvMaster.name(-1); }, "name(-1)");
    // With the single receiver A, index 1 is one past the end.
    expectSubscriptError([] { theRcvMaster.name(1); }, "name(size)");
    expectSubscriptError([] { theRcvMaster.weightCap(-1); }, "weightCap(-1)");
    expectSubscriptError([] { RcvUnitKeys::rcvName(kNoRcvUnitKey); }, "rcvName(none)");
    expectSubscriptError([] { RcvUnitKeys::weightCap(kNoRcvUnitKey); }, "weightCap(none)");
    // Keys 2 and 3 belong to receiver 1, which does not exist while only A is held.
    expectSubscriptError([] { RcvUnitKeys::rcvName(2); }, "rcvName of receiver 1");
    expectSubscriptError([] { RcvUnitKeys::text(3); }, "text of receiver 1");
    EXPECT_EQ(theRcvMaster.name(0), u"A");
}

TEST_F(RcvMasterTest, DisplayAndShortTexts) {
    struct Case {
        const char16_t* account;
        const char16_t* name;
        bool e;
        const char16_t* text;
        const char16_t* shortText;
    };
    // The texts depend on the account and the E flag: under quav the STO receivers get " 1" or "
    // 2", other accounts' E keys get "e" or, under benk, a "DD" form; short texts keep what
    // precedes the first dash plus the E mark, e.g. 022-DT gives 022 and 022DD.
    const std::vector<Case> cases = {
        {u"benk", u"022-DT", false, u"022-DT", u"022"},
        {u"benk", u"022-DT", true, u"022-DD", u"022DD"},
        {u"benk", u"A", true, u"ADD", u"ADD"},
        {u"benk", u"384-STO", true, u"384-SDD", u"384DD"},
        {u"quav", u"919-STO", false, u"919-STO 2", u"919"},
        {u"quav", u"919-STO", true, u"919-STO 1", u"919e"},
        {u"quav", u"258-DT", true, u"258-DTe", u"258e"},
        {u"quav", u"919-sto", true, u"919-stoe", u"919e"},
        {u"gort", u"919-STO", false, u"919-STO", u"919"},
        {u"gort", u"919-STO", true, u"919-STOe", u"919e"},
        {u"vamo0", u"AB", true, u"ABe", u"ABe"},
    };
    for (const Case& k : cases) {
        useAccount(k.account);
        // make registers each name in the global master, which is not emptied between cases; a
        // name met again keeps its index.
        const RcvUnitKey key = RcvUnitKeys::make(k.name, k.e);
        const std::string label = wstrToUtf8(WStr(k.account) + u" " + k.name);
        EXPECT_EQ(RcvUnitKeys::text(key), k.text) << label << (k.e ? " E" : "");
        EXPECT_EQ(RcvUnitKeys::shortText(key), k.shortText) << label << (k.e ? " E" : "");
    }
    useAccount(u"vamo0");
    const RcvUnitKey a = RcvUnitKeys::make(u"022-DT", false);
    const RcvUnitKey b = RcvUnitKeys::make(u"258-DT", true);
    // listText joins the keys' texts with ", "; an empty list gives an empty text.
    EXPECT_EQ(RcvUnitKeys::listText({a, b}), u"022-DT, 258-DTe");
    EXPECT_EQ(RcvUnitKeys::listText({b}), u"258-DTe");
    EXPECT_EQ(RcvUnitKeys::listText({}), u"");
}

TEST_F(RcvMasterTest, StoReceiversAreThoseOfQuav) {
    struct Case {
        const char16_t* account;
        const char16_t* name;
        bool sto;
    };
    // STO holds only under quav and only for the exact names 384-STO, 385-STO and 919-STO: a
    // different number, lower case, a trailing space or another account does not count.
    const std::vector<Case> cases = {
        {u"quav", u"384-STO", true},  {u"quav", u"385-STO", true},   {u"quav", u"919-STO", true},
        {u"quav", u"386-STO", false}, {u"quav", u"384-sto", false},  {u"quav", u"384-STO ", false},
        {u"benk", u"384-STO", false}, {u"vamo0", u"919-STO", false},
    };
    for (const Case& k : cases) {
        useAccount(k.account);
        EXPECT_EQ(qStoReceiver(k.name), k.sto) << wstrToUtf8(WStr(k.account) + u" " + k.name);
        // qSto on a receiver's key must agree with qStoReceiver on its name.
        EXPECT_EQ(RcvUnitKeys::qSto(RcvUnitKeys::make(k.name, false)), k.sto);
    }
}

// From Friday 2025-05-30: 2 working days reach Tuesday 06-03, 3 Wednesday
// 06-04 and 4 Thursday 06-05.
TEST_F(RcvMasterTest, DomesticReceiversAndLeadTimes) {
    struct Case {
        const char16_t* account;
        const char16_t* country;
        bool domestic;
        const char16_t* day;
    };
    // Only the exact upper-case "CN" is domestic for quav, and for quav a domestic receiver gets
    // two working days, any other four; under benk and vamo0 the countries given are domestic with
    // three working days.
    const std::vector<Case> cases = {
        {u"quav", u"CN", true, u"2025-06-03"},   {u"quav", u"AU", false, u"2025-06-05"},
        {u"quav", u"", false, u"2025-06-05"},    {u"quav", u"CNX", false, u"2025-06-05"},
        {u"quav", u"cn", false, u"2025-06-05"},  {u"benk", u"AU", true, u"2025-06-04"},
        {u"vamo0", u"CN", true, u"2025-06-04"},
    };
    TodayScope today(u"2025-05-30");
    for (const Case& k : cases) {
        useAccount(k.account);
        RcvMaster m;
        m.countries = {k.country};
        const std::string label = wstrToUtf8(WStr(k.account) + u" " + k.country);
        EXPECT_EQ(m.qCountryCn(0), k.domestic) << label;
        EXPECT_EQ(m.shipByDay(0), ymdDay(k.day)) << label;
        // shipByDayAtLeast gives the later of the given day and the ship-by day: 06-20 is later
        // and stays, 06-02 is earlier and yields the ship-by day.
        EXPECT_EQ(m.shipByDayAtLeast(0, ymdDay(u"2025-06-20")), ymdDay(u"2025-06-20")) << label;
        EXPECT_EQ(m.shipByDayAtLeast(0, ymdDay(u"2025-06-02")), ymdDay(k.day)) << label;
    }
}

TEST_F(RcvMasterTest, TargetsUseTheReceiversCap) {
    theRcvMaster.indexOf(u"A");
    theRcvMaster.weightCaps[0] = 12500000;
    ShipmentReqSettings settings;
    settings.groWtRate.value = 0.5f;
    // The weight target is the cap times groWtRate: 12,500,000 g * 0.5 = 6,250,000 g.
    const VolWt t = theRcvMaster.targets(settings, 0);
    EXPECT_EQ(t.weight, 6250000);
    EXPECT_EQ(t.volume, settings.targetNetVolume());
    // Receiver 1 does not exist in a one-receiver master.
    EXPECT_THROW(theRcvMaster.targets(settings, 1), std::out_of_range);
}

TEST_F(RcvMasterTest, TrackedBytes) {
    RcvMaster m;
    EXPECT_EQ(m.trackedBytes(), 0);
    m.names = {u"A", u"B", u"A"};
    m.countries = {u"", u"", u""};
    m.weightCaps = {1, 2, 3};
    m.index = {{u"A", 2}, {u"B", 1}};
    // 32 bytes per name and per country, 36 per index entry and 4 per cap: 96 + 96 + 72 + 12 =
    // 276; the index counts its two entries, not the three names.
    EXPECT_EQ(m.trackedBytes(), 32 * 3 + 32 * 3 + 36 * 2 + 4 * 3);
}

}  // namespace
