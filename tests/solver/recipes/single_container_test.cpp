/*
 * Tests the container packers for several box requests. These cover the order in which planned
 * spaces are filled, the automatic fill depth, early exit on a spent time budget, single-request
 * and sequential packing, slabs along the length, base layers on the floor, and the planned
 * strategy used when the G7 flag is off. The fixture fixes the account flags before each test and
 * restores the saved profile after. checkSections breaks every block into unit boxes and runs them
 * through the layout checker, counting cartons per type as it goes.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <thread>

#include "config/account_profile.h"
#include "core/time_budget.h"
#include "solver/recipes/recipes_fixture.h"
#include "solver/recipes/single_container.h"
#include "support/layout_checker.h"
#include "support/time_limit_bound.h"

namespace {

class SingleContainerTest : public RecipesTest {
protected:
    void SetUp() override {
        RecipesTest::SetUp();
        theAccountProfile.isG7 = true;
        theAccountProfile.isDorvek = false;
        theAccountProfile.thinCartonSearch = true;
        theSettings.spaceFillDepthPinned = false;
    }
    void TearDown() override {
        theAccountProfile = profile_;
        RecipesTest::TearDown();
    }

    uint32_t jt(int l, int w, int h, OrientSet set = kAllOrients) { return type(l, w, h, set).jt; }

    // Every section's blocks, unit by unit, through the layout checker (inside
    // the space, no overlap across types, orientations the type allows); the
    // cartons per type.
    static testing::AssertionResult checkSections(const std::vector<FillSection>& sections, const Cuboid& space,
                                                  std::map<uint32_t, int64_t>* perType = nullptr) {
        // Every interned type is listed with its sizes and allowed orientations, so boxes can be
        // checked against their own type.
        layout::Expectation expect;
        expect.space = space;
        for (uint32_t jt = 0; jt < theTMaster.size(); ++jt) {
            const T& t = theTMaster.at(jt);
            expect.kinds.push_back(layout::Kind{Xzy(t.l, t.w, t.h), t.orientSet, -1});
        }
        std::vector<layout::Box> boxes;
        for (const FillSection& s : sections)
            for (const TBox& b : s.boxes) {
                const Xzy n(b.placement.nx, b.placement.nz, b.placement.ny);
                // Each block is expanded into its single cartons, so overlap and containment are
                // checked carton by carton.
                for (const Cuboid& u : layout::unitsOfBlock(b.box, n)) {
                    boxes.push_back(layout::Box{u, static_cast<int>(b.placement.jt), b.placement.orientation});
                    if (perType) ++(*perType)[b.placement.jt];
                }
            }
        return layout::check(expect, boxes);
    }

private:
    AccountProfile profile_ = theAccountProfile;
};

// A 100-high space on the floor with the request {0, 1}.
PlannedSpace at(int x0, int z0, int x1, int z1) { return PlannedSpace(Cuboid(x0, z0, 0, x1, z1, 100), {0, 1}); }

TEST_F(SingleContainerTest, SpacesFillNearestTheNoseThenLowXThenLowY) {
    // Both spaces start at z 0, so the one at lower x goes first.
    EXPECT_EQ(spaceFillOrder({at(500, 0, 1000, 100), at(0, 0, 500, 100)}, {3, 1, 5}), (std::vector<size_t>{1, 0}));
    // The space at z 0 comes before the one at z 100, whatever their x.
    EXPECT_EQ(spaceFillOrder({at(0, 100, 500, 200), at(0, 0, 500, 100)}, {3, 1, 5}), (std::vector<size_t>{1, 0}));
    const PlannedSpaces three = {at(0, 500, 1000, 900), at(500, 0, 1000, 500), at(0, 0, 500, 500)};
    // (0,0) first, then (500,0) at the same z but higher x, then the space at z 500.
    EXPECT_EQ(spaceFillOrder(three, {3, 1, 5}), (std::vector<size_t>{2, 1, 0}));
    PlannedSpaces stacked = {PlannedSpace(Cuboid(0, 0, 100, 10, 10, 200), {0, 1}),
                             PlannedSpace(Cuboid(0, 0, 0, 10, 10, 100), {0, 1})};
    // Same x and z, so the lower y goes first.
    EXPECT_EQ(spaceFillOrder(stacked, {3, 1, 5}), (std::vector<size_t>{1, 0}));
    EXPECT_TRUE(spaceFillOrder({}, {3, 1, 5}).empty());
}

TEST_F(SingleContainerTest, AutomaticDepthByRequestCountOnlyWhenAllowed) {
    const Cuboid space(0, 0, 0, 1000, 1000, 1000);
    const TRequests two = {{0, 1}, {0, 1}}, three = {{0, 1}, {0, 1}, {0, 1}};
    theSettings.spaceFillDepth = 0;
    // Depth 0 asks for the automatic choice: three requests give depth 1 and two give depth 2.
    autoFillDepth(space, three);
    EXPECT_EQ(theSettings.spaceFillDepth, 1);
    autoFillDepth(space, two);
    EXPECT_EQ(theSettings.spaceFillDepth, 2);
    theSettings.spaceFillDepth = 3;
    // A pinned depth is kept.
    theSettings.spaceFillDepthPinned = true;
    autoFillDepth(space, two);
    EXPECT_EQ(theSettings.spaceFillDepth, 3);
    theSettings.spaceFillDepthPinned = false;
    // The depth is also kept in compute mode 1 and when the G7 flag is off.
    theSettings.t.setComputeMode(1);
    autoFillDepth(space, two);
    EXPECT_EQ(theSettings.spaceFillDepth, 3);
    theSettings.t.setComputeMode(0);
    theAccountProfile.isG7 = false;
    autoFillDepth(space, two);
    EXPECT_EQ(theSettings.spaceFillDepth, 3);
}

TEST_F(SingleContainerTest, SpentBudgetGivesNothingBeforeAnythingElse) {
    const TRequests one = {{jt(600, 400, 300), 10}};
    theSettings.spaceFillDepth = 0;
    // A zero budget, with a 3 ms sleep, makes sure it is already spent.
    TimeBudget budget(0);
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
    EXPECT_TRUE(qThreadTimeUp());
    EXPECT_TRUE(packContainer(Cuboid(0, 0, 0, 2352, 12032, 2698), one).empty());
    EXPECT_EQ(theSettings.spaceFillDepth, 0);  // returned before the automatic depth
    EXPECT_FALSE(qContainerFits(Cuboid(0, 0, 0, 2352, 12032, 2698), one));
}

TEST_F(SingleContainerTest, NoBudgetIsNeverUp) { EXPECT_FALSE(qThreadTimeUp()); }

TEST_F(SingleContainerTest, OneRequestFillsWhollyOrNotAtAll) {
    // The thin-carton search would make a budget of a second of its own.
    const vuzi_test::LimitNoLoadReaches unhurried;
    const Cuboid space(0, 0, 0, 2352, 5898, 2393);
    const uint32_t t = jt(800, 600, 500, kUprightOrients);
    // all is the most of this type the space holds by recipes.
    const int32_t all = theTMaster.at(t).count(space.size());
    ASSERT_GT(all, 60);
    const std::vector<FillSection> one = packContainer(space, {{t, 60}});
    ASSERT_EQ(one.size(), 1u);
    std::map<uint32_t, int64_t> units;
    EXPECT_TRUE(checkSections(one, space, &units));
    EXPECT_EQ(units[t], 60);
    // A section's extent is the bounding box of its blocks.
    EXPECT_EQ(one[0].extent, tboxBounds(one[0].boxes).size());
    EXPECT_TRUE(qContainerFits(space, {{t, all}}));
    // One more than the recipe count no longer fits, and packContainer then returns nothing.
    EXPECT_FALSE(qContainerFits(space, {{t, all + 1}}));
    EXPECT_TRUE(packContainer(space, {{t, all + 1}}).empty());
}

TEST_F(SingleContainerTest, SequentialRequestsStartWhereTheLastEnded) {
    const Cuboid space(0, 0, 0, 2352, 12032, 2698);
    const TRequests requests = {{jt(800, 600, 500, kUprightOrients), 40}, {jt(1200, 700, 90), 50}};
    const std::vector<FillSection> seq = packSequential(space, requests);
    ASSERT_EQ(seq.size(), 2u);
    EXPECT_EQ(tboxBounds(seq[0].boxes).z0, 0);
    // The second request starts at the z where the first one's blocks end.
    EXPECT_EQ(tboxBounds(seq[1].boxes).z0, tboxBounds(seq[0].boxes).z1);
    std::map<uint32_t, int64_t> units;
    EXPECT_TRUE(checkSections(seq, space, &units));
    EXPECT_EQ(units[requests[0].first], 40);
    EXPECT_EQ(units[requests[1].first], 50);
    // No requests give no sections.
    EXPECT_TRUE(packSequential(space, {}).empty());
}

TEST_F(SingleContainerTest, SequentialFailsWhenTheFirstTakesTheWholeLength) {
    const Cuboid space(0, 0, 0, 1000, 3000, 1000);
    const uint32_t cube = jt(1000, 1000, 1000);
    // Three cubes use the whole 3000 length and leave no room for the fourth. Two leave 1000.
    EXPECT_TRUE(packSequential(space, {{cube, 3}, {cube, 1}}).empty());
    EXPECT_EQ(packSequential(space, {{cube, 2}, {cube, 1}}).size(), 2u);
}

TEST_F(SingleContainerTest, SlabsAlongTheLengthOnePerRequest) {
    const Cuboid space(0, 0, 0, 1000, 12000, 1000);
    const uint32_t cube = jt(1000, 1000, 1000);
    // Each slab is count × 1000 long, laid end to end along z.
    const PlannedSpaces slabs = gSpcTnsByLzs(space, {{cube, 4}, {cube, 5}});
    ASSERT_EQ(slabs.size(), 2u);
    EXPECT_EQ(slabs[0], PlannedSpace(Cuboid(0, 0, 0, 1000, 4000, 1000), {cube, 4}));
    EXPECT_EQ(slabs[1], PlannedSpace(Cuboid(0, 4000, 0, 1000, 9000, 1000), {cube, 5}));
    // 7 + 6 cubes need 13000, past the 12000 length, so there is no plan at all.
    EXPECT_TRUE(gSpcTnsByLzs(space, {{cube, 7}, {cube, 6}}).empty());
    EXPECT_TRUE(gSpcTnsByLzs(space, {{cube, 13}}).empty());
}

TEST_F(SingleContainerTest, BaseLayersGoOnTheFloorFirst) {
    // The thin-carton search would make a budget of a second of its own.
    const vuzi_test::LimitNoLoadReaches unhurried;
    const Cuboid space(0, 0, 0, 2000, 2500, 1800);
    const uint32_t base = jt(500, 500, 500, kUprightOrients);
    theTMaster.at(base).qBaseDorVek = 1;
    const uint32_t other = jt(400, 300, 200);
    const PlannedSpaces plan = planBaseLayers(space, {{base, 50}, {other, 20}});
    ASSERT_GE(plan.size(), 2u);
    // The 2000 × 2500 floor holds 4 × 5 = 20 upright cubes per layer, so two layers in the first
    // 1000 of height hold 40. The remaining 10, and the other type, go above y 1000.
    EXPECT_EQ(plan[0], PlannedSpace(Cuboid(0, 0, 0, 2000, 2500, 1000), {base, 40}));
    int32_t rest = 0, others = 0;
    for (size_t i = 1; i < plan.size(); ++i) {
        EXPECT_TRUE(plan[i].box.within(Cuboid(0, 0, 1000, 2000, 2500, 1800))) << i;
        (plan[i].type == base ? rest : others) += plan[i].count;
    }
    EXPECT_EQ(rest, 10);
    EXPECT_EQ(others, 20);
}

TEST_F(SingleContainerTest, BaseTypeTallerThanTheSpaceAloneHasNoPlan) {
    // The thin-carton search would make a budget of a second of its own.
    const vuzi_test::LimitNoLoadReaches unhurried;
    const uint32_t tall = jt(500, 500, 2000, kUprightOrients);
    theTMaster.at(tall).qBaseDorVek = 1;
    // A 2000 carton cannot stand in an 1800-high space.
    EXPECT_TRUE(planBaseLayers(Cuboid(0, 0, 0, 2000, 2500, 1800), {{tall, 4}}).empty());
}

TEST_F(SingleContainerTest, PlannedStrategyForOtherEditionsLoadsEveryRequest) {
    // The thin-carton search would make a budget of a second of its own.
    const vuzi_test::LimitNoLoadReaches unhurried;
    // With the G7 flag off, packContainer must still load every request in full.
    theAccountProfile.isG7 = false;
    const Cuboid space(0, 0, 0, 2352, 12032, 2698);
    const TRequests requests = {{jt(1200, 800, 150), 40}, {jt(600, 400, 400, kUprightOrients), 60}};
    const std::vector<FillSection> sections = packContainer(space, requests);
    std::map<uint32_t, int64_t> units;
    EXPECT_TRUE(checkSections(sections, space, &units));
    for (const TRequest& r : requests) EXPECT_EQ(units[r.first], r.second);
}

}  // namespace
