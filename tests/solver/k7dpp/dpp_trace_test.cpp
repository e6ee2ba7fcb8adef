/*
 * Tests DppTrace, which walks a cooked solution back from a DppRef and solution index to its root,
 * keeping one profile and one step per row, and then extracts footprints from that path. The
 * references come from the memo's slotFor in the DppWorld fixture. One test edits a predecessor
 * byte in place and restores it afterwards. Another compares plain and mirrored replays in mode 3.
 */
#include "solver/k7dpp/dpp_trace.h"

#include <gtest/gtest.h>

#include <vector>

#include "dpp_fixture.h"
#include "solver/k7dpp/k7_lookups.h"

namespace {

class DppTraceTest : public DppWorld {};

// The backtrace cases: the rows a path holds, where it starts and what a
// broken origin answers.
TEST_F(DppTraceTest, Cases) {
    const uint32_t a = carton(1200, 800), b = carton(1000, 600);
    const Jjk7 root = k7Root(0, false);
    const DppRef one = theDppMemo.slotFor(root, list({a}, {1}), spec().floorArea);
    const DppRef many = theDppMemo.slotFor(root, list({a, b}, {3, 2}), spec().floorArea);
    ASSERT_FALSE(theDppMemo.isEmpty(one));
    ASSERT_FALSE(theDppMemo.isEmpty(many));
    struct Case {
        const char* name;
        DppRef ref;
        int32_t index;
        bool ok;
        int32_t result;
        int minRows, maxRows;
    };
    // A good trace starts with the solution asked for, and five units of two ids give between two
    // and five rows. An index below zero or past the solutions, or a reference with a -1 part,
    // gives ok false, result -1, no rows and, after extract, no footprints.
    const std::vector<Case> cases = {
        {"one jd, one row: one row from the root", one, 0, true, 0, 1, 1},
        {"two jds: at most one row per unit, from the root's one solution", many, 0, true, 0, 2, 5},
        {"index -1", many, -1, false, -1, 0, 0},
        {"index past the solutions", many, 99, false, -1, 0, 0},
        {"a reference with a -1 part", DppRef{many.base, -1, many.entry}, 0, false, -1, 0, 0},
    };
    for (const Case& c : cases) {
        DppTrace t(c.ref, c.index);
        t.start();
        EXPECT_EQ(t.ok, c.ok) << c.name;
        EXPECT_EQ(t.result, c.result) << c.name;
        EXPECT_GE(static_cast<int>(t.profiles.size()), c.minRows) << c.name;
        EXPECT_LE(static_cast<int>(t.profiles.size()), c.maxRows) << c.name;
        EXPECT_EQ(t.profiles.size(), t.steps.size()) << c.name;
        if (c.ok) {
            EXPECT_EQ(t.profiles.front(), theDppMemo.solution(c.ref, static_cast<size_t>(c.index))) << c.name;
        }
        Extraction x;
        uint8_t flipped = 0;
        t.extract(x, flipped);
        if (!c.ok) {
            EXPECT_TRUE(x.footprints.empty()) << c.name;
        }
    }
}

// A predecessor byte of 255 reads as two 15s: one stepBack leaves the cursor index at 15 and
// records a single anchor of 15. The byte is written through const_cast into the memo's own entry,
// so the saved value is put back at the end.
TEST_F(DppTraceTest, PredecessorByteOf255ReadsAsFifteenAndFifteen) {
    const uint32_t a = carton(1200, 800);
    const Jjk7 root = k7Root(0, false);
    const DppRef ref = theDppMemo.slotFor(root, list({a}, {2}), spec().floorArea);
    ASSERT_FALSE(theDppMemo.isEmpty(ref));
    DppEntry& e = const_cast<DppEntry&>(theDppMemo.entry(ref));
    const uint8_t saved = e.preds[0];
    e.preds[0] = 255;
    // The cursor is set by hand, so stepBack runs from the entry's first solution without start().
    DppTrace t(ref, 0);
    t.cursor = ref;
    t.cursorIndex = 0;
    t.stepBack();
    EXPECT_EQ(t.cursorIndex, 15);
    ASSERT_EQ(t.anchors.size(), 1u);
    EXPECT_EQ(t.anchors[0], 15);
    e.preds[0] = saved;
}

// Mode 3 with the frame bit set: every unit is mirrored across the deck
// until a placement reports a flip; the units still lie on the floor.
TEST_F(DppTraceTest, MirroredReplayInModeThree) {
    useMode(3);
    const uint32_t a = carton(1200, 800), b = carton(1000, 600);
    const DppRef ref = theDppMemo.slotFor(k7Root(0, false), list({a, b}, {2, 2}), spec().floorArea);
    ASSERT_FALSE(theDppMemo.isEmpty(ref));
    for (size_t i = 0; i < theDppMemo.solutionCount(ref); ++i) {
        DppTrace plain(ref, static_cast<int32_t>(i)), mirrored(ref, static_cast<int32_t>(i));
        Extraction x, y;
        // A flip of 0 replays plainly and 1 mirrors; both replays must place all four units.
        // rowWidth runs from the first footprint's x0 to the x1 of the first row's last footprint.
        // The mirrored start is lx - rowWidth - x0: with lx 2350, a 2000-wide row at 0 begins at
        // 350.
        uint8_t f0 = 0, f1 = 1;
        plain.extract(x, f0);
        mirrored.extract(y, f1);
        EXPECT_TRUE(checkFloor(x, 0, 4)) << i;
        EXPECT_TRUE(checkFloor(y, 0, 4)) << i;
        ASSERT_EQ(x.footprints.size(), y.footprints.size());
        EXPECT_EQ(x.rowCounts, y.rowCounts);
        // The first row is mirrored across the deck width.
        ASSERT_FALSE(x.rowCounts.empty());
        const int16_t rowWidth = static_cast<int16_t>(x.footprints[x.rowCounts[0] - 1u].pos.x1 - x.footprints[0].pos.x0);
        EXPECT_EQ(y.footprints[0].pos.x0, spec().lx - rowWidth - x.footprints[0].pos.x0) << "solution " << i;
    }
}

}  // namespace
