// The low-memory cleanup the self-tests drive: the K7 caches go only under
// low or critical pressure; recipes and pair combinations go in every case.
#include <gtest/gtest.h>

#include "selftest/memory_pressure_cleanup.h"
#include "solver/k7dpp/k7_latch.h"
#include "solver/recipes/pair_recipes.h"
#include "solver/recipes/recipes_fixture.h"
#include "support/scoped_state.h"

namespace {

// Builds on RecipesTest and only changes the compute mode, so each case starts from the recipes
// fixture's type master.
class MemoryPressureCleanupTest : public RecipesTest {
protected:
    void SetUp() override {
        RecipesTest::SetUp();
        theSettings.t.setComputeMode(1);  // cache mode: counting cooks recipes
    }
};

// Each case feeds a made-up MemoryStatus in the Mb fields. Only the normal case, with 16000 of
// 32768 physical free and a roomy page file, keeps the K7 caches. Free physical memory of 3000 or
// 1500, or a free page file of 1500, drops them, which k7ResetCount shows by rising by exactly
// one.
TEST_F(MemoryPressureCleanupTest, DropsK7CachesUnderPressureAndRecipesAlways) {
    const struct {
        const char* name;
        int64_t total, avail, totalPage, availPage;
        bool dropped;
    } cases[] = {
        {"normal", 32768, 16000, 65536, 40000, false},
        {"low physical", 32768, 3000, 65536, 40000, true},
        {"critical physical", 32768, 1500, 0, 0, true},
        {"low page file", 65536, 30000, 65536, 1500, true},
    };
    // The global pair recipe cache is restored when the test ends, so the recipe offered in each
    // case does not carry into other tests.
    ScopedRestore<PairRecipeCache> pairs(thePairRecipeCache);
    for (const auto& c : cases) {
        // Each case counts one type so that it holds recipes, leaves a second type idle and offers
        // one pair recipe of the two. The cleanup must then report one type and one pair
        // combination cleared, whatever the pressure.
        const uint32_t cooked = type(600, 400, 300).jt;
        const uint32_t idle = type(500, 400, 300).jt;
        theTMaster.at(cooked).count(Xzy(2352, 5898, 2393));
        ASSERT_TRUE(theTMaster.at(cooked).hasRecipes()) << c.name;
        ASSERT_FALSE(theTMaster.at(idle).hasRecipes()) << c.name;
        thePairRecipeCache.clear();
        const std::pair<uint32_t, uint32_t> p{cooked, idle};
        thePairRecipeCache.setCurrent(p);
        thePairRecipeCache.offer(PairRecipe{JnList::one(p.first, 1), JnList::one(p.second, 1), Xzy(900, 800, 600), 0, 500},
                                 {1, 1});

        MemoryStatus s;
        s.totalPhysMb = c.total;
        s.availPhysMb = c.avail;
        s.totalPageMb = c.totalPage;
        s.availPageMb = c.availPage;
        const int32_t resets = k7ResetCount();
        const MemoryPressureCleanupResult r = memoryPressureCleanup(s);

        EXPECT_EQ(r.cachesDropped, c.dropped) << c.name;
        EXPECT_EQ(k7ResetCount(), resets + (c.dropped ? 1 : 0)) << c.name;
        // The before reading echoes the status passed in, while after is only checked for a
        // nonzero physical total.
        EXPECT_EQ(r.before.availPhysMb, c.avail) << c.name;
        EXPECT_EQ(r.recipeTypesCleared, 1) << c.name;
        EXPECT_FALSE(theTMaster.at(cooked).hasRecipes()) << c.name;
        EXPECT_EQ(r.pairCombosCleared, 1) << c.name;
        EXPECT_EQ(thePairRecipeCache.loadedPairs(), 0u) << c.name;
        EXPECT_GT(r.after.totalPhysMb, 0) << c.name;
    }
}

}  // namespace
