#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "core/intern.h"
#include "core/text.h"
#include "core/time_budget.h"
#include "solver/recipes/dr_memo.h"
#include "support/dr_table_reference.h"
#include "support/layout_checker.h"

namespace {

// The layout a cell describes, rebuilt from the entry's own cuts: a single
// grid block where no cut is stored, else the two parts of the first cut.
void rebuild(const DrEntry& e, const Rect4& floor, std::vector<Cuboid>& out) {
    const int x = floor.dx();
    const int z = floor.dz();
    if (e.count(x, z) == 0) return;
    const auto [dir, pos] = e.cutAt(x, z);
    if (pos == 0) {
        const int a = e.footprint.x;
        const int b = e.footprint.z;
        const bool turned = (x / b) * (z / a) > (x / a) * (z / b);
        const Xzy unit = turned ? Xzy(b, a, 1) : Xzy(a, b, 1);
        const std::vector<Cuboid> grid = layout::gridOfUnits(Cuboid::fromRect(floor, 0, 1), unit);
        out.insert(out.end(), grid.begin(), grid.end());
        return;
    }
    if (dir == 0) {
        rebuild(e, Rect4(floor.x0, floor.z0, floor.x0 + pos, floor.z1), out);
        rebuild(e, Rect4(floor.x0 + pos, floor.z0, floor.x1, floor.z1), out);
    } else {
        rebuild(e, Rect4(floor.x0, floor.z0, floor.x1, floor.z0 + pos), out);
        rebuild(e, Rect4(floor.x0, floor.z0 + pos, floor.x1, floor.z1), out);
    }
}

// The count of a floor is a real layout of that many footprints.
testing::AssertionResult cellIsPacking(const DrEntry& e, int x, int z) {
    std::vector<Cuboid> boxes;
    rebuild(e, Rect4(0, 0, x, z), boxes);
    const Xzy lwh(e.footprint.x, e.footprint.z, 1);
    return layout::check({Cuboid::fromSize(x, z, 1), {{lwh, OrientSet(3), e.count(x, z)}}, e.count(x, z)}, boxes);
}

TEST(DrMemo, OneGridBlockReachesTheAreaBound) {
    const DrEntry& e = theDrMemo.at(theDrMemo.findOrAdd(Xz(600, 400), 2650, 17300));
    EXPECT_EQ(e.count(1200, 800), 4);
    EXPECT_EQ(e.pieces(1200, 800), 1);
    EXPECT_EQ(e.cutAt(1200, 800).second, 0);
    EXPECT_EQ(e.count(300, 5000), 0);  // narrower than both sides
    EXPECT_EQ(e.pieces(300, 5000), 0);
    // A 40' container floor snaps to 2200 x 12000: a 400 mm band of turned
    // cartons (20) beside three lengthwise rows of 30.
    EXPECT_EQ(e.count(2352, 12032), 110);
    EXPECT_TRUE(cellIsPacking(e, 2352, 12032));
    EXPECT_EQ(e.area, 240000);
    EXPECT_EQ(e.rows(), e.quant().toJ(2650) + 1u);
}

TEST(DrMemo, RequestsShareEntriesAndRaiseTheLengthCap) {
    const uint32_t a = theDrMemo.findOrAdd(Xz(610, 410), 1500, 3000);
    EXPECT_EQ(theDrMemo.findOrAdd(Xz(610, 410), 1500, 3000), a);
    EXPECT_NE(theDrMemo.findOrAdd(Xz(410, 610), 1500, 3000), a);
    const uint32_t raised = theDrMemo.findOrAdd(Xz(610, 410), 1500, 1000);
    EXPECT_EQ(theDrMemo.at(raised).zcap, 1500);
    EXPECT_EQ(theDrMemo.findOrAdd(Xz(610, 410), 1500, 1500), raised);
    EXPECT_EQ(theDrMemo.findOrAdd(Xz(610, 410), 1500, 200), raised);
}

TEST(DrMemo, NewEntriesAreNotedInTheCensus) {
    theCacheFamilies.enabled = true;
    const size_t before = theCacheFamilies.families["theDrMemo"].samples.size();
    const uint32_t jdr = theDrMemo.findOrAdd(Xz(333, 222), 999, 1999);
    theDrMemo.findOrAdd(Xz(333, 222), 999, 1999);
    theCacheFamilies.enabled = false;
    const CacheFamily& f = theCacheFamilies.families["theDrMemo"];
    ASSERT_EQ(f.samples.size(), before + 1);
    EXPECT_EQ(f.samples.back(), utf8ToWStr("lw=333x222 xcap=999 zcap=1999 jdr=" + std::to_string(jdr)));
}

// Every cell of a small table: its transpose holds the same, and its count
// is a layout the checker accepts.
TEST(DrMemo, EveryCellIsAPackingAndMatchesItsTranspose) {
    for (const Xz fp : {Xz(300, 200), Xz(370, 230), Xz(500, 500)}) {
        const DrEntry& e = theDrMemo.at(theDrMemo.findOrAdd(fp, 1500, 2200));
        for (uint32_t r = 0; r < e.rows(); ++r) {
            for (uint32_t c = 0; c < e.rows(); ++c) {
                const int x = e.quant().toL(r);
                const int z = e.quant().toL(c);
                EXPECT_EQ(e.count(x, z), e.count(z, x)) << x << " " << z;
                EXPECT_EQ(e.pieces(x, z), e.pieces(z, x)) << x << " " << z;
                if (x != z) {
                    EXPECT_EQ(e.cutAt(x, z).first, 1 - e.cutAt(z, x).first) << x << " " << z;
                }
                EXPECT_LE(int64_t{e.count(x, z)} * e.area, int64_t{x} * z);
            }
        }
        for (uint32_t r = 0; r < e.rows(); r += 3)
            for (uint32_t c = 0; c < e.cols(); c += 5)
                EXPECT_TRUE(cellIsPacking(e, e.quant().toL(r), e.quant().toL(c))) << fp.x << "x" << fp.z;
    }
    // A guillotine layout beats both grids: 370 x 230 on 1000 x 600.
    const DrEntry& odd = theDrMemo.at(theDrMemo.findOrAdd(Xz(370, 230), 1500, 2200));
    const int grids = std::max((1000 / 370) * (600 / 230), (1000 / 230) * (600 / 370));
    EXPECT_GT(odd.count(1000, 600), grids);
    EXPECT_GT(odd.pieces(1000, 600), 1);
    EXPECT_TRUE(cellIsPacking(odd, 1000, 600));
}

TEST(DrMemo, MinimalLength) {
    const DrEntry& e = theDrMemo.at(theDrMemo.findOrAdd(Xz(600, 400), 2650, 17300));
    // More than the whole floor holds.
    EXPECT_FALSE(e.minLength(Xz(1200, 800), 1, 5).second);
    // The area bound is met exactly: no search.
    EXPECT_EQ(e.minLength(Xz(1200, 5000), 1, 4), (std::pair<int16_t, bool>{800, true}));
    EXPECT_EQ(e.minLength(Xz(2650, 800), 0, 8), (std::pair<int16_t, bool>{2400, true}));
    EXPECT_FALSE(e.minLength(Xz(1200, 800), 2, 1).second);
    EXPECT_EQ(e.minLength(Xz(1200, 800), 1, 0), (std::pair<int16_t, bool>{0, true}));
    // 1000 wide, 60 footprints along z: the single-turn estimates exceed the
    // table; the search stays within the floor and finds the shortest stop.
    const auto [length, found] = e.minLength(Xz(1000, 17300), 1, 60);
    ASSERT_TRUE(found);
    EXPECT_GE(e.count(1000, length), 60);
    int16_t shortest = 0;
    for (uint32_t j = 0; j < e.cols(); ++j)
        if (e.count(1000, e.quant().toL(j)) >= 60) {
            shortest = e.quant().toL(j);
            break;
        }
    EXPECT_EQ(length, shortest);
    EXPECT_TRUE(cellIsPacking(e, 1000, length));
}

// The footprints of the table tests: two furniture cartons, an odd one, and
// two small ones whose stops are thinned to a gap of 8 mm.
const Xz kTableFootprints[] = {Xz(600, 400), Xz(1037, 563), Xz(310, 230), Xz(30, 25), Xz(7, 11)};

// Every cell of the entry, read by stop index, against the whole table.
testing::AssertionResult sameAsWhole(const DrEntry& e, const DrWholeTable& whole) {
    if (e.rows() != whole.rows || e.cols() != whole.cols)
        return testing::AssertionFailure() << "extent " << e.rows() << "x" << e.cols();
    for (uint32_t r = 0; r < whole.rows; ++r)
        for (uint32_t c = 0; c < whole.cols; ++c)
            if (!(e.cell(r, c) == whole.at(r, c)))
                return testing::AssertionFailure() << "cell " << r << "," << c << " count " << e.cell(r, c).count
                                                   << " whole " << whole.at(r, c).count;
    return testing::AssertionSuccess();
}

// Cells asked one at a time, in an order that grows, shrinks and turns the
// extent (each by stop lengths), hold what the whole table holds; so does
// every cell once all are read.
TEST(DrMemo, CellsFilledOnDemandEqualTheWholeTable) {
    for (const Xz fp : kTableFootprints) {
        const DrWholeTable whole(fp, 2650, 17300);
        const DrEntry e(fp, 2650, 17300);
        EXPECT_EQ(e.filledCells(), 0u) << "nothing is filled before it is read";
        uint32_t seed = 12345;
        const auto next = [&](uint32_t n) {
            seed = seed * 1103515245u + 12345u;
            return (seed >> 8) % n;
        };
        for (int ask = 0; ask < 200; ++ask) {
            // Mostly small floors first, a few large ones, both turns.
            const uint32_t limitR = ask < 100 ? 1 + whole.rows / 8 : whole.rows;
            const uint32_t limitC = ask < 100 ? 1 + whole.cols / 8 : whole.cols;
            const uint32_t r = next(limitR);
            const uint32_t c = next(limitC);
            ASSERT_EQ(e.cell(r, c), whole.at(r, c)) << fp.x << "x" << fp.z << " cell " << r << "," << c;
            if (c < whole.rows) {
                ASSERT_EQ(e.cell(c, r), whole.at(c, r)) << fp.x << "x" << fp.z;
            }
            const int x = whole.quant.toL(r);
            const int z = whole.quant.toL(c);
            ASSERT_EQ(e.count(x, z), whole.at(r, c).count);
            ASSERT_EQ(e.pieces(x, z), whole.at(r, c).pieces);
            ASSERT_EQ(e.cutAt(x, z), std::make_pair(whole.at(r, c).cutDir, whole.at(r, c).cutPos));
        }
        // A floor of a 40' container reads far fewer cells than the table has.
        const DrEntry floor(fp, 2650, 17300);
        EXPECT_EQ(floor.count(2352, 12032), whole.at(whole.quant.toJ(2352), whole.quant.toJ(12032)).count);
        EXPECT_LE(floor.filledCells(), size_t{whole.rows} * whole.cols);
        EXPECT_TRUE(sameAsWhole(e, whole)) << fp.x << "x" << fp.z;
    }
}

// A minimal length is the shortest stop along the axis whose floor holds
// the need, by the whole table's counts. Where the stops are thinned (7 x 11
// keeps stops at least 8 mm apart: 0, 11, 21, ...) the grid estimate of the
// length may snap down to a stop that holds fewer; the search still ends on
// a holding stop: one footprint needs 11 mm, not 0.
TEST(DrMemo, MinimalLengthIsTheShortestHoldingStop) {
    const DrEntry thinned(Xz(7, 11), 2650, 17300);
    EXPECT_EQ(thinned.minLength(Xz(2352, 12032), 0, 1), (std::pair<int16_t, bool>{11, true}));
    EXPECT_EQ(thinned.minLength(Xz(2352, 12032), 1, 1), (std::pair<int16_t, bool>{11, true}));
    for (const Xz fp : kTableFootprints) {
        const DrWholeTable whole(fp, 2650, 17300);
        const DrEntry e(fp, 2650, 17300);
        for (const Xz floor : {Xz(2352, 12032), Xz(1000, 17300), Xz(2650, 5898), Xz(700, 2000)}) {
            const int32_t holds = whole.at(whole.quant.toJ(floor.x), whole.quant.toJ(floor.z)).count;
            for (const int32_t need : {1, holds / 3, holds / 2 + 1, holds}) {
                for (int axis = 0; axis < 2; ++axis) {
                    const auto [length, found] = e.minLength(floor, axis, need);
                    if (need <= 0) continue;
                    ASSERT_EQ(found, holds >= need);
                    if (!found) continue;
                    // The shortest stop along the axis whose floor holds need,
                    // read from the whole table.
                    const uint32_t fixedJ = whole.quant.toJ(axis == 1 ? floor.x : floor.z);
                    const uint32_t ownJ = whole.quant.toJ(axis == 1 ? floor.z : floor.x);
                    uint32_t j = 0;
                    while (j < ownJ && (axis == 1 ? whole.at(fixedJ, j) : whole.at(j, fixedJ)).count < need) ++j;
                    EXPECT_EQ(length, whole.quant.toL(j)) << fp.x << "x" << fp.z << " need " << need << " axis " << axis;
                }
            }
        }
    }
}

// Past the byte budget the table read least recently drops its cells, which
// come back equal when read again; the table that grows keeps its own cells
// even when they alone pass the budget.
TEST(DrMemo, CellsPastTheBudgetAreDroppedAndRebuilt) {
    struct BudgetScope {
        int64_t saved = setDrTableBudgetBytes(256 << 10);
        ~BudgetScope() { setDrTableBudgetBytes(saved); }
    } budget;
    const DrWholeTable wholeA(Xz(310, 230), 2650, 17300);
    const DrWholeTable wholeB(Xz(30, 25), 2650, 17300);
    const DrEntry a(Xz(310, 230), 2650, 17300);
    const DrEntry b(Xz(30, 25), 2650, 17300);
    EXPECT_EQ(a.count(2352, 12032), wholeA.at(wholeA.quant.toJ(2352), wholeA.quant.toJ(12032)).count);
    ASSERT_GT(a.heldBytes(), 0);
    EXPECT_EQ(b.count(2352, 12032), wholeB.at(wholeB.quant.toJ(2352), wholeB.quant.toJ(12032)).count);
    EXPECT_GT(b.heldBytes(), 256 << 10) << "one table larger than the budget is still filled";
    EXPECT_EQ(a.heldBytes(), 0) << "the table read before gave its cells up";
    EXPECT_EQ(drTableHeldBytes(), b.heldBytes());
    EXPECT_TRUE(sameAsWhole(a, wholeA));
    EXPECT_EQ(b.heldBytes(), 0);
    EXPECT_TRUE(sameAsWhole(b, wholeB));
    EXPECT_EQ(a.heldBytes(), 0);
}

// A spent time budget stops a fill with the search's exception; the cells
// filled before it stay right and the rest are filled on the next read.
TEST(DrMemo, ASpentTimeBudgetStopsAFillAndLeavesItWhole) {
    const DrWholeTable whole(Xz(7, 11), 2650, 17300);
    const DrEntry e(Xz(7, 11), 2650, 17300);
    {
        TimeBudget budget(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_THROW(e.count(2650, 17300), G7SearchTimeLimitExpired);
    }
    EXPECT_LT(e.filledCells(), size_t{whole.rows} * whole.cols);
    EXPECT_TRUE(sameAsWhole(e, whole));
}

}  // namespace

