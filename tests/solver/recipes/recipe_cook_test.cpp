/*
 * Tests how a box type's recipes are cooked and used in compute mode 1. Stacking and side-by-side
 * heads must add counts, average yCenter by count, and cap pieces at 255. Fills replayed from
 * recipes must pass the layout checker and reach at least the cell's count. Clearing and
 * compaction must keep every answer unchanged, and upright counts must respect the top load.
 */
#include <random>

#include "solver/recipes/placements.h"
#include "solver/recipes/recipes_fixture.h"
#include "solver/recipes/single_type_fill.h"

namespace {

class RecipeCook : public RecipesTest {
protected:
    void SetUp() override {
        RecipesTest::SetUp();
        // Mode 1 is the mode RecipeFilesTest calls cache mode.
        theSettings.t.setComputeMode(1);
    }
};

TEST_F(RecipeCook, HeadArithmeticIsWideAndPiecesSaturate) {
    T& t = type(1, 1, 3);
    TRecipe top;
    top.count = 1;
    top.yCenter = 0;
    top.pieces = 1;
    const TPlacement block = makeTPlacement(t.jt, 0, Xzy(100, 100, 100));  // 1,000,000 boxes, 300 mm high
    const TRecipeHead stacked = makeStack(block, top);
    // The block's 1,000,000 boxes plus the top's 1.
    EXPECT_EQ(stacked.count, 1000001);
    // yCenter is the count-weighted mean: the block's centre 150 times 1,000,000, plus the top
    // moved up by the block's height of 300, divided by 1,000,001.
    EXPECT_EQ(stacked.yCenter, (int64_t{1000000} * 300 / 2 + 300) / 1000001);
    EXPECT_EQ(stacked.pieces, 2);

    TRecipe a, b;
    a.count = 800000;
    a.yCenter = 3000;
    b.count = 800000;
    b.yCenter = 0;
    a.pieces = 200;
    b.pieces = 100;
    // 800000 × 3000 = 2.4e9 passes the int32 range, so the weighted mean must be computed wide:
    // 2.4e9 / 1,600,000 = 1500.
    const TRecipeHead side = makeSideBySide(a, b);
    EXPECT_EQ(side.yCenter, 1500);
    // 200 + 100 pieces saturate at 255.
    EXPECT_EQ(side.pieces, 255);
    top.pieces = 255;
    // 255 + 1 pieces saturate at 255 as well.
    EXPECT_EQ(makeStack(block, top).pieces, 255);
}

TEST_F(RecipeCook, RecipeFillsHoldTheirCountAndNeverFallBelowOneBlock) {
    // A fixed seed keeps the random types and spaces the same on every run.
    std::mt19937 rng(3);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int i = 0; i < 3; ++i) {
        theTMaster.clear();
        T& t = type(pick(350, 700), pick(350, 700), pick(350, 700));
        for (int j = 0; j < 8; ++j) {
            const Cuboid space(0, 0, 0, pick(300, 2352), pick(300, 2400), pick(300, 2393));
            const int32_t n = t.count(space.size());
            // Recipes never count fewer boxes than the best single placement.
            EXPECT_GE(n, bestPlacement(space.size(), t.jt).count());
            const TBoxes blocks = fillByRecipes(space, t.jt);
            int64_t units = 0;
            // check returns an empty string when every block is valid.
            ASSERT_EQ(check(blocks, space, t, &units), "");
            // A replayed cut gives its second part the room the first part
            // left, so a fill may hold more than its cell's count.
            EXPECT_GE(units, n);
        }
    }
}

TEST_F(RecipeCook, ClearingForgetsEverythingAndCountsAgainTheSame) {
    T& t = type(600, 400, 300);
    const Xzy space(2352, 5898, 2393);
    const int32_t before = t.count(space);
    EXPECT_TRUE(t.hasRecipes());
    const uint32_t cells = t.grid.cells;
    // Cooking to a z that is already cooked adds no cells.
    t.cook(space.z);  // the range is cooked already
    EXPECT_EQ(t.grid.cells, cells);
    t.clearRecipeCacheMemory();
    EXPECT_FALSE(t.hasRecipes());
    EXPECT_EQ(t.grid.layersZ, 0);
    // After clearing, count cooks again and must agree with the earlier answer.
    EXPECT_EQ(t.count(space), before);
}

TEST_F(RecipeCook, CompactionKeepsEveryAnswer) {
    T& t = type(800, 600, 700);
    std::vector<std::pair<Xzy, int32_t>> seen;
    std::mt19937 rng(9);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    t.cook(QuantGrid::kCapZ);
    for (int i = 0; i < 200; ++i) {
        const Xzy s(pick(0, QuantGrid::kCapX), pick(0, QuantGrid::kCapZ), pick(0, QuantGrid::kCapY));
        // Each sampled size's count is recorded before cookAll.
        seen.emplace_back(s, t.recipeOfCell(t.grid.cellIndex(s)).count);
    }
    const uint32_t cellsBefore = t.grid.cells;
    t.cookAll();
    EXPECT_TRUE(t.recipesComplete);
    // cookAll may compact the grid, but it never grows the cell count past the partial cook's.
    EXPECT_LE(t.grid.cells, cellsBefore);
    for (const auto& [s, n] : seen) EXPECT_EQ(t.recipeOfCell(t.grid.cellIndex(s)).count, n);
}

TEST_F(RecipeCook, UprightRecipeCountsHonourTheTopLoad) {
    // 10 kg boxes that carry 20 kg: three high at most, whatever the height.
    T& t = theTMaster.at(theTMaster.internWithTopLoad(600, 400, 300, 10000, 20000, kUprightOrients));
    const Xzy space(1200, 800, 2400);  // 8 layers by height, 4 per layer
    // Four boxes per 1200 × 800 layer, three layers high, gives 12.
    EXPECT_EQ(t.count(space), 12);
    const TBoxes blocks = fillByRecipes(Cuboid::fromSize(space), t.jt);
    int64_t units = 0;
    ASSERT_EQ(check(blocks, Cuboid::fromSize(space), t, &units), "");
    EXPECT_EQ(units, 12);
}

}  // namespace
