/*
 * Exercises the two-dimensional brute-force deck search. Brute2d::greedy builds a starting layout,
 * and Brute2d::solve searches from it under a mode and a node cap. Every answer goes through
 * deckLayoutOk, so bounds, overlaps and the area sum are checked one way throughout. Parameterized
 * cases pin the covered area, envelope, completion flag and node count where they are known, and
 * also check each placement's type, footprint and per-type count. Smaller tests probe
 * reachablePositions, DeckRegion and anchorKey, run a full node budget on a small thread stack,
 * and drive run2dAlgo with and without keepPartial.
 */
#include "solver/deck2d/brute2d.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <vector>

#include "core/jn_list.h"
#include "solver/deck2d/deck_check.h"
#include "solver/stacks/d_master_fixture.h"

namespace {

// Builds a DeckType from a footprint list and a count, moving the list in; every case below is
// built through it.
DeckType deckType(std::vector<Xz> footprints, int32_t count) { return DeckType{std::move(footprints), count}; }

TEST(Brute2dTest, GreedyPushesTheSecondPieceIntoTheOppositeCorner) {
    const std::vector<DeckType> types = {deckType({Xz(400, 300)}, 2)};
    // On 1200 by 1000 the first 400 by 300 piece lands at the origin and the second is pushed to
    // (800, 700)-(1200, 1000), flush with the far corner; greedy explores no nodes and reports
    // complete as 0.
    const Brute2dResult g = Brute2d::greedy(Xz(1200, 1000), types, 0, 0);
    ASSERT_EQ(g.placements.size(), 2u);
    EXPECT_EQ(g.placements[0].rect, Rect4(0, 0, 400, 300));
    EXPECT_EQ(g.placements[1].rect, Rect4(800, 700, 1200, 1000));
    EXPECT_EQ(g.nodes, 0u);
    EXPECT_EQ(g.complete, 0);
    EXPECT_TRUE(deckLayoutOk(Xz(1200, 1000), g));
}

// One row of the table: deck, types, search mode and node cap go in, and the expected area,
// envelope, completion flag and node count come out, with -1 turning a check off.
struct SearchCase {
    const char* name;
    Xz deck;
    std::vector<DeckType> types;
    uint8_t mode;
    int32_t nodeCap;
    int32_t area;      // -1: not checked
    int32_t env;       // -1: not checked
    uint8_t complete;
    int64_t nodes;     // -1: not checked
};

// Lets gtest print a failing case by its name instead of by its bytes.
void PrintTo(const SearchCase& c, std::ostream* os) { *os << c.name; }

class Brute2dSearch : public testing::TestWithParam<SearchCase> {};

TEST_P(Brute2dSearch, FindsTheLargestCover) {
    const SearchCase& c = GetParam();
    const Brute2dResult r = Brute2d::solve(c.deck, c.types, Brute2dOptions{c.mode, c.nodeCap, 0});
    if (c.area >= 0) { EXPECT_EQ(r.area, c.area); }
    if (c.env >= 0) { EXPECT_EQ(r.env, c.env); }
    EXPECT_EQ(r.complete, c.complete);
    if (c.nodes >= 0) { EXPECT_EQ(r.nodes, c.nodes); }
    EXPECT_TRUE(deckLayoutOk(c.deck, r));
    // Never worse than the greedy it starts from.
    EXPECT_GE(r.area, Brute2d::greedy(c.deck, c.types, c.mode, 0).area);
    // Counts placements per type so that no type is used more often than its count; the asserts
    // first keep p.type and p.footprint inside the vectors they index.
    std::vector<int32_t> used(c.types.size(), 0);
    for (const Brute2dPlacement& p : r.placements) {
        ASSERT_LT(p.type, c.types.size());
        ASSERT_LT(p.footprint, c.types[p.type].footprints.size());
        // Each rect must have exactly the size of the footprint it names.
        EXPECT_EQ(p.rect.size(), c.types[p.type].footprints[p.footprint]);
        ++used[p.type];
    }
    for (size_t t = 0; t < used.size(); ++t) EXPECT_LE(used[t], c.types[t].count);
}

const std::vector<DeckType> kTwoOf400x300 = {deckType({Xz(400, 300)}, 2)};
const std::vector<DeckType> kSticksAndSquare = {deckType({Xz(300, 100), Xz(100, 300)}, 4),
                                                deckType({Xz(200, 200)}, 1)};
const std::vector<DeckType> kTenTurnable = {deckType({Xz(400, 300), Xz(300, 400)}, 10)};

// Worked values: two 400 x 300 pieces cover 240000 and, in opposite corners, span the whole
// 1200000 envelope. Four 200 x 200 squares, or four 30000 sticks plus one 40000 square, cover the
// 400 x 400 deck's 160000 in mode 0 and in mode 1. Ten 120000 pieces fill 1200000. Under a cap of
// 1 the last case expects complete 0 and exactly 2 nodes.
INSTANTIATE_TEST_SUITE_P(
    Cases, Brute2dSearch,
    testing::Values(
        SearchCase{"TwoPiecesEndInOppositeCorners", Xz(1200, 1000), kTwoOf400x300, 0, 200000, 240000, 1200000, 1, -1},
        SearchCase{"FourSquaresFillTheDeck", Xz(400, 400), {deckType({Xz(200, 200)}, 4)}, 0, 200000, 160000, 160000,
                   1, -1},
        SearchCase{"SticksAroundASquareFreeCorners", Xz(400, 400), kSticksAndSquare, 0, 500000, 160000, -1, 1, -1},
        SearchCase{"SticksAroundASquareReachableGrid", Xz(400, 400), kSticksAndSquare, 1, 500000, 160000, -1, 1, -1},
        SearchCase{"TenTurnablePiecesFillThePallet", Xz(1200, 1000), kTenTurnable, 0, 200000, 1200000, -1, 1, -1},
        // Two turned pieces fill the same area side by side (the block patterns'
        // 800 x 500 envelope) or pushed into opposite corners (850 x 600): the
        // search takes the larger envelope. The greedy's first piece lies
        // unturned and leaves no room for a second.
        SearchCase{"EqualAreaTakesTheLargerEnvelope", Xz(850, 600), {deckType({Xz(500, 400), Xz(400, 500)}, 2)}, 0,
                   200000, 400000, 510000, 1, -1},
        // The root node runs; the first child it enters passes the cap.
        SearchCase{"NodeCapOneStopsAtTheFirstChild", Xz(1000, 1000), kTenTurnable, 0, 1, -1, -1, 0, 2}),
    [](const testing::TestParamInfo<SearchCase>& info) { return std::string(info.param.name); });

TEST(Brute2dTest, ReachablePositionsAreSumsOfExtents) {
    const std::vector<DeckType> types = {deckType({Xz(300, 100), Xz(100, 300)}, 2)};
    // With extents 300 and 100 every multiple of 100 below 700 is reached, but 700 is not; on 250
    // the list stops at 200, so only positions strictly below the length appear.
    EXPECT_EQ(Brute2d::reachablePositions(700, types, true),
              (std::vector<int16_t>{0, 100, 200, 300, 400, 500, 600}));
    EXPECT_EQ(Brute2d::reachablePositions(250, types, true), (std::vector<int16_t>{0, 100, 200}));
}

TEST(Brute2dTest, RegionProbesAndQuadrants) {
    DeckRegion region;
    region.regions = {Rect4(0, 0, 400, 400)};
    region.placed = {Rect4(0, 0, 200, 100)};
    // Touching the placed rectangle's edge at x 200 is allowed, but overlapping it by one unit
    // (199) or leaving the region by one (401) is not.
    EXPECT_TRUE(region.canPlace(Rect4(200, 0, 400, 100)));
    EXPECT_FALSE(region.canPlace(Rect4(199, 0, 399, 100)));
    EXPECT_FALSE(region.canPlace(Rect4(300, 0, 401, 100)));
    // (200, 100): only the quadrant under the placed rectangle is taken.
    EXPECT_EQ(region.freeQuadrants(Xz(200, 100)).size(), 3u);
    // At (0, 100) the two quadrants with x below 0 lie outside the region, and the one with x
    // above 0 and z below 100 is the placed rectangle, so one quadrant remains.
    const std::vector<Corner> corner = region.freeQuadrants(Xz(0, 100));
    ASSERT_EQ(corner.size(), 1u);
    EXPECT_EQ(corner[0], (Corner{1, 3}));
    // After refreshCoordinates, xs and zs hold the sorted distinct edges of the region and the
    // placed rectangle.
    region.refreshCoordinates();
    EXPECT_EQ(region.xs, (std::vector<int16_t>{0, 200, 400}));
    EXPECT_EQ(region.zs, (std::vector<int16_t>{0, 100, 400}));
    // The first argument lands in the high 32 bits of the key, and the other two add 23 here.
    EXPECT_EQ(anchorKey(3, 5, Corner{0, 2}), (uint64_t{3} << 32) + 20 + 3);
}

// A full node budget on an open mix runs on a 256 KiB thread stack: the
// search keeps its path on the heap, however deep it goes.
TEST(Brute2dTest, AFullNodeBudgetRunsOnASmallStack) {
    // Holds the types and the result, so the thread reaches both through the single void pointer
    // that pthread_create passes.
    struct Job {
        std::vector<DeckType> types = {deckType({Xz(377, 234), Xz(234, 377)}, 4), deckType({Xz(753, 343), Xz(343, 753)}, 2),
                                       deckType({Xz(612, 257), Xz(257, 612)}, 3), deckType({Xz(487, 391), Xz(391, 487)}, 2),
                                       deckType({Xz(420, 311), Xz(311, 420)}, 3)};
        Brute2dResult result;
    } job;
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    // The stack size goes on the attributes before pthread_create, so solve runs with only 256 KiB
    // of stack.
    pthread_attr_setstacksize(&attr, 256 * 1024);
    pthread_t thread;
    ASSERT_EQ(pthread_create(
                  &thread, &attr,
                  [](void* p) -> void* {
                      Job& j = *static_cast<Job*>(p);
                      j.result = Brute2d::solve(Xz(1200, 1000), j.types, Brute2dOptions{0, 200000, 0});
                      return nullptr;
                  },
                  &job),
              0);
    // Joins before job.result is read, because the thread writes it.
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
    // 200001 is the cap of 200000 plus the node that passes it, just as a cap of 1 gives 2 in
    // NodeCapOneStopsAtTheFirstChild.
    EXPECT_EQ(job.result.nodes, 200001u);
    EXPECT_EQ(job.result.complete, 0);
    EXPECT_TRUE(deckLayoutOk(Xz(1200, 1000), job.result));
}

using RunBrute2dTest = DMasterFixture;

TEST_F(RunBrute2dTest, WholeRequestOrNothingUnlessPartialAnswersCount) {
    const uint32_t big = plain(600, 500);
    const JnList* request = JnList::fromVectors({big}, {5});  // four fit on 1200 x 1000
    TwoDOptions o;
    o.algo = kTwoDBrute;
    o.nodeCap = 20000;
    o.keepPartial = 1;
    // With keepPartial 1, the four pieces that fit (4 x 300000 = 1200000) come back: fit is set,
    // allFit is not, and lz reaches the deck's full 1000.
    const TwoDResult partial = run2dAlgo(Xz(1200, 1000), request, o);
    EXPECT_EQ(partial.fit, 1);
    EXPECT_EQ(partial.allFit, 0);
    EXPECT_EQ(partial.n, 4);
    EXPECT_EQ(partial.area, 1200000);
    EXPECT_EQ(partial.lz, 1000);
    EXPECT_TRUE(deckLayoutOk(partial));
    o.keepPartial = 0;
    // With keepPartial 0 the same request returns no placements, footprints or envelope, though
    // nodes shows the search ran.
    const TwoDResult whole = run2dAlgo(Xz(1200, 1000), request, o);
    EXPECT_EQ(whole.fit, 0);
    EXPECT_EQ(whole.placed, nullptr);
    EXPECT_TRUE(whole.extraction.footprints.empty());
    EXPECT_EQ(whole.env, 0);
    EXPECT_GT(whole.nodes, 0u);
    // A request of exactly four is whole, so allFit is set without keepPartial.
    const TwoDResult four = run2dAlgo(Xz(1200, 1000), JnList::fromVectors({big}, {4}), o);
    EXPECT_EQ(four.allFit, 1);
    EXPECT_TRUE(deckLayoutOk(four));
    // A type that stands on the deck in no orientation: nothing at all.
    const TwoDResult none = run2dAlgo(Xz(400, 400), request, o);
    // A 600 by 500 piece fits a 400 by 400 deck in neither orientation, so the run is complete
    // with zero nodes and still reports the request it was given.
    EXPECT_EQ(none.complete, 1);
    EXPECT_EQ(none.nodes, 0u);
    EXPECT_EQ(none.request, request);
}

}  // namespace
