/*
 * Tests the six orientation codes and the Nlwh word, which packs three nine-bit counts and a
 * three-bit orientation field. countsIn and footprintIn reorder nL, nW and nH into x, z and y for
 * an orientation. packCountsXzy stores counts already reordered, and orientSwapXz pairs codes that
 * differ by a turn about the vertical. OrientSet holds orientations as six bits and hands out
 * shared ascending lists. bestCrossSection and divPlus1Cap127 are checked on fixed tables.
 */
#include "core/orientation.h"

#include <gtest/gtest.h>

#include <bit>
#include <set>
#include <vector>

#include "core/geometry_print.h"

namespace {

TEST(Orientation, PermutationTable) {
    // An article with counts nL 2, nW 3, nH 4 (and the same table for its
    // dimensions): what lies along x, z and y in each orientation.
    const Xzy want[6] = {Xzy(2, 3, 4), Xzy(3, 2, 4), Xzy(2, 4, 3), Xzy(4, 2, 3), Xzy(3, 4, 2), Xzy(4, 3, 2)};
    // The counts 2, 3 and 4 are all different, so each orientation's ordering can be told apart.
    const Nlwh n(2, 3, 4);
    std::set<Xzy> distinct;
    for (uint8_t o = 0; o < 6; ++o) {
        SCOPED_TRACE(int{o});
        EXPECT_EQ(n.countsIn(o), want[o]);
        EXPECT_EQ(n.footprintIn(o), Xz(want[o].x, want[o].z));
        // packCountsXzy stores the counts in x, z, y order with orientation 0, so reading them
        // back as nL, nW, nH gives the oriented counts.
        const Nlwh packed = packCountsXzy(2, 3, 4, o);
        EXPECT_EQ(Xzy(packed.nL(), packed.nW(), packed.nH()), want[o]);
        EXPECT_EQ(packed.orient(), 0);
        // Turning about the vertical exchanges x and z and keeps y.
        const Xzy turned = n.countsIn(orientSwapXz(o));
        EXPECT_EQ(turned, Xzy(want[o].z, want[o].x, want[o].y));
        distinct.insert(want[o]);
    }
    // Six distinct orderings of three different counts means the codes cover every permutation.
    EXPECT_EQ(distinct.size(), 6u);
    // Upright orientations keep the height vertical.
    EXPECT_EQ(n.countsIn(0).y, n.nH());
    EXPECT_EQ(n.countsIn(1).y, n.nH());
}

TEST(Orientation, CountsInReplacesTheCarriedOrientation) {
    // The orientation field starts at bit 27, and the 5 placed there is carried in the word.
    const Nlwh carried = Nlwh::fromWord(Nlwh(2, 3, 4).packed | (5u << 27));
    EXPECT_EQ(carried.orient(), 5);
    // countsIn uses its argument and ignores the carried orientation 5.
    EXPECT_EQ(carried.countsIn(3), Xzy(4, 2, 3));
    // An orientation field of 6 or 7 reads as 0.
    EXPECT_EQ(carried.countsIn(6), Xzy(2, 3, 4));
    EXPECT_EQ(carried.countsIn(7), Xzy(2, 3, 4));
    EXPECT_EQ(Nlwh::fromWord(Nlwh(2, 3, 4).packed | (7u << 27)).orient(), 0);
    // oneLayer keeps nL and nW, sets nH to 1 and clears the orientation.
    const Nlwh layer = carried.oneLayer();
    EXPECT_EQ(layer, Nlwh(2, 3, 1));
    EXPECT_EQ(layer.orient(), 0);
    // count is 2 × 3 × 4 = 24, and perLayer is nL × nW = 6.
    EXPECT_EQ(carried.count(), 24);
    EXPECT_EQ(carried.perLayer(), 6);
}

TEST(Nlwh, CountsAreCutToNineBits) {
    // Each count keeps only nine bits, so 512 wraps to 0 and 513 to 1.
    EXPECT_EQ(Nlwh(512, 1, 1).nL(), 0);
    EXPECT_EQ(Nlwh(513, 1, 1).nL(), 1);
    EXPECT_EQ(Nlwh(511, 511, 511).count(), 511 * 511 * 511);
    // 262657 is 1 + 2^9 + 2^18, a 1 in each nine-bit count field. A missing nH defaults to 1, as
    // does an empty constructor.
    EXPECT_EQ(Nlwh(1, 1).packed, 262657u);
    EXPECT_EQ(Nlwh(1, 1, 1).packed, 262657u);
    EXPECT_EQ(Nlwh().packed, 262657u);
    EXPECT_EQ(kOneUnit, Nlwh(1, 1, 1));
    EXPECT_EQ(Nlwh(7, 9).nH(), 1);
    const Nlwh n(300, 200, 100);
    EXPECT_EQ(n.nL(), 300);
    EXPECT_EQ(n.nW(), 200);
    EXPECT_EQ(n.nH(), 100);
    // Three nine-bit counts and a three-bit orientation fill bits 0 to 29, so bits 30 and up stay
    // clear.
    EXPECT_EQ(n.packed >> 30, 0u);
    // Orientation 3 puts 4, 2 and 3 along x, z and y, which is the same word as Nlwh(4, 2, 3).
    EXPECT_EQ(packCountsXzy(2, 3, 4, 3).packed, Nlwh(4, 2, 3).packed);
}

TEST(OrientSet, ListsInAscendingOrder) {
    EXPECT_TRUE(OrientSet(0).list().empty());
    // 34 has bits 1 and 5 set, so it lists {1, 5}.
    EXPECT_EQ(OrientSet(63).list(), (std::vector<uint8_t>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(OrientSet(34).list(), (std::vector<uint8_t>{1, 5}));
    EXPECT_EQ(OrientSet(64 + 3).list(), (std::vector<uint8_t>{0, 1}));  // only the low six bits count
    for (unsigned v = 0; v < 64; ++v) {
        const OrientSet s(static_cast<uint8_t>(v));
        const auto& l = s.list();
        EXPECT_EQ(l.size(), static_cast<size_t>(std::popcount(v))) << v;
        for (size_t i = 0; i < l.size(); ++i) {
            EXPECT_TRUE(s.has(l[i]));
            if (i > 0) {
                EXPECT_LT(l[i - 1], l[i]);
            }
        }
    }
    // The same table entry every time.
    EXPECT_EQ(&OrientSet(5).list(), &OrientSet(5).list());
}

// Bits 0 and 1 are the upright orientations. isUprightOnly holds when no other low bit is set, and
// that includes the empty set. isUpright holds only when both upright bits are set and nothing
// else. hasBothUpright needs bits 0 and 1 whatever else is set. Bits above the sixth are ignored,
// so 67 reads as 3.
TEST(OrientSet, UprightTests) {
    struct Case { uint8_t v; bool uprightOnly, upright, bothUpright; };
    const Case cases[] = {
        {0, true, false, false}, {1, true, false, false}, {2, true, false, false},
        {3, true, true, true},   {4, false, false, false}, {63, false, false, true},
        {64 + 3, true, true, true}, {7, false, false, true},
    };
    for (const Case& c : cases) {
        const OrientSet s(c.v);
        SCOPED_TRACE(int{c.v});
        EXPECT_EQ(s.isUprightOnly(), c.uprightOnly);
        EXPECT_EQ(s.isUpright(), c.upright);
        EXPECT_EQ(s.hasBothUpright(), c.bothUpright);
    }
}

TEST(OrientSet, EditsAndNames) {
    OrientSet s;
    EXPECT_TRUE(s.isEmpty());
    // add returns the bit it set, so adding code 4 gives 16.
    EXPECT_EQ(s.add(4), 16);
    EXPECT_EQ(s.add(0), 1);
    EXPECT_EQ(s.bits, 17);
    EXPECT_EQ(s.remove(4), 4);
    EXPECT_EQ(s, kLwhOnly);
    EXPECT_TRUE(s.hasLwh());
    EXPECT_FALSE(s.hasWlh());
    EXPECT_FALSE(s.has(6));
    // A code above 5 sets nothing.
    s.add(9);  // not an orientation: no bit
    EXPECT_EQ(s.bits, 1);

    EXPECT_EQ(OrientSet::fromUpright(true, true), kUprightOrients);
    EXPECT_EQ(OrientSet::fromUpright(false, true), kWlhOnly);
    // orientSetFor(true) gives only the two upright codes, and false gives all six.
    EXPECT_EQ(orientSetFor(true), OrientSet(3));
    EXPECT_EQ(orientSetFor(false), OrientSet(63));
    EXPECT_TRUE(kAllOrients.equals(OrientSet(63)));

    struct Name { uint8_t v; const char16_t* text; };
    // keyText gives a two-character name per set, checked here on fixed values.
    const Name names[] = {{63, u"1r"}, {3, u"03"}, {0, u"00"}, {35, u"0z"}, {36, u"10"}, {34, u"0y"}};
    for (const Name& n : names) EXPECT_EQ(OrientSet(n.v).keyText(), WStr(n.text)) << int{n.v};
}

TEST(OrientSet, SwapXzPairsTheCodes) {
    EXPECT_EQ(orientSwapXz(0), 1);
    EXPECT_EQ(orientSwapXz(1), 0);
    EXPECT_EQ(orientSwapXz(4), 5);
    EXPECT_EQ(orientSwapXz(3), 2);
}

// bestCrossSection keeps, in input order, every entry whose nW × nH equals the largest product.
// With evenOnly set, only even products are considered.
TEST(BestCrossSection, KeepsEveryLargestInInputOrder) {
    // nW * nH of 3, 4, 4, 9 (the nL values tell the entries apart).
    const std::vector<Nlwh> list{Nlwh(1, 1, 3), Nlwh(2, 2, 2), Nlwh(3, 4, 1), Nlwh(4, 3, 3)};
    EXPECT_EQ(bestCrossSection(list, true), (std::vector<Nlwh>{Nlwh(2, 2, 2), Nlwh(3, 4, 1)}));
    EXPECT_EQ(bestCrossSection(list, false), (std::vector<Nlwh>{Nlwh(4, 3, 3)}));
    // Only odd products with evenOnly: the entries with product 0, here none.
    EXPECT_TRUE(bestCrossSection({Nlwh(1, 1, 3), Nlwh(1, 3, 3)}, true).empty());
    // A product of 0 counts as even, so Nlwh(5, 0, 3) is kept.
    EXPECT_EQ(bestCrossSection({Nlwh(1, 1, 3), Nlwh(5, 0, 3)}, true), (std::vector<Nlwh>{Nlwh(5, 0, 3)}));
    EXPECT_TRUE(bestCrossSection({}, false).empty());
}

// The result is a / b + 1, capped at 127, and a zero divisor gives 127. For example, 5 / 2 + 1 = 3
// and 125 / 1 + 1 = 126, while 126 / 1 + 1 reaches the cap.
TEST(DivPlus1Cap127, Table) {
    struct Case { uint32_t a, b; uint8_t want; };
    const Case cases[] = {{10, 0, 127}, {5, 2, 3}, {1000, 1, 127}, {0, 5, 1}, {125, 1, 126},
                          {126, 1, 127}, {(1u << 26) - 1, 1, 127}};
    for (const Case& c : cases) EXPECT_EQ(divPlus1Cap127(c.a, c.b), c.want) << c.a << "/" << c.b;
}

}  // namespace
