#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/text.h"
#include "masters/ey.h"

namespace {

using Bytes = std::vector<uint8_t>;

Ey plain(const WStr& rule, int32_t ncp = 12, int16_t height = 1000, int32_t weight = 500000,
         int32_t capacity = 1000000, int16_t baseHeight = 0, int32_t baseWeight = 0) {
    return Ey(ncp, height, weight, capacity, baseHeight, baseWeight, rule, {});
}

TEST(SplitRule, RulesToVariantSteps) {
    struct Case {
        const char16_t* rule;
        Bytes raw;
        Bytes steps;
        Bytes floorStep;
    };
    const Case cases[] = {
        {u"1", {1}, {1}, {0, 0}},
        {u"4", {4}, {1, 2, 3, 4}, {0, 1, 2, 3, 0}},
        {u"5+2", {5, 7}, {2, 5, 7}, {0, 0, 2, 2, 2, 5, 5, 0}},
        {u"2+5", {5, 7}, {2, 5, 7}, {0, 0, 2, 2, 2, 5, 5, 0}},
        {u"1+1", {2}, {1, 2}, {0, 1, 0}},             // S = {1, 2}: h < 4
        {u"3+3", {2}, {1, 2}, {0, 1, 0}},             // S = {3, 6}, gcd 3
        {u"3+2;4+1", {5}, {1, 2, 3, 4, 5}, {0, 1, 2, 3, 4, 0}},  // h 5 with three elements
        {u"6+4", {3, 5}, {2, 3, 5}, {0, 0, 2, 3, 3, 0}},  // S = {6, 10}, gcd 2
        {u" 2 + 5 ", {5, 7}, {2, 5, 7}, {0, 0, 2, 2, 2, 5, 5, 0}},  // blanks before numbers
    };
    for (const Case& c : cases) {
        const Ey ey = plain(c.rule);
        const std::string at = wstrToUtf8(c.rule);
        EXPECT_EQ(ey.variants.rawSteps, c.raw) << at;
        EXPECT_EQ(ey.variants.steps, c.steps) << at;
        EXPECT_EQ(ey.variants.floorStep, c.floorStep) << at;
        EXPECT_EQ(ey.nq, c.raw.back()) << at;
        EXPECT_EQ(ey.variants.stepCount, c.steps.size()) << at;
        EXPECT_EQ(ey.piecesPerStep, 12 / ey.nq) << at;
        EXPECT_EQ(ey.name, c.rule) << at;
    }
}

TEST(SplitRule, SpecPartsKeyedByPair) {
    const auto parts = splitSpecParts(u"4+1;3+2;3+2");
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts.begin()->first, (std::pair<int32_t, int32_t>{3, 2}));
    EXPECT_EQ(std::next(parts.begin())->second, u"4+1");
    // Without "," or ";" the text is one part even when it holds "-".
    const auto single = splitSpecParts(u"5-2");
    ASSERT_EQ(single.size(), 1u);
    EXPECT_EQ(single.begin()->first, (std::pair<int32_t, int32_t>{5, 5}));
}

TEST(SplitRule, BadRulesAreRefused) {
    // Text that starts with no number: the number reader's own error.
    for (const char16_t* rule : {u"", u"abc", u"x+2", u"2+y"}) {
        try {
            (void)variantsFromName(rule);
            ADD_FAILURE() << wstrToUtf8(rule);
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "invalid stoi argument") << wstrToUtf8(rule);
        }
    }
    // A rule with no piece group, or more than a byte can count, would divide
    // by zero or wrap: refused with the rule named.
    for (const char16_t* rule : {u"0", u"-3", u"0+0", u"256", u"300+1"}) {
        try {
            (void)variantsFromName(rule);
            ADD_FAILURE() << wstrToUtf8(rule);
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(wstrToUtf8(rule)), std::string::npos) << e.what();
        }
    }
    EXPECT_THROW(plain(u"0"), std::invalid_argument);
    EXPECT_THROW(Ey(1, 0, 100, 100, 0, 0, u"1", {}), std::invalid_argument);  // no height
}

