#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "load/slot_path.h"

namespace {

struct TextCase {
    SlotPath path;
    bool valid;
    WStr text;
    WStr layerText;
};

TEST(SlotPath, ValidityAndTexts) {
    const std::vector<TextCase> cases = {
        {SlotPath({{2, 0}}), true, u"(SlotPath d1 (\u53E0:0))", u"(1st layer)"},
        {SlotPath({{2, 10}}), true, u"(SlotPath d1 (\u53E0:10))", u"(11th layer)"},
        {SlotPath({{2, 11}}), true, u"(SlotPath d1 (\u53E0:11))", u"(12th layer)"},
        {SlotPath({{2, 12}}), true, u"(SlotPath d1 (\u53E0:12))", u"(13th layer)"},
        {SlotPath({{2, 21}}), true, u"(SlotPath d1 (\u53E0:21))", u"(22nd layer)"},
        {SlotPath({{2, 4}, {3, 1}}), true, u"(SlotPath d2 (\u53E0:4) -> (\u5C42:1))", u"(SlotPath d2 (\u53E0:4) -> (\u5C42:1))"},
        {SlotPath({{2, 1}, {3, 0}, {2, 2}}), true, u"(SlotPath d3 (\u53E0:1) -> (\u5C42:0) -> (\u53E0:2))",
         u"(SlotPath d3 (\u53E0:1) -> (\u5C42:0) -> (\u53E0:2))"},
        {SlotPath({{3, 0}}), false, u"(SlotPath invalid)", u"(SlotPath invalid)"},
        {SlotPath(), false, u"(SlotPath invalid)", u"(SlotPath invalid)"},
        {SlotPath({{2, -1}}), false, u"(SlotPath invalid)", u"(0th layer)"},
        {SlotPath({{2, 0}, {1, 0}}), false, u"(SlotPath invalid)", u"(SlotPath invalid)"},
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(c.path.qValid(), c.valid);
        EXPECT_EQ(c.path.text(), c.text);
        EXPECT_EQ(c.path.layerText(), c.layerText);
    }
}

TEST(SlotPath, PushStopsAtThreeAndSegmentsPastTheCountAreIgnored) {
    SlotPath p = SlotPath({{2, 0}, {3, 1}, {2, 2}});
    const SlotPath before = p;
    EXPECT_FALSE(p.push(2, 5));
    EXPECT_EQ(p, before);
    EXPECT_EQ(p.back(), (SlotSeg{2, 2}));
    p.setBackIdx(7);
    EXPECT_EQ(p.idx2(), 7);
    EXPECT_EQ(p.rootIdx(), 0);
    EXPECT_EQ(p.idx1(), 1);

    SlotPath a = SlotPath({{2, 3}});
    SlotPath b = SlotPath({{2, 3}});
    b.segs[1] = SlotSeg{3, 9};
    EXPECT_EQ(a, b);
    EXPECT_NE(a, SlotPath({{2, 3}, {3, 0}}));
    EXPECT_THROW(SlotPath().back(), std::out_of_range);
}

}  // namespace
