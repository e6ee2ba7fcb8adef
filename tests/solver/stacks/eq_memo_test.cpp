/*
 * Tests theEqMemo, which interns an ordered list of EqMember entries, each a packed position word
 * plus an element, as a layer index jeq, with 0 as the empty layer. From the list it derives the
 * layer's envelope, base and top footprints, height, weight, top load and volumes. The tests also
 * cover the signed position packing, shifting a layer into a corner of an extent, the turn range,
 * and the census sample.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "solver/stacks/stack_fixture.h"

namespace {

using EqMemoTest = StackTest;

TEST_F(EqMemoTest, TheEmptyLayerIsZero) {
    // A fresh memo holds only the empty layer.
    EXPECT_EQ(theEqMemo.size(), 1u);
    EXPECT_EQ(theEqMemo.intern({}), 0u);
    EXPECT_EQ(theEqMemo.at(0).jdBase, -1);
    EXPECT_EQ(theEqMemo.at(0).jdTop, -1);
}

TEST_F(EqMemoTest, PositionWordsKeepSignedOffsetsAndTheTurn) {
    const EqMember m{EqMember::makePos(-150, -20, 1), 0};
    // Negative offsets and the turn survive packing and unpacking.
    EXPECT_EQ(m.x(), -150);
    EXPECT_EQ(m.z(), -20);
    EXPECT_EQ(m.turn(), 1);
    // With positive offsets and turn 0, x sits in the low bits and z starts at bit 14.
    EXPECT_EQ(EqMember::makePos(150, 100, 0), 150u | 100u << 14);
}

// turns applies to both units; expectedSet is the base's orientation set; hasTop says whether the
// layer has a flat top footprint.
struct PairCase {
    uint8_t turns;
    int16_t secondHeight;
    uint8_t expectedSet;
    bool hasTop;
};

TEST_F(EqMemoTest, TwoMembersSideBySide) {
    // Equal heights give a top equal to the base; a 700 mm second unit leaves no flat top (jdTop
    // -1).
    const PairCase cases[] = {{1, 500, 1, true}, {3, 500, 3, true}, {1, 700, 1, false}};
    for (const PairCase& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.turns) << " " << c.secondHeight);
        const Jje a = ue(unit(150, 100, 500, 10000, 50000, c.turns));
        const Jje b = ue(unit(150, 100, c.secondHeight, 12000, 50000, c.turns));
        const Jje layer = eq({at(0, 0, a), at(150, 0, b)});
        const Eq& q = theEqMemo.at(jjeIndex(layer));
        EXPECT_EQ(q.envelope(), Rect4(0, 0, 300, 100));
        const D& base = theDMaster.get(static_cast<uint32_t>(q.jdBase));
        EXPECT_EQ(base.l, 300);
        EXPECT_EQ(base.w, 100);
        EXPECT_EQ(base.orients, OrientSet(c.expectedSet));
        EXPECT_EQ(q.jdTop, c.hasTop ? q.jdBase : -1);
        EXPECT_EQ(gJjeHeight(layer), std::max<int16_t>(500, c.secondHeight));
        // Weights add up (10 kg + 12 kg), and so do the members' top loads (50 kg + 50 kg).
        EXPECT_EQ(gJjeWeight(layer), 22000);
        EXPECT_EQ(gJjeTopLoad(layer), 100000);
        EXPECT_EQ(gJjeUnitCount(layer), 2);
        EXPECT_EQ(gJjeVol(layer), gJjeVol(a) + gJjeVol(b));
        EXPECT_EQ(gJjeNetVolume(layer), gJjeNetVolume(a) + gJjeNetVolume(b));
        // A layer is not a single unit, so it has no jue.
        EXPECT_EQ(gJjeJue(layer), -1);
    }
}

TEST_F(EqMemoTest, ATopEnvelopeNarrowerAlongXLiesTurned) {
    const Jje a = ue(unit(150, 100, 500, 10000, 50000, 2));
    const Eq& q = theEqMemo.at(jjeIndex(eq({at(0, 0, a, 1), at(0, 150, a, 1)})));
    // Each member is turned: 100 along x, 150 along z; the envelope 100 x 300.
    EXPECT_EQ(q.envelope(), Rect4(0, 0, 100, 300));
    EXPECT_EQ(theDMaster.get(static_cast<uint32_t>(q.jdBase)).orients, OrientSet(2));
}

TEST_F(EqMemoTest, OrderMattersAndEqualListsShareOneJeq) {
    const Jje a = ue(unit(150, 100, 500, 10000, 50000));
    const Jje b = ue(unit(150, 100, 400, 10000, 50000));
    const uint32_t ab = theEqMemo.intern({at(0, 0, a), at(150, 0, b)});
    EXPECT_EQ(theEqMemo.intern({at(0, 0, a), at(150, 0, b)}), ab);
    EXPECT_NE(theEqMemo.intern({at(0, 0, b), at(150, 0, a)}), ab);
}

TEST_F(EqMemoTest, ShiftedIntoACornerOfAnExtent) {
    const Jje a = ue(unit(150, 100, 500, 10000, 50000));
    const Eq& q = theEqMemo.at(jjeIndex(eq({at(0, 0, a), at(150, 0, a)})));
    const Eq right = q.shiftedInto(Xz(500, 400), Corner{1, 3});
    EXPECT_TRUE(right.placed);
    // Corner {1, 3} moves the 300 x 100 envelope into the far corner of 500 x 400: x 200..500, z
    // 300..400.
    EXPECT_EQ(right.envelope(), Rect4(200, 300, 500, 400));
    const Eq left = q.shiftedInto(Xz(500, 400), Corner{0, 2});
    EXPECT_EQ(left.envelope(), Rect4(0, 0, 300, 100));
    // An extent 299 wide cannot hold the 300 mm envelope, so nothing is placed.
    EXPECT_FALSE(q.shiftedInto(Xz(299, 400), Corner{0, 2}).placed);
}

TEST_F(EqMemoTest, AMemberTurnedPastOneIsRefused) {
    const Jje a = ue(unit(150, 100, 500, 10000, 50000));
    const EqMember bad{EqMember::makePos(0, 0, 2), a};
    // Only turns 0 and 1 are accepted; turn 2 throws from rect and from intern.
    EXPECT_THROW(bad.rect(), std::out_of_range);
    EXPECT_THROW(theEqMemo.intern({bad}), std::out_of_range);
}

TEST_F(EqMemoTest, CensusNotesTheMemberCount) {
    const Jje a = ue(unit(150, 100, 500, 10000, 50000));
    CensusScope census;
    const uint32_t jeq = theEqMemo.intern({at(0, 0, a), at(150, 0, a)});
    // The sample records the jeq and the number of placed members.
    EXPECT_EQ(theCacheFamilies.families["theEqMemo"].samples,
              std::vector<WStr>{u"jeq=" + intText64(jeq, false, 1) + u" nPlaced=2"});
}

}  // namespace
