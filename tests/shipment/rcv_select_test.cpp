// The receiver panel: its records and small operations on hand-made panels,
// and the units built from a hand-made order sheet.
#include "shipment/rcv_select.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/date.h"
#include "core/text.h"
#include "orders/order_sheet.h"
#include "orders/order_sheet_fixture.h"
#include "support/scoped_state.h"

namespace {

constexpr int64_t kM3 = 1000000000;  // mm3 in one m3

CpRcvUnit unit(const char16_t* code, int32_t rcvIndex, int64_t prelimM3) {
    CpRcvUnit u;
    u.code = code;
    u.rcvIndex = rcvIndex;
    u.prelimVolume = prelimM3 * kM3;
    return u;
}

// Three receivers of 30, 20 and 10 m3, in selection order.
CpRcvPanel panel302010() {
    CpRcvPanel p;
    p.units = {unit(u"236-STO", 0, 30), unit(u"610-STO", 1, 20), unit(u"689-STO", 2, 10)};
    return p;
}

std::vector<bool> marks(const CpRcvPanel& p) {
    std::vector<bool> out;
    for (const CpRcvUnit& u : p.units) out.push_back(u.selected);
    return out;
}

TEST(CpRcvPanel, SelectionByVolumeTakesTheShortestPrefixThatReachesTheTarget) {
    struct Case {
        const char* name;
        int64_t target;
        bool takeAll;
        int32_t expectedCount;
        std::vector<bool> expected;
    };
    const Case cases[] = {
        {"45 m3: 30 + 20 reaches it", 45 * kM3, false, 2, {true, true, false}},
        {"50 m3: 30 + 20 equals it", 50 * kM3, false, 2, {true, true, false}},
        {"51 m3: every unit", 51 * kM3, false, 3, {true, true, true}},
        {"exactly the first unit's volume", 30 * kM3, false, 1, {true, false, false}},
        {"one mm3 above the first unit", 30 * kM3 + 1, false, 2, {true, true, false}},
        {"target 0 still takes the first", 0, false, 1, {true, false, false}},
        {"a negative target takes the first", -kM3, false, 1, {true, false, false}},
        {"missing volume sources take every unit", 0, true, 3, {true, true, true}},
    };
    for (const Case& c : cases) {
        CpRcvPanel p = panel302010();
        p.missingVfrSource = c.takeAll;
        // Marks and loaded volumes of an earlier selection are cleared first.
        p.units[2].selected = true;
        p.units[1].loadedVolume = 7;
        EXPECT_EQ(selectRcvUnitsByVolume(p, c.target), c.expectedCount) << c.name;
        EXPECT_EQ(marks(p), c.expected) << c.name;
        EXPECT_EQ(p.selectedCount(), c.expectedCount) << c.name;
        for (const CpRcvUnit& u : p.units) EXPECT_EQ(u.loadedVolume, 0) << c.name;
    }
}

TEST(CpRcvPanel, AnEmptyPanelSelectsNothingAndCountsAsAllSelected) {
    CpRcvPanel p;
    EXPECT_EQ(selectRcvUnitsByVolume(p, 45 * kM3), 0);
    EXPECT_EQ(p.selectedCount(), 0);
    EXPECT_TRUE(p.qAllSelected());
    EXPECT_FALSE(p.selectNext());
    EXPECT_EQ(p.totalVolume(), 0);
    EXPECT_FALSE(p.qActive());
}

TEST(CpRcvPanel, SelectNextMarksInUnitOrderAndReportsExhaustion) {
    CpRcvPanel p = panel302010();
    p.units[1].selected = true;  // marked by hand on the panel
    EXPECT_FALSE(p.qAllSelected());
    EXPECT_TRUE(p.selectNext());
    EXPECT_EQ(marks(p), (std::vector<bool>{true, true, false}));
    EXPECT_TRUE(p.selectNext());
    EXPECT_EQ(marks(p), (std::vector<bool>{true, true, true}));
    EXPECT_TRUE(p.qAllSelected());
    EXPECT_FALSE(p.selectNext());
    EXPECT_EQ(marks(p), (std::vector<bool>{true, true, true}));
    EXPECT_EQ(p.totalVolume(), 60 * kM3);
}

TEST(CpRcvPanel, SetSelectedByCodeNamesTheFirstUnitWithExactlyThatCode) {
    CpRcvPanel p = panel302010();
    p.units.push_back(unit(u"610-STO", 1, 5));  // a second entry of one receiver
    EXPECT_TRUE(p.setSelectedByCode(u"610-STO", true));
    EXPECT_EQ(marks(p), (std::vector<bool>{false, true, false, false}));
    EXPECT_FALSE(p.setSelectedByCode(u"610", true));       // a prefix is no code
    EXPECT_FALSE(p.setSelectedByCode(u"610-STO ", true));  // nor a longer text
    EXPECT_FALSE(p.setSelectedByCode(u"999-STO", true));
    EXPECT_EQ(marks(p), (std::vector<bool>{false, true, false, false}));
    EXPECT_TRUE(p.setSelectedByCode(u"610-STO", false));
    EXPECT_EQ(p.selectedCount(), 0);
}

TEST(CpRcvPanel, ActiveWithASheetAndMoreThanOneUnit) {
    OrderSheet sheet;
    struct Case {
        bool withSheet;
        size_t units;
        bool active;
    };
    const Case cases[] = {{true, 2, true}, {true, 1, false}, {false, 3, false}, {true, 0, false}};
    for (const Case& c : cases) {
        CpRcvPanel p = panel302010();
        p.units.resize(c.units);
        p.orderSheet = c.withSheet ? &sheet : nullptr;
        EXPECT_EQ(p.qActive(), c.active) << c.withSheet << " " << c.units;
    }
    CpRcvPanel p = panel302010();
    p.orderSheet = &sheet;
    p.balanceKind = 2;
    p.missingVfrSource = true;
    p.clear();
    EXPECT_EQ(p.orderSheet, nullptr);
    EXPECT_EQ(p.balanceKind, 0);
    EXPECT_TRUE(p.units.empty());
    EXPECT_FALSE(p.missingVfrSource);
}

TEST(CpRcvPanel, TextListsEveryUnitWithItsMarkAndVolumes) {
    CpRcvPanel p = panel302010();
    p.units[0].selected = true;
    p.units[0].loadedVolume = 12500000000;  // 12.5 m3
    p.units[1].selected = true;
    p.units[2].prelimVolume = 1234560000;  // 1.23456 m3
    EXPECT_EQ(wstrToUtf8(rcvUnitsText(p)),
              "rcvUnits=3, selected=2, missingVfrSource=NO, units=[236-STO*:30.00/12.50 610-STO*:20.00/0.00 "
              "689-STO:1.23/0.00 ]");
    CpRcvPanel empty;
    empty.missingVfrSource = true;
    EXPECT_EQ(wstrToUtf8(rcvUnitsText(empty)), "rcvUnits=0, selected=0, missingVfrSource=YES, units=[]");
}

// ---- Units built from an order sheet ------------------------------------------

using orderfix::article;
using orderfix::build;
using orderfix::row;

// One unit of either article is 1000 x 1000 x 1350 mm of net volume
// (1.35 m3) and weighs 240 kg; a has 10 pieces per unit, b 4.
class RcvUnitsOfASheet : public MastersTest {
protected:
    RcvUnitsOfASheet() : today_(theToday) {
        theToday = ymdDayOf(2026, 12, 15);
        a_ = article(u"10000001", 10);
        b_ = article(u"10000002", 4);
        // Receiver indexes in the order the keys are made: 639 0, 236 1, 603 2.
        k639_ = RcvUnitKeys::make(u"639-STO", false);
        k236E_ = RcvUnitKeys::make(u"236-STO", true);
        k236_ = RcvUnitKeys::make(u"236-STO", false);
        k603_ = RcvUnitKeys::make(u"603-STO", false);
        // 236-STO: 3 units of a on day 1 and 25 pieces (2 whole units) of a
        //          under its E key on day 3, a synthetic row on day 9;
        // 639-STO: 2 units of a on day 2;
        // 603-STO: 8 pieces (2 units) of b on day 0 and 3 pieces (no whole unit) of b on day 4.
        build(s_, {row(a_, k236E_, 25, day(3)), row(a_, k639_, 20, day(2)), row(b_, k603_, 8, day(0)),
                   row(a_, k236_, 30, day(1)), row(b_, k603_, 3, day(4)), row(a_, k236_, 10, day(9), 100, true)});
    }
    static int32_t day(int32_t k) { return ymdDayOf(2026, 12, 15) + k; }

