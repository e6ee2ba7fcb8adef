#include "edit/edit_search.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <optional>
#include <thread>

#include "config/account_profile.h"
#include "config/settings.h"
#include "core/text.h"
#include "core/time_budget.h"
#include "masters/art_master.h"
#include "masters/masters_fixture.h"
#include "selftest/test_worlds.h"
#include "solver/recipes/box_type.h"
#include "support/layout_checker.h"
#include "support/time_limit_bound.h"

namespace {

// A G7 account with one 40' high cube (2350 wide, 12000 long, 2600 high) and
// four articles: two of one small carton type (S1, S2), a large carton L of
// which exactly two fit (5990 x 2350 x 2600 upright: two fill all but 20 mm of
// the length) and a medium carton M.
class EditSearchTest : public MastersTest {
protected:
    void SetUp() override {
        MastersTest::SetUp();
        world_.emplace();
        theSettings.t.setComputeMode(0);
        s1 = theArtMaster.addWhatIfArt(u"S1", 600, 400, 300, 5000, true, true);
        s2 = theArtMaster.addWhatIfArt(u"S2", 600, 400, 300, 5000, true, true);
        big = theArtMaster.addWhatIfArt(u"L", 5990, 2350, 2600, 90000, true, true);
        mid = theArtMaster.addWhatIfArt(u"M", 800, 600, 500, 8000, true, true);
    }
    void TearDown() override { world_.reset(); }

    static CtrLit litOf(const JnMap& requests, const std::map<uint32_t, int8_t>& lights) {
        CtrLit lit;
        lit.sections[0].requests = requests;
        lit.sections[0].lights = lights;
        return lit;
    }
    static uint32_t u(int32_t ja) { return static_cast<uint32_t>(ja); }

    // Every carton of the flat lists through the layout checker: inside the
    // container, no overlap, orientations its box type allows.
    static testing::AssertionResult checkFlat(const CtrLoad& load) {
        layout::Expectation expect;
        expect.space = load.ctrSpec().innerBox;
        for (uint32_t jt = 0; jt < theTMaster.size(); ++jt) {
            const T& t = theTMaster.at(jt);
            expect.kinds.push_back(layout::Kind{Xzy(t.l, t.w, t.h), t.orientSet, -1});
        }
        std::vector<layout::Box> boxes;
        for (const FlatItems& list : load.flatLists)
            for (const FlatItem& item : list) {
                const TBox& b = item.box;
                const Xzy n(b.placement.nx, b.placement.nz, b.placement.ny);
                for (const Cuboid& c : layout::unitsOfBlock(b.box, n))
                    boxes.push_back(layout::Box{c, static_cast<int>(b.placement.jt), b.placement.orientation});
            }
        return layout::check(expect, boxes);
    }

