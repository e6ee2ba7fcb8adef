/*
 * Checks NoseLibrary, which builds seed rows for the nose end of a floor: rowSeeds for an interned
 * list of jds, singleSeeds for one jd, and the per-spec library returned by of(). Each seed
 * carries units, a tag of count words, a profile and a density. The tests check nose-unit counts,
 * the first unit's x, that rows stay inside the floor width, and that seeds come in non-increasing
 * density. When no row qualifies, the only seed is an empty one whose profile is flat at the
 * corner depth.
 */
#include "solver/rows/nose_library.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "config/settings.h"
#include "core/intern.h"
#include "solver/stacks/d_master_fixture.h"
#include "support/layout_checker.h"

namespace {

// The floor is 6000 long with 150-deep corner castings and a door as wide as the floor; derive()
// runs after every field is set.
CtrSpec floorSpec(int16_t lx, int16_t dxCorner) {
    CtrSpec spec;
    spec.jCtrSpec = 0;
    spec.lx = lx;
    spec.lz = 6000;
    spec.ly = 2400;
    spec.dxCorner = dxCorner;
    spec.dzCorner = 150;
    spec.dyCorner = 100;
    spec.lxDoor = lx;
    spec.lyDoor = 2300;
    spec.derive();
    return spec;
}

// Sums the nose part of every count word in the seed's tag.
int noseUnitsOf(const LkNSeed& seed) {
    int n = 0;
    for (uint32_t w : *seed.tag->words) n += static_cast<int>(CountWord::nose(w));
    return n;
}

// Every seed row lies inside the floor width, in the nose band it claims.
testing::AssertionResult rowInsideFloor(const LkNSeed& seed, int16_t lx) {
    // The floor checked is lx wide and as deep as the deepest unit, and must hold every unit of
    // the seed.
    std::vector<layout::Box> boxes;
    int16_t depth = 0;
    for (const DvFootprint& f : footprintsFromUnits(seed.units)) {
        boxes.push_back(layout::floorBox(f.rect()));
        depth = std::max(depth, f.pos.z1);
    }
    return layout::checkFloor(Xz(lx, depth), boxes, static_cast<int64_t>(seed.units.size()));
}

struct SeedCase {
    const char* name;
    int16_t lx;
    int16_t dxCorner;
    std::vector<std::array<int, 3>> ds;  // l, w, orientation set
    int16_t gap;
    size_t seeds;      // of the jd list
    bool fallback;     // the only seed is the empty nose-zone row
    int noseUnits;     // of the best seed
    int firstX;        // of the best seed's first unit
};

// Lets gtest print a case by its name.
void PrintTo(const SeedCase& c, std::ostream* os) { *os << c.name; }

class NoseSeedCases : public DMasterFixture, public testing::WithParamInterface<SeedCase> {};

TEST_P(NoseSeedCases, SeedsOfAJdList) {
    const SeedCase& c = GetParam();
    // The case's gap becomes the x clearance, which the last case shows is added between the parts
    // of a row.
    theSettings.clearance.xClearance.value = c.gap;
    std::vector<uint32_t> jds;
    for (const auto& d : c.ds)
        jds.push_back(plain(static_cast<int16_t>(d[0]), static_cast<int16_t>(d[1]), static_cast<uint8_t>(d[2])));
    NoseLibrary lib(floorSpec(c.lx, c.dxCorner));
    const std::vector<const LkNSeed*>& seeds = lib.rowSeeds(gic(jds));
    ASSERT_EQ(seeds.size(), c.seeds);
    if (c.fallback) {
        EXPECT_EQ(seeds[0]->tag, JwList::empty());
        EXPECT_TRUE(seeds[0]->units.empty());
        EXPECT_EQ(seeds[0]->profile, Profile::fromBorder(L2kBorder::flat(c.lx, 150)));
        EXPECT_EQ(seeds[0]->density, 0.0f);
        return;
    }
    EXPECT_EQ(noseUnitsOf(*seeds[0]), c.noseUnits);
    EXPECT_EQ(seeds[0]->units.front().unit.x, c.firstX);
    for (const LkNSeed* s : seeds) EXPECT_TRUE(rowInsideFloor(*s, c.lx));
    for (size_t i = 1; i < seeds.size(); ++i) EXPECT_GE(seeds[i - 1]->density, seeds[i]->density);
}

// Worked widths on 2350: 1879 is one short of 1880, which is four fifths of 2350. 2 x 1175 and
// 1500 + 850 fill the width exactly, and 2 x 1050 = 2100 fits between castings at 100. 1500 + 851
// makes 2351. A 1200 square neither fits twice (2400) nor reaches 1880 once. With a 10 gap, the
// exact pair needs 2360.
INSTANTIATE_TEST_SUITE_P(
    Cases, NoseSeedCases,
    testing::Values(
        SeedCase{"RowOneMillimetreShortOfFourFifths", 2350, 0, {{1879, 1000, 1}}, 0, 1, true, 0, 0},
        SeedCase{"FullWidthRowHasTwoCornerUnits", 2350, 100, {{1175, 800, 1}}, 0, 1, false, 2, 0},
        SeedCase{"RowBetweenCastingsStartsOffTheWall", 2350, 100, {{1050, 800, 1}}, 0, 1, false, 0, 100},
        SeedCase{"OneWideUnitCountsOneCornerUnit", 2350, 100, {{2300, 800, 1}}, 0, 1, false, 1, 0},
        SeedCase{"PairSummingToTheWidth", 2350, 0, {{1500, 800, 1}, {850, 700, 1}}, 0, 1, false, 0, 0},
        SeedCase{"PairReachingBothCastings", 2350, 100, {{1500, 800, 1}, {850, 700, 1}}, 0, 1, false, 2, 0},
        SeedCase{"PairOneMillimetreOverTheWidth", 2350, 0, {{1500, 800, 1}, {851, 700, 1}}, 0, 1, true, 0, 0},
        SeedCase{"SquareThatNeitherFitsTwiceNorFillsOnce", 2350, 0, {{1200, 1200, 3}}, 0, 1, true, 0, 0},
        // A pair that fills the width exactly passes the far wall by the
        // gap between its two parts: refused.
        SeedCase{"PairPassingTheWallByTheGapIsRefused", 2350, 0, {{1500, 800, 1}, {850, 700, 1}}, 10, 1, true, 0,
                 0}),
    [](const testing::TestParamInfo<SeedCase>& info) { return std::string(info.param.name); });

using NoseLibraryTest = DMasterFixture;

TEST_F(NoseLibraryTest, MixedOrientationSeedsOfOneD) {
    // 800 x 600 on 2350: three turned (1800) and none lengthwise fills less
    // than a mixed row of two turned (1200) and one lengthwise (800).
    const uint32_t jd = plain(800, 600);
    NoseLibrary lib(floorSpec(2350, 0));
    const std::vector<const LkNSeed*>& seeds = lib.singleSeeds(jd);
    bool mixed = false;
    for (const LkNSeed* s : seeds) {
        EXPECT_TRUE(rowInsideFloor(*s, 2350));
        bool both[2] = {false, false};
        // Orientation 1 is the turned unit (600 across, 800 deep) and 0 the lengthwise one, as the
        // row of two turned units reaching x 1200 shows.
        for (const RowUnit& u : s->units) both[u.unit.orient] = true;
        if (!both[0] || !both[1]) continue;
        mixed = true;
        // In a mixed row the first count word covers every unit.
        EXPECT_EQ(CountWord::total((*s->tag->words)[0]), s->units.size());
    }
    EXPECT_TRUE(mixed);
    // A row of m turned units then u lengthwise: m = 2 gives u = 1.
    const auto it = std::find_if(seeds.begin(), seeds.end(), [](const LkNSeed* s) {
        return s->units.size() == 3 && s->units[1].unit.orient == 1 && s->units[2].unit.orient == 0;
    });
    ASSERT_NE(it, seeds.end());
    EXPECT_EQ((*it)->units[2].unit.x, 1200);
    EXPECT_EQ((*it)->profile, Profile::fromBorder(L2kBorder{1200, 800, 1150, 600}));
    // Three units of 480000 each over the profile area: 1200 wide at depth 800 plus the remaining
    // 1150 at depth 600.
    EXPECT_FLOAT_EQ((*it)->density, 3.0f * 480000 / (1200 * 800 + 1150 * 600));
}

// of() hands back the same library for the same spec, and asking twice gives the same seed
// pointers. A changed lx leads to a library for 2300, and clearAll empties the cache so it does
// not reach later tests.
TEST_F(NoseLibraryTest, AskingTwiceGivesTheSameSeedsAndLibrariesFollowTheGeometry) {
    const std::vector<uint32_t>* jds = gic({plain(1175, 800, 1), plain(1000, 700)});
    CtrSpec spec = floorSpec(2350, 100);
    NoseLibrary& lib = NoseLibrary::of(spec);
    const std::vector<const LkNSeed*> first = lib.rowSeeds(jds);
    EXPECT_EQ(&NoseLibrary::of(spec), &lib);
    EXPECT_EQ(lib.rowSeeds(jds), first);
    spec.lx = 2300;
    spec.derive();
    EXPECT_EQ(NoseLibrary::of(spec).spec().lx, 2300);
    NoseLibrary::clearAll();
}

}  // namespace
