/*
 * Checks the stack generator theEpGen, which puts a top unit that carries nothing onto a layer
 * from theEqGen. It also checks the base columns the generator gathers for a request, and the
 * block-type seeds built from those columns. wantBase takes an optional cap on how many layers are
 * tried. baseColumns and baseSeeds take a minimum fill share in hundredths of a percent and a
 * column limit. The settings q_hmin_btop, q_ebgen_by_height and q_wantbase_activated switch
 * sources of candidates on and off, and the tests set them before querying.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "core/jn_list.h"
#include "solver/blocks/b_memo.h"
#include "solver/blocks/br.h"
#include "solver/stacks/generator_fixture.h"

namespace {

using WantBaseTest = GeneratorTest;

constexpr L3v kContainer{2352, 12032, 2698, 30000000};

// A top that carries nothing (800 x 600, 500 mm, 100 kg) and a member of
// 300 mm that carries a ton: layers of two columns of 1 to 7 units.
struct World {
    uint32_t top, member;
};
World world() {
    return {GeneratorTest::article(800, 600, 500, 100000, 0, 1),
            GeneratorTest::article(800, 400, 300, 50000, 1000000, 1)};
}

TEST_F(WantBaseTest, NoArticleWantingABaseAsksNoLayers) {
    const World w = world();
    const size_t queries = theEqGen.queryCacheSize();
    EXPECT_TRUE(theEpGen.wantBase(request({whole(w.member, 20)}, kContainer), 5).empty());
    // The layer query cache does not grow, so layers are asked for only when some article wants a
    // base.
    EXPECT_EQ(theEqGen.queryCacheSize(), queries);
}

TEST_F(WantBaseTest, EachStackIsALayerWithTheTopUnitOnIt) {
    const World w = world();
    const std::vector<uint32_t> list = theEpGen.wantBase(request({whole(w.top, 1), whole(w.member, 20)}, kContainer), {});
    ASSERT_FALSE(list.empty());
    const Jje top = makeJje(kJjeUe, static_cast<uint32_t>(gDefaultJue(static_cast<int32_t>(w.top))));
    for (size_t i = 0; i < list.size(); ++i) {
        const Ep& ep = theEpMemo.at(list[i]);
        ASSERT_EQ(ep.size(), 2u);
        EXPECT_EQ(jjeKind(ep.elements[0]), kJjeEq);
        // Element 0 is the layer base; element 1 is the top article's default unit.
        EXPECT_EQ(ep.elements[1], top);
        EXPECT_TRUE(ep.fitsSpace(kContainer));
        if (i > 0) {
            const Ep& prev = theEpMemo.at(list[i - 1]);
            // Stacks run from the greatest net height down, with ties broken by ascending stack
            // index, and no index repeats.
            EXPECT_TRUE(prev.netHeight > ep.netHeight || (prev.netHeight == ep.netHeight && list[i - 1] < list[i]));
        }
    }
    EXPECT_EQ(std::adjacent_find(list.begin(), list.end()), list.end());
}

TEST_F(WantBaseTest, ACapTriesOnlyTheFirstLayers) {
    const World w = world();
    const StackReq req = request({whole(w.top, 1), whole(w.member, 20)}, kContainer);
    const std::vector<uint32_t> layers = theEqGen.wbQuery(req, {}).at(w.top);
    ASSERT_GE(layers.size(), 6u);
    for (int32_t cap : {1, 3, 5}) {
        const std::vector<uint32_t> list = theEpGen.wantBase(req, cap);
        EXPECT_LE(list.size(), static_cast<size_t>(cap));
        for (uint32_t jep : list) {
            const uint32_t base = jjeIndex(theEpMemo.at(jep).elements[0]);
            // Each stack's base must be among the first cap layers that wbQuery lists for the top,
            // so the cap cuts the layer list and not the finished stacks.
            EXPECT_NE(std::find(layers.begin(), layers.begin() + cap, base), layers.begin() + cap) << cap;
        }
    }
}

TEST_F(WantBaseTest, AMultiMemberBaseNeedsHeadroomAboveTheLowTopHeight) {
    const World w = world();
    // A top as large as one member: layers of one column.
    const uint32_t single = article(800, 400, 500, 100000, 0, 1);
    // Layers of 300 to 900 mm in 1500 mm leave at most 1200 mm above them.
    const L3v box{2352, 12032, 1500, 30000000};
    const auto kinds = [&](uint32_t top) {
        std::vector<size_t> members;
        for (uint32_t jep : theEpGen.wantBase(request({whole(top, 1), whole(w.member, 20)}, box), {}))
            members.push_back(theEqMemo.at(jjeIndex(theEpMemo.at(jep).elements[0])).members.size());
        return members;
    };
    // With q_hmin_btop on, the two-column layers under the 800 x 600 top leave too little headroom
    // in 1500 mm. The 800 x 400 top rests on one column. Switching the setting off brings the
    // multi-member bases back.
    EXPECT_TRUE(kinds(w.top).empty());
    const std::vector<size_t> singles = kinds(single);
    ASSERT_FALSE(singles.empty());
    for (size_t n : singles) EXPECT_EQ(n, 1u);
    theSettings.q_hmin_btop = false;
    EXPECT_FALSE(kinds(w.top).empty());
}

TEST_F(WantBaseTest, BaseColumnsAreFewAndRiseAlongEachColumn) {
    const uint32_t a = article(1200, 800, 1000, 300000, 1000000);
    const uint32_t b = article(1200, 1000, 800, 200000, 1000000);
    const std::vector<S8> items{whole(a, 6), whole(b, 4)};
    theSettings.q_ebgen_by_height = true;
    const std::vector<std::vector<uint32_t>> columns = theEpGen.baseColumns(items, kContainer, 5000, 5);
    ASSERT_FALSE(columns.empty());
    EXPECT_LE(columns.size(), 5u);
    for (const auto& column : columns) {
        EXPECT_FALSE(column.empty());
        EXPECT_TRUE(std::is_sorted(column.begin(), column.end()));
        JnMap used;
        // Adds up the whole units of each article across the stacks of one column, which must stay
        // within the 6 A and 4 B requested.
        for (uint32_t jep : column)
            for (const S8& s : gJjeS8List(makeJje(kJjeEp, jep))) used[s.je] += s.whole;
        EXPECT_LE(used[a], 6);
        EXPECT_LE(used[b], 4);
    }
}

TEST_F(WantBaseTest, BaseColumnsNeedASourceOfCandidates) {
    const uint32_t a = article(1200, 800, 1000, 300000, 1000000);
    const std::vector<S8> items{whole(a, 6)};
    // Two-high grids of the article fill 90 % of the bay.
    const L3v bay{1200, 1600, 2200, 30000000};
    struct Case {
        const char* name;
        bool wantBase, byHeight;
        int32_t minFill;
        bool expectColumns;
    };
    // A minimum fill of 10001 lies above the full 10000, so no column can qualify.
    const Case cases[] = {
        {"both switches off", false, false, 5000, false},
        {"want-base only, nothing wants a base", true, false, 5000, false},
        {"by height", false, true, 5000, true},
        {"by height, a share nothing reaches", false, true, 10001, false},
    };
    for (const Case& c : cases) {
        theSettings.q_wantbase_activated = c.wantBase;
        theSettings.q_ebgen_by_height = c.byHeight;
        EXPECT_EQ(!theEpGen.baseColumns(items, bay, c.minFill, 5).empty(), c.expectColumns) << c.name;
    }
    // An empty item list yields no columns even with a source switched on.
    EXPECT_TRUE(theEpGen.baseColumns({}, kContainer, 5000, 5).empty());
}

}  // namespace

namespace {

TEST_F(WantBaseTest, BaseSeedsAreTheColumnsAsBlockTypes) {
    const uint32_t a = article(1200, 800, 1000, 300000, 1000000);
    const uint32_t b = article(1200, 1000, 800, 200000, 1000000);
    const JnList* req = JnList::two(a, 6, b, 4);
    theSettings.q_ebgen_by_height = true;
    const L3v box{2352, 12032, 2698, 30000000};
    std::vector<S8> items{whole(a, 6), whole(b, 4)};
    const auto columns = theEpGen.baseColumns(items, box, 5000, 5);
    const std::vector<CandSeed> seeds = theEpGen.baseSeeds(req, box, 5000, 5);
    ASSERT_EQ(seeds.size(), columns.size());
    ASSERT_LE(seeds.size(), 5u);
    for (size_t i = 0; i < seeds.size(); ++i) {
        // Each seed holds one block type per stack of the matching column. Both sides are sorted
        // before comparing because the seed keeps its blocks in bcOrder.
        ASSERT_EQ(seeds[i].bc->size(), columns[i].size());
        std::vector<uint32_t> jeps;
        for (uint32_t jb : *seeds[i].bc) jeps.push_back(theBMemo.at(jb).jep);
        std::sort(jeps.begin(), jeps.end());
        std::vector<uint32_t> column = columns[i];
        std::sort(column.begin(), column.end());
        EXPECT_EQ(jeps, column);
        EXPECT_TRUE(std::is_sorted(seeds[i].bc->begin(), seeds[i].bc->end(), bcOrder));
        // The seed's full units stay within the request of 6 A and 4 B.
        EXPECT_TRUE(JnList::isWithin(CandSeed::fullUnits(seeds[i]), req));
    }
    theSettings.q_ebgen_by_height = false;
    // With by-height off, this request yields no seeds.
    EXPECT_TRUE(theEpGen.baseSeeds(req, box, 5000, 5).empty());
}

}  // namespace
