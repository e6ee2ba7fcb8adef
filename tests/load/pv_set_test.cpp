#include "load/pv_set.h"

#include <gtest/gtest.h>

#include <limits>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <tuple>

#include "load/pv_world.h"
#include "solver/skeleton/ba_head.h"

namespace {

constexpr Corner kPxPz{1, 3};
constexpr Corner kPxMz{1, 2};
constexpr Corner kMxPz{0, 3};
constexpr Corner kMxMz{0, 2};

// ---- The cases of the placement-point grid ------------------------------

struct GridCase {
    std::string name;
    std::function<void(class PvGridCases&)> run;
};

class PvGridCases : public PvWorld, public testing::WithParamInterface<GridCase> {
public:
    // The floor of a container with the blocks, for the scope.
    PvSet floorOf(const Ctr& ctr, BaMap blocks, const std::vector<int32_t>& scope) {
        std::map<int16_t, PvSet> levels = rebuild(ctr, blocks, scopeOf(scope));
        EXPECT_EQ(levels.count(0), 1u);
        return levels[0];
    }
    using PvWorld::find;
    using PvWorld::plainBox;
    using PvWorld::put;
    using PvWorld::rebuild;
    using PvWorld::scopeOf;
};

const std::vector<GridCase> kGridCases{
    // An empty plain floor: its four corners, each open into the container;
    // one whole sofa (rule "1") fits at each.
    {"EmptyFloorGivesTheFourCorners",
     [](PvGridCases& t) {
         const PvSet floor = t.floorOf(PvGridCases::plainBox(), {}, {t.sofa});
         EXPECT_EQ(floor.xs, (std::vector<int16_t>{0, 2400}));
         EXPECT_EQ(floor.zs, (std::vector<int16_t>{0, 6000}));
         ASSERT_EQ(floor.pvs.size(), 4u);
         for (const auto& [x, z, c] : std::vector<std::tuple<int, int, Corner>>{
                  {0, 0, kPxPz}, {0, 6000, kPxMz}, {2400, 0, kMxPz}, {2400, 6000, kMxMz}}) {
             const PvRecord* p = PvGridCases::find(floor, x, z, c);
             ASSERT_NE(p, nullptr) << x << "," << z;
             EXPECT_EQ(p->freeCorners, std::vector<Corner>{c});
             EXPECT_EQ(p->ncpByJa, (std::map<int32_t, uint8_t>{{t.sofa, 1}}));
         }
         EXPECT_EQ(floor.maxNcp, (std::map<int32_t, uint8_t>{{t.sofa, 1}}));
         EXPECT_EQ(floor.usablePvIds().size(), 4u);
     }},
    // A sofa block against the right wall and the nose; the left wall at
    // z = 1000 is an edge point (free to +z and -z). A stool could slide
    // along the wall there without touching the block: no point. A
    // wardrobe 1,300 wide reaches past the block's edge at x = 1,200: a point.
    {"WallPointNeedsAnItemThatReachesPastTheBlock",
     [](PvGridCases& t) {
         BaMap blocks;
         t.put(blocks, {t.sofa}, BlockPos{1200, 0, 2400, 1000, 0});
         const PvSet stool = t.floorOf(PvGridCases::plainBox(), blocks, {t.stool});
         EXPECT_EQ(PvGridCases::find(stool, 0, 1000, kPxPz), nullptr);
         EXPECT_EQ(PvGridCases::find(stool, 0, 1000, kPxMz), nullptr);
         const PvSet wide = t.floorOf(PvGridCases::plainBox(), blocks, {t.wardrobe});
         const PvRecord* p = PvGridCases::find(wide, 0, 1000, kPxPz);
         ASSERT_NE(p, nullptr);
         EXPECT_EQ(p->freeCorners, (std::vector<Corner>{kPxPz, kPxMz}));
         EXPECT_EQ(p->ncpByJa.at(t.wardrobe), 1);
         // The inner corner where the block meets the nose is a point for both.
         EXPECT_NE(PvGridCases::find(stool, 1200, 0, kMxPz), nullptr);
         EXPECT_NE(PvGridCases::find(wide, 1200, 0, kMxPz), nullptr);
     }},
    {"EmptyScopeStoresNothing",
     [](PvGridCases& t) {
         const PvSet floor = t.floorOf(PvGridCases::plainBox(), {}, {});
         EXPECT_TRUE(floor.pvs.empty());
         EXPECT_TRUE(floor.maxNcp.empty());
         EXPECT_TRUE(floor.usablePvIds().empty());
     }},
    // A 10 kg weight limit: nothing of 40 kg fits, yet the corners are
    // points (stored with 0) that are not usable.
    {"PointWithOnlyZeroCountsIsNotUsable",
     [](PvGridCases& t) {
         Ctr ctr = PvGridCases::plainBox();
         ctr.setWeightOverride(10000);
         const PvSet floor = t.floorOf(ctr, {}, {t.sofa});
         EXPECT_EQ(floor.weightBudget, 10000);
         ASSERT_EQ(floor.pvs.size(), 4u);
         for (const auto& [id, rec] : floor.pvs) EXPECT_EQ(rec.ncpByJa, (std::map<int32_t, uint8_t>{{t.sofa, 0}}));
         EXPECT_TRUE(floor.usablePvIds().empty());
         EXPECT_EQ(floor.maxNcp, (std::map<int32_t, uint8_t>{{t.sofa, 0}}));
     }},
    // A second article on the sofa's unit entry counts as the sofa does;
    // the table's entry (two halves) counts 2 at the same points.
    {"ArticlesSharingAnEntryCountAlike",
     [](PvGridCases& t) {
         const int32_t settee = theArtMaster.addCatalogArt(u"settee", 1200, 1000, 900, 40000, 1000000);
         theArtMaster.rebindJe(settee, theArtMaster.at(t.sofa).je);
         theArtMaster.refresh();
         BaMap blocks;
         t.put(blocks, {t.chair}, BlockPos{0, 0, 1000, 800, 0});
         const PvSet floor = t.floorOf(PvGridCases::plainBox(), blocks, {t.sofa, settee, t.table});
         ASSERT_FALSE(floor.pvs.empty());
         for (const auto& [id, rec] : floor.pvs) {
             EXPECT_EQ(rec.ncpByJa.at(t.sofa), rec.ncpByJa.at(settee));
             EXPECT_EQ(rec.ncpByJa.at(t.sofa), 1);
             EXPECT_EQ(rec.ncpByJa.at(t.table), 2);
         }
     }},
    // Ten sofa blocks fill the first 5,000 mm of the floor, two across:
    // the floor keeps only the corners of the open strip at the door, and
    // the level on their tops (900 mm up, 1,700 mm of room) only the corners
    // of the covered area. Points on the edges where blocks meet have every
    // diagonal step blocked (floor) or supported (top), and a sofa slid one
    // millimetre along a wall or a block edge meets nothing: no point there.
    {"CrowdedFloorKeepsOnlyTheCornersOfTheOpenAreas",
     [](PvGridCases& t) {
         BaMap blocks;
         for (int row = 0; row < 5; ++row)
             for (int col = 0; col < 2; ++col)
                 t.put(blocks, {t.sofa},
                       BlockPos{static_cast<int16_t>(col * 1200), static_cast<int16_t>(row * 1000),
                                static_cast<int16_t>(col * 1200 + 1200), static_cast<int16_t>(row * 1000 + 1000), 0});
         std::map<int16_t, PvSet> levels =
             t.rebuild(PvGridCases::plainBox(), blocks, PvGridCases::scopeOf({t.sofa}));
         ASSERT_EQ(levels.size(), 2u);
         const std::vector<std::tuple<int16_t, std::vector<std::tuple<int, int, Corner>>>> want{
             {0, {{0, 5000, kPxPz}, {2400, 5000, kMxPz}, {0, 6000, kPxMz}, {2400, 6000, kMxMz}}},
             {900, {{0, 0, kPxPz}, {2400, 0, kMxPz}, {0, 5000, kPxMz}, {2400, 5000, kMxMz}}},
         };
         for (const auto& [y, points] : want) {
             ASSERT_EQ(levels.count(y), 1u) << y;
             const PvSet& level = levels[y];
             EXPECT_EQ(level.pvs.size(), points.size()) << "level " << y;
             for (const auto& [x, z, c] : points) {
                 const PvRecord* p = PvGridCases::find(level, x, z, c);
                 ASSERT_NE(p, nullptr) << "level " << y << " at " << x << "," << z;
                 EXPECT_EQ(p->ncpByJa, (std::map<int32_t, uint8_t>{{t.sofa, 1}})) << y;
             }
         }
     }},
};

TEST_P(PvGridCases, Case) { GetParam().run(*this); }

INSTANTIATE_TEST_SUITE_P(PvGrid, PvGridCases, testing::ValuesIn(kGridCases),
                         [](const testing::TestParamInfo<GridCase>& i) { return i.param.name; });

// ---- The cases of the placement levels ------------------------------------

struct LevelCase {
    std::string name;
    std::function<void(class PvLevelCases&)> run;
};

class PvLevelCases : public PvWorld, public testing::WithParamInterface<LevelCase> {
public:
    using PvWorld::highCube;
    using PvWorld::plainBox;
    using PvWorld::put;
    using PvWorld::rebuild;
    static std::vector<int16_t> heights(const std::map<int16_t, PvSet>& levels) {
        std::vector<int16_t> h;
        for (const auto& [y, l] : levels) h.push_back(y);
        return h;
    }
};

// One sofa unit: 40 kg; its top bears 1,000 kg.
constexpr int32_t kSofaWeight = 40000;
constexpr int32_t kSofaTopLoad = 1000000;

const std::vector<LevelCase> kLevelCases{
    // The high cube with a nose obstacle of 500 mm over the width and
    // 1,500 mm over 800 mm at the right: only the floor, its budget the
    // limit less the obstacle's 500 kg, its candidates the floor edges, the
    // corner-post edges (50, 2,302), the door-frame edges (6, 2,346; the
    // door zone from 11,952) and the obstacle's edges.
    {"LoadWithoutBlocksHasOnlyTheFloor",
     [](PvLevelCases& t) {
         Ctr ctr = PvLevelCases::highCube();
         ctr.setDent(true, L2kBorder{800, 1500, 1552, 500}, true, 500000);
         BaMap none;
         const auto levels = t.rebuild(ctr, none, PvWorld::scopeOf({t.sofa}));
         ASSERT_EQ(PvLevelCases::heights(levels), std::vector<int16_t>{0});
         const PvSet& floor = levels.at(0);
         EXPECT_EQ(floor.weightBudget, 26000000 - 500000);
         EXPECT_EQ(floor.xs, (std::vector<int16_t>{0, 6, 50, 1552, 2302, 2346, 2352}));
         EXPECT_EQ(floor.zs, (std::vector<int16_t>{0, 150, 500, 1500, 11952, 12032}));
         std::vector<Rect4> obstacles;
         for (const auto& [k, r] : floor.obstacles) obstacles.push_back(r);
         EXPECT_EQ(obstacles, (std::vector<Rect4>{Rect4(0, 0, 2352, 500), Rect4(1552, 500, 2352, 1500)}));
         EXPECT_TRUE(floor.levelBlocks.empty());
         EXPECT_EQ(floor.supports, std::vector<Rect4>{Rect4(0, 0, 2352, 12032)});
     }},
    // A sofa with a chair on it (two footprints: no flat top) carries a
    // chair block at 1,800: no level at 1,800, and the chair is an obstacle
    // of no level above the floor (only of none: it does not stand on the
    // floor either).
    {"MixedBaseOffersNoLevel",
     [](PvLevelCases& t) {
         BaMap blocks;
         t.put(blocks, {t.sofa, t.chair}, BlockPos{0, 0, 1200, 1000, 0});
         const uint32_t top = t.put(blocks, {t.chair}, BlockPos{0, 0, 1000, 800, 1800});
         const auto levels = t.rebuild(PvLevelCases::plainBox(), blocks, PvWorld::scopeOf({t.stool}));
         EXPECT_EQ(PvLevelCases::heights(levels), (std::vector<int16_t>{0, 2700}));
         for (const auto& [h, level] : levels) {
             EXPECT_EQ(level.obstacles.count(top), 0u) << h;
             EXPECT_EQ(std::count(level.levelBlocks.begin(), level.levelBlocks.end(), top), 0) << h;
         }
     }},
    // Two sofas side by side (tops at 900) and a third across both: one
    // level at 900 with two supports, the top sofa once among its blocks and
    // its weight taken once from the two tops' 1,000 kg each.
    {"BlocksOfOneTopHeightShareALevel",
     [](PvLevelCases& t) {
         BaMap blocks;
         t.put(blocks, {t.sofa}, BlockPos{0, 0, 1200, 1000, 0});
         t.put(blocks, {t.sofa}, BlockPos{1200, 0, 2400, 1000, 0});
         const uint32_t across = t.put(blocks, {t.sofa}, BlockPos{600, 0, 1800, 1000, 900});
         const auto levels = t.rebuild(PvLevelCases::plainBox(), blocks, PvWorld::scopeOf({t.stool}));
         ASSERT_EQ(PvLevelCases::heights(levels), (std::vector<int16_t>{0, 900, 1800}));
         const PvSet& mid = levels.at(900);
         EXPECT_EQ(mid.supports, (std::vector<Rect4>{Rect4(0, 0, 1200, 1000), Rect4(1200, 0, 2400, 1000)}));
         EXPECT_EQ(mid.levelBlocks, std::vector<uint32_t>{across});
         EXPECT_EQ(mid.obstacles, (std::map<uint32_t, Rect4>{{across, Rect4(600, 0, 1800, 1000)}}));
         EXPECT_EQ(mid.weightBudget, 2 * kSofaTopLoad - kSofaWeight);
         EXPECT_EQ(levels.at(1800).weightBudget, kSofaTopLoad);
         // The stool stands beside the top sofa on either side at 900.
         EXPECT_FALSE(mid.usablePvIds().empty());
     }},
    // A tower of three sofas: the floor counts the bottom sofa and the one
    // on it, not the one on top of that.
    {"FloorBudgetIgnoresBlocksTwoLevelsUp",
     [](PvLevelCases& t) {
         BaMap blocks;
         t.put(blocks, {t.sofa}, BlockPos{0, 0, 1200, 1000, 0});
         t.put(blocks, {t.sofa}, BlockPos{0, 0, 1200, 1000, 900});
         t.put(blocks, {t.sofa}, BlockPos{0, 0, 1200, 1000, 1800});
         const auto levels = t.rebuild(PvLevelCases::plainBox(), blocks, PvWorld::scopeOf({t.sofa}));
         EXPECT_EQ(levels.at(0).weightBudget, 26000000 - 2 * kSofaWeight);
         EXPECT_EQ(PvLevelCases::heights(levels), (std::vector<int16_t>{0, 900, 1800, 2700}));
     }},
    // Crates that bear any load: a unit's top holds at most 67,108,863 g
    // (all ones in its 26-bit load field). 31 of them at one height sum to
    // 2,080,374,753 g; 33 pass the int32 range, and the level's budget is
    // held at its limit instead of wrapping round to a negative figure.
    {"BudgetOfManyUnlimitedTopsIsHeldAtTheInt32Limit",
     [](PvLevelCases& t) {
         const int32_t crate = theArtMaster.addCatalogArt(u"crate", 400, 400, 900, 40000, kEyNoCapacityLimit);
         theArtMaster.rebindJe(crate, theEMaster.intern(1, 900, 40000, kEyNoCapacityLimit, 0, 0,
                                                        OrientedFootprint(400, 400, OrientSet(3)), u"1", {}));
         theArtMaster.refresh();
         theUeMaster.cook();
         const auto budgetOf = [&](int n) {
             BaMap blocks;
             for (int i = 0; i < n; ++i) {
                 const auto x = static_cast<int16_t>(i % 6 * 400), z = static_cast<int16_t>(i / 6 * 400);
                 t.put(blocks, {crate}, BlockPos{x, z, static_cast<int16_t>(x + 400), static_cast<int16_t>(z + 400), 0});
             }
             return t.rebuild(PvLevelCases::plainBox(), blocks, PvWorld::scopeOf({crate})).at(900).weightBudget;
         };
         EXPECT_EQ(budgetOf(31), int32_t{2080374753});
         EXPECT_EQ(budgetOf(33), std::numeric_limits<int32_t>::max());
     }},
    {"PointsAfterAMoveHaveLargerIds",
     [](PvLevelCases& t) {
         BaMap blocks;
         const uint32_t id = t.put(blocks, {t.sofa}, BlockPos{0, 0, 1200, 1000, 0});
         const auto before = t.rebuild(PvLevelCases::plainBox(), blocks, PvWorld::scopeOf({t.sofa, t.stool}));
         uint32_t highest = 0;
         for (const auto& [h, level] : before)
             for (const auto& [iipv, rec] : level.pvs) highest = std::max(highest, iipv);
         ASSERT_GT(highest, 0u);
         blocks.at(id).moveBy(Xz(500, 2000));
         const auto after = t.rebuild(PvLevelCases::plainBox(), blocks, PvWorld::scopeOf({t.sofa, t.stool}));
         size_t n = 0;
         for (const auto& [h, level] : after)
             for (const auto& [iipv, rec] : level.pvs) {
                 EXPECT_GT(iipv, highest);
                 ++n;
             }
         EXPECT_GT(n, 0u);
     }},
};

TEST_P(PvLevelCases, Case) { GetParam().run(*this); }

INSTANTIATE_TEST_SUITE_P(PvLevels, PvLevelCases, testing::ValuesIn(kLevelCases),
                         [](const testing::TestParamInfo<LevelCase>& i) { return i.param.name; });

// ---- Level tests, units at points, lookups ---------------------------------

class PvSetTest : public PvWorld {};

TEST_F(PvSetTest, UnitFootprintTakesTheFirstOrientationThatFits) {
    BaMap blocks;
    // A block leaves 1,000 mm of width free beside it at the nose.
    put(blocks, {sofa}, BlockPos{1000, 0, 2200, 1000, 0});
    std::map<int16_t, PvSet> levels = rebuild(plainBox(), blocks, scopeOf({sofa, stool}));
    const PvSet& floor = levels.at(0);
    const PvRecord* p = find(floor, 0, 0, kPxPz);
    ASSERT_NE(p, nullptr);
    const uint32_t jue = unit(sofa).jue;
    // Lying as 1,200 along x it would hit the block at x = 1,000; turned it fits.
    EXPECT_EQ(floor.unitFootprintAt(p->iipv, jue), RectTag(Rect4(0, 0, 1000, 1200), 0));
    try {
        (void)floor.unitFootprintAt(p->iipv + 100000, jue);
        FAIL() << "no throw";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "invalid map<K, T> key");
    }
}

