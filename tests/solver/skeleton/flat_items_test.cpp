// Flat-load items of the G7 flat mode: their article, the spreading of
// article counts over them and the sums that reports and drawings read.
#include <gtest/gtest.h>

#include <stdexcept>

#include "masters/art_master.h"
#include "masters/masters_fixture.h"
#include "solver/recipes/box_type.h"
#include "solver/skeleton/flat_items.h"

namespace {

class FlatItemsTest : public MastersTest {
protected:
    void SetUp() override {
        useAccount(u"g7");
        theTMaster.clear();
        sofa_ = theArtMaster.addWhatIfArt(u"沙发箱", 600, 500, 400, 12000, false, true);
        chair_ = theArtMaster.addWhatIfArt(u"餐椅箱", 600, 500, 400, 9000, false, true);
        lamp_ = theArtMaster.addWhatIfArt(u"台灯箱", 300, 300, 500, 2000, true, true);
    }
    void TearDown() override { theTMaster.clear(); }

    static uint32_t jtOf(int32_t ja) { return static_cast<uint32_t>(theArtMaster.at(ja).jt); }
    // An item of nx x nz x ny boxes of the article's type with its low
    // corner at (x, z, y).
    static FlatItem item(int32_t ja, int nx, int nz, int ny, int x = 0, int z = 0, int y = 0) {
        const uint32_t jt = jtOf(ja);
        const TPlacement p = makeTPlacement(jt, 0, Xzy(nx, nz, ny));
        const Xzy e = p.extent();
        return FlatItem(makeTBox(Cuboid(x, z, y, x + e.x, z + e.z, y + e.y), p));
    }
    static uint32_t u(int32_t ja) { return static_cast<uint32_t>(ja); }

    int32_t sofa_ = -1, chair_ = -1, lamp_ = -1;
};

TEST_F(FlatItemsTest, TheArticleIsTheLargestWithPieces) {
    struct Case {
        JnMap counts;
        int64_t ja;  // -1: refused
    };
    const Case cases[] = {
        {JnMap{{3, 1}, {9, 5}}, 9},
        {JnMap{{4, 2}, {9, 0}}, 4},  // an entry of 0 pieces is passed over
        {JnMap{{2, 0}}, -1},
        {JnMap{}, -1},
    };
    for (const Case& c : cases) {
        FlatItem it;
        it.counts = c.counts;
        if (c.ja < 0)
            EXPECT_THROW(it.ja(), std::invalid_argument);
        else
            EXPECT_EQ(it.ja(), static_cast<uint32_t>(c.ja));
    }
}

TEST_F(FlatItemsTest, TakeCountsFillsTheRoomOfMatchingTypes) {
    // 2 x 3 x 1 boxes holding 4 pieces take 2 of a pool of 5.
    FlatItems items = {item(sofa_, 2, 3, 1)};
    items[0].counts[u(sofa_)] = 4;
    JnMap pool = {{u(sofa_), 5}};
    flatItemsTakeCounts(items, pool);
    EXPECT_EQ(items[0].counts.at(u(sofa_)), 6);
    EXPECT_EQ(pool.at(u(sofa_)), 3);

    // Only articles of the item's box type enter it: the chair differs from
    // the sofa by its weight, the lamp by its size.
    FlatItems mixed = {item(sofa_, 2, 1, 1), item(sofa_, 1, 1, 1), item(lamp_, 2, 2, 1)};
    JnMap pool2 = {{u(sofa_), 2}, {u(lamp_), 3}, {u(chair_), 5}};
    flatItemsTakeCounts(mixed, pool2);
    EXPECT_EQ(mixed[0].counts, (JnMap{{u(sofa_), 2}}));
    // The used-up pool leaves an entry of 0 pieces in the next sofa item.
    EXPECT_EQ(mixed[1].counts, (JnMap{{u(sofa_), 0}}));
    EXPECT_EQ(mixed[2].counts, (JnMap{{u(lamp_), 3}}));
    EXPECT_EQ(pool2, (JnMap{{u(sofa_), 0}, {u(lamp_), 0}, {u(chair_), 5}}));
    EXPECT_THROW(mixed[1].ja(), std::invalid_argument);
    EXPECT_EQ(mixed[2].ja(), u(lamp_));
}

TEST_F(FlatItemsTest, AnOverfullItemHasNoRoom) {
    FlatItems items = {item(sofa_, 2, 3, 1)};
    items[0].counts[u(sofa_)] = 8;
    JnMap pool = {{u(sofa_), 5}};
    flatItemsTakeCounts(items, pool);
    EXPECT_EQ(items[0].counts.at(u(sofa_)), 8);
    EXPECT_EQ(pool.at(u(sofa_)), 5);
}

TEST_F(FlatItemsTest, ListsTakeFromOnePool) {
    FlatLists lists = flatListsOfPacks({TBoxes{item(sofa_, 1, 1, 2).box}, TBoxes{item(sofa_, 3, 1, 1).box}});
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_TRUE(lists[1][0].counts.empty());
    JnMap pool = {{u(sofa_), 4}};
    flatListsTakeCounts(lists, pool);
    EXPECT_EQ(lists[0][0].counts.at(u(sofa_)), 2);
    EXPECT_EQ(lists[1][0].counts.at(u(sofa_)), 2);
    EXPECT_EQ(flatLoadNcpByJa(lists), (JnMap{{u(sofa_), 4}}));
    EXPECT_EQ(flatListsItemCount(lists), 2);
    EXPECT_EQ(flatListsBoxCount(lists), 5);
    EXPECT_EQ(flatListsVolume(lists), 5 * int64_t{600 * 500 * 400});
    EXPECT_EQ(flatListsWeight(lists), 4 * 12000);
}

TEST_F(FlatItemsTest, HeadFootprintAndOrigin) {
    const FlatItems items = {item(sofa_, 1, 1, 1, 100, 200, 0), item(lamp_, 2, 1, 1, 700, 50, 400)};
    EXPECT_EQ(flatItemsHead(items), Cuboid(100, 50, 0, 1300, 700, 900));
    EXPECT_EQ(flatItemsFootprint(items), Rect4(100, 50, 1300, 700));
    const FlatItems moved = flatItemsAtOrigin(items);
    EXPECT_EQ(flatItemsHead(moved), Cuboid(0, 0, 0, 1200, 650, 900));
    EXPECT_EQ(moved[1].box.box, Cuboid(600, 0, 400, 1200, 300, 900));
    EXPECT_FALSE(flatItemsNoBoxes(items));

    // Boxes of no count: the all-zero head, whatever their coordinates.
    const FlatItems empty = {item(sofa_, 0, 1, 1, 100, 200, 300), item(lamp_, 2, 0, 1, 50, 50, 50)};
    EXPECT_EQ(flatItemsHead(empty), Cuboid());
    EXPECT_TRUE(flatItemsNoBoxes(empty));
    EXPECT_TRUE(flatItemsNoBoxes({}));
    EXPECT_EQ(flatItemsHead({}), Cuboid());
    EXPECT_EQ(flatItemsBoxes(items)[1], items[1].box);
}

TEST_F(FlatItemsTest, ArticleTextsSumPerArticle) {
    FlatItems items = {item(sofa_, 2, 1, 1), item(sofa_, 3, 1, 1), item(lamp_, 1, 1, 1)};
    items[0].counts = {{u(sofa_), 2}};
    items[1].counts = {{u(sofa_), 3}};
    items[2].counts = {{u(lamp_), 0}};
    EXPECT_EQ(flatItemsArticleTexts(items), std::vector<WStr>{u"(沙发箱 5)"});
}

}  // namespace