TEST(SplitRule, ClosureAndHalfUp) {
    EXPECT_EQ(variantClosure({5, 7}), (Bytes{2, 5, 7}));
    EXPECT_EQ(variantClosure({4, 8}), (Bytes{4, 8}));
    // The pieces of every sub-unit that holds at least half of the last one's.
    struct HalfUpCase {
        const char* name;
        std::vector<EySubUnit> subUnits;
        Bytes pieces;
    };
    const std::vector<HalfUpCase> halfUp = {
        {"2 of 7 falls below half", {{100, 1, 2}, {200, 1, 5}, {300, 1, 7}}, {5, 7}},
        {"2 of 4 is exactly half", {{100, 1, 2}, {200, 1, 4}}, {2, 4}},
        {"3 of 6 is exactly half, 2 of 6 below", {{100, 1, 2}, {150, 1, 3}, {300, 1, 6}}, {3, 6}},
        {"1 of 3 below half", {{100, 1, 1}, {300, 1, 3}}, {3}},
        {"no sub-units", {}, {}},
    };
    for (const HalfUpCase& c : halfUp) EXPECT_EQ(halfUpPieces(c.subUnits), c.pieces) << c.name;
    EXPECT_EQ(divideByGcd({6, 10}), (std::vector<int32_t>{3, 5}));
}

TEST(Ey, SubUnitsGiveTheSteps) {
    const Ey two(2, 1200, 30000, 100000, 150, 2000, u"ignored", {{700, 16000, 1}, {1200, 30000, 2}});
    EXPECT_EQ(two.name, u"1 + 1");
    EXPECT_EQ(two.nq, 2);
    EXPECT_EQ(two.variants.steps, (Bytes{1, 2}));
    const Ey three(14, 1800, 60000, 100000, 150, 2000, u"", {{500, 10000, 2}, {1000, 40000, 5}, {1800, 60000, 7}});
    EXPECT_EQ(three.name, u"2 + 5");
    EXPECT_EQ(three.variants.rawSteps, (Bytes{5, 7}));
    EXPECT_EQ(three.variants.steps, (Bytes{2, 5, 7}));
    EXPECT_EQ(three.piecesPerStep, 2);
    EXPECT_EQ(three.variantHeight(5), 1000);
    EXPECT_EQ(three.variantWeight(2), 10000);
    EXPECT_EQ(three.gSubUnit(5).weight, 40000u);
    EXPECT_EQ(three.gSubUnit(3), (EySubUnit{500, 10000, 2}));  // unknown step: the first sub-unit
    EXPECT_EQ(three.ncpWithin(45000, 1200), 5);
    EXPECT_EQ(three.ncpWithin(9000, 1200), 0);
}

TEST(Ey, VariantFiguresInterpolateFromTheBase) {
    const Ey ey = plain(u"4", 12, 1000, 500, 1000000, 100, 100);
    EXPECT_EQ(ey.variantHeight(2), 100 + 900 * 2 / 4);
    EXPECT_EQ(ey.variantWeight(3), 100 + 3 * 400 / 4);
    EXPECT_EQ(ey.byStep.at(4), (EySubUnit{1000, 500, 4}));
    EXPECT_EQ(ey.variantOfHeight(4, 550), 2);
    EXPECT_EQ(ey.variantOfHeight(1, 550), 0);  // the step is lower than the height
    EXPECT_EQ(ey.variantOfHeight(4, 551), 0);  // no step has it
}

TEST(Ey, SubUnitHeightIsThePartUnitsOwnOrItsShareAboveTheBase) {
    const Ey three(14, 1800, 60000, 100000, 150, 2000, u"", {{500, 10000, 2}, {1000, 40000, 5}, {1800, 60000, 7}});
    EXPECT_EQ(three.subUnitHeight(2), 500);
    EXPECT_EQ(three.subUnitHeight(5), 1000);
    EXPECT_EQ(three.subUnitHeight(7), 1800);
    const Ey four = plain(u"4", 12, 1000, 500, 1000000, 100, 100);
    EXPECT_EQ(four.subUnitHeight(1), 325);  // 100 + 900 / 4
    EXPECT_EQ(four.subUnitHeight(3), 775);  // 100 + 2700 / 4
    EXPECT_EQ(four.subUnitHeight(4), 1000);
}

