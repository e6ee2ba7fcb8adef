/*
 * Exercises the count containers of core/id_count.h: JnMap, an id-to-count map that compares and
 * prints in ascending id order; JnVec, id/count pairs kept in their given order; JnCols, parallel
 * ids and counts vectors; and CountTable, counts indexed directly by id. The tests pin down which
 * operations edit in place and which return copies, which keep zero counts and which drop them,
 * and how a CountTable scales or bounds per-id counts. Each test builds its inputs inline, so none
 * depends on another.
 */
#include <gtest/gtest.h>

#include "core/id_count.h"

namespace {

TEST(JnMap, AddKeepsZerosUntilDropped) {
    JnMap m{{2, -1}, {3, 4}};
    // add sums key by key and keeps a sum of zero: id 2 goes -1 + 1 = 0 and stays until dropZeros
    // removes it.
    JnMap::add(m, JnMap{{2, 1}, {9, 5}});
    EXPECT_EQ(m, (JnMap{{2, 0}, {3, 4}, {9, 5}}));
    EXPECT_FALSE(JnMap::allZero(m));
    JnMap::dropZeros(m);
    EXPECT_EQ(m, (JnMap{{3, 4}, {9, 5}}));
}

TEST(JnMap, InPlaceAndCopyingArithmetic) {
    JnMap m{{1, 1}};
    // Duplicate ids in the vector accumulate: id 4 gets 1 + 2 = 3, and id 1 falls to 1 - 1 = 0 and
    // stays.
    JnMap::addVec(m, JnVec{{4, 1}, {4, 2}, {1, -1}});
    EXPECT_EQ(m, (JnMap{{1, 0}, {4, 3}}));
    int32_t& n = JnMap::addPair(m, JnPair{4, 2});
    EXPECT_EQ(n, 5);
    n = 6;  // the reference is the stored count
    EXPECT_EQ(m.at(4), 6);
    // Keys missing from m are inserted with the negated count: id 8 becomes -1, and id 4 goes 6 -
    // 7 = -1.
    JnMap::subtractMap(m, JnMap{{4, 7}, {8, 1}});
    EXPECT_EQ(m, (JnMap{{1, 0}, {4, -1}, {8, -1}}));
    JnMap::subtractVec(m, JnVec{{8, -1}, {2, 2}});
    EXPECT_EQ(m, (JnMap{{1, 0}, {2, -2}, {4, -1}, {8, 0}}));

    const JnMap a{{1, 2}, {3, 1}};
    const JnMap b{{3, 4}, {5, 1}};
    EXPECT_EQ(JnMap::fromJnMaps(a, b), (JnMap{{1, 2}, {3, 5}, {5, 1}}));
    EXPECT_EQ(JnMap::difference(a, b), (JnMap{{1, 2}, {3, -3}, {5, -1}}));
    EXPECT_EQ(JnMap::plusPair(a, JnPair{7, 0}), (JnMap{{1, 2}, {3, 1}, {7, 0}}));
    EXPECT_EQ(a, (JnMap{{1, 2}, {3, 1}})) << "copying forms leave their input";
}

TEST(JnMap, SetPair) {
    JnMap m{{1, 2}};
    // A zero count erases the key rather than storing zero, and setting zero on an absent key
    // inserts nothing.
    JnMap::setPair(m, JnPair{1, 0});
    EXPECT_TRUE(m.empty());
    JnMap::setPair(m, JnPair{5, 0});
    EXPECT_TRUE(m.empty());
    JnMap::setPair(m, JnPair{5, -3});
    EXPECT_EQ(m, (JnMap{{5, -3}}));
}

TEST(JnMap, Covers) {
    struct Case {
        JnMap m, b;
        bool want;
    };
    // covers(m, b) holds when every count in b is at most m's count for that id, an absent id
    // counting as zero: an empty map covers {4,-1} but not {4,1}, and {5,0} needs no entry in m.
    const Case cases[] = {
        {{{1, 2}}, {{1, 2}, {5, 0}}, true},
        {{{1, 2}}, {{1, 3}}, false},
        {{{1, 2}}, {}, true},
        {{}, {}, true},
        {{}, {{4, -1}}, true},
        {{}, {{4, 1}}, false},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(JnMap::covers(cases[i].m, cases[i].b), cases[i].want) << "case " << i;
}

TEST(JnMap, ScalingByTable) {
    const CountTable t{0, 3, 0, 0, 2};
    // Entry i of the table scales id i, so id 1 uses 3 and id 4 uses 2; division truncates toward
    // zero, 7 / 2 = 3 and -7 / 2 = -3.
    EXPECT_EQ(JnMap::divided(JnMap{{4, 7}}, t), (JnMap{{4, 3}}));
    EXPECT_EQ(JnMap::divided(JnMap{{4, -7}}, t), (JnMap{{4, -3}}));
    // A product of zero keeps its key: id 0 gives 5 * 0 = 0.
    EXPECT_EQ(JnMap::scaled(JnMap{{0, 5}, {1, 2}}, t), (JnMap{{0, 0}, {1, 6}}));
    const std::vector<JnMap> maps{JnMap{{1, 1}}, JnMap{{4, 9}}};
    EXPECT_EQ(JnMap::scaledAll(maps, t), (std::vector<JnMap>{JnMap{{1, 3}}, JnMap{{4, 18}}}));
    // 1 / 3 = 0 stays in the result instead of being dropped; 9 / 2 = 4.
    EXPECT_EQ(JnMap::dividedAll(maps, t), (std::vector<JnMap>{JnMap{{1, 0}}, JnMap{{4, 4}}}));
    const JnKeyedMaps keyed{{-1, JnMap{{1, 2}}}, {7, JnMap{{4, 1}}}};
    EXPECT_EQ(JnMap::scaledByKey(keyed, t), (JnKeyedMaps{{-1, JnMap{{1, 6}}}, {7, JnMap{{4, 2}}}}));
    // lastCount answers the count of the largest id, here id 9 with -2.
    EXPECT_EQ(JnMap::lastCount(JnMap{{1, 5}, {9, -2}}), -2);
}

TEST(JnMap, KeyedSums) {
    JnKeyedMaps a{{1, JnMap{{1, 2}}}};
    const JnKeyedMaps b{{1, JnMap{{1, 1}, {2, 1}}}, {3, JnMap{{5, 5}}}};
    const JnKeyedMaps want{{1, JnMap{{1, 3}, {2, 1}}}, {3, JnMap{{5, 5}}}};
    // Maps sharing a key are added together (key 1: {1,2} plus {1,1},{2,1}); sumByKey leaves a
    // unchanged, while addByKey writes the same result into a.
    EXPECT_EQ(JnMap::sumByKey(a, b), want);
    EXPECT_EQ(a, (JnKeyedMaps{{1, JnMap{{1, 2}}}}));
    JnMap::addByKey(a, b);
    EXPECT_EQ(a, want);
}

TEST(JnForms, Conversions) {
    EXPECT_EQ(JnMap::fromJnVec(JnVec{{4, 1}, {4, 2}}), (JnMap{{4, 3}}));
    // Unlike fromJnVec, a repeated id takes its last count rather than a sum: id 4 ends at 2, not
    // 6.
    EXPECT_EQ(JnMap::fromJnCols(JnCols{{4, 4}, {1, 2}}), (JnMap{{4, 2}}));
    // The JnVec form keeps zero counts in ascending id order, while the JnCols form drops them.
    EXPECT_EQ(JnVec::fromJnMap(JnMap{{9, 0}, {2, 1}}), (JnVec{{2, 1}, {9, 0}}));
    const JnCols c = JnCols::fromJnMap(JnMap{{9, 0}, {2, 1}, {5, -1}});
    EXPECT_EQ(c.ids, (std::vector<uint32_t>{2, 5}));
    EXPECT_EQ(c.counts, (std::vector<int32_t>{1, -1}));
    EXPECT_EQ(JnVec::fromColumns({3, 1}, {0, 2}), (JnVec{{3, 0}, {1, 2}}));
}

TEST(JnVec, Normalize) {
    struct Case {
        JnVec in, want;
    };
    // Normalizing sorts by unsigned id and sums duplicates; input entries with a zero count are
    // skipped, but a sum that reaches zero is kept: {5,1},{5,-1} gives {5,0}, while {2,0} and two
    // {3,0} entries vanish.
    const Case cases[] = {
        {{{5, 1}, {2, 0}, {5, 2}, {1, 4}}, {{1, 4}, {5, 3}}},
        {{{5, 1}, {5, -1}}, {{5, 0}}},
        {{{0xFFFFFFFFu, 1}, {1, 1}}, {{1, 1}, {0xFFFFFFFFu, 1}}},
        {{{3, 0}, {3, 0}}, {}},
        {{}, {}},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        JnVec v = cases[i].in;
        JnVec::normalize(v);
        EXPECT_EQ(v, cases[i].want) << "case " << i;
    }
}

TEST(JnVec, QueriesAndSelection) {
    JnVec v{{1, 2}, {2, 0}, {3, -1}, {4, 1}};
    EXPECT_EQ(JnVec::idsOf(v), (std::vector<uint32_t>{1, 2, 3, 4}));
    EXPECT_EQ(JnVec::nonZeroIds(v), (std::vector<uint32_t>{1, 3, 4}));
    EXPECT_EQ(JnVec::countsOf(v), (std::vector<int32_t>{2, 0, -1, 1}));
    EXPECT_EQ(JnVec::total(v), 2);
    // total sums into 64 bits, so two INT32_MAX counts do not wrap.
    EXPECT_EQ(JnVec::total(JnVec{{1, INT32_MAX}, {2, INT32_MAX}}), int64_t{2} * INT32_MAX);
    EXPECT_EQ(JnVec::scaled(v, CountTable{0, 10, 10, 10, -2}), (JnVec{{1, 20}, {2, 0}, {3, -10}, {4, -2}}));
    JnVec::find(v, 3) = 9;
    EXPECT_EQ(v[2].count, 9);

    std::vector<uint32_t> ids{7};
    std::vector<int32_t> counts{70};
    // selectInto appends the pairs at the given positions, in the order given, after what ids and
    // counts already hold: position 3 is {4,1}, position 0 is {1,2}.
    JnVec::selectInto(v, {3, 0}, ids, counts);
    EXPECT_EQ(ids, (std::vector<uint32_t>{7, 4, 1}));
    EXPECT_EQ(counts, (std::vector<int32_t>{70, 1, 2}));

    // keepPositive drops every count at or below zero; v already had id 3 raised to 9, so only
    // {2,0} leaves, while w loses {2,0} and {3,-1}.
    JnVec::keepPositive(v);
    EXPECT_EQ(v, (JnVec{{1, 2}, {3, 9}, {4, 1}}));
    JnVec w{{1, 2}, {2, 0}, {3, -1}, {4, 1}};
    JnVec::keepPositive(w);
    EXPECT_EQ(w, (JnVec{{1, 2}, {4, 1}}));
}

TEST(JnVec, ZeroTests) {
    EXPECT_TRUE(JnVec::allZero(JnVec{}));
    EXPECT_TRUE(JnVec::allZero(JnVec{{1, 0}, {2, 0}}));
    EXPECT_FALSE(JnVec::allZero(JnVec{{1, 0}, {2, -1}}));
    const std::vector<JnVec> vs{JnVec{{1, 0}}, JnVec{}, JnVec{{2, 0}, {3, 4}}};
    EXPECT_FALSE(JnVec::allZeroAll(vs));
    EXPECT_TRUE(JnVec::allZeroAll({JnVec{{1, 0}}, JnVec{}}));
    // Vectors whose counts are all zero are removed, the empty vector included.
    EXPECT_EQ(JnVec::dropAllZero(vs), (std::vector<JnVec>{JnVec{{2, 0}, {3, 4}}}));
}

TEST(JnVec, Text) {
    // Each entry prints as id, comma, count and a space, a zero count printing as nothing.
    EXPECT_EQ(JnVec::text(JnVec{{3, 2}, {7, 0}}), u"3,2 7, ");
    EXPECT_EQ(JnVec::text(JnVec{{0, -1200}}), u"0,-1200 ");
    EXPECT_EQ(JnVec::text(JnVec{}), u"");
    EXPECT_EQ(JnMap::text(JnMap{{7, 0}, {3, 2}}), u"3,2 7, ");
}

TEST(JnCols, CompactAndSum) {
    JnCols c{{1, 2}, {1, 2}};
    // compact removes zero-count entries and returns whether it removed any.
    EXPECT_FALSE(JnCols::compact(c));
    EXPECT_EQ(c.ids, (std::vector<uint32_t>{1, 2}));
    JnCols z{{1, 2}, {0, 0}};
    EXPECT_TRUE(JnCols::compact(z));
    EXPECT_TRUE(z.ids.empty() && z.counts.empty());
    JnCols mixed{{1, 2, 3}, {0, 5, 0}};
    EXPECT_TRUE(JnCols::compact(mixed));
    EXPECT_EQ(mixed.ids, (std::vector<uint32_t>{2}));
    EXPECT_EQ(mixed.counts, (std::vector<int32_t>{5}));
    EXPECT_TRUE(JnCols::countsSumZero(JnCols{{1, 2}, {2, -2}}));
    EXPECT_TRUE(JnCols::countsSumZero(JnCols{}));
    EXPECT_FALSE(JnCols::countsSumZero(JnCols{{1}, {1}}));
}

TEST(CountTable, Operations) {
    const CountTable t{5, 1};
    // The clamped form stops at zero, 1 - 3 giving 0 where the unclamped form gives -2; neither
    // touches t.
    EXPECT_EQ(countTableMinusMapClamped(t, JnMap{{1, 3}}), (CountTable{5, 0}));
    EXPECT_EQ(countTableMinusMapClamped(t, JnMap{{0, 3}}), (CountTable{2, 1}));
    EXPECT_EQ(t, (CountTable{5, 1}));
    EXPECT_EQ(countTableMinusMap(t, JnMap{{1, 3}}), (CountTable{5, -2}));
    EXPECT_EQ(countTablePlusMap(t, JnMap{{0, 1}, {1, 1}}), (CountTable{6, 2}));
    EXPECT_EQ(countTableFilled(3, -1), (CountTable{-1, -1, -1}));
    EXPECT_TRUE(countTableFilled(0, 7).empty());

    CountTable u = t;
    countTableAddMap(u, JnMap{{1, 4}});
    EXPECT_EQ(u, (CountTable{5, 5}));
    countTableSubtractMap(u, JnMap{{0, 5}});
    EXPECT_EQ(u, (CountTable{0, 5}));
    // An id past the table's end is ignored instead of growing the table.
    countTableAddPair(u, JnPair{0xFFFFFFFFu, 100});
    EXPECT_EQ(u, (CountTable{0, 5}));
    countTableAddPair(u, JnPair{0, 3});
    EXPECT_EQ(u, (CountTable{3, 5}));

    // The list names ids to look up, a repeated id counted each time: t[1] + t[1] + t[0] = 1 + 1 +
    // 5 = 7.
    EXPECT_EQ(countTableSumOver({1, 1, 0}, t), 7);
    EXPECT_EQ(countTableSumOver({}, t), 0);
    EXPECT_EQ(countTableTotal(t), 6);
    EXPECT_EQ(countTableTotal(CountTable{INT32_MAX, INT32_MAX}), int64_t{2} * INT32_MAX);
}

}  // namespace
