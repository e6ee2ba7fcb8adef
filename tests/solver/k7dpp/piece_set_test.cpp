#include "solver/k7dpp/piece_set.h"

#include <gtest/gtest.h>

namespace {

Profile flat(int16_t w, int16_t d) { return Profile{w, d, 0, 0, 0, 0}; }
Profile two(int16_t w0, int16_t d0, int16_t w1, int16_t d1) { return Profile{w0, d0, w1, d1, 0, 0}; }

TEST(PieceSetTest, ArrivalSlotsAndFinalOrder) {
    PieceSet s(4);
    // Mode 2: none of these dominates another (the dents lie at different widths).
    EXPECT_EQ(s.insert(two(60, 50, 40, 10)), 0);
    EXPECT_EQ(s.insert(two(20, 80, 80, 5)), 1);
    EXPECT_EQ(s.insert(two(90, 30, 10, 20)), 2);
    std::vector<Profile> profiles;
    std::vector<int8_t> slots;
    s.extract(profiles, slots);
    EXPECT_EQ(slots, (std::vector<int8_t>{1, 2, 0}));  // areas 2000, 2900, 3400
}

TEST(PieceSetTest, DominatedCandidateIsRefusedAndADominatingOneReplaces) {
    PieceSet s(4);
    EXPECT_EQ(s.insert(two(50, 40, 50, 30)), 0);
    EXPECT_EQ(s.insert(two(50, 60, 50, 35)), -1);  // reaches deeper everywhere: dominated
    EXPECT_EQ(s.insert(two(50, 90, 50, 10)), 1);
    EXPECT_EQ(s.insert(two(50, 95, 50, 5)), 2);
    // Dominates all three: replaces the first, removes the others.
    EXPECT_EQ(s.insert(two(50, 30, 50, 2)), 0);
    EXPECT_EQ(s.live(), 1);
    EXPECT_EQ(s.used(), 3);
    // The next added candidate reuses the first removed slot.
    EXPECT_EQ(s.insert(two(70, 20, 30, 1)), 1);
}

TEST(PieceSetTest, PinnedLeastDepthSurvivesAndRefusalsKeepThePin) {
    PieceSet s(2);
    s.pinLzMin = true;
    s.depthLimit = 100;
    EXPECT_EQ(s.insert(flat(10, 120)), -1);  // over the depth limit, even as the first pin
    EXPECT_EQ(s.insert(two(50, 60, 50, 20)), 0);
    EXPECT_EQ(s.pinned(), 0);
    // Equal depth and area: it does not beat the pinned one.
    EXPECT_EQ(s.insert(two(60, 60, 40, 10)), 1);
    EXPECT_EQ(s.pinned(), 0);
    EXPECT_TRUE(s.rejectAbove.has_value());
    // A full set refuses a larger area before any comparison...
    EXPECT_EQ(s.insert(two(50, 70, 50, 65)), -1);
    // ... unless it would become the pinned one; the pinned one is never the worst.
    EXPECT_NE(s.insert(two(80, 55, 20, 55)), -1);
    EXPECT_NE(s.worst(), s.pinned());
}

TEST(PieceSetTest, ModeThreeRefusesEqualsAndNamesThem) {
    PieceSet s(3);
    s.mode = 3;
    const Profile a{30, 50, 40, 20, 30, 60};
    EXPECT_EQ(s.insert(a), 0);
    EXPECT_EQ(s.insert(two(50, 10, 50, 20)), 1);
    EXPECT_EQ(s.insert(a), -1);
    EXPECT_EQ(s.lastEqual, 0);
    EXPECT_FALSE(s.rescued);
    EXPECT_EQ(lShapeArea(a), std::min(70 * 50 + 30 * 60, 30 * 50 + 70 * 60));
}

TEST(PieceSetTest, AssignPinsTheLeastDepth) {
    PieceSet s(2);
    s.mode = 3;
    s.assign({flat(10, 50), flat(20, 40), flat(5, 40)});
    EXPECT_EQ(s.live(), 3);
    EXPECT_EQ(s.pinned(), 2);  // depth 40, smaller area
    ASSERT_TRUE(s.rejectAbove.has_value());
    EXPECT_EQ(*s.rejectAbove, 800);
}

TEST(PieceSetTest, MemoKeys) {
    const uint64_t one = packMemoKeyByte(0, 0, 5);
    EXPECT_EQ(one, 5u + (uint64_t{1} << 60));
    EXPECT_EQ(unpackMemoKey(packMemoKeyByte(one, 0, 7)), (std::vector<uint8_t>{7, 5}));
    EXPECT_EQ(unpackMemoKey(packMemoKeyByte(one, 1, 7)), (std::vector<uint8_t>{5, 7}));
    EXPECT_TRUE(unpackMemoKey(0).empty());
}

}  // namespace
