/*
 * Tests the stack generator theEpGen. candsByHeight answers a request from a cache keyed on the
 * ordered item list. Each candidate stack fits the space and uses no more units than were asked
 * for. A seed grid is offered alone or only with stacks on it, forklift mode limits stacks to two
 * aligned levels of one article, and fill shares use float arithmetic. GeneratorTest supplies the
 * articles, requests and grids, and CensusScope counts how many distinct cache keys were noted.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "solver/stacks/generator_fixture.h"

namespace {

using EpGenTest = GeneratorTest;

// The first two fields are the floor footprint, the third the height and the fourth the weight
// limit; the share test at the end depends on the 2200 mm height.
constexpr L3v kBay{1200, 1600, 2200, 30000000};

bool isSortedUnique(const std::vector<uint32_t>& v) {
    // adjacent_find with a >= b stops at the first pair that is not strictly rising, so {3, 5, 5}
    // stops at (5, 5); finding no such pair means ascending with no duplicates.
    return std::adjacent_find(v.begin(), v.end(), [](uint32_t a, uint32_t b) { return a >= b; }) == v.end();
}

TEST_F(EpGenTest, AnEqualRequestIsAnsweredFromTheCacheAndNotedOnce) {
    const uint32_t a = article(1200, 800, 1000, 300000, 1000000);
    const uint32_t b = halvingArticle(1200, 800, 1000, 200000, 1000000);
    CensusScope census;
    const StackReq req = request({whole(a, 2), whole(b, 2)}, kBay, 8000);
    const std::vector<uint32_t> first = theEpGen.candsByHeight(req);
    ASSERT_FALSE(first.empty());
    EXPECT_TRUE(isSortedUnique(first));
    // The repeated call must return the same list, and the census count stays at one because a key
    // is noted only the first time it is computed.
    EXPECT_EQ(theEpGen.candsByHeight(req), first);
    EXPECT_EQ(CensusScope::count("theEpGen.mCandsByHeightCache"), 1);
    // The same items in the other order are another key.
    const size_t size = theEpGen.cacheSize();
    theEpGen.candsByHeight(request({whole(b, 2), whole(a, 2)}, kBay, 8000));
    // The reversed item list is a second key, so the cache grows by one entry and the census notes
    // a second sample.
    EXPECT_EQ(theEpGen.cacheSize(), size + 1);
    EXPECT_EQ(CensusScope::count("theEpGen.mCandsByHeightCache"), 2);
}

TEST_F(EpGenTest, EveryStackFitsTheBayAndUsesOnlyRequestedUnits) {
    const uint32_t a = article(1200, 800, 1000, 300000, 1000000);
    const uint32_t b = halvingArticle(1200, 800, 1000, 200000, 1000000);
    const StackReq req = request({whole(a, 2), whole(b, 3)}, kBay, 8000);
    const std::vector<uint32_t> cands = theEpGen.candsByHeight(req);
    ASSERT_FALSE(cands.empty());
    for (uint32_t jep : cands) {
        const Ep& ep = theEpMemo.at(jep);
        EXPECT_TRUE(ep.fitsSpace(kBay)) << jep;
        JnMap used;
        // Summing the whole units of the stack's S8 list per article shows how many units of each
        // article the stack draws; a may be used at most twice and b at most three times.
        for (const S8& s : gJjeS8List(makeJje(kJjeEp, jep))) used[s.je] += s.whole;
        EXPECT_LE(used[a], 2) << jep;
        EXPECT_LE(used[b], 3) << jep;
    }
}

TEST_F(EpGenTest, ASeedThatCarriesNothingIsOfferedAloneWhenItFillsTheShare) {
    // Full height units: nothing goes above the seed.
    const uint32_t tall = article(1200, 800, 2200, 300000, 1000000);
    const StackReq req = request({whole(tall, 2)}, kBay, 9000);
    const std::vector<uint32_t> seeds = theE8Gen.seedGrids(req);
    ASSERT_FALSE(seeds.empty());
    for (uint32_t g : seeds) {
        const std::vector<EpGen::Stack> on = theEpGen.stacksOn(g, req);
        // minFill is in hundredths of a percent (9000 is 90 %), and minVolume turns it into a
        // volume that the seed grid alone must reach.
        const bool fills = grid(g).u.volume() >= req.minVolume();
        // A full-height seed is either a one-element stack by itself, when it meets the minimum
        // volume, or not offered at all.
        EXPECT_EQ(on, fills ? std::vector<EpGen::Stack>{{g}} : std::vector<EpGen::Stack>{}) << g;
    }
    // A seed that carries stacks is not offered alone (an article does not
    // go on a grid of its own in these stacks).
    const uint32_t low = article(1200, 800, 1000, 300000, 1000000);
    const uint32_t other = article(1200, 800, 900, 300000, 1000000);
    const StackReq two = request({whole(low, 2), whole(other, 4)}, kBay, 0);
    // A seed grid of the low article that leaves room above it for the other article.
    const uint32_t seed = theE8Memo.intern(gDefaultJue(static_cast<int32_t>(low)), Nlwh(1, 2, 1), 3);
    const std::vector<EpGen::Stack> on = theEpGen.stacksOn(seed, two);
    ASSERT_FALSE(on.empty());
    // Every stack built on this seed has at least the seed and one more element.
    for (const EpGen::Stack& s : on) EXPECT_GE(s.size(), 2u);
}

TEST_F(EpGenTest, ForkliftModeStacksOnlyTheBasesOwnArticleAligned) {
    const uint32_t a = halvingArticle(1200, 800, 1000, 300000, 1000000);
    const uint32_t b = halvingArticle(1200, 800, 600, 100000, 1000000);
    const StackReq req = request({whole(a, 4), whole(b, 4)}, kBay, 0);
    theSettings.q_ebgen_forklift_base_then_upper = true;
    // No three-level stacks: the candidates are the two-level ones.
    std::vector<uint32_t> two = theEpGen.twoLevel(req);
    std::sort(two.begin(), two.end());
    two.erase(std::unique(two.begin(), two.end()), two.end());
    EXPECT_EQ(theEpGen.candsByHeight(req), two);
    const std::vector<EpGen::Stack> tops = theEpGen.topStacks(req);
    ASSERT_FALSE(tops.empty());
    int pairs = 0;
    for (const EpGen::Stack& t : tops) {
        // In forklift mode a top stack has one or two levels, never three.
        ASSERT_LE(t.size(), 2u);
        if (t.size() < 2) continue;
        ++pairs;
        EXPECT_EQ(jeOf(t[0]), jeOf(t[1]));
        // A pair must be of one article, and both levels must have the same one-layer grid shape.
        EXPECT_EQ(grid(t[0]).nlwh.oneLayer(), grid(t[1]).nlwh.oneLayer());
    }
    EXPECT_GT(pairs, 0);
    // A space lower than 1500 mm gets no top stacks.
    EXPECT_TRUE(theEpGen.topStacks(request({whole(a, 4)}, {1200, 1600, 1400, 30000000})).empty());
    EXPECT_FALSE(theEpGen.topStacks(request({whole(a, 4)}, {1200, 1600, 1500, 30000000})).empty());
}

TEST_F(EpGenTest, ForkliftAlignmentComparesTheCountsAcross) {
    const uint32_t base = unit(300, 100, 100, 1000, 1000000);
    const uint32_t top = unit(100, 100, 100, 1000, 1000000);
    const uint32_t b = theE8Memo.intern(base, Nlwh(2, 3, 1), 1);
    const uint32_t covered = theE8Memo.intern(top, Nlwh(1, 3, 1), 1);
    const uint32_t narrow = theE8Memo.intern(top, Nlwh(1, 2, 1), 1);
    // The base grid is three units across; an upper grid three across is aligned and one two
    // across is not.
    EXPECT_TRUE(forkliftAligned(b, {covered}));
    EXPECT_FALSE(forkliftAligned(b, {narrow}));
    // A list is aligned only if each of its grids is, so one narrow grid fails the whole list.
    EXPECT_FALSE(forkliftAligned(b, {covered, narrow}));
}

TEST_F(EpGenTest, AResetStackMemoMakesTheNextAnswerFresh) {
    const uint32_t a = article(1200, 800, 1000, 300000, 1000000);
    const StackReq req = request({whole(a, 4)}, kBay, 5000);
    const std::vector<uint32_t> before = theEpGen.candsByHeight(req);
    ASSERT_FALSE(before.empty());
    theEpMemo.reset();
    const std::vector<uint32_t> after = theEpGen.candsByHeight(req);
    ASSERT_EQ(after.size(), before.size());
    // After the memo reset, every jep in the new answer must exist in the reset memo, and the
    // answer keeps the same number of candidates.
    for (uint32_t jep : after) EXPECT_LT(jep, theEpMemo.size());
    EXPECT_EQ(theEpGen.cacheSize(), 1u);
}

TEST_F(EpGenTest, AnEmptyRequestIsAnEmptyCachedAnswer) {
    CensusScope census;
    EXPECT_TRUE(theEpGen.candsByHeight(request({}, kBay, 9000)).empty());
    EXPECT_TRUE(theEpGen.candsByHeight(request({}, kBay, 9000)).empty());
    // The empty answer is cached as well, so the second empty request notes no new key.
    EXPECT_EQ(CensusScope::count("theEpGen.mCandsByHeightCache"), 1);
}

TEST_F(EpGenTest, SharesUse32BitFloatArithmetic) {
    struct Case {
        int32_t minFill;
        int64_t whole;
        int64_t expected;
    };
    // A volume past 2^24 rounds to the float grid first: 90 % of 16,777,217
    // is 15,099,494 here, not 15,099,495.
    const Case cases[] = {{9000, 16777217, 15099494}, {9000, 1000000, 900000}, {10000, 16777217, 16777216},
                          {5000, 3, 1}, {0, 123456, 0}};
    // 90 % of 1,000,000 is 900,000; 50 % of 3 truncates 1.5 to 1; a fill of 0 gives 0; 100 % of
    // 16,777,217 gives 16,777,216 because the float cannot hold 2^24 + 1.
    for (const Case& c : cases) EXPECT_EQ(shareOfVolume(c.minFill, c.whole), c.expected) << c.minFill << " " << c.whole;
    // shareFilling gives the first volume as a share of the second in hundredths of a percent: 500
    // of 1000 is 5000.
    EXPECT_EQ(shareFilling(500, 1000), 5000);
    // A negative volume gives -4999, not -5000, and a zero whole gives 0 instead of a division by
    // zero.
    EXPECT_EQ(shareFilling(-500, 1000), -4999);
    EXPECT_EQ(shareFilling(1, 0), 0);
}

TEST_F(EpGenTest, SpacesAboveAGridCarryTheShareStillLacking) {
    const uint32_t a = article(1200, 800, 1000, 300000, 1000000);
    const StackReq req = request({whole(a, 3)}, kBay, 9000);
    // A grid of the article that holds two of the three requested units, so one unit is left for
    // the space above.
    const uint32_t g = theE8Memo.intern(gDefaultJue(static_cast<int32_t>(a)), Nlwh(1, 2, 1), 3);
    const std::vector<StackReq> above = req.above(g);
    ASSERT_EQ(above.size(), 1u);
    // The space above is 2200 - 1000 = 1200 mm high and records g as the grid below it.
    EXPECT_EQ(above[0].box.y, 1200);
    EXPECT_EQ(above[0].below, g);
    EXPECT_EQ(above[0].hasBelow, 1);
    ASSERT_EQ(above[0].items.size(), 1u);
    EXPECT_EQ(above[0].items[0].whole, 1);
    // 90 % of 2200 mm over the grid is 1980 mm: 980 of the 1200 mm above.
    EXPECT_EQ(above[0].minFill, shareFilling(shareOfVolume(9000, 2200LL * 1200 * 1600) - 1000LL * 1200 * 1600,
                                             1200LL * 1200 * 1600));
    EXPECT_NEAR(above[0].minFill, 8167, 1);
}

}  // namespace
