#include "orders/day_seq_fill.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "../solver/k7dpp/flatten_fixture.h"
#include "config/account_profile.h"
#include "config/settings.h"
#include "masters/art_master.h"
#include "solver/skeleton/ska.h"

namespace {

// The fill on the flatten world's 20' container, with stand-in start tests
// that count units (so a case can fix exactly which offer fits) and record
// every request list they are asked about.
class DaySeqFillTest : public FlattenWorld {
protected:
    void SetUp() override {
        FlattenWorld::SetUp();
        savedN3_ = theSettings.qN3;
        savedMode_ = theAccountProfile.artWeightMode;
        theSettings.qN3 = false;
        theAccountProfile.artWeightMode = 0;
        for (int i = 0; i < 6; ++i)
            a[i] = static_cast<uint32_t>(theArtMaster.addCatalogArt(u"art" + WStr(1, char16_t(u'A' + i)), 600, 400, 500, 10000, 0));
        theUeMaster.cook();
    }
    void TearDown() override {
        theSettings.qN3 = savedN3_;
        theAccountProfile.artWeightMode = savedMode_;
        FlattenWorld::TearDown();
    }

    // A start test that holds while each article stays within its limit
    // over all requests (articles without a limit are free), recording
    // every call.
    StartTest limits(std::map<uint32_t, int32_t> lim) {
        return [this, lim](const Ctr&, const std::vector<JnMap>& r) {
            calls.push_back(r);
            std::map<uint32_t, int32_t> sum;
            for (const JnMap& m : r)
                for (const auto& [ja, q] : m) sum[ja] += q;
            for (const auto& [ja, q] : sum) {
                const auto it = lim.find(ja);
                if (it != lim.end() && q > it->second) return false;
            }
            return true;
        };
    }

    // The one-unit tests leave zero counts in the map until the section is
    // done; they ask for nothing.
    static std::vector<JnMap> withoutZeros(std::vector<JnMap> r) {
        for (JnMap& m : r) JnMap::dropZeros(m);
        return r;
    }
    static Ctr ctr() { return ctrOfSpec(0, Ctr::kDefaultWeight); }

