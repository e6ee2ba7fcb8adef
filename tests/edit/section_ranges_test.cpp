// The small section queries of the edit rules: section ranges, the section of
// a z range, the nearest keyed block, the RP list of a key and whether a
// layer path lies in a section.
#include <gtest/gtest.h>

#include "edit/sections.h"
#include "load/load_world.h"

namespace {

class SectionRangesTest : public LoadWorldTest {
protected:
    // A block of one UTTOP unit of the section at z0..z1 (x 0..100).
    uint32_t put(CtrLoad& load, std::vector<Ua> units, int z0, int z1) {
        Ba ba = blockOf(units, Rect4(0, z0, 100, z1));
        add(load, ba);
        return ba.iib;
    }
};

TEST_F(SectionRangesTest, RangesWidenPerSectionAndSkipMixedBlocks) {
    CtrLoad load;
    put(load, {top(0)}, 0, 2000);
    put(load, {top(1)}, 6000, 8000);
    put(load, {top(0), top(-1)}, 3000, 5000);  // the unsectioned unit does not matter
    put(load, {top(0), top(1)}, 1000, 12000);  // mixed: widens nothing
    put(load, {top(1)}, 9000, 12000);
    put(load, {top(-1)}, 20000, 21000);        // no section at all
    const SectionRanges ranges = load.sectionRanges();
    EXPECT_EQ(ranges, (SectionRanges{{0, LRange(0, 5000)}, {1, LRange(6000, 12000)}}));
}

TEST_F(SectionRangesTest, SectionForRangeTriesContainmentThenTheFallbacks) {
    struct Case {
        const char* what;
        SectionRanges ranges;
        LRange r;
        int32_t expected;
    };
    const SectionRanges gap{{0, LRange(0, 5000)}, {1, LRange(6000, 12000)}};
    const Case cases[] = {
        {"inside section 1", gap, LRange(7000, 8000), 1},
        {"inside section 0, edges included", gap, LRange(0, 5000), 0},
        {"in the gap: the highest range starting before", gap, LRange(5200, 5800), 0},
        {"before every range: the lowest ending after", gap, LRange(-100, 300), 0},
        {"over the end of section 1: it starts before", gap, LRange(11000, 13000), 1},
        {"no ranges", {}, LRange(7000, 8000), 0},
        {"two ranges contain it: the lowest section", {{2, LRange(0, 9000)}, {4, LRange(0, 9000)}},
         LRange(100, 200), 2},
        {"before a single later section: the lowest ending after", {{3, LRange(1000, 2000)}}, LRange(0, 1500), 3},
        {"wider than every range on both sides: 0", {{3, LRange(1000, 2000)}}, LRange(0, 3000), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(CtrLoad::sectionForRange(c.r, c.ranges), c.expected) << c.what;
}

TEST_F(SectionRangesTest, NearestKeyedBlockAsksGapsInOrderAndTheHighestIdPerGap) {
    CtrLoad load;
    const uint32_t self = put(load, {top(-1)}, 5000, 6000);
    put(load, {top(-1)}, 6000, 7000);        // gap 0 (touching), no bound unit
    put(load, {top(-1, 0)}, 7500, 8000);     // gap 1500, bound to R0
    put(load, {top(-1, 1)}, 3000, 3500);     // gap 1500 as well, higher id: R1
    put(load, {top(-1, 2)}, 0, 1000);        // gap 4000: R2
    EXPECT_EQ(load.nearestKeyedBlockRqe(self), keys[1]);

    // The gap-0 block bound: it wins over the nearer-looking ones.
    CtrLoad touching;
    const uint32_t me = put(touching, {top(-1)}, 5000, 6000);
    put(touching, {top(-1, 2)}, 0, 1000);
    put(touching, {top(-1), top(-1, 0)}, 5500, 9000);  // overlaps: gap 0, its first bound unit
    EXPECT_EQ(touching.nearestKeyedBlockRqe(me), keys[0]);

    CtrLoad lonely;
    const uint32_t alone = put(lonely, {top(-1, 0)}, 0, 1000);  // its own key does not count
    put(lonely, {top(-1)}, 2000, 3000);
    EXPECT_EQ(lonely.nearestKeyedBlockRqe(alone), kNoRcvUnitKey);
    EXPECT_THROW(lonely.nearestKeyedBlockRqe(alone + 1000), std::out_of_range);
}

TEST_F(SectionRangesTest, RpIndexOfKeyIsTheFirstListOrTheListCount) {
    CtrLoad load;
    enterOrderCut(load);
    load.rpLists = {{keys[0]}, {keys[1], keys[2]}, {keys[2]}};
    EXPECT_EQ(load.rpIndexOfKey(keys[0]), 0);
    EXPECT_EQ(load.rpIndexOfKey(keys[2]), 1);
    EXPECT_EQ(load.rpIndexOfKey(99), 3);
    EXPECT_EQ(load.rpIndexOfKey(kNoRcvUnitKey), 3);
    EXPECT_EQ(CtrLoad().rpIndexOfKey(keys[0]), 0);
}

TEST_F(SectionRangesTest, PathInSectionChecksEveryUnitTheLayerHolds) {
    struct Case {
        const char* what;
        bool orderCut;
        int32_t lowerSection, upperSection;  // iSection of the two units
        int32_t upperRow;                    // bound row of the upper unit, -1 none
        SlotPath path;
        int32_t section;
        bool expected;
    };
    const SlotPath lower = SlotPath::of(kSegEpElement, 0);
    const SlotPath upper = SlotPath::of(kSegEpElement, 1);
    const Case cases[] = {
        {"section -1 with an invalid path", false, 0, 1, -1, SlotPath(), -1, true},
        {"invalid path", false, 0, 1, -1, SlotPath(), 0, false},
        {"path past the stack selects nothing", false, 0, 1, -1, SlotPath::of(kSegEpElement, 5), 0, false},
        {"lower unit in section 0", false, 0, 1, -1, lower, 0, true},
        {"upper unit not in section 0", false, 0, 1, -1, upper, 0, false},
        {"upper unit in section 1", false, 0, 1, -1, upper, 1, true},
        {"order cut: the row's receiver decides, not iSection", true, 0, 0, 2, upper, 2, true},
        {"order cut: own iSection 0 does not count once bound", true, 0, 0, 2, upper, 0, false},
    };
    for (const Case& c : cases) {
        CtrLoad load;
        if (c.orderCut) enterOrderCut(load);
        Ba ba = makeTestBaFromB(f.doubleBaseB());
        ASSERT_EQ(ba.layout.uas.size(), 2u);
        ba.layout.uas[0].iSection = c.lowerSection;
        ba.layout.uas[1].iSection = c.upperSection;
        if (c.upperRow != -1) ba.layout.uas[1].bindOrderRow(&sheet, c.upperRow);
        EXPECT_EQ(load.qPathInSection(ba, c.path, c.section), c.expected) << c.what;
    }
}

}  // namespace
