/*
 * Checks the packed count word that holds a plain, a nose and a door count in one uint32, and the
 * interned JwList of jd/word pairs built on it. The word cases cover saturation in each part and
 * the covering and subtraction rule, under which a position may take a freer unit. The list cases
 * cover merging, interning by content, subtracting a row from a request, counting row units and
 * splitting into middle and door totals. NoseHeightSlots cases close the file with height matching
 * per jd.
 */
#include "solver/rows/count_words.h"

#include <gtest/gtest.h>

#include "core/jn_list.h"

namespace {

// Shorthand for CountWord::pack, so each case reads as plain, nose, door counts.
uint32_t word(uint32_t plain, uint32_t nose, uint32_t door) { return CountWord::pack(plain, nose, door); }

// One covers/minus case. left is compared only when covers is true, so the uncovered cases put 0
// there.
struct MinusCase {
    const char* name;
    uint32_t request;
    uint32_t row;
    bool covers;
    uint32_t left;  // when covered
};

// Lets gtest print a failing case by its name instead of its raw bytes.
void PrintTo(const MinusCase& c, std::ostream* os) { *os << c.name; }

class CountWordMinus : public testing::TestWithParam<MinusCase> {};

TEST_P(CountWordMinus, CoversAndSubtractsWithSubstitution) {
    const MinusCase& c = GetParam();
    EXPECT_EQ(CountWord::covers(c.request, c.row), c.covers);
    if (c.covers) {
        const uint32_t left = CountWord::minus(c.request, c.row);
        EXPECT_EQ(left, c.left) << CountWord::plain(left) << "/" << CountWord::nose(left) << "/"
                                << CountWord::door(left);
        // Substitution moves units between parts but never loses one, so what is left always
        // totals the request minus the row.
        EXPECT_EQ(CountWord::total(left), CountWord::total(c.request) - CountWord::total(c.row));
    }
}

// Substitution runs one way only: a plain position takes nose or door units, a nose position takes
// door units, and a door position takes only door units. For example, (0,2,1) minus (2,0,0) fills
// both plain positions with nose units and leaves (0,0,1). (1,0,1) against (0,1,1) fails because
// its one door unit goes to the door position and a plain unit cannot fill the nose position.
INSTANTIATE_TEST_SUITE_P(
    Cases, CountWordMinus,
    testing::Values(
        // Plain positions taken by nose units first, then door units.
        MinusCase{"PlainShortfallTakesNoseUnits", word(0, 2, 1), word(2, 0, 0), true, word(0, 0, 1)},
        MinusCase{"NoseAndDoorShortOfANoseRow", word(1, 0, 1), word(0, 1, 1), false, 0},
        MinusCase{"NoseShortfallTakesDoorUnits", word(0, 1, 3), word(0, 2, 0), true, word(0, 0, 2)},
        MinusCase{"PlainShortfallPastNoseTakesDoor", word(1, 1, 2), word(3, 0, 0), true, word(0, 0, 1)},
        MinusCase{"DoorRowNeedsDoorUnits", word(5, 5, 0), word(0, 0, 1), false, 0},
        MinusCase{"PlainWithoutShortfall", word(4, 1, 1), word(3, 1, 1), true, word(1, 0, 0)},
        MinusCase{"TooFewUnits", word(1, 0, 0), word(2, 0, 0), false, 0}),
    [](const testing::TestParamInfo<MinusCase>& info) { return std::string(info.param.name); });

// Plain and nose clamp at 255 and door at 63, both when packing and when adding, so an overflow
// never carries into the next part: 200 + 100 gives 255 and 60 + 10 gives 63.
TEST(CountWordTest, PartsNeverWrapIntoTheirNeighbours) {
    EXPECT_EQ(word(300, 0, 0), word(255, 0, 0));
    EXPECT_EQ(word(0, 256, 0), word(0, 255, 0));
    EXPECT_EQ(CountWord::door(word(0, 0, 200)), 63u);
    // Sums stay in each part.
    const uint32_t sum = CountWord::add(word(200, 200, 60), word(100, 100, 10));
    EXPECT_EQ(sum, word(255, 255, 63));
    // A subtraction nobody tested first stops at zero.
    EXPECT_EQ(CountWord::minus(word(1, 0, 0), word(3, 0, 0)), 0u);
    // A row of more than 255 units counts 255.
    EXPECT_EQ(makeCountWord(4, 400, 2).second, word(253, 2, 0));
    // The raw literal fixes the bit layout itself, not only the round trip through pack.
    EXPECT_EQ(makeCountWord(4, 3, 1), (JwPair{4, (2u << 16) | (1u << 8)}));
}

// ofTwo adds the words of equal jds part by part, so (1,1,0) plus (2,0,0) gives (3,1,0). It drops
// a pair whose word is zero.
TEST(JwListTest, OfTwoMergesEqualJdsAndDropsEmptyWords) {
    const JwList* merged = JwList::ofTwo({7, word(1, 1, 0)}, {7, word(2, 0, 0)});
    ASSERT_EQ(merged->size(), 1u);
    EXPECT_EQ((*merged->ids)[0], 7u);
    EXPECT_EQ((*merged->words)[0], word(3, 1, 0));
    const JwList* one = JwList::ofTwo({7, 0}, {9, word(1, 0, 0)});
    ASSERT_EQ(one->size(), 1u);
    EXPECT_EQ((*one->ids)[0], 9u);
    // Pairs come out sorted by jd.
    const JwList* two = JwList::ofTwo({9, word(1, 0, 0)}, {3, word(0, 1, 0)});
    EXPECT_EQ(*two->ids, (std::vector<uint32_t>{3, 9}));
    // The result is interned, so swapping the arguments yields the same pointer.
    EXPECT_EQ(two, JwList::ofTwo({3, word(0, 1, 0)}, {9, word(1, 0, 0)}));
}

// Lists are interned by content: equal pairs give one address, and a single changed count gives
// another. No pairs at all gives the shared empty list, and internCountWords interns the same way.
TEST(JwListTest, EqualContentsShareOneAddress) {
    const JwList* a = JwList::fromPairs({{2, word(1, 0, 0)}, {5, word(0, 0, 2)}});
    const JwList* b = JwList::fromPairs({{2, word(1, 0, 0)}, {5, word(0, 0, 2)}});
    EXPECT_EQ(a, b);
    EXPECT_NE(a, JwList::fromPairs({{2, word(1, 0, 0)}, {5, word(0, 0, 3)}}));
    EXPECT_EQ(JwList::fromPairs({}), JwList::empty());
    EXPECT_EQ(internCountWords({1, 2}), internCountWords({1, 2}));
}

TEST(JwListTest, RequestMinusUsingEveryUnitKeepsTheIdsWithZeroWords) {
    const JwList* request = JwList::fromPairs({{2, word(2, 1, 0)}, {5, word(0, 0, 2)}});
    const JwRequest r(request);
    const JwList* row = JwList::fromPairs({{2, word(2, 1, 0)}});
    // The low byte of fits is 1 when the row can be taken from the request.
    ASSERT_EQ(r.fits(row) & 0xFF, 1u);
    const JwList* left = r.minus(row);
    EXPECT_NE(left, JwList::empty());
    // The ids are compared as pointers: the remainder reuses the request's id vector and keeps jd
    // 2 with a zero word rather than dropping it.
    EXPECT_EQ(left->ids, request->ids);
    EXPECT_EQ(*left->words, (std::vector<uint32_t>{0, word(0, 0, 2)}));
    const JwRequest rest(left);
    const JwList* all = rest.minus(JwList::fromPairs({{5, word(0, 0, 2)}}));
    EXPECT_EQ(*all->words, (std::vector<uint32_t>{0, 0}));
    // A row with a jd the request lacks does not fit.
    EXPECT_EQ(r.fits(JwList::fromPairs({{3, word(1, 0, 0)}})) & 0xFF, 0u);
    // Jd 5 holds two door units, but the row needs three units there, so it does not fit.
    EXPECT_EQ(r.fits(JwList::fromPairs({{5, word(0, 1, 2)}})) & 0xFF, 0u);
}

// fromRowUnits counts each unit by kind under its jd. Jd 4 has one plain and one door-zone unit,
// giving (1,0,1). Jd 9 has one plain and two corner units, giving (1,2,0), so corner units count
// in the nose part.
TEST(JwListTest, RowUnitsSumsSplitsAndTotals) {
    auto unit = [](uint32_t jd, uint8_t kind) { return RowUnit{PlacedUnit{0, 0, 0, 0, jd}, kind}; };
    const JwList* row = JwList::fromRowUnits({unit(9, kCornerUnit), unit(4, kPlainUnit), unit(9, kPlainUnit),
                                              unit(4, kDoorZoneUnit), unit(9, kCornerUnit)});
    EXPECT_EQ(*row->ids, (std::vector<uint32_t>{4, 9}));
    EXPECT_EQ(*row->words, (std::vector<uint32_t>{word(1, 0, 1), word(1, 2, 0)}));
    const JwList* sum = JwList::sum2(row, JwList::fromPairs({{1, word(0, 0, 1)}, {9, word(1, 0, 0)}}));
    EXPECT_EQ(*sum->ids, (std::vector<uint32_t>{1, 4, 9}));
    // sum2 merges both lists by jd and adds the words where jds match: jd 9 becomes (1,2,0) +
    // (1,0,0) = (2,2,0).
    EXPECT_EQ(*sum->words, (std::vector<uint32_t>{word(0, 0, 1), word(1, 0, 1), word(2, 2, 0)}));
    EXPECT_EQ(JwList::sumOf({row}), row);
    // totals gives the units per jd whatever their part: 1, 2 and 4 here.
    EXPECT_EQ(JnList::text(sum->totals()), u"{ 1, 4, 9 }{ 1, 2, 4 }");
    const auto [middle, door] = sum->split();
    // split puts plain plus nose counts in the middle list and door counts in the door list, and
    // leaves out a jd that has none: jd 1 has no middle units and jd 9 has no door units.
    EXPECT_EQ(JnList::text(middle), u"{ 4, 9 }{ 1, 4 }");
    EXPECT_EQ(JnList::text(door), u"{ 1, 4 }{ 1, 1 }");
}

// coversRequest holds when the request's units can fill every position of the plan under the same
// substitution rule. (1,1,2) fills the two plain positions with a plain and a nose unit and the
// door position with a door unit. (3,0,0) and (2,1,0) have no door unit for the door position. The
// empty plan has no positions, so it covers anything.
TEST(JwListTest, PlanCoversARequestWhoseUnitsAreAtLeastAsFree) {
    const JwList* plan = JwList::fromPairs({{4, word(2, 0, 1)}});
    EXPECT_TRUE(plan->coversRequest(JwList::fromPairs({{4, word(2, 0, 1)}})));
    EXPECT_TRUE(plan->coversRequest(JwList::fromPairs({{4, word(1, 1, 2)}})));
    EXPECT_FALSE(plan->coversRequest(JwList::fromPairs({{4, word(3, 0, 0)}})));
    EXPECT_FALSE(plan->coversRequest(JwList::fromPairs({{4, word(2, 1, 0)}})));
    EXPECT_TRUE(JwList::empty()->coversRequest(JwList::fromPairs({{4, word(9, 0, 0)}})));
}

// takeHeights returns the slots left after placing the demands and whether every demand found a
// slot. Two 100s cannot both come from {100, 70}, and an 85 takes the 90 from {120, 90, 80}.
TEST(NoseHeightSlotsTest, TallPayloadsTakeTheSmallestSufficientSlot) {
    EXPECT_EQ(takeHeights({100, 70}, {100}), (std::pair<std::vector<int16_t>, bool>{{70}, true}));
    EXPECT_FALSE(takeHeights({100, 70}, {100, 100}).second);
    EXPECT_EQ(takeHeights({120, 90, 80}, {85}).first, (std::vector<int16_t>{120, 80}));
    // Position by position: the first slot must hold the first demand.
    EXPECT_FALSE(takeHeights({90, 120}, {100}).second);

    NoseHeightSlots slots;
    slots.list = JnList::fromVectors({3, 8}, {2, 1});
    slots.heights = {{100, 70}, {50}};
    slots.status = 1;
    // take works per jd: jd 8 uses its only slot and leaves the list, while jd 3 keeps its 70.
    // Status 0 marks a demand that cannot be met, whether it asks for too many heights or names a
    // jd the slots lack.
    const NoseHeightSlots left = NoseHeightSlots::take(slots, {{3, {100}}, {8, {50}}});
    ASSERT_EQ(left.status, 1);
    EXPECT_EQ(JnList::text(left.list), u"{ 3 }{ 1 }");
    EXPECT_EQ(left.heights, (std::vector<std::vector<int16_t>>{{70}}));
    EXPECT_EQ(NoseHeightSlots::take(slots, {{3, {100, 100}}}).status, 0);
    EXPECT_EQ(NoseHeightSlots::take(slots, {{5, {10}}}).status, 0);
}

}  // namespace
