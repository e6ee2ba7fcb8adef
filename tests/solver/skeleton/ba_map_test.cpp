/*
 * Tests the BaMap helpers on blocks built by the BaWorld fixture, each keyed by its iib. The tests
 * cover inserting and cloning under ids, bounds and overlap queries over a selection, baMapRelink
 * rebuilding the above and below links from block geometry, and the stack checks that read those
 * links. They also cover unit centres walked from each layout, pairing of partial units, and
 * counting and binding units by article, order row and section.
 */
#include "solver/skeleton/ba_map.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "orders/order_sheet.h"
#include "solver/skeleton/ba_world.h"

namespace {

class BaMapTest : public BaWorld {
protected:
    // Places a layout of one sofa unit at pos.
    Ba sofaAt(const BlockPos& pos) {
        const Ua s = unit(sofa);
        return blockAt(layoutOf({ueOf(s)}, {s}), pos);
    }
};

TEST_F(BaMapTest, InsertingUnderAnAbsentIdTakesAnIdForTheBlank) {
    BaMap map;
    const Ba ba = sofaAt(BlockPos{0, 0, 1200, 1000, 0});
    const uint32_t before = nextIib();
    // The key is the block's own iib. The insert draws one id from the counter and the nextIib
    // call below draws another, hence before + 2.
    EXPECT_EQ(baMapInsert(map, ba), ba.iib);
    EXPECT_EQ(nextIib(), before + 2);
    EXPECT_EQ(map.at(ba.iib).iib, ba.iib);
    EXPECT_EQ(map.at(ba.iib).layout, ba.layout);
    EXPECT_EQ(baMapIds(map), BaIdSet{ba.iib});
}

TEST_F(BaMapTest, CloneUnderGivesFreshUnboundCopies) {
    BaMap map;
    OrderSheet sheet;
    sheet.rows.resize(1);
    sheet.nRow = 1;
    sheet.bal = {5};
    Ba a = sofaAt(BlockPos{0, 0, 1200, 1000, 0});
    a.layout.uas[0].bindOrderRow(&sheet, 0);
    ASSERT_FALSE(a.layout.uas[0].qUnbound());
    const uint32_t ida = baMapInsert(map, a);
    const uint32_t idb = baMapInsert(map, sofaAt(BlockPos{1200, 0, 2400, 1000, 0}));
    const uint32_t highest = nextIib();
    // Every new id lies above the counter's last value. The clones' units lose their order-row
    // binding, while the source's unit keeps its own.
    const BaIdSet made = baMapCloneUnder(map, {ida, idb});
    ASSERT_EQ(made.size(), 2u);
    for (uint32_t id : made) {
        EXPECT_GT(id, highest);
        EXPECT_EQ(map.at(id).iib, id);
        EXPECT_TRUE(map.at(id).layout.uas[0].qUnbound());
    }
    // a lies at x 0 and b at 1200, so the lowest new id went to the copy of a.
    EXPECT_EQ(map.at(*made.begin()).cPos(), map.at(ida).cPos());
    EXPECT_FALSE(map.at(ida).layout.uas[0].qUnbound());
}

// Every source is looked up first: an absent one leaves the map as it was.
TEST_F(BaMapTest, CloneUnderAnAbsentIdChangesNothing) {
    BaMap map;
    const uint32_t id = baMapInsert(map, sofaAt(BlockPos{0, 0, 1200, 1000, 0}));
    try {
        baMapCloneUnder(map, {id, id + 1000});
        FAIL() << "no throw";
    } catch (const std::out_of_range& e) {
        // The message is the standard library's map lookup text. Size 1 afterwards shows no copy
        // was inserted before the throw.
        EXPECT_STREQ(e.what(), "invalid map<K, T> key");
    }
    EXPECT_EQ(map.size(), 1u);
}

TEST_F(BaMapTest, SelectionExtentOverlapAndHits) {
    BaMap map;
    const uint32_t a = baMapInsert(map, sofaAt(BlockPos{0, 0, 1200, 1000, 0}));
    const uint32_t b = baMapInsert(map, sofaAt(BlockPos{1200, 500, 2400, 1500, 0}));
    // Indices 0 to 3 give the least x, the greatest x, the least z and the greatest z over the
    // selection; 4 gives 0, the height both blocks stand at.
    EXPECT_EQ(baMapSelectionExtent(map, {a, b}, 0), 0);
    EXPECT_EQ(baMapSelectionExtent(map, {a, b}, 1), 2400);
    EXPECT_EQ(baMapSelectionExtent(map, {a, b}, 2), 0);
    EXPECT_EQ(baMapSelectionExtent(map, {a, b}, 3), 1500);
    EXPECT_EQ(baMapSelectionExtent(map, {a, b}, 4), 0);
    EXPECT_THROW(baMapSelectionExtent(map, {}, 0), std::invalid_argument);
    EXPECT_THROW(baMapSelectionExtent(map, {a + 99}, 0), std::out_of_range);
    // a ends and b starts at x 1200, and sharing a face is not an overlap.
    EXPECT_FALSE(qBaMapOverlap(map));  // touching faces
    EXPECT_TRUE(qBoxHitsSelection(Cuboid(1100, 0, 0, 1300, 100, 10), map, {b, a}));
    // The box reaches only z 100, while b starts at z 500, so only a is hit.
    EXPECT_FALSE(qBoxHitsSelection(Cuboid(1100, 0, 0, 1300, 100, 10), map, {b}));
    baMapInsert(map, sofaAt(BlockPos{600, 0, 1800, 1000, 0}));
    EXPECT_TRUE(qBaMapOverlap(map));
}

TEST_F(BaMapTest, StackChainsAfterRelink) {
    BaMap map;
    const uint32_t lo = baMapInsert(map, sofaAt(BlockPos{0, 0, 1200, 1000, 0}));
    const uint32_t hi = baMapInsert(map, sofaAt(BlockPos{0, 0, 1200, 1000, 900}));
    baMapRelink(map);
    EXPECT_EQ(map.at(lo).above, std::vector<uint32_t>{hi});
    EXPECT_EQ(map.at(hi).below, std::vector<uint32_t>{lo});
    // The ids must run from the floor block upward through the links; a single block or the
    // reversed pair does not count.
    EXPECT_TRUE(qBaStackChain(map, {lo, hi}));
    EXPECT_FALSE(qBaStackChain(map, {lo}));
    EXPECT_FALSE(qBaStackChain(map, {hi, lo}));

    BaMap raised;
    const uint32_t r0 = baMapInsert(raised, sofaAt(BlockPos{0, 0, 1200, 1000, 10}));
    const uint32_t r1 = baMapInsert(raised, sofaAt(BlockPos{0, 0, 1200, 1000, 910}));
    baMapRelink(raised);
    // The same pair lifted 10 off the floor is not a chain.
    EXPECT_FALSE(qBaStackChain(raised, {r0, r1}));
}

TEST_F(BaMapTest, RelinkLinksOnlyBlocksThatRestOnAUniformBase) {
    const Ua s = unit(sofa), c = unit(chair);
    BaMap map;
    const uint32_t plain = baMapInsert(map, sofaAt(BlockPos{0, 0, 1200, 1000, 0}));
    // This block holds a sofa and a chair. onMixed rests on it at 1800, yet relink never links the
    // two.
    const uint32_t mixed = baMapInsert(map, blockAt(layoutOf({ueOf(s), ueOf(c)}, {s, c}), BlockPos{1200, 0, 2400, 1000, 0}));
    const uint32_t onPlain = baMapInsert(map, sofaAt(BlockPos{0, 0, 1200, 1000, 900}));
    const uint32_t onMixed = baMapInsert(map, sofaAt(BlockPos{1200, 0, 2400, 1000, 1800}));
    ASSERT_TRUE(blocksFit(map, Cuboid(0, 0, 0, 2400, 12000, 2700)));
    // Relink rebuilds every list, so this link, which the geometry does not bear out, is removed.
    map.at(onMixed).below = {plain};  // stale links are dropped
    baMapRelink(map);
    EXPECT_EQ(map.at(plain).above, std::vector<uint32_t>{onPlain});
    EXPECT_EQ(map.at(onPlain).below, std::vector<uint32_t>{plain});
    EXPECT_TRUE(map.at(mixed).above.empty());
    EXPECT_TRUE(map.at(onMixed).below.empty());
}

TEST_F(BaMapTest, RelinkListsEveryRestInIdOrder) {
    // Sofa blocks stand 900 high. The upper u, made first, straddles the two
    // lower ones; v stands on a; w at a's height touches nothing.
    BaMap map;
    const uint32_t u = baMapInsert(map, sofaAt(BlockPos{600, 0, 1800, 1000, 900}));
    const uint32_t a = baMapInsert(map, sofaAt(BlockPos{0, 0, 1200, 1000, 0}));
    const uint32_t v = baMapInsert(map, sofaAt(BlockPos{0, 1000, 1200, 2000, 900}));
    const uint32_t b = baMapInsert(map, sofaAt(BlockPos{1200, 0, 2400, 2000, 0}));
    const uint32_t w = baMapInsert(map, sofaAt(BlockPos{0, 3000, 1200, 4000, 0}));
    // Lengthening a to z 2000 puts part of it under v, which spans z 1000..2000.
    map.at(a).footprint.pos.z1 = 2000;  // a reaches under v as well
    baMapRelink(map);
    // Lists come out in id order. u was inserted first, so it has the lowest id and leads a's
    // above list ahead of v.
    EXPECT_EQ(map.at(u).below, (std::vector<uint32_t>{a, b}));
    EXPECT_EQ(map.at(v).below, (std::vector<uint32_t>{a}));  // b only touches it
    EXPECT_EQ(map.at(a).above, (std::vector<uint32_t>{u, v}));
    EXPECT_EQ(map.at(b).above, (std::vector<uint32_t>{u}));
    for (const uint32_t id : {u, v}) EXPECT_TRUE(map.at(id).above.empty());
    for (const uint32_t id : {a, b}) EXPECT_TRUE(map.at(id).below.empty());
    EXPECT_TRUE(map.at(w).above.empty() && map.at(w).below.empty());
}

TEST_F(BaMapTest, BottomUpOrder) {
    BaMap map;
    Ba high = sofaAt(BlockPos{0, 0, 1200, 1000, 800});
    Ba low = sofaAt(BlockPos{0, 0, 1200, 1000, 0});
    high.iib = 3;
    low.iib = 9;
    baMapInsert(map, high);
    baMapInsert(map, low);
    // Height decides, not id: the block at 0 with id 9 comes before the one at 800 with id 3.
    EXPECT_TRUE(baIdBottomUpLess(map, 9, 3));
    EXPECT_FALSE(baIdBottomUpLess(map, 3, 9));
    EXPECT_THROW(baIdBottomUpLess(map, 3, 4), std::out_of_range);
}

TEST_F(BaMapTest, UnitCentresFollowTheWalk) {
    BaMap map;
    const Ua s = unit(sofa);
    const uint32_t id = baMapInsert(map, blockAt(layoutOf({ueOf(s), gridOf(s, Nlwh(1, 1, 2))}, {s, s, s}),
                                                 BlockPos{0, 0, 1200, 1000, 0}));
    const auto centres = baMapUnitCenters(map);
    ASSERT_EQ(centres.size(), 3u);
    // Each pair holds a pointer to the map's own unit and that unit's centre. Over the 1200 × 1000
    // footprint, the three 900-high sofas centre at 450, 1350 and 2250.
    EXPECT_EQ(centres[0].first, &map.at(id).layout.uas[0]);
    EXPECT_EQ(centres[0].second, Xzy(600, 500, 450));
    EXPECT_EQ(centres[1].second, Xzy(600, 500, 1350));
    EXPECT_EQ(centres[2].second, Xzy(600, 500, 2250));
}

TEST_F(BaMapTest, AMismatchedBlockGivesEveryUnitTheBlockCentre) {
    BaMap map;
    const Ua s = unit(sofa);
    Ba ba = blockAt(layoutOf({ueOf(s)}, {s}), BlockPos{0, 0, 1201, 1001, 0});
    // With one unit more than the layout places, every unit gets the same point rather than a
    // walked one.
    ba.layout.uas.push_back(s);  // one unit more than the walk places
    baMapInsert(map, ba);
    const auto centres = baMapUnitCenters(map);
    ASSERT_EQ(centres.size(), 2u);
    EXPECT_EQ(centres[0].second, Xzy(600, 500, 450));
    EXPECT_EQ(centres[1].second, Xzy(600, 500, 450));
}

TEST_F(BaMapTest, PairPartialUnits) {
    BaMap map;
    Ua half(table, 1, -1, nullptr);
    ASSERT_FALSE(half.qWhole());
    const Ua s = unit(sofa);
    Ba ba = blockAt(layoutOf({ueOf(s)}, {s}), BlockPos{0, 0, 1200, 1000, 0});
    ba.layout.uas = {half, half, half};
    const uint32_t id = baMapInsert(map, ba);
    // Partial units pair off in order: the first two take each other, and the third, with no
    // partner left, stays incomplete.
    baMapPairPartialUnits(map, [](const Ua&) { return 1; });
    const std::vector<Ua>& uas = map.at(id).layout.uas;
    EXPECT_EQ(uas[0].qComplete, 1);
    EXPECT_EQ(uas[1].qComplete, 1);
    EXPECT_EQ(uas[2].qComplete, 0);
    // Passing nullptr leaves the callback empty, and calling it throws std::bad_function_call.
    EXPECT_THROW(baMapPairPartialUnits(map, nullptr), std::bad_function_call);
}

TEST_F(BaMapTest, CountsBySectionArticleAndRow) {
    BaMap map;
    const Ua s = unit(sofa, 1), c = unit(chair, 2);
    baMapInsert(map, blockAt(layoutOf({ueOf(s), ueOf(c)}, {s, c}), BlockPos{0, 0, 1200, 1000, 0}));
    EXPECT_EQ(baMapNcpByJa(map), (std::map<int32_t, int32_t>{{sofa, 1}, {chair, 1}}));
    EXPECT_EQ(baMapUnboundNcpByJa(map), (std::map<int32_t, int32_t>{{sofa, 1}, {chair, 1}}));
    // Both units are unbound and count under row -1.
    EXPECT_EQ(baMapNcpByJo(map), (std::map<int32_t, int32_t>{{-1, 2}}));
    EXPECT_EQ(baMapUasOfSection(map, 2).size(), 1u);
    baMapSetSection(map, 4);
    EXPECT_EQ(baMapUasOfSection(map, 4).size(), 2u);
}

TEST_F(BaMapTest, BindingASectionTakesItsUnitsOnly) {
    BaMap map;
    const Ua s1 = unit(sofa, 1), s2 = unit(sofa, 2);
    const uint32_t id =
        baMapInsert(map, blockAt(layoutOf({ueOf(s1), ueOf(s2)}, {s1, s2}), BlockPos{0, 0, 1200, 1000, 0}));
    OrderSheet sheet;
    sheet.rows.resize(2);
    sheet.nRow = 2;
    sheet.bal = {0, 5};
    // Row 0 has 0 left open and row 1 has 5. So the section 2 sofa binds to row 1 and that row's
    // open count drops to 4, while the section 1 sofa stays unbound.
    OpenRowsByJa open{{sofa, {{0, 0}, {1, 5}}}};
    baMapBindSectionUas(map, 2, &sheet, open);
    EXPECT_TRUE(map.at(id).layout.uas[0].qUnbound());
    EXPECT_EQ(map.at(id).layout.uas[1].jo(), 1);
    EXPECT_EQ(open[sofa][1].second, 4);
    EXPECT_EQ(baMapNcpByJo(map), (std::map<int32_t, int32_t>{{-1, 1}, {1, 1}}));
}

}  // namespace