    uint32_t a[6] = {};
    const Rp s1{2};
    const Rp s2{4};
    const Rp outside{0};  // sorts before both sections
    std::vector<std::vector<JnMap>> calls;

private:
    bool savedN3_ = false;
    int32_t savedMode_ = 0;
};

TEST(ApplyCountStep, AddsOneBytePerMemberInsertingAbsentIndexes) {
    JnMap m{{7, 1}};
    applyCountStep(m, {7, 3, 9}, 0x0000000000020005ull);
    EXPECT_EQ(m, (JnMap{{3, 0}, {7, 6}, {9, 2}}));
    applyCountStep(m, {}, 0xffull);
    EXPECT_EQ(m, (JnMap{{3, 0}, {7, 6}, {9, 2}}));
}

TEST_F(DaySeqFillTest, RequestsFollowTheSequenceAndSkipWhatTheMapLacks) {
    DaySeqFill fill(ctr(), {s2, s1}, limits({}));
    const SectionDemand m{{outside, {{a[0], 1}}}, {s1, {{a[1], 2}}}};
    EXPECT_EQ(fill.requests(m), (std::vector<JnMap>{{{a[1], 2}}}));
    const SectionDemand both{{s1, {{a[1], 2}}}, {s2, {{a[2], 3}}}};
    EXPECT_EQ(fill.requests(both), (std::vector<JnMap>{{{a[2], 3}}, {{a[1], 2}}}));
}

// Edge cases of the day offers, each with the accepted map, the day's
// answer and the number of start tests worked out by hand.
TEST_F(DaySeqFillTest, DayOffers) {
    struct Case {
        const char* name;
        std::map<uint32_t, int32_t> lim;  // by article slot
        SectionDemand day;
        bool whole;
        SectionDemand accepted;
        size_t tests;
    };
    const auto A = [&](int i) { return a[i]; };
    const std::vector<Case> cases = {
        {"a whole day fits, sections outside the sequence included", {},
         {{s1, {{A(0), 3}}}, {outside, {{A(1), 4}}}}, true,
         {{s1, {{A(0), 3}}}, {outside, {{A(1), 4}}}}, 1},
        {"an empty day fits and changes nothing", {}, {}, true, {}, 1},
        // whole day; one unit of A0 (fits); the list [A0 5]; the group; then
        // the steps 5..0 of one member, largest first: 4, 3, 2 (fits).
        {"outside demand is left out of a day that does not fit whole", {{0, 2}},
         {{s1, {{A(0), 5}}}, {outside, {{A(1), 4}}}}, false,
         {{s1, {{A(0), 2}}}}, 7},
        // whole day; one unit each of A0 (fits) and A1 (fails) in s1; the
        // list [A0 1] fits. s2 is all zero: not visited, no entry.
        {"an all-zero section is skipped", {{1, 0}},
         {{s1, {{A(0), 1}, {A(1), 1}}}, {s2, {{A(2), 0}}}}, false,
         {{s1, {{A(0), 1}}}}, 4},
        // whole day fails on A1; one-unit tests of A0 (qty 0, fits), A1
        // (fails), A2 (fits); the list [A0 0, A2 1] fits and the zero drops.
        {"a zero quantity still gets the one-unit test", {{1, 0}},
         {{s1, {{A(0), 0}, {A(1), 2}, {A(2), 1}}}}, false,
         {{s1, {{A(2), 1}}}}, 5},
    };
    for (const Case& k : cases) {
        calls.clear();
        std::map<uint32_t, int32_t> lim;
        for (const auto& [slot, n] : k.lim) lim[a[slot]] = n;
        DaySeqFill fill(ctr(), {s1, s2}, limits(lim));
        EXPECT_EQ(fill.addDay(k.day), k.whole) << k.name;
        SectionDemand got = fill.accepted();
        EXPECT_EQ(got, k.accepted) << k.name;
        EXPECT_EQ(calls.size(), k.tests) << k.name;
        EXPECT_EQ(fill.testCount(), k.tests) << k.name;
    }
}

TEST_F(DaySeqFillTest, AZeroQuantityThatFailsIsRejectedForItsSection) {
    DaySeqFill fill(ctr(), {s1, s2}, limits({{a[0], 0}, {a[1], 0}}));
    EXPECT_FALSE(fill.addDay({{s1, {{a[0], 0}, {a[1], 3}}}}));
    EXPECT_EQ(fill.rejected().at(s1), (std::set<uint32_t>{a[0], a[1]}));
}

// A rejected article is not offered again in that section, even on a day
// when it would fit; another section still tries it.
TEST_F(DaySeqFillTest, ARejectedArticleStaysOutOfItsSection) {
    std::map<uint32_t, int32_t> lim{{a[1], 0}};
    StartTest t = [&](const Ctr& c, const std::vector<JnMap>& r) { return limits(lim)(c, r); };
    DaySeqFill fill(ctr(), {s1, s2}, t);
    EXPECT_FALSE(fill.addDay({{s1, {{a[0], 1}, {a[1], 1}}}}));
    EXPECT_EQ(fill.accepted(), (SectionDemand{{s1, {{a[0], 1}}}}));
    EXPECT_EQ(fill.rejected().at(s1), std::set<uint32_t>{a[1]});

    // Now A1 fits and A2 does not: the whole day fails on A2; in s1 only A2
    // is tried (and rejected); in s2 A1 is tried and taken.
    lim = {{a[2], 0}};
    calls.clear();
    EXPECT_FALSE(fill.addDay({{s1, {{a[1], 2}, {a[2], 1}}}, {s2, {{a[1], 1}}}}));
    EXPECT_EQ(fill.accepted(), (SectionDemand{{s1, {{a[0], 1}}}, {s2, {{a[1], 1}}}}));
    EXPECT_EQ(calls.size(), 4u);  // the day, A2 in s1, A1 in s2, the list of s2
    EXPECT_EQ(fill.rejected().at(s1), (std::set<uint32_t>{a[1], a[2]}));
}

// Candidates that do not fit together are tried in groups of four
// consecutive items: three form one group, five form two (four and one).
TEST_F(DaySeqFillTest, CandidatesAreGroupedByFour) {
    struct Case {
        const char* name;
        int n;
        std::vector<JnMap> groupTests;  // the requests of the group tests, in order
    };
    const std::vector<Case> cases = {
        {"three candidates", 3, {{{a[0], 1}, {a[1], 1}, {a[2], 2}}}},
        {"five candidates", 5, {{{a[0], 1}, {a[1], 1}, {a[2], 1}, {a[3], 1}}, {{a[0], 1}, {a[1], 1}, {a[2], 1}, {a[3], 1}, {a[4], 2}}}},
    };
    for (const Case& k : cases) {
        calls.clear();
        // Every article fits alone; the last one fits once only.
        const uint32_t lastJa = a[k.n - 1];
        DaySeqFill fill(ctr(), {s1}, limits({{lastJa, 1}}));
        JnMap day;
        for (int i = 0; i < k.n; ++i) day[a[i]] = 1;
        day[lastJa] = 2;
        ASSERT_FALSE(fill.addDay({{s1, day}})) << k.name;
        // the day, n one-unit tests, the whole list, then each group.
        ASSERT_GE(calls.size(), 2u + k.n + k.groupTests.size()) << k.name;
        for (size_t g = 0; g < k.groupTests.size(); ++g)
            EXPECT_EQ(withoutZeros(calls[2 + k.n + g]), (std::vector<JnMap>{k.groupTests[g]})) << k.name << " group " << g;
    }
}

// One member of 99 units that fits up to 40: 100 steps (99 down to 0),
// stride 6. The first scan tests steps 1, 7, ..., 61 (38 units fit), the
// second scan steps 50 to 59 (40 units fit) with stride 1, and step 59 is
// applied: 4 tests before the search, 11 + 10 in it.
TEST_F(DaySeqFillTest, TheStepSearchIsStridedThenRefined) {
    DaySeqFill fill(ctr(), {s1}, limits({{a[0], 40}}));
    EXPECT_FALSE(fill.addDay({{s1, {{a[0], 99}}}}));
    EXPECT_EQ(fill.accepted(), (SectionDemand{{s1, {{a[0], 40}}}}));
    EXPECT_EQ(calls.size(), 25u);
    // step 1 (98 units) is tested in the first scan only, step 0 never
    int tested98 = 0, tested99 = 0;
    for (const auto& r : calls)
        if (!r.empty() && r[0].count(a[0])) {
            tested98 += r[0].at(a[0]) == 98;
            tested99 += r[0].at(a[0]) == 99;
        }
    EXPECT_EQ(tested98, 1);
    EXPECT_EQ(tested99, 3);  // the day, the list, the group
}

// Fewer than 34 steps: a plain scan from step 1, largest volume first.
TEST_F(DaySeqFillTest, FewStepsAreScannedInOrderOfVolume) {
    // A3 is 0.24 m3, A0 0.12 m3 (both 10 kg). 2 x A0 and 1 x A3 fit together
    // at most 3 units in all.
    const uint32_t big = static_cast<uint32_t>(theArtMaster.addCatalogArt(u"big", 1200, 400, 500, 10000, 0));
    theUeMaster.cook();
    StartTest atMostThree = [&](const Ctr&, const std::vector<JnMap>& r) {
        calls.push_back(r);
        int32_t n = 0;
        for (const JnMap& m : r)
            for (const auto& [ja, q] : m) n += q;
        return n <= 3;
    };
    DaySeqFill fill(ctr(), {s1}, atMostThree);
    EXPECT_FALSE(fill.addDay({{s1, {{a[0], 2}, {big, 2}}}}));
    // steps by volume: (2,2) 0.72, (1,2) 0.60, (2,1) 0.48, (0,2) 0.48, ... -
    // the first fitting one after step 0 is (1 small, 2 big).
    EXPECT_EQ(fill.accepted(), (SectionDemand{{s1, {{a[0], 1}, {big, 2}}}}));
}

TEST_F(DaySeqFillTest, AGroupWithOnlyTheZeroStepOrNoStepAddsNothing) {
    // 5 kg of room: only the all-zero step.
    Ctr light = ctr();
    light.setWeightOverride(5000);
    {
        calls.clear();
        DaySeqFill fill(light, {s1}, limits({{a[0], 1}}));
        EXPECT_FALSE(fill.addDay({{s1, {{a[0], 3}}}}));
        EXPECT_EQ(fill.accepted(), (SectionDemand{{s1, {}}}));
        EXPECT_EQ(calls.size(), 4u);  // day, one unit, list, group; no step
    }
    {
        // A first day heavier than the room (the stand-in test allows it)
        // leaves no step at all.
        DaySeqFill fill(light, {s1}, limits({{a[0], 1}}));
        EXPECT_TRUE(fill.addDay({{s1, {{a[1], 1}}}}));
        calls.clear();
        EXPECT_FALSE(fill.addDay({{s1, {{a[0], 3}}}}));
        EXPECT_EQ(fill.accepted(), (SectionDemand{{s1, {{a[1], 1}}}}));
        EXPECT_EQ(calls.size(), 4u);
    }
}

// Four articles of 255 one-litre units: some 4.3e9 combinations fit the
// room, far past the step bound, so the group takes unit after unit while
// the test holds (here: 500 units in all).
TEST_F(DaySeqFillTest, AGroupPastTheStepBoundAddsUnitByUnit) {
    uint32_t l[4];
    for (int i = 0; i < 4; ++i)
        l[i] = static_cast<uint32_t>(theArtMaster.addCatalogArt(u"litre" + WStr(1, char16_t(u'0' + i)), 100, 100, 100, 1000, 0));
    theUeMaster.cook();
    StartTest atMost500 = [&](const Ctr&, const std::vector<JnMap>& r) {
        calls.push_back({});
        int32_t n = 0;
        for (const JnMap& m : r)
            for (const auto& [ja, q] : m) n += q;
        return n <= 500;
    };
    DaySeqFill fill(ctr(), {s1}, atMost500);
    EXPECT_FALSE(fill.addDay({{s1, {{l[0], 255}, {l[1], 255}, {l[2], 255}, {l[3], 255}}}}));
    EXPECT_EQ(fill.accepted(), (SectionDemand{{s1, {{l[0], 255}, {l[1], 245}}}}));
    // day, 4 one-unit tests, list, group, 255 + 246 + 1 + 1 unit tests
    EXPECT_EQ(calls.size(), 510u);
}

TEST_F(DaySeqFillTest, SevenItemsAreOfferedInChunksOfFiveAndTwo) {
    DaySeqFill fill(ctr(), {s1}, limits({}));
    JnVec items;
    for (int i = 0; i < 6; ++i) items.push_back({a[i], i + 1});
    items.push_back({a[0], 9});  // a later item of an article in another chunk adds
    fill.addSectionItems(s1, items);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], (std::vector<JnMap>{{{a[0], 1}, {a[1], 2}, {a[2], 3}, {a[3], 4}, {a[4], 5}}}));
    EXPECT_EQ(calls[1], (std::vector<JnMap>{{{a[0], 10}, {a[1], 2}, {a[2], 3}, {a[3], 4}, {a[4], 5}, {a[5], 6}}}));
}