TEST_F(PvSetTest, LevelTestsAboveTheFloor) {
    PvSet level;
    level.ctr = plainBox();
    level.y = 900;
    level.supports = {Rect4(0, 0, 1200, 1000), Rect4(1200, 0, 2400, 1000)};
    level.obstacles = {{7u, Rect4(600, 0, 1800, 500)}};
    EXPECT_TRUE(level.pointSupported(Xz(1200, 1000)));  // edges count
    EXPECT_FALSE(level.pointSupported(Xz(1200, 1001)));
    EXPECT_TRUE(level.pointFree(Xz(600, 250)));  // on the obstacle's edge
    EXPECT_FALSE(level.pointFree(Xz(601, 250)));
    EXPECT_TRUE(level.rectFree(Rect4(0, 500, 2400, 1000)));  // across both supports, touching the obstacle
    EXPECT_FALSE(level.rectFree(Rect4(0, 499, 2400, 1000)));
    EXPECT_FALSE(level.rectSupported(Rect4(0, 500, 2400, 1001)));
    EXPECT_TRUE(level.boxPlaceable(Cuboid(0, 500, 900, 1200, 1000, 2600)));
    EXPECT_FALSE(level.boxPlaceable(Cuboid(0, 500, 900, 1200, 1000, 2601)));  // above the usable height
    EXPECT_FALSE(level.boxPlaceable(Cuboid(0, 500, 899, 1200, 1000, 1800)));  // below the level
}

