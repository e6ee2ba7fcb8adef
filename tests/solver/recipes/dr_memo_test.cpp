#include <gtest/gtest.h>

#include "core/intern.h"
#include "core/text.h"
#include "solver/recipes/dr_memo.h"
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
    EXPECT_EQ(e.rows, e.quant.toJ(2650) + 1u);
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
        for (uint32_t r = 0; r < e.rows; ++r) {
            for (uint32_t c = 0; c < e.rows; ++c) {
                const int x = e.quant.toL(r);
                const int z = e.quant.toL(c);
                EXPECT_EQ(e.count(x, z), e.count(z, x)) << x << " " << z;
                EXPECT_EQ(e.pieces(x, z), e.pieces(z, x)) << x << " " << z;
                if (x != z) EXPECT_EQ(e.cutAt(x, z).first, 1 - e.cutAt(z, x).first) << x << " " << z;
                EXPECT_LE(int64_t{e.count(x, z)} * e.area, int64_t{x} * z);
            }
        }
        for (uint32_t r = 0; r < e.rows; r += 3)
            for (uint32_t c = 0; c < e.cols; c += 5)
                EXPECT_TRUE(cellIsPacking(e, e.quant.toL(r), e.quant.toL(c))) << fp.x << "x" << fp.z;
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
    for (uint32_t j = 0; j < e.cols; ++j)
        if (e.count(1000, e.quant.toL(j)) >= 60) {
            shortest = e.quant.toL(j);
            break;
        }
    EXPECT_EQ(length, shortest);
    EXPECT_TRUE(cellIsPacking(e, 1000, length));
}

}  // namespace