    int32_t s1 = -1, s2 = -1, big = -1, mid = -1;

private:
    std::optional<Ctr40HWorldGuard> world_;
};

TEST_F(EditSearchTest, CountMapCoversIgnoresZeroEntriesOfItsFirstMap) {
    struct Case {
        JnMap a, b;
        bool expected;
    };
    const Case cases[] = {
        {{}, {}, true},
        {{{{1, 0}}}, {}, true},
        {{{{1, 2}}}, {{{1, 2}, {3, 4}}}, true},
        {{{{1, 2}}}, {{{1, 3}}}, false},
        {{{{1, 2}}}, {}, false},
        {{{{1, 2}, {3, 0}}}, {{{1, 2}}}, true},
    };
    for (const Case& c : cases) EXPECT_EQ(countMapCovers(c.a, c.b), c.expected);
}

TEST_F(EditSearchTest, EmptyRequestsLoadNothingAndAreAlwaysMet) {
    const vuzi_test::LimitNoLoadReaches unhurried;
    CtrLoad load;
    load.flatLists = {FlatItems(1)};  // whatever stood before goes
    for (const JnMap& requests : {JnMap{}, JnMap{{{u(s1), 0}}}}) {
        EXPECT_TRUE(load.editSearch(litOf(requests, {{u(s1), 4}})));
        EXPECT_TRUE(load.ctrLit.qOk);
        EXPECT_EQ(flatListsItemCount(load.flatLists), 0);
        EXPECT_EQ(load.ctrLit.sections[0].requests, requests);
        EXPECT_EQ(load.ctrLit.sections[0].lights.at(u(s1)), 2);  // one carton fits an empty container
    }
}

TEST_F(EditSearchTest, RequestsAreLoadedExactlyAndTheirSharedTypeFillsInArticleOrder) {
    const vuzi_test::LimitNoLoadReaches unhurried;
    CtrLoad load;
    const JnMap requests{{{u(s1), 30}, {u(s2), 25}, {u(mid), 0}, {u(big), 1}}};
    ASSERT_TRUE(load.editSearch(litOf(requests, {})));
    ASSERT_TRUE(checkFlat(load));
    EXPECT_EQ(flatLoadNcpByJa(load.flatLists), (JnMap{{{u(s1), 30}, {u(s2), 25}, {u(big), 1}}}));
    // The requests stay as given, zero entry included.
    EXPECT_EQ(load.ctrLit.sections[0].requests, requests);
    // S1 fills the small cartons' items first: no item holds S2 before S1 is
    // used up, and an item shared by both has S1 at its start.
    int32_t s1Left = 30;
    for (const FlatItems& list : load.flatLists)
        for (const FlatItem& item : list) {
            const int32_t n1 = item.counts.count(u(s1)) ? item.counts.at(u(s1)) : 0;
            const int32_t n2 = item.counts.count(u(s2)) ? item.counts.at(u(s2)) : 0;
            if (n2 > 0) {
                EXPECT_EQ(s1Left - n1, 0) << "S2 placed while S1 was still requested";
            }
            s1Left -= n1;
            EXPECT_LE(n1 + n2 + (item.counts.count(u(big)) ? item.counts.at(u(big)) : 0), item.boxCount());
        }
}

TEST_F(EditSearchTest, LightsTurnGreenOnlyWhenOneMoreCartonFits) {
    struct Case {
        const char* what;
        JnMap requests;
        bool qok;
        int8_t big, small, mid;  // expected lights; every light starts 4, mid -1
    };
    const vuzi_test::LimitNoLoadReaches unhurried;
    const Case cases[] = {
        {"one L and cartons: one more of each small type fits, no second L beside them",
         {{{u(big), 1}, {u(s1), 6}}}, true, 0, 2, -1},
        {"two L fill the container", {{{u(big), 2}}}, true, 0, 0, -1},
        {"three L cannot be loaded, nor anything beside them", {{{u(big), 3}}}, false, 0, 0, -1},
    };
    for (const Case& c : cases) {
        CtrLoad load;
        EXPECT_EQ(load.editSearch(litOf(c.requests, {{u(big), 4}, {u(s1), 4}, {u(mid), -1}})), c.qok) << c.what;
        EXPECT_TRUE(checkFlat(load)) << c.what;
        const auto& lights = load.ctrLit.sections[0].lights;
        EXPECT_EQ(lights.at(u(big)), c.big) << c.what;
        EXPECT_EQ(lights.at(u(s1)), c.small) << c.what;
        EXPECT_EQ(lights.at(u(mid)), c.mid) << c.what;
        // Probing left no entry behind.
        EXPECT_EQ(load.ctrLit.sections[0].requests, c.requests) << c.what;
    }
}

TEST_F(EditSearchTest, OnlyTheFirstSectionIsSolvedAndLit) {
    const vuzi_test::LimitNoLoadReaches unhurried;
    CtrLit lit = litOf({{{u(s1), 2}}}, {{u(s1), 4}});
    lit.sections.resize(2);
    lit.sections[1].requests = JnMap{{{u(big), 5}}};
    lit.sections[1].lights = {{u(big), 4}};
    CtrLoad load;
    EXPECT_TRUE(load.editSearch(lit));
    EXPECT_EQ(flatLoadNcpByJa(load.flatLists), (JnMap{{{u(s1), 2}}}));
    ASSERT_EQ(load.ctrLit.sectionCount(), 2);
    EXPECT_EQ(load.ctrLit.sections[1].lights.at(u(big)), 4);
    EXPECT_EQ(load.ctrLit.sections[0].lights.at(u(s1)), 2);
}

TEST_F(EditSearchTest, LightOptionsWithoutASectionChangeNothing) {
    CtrLoad load;
    load.ctrLit = litOf({{{u(s1), 2}}}, {{u(s1), 4}});
    load.flatLists = {FlatItems(1)};
    CtrLit none(0);
    EXPECT_FALSE(load.editSearch(none));
    EXPECT_EQ(load.ctrLit.sectionCount(), 1);
    EXPECT_EQ(load.ctrLit.sections[0].lights.at(u(s1)), 4);
    EXPECT_EQ(load.flatLists.size(), 1u);
}

TEST_F(EditSearchTest, ItsOwnBudgetIsGoneAfterTheCallAndACallersBudgetStays) {
    CtrLoad load;
    // Under its own budget of a second the answer may hang on the machine's
    // load: only the budget's end is checked.
    (void)load.editSearch(litOf({{{u(s1), 3}}}, {{u(s1), 4}}));
    EXPECT_EQ(activeTimeBudget(), nullptr);
    TimeBudget mine(vuzi_test::kLimitNoLoadReachesMs);
    EXPECT_TRUE(load.editSearch(load.ctrLit));  // its own light options
    EXPECT_EQ(activeTimeBudget(), &mine);
    EXPECT_EQ(load.ctrLit.sections[0].lights.at(u(s1)), 2);
}

TEST_F(EditSearchTest, ASpentCallersBudgetLeavesNothingLoadedAndEveryLightRed) {
    CtrLoad load;
    TimeBudget budget(50);
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    ASSERT_TRUE(timeBudgetSpent());
    EXPECT_FALSE(load.editSearch(litOf({{{u(s1), 3}}}, {{u(s1), 4}, {u(big), 2}, {u(mid), -1}})));
    EXPECT_TRUE(load.flatLists.empty());
    const auto& lights = load.ctrLit.sections[0].lights;
    EXPECT_EQ(lights.at(u(s1)), 0);
    EXPECT_EQ(lights.at(u(big)), 0);
    EXPECT_EQ(lights.at(u(mid)), -1);
}

TEST_F(EditSearchTest, ACallersFiftyMillisecondBudgetBoundsTheWholeCall) {
    // Many lit articles of many sizes: their probes alone would run far past
    // the budget without it.
    std::map<uint32_t, int8_t> lights;
    JnMap requests;
    for (int i = 0; i < 40; ++i) {
        const int32_t ja = theArtMaster.addWhatIfArt(u"C" + utf8ToWStr(std::to_string(i)), static_cast<int16_t>(310 + 7 * i),
                                                     static_cast<int16_t>(230 + 5 * i), static_cast<int16_t>(170 + 3 * i),
                                                     4000, false, true);
        lights[u(ja)] = 4;
        requests[u(ja)] = 20;
    }
    CtrLoad load;
    TimeBudget budget(50);
    const int64_t ms = vuzi_test::elapsedMsOf([&] { load.editSearch(litOf(requests, lights)); });
    EXPECT_LE(ms, vuzi_test::timeLimitBoundMs(50));
    EXPECT_TRUE(checkFlat(load));
    if (load.flatLists.empty()) {
        EXPECT_FALSE(load.ctrLit.qOk);
    }
}

}  // namespace
