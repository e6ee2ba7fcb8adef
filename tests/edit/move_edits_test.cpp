// Moves and turns of the selected blocks: the slide and the jump towards a
// side (through the block edit that picks between them), a selection off the
// floor, the turn by a corner of the selection's bounds, the stop before a low
// door, and the 16-bit range guard of the tried moves. Every load a move
// leaves goes through the layout checker's Ba-map view.
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <vector>

#include "edit/edit_records.h"
#include "load/ctr_load.h"
#include "load/load_world.h"
#include "masters/ctr_spec.h"
#include "masters/ctr_spec_master.h"
#include "selftest/test_worlds.h"
#include "solver/blocks/block_type.h"
#include "solver/skeleton/ba_map.h"
#include "solver/stacks/ep_memo.h"
#include "solver/stacks/stack_element.h"
#include "support/layout_checker.h"

namespace {

class MoveEditsTest : public LoadWorldTest {
protected:
    // A block of one UTBASE unit (300 along x, 100 along z, 100 high).
    uint32_t putBase(CtrLoad& load, int16_t x, int16_t z, int16_t y = 0) {
        Ba ba = makeTestBaFromB(B(theEpMemo.internOne(makeJje(kJjeUe, static_cast<uint32_t>(f.jueBase)))));
        ba.layout.uas[0].ja = 0;
        ba.layout.uas[0].iSection = 0;
        ba.setPos(BlockPos{x, z, static_cast<int16_t>(x + 300), static_cast<int16_t>(z + 100), y});
        return baMapInsert(load.baMap, ba);
    }
    // A block without type on the rectangle: only its footprint is read.
    static uint32_t putRect(CtrLoad& load, const Rect4& r) {
        Ba ba;
        ba.pos() = BlockPos::fromRect(r);
        return baMapInsert(load.baMap, ba);
    }
    static Rect4 rectOf(const CtrLoad& load, uint32_t iib) { return load.baMap.at(iib).cPos().rect(); }
    static void moveToSide(CtrLoad& load, uint32_t iib, int8_t side) {
        load.uiState.select({iib}, {});
        CtrLoadEdit edit;
        edit.iibsSelect = {static_cast<int32_t>(iib)};
        edit.moveToSide = side;
        load.doCtrLoadEdit(edit);
    }
    // The floor and room around it: a move off the floor is not a layout fault.
    static Cuboid room() { return Cuboid(-2000, -2000, 0, 14000, 26000, 4000); }
};

TEST_F(MoveEditsTest, AFreeSelectionSlidesUpToItsNeighbourAndABlockedOneHopsOverIt) {
    struct Case {
        const char* what;
        int16_t movedX;  // the moved block's x0; the neighbour stands on x 1000..1300
        Rect4 expected;
    };
    const Case cases[] = {
        // It may move 1 mm left: it slides from stop to stop and stays at the
        // last valid one, touching the neighbour.
        {"slide", 5000, Rect4(1300, 0, 1600, 100)},
        // Touching the neighbour it cannot nudge: its trailing edge jumps to the
        // nearest candidate where nothing collides, past the neighbour.
        {"hop", 1300, Rect4(700, 0, 1000, 100)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CtrLoad load;
        const uint32_t n = putBase(load, 1000, 0);
        const uint32_t a = putBase(load, c.movedX, 0);
        load.rebuildPvs();
        moveToSide(load, a, 0);
        EXPECT_EQ(rectOf(load, a), c.expected);
        EXPECT_EQ(rectOf(load, n), Rect4(1000, 0, 1300, 100));
        EXPECT_EQ(load.uiState.selectedIibs, (std::set<uint32_t>{a}));
        EXPECT_TRUE(layout::checkBaMap(load.ctrSpec().innerBox, load.baMap));
    }
}

TEST_F(MoveEditsTest, ASelectionOffTheFloorMovesByItsOwnExtentOrHopsBackOntoIt) {
    struct Case {
        const char* what;
        int16_t x;
        int8_t side;
        Rect4 expected;
    };
    // The world's floor is 12000 wide.
    const Case cases[] = {
        {"wholly left of the floor, moving left", -1000, 0, Rect4(-1300, 0, -1000, 100)},
        {"wholly right of the floor, moving right", 13000, 1, Rect4(13300, 0, 13600, 100)},
        {"sticking out on the far side, moving back", 11900, 0, Rect4(11700, 0, 12000, 100)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CtrLoad load;
        const uint32_t a = putBase(load, c.x, 0);
        load.rebuildPvs();
        moveToSide(load, a, c.side);
        EXPECT_EQ(rectOf(load, a), c.expected);
        EXPECT_TRUE(layout::checkBaMap(room(), load.baMap));
    }
}

TEST_F(MoveEditsTest, ASlideTowardsALowDoorStopsOneSelectionDepthBeforeTheDoorFrame) {
    struct Case {
        const char* what;
        int16_t doorHeight;
        Rect4 expected;
    };
    // The block is 100 high and 100 deep; the floor is 24000 long, the door
    // frame at its end.
    const Case cases[] = {
        {"a door as high as the container", 4000, Rect4(1000, 23900, 1300, 24000)},
        {"a door lower than the block", 50, Rect4(1000, 23800, 1300, 23900)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setTestCtrSpecHeights(4000, c.doorHeight);
        CtrLoad load;
        const uint32_t a = putBase(load, 1000, 1000);
        load.rebuildPvs();
        moveToSide(load, a, 3);
        EXPECT_EQ(rectOf(load, a), c.expected);
        EXPECT_TRUE(layout::checkBaMap(load.ctrSpec().innerBox, load.baMap));
    }
}

TEST_F(MoveEditsTest, TurnedPositionsMirrorEveryFootprintAcrossTheDiagonalThroughTheCorner) {
    struct Case {
        int corner;
        Rect4 expected;
    };
    // The footprint (0, 0)-(1200, 800): its x and z extents swap with the
    // named corner of the bounds kept.
    const Case cases[] = {
        {0, Rect4(0, 0, 800, 1200)},
        {1, Rect4(0, -400, 800, 800)},
        {2, Rect4(400, 0, 1200, 1200)},
        {3, Rect4(400, -400, 1200, 800)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "corner " << c.corner);
        CtrLoad load;
        const uint32_t a = putRect(load, Rect4(0, 0, 1200, 800));
        const auto turned = load.rotatedPositions({a}, c.corner);
        ASSERT_TRUE(turned.has_value());
        ASSERT_EQ(turned->size(), 1u);
        EXPECT_EQ((*turned)[0].rect(), c.expected);
        EXPECT_EQ(rectOf(load, a), Rect4(0, 0, 1200, 800)) << "nothing is moved";
    }
}

TEST_F(MoveEditsTest, ATurnedSelectionKeepsItsPivotAndSwapsTheExtentsOfItsBounds) {
    CtrLoad load;
    const uint32_t a = putRect(load, Rect4(0, 0, 300, 100));
    load.baMap.at(a).pos().y = 40;
    const uint32_t b = putRect(load, Rect4(0, 100, 300, 200));
    const auto turned = load.rotatedPositions({a, b}, 0);
    ASSERT_TRUE(turned.has_value());
    ASSERT_EQ(turned->size(), 2u);
    EXPECT_EQ((*turned)[0], (BlockPos{0, 0, 100, 300, 40})) << "base height kept";
    EXPECT_EQ((*turned)[1], (BlockPos{100, 0, 200, 300, 0}));
}

TEST_F(MoveEditsTest, TurnedPositionsPastTheCoordinateRangeAreNone) {
    CtrLoad load;
    // About its low corner the footprint would reach z = 32500 + 300.
    const uint32_t a = putRect(load, Rect4(0, 32500, 300, 32600));
    EXPECT_FALSE(load.rotatedPositions({a}, 0).has_value());
    EXPECT_TRUE(load.rotatedPositions({a}, 1).has_value()) << "about the high-z corner it stays in range";
}

TEST_F(MoveEditsTest, SelectionLookupsFailOnAnEmptyOrMissingSelection) {
    CtrLoad load;
    const uint32_t a = putRect(load, Rect4(100, 200, 400, 300));
    const uint32_t b = putRect(load, Rect4(500, 0, 600, 250));
    EXPECT_EQ(load.selectionFootprints({b, a}), (std::vector<Rect4>{Rect4(100, 200, 400, 300), Rect4(500, 0, 600, 250)}));
    EXPECT_EQ(load.selectionBounds({a, b}), Rect4(100, 0, 600, 300));
    EXPECT_THROW(load.selectionBounds({}), std::invalid_argument);
    try {
        load.selectionFootprints({a, b + 1000});
        FAIL() << "a missing id must throw";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "invalid map<K, T> key");
    }
    EXPECT_THROW(load.rotatedPositions({b + 1000}, 0), std::out_of_range);
}

TEST_F(MoveEditsTest, TriedMovesThatWouldLeaveTheRangeAreNotMade) {
    struct Case {
        const char* what;
        int32_t dx, dz;
        bool kept;
    };
    // The block stands on (32000, -32000)-(32300, -31900), alone.
    const Case cases[] = {
        {"to the very edge of the range", 467, 0, true},
        {"one past it", 468, 0, false},
        {"towards the low end", 0, -768, true},
        {"one past the low end", 0, -769, false},
        {"an offset that would wrap a 16-bit sum", 40000, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CtrLoad load;
        const uint32_t a = putRect(load, Rect4(32000, -32000, 32300, -31900));
        EXPECT_EQ(load.tryMoveNoCollision({a}, c.dx, c.dz), c.kept);
        const Rect4 expected = c.kept ? Rect4(32000 + c.dx, -32000 + c.dz, 32300 + c.dx, -31900 + c.dz)
                                      : Rect4(32000, -32000, 32300, -31900);
        EXPECT_EQ(rectOf(load, a), expected);
    }
}

TEST_F(MoveEditsTest, TriedMovesAreTakenBackOnACollisionOrAnInvalidStop) {
    CtrLoad load;
    const uint32_t n = putBase(load, 1000, 0);
    const uint32_t a = putBase(load, 2000, 0);
    load.rebuildPvs();
    EXPECT_FALSE(load.tryMoveNoCollision({a}, -900, 0)) << "onto the neighbour";
    EXPECT_EQ(rectOf(load, a), Rect4(2000, 0, 2300, 100));
    EXPECT_TRUE(load.tryMoveNoCollision({a}, 0, -5000)) << "off the floor, but nothing collides";
    EXPECT_EQ(rectOf(load, a), Rect4(2000, -5000, 2300, -4900));
    EXPECT_FALSE(load.tryMoveValid({a}, 0, -1000)) << "still off the floor";
    EXPECT_EQ(rectOf(load, a), Rect4(2000, -5000, 2300, -4900));
    EXPECT_TRUE(load.tryMoveValid({a}, 0, 5000));
    EXPECT_EQ(rectOf(load, a), Rect4(2000, 0, 2300, 100));
    EXPECT_EQ(rectOf(load, n), Rect4(1000, 0, 1300, 100));
    EXPECT_TRUE(layout::checkBaMap(load.ctrSpec().innerBox, load.baMap));
}

}  // namespace