TEST(Ey, TallManyStepUnitsDoNotWrapTheirHeights) {
    // 20 steps of 1900 mm: 20 x 1900 passes 16 bits in the product.
    const Ey ey = plain(u"20", 20, 1900, 500000, 1000000, 0, 0);
    EXPECT_EQ(ey.variantHeight(20), 1900);
    EXPECT_EQ(ey.variantHeight(19), 1805);
    EXPECT_EQ(ey.byStep.at(18).height, 1710);
}

TEST(Ey, NcpWithin) {
    const Ey ey = plain(u"4", 12, 1000, 500, 1000000, 100, 100);
    EXPECT_EQ(ey.ncpWithin(5000, 700), 2);   // byHeight 600 x 4 / 900 = 2
    EXPECT_EQ(ey.ncpWithin(5000, 1000), 4);  // the whole unit
    EXPECT_EQ(ey.ncpWithin(250, 5000), 1);   // byWeight 150 x 4 / 400 = 1
    EXPECT_EQ(ey.ncpWithin(5000, 50), 0);    // below the base
    // Nothing above the base to divide by: every step fits whatever limit
    // covers the base, none when the base itself does not fit.
    const Ey flat = plain(u"4", 12, 1000, 100, 1000000, 100, 100);
    EXPECT_EQ(flat.ncpWithin(100, 700), 2);
    EXPECT_EQ(flat.ncpWithin(99, 700), 0);
    const Ey weightless = plain(u"4", 12, 1000, 0, 1000000, 0, 0);
    EXPECT_EQ(weightless.ncpWithin(0, 700), 2);
}

TEST(Ey, VariantKeyPacksTheUnitWord) {
    const Ey unlimited = plain(u"1", 1, 800, 25000, kEyNoCapacityLimit);
    const uint64_t key = unlimited.variantKey(1);
    EXPECT_EQ(key & ((1u << 26) - 1), (1u << 26) - 1);
    EXPECT_EQ(key >> 52, 800u);
    EXPECT_EQ((key >> 26) & ((1u << 26) - 1), 25000u);
    EXPECT_EQ(plain(u"1", 1, 800, 25000, 70000).variantKey(1) & ((1u << 26) - 1), 70000u);
}

TEST(Ey, StackingLimits) {
    struct Case {
        int32_t weight, capacity;
        int16_t heightLimit;
        int32_t weightLimit;
        int32_t maxStack, maxWithin;
    };
    const Case cases[] = {
        {100000, 250000, 4000, 1000000, 3, 3},             // capacity: 250 / 100 + 1
        {100000, 1000000, 2400, 1000000, 2, 2},            // height: 2400 / 1000
        {100000, 1000000, 2400, 150000, 2, 1},             // the weight limit
        {0, 0, 2400, 0, 2, 2},                             // weightless: heights alone
        {1, kEyNoCapacityLimit, 3200, 1000000, 3, 3},      // no overflow in capacity / weight + 1
    };
    for (const Case& c : cases) {
        const Ey ey = plain(u"1", 1, 1000, c.weight, c.capacity);
        EXPECT_EQ(ey.maxStack(c.heightLimit), c.maxStack) << c.weight << " " << c.capacity;
        EXPECT_EQ(ey.maxStackWithin(c.heightLimit, c.weightLimit), c.maxWithin) << c.weight << " " << c.capacity;
    }
    const Ey ey = plain(u"1", 1, 1000, 100000, 250000);
    EXPECT_EQ(ey.stackCountOn(500, 100000, 2400, 1000000), 3);  // capacity 250 / 100 + 1
    EXPECT_EQ(ey.stackCountOn(500, 100000, 2400, 250000), 2);   // the room's load
    EXPECT_EQ(ey.stackCountOn(500, 0, 2400, 0), 4);             // weightless units
    EXPECT_TRUE(plain(u"1", 1, 1000, 300000, 200000).isOverCapacitySingle());
    EXPECT_FALSE(plain(u"2", 2, 1000, 300000, 200000).isOverCapacitySingle());
    EXPECT_FALSE(plain(u"1", 1, 1600, 300000, 200000).isOverCapacitySingle());
}

