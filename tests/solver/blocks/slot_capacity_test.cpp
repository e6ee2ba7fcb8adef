#include <gtest/gtest.h>

#include "masters/dd_master.h"
#include "solver/blocks/block_world.h"
#include "solver/blocks/slot_capacity.h"
#include "solver/blocks/unit_add.h"
#include "solver/stacks/d_master.h"

namespace {

class SlotCapacityTest : public BlockWorld {
protected:
    void setCap(int16_t h) { theCtrSpecMaster.heights = {h}; }
    uint32_t jdOf(Jje e) const { return static_cast<uint32_t>(gJjeJdBase(e)); }
};

struct CapacityRow {
    const char* name;
    std::vector<Jje> stack;
    uint8_t iv;
    int16_t cap;
    int32_t SlotCapacityTest::*je;
    uint8_t want;
};

TEST_F(SlotCapacityTest, PiecesThatFitOnASlot) {
    const std::vector<CapacityRow> rows = {
        {"a whole split unit on a double base", {base, base}, 0, 4000, &SlotCapacityTest::jeSplit, 2},
        {"a wider article is refused whatever the height", {top, top}, 0, 4000, &SlotCapacityTest::jeBase, 0},
        {"a narrower one fits", {top, top}, 0, 4000, &SlotCapacityTest::jeTiny, 1},
        {"the height left decides the part", {base, base}, 0, 250, &SlotCapacityTest::jeSplit, 1},
        {"no height left, nothing fits", {base, base}, 0, 200, &SlotCapacityTest::jeSplit, 0},
        {"a slot below its cap height", {base, base}, 0, 150, &SlotCapacityTest::jeSplit, 0},
        {"beside a unit on the base", {base, top}, 1, 4000, &SlotCapacityTest::jeTop, 1},
        {"a whole asymmetric unit on a top stack", {top, top}, 0, 4000, &SlotCapacityTest::jeAsym, 7},
    };
    for (const CapacityRow& r : rows) {
        SCOPED_TRACE(r.name);
        setCap(r.cap);
        const B b = blockOf(r.stack);
        EXPECT_EQ(B::slotCapacityFor(b, r.iv, 0, this->*r.je), r.want);
        EXPECT_EQ(SlotRecord::capacityFor(B::slotAt(b, r.iv), 0, this->*r.je), r.want);
    }
    // A cap index past the height list leaves no height.
    EXPECT_EQ(B::slotCapacityFor(blockOf({base}), 0, 3, jeTop), 0);
    EXPECT_THROW(B::slotCapacityFor(blockOf({base}), 1, 0, jeTop), std::out_of_range);
}

TEST_F(SlotCapacityTest, TheScorePacksFreeAreaHeightAndWeight) {
    const B b = blockOf({base, top});
    const Slot& side = b.slots[1];  // beside the top unit on the base: 30000 - 10000 mm2 free
    EXPECT_EQ(Slot::placementScore(side, 0), uint64_t{20000} << 37 | uint64_t{3900 & 0xFFF} << 25 | side.wv);
    EXPECT_EQ(B::slotPlacementScore(b, 1, 0), Slot::placementScore(side, 0));
    // The part of 5 of "5+2" stands 71 mm high.
    EXPECT_EQ(Slot::placementScoreAfter(side, 0, jeAsym, 5), uint64_t{20000} << 37 | uint64_t{3829 & 0xFFF} << 25 | side.wv);
    Slot open = side;
    open.wv = kUnlimitedWv;
    EXPECT_EQ(Slot::placementScore(open, 0) & 0x1FFFFFF, 0x1FFFFFFu);
    open.wv = 0x3FFFFFF;  // only the low 25 bits count
    EXPECT_EQ(Slot::placementScore(open, 0) & 0x1FFFFFF, 0x1FFFFFFu);
    EXPECT_EQ(Slot::placementScore(open, 0) >> 25 & 0xFFF, 3900u & 0xFFF);
}

struct AddonRow {
    const char* name;
    std::vector<Jje> stack;
    int16_t cap;
    int32_t SlotCapacityTest::*je;
    std::vector<uint8_t> want;
};

TEST_F(SlotCapacityTest, SplitAddons) {
    const int32_t jeWide = article(300, 200, 10, 100, u"1", 1);
    theUeMaster.cook();
    const Jje wide = unitOf(jeWide);
    // The double base's top is at 200 mm; the 5-part of "5+2" is 71 mm high.
    const std::vector<AddonRow> rows = {
        {"a half-up seed on a double base", {base, base}, 4000, &SlotCapacityTest::jeSplit, {1, 1}},
        {"the asymmetric seed", {base, base}, 4000, &SlotCapacityTest::jeAsym, {5, 2}},
        {"split top seed pair should accept an exact remaining-height fit", {base, base}, 271,
         &SlotCapacityTest::jeAsym, {5, 2}},
        {"one millimetre less refuses it", {base, base}, 270, &SlotCapacityTest::jeAsym, {}},
        {"plain top stack should not advertise unsupported split pair", {top, top}, 4000, &SlotCapacityTest::jeSplit,
         {}},
        {"an article that does not split", {base, base}, 4000, &SlotCapacityTest::jeTop, {}},
        {"an open top over a side fallback seeds nothing", {base, top}, 4000, &SlotCapacityTest::jeSplit, {}},
        // Two side fallbacks take a whole unit each: the high part is capped at F - 1.
        {"two side fallbacks share one unit", {wide, base, top}, 4000, &SlotCapacityTest::jeAsym, {6, 1}},
        {"two side fallbacks, a half each", {wide, base, top}, 4000, &SlotCapacityTest::jeSplit, {1, 1}},
    };
    for (const AddonRow& r : rows) {
        SCOPED_TRACE(r.name);
        setCap(r.cap);
        EXPECT_EQ(B::splitAddons(blockOf(r.stack), 0, this->*r.je), r.want);
    }
    setCap(4000);
    EXPECT_TRUE(B::splitAddons(B(), 0, jeSplit).empty());
}

TEST_F(SlotCapacityTest, SplitCapacityOfOpenAndPartlyTakenSlots) {
    const B dbl = blockOf({base, base});
    EXPECT_EQ(B::slotSplitCapacityAt(dbl, 0, 0, jeAsym), 5);  // the high part of the seed
    EXPECT_EQ(B::slotSplitCapacityAt(dbl, 0, 0, jeTop), 1);   // an unsplit article seeds with its whole unit
    EXPECT_EQ(B::slotSplitCapacityAt(blockOf({top, top}), 0, 0, jeTop), 0);  // two do not fit side by side
    EXPECT_EQ(SlotRecord::splitCapacityFor(B::slotAt(dbl, 0), true, 0, jeAsym), 0);  // some slot partly taken
    const B side = blockOf({base, top});
    EXPECT_EQ(B::slotSplitCapacityAt(side, 1, 0, jeAsym), 7);  // beside: the plain capacity
    setCap(270);
    EXPECT_EQ(B::slotSplitCapacityAt(dbl, 0, 0, jeAsym), 0);
}

TEST_F(SlotCapacityTest, PlacementRoutesOfferTheSplitSeedOnATopSlotAndThePlainCapacityBeside) {
    // The double base's top is at 200 mm; the parts of "5+2" stand 71 and 28 mm high.
    const std::vector<CapacityRow> rows = {
        {"the high part of the asymmetric seed", {base, base}, 0, 4000, &SlotCapacityTest::jeAsym, 5},
        {"the half of a 1+1 seed", {base, base}, 0, 4000, &SlotCapacityTest::jeSplit, 1},
        {"the taller part fits exactly", {base, base}, 0, 271, &SlotCapacityTest::jeAsym, 5},
        {"one millimetre less refuses the seed", {base, base}, 0, 270, &SlotCapacityTest::jeAsym, 0},
        {"a top narrower than two footprints seeds nothing", {top, top}, 0, 4000, &SlotCapacityTest::jeSplit, 0},
        {"an open top over a side slot seeds nothing", {base, top}, 0, 4000, &SlotCapacityTest::jeSplit, 0},
        {"a side slot offers its whole capacity", {base, top}, 1, 4000, &SlotCapacityTest::jeAsym, 7},
        // Beside, the plain capacity counts the steps in the height's share:
        // 72 x 7 div 100 = 5 steps, 71 x 7 div 100 = 4, whose largest step is 2.
        {"a side slot under a low cap offers the part that fits", {base, top}, 1, 172, &SlotCapacityTest::jeAsym, 5},
        {"one millimetre less drops to the next step", {base, top}, 1, 171, &SlotCapacityTest::jeAsym, 2},
    };
    for (const CapacityRow& r : rows) {
        SCOPED_TRACE(r.name);
        setCap(r.cap);
        const B b = blockOf(r.stack);
        const int32_t je = this->*r.je;
        EXPECT_EQ(B::vSlotRouteNq(b, r.iv, 0, je), r.want);
        EXPECT_EQ(B::bhrVRouteNq(b, B::slotRecord(b, r.iv), B::qHasSideSlot(b), 0, je), r.want);
    }
}

TEST_F(SlotCapacityTest, TheBhrRouteTakesTheSideSlotFlagFromItsCaller) {
    const B dbl = blockOf({base, base});
    const Slot& top0 = B::slotRecord(dbl, 0);
    EXPECT_FALSE(B::qHasSideSlot(dbl));
    EXPECT_EQ(B::bhrVRouteNq(dbl, top0, false, 0, jeAsym), 5);
    EXPECT_EQ(B::bhrVRouteNq(dbl, top0, true, 0, jeAsym), 0);  // a taken side slot forbids a top-Eq seed
    EXPECT_EQ(B::bhrVRouteNq(B(), top0, false, 0, jeAsym), 0);  // no base, no slot of its own
    EXPECT_TRUE(B::qHasSideSlot(blockOf({base, top})));
    EXPECT_THROW(B::vSlotRouteNq(dbl, 1, 0, jeAsym), std::out_of_range);
}

TEST_F(SlotCapacityTest, BestWholeSlotTakesTheTightestSlotHoldingAWholeUnit) {
    const B pair = topPair();  // two member tops at 200 mm, the side fallback at 100 mm
    setCap(4000);
    EXPECT_EQ(B::bestWholeSlot(pair, 0, jeSplit), 0);
    setCap(270);  // the member tops hold only a half
    EXPECT_EQ(B::slotCapacityFor(pair, 0, 0, jeSplit), 1);
    EXPECT_EQ(B::bestWholeSlot(pair, 0, jeSplit), 2);
    setCap(240);
    EXPECT_EQ(B::bestWholeSlot(pair, 0, jeSplit), 2);
    setCap(150);
    EXPECT_EQ(B::bestWholeSlot(pair, 0, jeSplit), kNoSlot);
    EXPECT_EQ(B::bestWholeSlot(B(), 0, jeSplit), kNoSlot);
}

struct CapsRow {
    const char* name;
    SlotPath path;
    bool replace;
    std::vector<int32_t SlotCapacityTest::*> candidates;
    std::vector<std::pair<int32_t SlotCapacityTest::*, uint8_t>> want;
};

TEST_F(SlotCapacityTest, CapsAtAPath) {
    const B triple = topTriple();
    const std::map<uint32_t, int16_t> heights = {{jdOf(top), 1000}, {jdOf(tiny), 1000}, {jdOf(base), 1000}};
    const std::vector<CapsRow> rows = {
        {"third top-Eq member should resolve cap for add path", SlotPath({{2, 1}, {3, 2}, {2, 1}}), false,
         {&SlotCapacityTest::jeTop}, {{&SlotCapacityTest::jeTop, 1}}},
        {"third top-Eq member should resolve cap at member base", SlotPath({{2, 1}, {3, 2}, {2, 0}}), false,
         {&SlotCapacityTest::jeTop}, {{&SlotCapacityTest::jeTop, 1}}},
        // In that member's place a 300 mm unit makes a 500 mm layer the base cannot carry.
        {"the Eq with the article in the member's place must stand on the base", SlotPath({{2, 1}, {3, 2}, {2, 0}}),
         true, {&SlotCapacityTest::jeBase, &SlotCapacityTest::jeTiny}, {{&SlotCapacityTest::jeTiny, 1}}},
        {"above the base, below the Eq the article must carry the layer", SlotPath({{2, 1}}), false,
         {&SlotCapacityTest::jeBase, &SlotCapacityTest::jeTop}, {{&SlotCapacityTest::jeBase, 1}}},
        {"on top of the whole layer", SlotPath({{2, 2}}), false, {&SlotCapacityTest::jeBase, &SlotCapacityTest::jeTop},
         {{&SlotCapacityTest::jeBase, 1}, {&SlotCapacityTest::jeTop, 1}}},
        {"a replace past the end", SlotPath({{2, 2}}), true, {&SlotCapacityTest::jeBase}, {}},
        {"a member past the Eq", SlotPath({{2, 1}, {3, 3}, {2, 0}}), false, {&SlotCapacityTest::jeTop}, {}},
        {"two segments", SlotPath({{2, 1}, {3, 0}}), false, {&SlotCapacityTest::jeTop}, {}},
    };
    for (const CapsRow& r : rows) {
        SCOPED_TRACE(r.name);
        std::vector<uint32_t> candidates;
        for (auto je : r.candidates) candidates.push_back(static_cast<uint32_t>(this->*je));
        std::map<uint32_t, uint8_t> want;
        for (const auto& [je, n] : r.want) want[static_cast<uint32_t>(this->*je)] = n;
        EXPECT_EQ(B::capsAtPath(triple, r.path, candidates, 1000, heights, r.replace), want);
    }
    // Height: the column already holds 200 mm of the member's 1000.
    const std::map<uint32_t, int16_t> low = {{jdOf(top), 250}};
    EXPECT_TRUE(B::capsAtPath(triple, SlotPath({{2, 1}, {3, 2}, {2, 1}}), {static_cast<uint32_t>(jeTop)}, 1000, low,
                              false)
                    .empty());
    // Weight: the allowance less the base (10), the sibling members (10) and the member's own unit (5)
    // must still carry one more unit (5).
    EXPECT_TRUE(B::capsAtPath(triple, SlotPath({{2, 1}, {3, 2}, {2, 1}}), {static_cast<uint32_t>(jeTop)}, 29, heights,
                              false)
                    .empty());
    EXPECT_EQ(B::capsAtPath(triple, SlotPath({{2, 1}, {3, 2}, {2, 1}}), {static_cast<uint32_t>(jeTop)}, 30, heights,
                            false),
              (std::map<uint32_t, uint8_t>{{static_cast<uint32_t>(jeTop), 1}}));
    EXPECT_TRUE(B::capsAtPath(B(), SlotPath({{2, 0}}), {static_cast<uint32_t>(jeTop)}, 1000, heights, false).empty());
    // A member that is itself a layer has no stack to walk into.
    const B nested = blockOf({eq({at(0, 0, eq({at(0, 0, tiny), at(50, 0, tiny)})), at(100, 0, top)})});
    EXPECT_TRUE(B::capsAtPath(nested, SlotPath({{2, 0}, {3, 0}, {2, 0}}), {static_cast<uint32_t>(jeTiny)}, 1000, heights,
                              false)
                    .empty());
    EXPECT_FALSE(B::capsAtPath(nested, SlotPath({{2, 0}, {3, 1}, {2, 1}}), {static_cast<uint32_t>(jeTiny)}, 1000,
                               heights, false)
                     .empty());
}

}  // namespace
