/*
 * Drives dncFloorPlan and the run2dAlgo sub-list search on the DppWorld fixture, checking each
 * answer with deckLayoutOk. A deck becomes a container specification in theCtrSpecMaster, and a
 * second call on the same deck reuses that specification and the memo's cooked bases. Further
 * tests cover a request too big for the deck and the 32-specification limit, whose kSpecLimit
 * refusal separates it from a plain misfit. Others count the sub-lists tried under comboCap and
 * njdMax, check the algorithm codes and names, and test finalize at the deck edge.
 */
#include "solver/deck2d/dnc_floor_plan.h"

#include <gtest/gtest.h>

#include "solver/deck2d/deck_check.h"
#include "solver/k7dpp/dpp_fixture.h"

namespace {

using DncFloorPlanTest = DppWorld;

// Fills the master with plain specs up to `count` specifications.
void fillSpecs(uint32_t count) {
    // Each pass adds a plain spec one unit wider, so each is new, until count specifications
    // exist; the ASSERT stops on a negative index.
    for (int16_t w = 300; theCtrSpecMaster.count < count; ++w) ASSERT_GE(theCtrSpecMaster.findOrAddPlain(w, 500, 2000), 0);
}

TEST_F(DncFloorPlanTest, PlacesAWholeRequestOnAPlainSpecOfTheDeck) {
    const uint32_t jd = carton(600, 400);
    const Xz deck(1200, 1000);
    // 4 x 600 x 400 = 960000 of the deck's 1200000.
    const TwoDResult r = dncFloorPlan(deck, list({jd}, {4}));
    ASSERT_EQ(r.fit, 1);
    EXPECT_EQ(r.allFit, 1);
    EXPECT_EQ(r.n, 4);
    EXPECT_EQ(r.area, 960000);
    EXPECT_GT(r.env, 0);
    EXPECT_TRUE(deckLayoutOk(r));
    const CtrSpec& s = spec(r.extraction.jCtrSpec);
    EXPECT_EQ(s.lx, 1200);
    EXPECT_EQ(s.lz, 1000);
    // The same deck again: the same container type, and the memo keeps what it cooked.
    const uint64_t bases = theDppMemo.baseCount();
    const TwoDResult again = dncFloorPlan(deck, list({jd}, {4}));
    EXPECT_EQ(again.extraction.jCtrSpec, r.extraction.jCtrSpec);
    EXPECT_EQ(theDppMemo.baseCount(), bases);
    EXPECT_EQ(again.extraction.footprints, r.extraction.footprints);
}

TEST_F(DncFloorPlanTest, ARequestThatDoesNotFitPlacesNothing) {
    const uint32_t jd = carton(600, 400);
    // 6 x 240000 = 1440000 exceeds the deck's 1200000; this is a plain misfit, so refusal stays
    // kNone.
    const TwoDResult r = dncFloorPlan(Xz(1200, 1000), list({jd}, {6}));
    EXPECT_EQ(r.fit, 0);
    EXPECT_EQ(r.allFit, 0);
    EXPECT_EQ(r.placed, nullptr);
    EXPECT_EQ(r.n, 0);
    EXPECT_EQ(r.refusal, TwoDRefusal::kNone);
}

struct SpecLimitCase {
    const char* name;
    Xz deck;
    uint8_t allFit;
    int32_t jCtrSpec;
    TwoDRefusal refusal;
};

TEST_F(DncFloorPlanTest, TheLastSpecificationAndTheRefusalAfterIt) {
    const uint32_t jd = carton(100, 100);
    // With 31 specs present, the 120 x 120 deck becomes index 31, the 32nd. The count stays 32 in
    // every case, because the 121 x 121 deck would need a 33rd and is refused with jCtrSpec -1.
    fillSpecs(31);
    const SpecLimitCase cases[] = {
        {"the 32nd specification is the last one", Xz(120, 120), 1, 31, TwoDRefusal::kNone},
        {"the same deck again reuses it", Xz(120, 120), 1, 31, TwoDRefusal::kNone},
        {"a 33rd is refused, told apart from a real 0", Xz(121, 121), 0, -1, TwoDRefusal::kSpecLimit},
    };
    for (const SpecLimitCase& c : cases) {
        const TwoDResult r = dncFloorPlan(c.deck, list({jd}, {1}));
        EXPECT_EQ(r.allFit, c.allFit) << c.name;
        EXPECT_EQ(r.fit, c.allFit) << c.name;
        EXPECT_EQ(r.extraction.jCtrSpec, c.jCtrSpec) << c.name;
        EXPECT_EQ(r.refusal, c.refusal) << c.name;
        EXPECT_EQ(theCtrSpecMaster.count, 32u) << c.name;
        EXPECT_TRUE(deckLayoutOk(r)) << c.name;
    }
    // The sub-list search passes the refusal on.
    TwoDOptions o;
    o.keepPartial = 1;
    const TwoDResult partial = run2dAlgo(Xz(121, 121), list({jd}, {1}), o);
    EXPECT_EQ(partial.fit, 0);
    EXPECT_EQ(partial.refusal, TwoDRefusal::kSpecLimit);
}

TEST_F(DncFloorPlanTest, SubListSearchFindsTheLargestCompletePlan) {
    const uint32_t big = carton(600, 500);
    const uint32_t small = carton(300, 250);
    const JnList* request = list({big, small}, {3, 5});  // 900000 + 375000 on 1200000
    TwoDOptions o;
    o.keepPartial = 1;
    // Each big covers 300000 and each small 75000, so the whole request needs 1275000; the best
    // complete sub-list covers exactly 1200000, as 3 big and 4 small do.
    const TwoDResult r = run2dAlgo(Xz(1200, 1000), request, o);
    EXPECT_EQ(r.fit, 1);
    EXPECT_EQ(r.allFit, 0);
    EXPECT_EQ(r.complete, 1);
    EXPECT_EQ(r.request, request);
    EXPECT_EQ(r.area, 1200000);
    EXPECT_TRUE(deckLayoutOk(r));
    EXPECT_GT(r.combos, 1u);
    EXPECT_EQ(r.capHit, 0);
    // Leaves: every (nBig, nSmall) within the deck's area but (0, 0).
    uint32_t leaves = 0;
    // The count is 5 lists with no big, 6 each with one or two big, and 5 with three big (3 x
    // 300000 + 4 x 75000 = 1200000), 22 in all.
    for (int b = 0; b <= 3; ++b)
        for (int s = 0; s <= 5; ++s)
            if ((b || s) && b * 300000 + s * 75000 <= 1200000) ++leaves;
    EXPECT_EQ(r.combos, leaves);
    // A cap of three leaves: the whole request first, then fewer of the last id.
    o.comboCap = 3;
    const TwoDResult capped = run2dAlgo(Xz(1200, 1000), request, o);
    EXPECT_EQ(capped.combos, 3u);
    EXPECT_EQ(capped.capHit, 1);
    // One id per list at most.
    theSettings.dpp.njdMax.value = 1;
    o.comboCap = 0;
    const TwoDResult single = run2dAlgo(Xz(1200, 1000), request, o);
    // With one id per list the sub-lists are 1 to 3 big or 1 to 5 small, 8 in all.
    EXPECT_EQ(single.combos, 3u + 5u);
    ASSERT_NE(single.placed, nullptr);
    EXPECT_EQ(JnList::ids(single.placed)->size(), 1u);
}

TEST_F(DncFloorPlanTest, AlgorithmCodesAndNames) {
    // TwoDOptions{2} sets the algorithm code to 2, which names no algorithm, so the result stays
    // default and is marked complete.
    const TwoDResult unknown = run2dAlgo(Xz(1200, 1000), list({carton(600, 400)}, {1}), TwoDOptions{2});
    EXPECT_EQ(unknown.complete, 1);
    EXPECT_EQ(unknown.extraction.jCtrSpec, -1);
    EXPECT_EQ(unknown.request, nullptr);
    EXPECT_EQ(unknown.deck, Xz());
    EXPECT_EQ(twoDAlgoName(0), u"dpp");
    EXPECT_EQ(twoDAlgoName(1), u"brute2d");
    EXPECT_EQ(twoDAlgoName(0x107), u"brute2dCtr2Dent");
    EXPECT_EQ(twoDAlgoName(2), u"unknown");
}

TEST_F(DncFloorPlanTest, FinalizeAcceptsPlacementsUpToTheDeckEdge) {
    const uint32_t jd = carton(600, 400);
    for (int z1 : {1000, 1001}) {
        TwoDResult r;
        r.deck = Xz(1200, 1000);
        r.request = list({jd}, {1});
        // A 600 x 400 piece whose far edge lies at z1: at 1000 it meets the deck edge and fits,
        // and at 1001 it passes the edge by one; n, area and lz count it either way.
        r.extraction.footprints.emplace_back(jd, 0, Xzy(0, z1 - 400, 0));
        r.finalize();
        EXPECT_EQ(r.fit, z1 == 1000 ? 1 : 0) << z1;
        EXPECT_EQ(r.allFit, z1 == 1000 ? 1 : 0) << z1;
        EXPECT_EQ(r.lz, z1);
        EXPECT_EQ(r.n, 1);
        EXPECT_EQ(r.area, 240000);
    }
    // An empty placed list is null, and a null list totals 0.
    EXPECT_EQ(placedList({}), nullptr);
    EXPECT_EQ(countTotal(nullptr), 0);
}

}  // namespace
