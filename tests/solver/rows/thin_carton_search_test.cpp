/*
 * Tests how thin-carton search orders and limits its work, and then the search itself.
 * thinCartonOrders lists permutations of the requests by lexicographic rank and leaves out the
 * given order; past a cap it takes every stride-th rank. The search tries these orders, returns at
 * most thinCartonBeam plans, and runs under the thread's active TimeBudget or, when none is set,
 * under a budget of its own that ends with the call.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "core/time_budget.h"
#include "solver/recipes/recipes_fixture.h"
#include "solver/rows/thin_carton_search.h"
#include "support/time_limit_bound.h"

namespace {

using Order = std::vector<uint32_t>;

// Rank 0, the order as given, is left out, so three requests give the other 5 of the 3! orders,
// and fewer than two requests give none.
TEST(ThinCartonOrders, ThreeRequestsTryEveryOtherOrder) {
    EXPECT_EQ(thinCartonOrders(3), (std::vector<Order>{{0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}}));
    EXPECT_TRUE(thinCartonOrders(1).empty());
    EXPECT_TRUE(thinCartonOrders(0).empty());
}

TEST(ThinCartonOrders, CapsStridesAndBeams) {
    EXPECT_EQ(thinCartonOrders(5).size(), 119u);
    // 6! = 720 orders over a cap of 100 gives a stride of 7. Ranks count from 0, so the first
    // order taken is rank 7.
    EXPECT_EQ(thinCartonOrders(6).size(), 100u);
    EXPECT_EQ(thinCartonOrders(6)[0], (Order{0, 1, 3, 2, 5, 4}));  // stride 7: the 7th permutation
    // 12! / 30 = 15966720; the 30th stride would be past the last permutation.
    const std::vector<Order> twelve = thinCartonOrders(12);
    EXPECT_EQ(twelve.size(), 29u);
    EXPECT_EQ(twelve[0], permutationOfRank(12, 15966720));
    EXPECT_EQ(thinCartonOrderTotal(12), 479001600);
    // 22! is far above 10^15, so the total is held at that value.
    EXPECT_EQ(thinCartonOrderTotal(22), 1000000000000000LL);
    EXPECT_EQ(thinCartonOrders(22).size(), 15u);
    EXPECT_EQ(thinCartonOrderCap(22), 15u);
    EXPECT_EQ(thinCartonBeam(22), 2u);
    EXPECT_EQ(thinCartonBeam(10), 5u);
    EXPECT_EQ(thinCartonBeam(11), 4u);
    EXPECT_EQ(thinCartonBeam(20), 3u);
    EXPECT_EQ(thinCartonOrderCap(4), 24u);
    EXPECT_EQ(thinCartonOrderCap(10), 40u);
    EXPECT_EQ(thinCartonOrderCap(15), 30u);
    EXPECT_EQ(thinCartonOrderCap(16), 20u);
}

TEST(ThinCartonOrders, RanksFollowLexicographicOrder) {
    Order p = {0, 1, 2, 3, 4};
    // Ranks count from 0 and follow std::next_permutation through all 5! = 120 orders.
    for (int64_t rank = 0; rank < 120; ++rank) {
        EXPECT_EQ(permutationOfRank(5, rank), p) << rank;
        std::next_permutation(p.begin(), p.end());
    }
    // Requests are picked by the given indices: index 2 first, then 0, then 1.
    EXPECT_EQ(reorderRequests({{7, 1}, {8, 2}, {9, 3}}, {2, 0, 1}), (TRequests{{9, 3}, {7, 1}, {8, 2}}));
}

class ThinCartonSearchTest : public RecipesTest {};

TEST_F(ThinCartonSearchTest, PlansHoldEveryRequestInsideTheSpace) {
    theSettings.spaceFillDepth = 1;
    const Cuboid space(100, 200, 0, 2452, 12232, 2698);
    const TRequests requests = {{type(1208, 412, 282, kUprightOrients).jt, 136},
                                {type(1425, 406, 574, kUprightOrients).jt, 57},
                                {type(1816, 655, 120, kUprightOrients).jt, 133}};
    const vuzi_test::LimitNoLoadReaches unhurried;
    const std::vector<BorderRows> plans = thinCartonSearch(space, {BorderRows()}, requests);
    ASSERT_FALSE(plans.empty());
    EXPECT_LE(plans.size(), thinCartonBeam(3));
    // Each plan must keep every box inside the space, have no two boxes overlap and place exactly
    // the requested count of every type.
    for (const BorderRows& p : plans) {
        std::map<uint32_t, int32_t> counts;
        for (const KxBox& b : p.boxes) {
            EXPECT_TRUE(b.box.within(space));
            counts[b.type] += b.count;
        }
        for (size_t i = 0; i < p.boxes.size(); ++i)
            for (size_t j = i + 1; j < p.boxes.size(); ++j) EXPECT_FALSE(p.boxes[i].box.overlaps(p.boxes[j].box));
        for (const TRequest& r : requests) EXPECT_EQ(counts[r.first], r.second);
    }
}

// What the search answers here may hang on the machine's load (its own
// budget is a second): only its budget's end is checked.
TEST_F(ThinCartonSearchTest, WithoutABudgetItsOwnEndsWithTheCall) {
    // No budget is active before the call, and the search's own budget must not be left active
    // after it returns.
    ASSERT_EQ(activeTimeBudget(), nullptr);
    (void)thinCartonSearch(Cuboid(0, 0, 0, 1000, 1000, 1000), {BorderRows()}, {{type(100, 100, 100).jt, 5}});
    EXPECT_EQ(activeTimeBudget(), nullptr);
}

TEST_F(ThinCartonSearchTest, ShortBudgetReturnsPromptlyAndKeepsTheThreadsBudget) {
    theSettings.spaceFillDepth = 2;
    TRequests requests;
    for (int i = 0; i < 8; ++i) requests.emplace_back(type(700 + 37 * i, 460 - 11 * i, 80 + 9 * i).jt, 40);
    // Constructing the budget makes it the thread's active one, and the search must keep it in
    // place rather than replace it.
    TimeBudget budget(25);
    std::vector<BorderRows> plans;
    const int64_t ms = vuzi_test::elapsedMsOf(
        [&] { plans = thinCartonSearch(Cuboid(0, 0, 0, 2352, 12032, 2698), {BorderRows()}, requests); });
    EXPECT_LT(ms, vuzi_test::timeLimitBoundMs(25));
    EXPECT_EQ(activeTimeBudget(), &budget);
    // A cut-short search may return no plan or leave the budget spent; otherwise its first plan
    // must hold boxes.
    EXPECT_TRUE(plans.empty() || budget.spent() || !plans.front().boxes.empty());
}

TEST_F(ThinCartonSearchTest, SpentBudgetDuringTheGivenOrderGivesNoPlan) {
    // After the 3 ms sleep the 0 ms budget is spent before the search starts, so not even the
    // given order yields a plan.
    TimeBudget budget(0);
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
    EXPECT_TRUE(thinCartonSearch(Cuboid(0, 0, 0, 1000, 1000, 1000), {BorderRows()}, {{type(100, 100, 100).jt, 5}}).empty());
    EXPECT_EQ(activeTimeBudget(), &budget);
}

TEST_F(ThinCartonSearchTest, SearchOrderMovesBlocksByTheSpaceCorner) {
    const uint32_t t = type(100, 100, 100).jt;
    // The space's corner lies far from the origin at (1000, 2000, 300), and every box must still
    // land inside it.
    const std::vector<BorderRows> plans = kxSearchOrder(Cuboid(1000, 2000, 300, 1300, 2500, 400), {BorderRows()}, {{t, 3}}, 5);
    ASSERT_FALSE(plans.empty());
    for (const BorderRows& p : plans)
        for (const KxBox& b : p.boxes) EXPECT_TRUE(b.box.within(Cuboid(1000, 2000, 300, 1300, 2500, 400)));
}

}  // namespace

namespace {

TEST_F(ThinCartonSearchTest, AFilledPlanBlockHoldsItsCountFromTheAnchorCorner) {
    const T& t = type(500, 500, 500);
    const Cuboid box(100, 200, 0, 1100, 2200, 1000);
    // 2 x 2 x 2 cubes fill the first 1000 mm of the block's length.
    const FillSection eight = fillKxBox(KxBox(box, {t.jt, 8}), kFrontAnchor, 0, 2);
    int64_t units = 0;
    EXPECT_EQ(check(eight.boxes, box, t, &units), "");
    EXPECT_EQ(units, 8);
    EXPECT_EQ(eight.extent, Xzy(1000, 1000, 1000));
    EXPECT_EQ(tboxBounds(eight.boxes), Cuboid(100, 200, 0, 1100, 1200, 1000));

    // A count of 0 gives no units and a zero extent.
    const FillSection none = fillKxBox(KxBox(box, {t.jt, 0}), kFrontAnchor, 0, 2);
    EXPECT_EQ(none.unitCount(), 0);
    EXPECT_EQ(none.extent, Xzy(0, 0, 0));
}

}  // namespace