TEST(Ey, StackTableColumns) {
    // Does not split: 1..3 full units within 3200 mm, and the empty column.
    const Ey whole = plain(u"1", 1, 1000, 100000, 1000000);
    ASSERT_EQ(whole.stackTable.stacks.size(), 4u);
    EXPECT_EQ(whole.stackTable.stacks[0], EyStack{});
    EXPECT_EQ(whole.stackTable.stacks[3].height, 3000);
    EXPECT_EQ(whole.stackTable.stacks[3].counts.countOf(1), 3);
    EXPECT_EQ(whole.stackTable.stacks[3].bearing, 1);

    // Halves: a lone half, full columns of 1 and 2 topped by a half, and the
    // tallest (3 x 1000) topped only while the half fits (it does not).
    const Ey halves = plain(u"2", 2, 1000, 100000, 1000000);
    std::vector<std::pair<int16_t, int32_t>> seen;
    for (const EyStack& s : halves.stackTable.stacks) seen.emplace_back(s.height, s.weight);
    const std::vector<std::pair<int16_t, int32_t>> want = {{0, 0},       {500, 50000},  {1000, 100000},
                                                           {1500, 150000}, {2000, 200000}, {2500, 250000},
                                                           {3000, 300000}};
    EXPECT_EQ(seen, want);
    const EyStack& topped = halves.stackTable.stacks[3];
    EXPECT_EQ(topped.counts.countOf(2), 1);
    EXPECT_EQ(topped.counts.countOf(1), 1);
    EXPECT_EQ(topped.bearing, 2);
    EXPECT_EQ(halves.stackTable.stacks[1].bearing, 1);  // the lone half bears itself
    for (uint32_t i = 0; i < halves.stackTable.stacks.size(); ++i)
        EXPECT_EQ(halves.stackTable.indexOfCounts.at(halves.stackTable.stacks[i].counts), i);

    // Room above a column: the bearing unit carries its capacity.
    const auto [h, w] = halves.stackRoom(topped, 3200, 5000000);
    EXPECT_EQ(h, 1700);
    EXPECT_EQ(w, 100000 + 1000000 - 150000);
    EXPECT_EQ(halves.stackRoom(topped, 3200, 1000000).second, 1000000 - 150000);
    EyStack odd = topped;
    odd.bearing = 9;
    try {
        (void)halves.stackRoom(odd, 3200, 1000000);
        ADD_FAILURE();
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "invalid map<K, T> key");
    }
}

TEST(Ey, StackTableWithTwoPartialSteps) {
    // Steps 2, 5, 7 of a 1400 mm unit: columns of twos and fives alone, and
    // full columns topped by any fitting mix of them.
    const Ey ey = plain(u"5+2", 14, 1400, 70000, 1000000);
    bool fullWithBoth = false;
    for (const EyStack& s : ey.stackTable.stacks) {
        EXPECT_LE(s.height, 3200);
        if (s.counts.countOf(7) == 1 && s.counts.countOf(5) == 1 && s.counts.countOf(2) == 1) {
            fullWithBoth = true;
            EXPECT_EQ(s.height, 1400 + 1000 + 400);
            EXPECT_EQ(s.bearing, 7);
        }
    }
    EXPECT_TRUE(fullWithBoth);
    // Sorted by height, then weight.
    for (size_t i = 1; i < ey.stackTable.stacks.size(); ++i)
        EXPECT_LE(ey.stackTable.stacks[i - 1].height, ey.stackTable.stacks[i].height);
}

