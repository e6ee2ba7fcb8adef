/*
 * Tests EtoBKeep, which keeps a bounded number of candidate Brs ranked by the total area of their
 * footprints. offer gives the slot a candidate takes or -1: a candidate with at least the counts
 * of a kept one is rejected, and one with at most the counts of several kept ones takes the first
 * of their slots and vacates the rest. Once every slot is live the bound is the largest kept area;
 * a larger offer is refused, and a smaller one evicts the worst, the first slot with that area.
 * finalList orders the kept candidates by area, ties by slot, and compacts the entries.
 */
#include <gtest/gtest.h>

#include "solver/blocks/etob_keep.h"
#include "solver/stacks/stack_fixture.h"

namespace {

class EtoBKeepTest : public StackTest {
protected:
    // A footprint of l x w mm (its area is what the keeper compares).
    static uint32_t footprint(int16_t l, int16_t w) { return theDMaster.findOrAdd(OrientedFootprint(l, w, OrientSet(3))); }
    // Only dnc, footprint to count, is filled; the keeper compares these alone.
    static Br br(std::initializer_list<std::pair<const uint32_t, int32_t>> counts) {
        Br b;
        b.dnc = JnList::fromMap(JnMap(counts));
        return b;
    }
};

TEST_F(EtoBKeepTest, TheFirstCandidateTakesSlotZeroAndSetsBothAreas) {
    EtoBKeep keep(5);
    const uint32_t d = footprint(20, 10);
    EXPECT_EQ(keep.offer(br({{d, 2}})), 0);
    // The area counts each unit: 20 x 10 x 2 = 400.
    EXPECT_EQ(keep.minArea(), 400);
    EXPECT_EQ(keep.maxArea(), 400);
    EXPECT_EQ(keep.live(), 1);
    // The bound is not valid until all 5 slots are live.
    EXPECT_FALSE(keep.boundValid());
}

TEST_F(EtoBKeepTest, ACandidateNoBetterThanAKeptOneIsRejected) {
    EtoBKeep keep(5);
    const uint32_t d = footprint(20, 10), e = footprint(30, 10);
    ASSERT_EQ(keep.offer(br({{d, 1}, {e, 1}})), 0);
    struct Case {
        const char* name;
        Br c;
        int32_t slot;
    };
    const Case cases[] = {
        {"the same footprints", br({{d, 1}, {e, 1}}), -1},
        {"more of the same footprints", br({{d, 2}, {e, 1}}), -1},
        {"other footprints of more area", br({{e, 2}}), 1},
    };
    for (const Case& c : cases) EXPECT_EQ(keep.offer(c.c), c.slot) << c.name;
    EXPECT_EQ(keep.live(), 2);
}

TEST_F(EtoBKeepTest, ASixthSmallerCandidateEvictsTheFirstLargestAndTheBoundFollows) {
    EtoBKeep keep(5);
    // Slots 0 to 3 take 10, 20, 50 and 30 wide; the second 50 is refused as the same footprint.
    const int16_t lengths[] = {10, 20, 50, 30, 50};  // x 10 mm: areas 100 .. 500
    for (int16_t l : lengths) keep.offer(br({{footprint(l, 10), 1}}));
    // The two 50 x 10 share a D: make the second one 25 x 20.
    ASSERT_EQ(keep.live(), 4);
    keep.offer(br({{footprint(25, 20), 1}}));
    ASSERT_EQ(keep.live(), 5);
    ASSERT_TRUE(keep.boundValid());
    EXPECT_EQ(keep.bound(), 500);
    // Slot 2 holds the first of the two 500 mm2 candidates; 25 x 20 is in slot 4.
    EXPECT_EQ(keep.worst(), 2);
    const Br sixth = br({{footprint(25, 10), 1}});
    EXPECT_EQ(keep.offer(sixth), 2);
    EXPECT_EQ(keep.entries()[2].br, sixth);
    EXPECT_EQ(keep.bound(), 500);  // the other 500 mm2 candidate
    EXPECT_EQ(keep.worst(), 4);
    // 260 mm2 evicts slot 4, so the largest kept area is now slot 3's 300.
    EXPECT_EQ(keep.offer(br({{footprint(26, 10), 1}})), 4);
    EXPECT_EQ(keep.bound(), 300);
}

TEST_F(EtoBKeepTest, ACandidateAsGoodAsSeveralReplacesTheFirstAndVacatesTheRest) {
    EtoBKeep keep(5);
    const uint32_t a = footprint(10, 10), b = footprint(20, 10), c = footprint(30, 10), d = footprint(40, 10);
    keep.offer(br({{d, 1}}));
    keep.offer(br({{a, 1}, {b, 1}}));
    keep.offer(br({{a, 1}, {c, 1}}));
    ASSERT_EQ(keep.live(), 3);
    // a alone has no more than both {a, b} and {a, c}, so it takes slot 1 and vacates slot 2.
    EXPECT_EQ(keep.offer(br({{a, 1}})), 1);
    EXPECT_EQ(keep.live(), 2);
    EXPECT_EQ(keep.minArea(), 100);
    EXPECT_EQ(keep.entries()[2].slot, -1);
    // finalList sorts by area, a at 100 before d at 400, and drops the vacated entries, so every
    // slot left is live.
    const std::vector<Br> final = keep.finalList();
    ASSERT_EQ(final.size(), 2u);
    EXPECT_EQ(final[0], br({{a, 1}}));
    EXPECT_EQ(final[1], br({{d, 1}}));
    EXPECT_EQ(keep.count(), 2);
    for (const EtoBKeep::Entry& e : keep.entries()) EXPECT_GE(e.slot, 0);
}

TEST_F(EtoBKeepTest, EqualAreasComeOutInSlotOrder) {
    EtoBKeep keep(5);
    const Br large = br({{footprint(30, 10), 1}});
    const Br p = br({{footprint(20, 10), 1}});
    const Br q = br({{footprint(40, 5), 1}});
    keep.offer(large);
    keep.offer(p);
    keep.offer(q);
    // p and q both cover 200 mm2 and come out in slot order, the 300 mm2 one last.
    EXPECT_EQ(keep.finalList(), (std::vector<Br>{p, q, large}));
}

TEST_F(EtoBKeepTest, AnAreaPastTheValidBoundIsRejectedOutright) {
    EtoBKeep keep(1);
    ASSERT_EQ(keep.offer(br({{footprint(20, 10), 1}})), 0);
    ASSERT_TRUE(keep.boundValid());
    // With one slot the bound is 200 at once, so 300 mm2 is refused without taking a slot.
    EXPECT_EQ(keep.offer(br({{footprint(30, 10), 1}})), -1);
    // A smaller one is still taken in place of the kept one.
    EXPECT_EQ(keep.offer(br({{footprint(15, 10), 1}})), 0);
    EXPECT_EQ(keep.bound(), 150);
}

}  // namespace
