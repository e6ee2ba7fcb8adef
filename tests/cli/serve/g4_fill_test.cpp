#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <random>
#include <stdexcept>

#include "cli/serve/g4_queries.h"
#include "cli/serve/g4_test_doc.h"
#include "core/time_budget.h"
#include "solver/stacks/d_master_fixture.h"
#include "support/layout_checker.h"
#include "support/time_limit_bound.h"

using namespace g4test;

namespace {

G4EditDoc fillDoc(Xzy space, Xzy lwh, OrientSet orients) {
    G4EditDoc doc;
    doc.space = Cuboid::fromSize(space);
    doc.types.push_back(G4EditType{lwh.x, lwh.z, lwh.y, orients});
    return doc;
}

// Every carton of the result, one box each, for the independent checker.
std::vector<layout::Box> cartonsOf(const G4EditDoc& doc) {
    std::vector<layout::Box> boxes;
    for (const G4EditBlock& b : doc.blocks)
        for (const Cuboid& c : layout::unitsOfBlock(b.spc, b.n))
            boxes.push_back(layout::Box{c, static_cast<int>(b.jt), b.orient});
    return boxes;
}

// A fill that was served: the caller's blocks come first and unchanged, the
// appended blocks are exact grids of the chosen type, and all cartons lie in
// the space without overlapping.
void expectFillSound(const G4EditDoc& before, const G4FillResult& r, Idx jt = 0) {
    ASSERT_TRUE(r.error.empty()) << r.error;
    ASSERT_GE(r.doc.blocks.size(), before.blocks.size());
    for (size_t k = 0; k < before.blocks.size(); ++k) EXPECT_EQ(r.doc.blocks[k], before.blocks[k]) << k;
    int64_t added = 0;
    for (size_t k = before.blocks.size(); k < r.doc.blocks.size(); ++k) {
        const G4EditBlock& b = r.doc.blocks[k];
        EXPECT_EQ(b.jt, jt);
        added += int64_t{b.n.x} * b.n.z * b.n.y;
    }
    EXPECT_EQ(added, r.added_count);
    EXPECT_EQ(r.i_result, r.added_count > 0 ? static_cast<Idx>(before.blocks.size()) : kNoIdx);
    layout::Expectation want{r.doc.space, {}, -1};
    for (const G4EditType& t : r.doc.types) want.kinds.push_back(layout::Kind{Xzy(t.l, t.w, t.h), t.orients, -1});
    int64_t total = 0;
    for (const G4EditBlock& b : r.doc.blocks) total += int64_t{b.n.x} * b.n.z * b.n.y;
    want.expectedTotal = total;
    EXPECT_TRUE(layout::check(want, cartonsOf(r.doc)));
}

G4FillResult fill(const G4EditDoc& doc, int32_t limit = kG4FillNoLimit, Idx jt = 0) {
    const G4FillResult r = g4FillSolve(doc, jt, limit);
    if (r.error.empty() && r.status != kG4Refused) expectFillSound(doc, r, jt);
    return r;
}

// Fills intern footprints of their own: the footprint master is emptied
// after each test.
class G4Fill : public testing::Test {
protected:
    // A fill's own budget is five seconds: the answers pinned here are the
    // search's, whatever the machine's load. A test of that budget ends this
    // one first.
    std::optional<vuzi_test::LimitNoLoadReaches> unhurried_{std::in_place};

private:
    DMasterResetScope dMaster_;
};

TEST_F(G4Fill, AroundAFixedCube) {
    G4EditDoc doc = fillDoc(Xzy(600, 400, 350), Xzy(100, 100, 100), kAllOrients);
    addBlock(doc, Xzy(200, 100, 0), Xzy(1, 1, 1));
    const G4EditDoc copy = doc;
    const G4FillResult r = fill(doc);
    EXPECT_EQ(r.added_count, 71);
    EXPECT_EQ(r.status, kG4Legal);
    EXPECT_EQ(r.i_result, 1u);
    EXPECT_EQ(doc, copy);
    // Filling the full layout again changes nothing.
    const G4FillResult again = fill(r.doc);
    EXPECT_EQ(again.added_count, 0);
    EXPECT_EQ(again.i_result, kNoIdx);
    EXPECT_EQ(again.doc, r.doc);
    // The same input always gives the same blocks in the same order.
    EXPECT_EQ(fill(copy).doc, r.doc);
}

TEST_F(G4Fill, SupportsAndHoles) {
    // Three standing cartons whose tops form one face: one carton spans them.
    G4EditDoc seams = fillDoc(Xzy(200, 300, 400), Xzy(300, 200, 100), kAllOrients);
    for (int z : {0, 100, 200}) addBlock(seams, Xzy(0, z, 0), Xzy(1, 1, 1), 4);
    G4FillResult r = fill(seams);
    EXPECT_EQ(r.added_count, 1);
    EXPECT_EQ(r.doc.blocks.back().spc, Cuboid(0, 0, 300, 200, 300, 400));

    // A 50 mm hole between two tops is never bridged.
    G4EditDoc hole = fillDoc(Xzy(650, 200, 200), Xzy(300, 200, 100), kUprightOrients);
    addBlock(hole, Xzy(0, 0, 0), Xzy(1, 1, 1));
    addBlock(hole, Xzy(350, 0, 0), Xzy(1, 1, 1));
    r = fill(hole);
    EXPECT_EQ(r.added_count, 2);
    for (size_t k = 2; k < r.doc.blocks.size(); ++k)
        EXPECT_FALSE(r.doc.blocks[k].spc.x1 > 300 && r.doc.blocks[k].spc.x0 < 350);

    // Beneath a hanging carton the fill repairs its support, then fills its top.
    G4EditDoc hanging = fillDoc(Xzy(100, 100, 400), Xzy(100, 100, 100), kAllOrients);
    addBlock(hanging, Xzy(0, 0, 100), Xzy(1, 1, 1));
    EXPECT_EQ(g4EditEvaluate(hanging, G4EditCmd{}).status, kG4Warnings);
    r = fill(hanging);
    EXPECT_EQ(r.added_count, 3);
    EXPECT_EQ(r.status, kG4Legal);

    // A pair resting on a carton that hangs 150 mm up is no fill surface.
    G4EditDoc chain = fillDoc(Xzy(1000, 200, 450), Xzy(300, 200, 100), kUprightOrients);
    addBlock(chain, Xzy(0, 0, 150), Xzy(1, 1, 1));
    addBlock(chain, Xzy(0, 0, 250), Xzy(1, 1, 1));
    r = fill(chain);
    EXPECT_EQ(r.added_count, 9);
    EXPECT_EQ(r.status, kG4Warnings);
    EXPECT_TRUE(hasViolation(r, "unsupported", 0));
    for (size_t k = 2; k < r.doc.blocks.size(); ++k)
        EXPECT_FALSE(r.doc.blocks[k].spc.x0 < 300 && r.doc.blocks[k].spc.y1 > 150);
}

TEST_F(G4Fill, LimitsCapOnlyWhatIsAdded) {
    G4EditDoc doc = fillDoc(Xzy(400, 400, 400), Xzy(100, 100, 100), kAllOrients);
    addBlock(doc, Xzy(0, 0, 0), Xzy(1, 1, 2));
    for (int32_t limit : {0, 1, 7, 17, 62, 100}) EXPECT_EQ(fill(doc, limit).added_count, std::min(limit, 62)) << limit;

    G4EditDoc upright = fillDoc(Xzy(200, 300, 300), Xzy(300, 200, 100), kUprightOrients);
    G4FillResult r = fill(upright);
    EXPECT_EQ(r.added_count, 3);
    for (const G4EditBlock& b : r.doc.blocks) EXPECT_EQ(b.orient, 1);
    upright.space = Cuboid::fromSize(Xzy(200, 100, 300));
    EXPECT_EQ(fill(upright).added_count, 0);
    upright.types[0].orients = kAllOrients;
    EXPECT_EQ(fill(upright).added_count, 1);
}

TEST_F(G4Fill, MixedOrientationCountsHoldUnderEveryLimit) {
    struct Case {
        Xzy lwh;
        Xzy space;
        OrientSet orients;
        int32_t full;
    };
    const Case cases[] = {
        {{200, 300, 500}, {1500, 2500, 700}, kAllOrients, 86},
        {{200, 300, 400}, {600, 1100, 700}, kAllOrients, 17},
        {{200, 300, 400}, {800, 2300, 700}, kAllOrients, 51},
        {{200, 300, 300}, {1600, 2000, 700}, kAllOrients, 115},
        {{409, 279, 250}, {1000, 1200, 250}, kUprightOrients, 9},
    };
    for (const Case& c : cases) {
        const G4EditDoc doc = fillDoc(c.space, c.lwh, c.orients);
        for (int32_t limit : {1, c.full / 2, c.full - 1, c.full})
            EXPECT_EQ(fill(doc, limit).added_count, limit) << c.full << " limit " << limit;
        EXPECT_GE(fill(doc).added_count, c.full);
    }
}

TEST_F(G4Fill, RefusedInputsComeBackUnchanged) {
    const G4EditDoc s = fillDoc(Xzy(600, 400, 300), Xzy(100, 100, 100), kAllOrients);
    struct Case {
        const char* name;
        G4EditDoc doc;
        Idx jt;
        const char* error;  // "" for a refused answer without an error code
    };
    std::vector<Case> cases;
    cases.push_back({"no type 1", s, 1, "bad_type"});
    {
        G4EditDoc d = s;
        addBlock(d, Xzy(0, 0, 0), Xzy(1, 1, 1));
        addBlock(d, Xzy(50, 0, 0), Xzy(1, 1, 1));
        cases.push_back({"overlap", d, 0, ""});
    }
    {
        G4EditDoc d = s;
        addBlock(d, Xzy(550, 0, 0), Xzy(1, 1, 1));
        cases.push_back({"outside", d, 0, ""});
        d.blocks[0].spc.x1 = 599;
        cases.push_back({"not a grid", d, 0, "block_not_grid"});
    }
    {
        G4EditDoc d = s;
        addBlock(d, Xzy(0, 0, 0), Xzy(1, 1, 1), 4);
        d.types[0].orients = kUprightOrients;
        cases.push_back({"orientation", d, 0, ""});
    }
    {
        G4EditDoc d = s;
        d.space.y1 = 0;
        cases.push_back({"empty space", d, 0, "bad_space"});
    }
    cases.push_back({"count", fillDoc(Xzy(32000, 32000, 32000), Xzy(1, 1, 1), kAllOrients), 0, "count_limit"});
    cases.push_back({"dimension", fillDoc(Xzy(32767, 100, 100), Xzy(100, 100, 100), kAllOrients), 0, "dimension_limit"});
    {
        G4EditDoc d = s;
        d.types[0].w = 0;
        cases.push_back({"sizeless type", d, 0, "bad_type"});
    }
    for (const Case& c : cases) {
        const G4FillResult r = g4FillSolve(c.doc, c.jt, kG4FillNoLimit);
        EXPECT_EQ(r.status, kG4Refused) << c.name;
        EXPECT_EQ(r.error, c.error) << c.name;
        EXPECT_EQ(r.added_count, 0) << c.name;
        EXPECT_EQ(r.doc.blocks, c.doc.blocks) << c.name;
    }
    // The orientation refusal names the block.
    EXPECT_TRUE(hasViolation(g4FillSolve(cases[4].doc, 0, kG4FillNoLimit), "orientation_not_allowed", 0));
}

TEST_F(G4Fill, CheckerboardFloorFillsToEightHundred) {
    G4EditDoc doc = fillDoc(Xzy(2000, 2000, 200), Xzy(100, 100, 100), kAllOrients);
    for (int i = 0; i < 20; ++i)
        for (int j = 0; j < 20; ++j)
            if ((i + j) % 2 == 0) addBlock(doc, Xzy(100 * j, 100 * i, 0), Xzy(1, 1, 1));
    const G4FillResult r = fill(doc);
    EXPECT_EQ(r.doc.blocks.size() >= 200, true);
    EXPECT_EQ(r.added_count, 600);
}

// --- the process-wide state a fill borrows ---

struct SolverStateSnapshot {
    uint8_t mode, depth;
    int32_t computeMode;
    bool useCache;
    size_t entries;
    const T* first;

