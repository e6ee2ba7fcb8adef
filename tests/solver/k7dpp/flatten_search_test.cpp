/*
 * Tests the flatten search in a FlattenWorld fixture whose side-avoid producer is the test's own,
 * with the EtoB and EtoBB memos reset before and after each test. jdCountsOf merges piece counts
 * by their D. flattenOne and flattenMulti place one or several sections on one container floor,
 * and flattenPick chooses among candidate D lists within the usable length. Results are checked
 * with checkPlacements and the floor checker.
 */
#include "solver/k7dpp/flatten_search.h"

#include <gtest/gtest.h>

#include <vector>

#include "flatten_fixture.h"
#include "masters/ctr_spec_master.h"
#include "solver/blocks/etob_memo.h"
#include "solver/blocks/etobb_memo.h"
#include "solver/blocks/side_avoid_geom.h"
#include "solver/k7dpp/djk7.h"

namespace {

class FlattenSearchTest : public FlattenWorld {
protected:
    void SetUp() override {
        FlattenWorld::SetUp();
        theEtoBMemo.reset();
        theEtoBBMemo.reset();
    }
    void TearDown() override {
        theEtoBMemo.reset();
        theEtoBBMemo.reset();
        FlattenWorld::TearDown();
    }
    // Each call builds a fresh spec-0 container with the default weight limit, so a test may
    // change its copy freely.
    static Ctr ctr() { return ctrOfSpec(0, Ctr::kDefaultWeight); }
    // Gathers every section's placements into one skeleton, so checkPlacements tests all sections
    // on a single floor; jCtrSpec is taken from the last section.
    static Ske joined(const std::vector<Ske>& skes) {
        Ske all;
        for (const Ske& s : skes) {
            all.jCtrSpec = s.jCtrSpec;
            all.placements.insert(s.placements.begin(), s.placements.end());
        }
        return all;
    }
};

// Pieces a and b share a 1200 x 800 footprint and so one D: their counts 2 and 3 merge to 5, while
// c keeps its own D. isWithin then accepts 5 of that D and refuses 6.
TEST_F(FlattenSearchTest, JdCountsAddUpPerFootprint) {
    const uint32_t a = piece(1200, 800, 1000), b = piece(1200, 800, 500), c = piece(1000, 1000);
    const uint32_t jdA = static_cast<uint32_t>(theEMaster.get(static_cast<int32_t>(a)).jd);
    const uint32_t jdC = static_cast<uint32_t>(theEMaster.get(static_cast<int32_t>(c)).jd);
    ASSERT_EQ(jdA, static_cast<uint32_t>(theEMaster.get(static_cast<int32_t>(b)).jd));
    const JnList* m = jdCountsOf(JnList::fromMap(JnMap{{a, 2}, {b, 3}, {c, 1}}));
    EXPECT_EQ(m, JnList::fromMap(JnMap{{jdA, 5}, {jdC, 1}}));
    EXPECT_TRUE(JnList::isWithin(JnList::one(jdA, 5), m));
    EXPECT_FALSE(JnList::isWithin(JnList::one(jdA, 6), m));
}

// All seven units must be placed, the skeleton keeps the caller's list, and the deepest run of its
// end profile may not pass the usable length.
TEST_F(FlattenSearchTest, OneSectionPlacesEveryUnit) {
    const uint32_t a = piece(1200, 800, 1000), b = piece(1000, 1000, 800);
    const JnList* list = JnList::two(a, 4, b, 3);
    const Ske ske = flattenOne(ctr(), list);
    ASSERT_FALSE(ske.placements.empty());
    EXPECT_EQ(ske.list, list);
    EXPECT_TRUE(checkPlacements(ske, 7));
    EXPECT_TRUE(checkSke(ske, static_cast<int64_t>(ske.footprints.size())));
    EXPECT_LE(SideAvoid::deepestRun(ske.frame.to), ctr().usableLength);
}

TEST_F(FlattenSearchTest, NothingPlacedGivesAnEmptySke) {
    const Ske ske = flattenOne(ctr(), JnList::one(piece(1200, 800), 400));
    EXPECT_EQ(ske.list, nullptr);
    EXPECT_TRUE(ske.placements.empty());
}

// Empty sections keep their places and carry the floor state reached so far.
TEST_F(FlattenSearchTest, MultiKeepsEmptySectionsInPlace) {
    // Two of the four sections are empty. An empty section has a null list and a frame that starts
    // and ends where the previous section ended. With nothing before it, the first empty section
    // stands at the seed's root profile, with frame 0 at both ends.
    const uint32_t a = piece(1200, 800, 1000), b = piece(1000, 1000, 800);
    const Ctr c = ctr();
    const std::vector<const JnList*> lists = {JnList::empty(), JnList::one(a, 4), JnList::empty(),
                                              JnList::one(b, 3)};
    const std::vector<Ske> skes = flattenMulti(c, lists);
    ASSERT_EQ(skes.size(), 4u);
    const Profile root = k7Solutions(c.k7Seed).front();
    EXPECT_EQ(skes[0].list, nullptr);
    EXPECT_EQ(skes[0].jCtrSpec, 0);
    EXPECT_EQ(skes[0].frame, ProfileStep(root, 0, root, 0));
    EXPECT_EQ(skes[1].list, lists[1]);
    EXPECT_EQ(skes[2].list, nullptr);
    EXPECT_EQ(skes[2].frame.from, skes[1].frame.to) << "the empty middle stands at the first section's end";
    EXPECT_EQ(skes[2].frame.to, skes[1].frame.to);
    EXPECT_EQ(skes[2].frame.fromFrame, skes[1].frame.toFrame);
    EXPECT_TRUE(skes[2].placements.empty());
    EXPECT_EQ(skes[3].list, lists[3]);
    EXPECT_EQ(skes[3].frame.from, skes[1].frame.to);
    EXPECT_TRUE(checkPlacements(joined(skes), 7)) << "the sections' blocks share one floor";
    EXPECT_EQ(c.k7Seed, ctr().k7Seed) << "the caller's container is not moved";
}

// A later section without any block candidate ends the search before it
// starts; an empty first section needs none.
TEST_F(FlattenSearchTest, MultiRefusesALaterSectionWithoutCandidates) {
    // Clearing the candidates of b's EtoBB entry leaves the second section without any, so
    // flattenMulti returns nothing and theK7DTable does not grow. An empty first section needs no
    // candidate. A section of 400 units that cannot be placed also empties the whole result.
    const uint32_t a = piece(1200, 800, 1000);
    const uint32_t b = piece(1000, 1000, 800);
    theEtoBBMemo.lookup(JnList::one(b, 1), 0).cands.clear();  // an entry without candidates
    const uint32_t steps = theK7DTable.count();
    EXPECT_TRUE(flattenMulti(ctr(), {JnList::one(a, 2), JnList::one(b, 1)}).empty());
    EXPECT_EQ(theK7DTable.count(), steps) << "no section was searched";
    EXPECT_EQ(flattenMulti(ctr(), {JnList::empty(), JnList::one(a, 2)}).size(), 2u);
    EXPECT_TRUE(flattenMulti(ctr(), {JnList::one(a, 2), JnList::one(a, 400)}).empty())
        << "a section that cannot be placed empties the whole result";
}

// The pick's length test: a solution whose deepest band reaches the usable
// length exactly passes, a millimetre deeper does not.
TEST_F(FlattenSearchTest, PickTakesTheUsableLengthExactly) {
    // The usable length is set to the deepest run over all solutions of every candidate that has a
    // D step, so at least one solution reaches it exactly and must pass. At one millimetre less,
    // any pick still found must fit the shorter length.
    const uint32_t a = piece(1200, 800, 1000);
    const JnList* list = JnList::one(a, 6);
    Ctr c = ctr();
    const std::vector<const JnList*> cands = flattenCandidates(c, list, 0);
    ASSERT_FALSE(cands.empty());
    int16_t deepest = 0;
    for (const JnList* cand : cands) {
        const Jjk7 d = djk7(cand, c.k7Seed, spec().floorArea);
        if (d == kNoJjk7) continue;
        for (const Profile& p : k7Solutions(d))
            deepest = std::max(deepest, SideAvoid::deepestRun(p));
    }
    ASSERT_GT(deepest, 0);
    c.usableLength = deepest;
    const Ske at = flattenPick(c, list, cands, 2, FlattenContext{});
    ASSERT_FALSE(at.placements.empty());
    EXPECT_TRUE(checkPlacements(at, 6));
    c.usableLength = static_cast<int16_t>(deepest - 1);
    const Ske below = flattenPick(c, list, cands, 2, FlattenContext{});
    if (!below.placements.empty()) {
        EXPECT_LE(SideAvoid::deepestRun(below.frame.to), c.usableLength) << "only the deeper solutions drop out";
    }
}

// Of equal mean heights and base units the first met wins: here every
// solution of the one candidate holds the same blocks, so the first solution
// that passes is the answer.
TEST_F(FlattenSearchTest, PickKeepsTheFirstOfEquals) {
    // The single candidate is jdCountsOf(list). Since its several solutions hold the same blocks,
    // the pick must end at the first solution's profile.
    const uint32_t a = piece(1200, 800, 1000);
    const JnList* list = JnList::one(a, 3);
    const Ctr c = ctr();
    const JnList* cand = jdCountsOf(list);
    const Jjk7 d = djk7(cand, c.k7Seed, spec().floorArea);
    ASSERT_NE(d, kNoJjk7);
    ASSERT_GT(k7Solutions(d).size(), 1u);
    const Ske ske = flattenPick(c, list, {cand}, 1, FlattenContext{});
    ASSERT_FALSE(ske.placements.empty());
    EXPECT_EQ(ske.frame.to, k7Solutions(d).front());
    EXPECT_TRUE(checkPlacements(ske, 3));
}

}  // namespace