TEST_F(DaySeqFillTest, KeysOutsideTheSequenceComeAfterItsSections) {
    DaySeqFill fill(ctr(), {s2, s1}, limits({}));
    fill.addReorder({{outside, {{a[5], 1}}}, {s1, {{a[0], 1}}}, {s2, {{a[1], 2}}}});
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0], (std::vector<JnMap>{{{a[1], 2}}}));               // s2 first, as the sequence says
    EXPECT_EQ(calls[1], (std::vector<JnMap>{{{a[1], 2}}, {{a[0], 1}}}));  // then s1
    EXPECT_EQ(calls[2], calls[1]);                                        // the outside key, in no request
    EXPECT_EQ(fill.accepted(), (SectionDemand{{outside, {{a[5], 1}}}, {s1, {{a[0], 1}}}, {s2, {{a[1], 2}}}}));
}

// With the real start test: what a fill takes of more than a 20' holds can
// start, and one more unit of what was cut short cannot.
TEST_F(DaySeqFillTest, TheRealStartTestBoundsWhatIsTaken) {
    const Ctr c = ctr();
    const RpLists lists{{s1, {{a[0], 60}, {a[1], 60}}}, {s2, {{a[2], 60}}}};
    uint64_t tests = 0;
    const SectionDemand got = reorderFill(c, {s1, s2}, lists, {}, &tests);
    DaySeqFill probe(c, {s1, s2});
    const std::vector<JnMap> r = probe.requests(got);
    EXPECT_TRUE(qCanStart(c, r));
    int32_t units = 0;
    for (const auto& [rp, m] : got)
        for (const auto& [ja, q] : m) units += q;
    EXPECT_GT(units, 0);
    EXPECT_LT(units, 180);
    EXPECT_GT(tests, 0u);
}

}  // namespace