TEST_F(PvSetTest, FloorTestsFollowTheDoorOpening) {
    PvSet level;
    level.ctr = highCube();
    // The door zone begins at z 11,952; the opening spans x 6 to 2,346.
    EXPECT_TRUE(level.pointSupported(Xz(0, 11952)));
    EXPECT_FALSE(level.pointSupported(Xz(5, 11953)));
    EXPECT_TRUE(level.pointSupported(Xz(6, 12032)));
    EXPECT_FALSE(level.pointSupported(Xz(2353, 100)));
    EXPECT_TRUE(level.boxPlaceable(Cuboid(6, 11000, 0, 1206, 12032, 2585)));
    EXPECT_FALSE(level.boxPlaceable(Cuboid(0, 11000, 0, 1200, 12032, 100)));  // into the recess
}

// The skeleton solver can leave a unit without an article, and a blank block
// has no block type: the levels are still rebuilt, the placeholder weighs
// nothing on the floor budget and the blank block offers no top.
TEST_F(PvSetTest, PlaceholderUnitsAndBlankBlocksDoNotBreakTheLevels) {
    BaMap blocks;
    const uint32_t real = put(blocks, {sofa}, BlockPos{0, 0, 1200, 1000, 0});
    const Ctr ctr = plainBox();
    const int32_t fullBudget = rebuild(ctr, blocks, scopeOf({stool})).at(0).weightBudget;
    const uint32_t held = put(blocks, {chair}, BlockPos{1200, 0, 2200, 800, 0});
    blocks.at(held).layout.uas.at(0).ja = -1;
    Ba blank;
    blank.jb = kNoJb;
    blank.pos() = BlockPos{0, 2000, 1000, 3000, 0};
    baMapInsert(blocks, blank);
    const auto levels = rebuild(ctr, blocks, scopeOf({stool}));
    EXPECT_EQ(levels.at(0).weightBudget, fullBudget);
    EXPECT_EQ(levels.count(900), 1u);  // the sofa's and the chair's top
    (void)real;
}