    static SolverStateSnapshot take() {
        return {theSettings.spaceFillMode,       theSettings.spaceFillDepth, theSettings.t.computeMode,
                theSettings.t.qUseRecipeCache.value, theTMaster.size(),
                theTMaster.size() > 0 ? &theTMaster.at(0) : nullptr};
    }
    bool operator==(const SolverStateSnapshot&) const = default;
};

// Puts the settings and the master back however a test ends.
struct CallerState {
    TMaster master = std::move(theTMaster);
    Settings settings = theSettings;
    ~CallerState() {
        theTMaster = std::move(master);
        theSettings = settings;
    }
};

TEST_F(G4Fill, UsesTheDocumentsTypeAndRestoresTheSolverState) {
    CallerState keep;
    theTMaster = TMaster();
    theTMaster.internSize(600, 400, 300, kAllOrients);
    theTMaster.internSize(500, 500, 500, kUprightOrients);
    theSettings.t.setComputeMode(kComputeCache);
    theSettings.spaceFillMode = 1;
    theSettings.spaceFillDepth = 3;
    const SolverStateSnapshot before = SolverStateSnapshot::take();
    const TSettings tBefore = theSettings.t;
    const size_t drTables = theDrMemo.size();

    G4EditDoc doc = fillDoc(Xzy(200, 200, 200), Xzy(200, 200, 100), kAllOrients);
    doc.types.push_back(G4EditType{100, 100, 100, kUprightOrients});  // builds a footprint table
    addBlock(doc, Xzy(0, 0, 0), Xzy(1, 1, 1));
    const G4FillResult r = g4FillSolve(doc, 1, kG4FillNoLimit);
    expectFillSound(doc, r, 1);
    EXPECT_EQ(r.added_count, 4);
    EXPECT_EQ(SolverStateSnapshot::take(), before);
    EXPECT_EQ(theSettings.t, tBefore);
    EXPECT_EQ(theDrMemo.size(), drTables);
    EXPECT_EQ(theTMaster.internSize(600, 400, 300, kAllOrients), 0u);
    EXPECT_EQ(theTMaster.internSize(500, 500, 500, kUprightOrients), 1u);
    EXPECT_EQ(theTMaster.size(), 2u);
}

TEST_F(G4Fill, StateIsRestoredWhenTheFillFailsMidway) {
    CallerState keep;
    theTMaster = TMaster();
    theTMaster.internSize(610, 410, 310, kAllOrients);
    theSettings.t.setComputeMode(kComputeAuto);
    theSettings.spaceFillMode = 1;
    theSettings.spaceFillDepth = 0;
    const SolverStateSnapshot before = SolverStateSnapshot::take();

    // A spent budget stops the space fill at its first count.
    const G4EditDoc doc = fillDoc(Xzy(2352, 12032, 2698), Xzy(600, 400, 350), kAllOrients);
    unhurried_.reset();
    {
        TimeBudget spent(-1);
        const G4FillResult r = g4FillSolve(doc, 0, kG4FillNoLimit);
        EXPECT_EQ(r.error, "time_limit");
        EXPECT_EQ(r.status, kG4Refused);
        EXPECT_EQ(r.added_count, 0);
        EXPECT_EQ(r.doc, doc);
    }
    EXPECT_EQ(SolverStateSnapshot::take(), before);

    // An exception inside the scope leaves it too.
    try {
        FillSolverScope scope;
        EXPECT_EQ(theTMaster.size(), 0u);
        EXPECT_EQ(theSettings.t.computeMode, kComputeDirect);
        EXPECT_FALSE(theSettings.t.qUseRecipeCache.value);
        EXPECT_EQ(theSettings.spaceFillMode, 0);
        EXPECT_EQ(theSettings.spaceFillDepth, 2);
        theTMaster.internSize(100, 100, 100, kAllOrients);
        throw std::runtime_error("midway");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(SolverStateSnapshot::take(), before);
}

TEST(G4FillSupport, SafeFlagsFollowTheChainDown) {
    G4EditDoc doc = fillDoc(Xzy(2000, 2000, 2000), Xzy(100, 100, 100), kAllOrients);
    addBlock(doc, Xzy(0, 0, 100), Xzy(2, 1, 1));  // 0: stands on two cartons
    addBlock(doc, Xzy(0, 0, 0), Xzy(1, 1, 1));    // 1: floor
    addBlock(doc, Xzy(100, 0, 0), Xzy(1, 1, 1));  // 2: floor
    addBlock(doc, Xzy(500, 0, 100), Xzy(1, 1, 1));  // 3: hangs
    addBlock(doc, Xzy(500, 0, 200), Xzy(1, 1, 1));  // 4: on the hanging one
    addBlock(doc, Xzy(50, 0, 200), Xzy(1, 1, 1));   // 5: across the seam of 0's top
    EXPECT_EQ(safeSupportFlags(doc), (std::vector<uint8_t>{1, 1, 1, 0, 0, 1}));
}

TEST(G4FillSupport, FreeBoxesJoinRowsOfEqualRuns) {
    G4EditDoc doc = fillDoc(Xzy(1000, 1000, 500), Xzy(100, 100, 100), kAllOrients);
    addBlock(doc, Xzy(0, 0, 0), Xzy(4, 2, 1));      // 400 x 200 x 100 at the front left
    addBlock(doc, Xzy(600, 600, 300), Xzy(2, 2, 1));  // a lid hanging at 300..400
    const std::vector<uint8_t> flags = safeSupportFlags(doc);
    const std::vector<Cuboid> floor = fillFreeBoxes(doc, 0, flags);
    const std::vector<Cuboid> want = {
        {400, 0, 0, 1000, 200, 500}, {0, 200, 0, 1000, 600, 500},   {0, 600, 0, 600, 800, 500},
        {600, 600, 0, 800, 800, 300}, {800, 600, 0, 1000, 800, 500}, {0, 800, 0, 1000, 1000, 500},
    };
    EXPECT_EQ(floor, want);
    const std::vector<Cuboid> top = fillFreeBoxes(doc, 100, flags);
    ASSERT_EQ(top.size(), 1u);
    EXPECT_EQ(top[0], Cuboid(0, 0, 100, 400, 200, 500));
    EXPECT_TRUE(fillFreeBoxes(doc, 400, flags).empty());  // the lid's top is not carried down
}

// The free boxes by their definition: the whole grid of cells of the grid
// lines, each with its support and ceiling, then runs joined row by row.
std::vector<Cuboid> referenceFreeBoxes(const G4EditDoc& doc, int16_t level, const std::vector<uint8_t>& flags) {
    std::vector<int16_t> xs{doc.space.x0, doc.space.x1}, zs{doc.space.z0, doc.space.z1};
    for (const G4EditBlock& b : doc.blocks) {
        if (b.spc.y1 < level) continue;
        xs.insert(xs.end(), {b.spc.x0, b.spc.x1});
        zs.insert(zs.end(), {b.spc.z0, b.spc.z1});
    }
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    std::sort(zs.begin(), zs.end());
    zs.erase(std::unique(zs.begin(), zs.end()), zs.end());
    if (xs.size() < 2 || zs.size() < 2) return {};
    const size_t nx = xs.size() - 1, nz = zs.size() - 1;
    std::vector<std::vector<bool>> supported(nz, std::vector<bool>(nx, level == doc.space.y0));
    std::vector<std::vector<int16_t>> ceiling(nz, std::vector<int16_t>(nx, doc.space.y1));
    for (size_t k = 0; k < doc.blocks.size(); ++k) {
        const Cuboid& c = doc.blocks[k].spc;
        if (c.y1 < level) continue;
        for (size_t row = 0; row < nz; ++row) {
            for (size_t col = 0; col < nx; ++col) {
                if (xs[col] < c.x0 || xs[col + 1] > c.x1 || zs[row] < c.z0 || zs[row + 1] > c.z1) continue;
                if (c.y1 == level) {
                    if (flags[k]) supported[row][col] = true;
                } else {
                    ceiling[row][col] = std::min(ceiling[row][col], std::max(level, c.y0));
                }
            }
        }
    }
    std::vector<Cuboid> boxes;
    std::vector<std::array<size_t, 4>> previous;  // x start, x end, ceiling, box
    for (size_t row = 0; row < nz; ++row) {
        std::vector<std::array<size_t, 4>> current;
        for (size_t col = 0; col < nx;) {
            if (!supported[row][col] || ceiling[row][col] <= level) {
                ++col;
                continue;
            }
            size_t end = col + 1;
            while (end < nx && supported[row][end] && ceiling[row][end] == ceiling[row][col]) ++end;
            std::array<size_t, 4> run{col, end, static_cast<size_t>(ceiling[row][col]), 0};
            bool joined = false;
            for (const auto& p : previous) {
                if (p[0] == run[0] && p[1] == run[1] && p[2] == run[2]) {
                    run[3] = p[3];
                    boxes[run[3]].z1 = zs[row + 1];
                    joined = true;
                }
            }
            if (!joined) {
                run[3] = boxes.size();
                boxes.emplace_back(xs[col], zs[row], level, xs[end], zs[row + 1], ceiling[row][col]);
            }
            current.push_back(run);
            col = end;
        }
        previous = current;
    }
    return boxes;
}

// Random stacks, bridges, lids and blocks through the walls: the free boxes
// of every level agree with the grid of cells, box for box and in order.
TEST(G4FillSupport, FreeBoxesAgreeWithTheGridOfCells) {
    std::mt19937 rng(23);
    size_t seenBoxes = 0;
    for (int round = 0; round < 300; ++round) {
        G4EditDoc doc = fillDoc(Xzy(1000, 1200, 600), Xzy(100, 100, 100), kAllOrients);
        doc.types.push_back(G4EditType{50, 150, 100, kAllOrients});
        const int count = static_cast<int>(rng() % 25);
        for (int k = 0; k < count; ++k) {
            const Idx jt = rng() % 2;
            const Xzy lo(static_cast<int>(rng() % 24) * 50 - 100, static_cast<int>(rng() % 26) * 50 - 50,
                         static_cast<int>(rng() % 4) * 100);
            addBlock(doc, lo, Xzy(1 + rng() % 4, 1 + rng() % 4, 1 + rng() % 2), static_cast<uint8_t>(rng() % 2), jt);
        }
        std::vector<uint8_t> flags = safeSupportFlags(doc);
        if (round % 3 == 0)
            for (uint8_t& f : flags) f = static_cast<uint8_t>(rng() % 2);  // flags of another document
        for (int16_t level : {0, 50, 100, 200, 300, 400, 600}) {
            const std::vector<Cuboid> want = referenceFreeBoxes(doc, level, flags);
            ASSERT_EQ(fillFreeBoxes(doc, level, flags), want) << "round " << round << " level " << level;
            seenBoxes += want.size();
        }
    }
    EXPECT_GT(seenBoxes, 3000u);
}

// Blocks on the floor's diagonal leave about twice as many rows and columns
// as blocks; the free boxes are the strips beside each block and the rows
// between them, found without a grid of rows times columns.
TEST(G4FillSupport, FreeBoxesBesideADiagonal) {
    G4EditDoc doc = fillDoc(Xzy(32000, 32000, 100), Xzy(1, 1, 1), kAllOrients);
    const int n = 4000;
    for (int k = 0; k < n; ++k) addBlock(doc, Xzy(2 * k, 2 * k, 0), Xzy(1, 1, 1));
    const std::vector<Cuboid> boxes = fillFreeBoxes(doc, 0, safeSupportFlags(doc));
    // Row of block k: left of it (none for k = 0) and right of it; the row
    // after it spans the floor; the last row runs from the last block's far
    // side to the door.
    ASSERT_EQ(boxes.size(), size_t{3 * n - 1});
    EXPECT_EQ(boxes[0], Cuboid(1, 0, 0, 32000, 1, 100));
    EXPECT_EQ(boxes[1], Cuboid(0, 1, 0, 32000, 2, 100));
    EXPECT_EQ(boxes[2], Cuboid(0, 2, 0, 2, 3, 100));
    EXPECT_EQ(boxes[3], Cuboid(3, 2, 0, 32000, 3, 100));
    EXPECT_EQ(boxes.back(), Cuboid(0, 2 * n - 1, 0, 32000, 32000, 100));
}

}  // namespace
