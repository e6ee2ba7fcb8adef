/*
 * Exercises the block-editing calls of CtrLoad against one container spec whose door fields the
 * fixture sets: shifting selected blocks, collision between a selection and the rest, whether a
 * block stands on a floor or support level within the walls, placement validity and one-step
 * nudges. Each test builds a fresh CtrLoad, adds blocks through put(), and for support-dependent
 * checks first installs levels with levels(). Positions are Rect4 footprints, whose x and z
 * corners an Xz shift offsets, plus a base height y. Ids naming no block are made by adding 1000
 * to an issued id.
 */
#include "edit/block_moves.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "load/load_world.h"
#include "masters/ctr_spec_master.h"
#include "solver/blocks/block_type.h"
#include "solver/stacks/ep_memo.h"
#include "solver/stacks/stack_element.h"

namespace {

// The world's 12000 x 24000 x 4000 container with door-frame recesses of 500
// on both sides over the last 1000 of the length; blocks of one UTTOP unit
// (100 high). The tests set the placement levels themselves.
class BlockMovesTest : public LoadWorldTest {
protected:
    void SetUp() override {
        LoadWorldTest::SetUp();
        CtrSpec& spec = theCtrSpecMaster.specs[0];
        spec.lxDoor = 11000;
        spec.dzDoor = 1000;
        // derive() runs after the door fields are set, so whatever it computes from them sees
        // 11000 and 1000 rather than the master's values.
        spec.derive();
    }
    Ba block(const Rect4& r, int16_t y = 0) {
        // Every test block comes from the same interned element, so blocks differ only in the
        // position set below.
        Ba ba = makeTestBaFromB(B(theEpMemo.internOne(makeJje(kJjeUe, static_cast<uint32_t>(f.jueTop)))));
        ba.layout.uas = {top(0)};
        ba.pos() = BlockPos::fromRect(r, y);
        return ba;
    }
    // The returned iib is the key the tests use into baMap.
    uint32_t put(CtrLoad& load, const Rect4& r, int16_t y = 0) {
        const Ba ba = block(r, y);
        add(load, ba);
        return ba.iib;
    }
    // Levels at the heights, each with the supports given (none for the floor).
    static void levels(CtrLoad& load, const std::map<int16_t, std::vector<Rect4>>& supports) {
        // Clearing first leaves exactly the given heights as levels, so a case without a key at 0
        // really has no floor.
        load.uiState.pvSets.clear();
        for (const auto& [y, rects] : supports) {
            PvSet& level = load.uiState.pvSets[y];
            level.y = y;
            level.supports = rects;
        }
    }
    // at() throws for an id that names no block, so a lost block fails the test instead of reading
    // a default.
    static Rect4 rectOf(const CtrLoad& load, uint32_t iib) { return load.baMap.at(iib).cPos().rect(); }
};

TEST_F(BlockMovesTest, MoveBlocksShiftsTheSelectedFootprintsAndSkipsIdsOfNoBlock) {
    CtrLoad load;
    const uint32_t a = put(load, Rect4(0, 0, 100, 100), 100);
    const uint32_t b = put(load, Rect4(500, 500, 600, 600));
    // Adding 1000 to the larger issued id gives an id no block in this load has.
    const uint32_t stale = std::max(a, b) + 1000;
    load.moveBlocks({a, stale}, Xz(50, -20));
    EXPECT_EQ(load.baMap.size(), 2u) << "a stale id adds no block";
    EXPECT_EQ(load.baMap.count(stale), 0u);
    EXPECT_EQ(rectOf(load, a), Rect4(50, -20, 150, 80));
    EXPECT_EQ(load.baMap.at(a).cPos().y, 100) << "base height stays";
    EXPECT_EQ(rectOf(load, b), Rect4(500, 500, 600, 600));
}

TEST_F(BlockMovesTest, SelectionCollidesOnlyWithUnselectedBlocksOverlappingOnAllThreeAxes) {
    struct Case {
        const char* what;
        Rect4 other;
        int16_t y;
        bool otherSelected;
        bool expected;
    };
    // a is always the unit footprint on the floor, spanning heights 0 to 100; "half-way up" puts
    // the other block at 50 to 150, overlapping, while y 100 gives 100 to 200, touching only.
    const Case cases[] = {
        {"overlapping footprint on the floor", Rect4(50, 50, 150, 150), 0, false, true},
        {"touching side face", Rect4(100, 0, 200, 100), 0, false, false},
        {"touching corner edge", Rect4(100, 100, 200, 200), 0, false, false},
        {"standing on top: faces touch", Rect4(0, 0, 100, 100), 100, false, false},
        {"half-way up", Rect4(0, 0, 100, 100), 50, false, true},
        {"overlapping but selected too", Rect4(50, 50, 150, 150), 0, true, false},
    };
    for (const Case& c : cases) {
        CtrLoad load;
        const uint32_t a = put(load, Rect4(0, 0, 100, 100));
        const uint32_t o = put(load, c.other, c.y);
        // Selected blocks are excluded from the test, so the last case overlaps but does not
        // collide.
        BaIdSet selection{a};
        if (c.otherSelected) selection.insert(o);
        EXPECT_EQ(load.selectionCollides(selection), c.expected) << c.what;
    }
}

TEST_F(BlockMovesTest, BlockSupportedNeedsALevelAFloorOrSupportsAndTheHeightCheck) {
    using Levels = std::map<int16_t, std::vector<Rect4>>;
    struct Case {
        const char* what;
        Levels levels;
        Rect4 rect;
        int16_t y;
        bool expected;
    };
    const Rect4 unit(0, 0, 100, 100);
    // Widths run 0 to 12000 in x and lengths 0 to 24000 in z; the recess case sits at x 0 to 100
    // inside the 500 recess and z 23500 within the last 1000, while x 500 to 600 clears it. The
    // last case's top, 3950 plus 100, would be 4050, past the 4000 height.
    const Case cases[] = {
        {"floor inside", {{0, {}}}, unit, 0, true},
        {"floor without a floor level", {{100, {unit}}}, unit, 0, false},
        {"negative base height, level there", {{-10, {unit}}, {0, {}}}, unit, -10, false},
        {"floor past the side wall", {{0, {}}}, Rect4(11950, 0, 12050, 100), 0, false},
        {"floor against the far wall", {{0, {}}}, Rect4(11900, 0, 12000, 100), 0, true},
        {"floor in the door-frame recess", {{0, {}}}, Rect4(0, 23500, 100, 23600), 0, false},
        {"floor beside the recess", {{0, {}}}, Rect4(500, 23500, 600, 23600), 0, true},
        {"on one support", {{0, {}}, {100, {unit}}}, unit, 100, true},
        {"on two supports meeting under it", {{0, {}}, {100, {Rect4(0, 0, 50, 100), Rect4(50, 0, 100, 100)}}},
         unit, 100, true},
        {"half over the support's edge", {{0, {}}, {100, {unit}}}, Rect4(50, 0, 150, 100), 100, false},
        {"1 mm over the edge: a corner 1 mm inward lies on the edge", {{0, {}}, {100, {unit}}}, Rect4(1, 0, 101, 100),
         100, false},
        {"no level at its height", {{0, {}}, {100, {unit}}}, unit, 150, false},
        {"supported but above the usable height", {{3950, {unit}}}, unit, 3950, false},
    };
    for (const Case& c : cases) {
        CtrLoad load;
        levels(load, c.levels);
        const Ba ba = block(c.rect, c.y);
        // The block is in the load when checked, as it is for every call on existing blocks.
        add(load, ba);
        EXPECT_EQ(load.blockSupported(ba), c.expected) << c.what;
    }
}

TEST_F(BlockMovesTest, PlacementValidityOfTheSelectionAndOfOneBlock) {
    CtrLoad load;
    levels(load, {{0, {}}});
    const uint32_t a = put(load, Rect4(0, 0, 100, 100));
    const uint32_t b = put(load, Rect4(100, 0, 200, 100));    // touches a
    const uint32_t c = put(load, Rect4(150, 50, 250, 150));   // overlaps b
    // 11950 to 12050 crosses the 12000 wall, so d fails support, not collision.
    const uint32_t d = put(load, Rect4(11950, 0, 12050, 100));  // past the wall
    EXPECT_TRUE(load.selectionPlacementValid({a}));
    EXPECT_TRUE(load.qBlockPlacementValid(a));
    EXPECT_FALSE(load.selectionPlacementValid({b})) << "b collides with c";
    // With b and c both selected neither is tested against the other, and neither overlaps a.
    EXPECT_TRUE(load.selectionPlacementValid({b, c})) << "selected blocks are not tested against each other";
    EXPECT_FALSE(load.qBlockPlacementValid(b));
    EXPECT_FALSE(load.qBlockPlacementValid(c));
    EXPECT_FALSE(load.qBlockPlacementValid(d)) << "not on the floor";
    EXPECT_FALSE(load.selectionPlacementValid({a, d}));
    const uint32_t stale = d + 1000;
    // Both lookups must throw std::out_of_range; the expected text is the library's message for
    // map::at on a missing key.
    for (const auto& call : {std::function<void()>([&] { load.selectionPlacementValid({a, stale}); }),
                             std::function<void()>([&] { load.qBlockPlacementValid(stale); })}) {
        try {
            call();
            ADD_FAILURE() << "no error for an id of no block";
        } catch (const std::out_of_range& e) {
            EXPECT_EQ(std::string(e.what()), "invalid map<K, T> key");
        }
    }
    // No failed lookup inserts an entry.
    EXPECT_EQ(load.baMap.size(), 4u);
}

TEST_F(BlockMovesTest, CanNudgeToSideTestsOneMillimetreAndPutsTheBlocksBack) {
    struct Case {
        const char* what;
        bool selectA;  // else b
        int side;
        bool expected;
    };
    // a in the nose corner at the low-x wall; b 100 to its right at x 200.
    const Case cases[] = {
        {"a towards the wall", true, 0, false},
        {"a towards the nose", true, 2, false},
        {"a away from the wall", true, 1, true},
        {"a towards the door", true, 3, true},
        {"b towards a: 100 free", false, 0, true},
        {"b towards the nose", false, 2, false},
        {"no such side", true, 4, false},
        {"no such side", true, -1, false},
    };
    for (const Case& c : cases) {
        CtrLoad load;
        levels(load, {{0, {}}});
        const uint32_t a = put(load, Rect4(0, 0, 100, 100));
        const uint32_t b = put(load, Rect4(200, 0, 300, 100));
        EXPECT_EQ(load.canNudgeToSide({c.selectA ? a : b}, c.side), c.expected) << c.what;
        // The trial step must leave every block where it was, whatever the result.
        EXPECT_EQ(rectOf(load, a), Rect4(0, 0, 100, 100)) << c.what;
        EXPECT_EQ(rectOf(load, b), Rect4(200, 0, 300, 100)) << c.what;
    }
    // b against a: touching after 100 steps, colliding after 101.
    CtrLoad load;
    levels(load, {{0, {}}});
    const uint32_t a = put(load, Rect4(0, 0, 100, 100));
    // A 1 mm gap: one step to side 0 ends touching, which is allowed.
    const uint32_t b = put(load, Rect4(101, 0, 201, 100));
    EXPECT_TRUE(load.canNudgeToSide({b}, 0)) << "1 mm gap closes to touching";
    load.moveBlocks({b}, Xz(-1, 0));
    EXPECT_FALSE(load.canNudgeToSide({b}, 0)) << "touching a";
    // Alone, a stepping towards b would overlap it; moving both together keeps their distance.
    EXPECT_FALSE(load.canNudgeToSide({a}, 1));
    EXPECT_TRUE(load.canNudgeToSide({a, b}, 1)) << "moved together";
}

TEST_F(BlockMovesTest, CanNudgeToSidePutsTheBlocksBackWhenAnIdNamesNoBlock) {
    CtrLoad load;
    levels(load, {{0, {}}});
    const uint32_t a = put(load, Rect4(0, 0, 100, 100));
    // The exception propagates from the lookup of the missing id, yet a is back in place and no
    // block was added.
    EXPECT_THROW(load.canNudgeToSide({a, a + 1000}, 1), std::out_of_range);
    EXPECT_EQ(rectOf(load, a), Rect4(0, 0, 100, 100));
    EXPECT_EQ(load.baMap.size(), 1u);
}

}  // namespace
