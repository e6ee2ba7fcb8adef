/*
 * Checks the grid generator theE8Gen against requests built by the generator fixture. It covers
 * bases for an article that carries nothing, half-unit and whole grids, grids over a grid below,
 * middle and seed grids, and forklift tops. Each query takes a StackReq of whole-unit counts and a
 * box, and returns indices of grids interned in theE8Memo, which the tests read back through
 * grid(). The generator keeps per-article tables, so some tests check their sizes across repeated
 * queries or after a memo reset. Settings such as q_hmin_btop are changed inside a test and alter
 * the answer to the next query.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "solver/stacks/generator_fixture.h"

namespace {

using E8GenTest = GeneratorTest;

// The third component is the height, 2698 mm; a case below shrinks it to 450 and 500 mm so that no
// base fits.
constexpr L3v kContainer{2352, 12032, 2698, 30000000};

// Two pallet types: A carries nothing (2000 x 800 x 500 mm, 100 kg), B
// carries 250 kg (1000 x 800 x 400 mm, 200 kg).
struct Pallets {
    uint32_t a, b;
};
Pallets pallets() {
    return {GeneratorTest::article(2000, 800, 500, 100000, 0), GeneratorTest::article(1000, 800, 400, 200000, 250000)};
}

TEST_F(E8GenTest, APalletThatCarriesNothingGetsBasesThatCarryIt) {
    const Pallets p = pallets();
    // One A over eight B: only A, which carries nothing, is expected to get an entry of base
    // grids.
    const auto bases = theE8Gen.basesByArticle(request({whole(p.a, 1), whole(p.b, 8)}, kContainer));
    ASSERT_EQ(bases.count(p.a), 1u);
    const std::vector<uint32_t>& list = bases.at(p.a);
    ASSERT_FALSE(list.empty());
    bool twoHigh = false;
    for (uint32_t g : list) {
        const E8& e = grid(g);
        const Ue& unit = theUeMaster.get(e.jue());
        // A unit's top load must cover the nH - 1 units above it. For B, 250 kg of top load
        // against 200 kg of weight allows nH = 2 (250 ≥ 200) but not nH = 3 (250 < 400).
        EXPECT_GE(int64_t{gTopLoadOfPacked(unit.u)}, int64_t{e.nlwh.nH() - 1} * gWeightOfPacked(unit.u)) << g;
        twoHigh = twoHigh || (jeOf(g) == p.b && e.nlwh.nH() == 2);
    }
    EXPECT_TRUE(twoHigh);
    // B bears its own kind, so it wants no base.
    EXPECT_EQ(bases.count(p.b), 0u);
}

TEST_F(E8GenTest, BasesByArticleKeepsOnlyWhatTheRequestAndBoxAllow) {
    const Pallets p = pallets();
    struct Case {
        const char* name;
        L3v box;
        int32_t bCount;
        bool expectEmpty;
    };
    // A is 2000 mm long and B 1000 mm, so the base under A takes two B. A box no taller than A's
    // 500 mm leaves no height for a base beneath it.
    const Case cases[] = {
        {"box lower than the carried unit", {2352, 12032, 450, 30000000}, 8, true},
        {"box exactly the carried unit's height", {2352, 12032, 500, 30000000}, 8, true},
        {"one B cannot make a two-wide base", kContainer, 1, true},
        {"two B make a one-high base", kContainer, 2, false},
    };
    for (const Case& c : cases) {
        const auto bases = theE8Gen.basesByArticle(request({whole(p.a, 1), whole(p.b, c.bCount)}, c.box));
        ASSERT_EQ(bases.count(p.a), 1u) << c.name;
        EXPECT_EQ(bases.at(p.a).empty(), c.expectEmpty) << c.name;
        // No base may use more B than the request offers.
        for (uint32_t g : bases.at(p.a)) EXPECT_LE(grid(g).nlwh.count(), c.bCount) << c.name;
    }
}

TEST_F(E8GenTest, BasesForALyingCarriedUnitAreRefused) {
    const uint32_t lying = article(600, 400, 300, 50000, 0, 0x3F);
    // The inner catch checks the message and rethrows, so EXPECT_THROW still sees the
    // std::out_of_range.
    EXPECT_THROW(
        {
            try {
                theE8Gen.basesFor(lying);
            } catch (const std::out_of_range& e) {
                EXPECT_STREQ(e.what(), "invalid array<T, N> subscript");
                throw;
            }
        },
        std::out_of_range);
}

TEST_F(E8GenTest, HalfGridsNeedAHalfUnitAndTheRequestsShare) {
    const uint32_t plain = article(1200, 800, 1000, 300000, 1000000);
    const uint32_t halving = halvingArticle(1200, 800, 1000, 300000, 1000000);
    const L3v box{1200, 1600, 1000, 30000000};
    // No half unit: nothing.
    EXPECT_TRUE(theE8Gen.y1Half(request({whole(plain, 4)}, box)).empty());
    // Two whole units give four halves of 500 mm: the best even grid is 1 x 2.
    const std::vector<uint32_t> low = theE8Gen.y1Half(request({whole(halving, 2)}, box, 4000));
    // Two 1200 x 800 units side by side cover the 1200 x 1600 floor exactly.
    ASSERT_EQ(low.size(), 1u);
    EXPECT_EQ(grid(low[0]).nlwh.perLayer(), 2);
    EXPECT_EQ(gHeightOfPacked(grid(low[0]).u), 500);
    // The third argument of request is a share in hundredths of a percent: the half-box grid's 50
    // % clears 4000 but not 6000.
    const size_t entries = theE8Gen.halfTableSize();
    // The same grid is half the box: below a 60 % share it is not offered, and
    // its table entry stays.
    EXPECT_TRUE(theE8Gen.y1Half(request({whole(halving, 2)}, box, 6000)).empty());
    // The refused query finds the grid already tabled and adds no entry.
    EXPECT_EQ(theE8Gen.halfTableSize(), entries);
}

TEST_F(E8GenTest, AResetGridMemoEmptiesBothTablesBeforeTheNextAnswer) {
    const uint32_t je = halvingArticle(1200, 800, 1000, 300000, 1000000);
    const StackReq req = request({whole(je, 4)}, {2400, 1600, 2200, 30000000});
    ASSERT_FALSE(theE8Gen.y1Whole(req).empty());
    ASSERT_FALSE(theE8Gen.y1Half(req).empty());
    EXPECT_GT(theE8Gen.wholeTableSize(), 0u);
    EXPECT_GT(theE8Gen.halfTableSize(), 0u);
    // Only the memo is reset. The sizes are read after one more query, by which time the generator
    // must have dropped both tables.
    theE8Memo.reset();
    theE8Gen.y1Whole(request({}, req.box));
    EXPECT_EQ(theE8Gen.wholeTableSize(), 0u);
    EXPECT_EQ(theE8Gen.halfTableSize(), 0u);
}

TEST_F(E8GenTest, ARepeatedWholeKeyIsNotedOnce) {
    const uint32_t je = article(1200, 800, 1000, 300000, 1000000);
    CensusScope census;
    const StackReq req = request({whole(je, 4)}, {2400, 1600, 2200, 30000000});
    const std::vector<uint32_t> first = theE8Gen.y1Whole(req);
    // The census notes the whole-grid table once for this key; the repeated query returns the same
    // list without a second note.
    EXPECT_EQ(CensusScope::count("theE8Gen.mY1WholeByArticle"), 1);
    EXPECT_EQ(theE8Gen.y1Whole(req), first);
    EXPECT_EQ(CensusScope::count("theE8Gen.mY1WholeByArticle"), 1);
}

TEST_F(E8GenTest, WholeGridsGoFromTheTallestColumnDownAndFitTheBox) {
    const uint32_t je = article(1200, 800, 1000, 300000, 1000000);
    const L3v box{2400, 1600, 2200, 30000000};
    const std::vector<uint32_t> list = theE8Gen.y1Whole(request({whole(je, 8)}, box));
    ASSERT_FALSE(list.empty());
    // With 2200 mm of height, 1000 mm units stand at most two high, and the list runs from the
    // two-high grids down to the one-high ones.
    EXPECT_EQ(grid(list.front()).nlwh.nH(), 2);
    EXPECT_EQ(grid(list.back()).nlwh.nH(), 1);
    for (uint32_t g : list) {
        EXPECT_LE(grid(g).nlwh.count(), 8);
        EXPECT_LE(gHeightOfPacked(grid(g).u), box.y);
        EXPECT_TRUE(theEpMemo.at(theEpMemo.intern({makeJje(kJjeE8, g)})).fitsSpace(box)) << g;
    }
    // A budget of three units allows no two-high 2 x 2 grid.
    for (uint32_t g : theE8Gen.y1Whole(request({whole(je, 3)}, box))) EXPECT_LE(grid(g).nlwh.count(), 3);
}

TEST_F(E8GenTest, LowTopGridsAreMultiplesOfTheGridBelow) {
    const uint32_t base = article(600, 400, 1000, 100000, 1000000);
    const uint32_t top = article(600, 400, 500, 50000, 1000000);
    const uint32_t below = theE8Memo.intern(gDefaultJue(static_cast<int32_t>(base)), Nlwh(2, 2, 1), 3);
    StackReq req = request({whole(top, 12)}, {1200, 800, 1100, 30000000});
    req.below = below;
    req.hasBelow = 1;
    const std::vector<uint32_t> low = theE8Gen.y1Whole(req);
    ASSERT_FALSE(low.empty());
    // With q_hmin_btop on, each top grid's single layer is a whole multiple of the 2 x 2 layer
    // below; switching the setting off lets other footprints through.
    for (uint32_t g : low) EXPECT_TRUE(Nlwh::qMultipleOf(grid(g).nlwh.oneLayer(), Nlwh(2, 2, 1))) << g;
    theSettings.q_hmin_btop = false;
    const std::vector<uint32_t> free = theE8Gen.y1Whole(req);
    EXPECT_TRUE(std::any_of(free.begin(), free.end(), [](uint32_t g) {
        return !Nlwh::qMultipleOf(grid(g).nlwh.oneLayer(), Nlwh(2, 2, 1));
    }));
}

TEST_F(E8GenTest, TheArticleOfTheGridBelowIsSkipped) {
    const uint32_t je = article(600, 400, 500, 50000, 1000000);
    StackReq req = request({whole(je, 4)}, {1200, 800, 1500, 30000000});
    req.below = theE8Memo.intern(gDefaultJue(static_cast<int32_t>(je)), Nlwh(1, 1, 1), 3);
    req.hasBelow = 1;
    // The only article requested is the one the grid below is made of, so neither generator has
    // anything to offer.
    EXPECT_TRUE(theE8Gen.y1Whole(req).empty());
    EXPECT_TRUE(theE8Gen.middleGrids(req).empty());
}

TEST_F(E8GenTest, MiddleGridsCoverTheShareOfTheFloor) {
    const uint32_t je = article(600, 400, 500, 50000, 1000000);
    const L3v box{1200, 800, 1500, 30000000};
    // 90 % of 1200 x 800 needs four 600 x 400 units per layer.
    const std::vector<uint32_t> list = theE8Gen.middleGrids(request({whole(je, 9)}, box, 9000));
    // Four units give 4 x 600 x 400 = 960000 mm², which reaches 90 % of the 960000 mm² floor
    // (864000); three units give only 720000.
    ASSERT_FALSE(list.empty());
    EXPECT_TRUE(std::is_sorted(list.begin(), list.end()));
    for (uint32_t g : list) {
        EXPECT_GE(grid(g).nlwh.perLayer(), 4);
        EXPECT_LE(grid(g).nlwh.count(), 9);
    }
}

TEST_F(E8GenTest, SeedGridsStopAtTheUnitBudget) {
    const uint32_t je = article(600, 400, 500, 50000, 1000000);
    const std::vector<uint32_t> seeds = theE8Gen.seedGrids(request({whole(je, 3)}, {1200, 800, 1500, 30000000}));
    ASSERT_FALSE(seeds.empty());
    for (uint32_t g : seeds) EXPECT_LE(grid(g).nlwh.count(), 3);
    // The last seed is the one-unit column three high, 3 x 500 = 1500 mm, which is the box height.
    EXPECT_EQ(grid(seeds.back()).nlwh.nH(), 3);
}

TEST_F(E8GenTest, ForkliftTopsAreHalvesOfTheBasesOwnArticle) {
    const uint32_t je = halvingArticle(1200, 800, 1000, 300000, 1000000);
    const StackReq req = request({whole(je, 3)}, {1200, 1600, 2000, 30000000}, 5000);
    const uint32_t base = theE8Memo.intern(gDefaultJue(static_cast<int32_t>(je)), Nlwh(1, 2, 1), 3);
    const std::vector<uint32_t> tops = theE8Gen.forkliftTops(req, base);
    ASSERT_FALSE(tops.empty());
    // The 1 x 2 base takes two of the three units and leaves one for the top; a request of two
    // leaves none.
    for (uint32_t g : tops) EXPECT_EQ(jeOf(g), je);
    // Nothing left of the article: no top.
    EXPECT_TRUE(theE8Gen.forkliftTops(request({whole(je, 2)}, req.box), base).empty());
}

TEST_F(E8GenTest, TheLayerMemoOfAUnitTypeAnswersAsTheUnitDoes) {
    const uint32_t jue = unit(600, 400, 500, 50000, 120000);
    const Ey& ey = theUeMaster.get(jue).ey();
    for (const HeightWeight limit : {HeightWeight{1500, 30000000}, HeightWeight{900, 30000000}, HeightWeight{3000, 100000}}) {
        EXPECT_EQ(unitLayersWithin(jue, limit), theUeMaster.get(jue).u.maxLayers(limit));
        EXPECT_EQ(unitLayersWithin(jue, limit), theUeMaster.get(jue).u.maxLayers(limit));
    }
    // Six calls over three distinct limits leave three whole-layer entries, so a repeated limit is
    // answered from the memo; no half-layer question was asked.
    EXPECT_EQ(ey.wholeLayersMemo.size(), 3u);
    EXPECT_TRUE(ey.halfLayersMemo.empty());
}

}  // namespace
