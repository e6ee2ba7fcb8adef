/*
 * Tests theEpMemo, which interns an ordered, bottom-first list of Jje elements as a stack index
 * jep. Each stack gets a packed word of height, weight and remaining top load, plus its base
 * footprint, net height and overload checks. Index 0 is the empty stack, and an equal list returns
 * the same jep while a reordered one gets a new index. The tests also cover the capped height
 * field, fitsSpace, the orientations a base keeps under the unit above it, the census sample and
 * forklift mode.
 */
#include <gtest/gtest.h>

#include "solver/stacks/stack_fixture.h"

namespace {

using EpMemoTest = StackTest;

TEST_F(EpMemoTest, TheEmptyStackIsZeroAndEqualListsShareOneJep) {
    EXPECT_EQ(theEpMemo.intern({}), 0u);
    const Ep& empty = theEpMemo.at(0);
    EXPECT_EQ(empty.word, 67108863u);
    // The empty stack has no base or top footprint (-1) and zero height, whether read from the Ep
    // or through its Jje.
    EXPECT_EQ(empty.jdBase, -1);
    EXPECT_EQ(gJjeJdBase(makeJje(kJjeEp, 0)), -1);
    EXPECT_EQ(gJjeJdTop(makeJje(kJjeEp, 0)), -1);
    EXPECT_EQ(gJjeHeight(makeJje(kJjeEp, 0)), 0);
    const Jje a = ue(unit(1200, 800, 1000, 300000, 1000000));
    const Jje b = ue(unit(1200, 800, 900, 400000, 500000));
    const uint32_t size = theEpMemo.size();
    const uint32_t ab = theEpMemo.intern({a, b});
    EXPECT_EQ(theEpMemo.intern({a, b}), ab);
    EXPECT_NE(theEpMemo.intern({b, a}), ab);
    // {a, b} and {b, a} are two new entries, so the memo grows by exactly two.
    EXPECT_EQ(theEpMemo.size(), size + 2);
}

TEST_F(EpMemoTest, StackWordAddsUpAndCarriesWhatIsLeft) {
    const Jje lower = ue(unit(1200, 800, 1000, 300000, 1000000));
    const Jje upper = ue(unit(1200, 800, 900, 400000, 500000));
    const Ep& s = theEpMemo.at(theEpMemo.intern({lower, upper}));
    // Heights add up: 1000 + 900.
    EXPECT_EQ(gHeightOfPacked(s.word), 1900);
    // Weights add up: 300 kg + 400 kg.
    EXPECT_EQ(gWeightOfPacked(s.word), 700000);
    EXPECT_EQ(gTopLoadOfPacked(s.word), 500000);  // min(500 kg, 1000 kg - 400 kg)
    const Ep& t = theEpMemo.at(theEpMemo.intern({lower, ue(unit(1200, 800, 900, 400000, 900000))}));
    // With an upper unit that bears 900 kg, the limit becomes the lower unit's: 1000 kg - 400 kg =
    // 600 kg.
    EXPECT_EQ(gTopLoadOfPacked(t.word), 600000);
    EXPECT_EQ(s.jdBase, gJjeJdBase(lower));
    EXPECT_EQ(s.unitCount(), 2);
    EXPECT_EQ(s.topJdBase(), gJjeJdBase(upper));
    // heightUpTo(i) is the height through position i; an index past the top gives the full stack
    // height.
    EXPECT_EQ(s.heightUpTo(0), 1000);
    EXPECT_EQ(s.heightUpTo(5), 1900);
    // Both units share a 1200 x 800 footprint, so the base is uniform.
    EXPECT_TRUE(s.qUniformBase());
}

TEST_F(EpMemoTest, AnOverloadedStackCarriesNothingMore) {
    const Jje lower = ue(unit(1200, 800, 1000, 300000, 100000));
    const Jje upper = ue(unit(1200, 800, 900, 400000, 500000));
    // The lower unit bears 100 kg but carries 400 kg, so the remaining load is clamped to 0
    // instead of going negative.
    EXPECT_EQ(gTopLoadOfPacked(theEpMemo.at(theEpMemo.intern({lower, upper})).word), 0);
}

TEST_F(EpMemoTest, NetHeightIsTheNetVolumeOverTheBaseArea) {
    // Pallets of 150 mm: each unit has 850 mm of goods.
    const Jje a = ue(unit(1200, 800, 1000, 300000, 1000000, 3, 150, 20000));
    const Ep& s = theEpMemo.at(theEpMemo.intern({a, a}));
    // The net volume counts only the 850 mm of goods in each unit: 2 x 1200 x 800 x 850.
    EXPECT_EQ(gJjeNetVolume(makeJje(kJjeEp, theEpMemo.intern({a, a}))), 2 * int64_t{1200 * 800} * 850);
    // The net height is the net volume divided by the 1200 x 800 base area, here 2 x 850.
    EXPECT_EQ(s.netHeight, 1700);
    // The gross volume still uses the full 1000 mm unit height.
    EXPECT_EQ(gJjeVol(makeJje(kJjeEp, theEpMemo.intern({a, a}))), 2 * int64_t{1200 * 800} * 1000);
}

TEST_F(EpMemoTest, VolOfMixedFootprintsIsTheSumOfOwnBoxes) {
    const Jje a = ue(unit(1200, 800, 1000, 300000, 1000000));
    const Jje b = ue(unit(600, 400, 500, 30000, 1000000));
    const Jje s = ep({a, b});
    // Each element contributes its own box volume, not the base area times the stack height.
    EXPECT_EQ(gJjeVol(s), int64_t{1200 * 800} * 1000 + int64_t{600 * 400} * 500);
    EXPECT_FALSE(theEpMemo.at(jjeIndex(s)).qUniformBase());
}

TEST_F(EpMemoTest, TopChecksNameTheOverloadedPositions) {
    const Jje a = ue(unit(1200, 800, 1000, 500000, 600000));
    const Jje b = ue(unit(1200, 800, 900, 400000, 200000));
    const Jje c = ue(unit(1200, 800, 800, 300000, 2147483647));
    // a bears 600 kg under 700 kg, and b bears 200 kg under 300 kg, so the first and second
    // positions are each reported once; c on top carries nothing.
    EXPECT_EQ(theEpMemo.at(theEpMemo.intern({a, b, c})).topChecks(),
              (std::vector<WStr>{u" \u62581\u4E0A\u8D85\u91CD", u" \u62582\u4E0A\u8D85\u91CD"}));
    const Jje narrow = ue(unit(600, 400, 500, 1000, 2147483647));
    const Jje wide = ue(unit(1300, 900, 500, 1000, 2147483647));
    // A wider unit on a narrower one overhangs and gets a different message at position 1; a
    // single unit has nothing above it to check.
    EXPECT_EQ(topChecks({narrow, wide}), std::vector<WStr>{u" \u62581\u4E0A\u8D85\u957F\u6216\u5BBD"});
    EXPECT_EQ(topChecks({wide}), std::vector<WStr>{});
}

TEST_F(EpMemoTest, ABaseOfBothTurnsLosesTheTurnsTheUpperBaseWouldOverhang) {
    // 1200 x 1000 both ways, with a 1100 x 500 unit lying LWH only on it:
    // only the LWH lie of the base holds 1100 along x.
    const Jje base = ue(unit(1200, 1000, 1000, 10000, 2147483647));
    const Jje top = ue(unit(1100, 500, 500, 10000, 2147483647, 1));
    const Ep& s = theEpMemo.at(theEpMemo.intern({base, top}));
    // The base keeps only its LWH orientation and its length of 1200.
    EXPECT_EQ(theDMaster.get(static_cast<uint32_t>(s.jdBase)).orients, OrientSet(1));
    EXPECT_EQ(theDMaster.get(static_cast<uint32_t>(s.jdBase)).l, 1200);
}

TEST_F(EpMemoTest, CensusNotesTheFirstEightElements) {
    const Jje a = ue(unit(1200, 800, 100, 1000, 2147483647));
    CensusScope census;
    const uint32_t jep = theEpMemo.intern(std::vector<Jje>(10, a));
    // The sample gives the jep and the full count of 10 elements but lists only the first eight.
    WStr expected = u"jep=" + intText64(jep, false, 1) + u" njje=10";
    for (int i = 0; i < 8; ++i) expected += u" " + intText64(a, false, 1);
    EXPECT_EQ(theCacheFamilies.families["theEpMemo"].samples, std::vector<WStr>{expected});
}

TEST_F(EpMemoTest, FitsSpaceNeedsHeightWeightAndAFootprint) {
    const Jje a = ue(unit(1200, 800, 1000, 300000, 1000000));
    const Ep& s = theEpMemo.at(theEpMemo.intern({a}));
    // The 1200 x 800 unit may turn to fit an 800 x 1200 footprint exactly; height and weight match
    // the limits exactly.
    EXPECT_TRUE(s.fitsSpace(L3v{800, 1200, 1000, 300000}));
    // One millimetre too low, one unit too light, or a footprint too narrow each fail the fit.
    EXPECT_FALSE(s.fitsSpace(L3v{800, 1200, 999, 300000}));
    EXPECT_FALSE(s.fitsSpace(L3v{800, 1200, 1000, 299999}));
    EXPECT_FALSE(s.fitsSpace(L3v{700, 1200, 1000, 300000}));
}

// The word's height field ends at 4095 mm: a taller stack reads 4095, never
// its low twelve bits (three 1500 mm units would read 404 mm and fit under a
// 2698 mm roof).
TEST_F(EpMemoTest, AStackTallerThanTheHeightFieldReadsAsItsTop) {
    struct Case {
        const char* what;
        std::vector<int16_t> heights;  // bottom first
        int16_t expected;
    };
    const Case cases[] = {
        {"two of 1500", {1500, 1500}, 3000},
        {"exactly the field's top", {2000, 2095}, 4095},
        {"one past the top", {2000, 2096}, 4095},
        {"three of 1500", {1500, 1500, 1500}, 4095},
        {"past the top, then more", {4000, 200, 1500}, 4095},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Jje> list;
        for (int16_t h : c.heights) list.push_back(ue(unit(1000, 1000, h, 240000, 1000000)));
        const Ep& s = theEpMemo.at(theEpMemo.intern(list));
        // The word's height stops at 4095, whichever position first passes it.
        EXPECT_EQ(gHeightOfPacked(s.word), c.expected);
        // The weight field is not capped this way: it is always 240 kg times the unit count.
        EXPECT_EQ(gWeightOfPacked(s.word), 240000 * static_cast<int32_t>(c.heights.size()));
        // A capped stack reads 4095, so it can never fit under the 2698 mm roof.
        EXPECT_EQ(s.fitsSpace(L3v{2352, 12032, 2698, 26000000}), c.expected <= 2698);
    }
}

}  // namespace