TEST_F(PvSetTest, UsableIdsOfAllLevelsGoUpByHeight) {
    BaMap blocks;
    put(blocks, {sofa}, BlockPos{0, 0, 1200, 1000, 0});
    const auto levels = rebuild(plainBox(), blocks, scopeOf({stool}));
    ASSERT_EQ(levels.size(), 2u);
    std::vector<uint32_t> want = levels.at(0).usablePvIds();
    const std::vector<uint32_t> top = levels.at(900).usablePvIds();
    EXPECT_FALSE(top.empty());
    want.insert(want.end(), top.begin(), top.end());
    EXPECT_EQ(usablePvIdsOf(levels), want);
}

// The checker's placement-level view is not a rubber stamp: a point moved
// into a block, and a count kept where the article no longer fits, fail it.
TEST_F(PvSetTest, LayoutCheckerFindsBadPoints) {
    BaMap blocks;
    put(blocks, {sofa}, BlockPos{1200, 0, 2400, 1000, 0});
    std::map<int16_t, PvSet> levels = rebuild(plainBox(), blocks, scopeOf({sofa}));
    PvSet floor = levels.at(0);
    ASSERT_FALSE(floor.pvs.empty());
    PvSet moved = floor;
    moved.pvs.begin()->second.pv.x = 1800;
    moved.pvs.begin()->second.pv.z = 500;
    EXPECT_FALSE(layout::checkPvLevel(moved));
    PvSet blocked = floor;
    blocked.obstacles.emplace(999999999u, Rect4(0, 0, 2400, 6000));
    EXPECT_FALSE(layout::checkPvLevel(blocked));
}

}  // namespace
