/*
 * Checks SlotPath, a path of up to three segments, each a kind and an index, plus a count of the
 * segments in use. The table fixes validity and both texts for each shape. The later tests set the
 * count, or segments past it, by hand. They show that the constructor and push cap the path at
 * three, that back and setBackIdx throw std::out_of_range when the count is zero or above three,
 * and that equality reads only the segments within the count.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "core/text.h"
#include "load/slot_path.h"

namespace {

// One path with its expected validity, its full text and its layer text; the layer text names an
// ordinal for a lone kind-2 segment and otherwise equals the full text.
struct TextCase {
    SlotPath path;
    bool valid;
    WStr text;
    WStr layerText;
};

// Per the table, a path is valid with one to three segments, a kind-2 first segment, every kind 2
// or 3, and no index of -1. A lone kind-2 segment still gets an ordinal layer text when invalid,
// so index -1 gives 0th. Ordinals use index plus one: index 21 gives 22, which ends in 2, so 22nd.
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
        // Ordinals: 1st, 2nd, 3rd, then th; 111, 112 and 113 end in 11, 12 and 13.
        {SlotPath({{2, 1}}), true, u"(SlotPath d1 (\u53E0:1))", u"(2nd layer)"},
        {SlotPath({{2, 2}}), true, u"(SlotPath d1 (\u53E0:2))", u"(3rd layer)"},
        {SlotPath({{2, 3}}), true, u"(SlotPath d1 (\u53E0:3))", u"(4th layer)"},
        {SlotPath({{2, 100}}), true, u"(SlotPath d1 (\u53E0:100))", u"(101st layer)"},
        {SlotPath({{2, 110}}), true, u"(SlotPath d1 (\u53E0:110))", u"(111th layer)"},
        {SlotPath({{2, 111}}), true, u"(SlotPath d1 (\u53E0:111))", u"(112th layer)"},
        {SlotPath({{2, 112}}), true, u"(SlotPath d1 (\u53E0:112))", u"(113th layer)"},
        // Two stack elements in a row are a valid shape for the rule.
        {SlotPath({{2, 0}, {2, 1}}), true, u"(SlotPath d2 (\u53E0:0) -> (\u53E0:1))",
         u"(SlotPath d2 (\u53E0:0) -> (\u53E0:1))"},
        // Only -1 means none: another negative index is shown with its sign.
        {SlotPath({{2, 3}, {3, -2}}), true, u"(SlotPath d2 (\u53E0:3) -> (\u5C42:-2))",
         u"(SlotPath d2 (\u53E0:3) -> (\u5C42:-2))"},
        // An index of -1 or a kind outside 2 and 3 in a later segment.
        {SlotPath({{2, 0}, {3, -1}}), false, u"(SlotPath invalid)", u"(SlotPath invalid)"},
        {SlotPath({{2, 0}, {3, 0}, {4, 1}}), false, u"(SlotPath invalid)", u"(SlotPath invalid)"},
        {SlotPath({{0, 0}}), false, u"(SlotPath invalid)", u"(SlotPath invalid)"},
    };
    // The full text goes into the message of a failed validity check so the failing table row can
    // be found.
    for (const TextCase& c : cases) {
        EXPECT_EQ(c.path.qValid(), c.valid) << wstrToUtf8(c.text);
        EXPECT_EQ(c.path.text(), c.text);
        EXPECT_EQ(c.path.layerText(), c.layerText);
    }
}

TEST(SlotPath, ACountAboveThreeIsInvalidWhateverTheSegmentsHold) {
    SlotPath p = SlotPath({{2, 0}, {3, 1}, {2, 2}});
    // The count is written directly because the constructor never yields more than three segments.
    p.count = 4;
    EXPECT_FALSE(p.qValid());
    EXPECT_EQ(p.text(), u"(SlotPath invalid)");
    EXPECT_EQ(p.layerText(), u"(SlotPath invalid)");
    EXPECT_THROW(p.back(), std::out_of_range);
    EXPECT_THROW(p.setBackIdx(1), std::out_of_range);
}

TEST(SlotPath, AFourthSegmentIsLeftOutAndAFullPushChangesNoSegment) {
    const SlotPath four = SlotPath({{2, 0}, {3, 1}, {2, 2}, {3, 3}});
    EXPECT_EQ(four.count, 3);
    EXPECT_EQ(four, SlotPath({{2, 0}, {3, 1}, {2, 2}}));

    SlotPath p = four;
    EXPECT_FALSE(p.push(SlotSeg{3, 9}));
    EXPECT_EQ(p.count, 3);
    // Segments are compared directly because the path comparison reads only those within the
    // count.
    EXPECT_EQ(p.segs, four.segs) << "every segment as it was, not only those the comparison reads";

    SlotPath empty;
    EXPECT_THROW(empty.setBackIdx(0), std::out_of_range);
    EXPECT_TRUE(empty.push(2, 5));
    EXPECT_EQ(empty.text(), u"(SlotPath d1 (\u53E0:5))");
}

TEST(SlotPath, PushStopsAtThreeAndSegmentsPastTheCountAreIgnored) {
    SlotPath p = SlotPath({{2, 0}, {3, 1}, {2, 2}});
    const SlotPath before = p;
    EXPECT_FALSE(p.push(2, 5));
    EXPECT_EQ(p, before);
    EXPECT_EQ(p.back(), (SlotSeg{2, 2}));
    // setBackIdx writes the index of the last counted segment, here the third, while idx1 and
    // rootIdx keep the first two.
    p.setBackIdx(7);
    EXPECT_EQ(p.idx2(), 7);
    EXPECT_EQ(p.rootIdx(), 0);
    EXPECT_EQ(p.idx1(), 1);

    SlotPath a = SlotPath({{2, 3}});
    SlotPath b = SlotPath({{2, 3}});
    // With a count of one, writing the second segment leaves a equal to b; the next check shows
    // that a different count makes paths differ.
    b.segs[1] = SlotSeg{3, 9};
    EXPECT_EQ(a, b);
    EXPECT_NE(a, SlotPath({{2, 3}, {3, 0}}));
    EXPECT_THROW(SlotPath().back(), std::out_of_range);
}

}  // namespace