    ScopedRestore<std::optional<int32_t>> today_;
    OrderSheet s_;
    int32_t a_ = -1, b_ = -1;
    RcvUnitKey k639_ = 0, k236E_ = 0, k236_ = 0, k603_ = 0;
};

constexpr int64_t kUnitVolume = 1350000000;  // 1000 x 1000 x 1350
constexpr int32_t kUnitWeight = 240000;

TEST_F(RcvUnitsOfASheet, OneUnitPerReceiverLargestFirstEqualVolumesByCode) {
    CpRcvPanel p;
    p.units.push_back(unit(u"stale", 7, 1));
    p.missingVfrSource = true;
    orderRcvUnits(p, s_, 0);
    EXPECT_EQ(p.orderSheet, &s_);
    EXPECT_EQ(p.balanceKind, 0);
    EXPECT_FALSE(p.missingVfrSource);  // this account takes no OMS volumes
    ASSERT_EQ(p.units.size(), 3u);

    const CpRcvUnit& u236 = p.units[0];
    EXPECT_EQ(u236.code, u"236-STO");
    EXPECT_EQ(u236.rcvIndex, 1);
    // The normal key before the E key, though the E key came first.
    EXPECT_EQ(u236.keys, (std::vector<RcvUnitKey>{k236_, k236E_}));
    EXPECT_EQ(u236.prelimVolume, 5 * kUnitVolume);  // 3 + 2 whole units over both keys
    EXPECT_EQ(u236.prelimWeight, 5 * kUnitWeight);
    EXPECT_EQ(u236.firstOrigDate, day(1));  // the synthetic row of day 9 is left aside
    EXPECT_EQ(u236.lastOrigDate, day(3));

    // 603-STO and 639-STO both order 2 units: the code decides, not the index.
    EXPECT_EQ(p.units[1].code, u"603-STO");
    EXPECT_EQ(p.units[1].rcvIndex, 2);
    EXPECT_EQ(p.units[1].prelimVolume, 2 * kUnitVolume);  // 8 / 4 + 3 / 4 = 2 units
    EXPECT_EQ(p.units[1].firstOrigDate, day(0));
    EXPECT_EQ(p.units[1].lastOrigDate, day(4));
    EXPECT_EQ(p.units[2].code, u"639-STO");
    EXPECT_EQ(p.units[2].keys, (std::vector<RcvUnitKey>{k639_}));
    EXPECT_EQ(p.units[2].prelimVolume, 2 * kUnitVolume);
    for (const CpRcvUnit& u : p.units) {
        EXPECT_FALSE(u.selected);
        EXPECT_EQ(u.loadedVolume, 0);
    }

    CpRcvPanel again;
    orderRcvUnits(again, s_, 0);
    ASSERT_EQ(again.units.size(), 3u);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(again.units[i].code, p.units[i].code);
}

TEST_F(RcvUnitsOfASheet, VolumesFollowTheBalanceKind) {
    s_.bal1.assign(s_.bal1.size(), 0);
    s_.bal1[3] = 20;  // 236-STO: 2 units of a in the second column
    CpRcvPanel p;
    orderRcvUnits(p, s_, 1);
    EXPECT_EQ(p.balanceKind, 1);
    ASSERT_EQ(p.units.size(), 3u);
    EXPECT_EQ(p.units[0].code, u"236-STO");
    EXPECT_EQ(p.units[0].prelimVolume, 2 * kUnitVolume);
    EXPECT_EQ(p.units[1].prelimVolume, 0);
    EXPECT_EQ(p.units[1].code, u"603-STO");  // equal volumes: by code
}

TEST_F(RcvUnitsOfASheet, MissingOmsVolumesMarkThePanelWhenTheAccountUsesThem) {
    struct Case {
        const char* name;
        int32_t volumeSource;
        bool aHasOms;
        bool bHasOms;
        bool missing;
    };
    const Case cases[] = {
        {"OMS volumes, b has none", 1, true, false, true},
        {"OMS volumes, both have one", 1, true, true, false},
        {"unit entry volumes", 0, false, false, false},
    };
    for (const Case& c : cases) {
        theAccountProfile.artVolumeMode = c.volumeSource;
        theArtMaster.at(a_).qVolOwn = c.aHasOms ? 1 : 0;
        theArtMaster.at(b_).qVolOwn = c.bHasOms ? 1 : 0;
        CpRcvPanel p;
        orderRcvUnits(p, s_, 0);
        EXPECT_EQ(p.missingVfrSource, c.missing) << c.name;
        if (c.missing) {
            EXPECT_EQ(selectRcvUnitsByVolume(p, 0), 3) << c.name;
            EXPECT_TRUE(p.qAllSelected()) << c.name;
        }
    }
}

TEST_F(RcvUnitsOfASheet, SelectedKeysKeepTheSheetsOwnOrder) {
    CpRcvPanel p;
    orderRcvUnits(p, s_, 0);
    EXPECT_TRUE(selectedRcvKeys(p).empty());
    p.setSelectedByCode(u"236-STO", true);
    EXPECT_EQ(selectedRcvKeys(p), (std::vector<RcvUnitKey>{k236_, k236E_}));
    // 639-STO is the last unit but has the lowest key: the sheet's order holds.
    p.setSelectedByCode(u"639-STO", true);
    EXPECT_EQ(selectedRcvKeys(p), (std::vector<RcvUnitKey>{k639_, k236_, k236E_}));
    while (p.selectNext()) {
    }
    EXPECT_EQ(selectedRcvKeys(p), std::vector<RcvUnitKey>(s_.rcvKeys.begin(), s_.rcvKeys.end()));
    EXPECT_TRUE(selectedRcvKeys(CpRcvPanel()).empty());
}

TEST_F(RcvUnitsOfASheet, LoadedVolumesCreditTheFirstUnitOfTheRowsReceiver) {
    CpRcvPanel p;
    orderRcvUnits(p, s_, 0);
    // A second entry of 236-STO after the others gets nothing.
    p.units.push_back(p.units[0]);
    p.units.back().loadedVolume = 99;
    // Rows: 0 236 E (a), 1 639 (a), 2 603 (b), 3 236 (a); row 40 lies past the sheet.
    p.setLoadedVolumes({{0, 15}, {3, 30}, {1, 20}, {2, 3}, {40, 10}});
    ASSERT_EQ(p.units.size(), 4u);
    EXPECT_EQ(p.units[0].loadedVolume, 15 * kUnitVolume / 10 + 30 * kUnitVolume / 10);
    EXPECT_EQ(p.units[1].loadedVolume, 3 * kUnitVolume / 4);  // 603-STO, truncated per pair
    EXPECT_EQ(p.units[2].loadedVolume, 2 * kUnitVolume);      // 639-STO
    EXPECT_EQ(p.units[3].loadedVolume, 0);
    p.setLoadedVolumes({});
    for (const CpRcvUnit& u : p.units) EXPECT_EQ(u.loadedVolume, 0);
}

}  // namespace
