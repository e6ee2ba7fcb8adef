/*
 * Covers the dent profile used by the two-dent search, and its beam run through run2dAlgo.
 * DentProfile::simplify keeps a run list short: it drops zero widths, joins equal neighbours and
 * raises the cheapest pair. Positions, placeBlock, mirror keys and dominance are checked on small
 * profiles. TwoDentBuckets::insert is shown keeping one state per mirror pair and preferring a
 * lower profile. The parameterized beam cases place plain pieces on a deck and check the fit
 * flags, count, envelope, cap hit and combos, with every answer passed through deckLayoutOk.
 */
#include "solver/deck2d/two_dent.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/jn_list.h"
#include "solver/deck2d/deck_check.h"
#include "solver/stacks/d_master_fixture.h"

namespace {

// Every profile here is simplified first, so each comparison sees the reduced form.
DentProfile dent(RunList runs) { return DentProfile::simplify(std::move(runs)); }

TEST(DentProfileTest, SimplifyRaisesTheCheapestPairLowestFirst) {
    // Joining the first two runs lifts 100 of width by 10 to stand at 20, the least added area,
    // and four runs become three.
    const DentProfile p = dent({{100, 10}, {100, 20}, {100, 10}, {100, 30}});
    EXPECT_EQ(p.runList(), (RunList{{200, 20}, {100, 10}, {100, 30}}));
    EXPECT_EQ(p.count, 3);
    // Zero widths go, equal neighbours join.
    EXPECT_EQ(dent({{0, 5}, {100, 10}, {50, 10}, {20, 0}}).runList(), (RunList{{150, 10}, {20, 0}}));
}

TEST(DentProfileTest, CandidatePositionsOfABlock) {
    // For a block 400 wide on 2400: 0 at the left wall, 600 with its right side against the step
    // at 1000, 1000 at the foot of the step, and 2000 at the right wall. A flat profile offers
    // only 0.
    EXPECT_EQ(DentProfile::positions(dent({{1000, 500}, {1400, 0}}), 2400, 400),
              (std::vector<int16_t>{0, 600, 1000, 2000}));
    EXPECT_EQ(DentProfile::positions(dent({{2400, 0}}), 2400, 400), (std::vector<int16_t>{0}));
}

TEST(DentProfileTest, PlacingABlockSplitsTheRuns) {
    // The block from 1000 to 1400 at 300 splits the 1400 run into 400 at 300 and 1000 at 0.
    const DentProfile p = DentProfile::placeBlock(dent({{1000, 500}, {1400, 0}}), 1000, 1400, 300);
    EXPECT_EQ(p.runList(), (RunList{{1000, 500}, {400, 300}, {1000, 0}}));
    // A fourth run folds into the cheapest neighbour.
    const DentProfile q = DentProfile::placeBlock(p, 1400, 1600, 100);
    EXPECT_EQ(q.count, 3);
    EXPECT_EQ(Profile::width(q.runs), 2400);
}

TEST(DentProfileTest, MirrorImagesShareAKeyAndDominance) {
    const DentProfile a = dent({{1000, 500}, {1400, 0}});
    const DentProfile b = dent({{1400, 0}, {1000, 500}});
    EXPECT_EQ(DentProfile::key(a), DentProfile::key(b));
    EXPECT_FALSE(DentProfile::dominates(a, b));
    EXPECT_TRUE(DentProfile::dominatesEitherWay(a, b));
    // Being lower or equal everywhere over the same width dominates: 100 against 500 and 100
    // holds. 100 against 0 fails, and widths 2300 and 2400 never dominate each other.
    EXPECT_TRUE(DentProfile::dominates(dent({{2400, 100}}), dent({{1000, 500}, {1400, 100}})));
    EXPECT_FALSE(DentProfile::dominates(dent({{2400, 100}}), dent({{1000, 500}, {1400, 0}})));
    EXPECT_FALSE(DentProfile::dominates(dent({{2300, 0}}), dent({{2400, 0}})));

    // Inserting the mirror of a state already held keeps one state.
    std::vector<TwoDentState> states(1);
    std::vector<int32_t> bucket;
    TwoDentState s;
    s.profile = a;
    TwoDentBuckets::insert(states, bucket, s, 16);
    s.profile = b;
    TwoDentBuckets::insert(states, bucket, s, 16);
    EXPECT_EQ(bucket.size(), 1u);
    // A deeper skyline everywhere is dropped; a shallower one replaces.
    s.profile = dent({{1000, 600}, {1400, 100}});
    TwoDentBuckets::insert(states, bucket, s, 16);
    EXPECT_EQ(bucket.size(), 1u);
    s.profile = dent({{2400, 0}});
    TwoDentBuckets::insert(states, bucket, s, 16);
    ASSERT_EQ(bucket.size(), 1u);
    EXPECT_EQ(states[static_cast<size_t>(bucket[0])].profile, dent({{2400, 0}}));
}

// One beam run: deck, pieces, node cap and keepPartial go in, and the expected fit, allFit, n,
// envelope, cap hit and combos come out.
struct BeamCase {
    const char* name;
    Xz deck;
    std::vector<std::pair<Xz, int32_t>> pieces;  // footprint (l, w), count
    int32_t nodeCap;
    uint8_t keepPartial;
    uint8_t fit;
    uint8_t allFit;
    int32_t n;       // -1: at most one
    int32_t env;     // -1: not checked
    uint8_t capHit;
    int32_t combos;  // -1: not checked
};

void PrintTo(const BeamCase& c, std::ostream* os) { *os << c.name; }

class TwoDentBeam : public DMasterFixture, public testing::WithParamInterface<BeamCase> {};

TEST_P(TwoDentBeam, FillsTheDeckFromOneEnd) {
    const BeamCase& c = GetParam();
    std::vector<uint32_t> ids;
    std::vector<int32_t> counts;
    for (const auto& [fp, n] : c.pieces) {
        // Each piece is registered through the fixture's plain, and its id is kept in step with
        // its count for fromVectors.
        ids.push_back(plain(fp.x, fp.z, 1));
        counts.push_back(n);
    }
    TwoDOptions o;
    o.algo = kTwoDTwoDent;
    o.nodeCap = c.nodeCap;
    o.keepPartial = c.keepPartial;
    const TwoDResult r = run2dAlgo(c.deck, JnList::fromVectors(ids, counts), o);
    EXPECT_EQ(r.fit, c.fit);
    EXPECT_EQ(r.allFit, c.allFit);
    // The two-dent beam reports complete as 0 in every case, and always uses at least one node and
    // one combo.
    EXPECT_EQ(r.complete, 0);
    if (c.n >= 0)
        EXPECT_EQ(r.n, c.n);
    else
        EXPECT_LE(r.n, 1);
    if (c.env >= 0) { EXPECT_EQ(r.env, c.env); }
    EXPECT_EQ(r.capHit, c.capHit);
    if (c.combos >= 0) { EXPECT_EQ(r.combos, static_cast<uint32_t>(c.combos)); }
    EXPECT_GT(r.nodes, 0u);
    EXPECT_GE(r.combos, 1u);
    EXPECT_TRUE(deckLayoutOk(r));
}

// On 1000 x 1000 only one 600 x 600 piece fits either way, so a request of two is partial: it is
// dropped without keepPartial and kept as one piece of 360000 with it. Two 600 x 500 and three 400
// x 500 pieces cover 600000 + 600000, the whole 1200000.
INSTANTIATE_TEST_SUITE_P(
    Cases, TwoDentBeam,
    testing::Values(
        BeamCase{"OnePieceAtTheOrigin", Xz(1200, 1000), {{Xz(400, 300), 1}}, 0, 0, 1, 1, 1, 120000, 0, 2},
        BeamCase{"NodeCapOneStopsAfterOnePosition", Xz(1200, 1000), {{Xz(400, 300), 3}}, 1, 1, 1, 0, -1, -1, 1, -1},
        BeamCase{"PartialAnswersDroppedWithoutKeepPartial", Xz(1000, 1000), {{Xz(600, 600), 2}}, 0, 0, 0, 0, 0, 0, 0,
                 -1},
        BeamCase{"PartialAnswerKept", Xz(1000, 1000), {{Xz(600, 600), 2}}, 0, 1, 1, 0, 1, 360000, 0, -1},
        BeamCase{"TwoTypesFillThePallet", Xz(1200, 1000), {{Xz(600, 500), 2}, {Xz(400, 500), 3}}, 0, 0, 1, 1, 5,
                 1200000, 0, -1}),
    [](const testing::TestParamInfo<BeamCase>& info) { return std::string(info.param.name); });


}  // namespace
