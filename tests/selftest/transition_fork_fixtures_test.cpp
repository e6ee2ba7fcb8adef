// The transition fork test kit: request converters, the placeholder request
// and the probes of a load.
#include <gtest/gtest.h>

#include "load/ctr_load.h"
#include "masters/art_master.h"
#include "masters/e_master.h"
#include "selftest/test_worlds.h"
#include "selftest/transition_fork_fixtures.h"
#include "solver/skeleton/flat_items.h"

namespace {

JnMap m1(int32_t id, int32_t n) {
    JnMap m;
    m[static_cast<uint32_t>(id)] = n;
    return m;
}

}  // namespace

TEST(TransitionForkFixtures, OneArticlePerDistinctEInFirstOccurrenceOrder) {
    makeBModelTestWorld();
    const int32_t a = addTestPieceE(500, 400, 300, 10, 100);
    const int32_t b = addTestPieceE(600, 400, 300, 10, 100);
    const int32_t first = static_cast<int32_t>(theArtMaster.arts.size());
    JnMap s0 = m1(b, 2);
    s0[static_cast<uint32_t>(a)] = 1;  // je ascending inside a section: a first
    const SectionLists byJa = forkTestSectionsByArticle({s0, m1(a, 3)});
    ASSERT_EQ(byJa.size(), 2u);
    EXPECT_EQ(byJa[0].at(static_cast<uint32_t>(first)), 1);
    EXPECT_EQ(byJa[0].at(static_cast<uint32_t>(first + 1)), 2);
    EXPECT_EQ(byJa[1], m1(first, 3));
    EXPECT_EQ(theArtMaster.at(first).je, a);
    EXPECT_EQ(theArtMaster.at(first + 1).je, b);
    EXPECT_EQ(theArtMaster.at(first).nArtNo, 900000 + first);
}

TEST(TransitionForkFixtures, PlaceholderRequestOfTwoSectionsHasThree) {
    makeBModelTestWorld();
    const int32_t base = addTestPieceE(1000, 600, 400, 10, 1000);
    const int32_t topper = addTestPieceE(900, 200, 200, 10, 100);
    JnMap s0 = m1(base, 2);
    const SectionLists p = insertForkTestPlaceholder({s0, m1(topper, 1)}, TransitionForkCand{0, base, topper, 0, -1, 0});
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(p[0], m1(base, 1));
    EXPECT_EQ(p[1], m1(base, 1));
    EXPECT_EQ(p[2], m1(topper, 0));
}

TEST(TransitionForkFixtures, ProbesOfAnEmptyAndAFlatLoad) {
    makeBModelTestWorld();
    CtrLoad load;
    EXPECT_EQ(maxTestLoadZ1(load), 0);
    EXPECT_EQ(findTwoLevelForkBa(load, 0), nullptr);
    std::vector<JnMap> out;
    EXPECT_TRUE(tallyTestLoadBySection(load, 2, out));
    EXPECT_EQ(out.size(), 2u);

    FlatItem item;
    item.counts[0] = 1;
    load.flatLists = {FlatItems{item}};
    EXPECT_FALSE(tallyTestLoadBySection(load, 3, out));
    ASSERT_EQ(out.size(), 3u);
    for (const JnMap& m : out) EXPECT_TRUE(m.empty());
}
