/*
 * Tests theEqGen, which builds layers (Eq) of member columns under a top article. The tests check
 * where the members start, the row gap limit, column height limited by the bottom unit's carrying
 * capacity, tall tops and low boxes, and wbQuery answers keyed by top article with countMax
 * truncation and caching. They also cover mixed rows of two articles of equal unit height, support
 * of the top at both ends, and the EqInfo summaries. articlesOf and memberStarts read a layer's
 * content back for the checks.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "core/jn_list.h"
#include "solver/stacks/generator_fixture.h"

namespace {

using EqGenTest = GeneratorTest;

// A container space: 2352 x 12032 floor, 2698 high, with a weight limit.
constexpr L3v kContainer{2352, 12032, 2698, 30000000};

// The members' unit count per article of a layer.
std::map<uint32_t, int32_t> articlesOf(uint32_t jeq) {
    // Whole units are summed per article over the layer's S8 list.
    std::map<uint32_t, int32_t> out;
    for (const S8& s : gJjeS8List(makeJje(kJjeEq, jeq))) out[s.je] += s.whole;
    return out;
}

// Each member's start is taken along z or x and then sorted, so the result does not depend on
// member order.
std::vector<int32_t> memberStarts(uint32_t jeq, bool alongZ) {
    std::vector<int32_t> out;
    for (const Rect4& r : theEqMemo.at(jeq).memberRects()) out.push_back(alongZ ? r.z0 : r.x0);
    std::sort(out.begin(), out.end());
    return out;
}

TEST_F(EqGenTest, MemberColumnsLineUpUnderTheTopFootprint) {
    // Members 800 x 200 (LWH only) under tops 800 mm wide: rows along z.
    const uint32_t member = article(800, 200, 600, 50000, 1000000, 1);
    struct Case {
        const char* name;
        int16_t topWidth;
        std::vector<int32_t> starts;
        int16_t envelope;
    };
    // Top 300 wide: members at 0 and 200 give a 400 envelope. Top 700 wide: the third member moves
    // back to 500 so it ends flush at 700.
    const Case cases[] = {
        {"1.5 member widths: two, the second overhanging by half", 300, {0, 200}, 400},
        {"3.5 member widths: three, the last flush with the far edge", 700, {0, 200, 500}, 700},
        {"exactly two", 400, {0, 200}, 400},
    };
    for (const Case& c : cases) {
        const uint32_t top = article(800, c.topWidth, 500, 100000, 0, 1);
        const std::vector<uint32_t> list = theEqGen.singleCands(top, member);
        ASSERT_FALSE(list.empty()) << c.name;
        for (uint32_t jeq : list) {
            EXPECT_EQ(memberStarts(jeq, true), c.starts) << c.name;
            EXPECT_EQ(theEqMemo.at(jeq).envelope().dz(), c.envelope) << c.name;
        }
    }
}

TEST_F(EqGenTest, RowsWithAGapWiderThanTheLimitAreDroppedButGridsAreNot) {
    const uint32_t member = article(800, 400, 600, 50000, 1000000, 1);
    // 1550 mm over 400 mm members: three rows, the last moved 350 mm on.
    const uint32_t row = article(800, 1550, 500, 100000, 0, 1);
    // Rows at 0, 400 and 1150 leave a 350 mm gap after the second member, which the limit as the
    // fixture sets it refuses.
    EXPECT_TRUE(theEqGen.singleCands(row, member).empty());
    theSettings.wantbase_gap_max = 350;
    // Raising the limit to 350 admits the row; the limit is then put back to 300 for the grid
    // case.
    EXPECT_FALSE(theEqGen.singleCands(row, member).empty());
    theSettings.wantbase_gap_max = 300;
    // A 3 x 3 grid of 400 x 400 members has the same gaps both ways.
    const uint32_t square = article(400, 400, 600, 50000, 1000000, 1);
    const uint32_t wide = article(1550, 1550, 500, 100000, 0, 1);
    const std::vector<uint32_t> grids = theEqGen.singleCands(wide, square);
    ASSERT_FALSE(grids.empty());
    // A 3 x 3 grid has 350 mm gaps both ways and is still kept; eqRowOrder gives -1 because it is
    // not a single row.
    EXPECT_EQ(theEqMemo.at(grids[0]).members.size(), 9u);
    EXPECT_EQ(eqRowOrder(theEqMemo.at(grids[0]).memberRects()), -1);
}

TEST_F(EqGenTest, AColumnNeverHoldsMoreThanItsBottomUnitCarries) {
    // 200 kg units that bear 250 kg: columns of two at most.
    article(800, 400, 400, 200000, 250000, 1);
    const uint32_t top = article(800, 800, 500, 100000, 0, 1);
    const std::vector<uint32_t> list = theEqGen.cands(top);
    ASSERT_FALSE(list.empty());
    for (uint32_t jeq : list)
        for (const EqMember& m : theEqMemo.at(jeq).members) {
            const int32_t n = gJjeUnitCount(m.jje);
            EXPECT_LE(n, 2) << jeq;
            // A column of n units puts n - 1 units on its bottom unit: two give 200 kg within 250
            // kg, three would give 400 kg.
            EXPECT_GE(250000, 200000 * (n - 1)) << jeq;
        }
}

TEST_F(EqGenTest, TallTopsGetNoLayersAndLowBoxesGetEmptyLists) {
    const uint32_t member = article(800, 400, 600, 50000, 1000000, 1);
    const uint32_t tall = article(800, 800, 3200, 100000, 0, 1);
    // A 3200 mm top already exceeds the container's 2698 mm height, so it gets no layers.
    EXPECT_TRUE(theEqGen.cands(tall).empty());
    const uint32_t top = article(800, 800, 500, 100000, 0, 1);
    struct Case {
        int16_t boxHeight;
        bool expectEmpty;
    };
    // The 600 mm member plus the 500 mm top needs 1100 mm, so boxes of 500 and 450 give empty
    // lists and 1100 gives a layer.
    for (const Case c : {Case{500, true}, Case{450, true}, Case{1100, false}}) {
        const EqGen::Answer answer =
            theEqGen.wbQuery(request({whole(top, 1), whole(member, 8)}, {2352, 12032, c.boxHeight, 30000000}), {});
        ASSERT_EQ(answer.count(top), 1u) << c.boxHeight;
        EXPECT_EQ(answer.at(top).empty(), c.expectEmpty) << c.boxHeight;
        // The answer has an entry for the top article even when its list is empty, and none for
        // the member article.
        EXPECT_EQ(answer.count(member), 0u);
    }
}

TEST_F(EqGenTest, CountMaxBoundsEachArticlesList) {
    const uint32_t member = article(800, 400, 300, 50000, 1000000, 1);
    const uint32_t a = article(800, 800, 500, 100000, 0, 1);
    const uint32_t b = article(800, 400, 500, 100000, 0, 1);
    const StackReq req = request({whole(a, 1), whole(b, 1), whole(member, 20)}, kContainer);
    const EqGen::Answer all = theEqGen.wbQuery(req, {});
    ASSERT_GT(all.at(a).size(), 2u);
    ASSERT_GT(all.at(b).size(), 2u);
    CensusScope census;
    const EqGen::Answer two = theEqGen.wbQuery(req, 2);
    // countMax 2 keeps the first two entries of each article's full list, in the same order.
    EXPECT_EQ(two.at(a), std::vector<uint32_t>(all.at(a).begin(), all.at(a).begin() + 2));
    EXPECT_EQ(two.at(b), std::vector<uint32_t>(all.at(b).begin(), all.at(b).begin() + 2));
    theEqGen.wbQuery(req, 2);
    // The repeated query with the same countMax notes no new key, and the sample text records the
    // countMax.
    ASSERT_EQ(CensusScope::count("theEqGen.mWbQueryCache"), 1);
    EXPECT_NE(theCacheFamilies.families.at("theEqGen.mWbQueryCache").samples.front().find(u"countMax=2"),
              WStr::npos);
}

TEST_F(EqGenTest, MixedRowsOnlyJoinArticlesOfEqualUnitHeight) {
    const uint32_t top = article(800, 600, 500, 100000, 0, 1);
    const uint32_t wide = article(800, 400, 600, 50000, 1000000, 1);
    const uint32_t lower = article(800, 200, 500, 50000, 1000000, 1);
    const auto mixed = [](const std::vector<uint32_t>& list) {
        return std::count_if(list.begin(), list.end(), [](uint32_t jeq) { return articlesOf(jeq).size() > 1; });
    };
    // wide (600 mm) and lower (500 mm) differ in unit height, so no mixed layer appears.
    EXPECT_EQ(mixed(theEqGen.cands(top)), 0);
    // The reset drops cached layers, so the next cands call sees the newly added narrow article.
    theEqGen.reset();
    const uint32_t narrow = article(800, 200, 600, 50000, 1000000, 1);
    const std::vector<uint32_t> list = theEqGen.cands(top);
    EXPECT_GT(mixed(list), 0);
    for (uint32_t jeq : list) {
        const auto arts = articlesOf(jeq);
        // lower never joins a mixed layer; each mixed layer has exactly wide and narrow, the two
        // 600 mm articles.
        EXPECT_EQ(arts.count(lower) && arts.size() > 1, false) << jeq;
        if (arts.size() > 1) { EXPECT_TRUE(arts.count(wide) && arts.count(narrow)) << jeq; }
    }
}

TEST_F(EqGenTest, OnlyARowOfTwoMembersOrMoreBecomesAMixedRow) {
    // Tops 800 x 800: an 800 x 800 member stands alone under it, 800 x 400
    // members make a row of two along z, in which a column of the second
    // article of the same height can take either end.
    struct Case {
        const char* name;
        int16_t memberWidth;
        bool expectMixed;
    };
    const Case cases[] = {
        {"a lone column is no row", 800, false},
        {"a row of two", 400, true},
    };
    for (const Case& c : cases) {
        // Each case resets the generator before adding its own articles, so no layer from the
        // other case is reused.
        theEqGen.reset();
        const uint32_t top = article(800, 800, 500, 100000, 0, 1);
        const uint32_t first = article(800, c.memberWidth, 600, 50000, 1000000, 1);
        const uint32_t second = article(800, c.memberWidth, 600, 50000, 1000000, 1);
        for (uint32_t jeq : theEqGen.singleCands(top, first))
            ASSERT_EQ(theEqMemo.at(jeq).members.size(), c.memberWidth == 800 ? 1u : 2u) << c.name;
        const std::vector<uint32_t> mixed = theEqGen.pairCands(top, first, second);
        EXPECT_EQ(!mixed.empty(), c.expectMixed) << c.name;
        for (uint32_t jeq : mixed) {
            const auto arts = articlesOf(jeq);
            EXPECT_TRUE(arts.count(first) && arts.count(second)) << c.name << " " << jeq;
            // A mixed row of two takes one column of each article.
            EXPECT_EQ(theEqMemo.at(jeq).members.size(), 2u) << c.name << " " << jeq;
        }
    }
}

TEST_F(EqGenTest, EveryMixedLayerSupportsTheTopAtBothEnds) {
    const uint32_t top = article(800, 600, 500, 100000, 0, 1);
    article(800, 400, 600, 50000, 1000000, 1);
    article(800, 200, 600, 50000, 1000000, 1);
    const uint32_t topJue = static_cast<uint32_t>(gDefaultJue(static_cast<int32_t>(top)));
    for (uint32_t jeq : theEqGen.cands(top)) {
        const std::vector<Rect4> rects = theEqMemo.at(jeq).memberRects();
        // Members never overlap, and a mixed layer must hold the top at both ends of its row.
        EXPECT_FALSE(Rect4::anyOverlap(rects)) << jeq;
        if (articlesOf(jeq).size() > 1) { EXPECT_TRUE(eqSupportsTop(rects, eqRowOrder(rects), topJue)) << jeq; }
        // Each layer must bear at least the top's 100 kg.
        EXPECT_GE(gJjeTopLoad(makeJje(kJjeEq, jeq)), 100000) << jeq;
    }
}

TEST_F(EqGenTest, InfosDescribeEachCandidate) {
    const uint32_t top = article(800, 600, 500, 100000, 0, 1);
    const uint32_t member = article(800, 400, 600, 50000, 1000000, 1);
    const std::vector<EqInfo>& infos = theEqGen.infos(top);
    ASSERT_EQ(infos.size(), theEqGen.cands(top).size());
    for (const EqInfo& info : infos) {
        const Jje e = makeJje(kJjeEq, info.jeq);
        EXPECT_EQ(info.height, gJjeHeight(e));
        EXPECT_EQ(info.weight, gJjeWeight(e));
        // Two 400 mm members along z under the 800 x 600 top give an 800 x 800 footprint.
        EXPECT_EQ(info.dx, 800);
        EXPECT_EQ(info.dz, 800);
        ASSERT_EQ(JnList::distinctCount(info.articles), 1);
        EXPECT_EQ((*JnList::ids(info.articles))[0], member);
        // Each layer holds only the member article, counted once per unit in the layer.
        EXPECT_EQ((*JnList::counts(info.articles))[0], gJjeUnitCount(e));
    }
}

}  // namespace