TEST(EyMaster, InternSharesEqualUnitTypes) {
    EyMaster master;
    const int32_t a = master.intern(14, 1400, 70000, 1000000, 150, 2000, u"5+2", {});
    EXPECT_EQ(master.intern(14, 1400, 70000, 1000000, 150, 2000, u"2+5", {}), a);  // the rule's text is not compared
    EXPECT_EQ(master.at(a).name, u"5+2");
    EXPECT_NE(master.intern(14, 1400, 70000, 1000000, 150, 2000, u"7", {}), a);  // other steps
    EXPECT_NE(master.intern(14, 1401, 70000, 1000000, 150, 2000, u"5+2", {}), a);
    const int32_t sub = master.intern(2, 1200, 30000, 1000000, 150, 2000, u"", {{700, 16000, 1}, {1200, 30000, 2}});
    EXPECT_EQ(master.intern(2, 1200, 30000, 1000000, 150, 2000, u"x", {{700, 16000, 1}, {1200, 30000, 2}}), sub);
    EXPECT_NE(master.intern(2, 1200, 30000, 1000000, 150, 2000, u"", {{650, 16000, 1}, {1200, 30000, 2}}), sub);
    const int32_t before = master.count();
    EXPECT_THROW(master.intern(1, 1000, 1, 1, 0, 0, u"0", {}), std::invalid_argument);
    EXPECT_EQ(master.count(), before);
    master.clear();
    EXPECT_EQ(master.count(), 0);
}

TEST(CountedPoints, Combine) {
    EXPECT_EQ(combineCountHeights({{2, 1000}, {1, 700}}), (CountHeight{3, 900}));
    EXPECT_EQ(combineCountHeights({}), (CountHeight{0, 0}));
    EXPECT_EQ(combineCountHeights({{5, 123}}), (CountHeight{5, 123}));
    EXPECT_EQ(combineCountHeights({{2, 100}, {-2, 300}}), (CountHeight{0, 0}));  // zero count sum
    EXPECT_EQ(combineCountXzy({{1, 0, 0, 0}, {1, 3, -3, 1}}), (CountXzy{2, 2, -2, 1}));  // halves away from zero
    EXPECT_EQ(combineCountXzy({{4, 7, 8, 9}}), (CountXzy{4, 7, 8, 9}));
    // Two units of a 2000 mm column, one 600 mm half: (600 + 1400 x 1) / 4.
    const CountXzy c = stackCentre(Cuboid(0, 0, 100, 1000, 1200, 2100), 2, 1, 600);
    EXPECT_EQ(c, (CountXzy{2, 500, 600, static_cast<int16_t>(100 + (600 + 3400) / 4)}));
}

TEST(VariantCounts, AddSetAndOrder) {
    VariantCounts v;
    VariantCounts::add(v, 5, 2);
    VariantCounts::add(v, 2, 1);
    VariantCounts::add(v, 5, 1);
    EXPECT_EQ(v.size, 2);
    EXPECT_EQ(v.variants[0], 2);
    EXPECT_EQ(v.countOf(5), 3);
    VariantCounts::set(v, 2, 0);
    EXPECT_EQ(v.size, 1);
    EXPECT_EQ(v.variants[1], 0);  // the freed pair is zero
    EXPECT_EQ(v.countOf(5), 3);
    VariantCounts::set(v, 7, 300);  // low 8 bits
    EXPECT_EQ(v.countOf(7), 44);
    VariantCounts other;
    VariantCounts::set(other, 5, 3);
    EXPECT_TRUE(VariantCounts::less(other, v));  // equal first pair, fewer pairs
    VariantCounts::merge(other, v);
    EXPECT_EQ(other.countOf(5), 6);
    VariantCounts big;
    VariantCounts::set(big, 1, 9);
    EXPECT_TRUE(VariantCounts::less(big, other));  // variant 1 < 5
}

}  // namespace
