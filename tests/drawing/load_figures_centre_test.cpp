// The weight centre, article lists and receiver pieces of a load.
#include <gtest/gtest.h>

#include "drawing/load_figures.h"
#include "load/load_world.h"
#include "plan_world.h"

namespace {

// Shares the plan-world fixture. Its helpers supply the single and double UTBASE blocks placed
// below.
class WeightCentreTest : public PlanWorldTest {};

// UTBASE: 300 x 100 x 100, 10 g a unit.
TEST_F(WeightCentreTest, BlocksCombineByWeightRoundedHalfAwayFromZero) {
    // Each case places its blocks and expects a WeightCentre, read as {weight, x, z, y}. For the
    // stack of two at Xz(100, 200): x = 100 + 150 = 250, z = 200 + 50 = 250, y = 200 / 2 = 100,
    // and the weight is 20.
    struct Case {
        const char* what;
        std::vector<std::pair<bool, Xz>> blocks;  // double stack?, low corner
        WeightCentre centre;
    };
    const Case cases[] = {
        {"no block", {}, {0, 0, 0, 0}},
        {"one unit: its box centre", {{false, Xz(0, 0)}}, {10, 150, 50, 50}},
        {"a stack of two", {{true, Xz(100, 200)}}, {20, 250, 250, 100}},
        {"two blocks side by side", {{false, Xz(0, 0)}, {false, Xz(1000, 0)}}, {20, 650, 50, 50}},
        // x (150 + 1151) / 2 = 650.5 rounds to 651.
        {"a half millimetre rounds away from zero", {{false, Xz(0, 0)}, {false, Xz(1001, 0)}}, {20, 651, 50, 50}},
        // (150 x 10 + 1150 x 20) / 30 = 816.67; y (50 x 10 + 100 x 20) / 30 = 83.3.
        {"weights", {{false, Xz(0, 0)}, {true, Xz(1000, 0)}}, {30, 817, 50, 83}},
    };
    for (const Case& c : cases) {
        CtrLoad load;
        // Each pair picks the double-stack or the single base block and puts its low corner at the
        // given x and z.
        for (const auto& [stack, at] : c.blocks) add(load, blockAt(stack ? f.doubleBaseB() : singleBaseB(), at.x, at.z));
        EXPECT_EQ(weightCentre(load), c.centre) << c.what;
    }
}

TEST(WeightCentreCombine, OneRecordStandsAsItIs) {
    EXPECT_EQ(combineWeightCentres({{7, 1, 2, 3}}), (WeightCentre{7, 1, 2, 3}));
    // Records whose total weight is zero give an all-zero centre, not a division by zero.
    EXPECT_EQ(combineWeightCentres({{0, 100, 100, 100}, {0, 300, 300, 300}}), (WeightCentre{0, 0, 0, 0}));
    // The weights sum to 2, and (-1 - 2) / 2 = -1.5 rounds away from zero to -2.
    EXPECT_EQ(combineWeightCentres({{1, -1, 0, 0}, {1, -2, 0, 0}}), (WeightCentre{2, -2, 0, 0}));  // -1.5
}

class LoadArticlesTest : public LoadWorldTest {};

TEST_F(LoadArticlesTest, ArticleListsAndPiecesPerReceiver) {
    for (uint32_t i = 0; i < 3; ++i) sheet.rows[i].ja = 1;
    CtrLoad load;
    // Going by the expectations below, these three units land two under keys[0] and one under
    // keys[1], all of article 1.
    add(load, blockOf({top(0, 0), top(0, 0), top(1, 1)}));
    add(load, blockOf({top(0)}));
    FlatItem flat;
    // Article 3 appears only in the flat list. So loadedArticles reports it and blockArticles does
    // not.
    flat.counts[3] = 4;
    load.flatLists = {FlatItems{flat}};
    EXPECT_EQ(blockArticles(load), (std::vector<int32_t>{1}));
    EXPECT_EQ(loadedArticles(load), (std::vector<int32_t>{1, 3}));
    const std::map<RcvUnitKey, JnMap> pieces = ncpByRcvKey(load);
    // Three keys: keys[0], keys[1] and kNoRcvUnitKey. The flat pieces of article 3 add no key of
    // their own.
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(pieces.at(keys[0]).at(1), 2);
    EXPECT_EQ(pieces.at(keys[1]).at(1), 1);
    // The unbound unit under the empty row: no receiver, no article.
    EXPECT_EQ(pieces.at(kNoRcvUnitKey).at(static_cast<uint32_t>(-1)), 1);
    EXPECT_TRUE(ncpByRcvKey(CtrLoad()).empty());
    EXPECT_TRUE(blockArticles(CtrLoad()).empty());
}

}  // namespace