namespace {

TEST_F(EpMemoTest, ForkliftStacksKeepOnlyTheTurnsWithTheSameUnitsAcross) {
    const uint32_t jue = unit(600, 400, 500, 10000, 2147483647);
    const Jje pair = makeJje(kJjeE8, theE8Memo.intern(jue, Nlwh(2, 1, 1), 3));
    // LWH lies 1200 x 400 with one unit across z, as the unit above does;
    // WLH would put two units across under one.
    EXPECT_EQ(theDMaster.get(static_cast<uint32_t>(theEpMemo.at(theEpMemo.intern({pair, ue(jue)})).jdBase)).orients,
              OrientSet(3));
    theSettings.q_ebgen_forklift_base_then_upper = true;
    // A different upper unit makes a new list, since interning the same list again would return
    // the jep already made.
    const uint32_t jueTall = unit(600, 400, 700, 10000, 2147483647);
    const Ep& s = theEpMemo.at(theEpMemo.intern({pair, ue(jueTall)}));
    const D& base = theDMaster.get(static_cast<uint32_t>(s.jdBase));
    // In forklift mode only the LWH orientation survives, with the grid's two units along its
    // length.
    EXPECT_EQ(base.orients, OrientSet(1));
    EXPECT_EQ(base.nL(), 2u);
}

}  // namespace
