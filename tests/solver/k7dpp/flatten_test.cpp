#include "solver/k7dpp/flatten.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "flatten_fixture.h"
#include "masters/ctr_spec_master.h"
#include "solver/skeleton/global_resets.h"

namespace {

class FlattenTest : public FlattenWorld {
protected:
    static Ctr ctr(int32_t weightLimit = Ctr::kDefaultWeight) { return ctrOfSpec(0, weightLimit); }
};

// The first ejk7 call for a key runs the producer and a repeat returns the same handle; an empty
// list returns the seed itself. lzMin, the first slot handle and lzMinRef all come from the
// entry's solutions, with lzMinRef equal to the handle plus lzMinSlot.
TEST_F(FlattenTest, EntriesAreProducedOnceAndAnswerTheLookups) {
    const uint32_t a = piece(1200, 800);
    const Ctr c = ctr();
    const JnList* two = JnList::one(a, 2);
    const Jjk7 h = ejk7(two, c.k7Seed);
    EXPECT_EQ(jjk7Family(h), 3);
    EXPECT_EQ(jjk7CtrSpecIndex(h), 0u);
    EXPECT_EQ(ejk7(two, c.k7Seed), h);
    EXPECT_EQ(producerCalls(), 1) << "a key met again is a lookup";
    EXPECT_EQ(ejk7(JnList::empty(), c.k7Seed), c.k7Seed);
    EXPECT_FALSE(qK7Empty(h));
    const EJK7* e = ejk7Entry(h);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(k7LzMin(h), e->solutions.lzMin);
    EXPECT_EQ(k7LzMinRef(h), h + static_cast<uint32_t>(e->solutions.lzMinSlot));
    EXPECT_EQ(ejk7SlotHandle(h), e->solutions.handles[0]);
    EXPECT_EQ(ejk7Pred(h), c.k7Seed) << "a first section extends the empty floor";
    EXPECT_EQ(k7ETableCount(), 1u);
}

// The producer throws on the first call, and the table keeps neither a count nor the key. The next
// call therefore produces the key afresh, bringing the producer count to 2.
TEST_F(FlattenTest, AProducerThatThrowsLeavesNoKey) {
    const uint32_t a = piece(1200, 800);
    const Ctr c = ctr();
    throwNext() = true;
    EXPECT_THROW(ejk7(JnList::one(a, 2), c.k7Seed), std::runtime_error);
    EXPECT_EQ(theK7ETable.count(), 0u);
    EXPECT_FALSE(theK7ETable.contains(FlattenKey(JnList::one(a, 2), c.k7Seed)));
    const Jjk7 h = ejk7(JnList::one(a, 2), c.k7Seed);
    EXPECT_EQ(producerCalls(), 2) << "the failed key is produced afresh";
    EXPECT_FALSE(qK7Empty(h));
}

// With no producer registered, ejk7 throws logic_error and the table stays empty.
TEST_F(FlattenTest, AMissingProducerIsAnError) {
    registerSideAvoidProducer(nullptr);
    EXPECT_THROW(ejk7(JnList::one(piece(1200, 800), 1), ctr().k7Seed), std::logic_error);
    EXPECT_EQ(theK7ETable.count(), 0u);
}

// The fit tests: weight (waived for the account quav), floor length, volume.
TEST_F(FlattenTest, FitsListByWeightAndLength) {
    // Each piece weighs 500,000 g, so four weigh 2,000,000: a limit of 1,999,999 fails and exactly
    // 2,000,000 passes. With quav set the weight is not checked, but 200 units still fail by floor
    // length.
    const uint32_t a = piece(1200, 800, 1000, 500000);  // 500 kg
    struct Case {
        const char* name;
        int32_t count;
        int32_t limit;
        bool quav;
        bool fits;
    };
    const std::vector<Case> cases = {
        {"light and short", 4, 26000000, false, true},
        {"heavier than the limit", 4, 1999999, false, false},
        {"exactly the limit", 4, 2000000, false, true},
        {"quav: heavier than the limit, length fits", 4, 1000, true, true},
        {"quav: too long for the floor", 200, 1000, true, false},
    };
    for (const Case& k : cases) {
        theAccountProfile.isQuav = k.quav;
        EXPECT_EQ(qFitsList(ctr(k.limit), JnList::one(a, k.count)), k.fits) << k.name;
    }
}

// The spec's volume divided by a piece's gross volume is the largest count fitsCtrVolume accepts;
// one more fails.
TEST_F(FlattenTest, FitsCtrVolumeAtTheQuotient) {
    const uint32_t a = piece(1200, 800, 1000);
    const int64_t quotient = spec().volume / theEMaster.get(static_cast<int32_t>(a)).volGross;
    EXPECT_TRUE(fitsCtrVolume(JnList::one(a, static_cast<int32_t>(quotient)), 0));
    EXPECT_FALSE(fitsCtrVolume(JnList::one(a, static_cast<int32_t>(quotient + 1)), 0));
}

// The 2400 x 2400 piece gets a count of 0, and the count found for a is exactly the most qFitsList
// accepts. After theDppMemo.reset, the non-zero count is answered without the producer, while the
// 0 is recomputed. k7FlattenReset then empties theEFront.
TEST_F(FlattenTest, MaxArticleCountsFromTheMemo) {
    const uint32_t a = piece(1200, 800, 1000);
    const uint32_t tooWide = piece(2400, 2400, 1000);
    const std::vector<uint32_t> first = maxArticleCounts(0, {a, tooWide});
    ASSERT_EQ(first.size(), 2u);
    EXPECT_GT(first[0], 0u);
    EXPECT_EQ(first[1], 0u) << "no piece fits by floor length";
    // The count found fits the floor; one more does not.
    EXPECT_TRUE(qFitsList(ctr(), JnList::one(a, static_cast<int32_t>(first[0]))));
    EXPECT_FALSE(qFitsList(ctr(), JnList::one(a, static_cast<int32_t>(first[0] + 1))));
    theDppMemo.reset();  // forgets every flatten entry: only a recomputation produces one
    const int before = producerCalls();
    EXPECT_EQ(maxArticleCounts(0, {a}), std::vector<uint32_t>{first[0]});
    EXPECT_EQ(producerCalls(), before) << "a non-zero answer comes from the memo";
    EXPECT_EQ(maxArticleCounts(0, {tooWide}), std::vector<uint32_t>{0});
    EXPECT_GT(producerCalls(), before) << "a memo value of 0 is computed again";
    k7FlattenReset();
    EXPECT_TRUE(theEFront.empty());
}

// fill leaves theEFront non-empty and sets theDFront's counter to 3. Changing the beam width and
// latching empties both fronts and the E table; console captures whatever the latch writes.
// resetAllMasters then empties the fronts in the same way.
TEST_F(FlattenTest, ModeChangesAndTheGlobalResetsEmptyTheFronts) {
    const uint32_t a = piece(1200, 800);
    const auto fill = [&] {
        maxArticleCounts(0, {a});
        theDFront.counter = 3;
        ASSERT_FALSE(theEFront.empty());
    };
    fill();
    theSettings.dpp.beamWidth.value = 9;
    console([] { k7ModeLatch(); });
    EXPECT_TRUE(theEFront.empty());
    EXPECT_TRUE(theDFront.empty());
    EXPECT_EQ(theK7ETable.count(), 0u);

    fill();
    console([] { resetAllMasters(); });
    EXPECT_TRUE(theEFront.empty());
    EXPECT_TRUE(theDFront.empty());
}

TEST_F(FlattenTest, MaxArticleCountsHoldsTheWeightLimitIn64Bits) {
    // 69 pieces by volume, 20 t each: 69 x 20 t x 2 overflows 32 bits. The
    // limit is then the 26 t cap, which one piece passes.
    const uint32_t heavy = piece(1200, 800, 500, 20000000);
    // These two asserts pin the premise: the weight product exceeds the int32 range, and the
    // volume quotient is exactly 69.
    ASSERT_GT(int64_t{69} * 20000000 * 2, int64_t{std::numeric_limits<int32_t>::max()});
    ASSERT_EQ(spec().volume / theEMaster.get(static_cast<int32_t>(heavy)).volGross, 69);
    EXPECT_EQ(maxArticleCounts(0, {heavy}), std::vector<uint32_t>{1});
}

// An empty middle section is passed over, and an empty vector of sections fits. When the first
// list cannot be placed, the table grows by exactly one key, so checking stops there.
TEST_F(FlattenTest, FitsSectionsStopsAtTheFirstEmptySection) {
    const uint32_t a = piece(1200, 800);
    const uint32_t tooWide = piece(2400, 2400);
    const Ctr c = ctr();
    EXPECT_TRUE(qFitsSections(c, {JnList::one(a, 2), JnList::empty(), JnList::one(a, 2)}));
    const uint32_t before = theK7ETable.count();
    EXPECT_FALSE(qFitsSections(c, {JnList::one(tooWide, 1), JnList::one(a, 3)}));
    EXPECT_EQ(theK7ETable.count(), before + 1) << "the later list is not interned";
    EXPECT_TRUE(qFitsSections(c, {}));
}

// Two empty sections give empty spec-0 skeletons. With an empty middle, the third section's frame
// starts at the first section's end. The footprints of the first and third sections together must
// still lie on one floor without overlap.
TEST_F(FlattenTest, SectionsFollowTheCookedChain) {
    const uint32_t a = piece(1200, 800);
    const uint32_t b = piece(1000, 1000);
    const Ctr c = ctr();
    const std::vector<Ske> empties = flattenSections(c, {JnList::empty(), JnList::empty()});
    ASSERT_EQ(empties.size(), 2u);
    for (const Ske& s : empties) {
        EXPECT_EQ(s.list, nullptr);
        EXPECT_EQ(s.jCtrSpec, 0);
        EXPECT_TRUE(s.footprints.empty());
    }
    const std::vector<const JnList*> lists = {JnList::one(a, 2), JnList::empty(), JnList::one(b, 2)};
    const std::vector<Ske> skes = flattenSections(c, lists);
    ASSERT_EQ(skes.size(), 3u);
    EXPECT_EQ(skes[0].list, lists[0]);
    EXPECT_EQ(skes[1].list, nullptr) << "an empty middle section does not move the chain";
    EXPECT_EQ(skes[2].list, lists[2]);
    EXPECT_TRUE(checkSke(skes[0], 2));
    Ske both = skes[0];
    both.footprints.insert(both.footprints.end(), skes[2].footprints.begin(), skes[2].footprints.end());
    EXPECT_TRUE(checkSke(both, 4)) << "the sections lie side by side on one floor";
    EXPECT_EQ(skes[2].frame.from, skes[0].frame.to) << "the second section starts where the first ended";
}

// Each list has its own key, so each ejk7 call produces a fresh entry and takes the fix set just
// before it. A fix with only a zero shift leaves the flip at 0 and still places both units. A fix
// with an end profile replaces the frame's end with that profile and frame 1, and hands back flip
// 1.
TEST_F(FlattenTest, StoredFixesShiftAndSetTheFlip) {
    const uint32_t a = piece(1200, 800);
    const Ctr c = ctr();
    const Profile end{2350, 1500, 0, 0, 0, 0};
    StoredFix plain;
    plain.shifts = {DvShift{0, 0, 0}};
    nextFix() = plain;
    const EJK7* e = ejk7Entry(ejk7(JnList::one(a, 2), c.k7Seed));
    ASSERT_NE(e, nullptr);
    uint8_t flip = 0;
    const Ske unfixedFlip1 = [&] {
        uint8_t f1 = 1;
        return e->gske(0, f1);
    }();
    const Ske shifted = e->gske(0, flip);
    EXPECT_EQ(flip, 0) << "a fix without an end profile leaves the flip";
    EXPECT_TRUE(checkSke(shifted, 2));

    StoredFix withEnd;
    withEnd.end = SectionEnd{end, 1};
    nextFix() = withEnd;
    const EJK7* e2 = ejk7Entry(ejk7(JnList::one(a, 3), c.k7Seed));
    ASSERT_NE(e2, nullptr);
    flip = 0;
    const Ske fixed = e2->gske(0, flip);
    EXPECT_EQ(flip, 1) << "the fix's flip comes back to the caller";
    EXPECT_EQ(fixed.frame.to, end);
    EXPECT_EQ(fixed.frame.toFrame, 1);
    EXPECT_TRUE(checkSke(unfixedFlip1, 2));
}

// gskeLzMin(0) must realise the slot at lzMinSlot, with the same frame and footprint count.
// gskeForCtr on the same container and list must give that frame as well.
TEST_F(FlattenTest, LzMinRealisationEqualsTheShortestSlot) {
    const uint32_t a = piece(1200, 800);
    const EJK7* e = ejk7Entry(ejk7(JnList::one(a, 5), ctr().k7Seed));
    ASSERT_NE(e, nullptr);
    uint8_t flip = 0;
    const Ske atSlot = e->gske(e->solutions.lzMinSlot, flip);
    const Ske lz = e->gskeLzMin(0);
    EXPECT_EQ(lz.frame, atSlot.frame);
    EXPECT_EQ(lz.footprints.size(), atSlot.footprints.size());
    EXPECT_TRUE(checkSke(lz, 5));
    const Ske viaCtr = gskeForCtr(ctr(), JnList::one(a, 5));
    EXPECT_EQ(viaCtr.frame, lz.frame);
}

// With one solution and one stored fix, the estimate is 128 plus the solutions' own memBytes.
TEST_F(FlattenTest, MemoryEstimateCountsFixesAndSolutions) {
    EJK7 e;
    e.addSolution(Profile{2350, 800, 0, 0, 0, 0}, 0x02000010u);
    e.storedFixes[{0x02000010u, 0}] = StoredFix();
    EXPECT_EQ(e.memBytes(), 128 + static_cast<int32_t>(e.solutions.memBytes()));
}

}  // namespace
