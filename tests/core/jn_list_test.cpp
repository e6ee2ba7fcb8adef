/*
 * Tests JnList, an interned pair of an ids sequence and a counts sequence used through const
 * pointers, so equal contents share one address and == compares content. The constructors differ
 * in what they keep: fromMap gives ascending ids without zeros, fromVec and fromColumns keep the
 * given order and duplicates but drop zero counts, two sorts its pair yet keeps a zero, and
 * fromVectors keeps zeros, order and duplicates. Later tests cover containment and subtraction,
 * text, conversion back to JnMap, JnVec and JnCols, the census notes made on interning, and the
 * binary form that write produces and read takes back.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "core/intern.h"
#include "core/jn_list.h"

namespace {

using Ids = std::vector<uint32_t>;
using Counts = std::vector<int32_t>;

void expectList(const JnList* list, const Ids& ids, const Counts& counts) {
    // ASSERT here ends only this helper, so the calling test goes on after a null list.
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(*JnList::ids(list), ids);
    EXPECT_EQ(*JnList::counts(list), counts);
}

TEST(JnList, FromMapIsAscendingWithoutZerosAndCanonical) {
    JnMap m;
    m[5] = 2;
    m[9] = 0;
    m[3] = 1;
    // The zero at id 9 is dropped and the ids come out ascending, so a map holding only ids 3 and
    // 5 interns to the same address.
    const JnList* a = JnList::fromMap(m);
    expectList(a, {3, 5}, {1, 2});
    JnMap other;
    other[3] = 1;
    other[5] = 2;
    EXPECT_EQ(JnList::fromMap(other), a);
    EXPECT_EQ(JnList::fromVectors({3, 5}, {1, 2}), a);
    EXPECT_EQ(JnList::fromCanonical(gic({3, 5}), gnc({1, 2})), a);
    EXPECT_TRUE(JnList::equals(a, JnList::fromCols(JnCols{{3, 5}, {1, 2}})));
}

TEST(JnList, FromVecKeepsOrderAndDuplicates) {
    // Order and the duplicate id stay while the zero goes, so this list differs from the ascending
    // list of the same pairs.
    const JnList* v = JnList::fromVec(JnVec{{9, 1}, {3, 0}, {3, 2}});
    expectList(v, {9, 3}, {1, 2});
    JnMap m;
    m[9] = 1;
    m[3] = 2;
    EXPECT_NE(JnList::fromMap(m), v);
    expectList(JnList::fromVec(JnVec{{4, 1}, {4, 2}}), {4, 4}, {1, 2});
    expectList(JnList::fromColumns({8, 6, 7}, {0, -2, 3}), {6, 7}, {-2, 3});
}

TEST(JnList, EmptyListFromEveryConstructorThatCollectsNothing) {
    const JnList* e = JnList::empty();
    EXPECT_EQ(JnList::one(7, 0), e);
    EXPECT_EQ(JnList::one(JnPair{7, 0}), e);
    EXPECT_EQ(JnList::fromMap(JnMap{}), e);
    EXPECT_EQ(JnList::fromMap(JnMap{{4, 0}}), e);
    EXPECT_EQ(JnList::fromVec(JnVec{{1, 0}}), e);
    EXPECT_EQ(JnList::fromColumns({1, 2}, {0, 0}), e);
    // An empty ids vector gives the empty list whatever the counts vector holds.
    EXPECT_EQ(JnList::fromVectors({}, {0x60000001}), e);
    EXPECT_EQ(gjnc(JnList(gic({}), gnc({}))), e);
    EXPECT_TRUE(JnList::isEmpty(e));
    EXPECT_EQ(JnList::distinctCount(e), 0);
    EXPECT_EQ(e->serial, 0u);
    EXPECT_EQ(JnList::text(e), u"{  }{  }");
}

TEST(JnList, OneAndTwo) {
    expectList(JnList::one(7, -3), {7}, {-3});
    expectList(JnList::one(JnPair{7, -3}), {7}, {-3});
    // Either argument order gives ids ascending; with equal ids the counts come out 2 then 1, and
    // a zero count stays.
    expectList(JnList::two(8, 1, 3, 2), {3, 8}, {2, 1});
    expectList(JnList::two(3, 2, 8, 1), {3, 8}, {2, 1});
    expectList(JnList::two(4, 1, 4, 2), {4, 4}, {2, 1});
    expectList(JnList::two(0xFFFFFFF0u, 1, 2, 0), {2, 0xFFFFFFF0u}, {0, 1});
}

TEST(JnList, Gather) {
    // Ids come from an int32 table, so -1 becomes 0xFFFFFFFF; each inner list picks table
    // positions in its own order, and an empty one gives the empty list.
    const std::vector<int32_t> idsTable{10, 20, 30, -1};
    const std::vector<int32_t> countsTable{1, 2, 3, 4};
    const auto lists = JnList::gather(idsTable, countsTable, {{2, 0}, {}, {3}});
    ASSERT_EQ(lists.size(), 3u);
    expectList(lists[0], {30, 10}, {3, 1});
    EXPECT_EQ(lists[1], JnList::empty());
    expectList(lists[2], {0xFFFFFFFFu}, {4});
}

TEST(JnList, PlusOneSetCollapsesEqualResultsInSerialOrder) {
    const JnList* l = JnList::fromVec(JnVec{{4, 1}, {4, 1}});
    // Each result adds one to a single position; with {4,1},{4,1} that yields (2,1) and (1,2),
    // distinct because positions are kept.
    const JnListSet s = JnList::plusOneSet(l);
    ASSERT_EQ(s.size(), 2u);  // (2, 1) and (1, 2)
    const JnList* up = JnList::fromVec(JnVec{{0x61000001u, 1}, {0x61000002u, 5}});
    const JnListSet t = JnList::plusOneSet(up);
    ASSERT_EQ(t.size(), 2u);
    const JnList* first = JnList::fromVectors({0x61000001u, 0x61000002u}, {2, 5});
    const JnList* second = JnList::fromVectors({0x61000001u, 0x61000002u}, {1, 6});
    // The set orders members by serial; the result raised at position 0 has the smaller serial and
    // comes first.
    EXPECT_EQ(*t.begin(), first);
    EXPECT_EQ(*t.rbegin(), second);
    EXPECT_LT(first->serial, second->serial);
    EXPECT_TRUE(JnList::plusOneSet(JnList::empty()).empty());
}

TEST(JnList, Equals) {
    const JnList* a = JnList::one(0x62000001u, 1);
    EXPECT_TRUE(JnList::equals(a, JnList::one(0x62000001u, 1)));
    EXPECT_TRUE(JnList::equals(nullptr, nullptr));
    EXPECT_FALSE(JnList::equals(a, nullptr));
    EXPECT_FALSE(JnList::equals(nullptr, a));
    EXPECT_FALSE(JnList::equals(a, JnList::one(0x62000001u, 2)));
}

TEST(JnList, Contains) {
    const JnList* a = JnList::fromMap(JnMap{{1, 2}, {4, 1}});
    const JnList* unsortedA = JnList::fromVec(JnVec{{4, 1}, {1, 2}});
    struct Case {
        const JnList* a;
        const JnList* b;
        bool want;
    };
    // contains(a, b) holds when each entry of b, taken alone, names an id present in a with at
    // least b's count; an id absent from a fails even with a negative count, unlike JnMap::covers.
    // A null b is contained in anything, and a null a contains only null.
    const Case cases[] = {
        {a, JnList::one(4, 1), true},
        {a, JnList::one(4, 2), false},
        {a, JnList::one(2, 1), false},
        {a, JnList::fromMap(JnMap{{1, 2}, {4, 1}}), true},
        {a, JnList::fromMap(JnMap{{1, 1}, {5, 1}}), false},
        {a, JnList::one(0, 1), false},
        {a, JnList::empty(), true},
        {a, nullptr, true},
        {nullptr, a, false},
        {nullptr, nullptr, true},
        {JnList::empty(), JnList::one(1, 1), false},
        {JnList::empty(), JnList::one(1, -1), false},
        {a, JnList::one(1, -3), true},
        // The map walk for lists that are not ascending.
        {unsortedA, JnList::one(1, 2), true},
        {unsortedA, JnList::one(1, 3), false},
        {a, JnList::fromVec(JnVec{{4, 1}, {1, 2}}), true},
        // Duplicate ids of b are checked one by one, not summed.
        {a, JnList::fromVec(JnVec{{1, 2}, {1, 2}}), true},
        {a, JnList::fromVec(JnVec{{1, 2}, {1, 3}}), false},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(JnList::contains(cases[i].a, cases[i].b), cases[i].want) << "case " << i;
        EXPECT_EQ(JnList::isWithin(cases[i].b, cases[i].a), cases[i].want) << "case " << i;
    }
}

TEST(JnList, Minus) {
    const JnList* a = JnList::fromMap(JnMap{{1, 2}, {4, 1}});
    // minus subtracts only when a contains b; otherwise it answers a itself, so a count of 3 at id
    // 1 and the unknown id 7 both give a back.
    EXPECT_EQ(JnList::minus(a, JnList::one(1, 2)), JnList::one(4, 1));
    EXPECT_EQ(JnList::minus(a, JnList::one(1, 3)), a);
    EXPECT_EQ(JnList::minus(a, JnList::one(7, 1)), a);
    EXPECT_EQ(JnList::minus(a, a), JnList::empty());
    EXPECT_EQ(JnList::minus(a, JnList::empty()), a);
    // A list not built from a map comes back ascending, without zeros.
    EXPECT_EQ(JnList::minus(JnList::fromVectors({4, 1, 9}, {1, 2, 0}), JnList::one(3, 1)), a);
    // A duplicate id is checked before subtracting and subtracted twice.
    expectList(JnList::minus(a, JnList::fromVec(JnVec{{1, 2}, {1, 2}})), {1, 4}, {-2, 1});
}

TEST(JnList, Text) {
    EXPECT_EQ(JnList::text(JnList::fromVectors({1, 2}, {3, 4})), u"{ 1, 2 }{ 3, 4 }");
    // Values print with comma thousands separators, the ids in the first braces and the counts in
    // the second.
    EXPECT_EQ(JnList::text(JnList::fromVectors({1200, 0}, {-1500, 0})), u"{ 1,200, 0 }{ -1,500, 0 }");
    EXPECT_EQ(listTextI32(std::vector<int32_t>{3, 1}), u"{ 3, 1 }");
}

TEST(JnList, ConversionsToEditableForms) {
    const JnList* l = JnList::fromVectors({5, 2, 5}, {1, 0, 3});
    // A duplicate id keeps its last count and zeros stay: id 5 ends at 3, id 2 at 0.
    EXPECT_EQ(JnMap::fromJnList(l), (JnMap{{2, 0}, {5, 3}}));
    EXPECT_EQ(JnVec::fromJnList(l), (JnVec{{5, 1}, {2, 0}, {5, 3}}));
    const JnCols c = JnCols::fromJnList(l);
    EXPECT_EQ(c.ids, (Ids{5, 2, 5}));
    EXPECT_EQ(c.counts, (Counts{1, 0, 3}));
    // Each map becomes a vector in ascending id order with its zero counts kept.
    const auto vs = JnList::toJnVecs({JnMap{{3, 0}, {1, 2}}, JnMap{}});
    ASSERT_EQ(vs.size(), 2u);
    EXPECT_EQ(vs[0], (JnVec{{1, 2}, {3, 0}}));
    EXPECT_TRUE(vs[1].empty());
}

TEST(JnList, CensusNotesEachNewListOnce) {
    const CacheFamilies saved = theCacheFamilies;
    theCacheFamilies = CacheFamilies{};
    theCacheFamilies.enabled = true;
    const Ids ids{0x63000003u, 0x63000007u};
    // The first call notes three new keys, for the ids, the counts and the list; repeating it or
    // rebuilding from the canonical halves notes nothing more.
    const JnList* l = JnList::fromVectors(ids, {0x63000001, 2});
    JnList::fromVectors(ids, {0x63000001, 2});
    JnList::fromCanonical(JnList::ids(l), JnList::counts(l));
    const auto& f = theCacheFamilies.families;
    ASSERT_EQ(f.size(), 3u);
    EXPECT_EQ(f.at("gjnc").count, 1);
    // A list's sample is the ids key text after "j=" and the counts key text after "n=".
    EXPECT_EQ(f.at("gjnc").samples[0], u"j=2 1660944387 1660944391 n=2 1660944385 2");
    EXPECT_EQ(f.at("gic").count, 1);
    EXPECT_EQ(f.at("gnc").count, 1);
    // A new list of a known ids sequence notes the list and its counts only.
    JnList::fromVectors(ids, {2, 0x63000001});
    EXPECT_EQ(f.at("gjnc").count, 2);
    EXPECT_EQ(f.at("gic").count, 1);
    EXPECT_EQ(f.at("gnc").count, 2);
    theCacheFamilies = saved;
}

// ---- Binary form ----------------------------------------------------------

std::string bytesOf(std::initializer_list<uint32_t> words) {
    std::string s;
    for (uint32_t w : words)
        for (int k = 0; k < 4; ++k) s.push_back(static_cast<char>((w >> (8 * k)) & 0xFF));
    return s;
}

TEST(JnList, WriteThenReadGivesTheSameHandle) {
    const JnList* lists[] = {JnList::fromMap(JnMap{{3, 1}, {70000, -2}}), JnList::empty(),
                             JnList::fromVec(JnVec{{9, 1}, {9, 1}})};
    std::stringstream io;
    for (const JnList* l : lists) JnList::write(io, l);
    // The first 24 bytes hold the first list: its id count and ids, then its count of counts and
    // counts, -2 appearing as its 32-bit two's-complement word.
    EXPECT_EQ(io.str().substr(0, 24), bytesOf({2, 3, 70000, 2, 1, 0xFFFFFFFEu}));
    for (const JnList* l : lists) {
        // Since equal contents share one address, reading back gives the very handles that were
        // written.
        EXPECT_EQ(JnList::read(io), l);
        EXPECT_TRUE(io.good());
    }
}

// Damaged entries fail the stream and answer the empty list; what follows a
// damaged entry is never taken for a list.
TEST(JnList, DamagedEntriesFailCleanly) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"nothing", ""},
        {"half a count", std::string("\x02\x00", 2)},
        {"ids cut short", bytesOf({3, 1, 2})},
        {"more counts than ids", bytesOf({2, 1, 2, 3, 5, 6, 7})},
        {"fewer counts than ids", bytesOf({2, 1, 2, 1, 5, 6})},
        {"counts cut short", bytesOf({2, 1, 2, 2, 5})},
        {"id count in the billions", bytesOf({0xFFFFFFFFu, 1, 2, 3})},
        {"count of counts in the billions", bytesOf({1, 7, 0xFFFFFFF0u, 5})},
    };
    for (const Case& c : cases) {
        std::istringstream in(c.bytes);
        EXPECT_EQ(JnList::read(in), JnList::empty()) << c.what;
        EXPECT_TRUE(in.fail()) << c.what;
    }
}

}  // namespace
