/*
 * Regression checks for the box-type fill machinery. They cover placement counts, depth-limited
 * counting of a box type against the realised fill of a space, floor and base-layer planners,
 * recipe cache readers, compute-mode settings, and overflow in count and centre arithmetic. Most
 * tests open a FillTestFrame, intern their box types into the emptied theTMaster, set the fill
 * depth in theSettings, then compare a planned count with the units a fill places, calling
 * finish() on success. Helpers time with the steady clock, intern plain or upright types, fill at
 * a given depth, and count blocks that do not rest fully on the blocks below.
 */
#include "selftest/g7_regression_tests.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "config/account_profile.h"
#include "config/settings.h"
#include "core/text.h"
#include "core/time_budget.h"
#include "masterdata/boot.h"
#include "platform/path_text.h"
#include "selftest/unit_test_check.h"
#include "solver/recipes/block_layout.h"
#include "solver/recipes/box_type.h"
#include "solver/recipes/pair_recipes.h"
#include "solver/recipes/placements.h"
#include "solver/recipes/single_container.h"
#include "solver/recipes/single_type_fill.h"
#include "solver/recipes/type_fill_counts.h"
#include "solver/rows/kx_floor_plan.h"
#include "solver/rows/thin_carton_search.h"

namespace {

// The anchor every fill of these tests is pushed against unless it names
// another: the nose, then the side wall x = 0, then the floor.
constexpr SideTriple kLegacyAnchor{{2, 0, 4}};

// Steady-clock nanoseconds, used both for elapsed time and to give the cache test's temporary
// folder a unique name.
int64_t steadyNanos() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Whole milliseconds, truncated: 1,499,999,999 ns since start gives 1499.
int64_t msSince(int64_t startNanos) { return (steadyNanos() - startNanos) / 1000000; }

// The frame of the fill tests: copies theSettings, empties theTMaster and
// sets the fill mode byte to 0 and, when given, the compute mode; finish()
// puts the copy back and empties theTMaster again. A failing test ends the
// run, so its settings are left as they are.
class FillTestFrame {
public:
    // The copy is taken before any change, so finish() also undoes any depth or pin a test sets
    // after construction.
    explicit FillTestFrame(std::optional<int32_t> computeMode) : saved_(theSettings) {
        theTMaster.clear();
        theSettings.spaceFillMode = 0;
        if (computeMode) theSettings.t.setComputeMode(*computeMode);
    }
    void finish() const {
        theSettings = saved_;
        theTMaster.clear();
    }

private:
    Settings saved_;
};

// Both intern a weightless type by its key; the last key argument chooses upright. Every caller
// passes the sizes in x, z, y order.
uint32_t internPlain(int16_t l, int16_t w, int16_t h) { return internTKey(tKeyOf(l, w, h, 0, false)); }
uint32_t internUpright(int16_t l, int16_t w, int16_t h) { return internTKey(tKeyOf(l, w, h, 0, true)); }

// Builds a fill request for the space, anchor and depth and fills it with the interned type. The
// request's third field is 0 in every use here.
TBoxes fillAt(const Cuboid& space, SideTriple anchor, uint8_t depth, uint32_t jt) {
    const SpaceFillReq req(space, anchor, 0, depth);
    return fillSpaceWithT(req, theTMaster.at(jt));
}

// The blocks above the floor (y = 0) whose footprint the top faces of the
// blocks ending exactly at their bottom do not cover whole.
int32_t countUnsupportedBlocks(const TBoxes& list) {
    // Example: a block at y0 = 300 with a 400 x 600 footprint needs 240000 mm2 of top faces at
    // exactly y1 = 300 beneath it. Two supports of 400 x 300 each make it supported; one alone
    // leaves it counted. Floor blocks are never counted.
    int32_t unsupported = 0;
    for (const TBox& b : list) {
        if (b.box.y0 == 0) continue;
        const int64_t area = int64_t{b.box.dx()} * b.box.dz();
        int64_t covered = 0;
        for (const TBox& s : list) {
            // A block is skipped as its own support, and only tops exactly at this bottom count,
            // so a block over a gap or over a lower step stays uncovered there.
            if (&s == &b || s.box.y1 != b.box.y0) continue;
            const int64_t ox = std::min(b.box.x1, s.box.x1) - std::max(b.box.x0, s.box.x0);
            const int64_t oz = std::min(b.box.z1, s.box.z1) - std::max(b.box.z0, s.box.z0);
            if (ox > 0 && oz > 0) covered += ox * oz;
        }
        // Blocks of one fill never overlap, so the overlaps add up.
        if (covered < area) ++unsupported;
    }
    return unsupported;
}

}  // namespace

void testG7WeightDoesNotClampLayersWithoutWvConstraint() {
    // The space has no weight limit; the 50 g box may stack as high as the
    // weightless one.
    const Xzy space(2350, 12000, 2390);
    const uint32_t weighted = internTKey(tKeyOf(300, 200, 180, 50, false));
    const uint32_t weightless = internPlain(300, 200, 180);
    // Both counts use the same space and dimensions; only the weight differs, so any gap between
    // them comes from weight alone.
    const int32_t weightedCount = bestPlacement(space, weighted).count();
    const int32_t weightlessCount = bestPlacement(space, weightless).count();
    unitTestCheck(weightlessCount > 0, "weightless T8O count should be positive");
    unitTestCheck(weightedCount == weightlessCount,
                  "weight with no wv constraint must not reduce the T8O layer count");
}

// Two orders are checked. A weighted type first, then a size-only lookup must create a new
// weightless type. A size-only type first, then the weighted one, after which the size-only lookup
// must return the first type again.
void testG7GeometryLookupKeepsDefaultWeight() {
    const T weighted(300, 200, 100, 100, kUnlimitedLoad, orientSetFor(false));
    theTMaster.clear();
    const uint32_t a = theTMaster.intern(weighted);
    const uint32_t b = theTMaster.internSize(300, 200, 100, orientSetFor(false));
    unitTestCheck(b != a && theTMaster.at(b).weight == 0,
                  "geometry-only T lookup should not reuse an earlier weighted T");
    theTMaster.clear();
    const uint32_t c = theTMaster.internSize(300, 200, 100, orientSetFor(false));
    const uint32_t d = theTMaster.intern(weighted);
    const uint32_t e = theTMaster.internSize(300, 200, 100, orientSetFor(false));
    unitTestCheck(c != d && e == c && theTMaster.at(e).weight == 0,
                  "geometry-only T lookup should recover the default T after a weighted insertion");
    theTMaster.clear();
}

void testG7SmallCartonT8OCountNotTruncated() {
    const uint32_t jt = internPlain(150, 150, 150);
    // For a 150 mm cube a plain grid already holds 17 x 115 x 21 = 41055 units (2650, 17300 and
    // 3200 divided by 150, rounded down). That is above 32767, so a 16-bit count would wrap.
    unitTestCheck(bestPlacement(Xzy(2650, 17300, 3200), jt).count() > 32767,
                  "small-carton gT8O count must not be 16-bit truncated");
}

void testG7KxStopsAfterProtrudingSideCompletesLoad() {
    const FillTestFrame frame(kComputeDirect);
    theSettings.spaceFillDepth = 0;
    const uint32_t jt = internPlain(100, 100, 100);
    const Xzy space = SpaceFillKey::fromSize(Xzy(300, 500, 100)).size;
    const BorderRows partial(L2kBorder{200, 100, 100, 0}, 1, {});
    // Starts from a border plan that already holds load and lets kxPlace complete it at fill depth
    // 0. Every box entry of every returned plan must carry at least one unit.
    const std::vector<BorderRows> plans = kxPlace(theTMaster.at(jt), space, partial, 2, 100);
    unitTestCheck(!plans.empty(), "KX fixture should produce a completed floor plan");
    for (const BorderRows& plan : plans)
        for (const KxBox& box : plan.boxes)
            unitTestCheck(box.count > 0, "a completed protruding-side placement must not append zero-count dent-side cargo");
    frame.finish();
}

void testG7ThinCartonSearchHonorsTimeLimit() {
    const FillTestFrame frame(kComputeDirect);
    theSettings.spaceFillDepth = 2;
    theSettings.spaceFillDepthPinned = true;
    const uint32_t jt = internPlain(700, 460, 80);
    const int64_t start = steadyNanos();
    bool expired = false;
    std::vector<BorderRows> plans;
    {
        // Governs the search only when the thread has no budget of its own.
        const TimeBudget budget(25);
        plans = thinCartonSearch(Cuboid::fromSize(2352, 12032, 2698), {BorderRows()}, {TRequest{jt, 386}});
        expired = timeBudgetSpent();
    }
    // The wall time covers the whole search: it may overrun the 25 ms budget, but not 1500 ms.
    // Passing also needs either a spent budget or at least one plan.
    unitTestCheck(msSince(start) < 1500, "700x460x80 depth-2 search should return promptly when its time limit expires");
    unitTestCheck(expired || !plans.empty(),
                  "thin-carton search should either finish a plan or consume the short test budget");
    frame.finish();
}

void testG7DorvekOverTallBaseDoesNotPierceRoof() {
    const FillTestFrame frame(std::nullopt);
    const Cuboid space(0, 0, 0, 2350, 12000, 2390);
    const uint32_t small = internUpright(300, 200, 100);
    theTMaster.at(small).qBaseDorVek = 1;
    // 100000 units of 300 x 200 x 100 need 6e11 mm3, about nine times the 6.74e10 mm3 of the
    // space, so no base layers fit under the roof and the planner must return nothing.
    unitTestCheck(planBaseLayers(space, {TRequest{small, 100000}}).empty(),
                  "over-tall dorvek load must fail, not return roof-piercing base layers");
    const uint32_t huge = internUpright(13000, 3000, 100);
    theTMaster.at(huge).qBaseDorVek = 1;
    // An upright 13000 x 3000 footprint is wider than 2350 in either turn, so no flat base layer
    // exists and the planner must still return empty.
    unitTestCheck(planBaseLayers(space, {TRequest{huge, 1}}).empty(),
                  "dorvek box with no flat base layer must fail, not divide by zero");
    frame.finish();
}

void testG7SpcTnsByLzsNoFitReturnsEmpty() {
    const FillTestFrame frame(kComputeDirect);
    const uint32_t jt = internPlain(300, 200, 100);
    // 100000000 units of 300 x 200 x 100 are far beyond the space; the answer must be an empty
    // result rather than an exception.
    unitTestCheck(gSpcTnsByLzs(Cuboid(0, 0, 0, 2350, 12000, 2390), {TRequest{jt, 100000000}}).empty(),
                  "gSpcTnsByLzs must return empty (not throw) when the quantity cannot fit");
    frame.finish();
}

void testG7Rv3kNonUprightUsesFlatFallback() {
    theTMaster.clear();
    const T& t = theTMaster.at(internPlain(300, 200, 100));
    unitTestCheck(!t.gUprightOnly(), "test box should be non-upright (6-orientation)");
    unitTestCheck(t.jd == -1, "cook() must leave jd unset (IdxInvalid) for a non-upright box");
    const SpaceFillKey key = SpaceFillKey::fromSize(Xzy(2350, 12000, 2390));
    unitTestCheck(t.fitCount(Xz(key.size.x, key.size.z)) > 0,
                  "gnOneLayer non-upright must use the flat fallback, not dereference theDMaster[jd]");
    theTMaster.clear();
}

void testG7RecipeCacheReadRejectsCorruptFiles() {
    const AccountProfile savedProfile = theAccountProfile;
    const FillTestFrame frame(std::nullopt);
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("qx5_recipe_cache_corrupt_" + std::to_string(steadyNanos()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // Pointing tmpDir at the temporary folder keeps every cache file this test writes inside it.
    theAccountProfile.tmpDir = utf8ToWStr(folder.string() + "/");
    theSettings.t.setComputeMode(kComputeCache);

    const uint32_t ja = internPlain(300, 200, 100);
    const uint32_t jb = internPlain(250, 150, 120);
    const Xzy space(300, 200, 100);
    T& a = theTMaster.at(ja);
    const std::filesystem::path cacheFile = pathFromText(a.cacheFileName());
    { std::ofstream empty(cacheFile, std::ios::binary); }
    unitTestCheck(a.probeCacheFile(), "single cache file should exist");
    unitTestCheck(!a.read(), "T::read must reject an empty/corrupt single-T cache");
    // count recooks after the rejected read; its result is kept to compare with the recooks that
    // follow.
    const int32_t g = a.count(space);
    unitTestCheck(g >= 1, "rejected single-T read should leave the box recookable");
    unitTestCheck(a.hasRecipes(), "recooked single-T recipe cache should be loaded");
    a.clearRecipeCacheMemory();
    unitTestCheck(!a.hasRecipes(), "clearRecipeCacheMemory should unload recipes");
    unitTestCheck(a.grid == T::makeQuantGrid(a) && a.grid.layersZ == 0,
                  "clearRecipeCacheMemory should reset the grown quant grid");
    unitTestCheck(a.count(space) == g, "cleared single-T cache should recook from a fresh quant grid");

    {
        // Second corrupt case: a valid quant grid followed by a 4-byte zero count, so the grid
        // parses but no recipe follows. read must fail without leaving that grid in place.
        std::ofstream out(cacheFile, std::ios::binary | std::ios::trunc);
        a.grid.write(out);
        const char zeroCount[4] = {0, 0, 0, 0};
        out.write(zeroCount, 4);
    }
    a.clearRecipeCacheMemory();
    unitTestCheck(!a.read(), "T::read must reject a cache with a valid quant grid but no recipes");
    unitTestCheck(a.grid == T::makeQuantGrid(a) && a.grid.layersZ == 0,
                  "rejected single-T read should not commit the disk quant grid");
    unitTestCheck(a.count(space) == g, "rejected single-T read should leave the box recookable from fresh state");

    {
        // A hand-built quant file written field by field, low byte first. Quant::read must set the
        // stream's fail bit when it meets one of its table entries.
        std::ofstream out(folder / "bad_quant.bin", std::ios::binary);
        const auto put16 = [&](uint16_t v) {
            const char b[2] = {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
            out.write(b, 2);
        };
        const auto put32 = [&](uint32_t v) {
            const char b[4] = {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
                               static_cast<char>((v >> 16) & 0xFF), static_cast<char>(v >> 24)};
            out.write(b, 4);
        };
        put16(10);
        put32(2);
        put16(0);
        put16(10);
        put32(11);
        for (uint16_t v : {0, 0, 0, 0, 0, 99, 0, 0, 0, 0, 1}) put16(v);
    }
    {
        std::ifstream in(folder / "bad_quant.bin", std::ios::binary);
        Quant q;
        q.read(in);
        unitTestCheck(in.fail(), "Quant::read must reject corrupt jsByL table entries");
    }

    const std::pair<uint32_t, uint32_t> pair{ja, jb};
    // The pair entry is erased first so the read sees only the empty file. A rejected read must
    // not leave an empty entry marked as loaded.
    thePairRecipeCache.erase(pair);
    { std::ofstream empty(pathFromText(pairCacheFileName(pair)), std::ios::binary); }
    unitTestCheck(!readCache(thePairRecipeCache, pair), "readCache must reject an empty/corrupt pair cache");
    unitTestCheck(!thePairRecipeCache.isLoaded(pair), "a rejected pair read must leave no loaded (empty) cache entry");

    theAccountProfile = savedProfile;
    frame.finish();
    std::filesystem::remove_all(folder);
}

void testG7GLMinDirect0wReturnsLoadableLength() {
    const FillTestFrame frame(std::nullopt);
    theSettings.spaceFillDepth = 1;
    const uint32_t jt = internPlain(387, 253, 191);
    const T& t = theTMaster.at(jt);
    unitTestCheck(t.countAtDefaultDepth(Xzy(2350, 12000, 600)) > 0, "H8 test box should pack into the container");
    // Walks every depth from 4000 to 13000 mm, 9001 spaces. Wherever the space holds n > 0 units,
    // the length gLMinDirect0w reports must hold at least n when counted again.
    for (int16_t d = 4000; d <= 13000; ++d) {
        const Xzy space(2350, d, 600);
        const int32_t n = t.countAtDefaultDepth(space);
        if (n <= 0) continue;
        const std::optional<int16_t> length = gLMinDirect0w(t, space, 1, n);
        unitTestCheck(length.has_value() && t.countAtDefaultDepth(Xzy(2350, *length, 600)) >= n,
                      "gLMinDirect0w must return a length that actually holds n boxes for every container depth");
    }
    frame.finish();
}

void testG7GnDepth1CrossDyRealized() {
    const FillTestFrame frame(kComputeDirect);
    struct Case {
        Xzy box;
        Xzy space;
        int32_t depth1;
    };
    for (const Case& c : {Case{Xzy(2, 3, 5), Xzy(15, 25, 7), 86}, Case{Xzy(2, 3, 4), Xzy(9, 14, 5), 22}}) {
        const uint32_t jt = internPlain(c.box.x, c.box.z, c.box.y);
        T& t = theTMaster.at(jt);
        theSettings.spaceFillDepth = 1;
        unitTestCheck(t.countAtDefaultDepth(c.space) == c.depth1, "M12: gnDepth1 must count the cross-dy Y-stack order");
        // The count reads its depth from theSettings while the fill takes it as an argument, so
        // both are set together for depths 1 and 2.
        for (uint8_t depth : {uint8_t{1}, uint8_t{2}}) {
            theSettings.spaceFillDepth = depth;
            const int32_t promised = t.countAtDefaultDepth(c.space);
            const TBoxes filled = fillAt(Cuboid::fromSize(c.space), kLegacyAnchor, depth, jt);
            unitTestCheck(tboxUnitCount(filled) == promised,
                          "L2: gS8s must realize the full gn_depth count at depth 1 and 2 (enumerated fallback)");
        }
    }
    theSettings.spaceFillDepth = 1;
    const uint32_t big = internPlain(2, 2, 2);
    // A 2 x 2 x 2 box cannot enter a 1 x 1 x 1 space, so the fill must give an empty list.
    unitTestCheck(fillAt(Cuboid::fromSize(1, 1, 1), kLegacyAnchor, 1, big).empty(),
                  "L2: a non-fitting box must realize an empty S8s, not a zero-count block");
    frame.finish();
}

void testG7Depth2CutModelFallbackRealizesN3() {
    const FillTestFrame frame(kComputeDirect);
    theSettings.spaceFillDepth = 2;
    struct Case {
        Xzy box;
        Xzy space;
    };
    for (const Case& c : {Case{Xzy(2, 3, 4), Xzy(6, 11, 7)}, Case{Xzy(2, 3, 4), Xzy(8, 23, 7)},
                          Case{Xzy(2, 3, 3), Xzy(16, 20, 7)}}) {
        const uint32_t jt = internPlain(c.box.x, c.box.z, c.box.y);
        T& t = theTMaster.at(jt);
        unitTestCheck(!t.gUprightOnly(), "L3: fixture box must take the non-upright (Tgn) depth-2 branch");
        SpaceFillKey key = SpaceFillKey::fromSize(c.space);
        key.mode = 0;
        const int32_t gnDepth1 = t.gnDepth1(key);
        const int32_t gnDepth2 = t.gnDepth2(key);
        // These guards keep the fixture meaningful: depth 2 must beat depth 1, and findCut must
        // report no cut (second field 0) for the depth-2 count. Only then do the realisation
        // checks below test the fallback.
        unitTestCheck(gnDepth1 < gnDepth2, "L3: fixture must be a non-trivial depth-2 case (gnDepth2 > gnDepth1)");
        typeFillCounts counts(c.space, c.box.x, c.box.z, c.box.y);
        unitTestCheck(counts.findCut(gnDepth2).second == 0,
                      "L3: fixture must hit the Tgn not-found sentinel (the under-realization trigger)");
        const Cuboid space = Cuboid::fromSize(c.space);
        unitTestCheck(tboxUnitCount(fillAt(space, kLegacyAnchor, 2, jt)) == gnDepth2,
                      "L3: depth-2 realization must deliver gnDepth2, not silently degrade to depth-1");
        const SpaceFillReq req(space, kLegacyAnchor, 0, 2);
        unitTestCheck(tboxUnitCount(toTBoxes(layoutAnchored(req, t), jt)) >= gnDepth2,
                      "L3: the enumerated depth-2 realizer must realize at least nDepth2");
    }
    frame.finish();
}

void testG4Depth2StackedBlocksFullySupported() {
    const FillTestFrame frame(kComputeDirect);
    const Cuboid space(0, 0, 0, 2352, 12032, 2698);
    struct Case {
        Xzy box;
        int64_t count;
    };
    for (const Case& c : {Case{Xzy(1480, 1085, 1010), 38}, Case{Xzy(1865, 500, 310), 237},
                          Case{Xzy(1030, 945, 665), 101}}) {
        // Each case uses a fresh master and builds quantisers for the space size before filling at
        // depth 2. No block may overhang a gap, and the unit count must equal the fixed benchmark
        // figure.
        theTMaster.clear();
        const uint32_t jt = theTMaster.internSize(c.box.x, c.box.z, c.box.y, orientSetFor(false));
        theTMaster.at(jt).buildQuants(space.size());
        const TBoxes filled = fillAt(space, kLegacyAnchor, 2, jt);
        unitTestCheck(countUnsupportedBlocks(filled) == 0,
                      "G4 depth-2 realization must rest every stacked block fully on the blocks below");
        unitTestCheck(tboxUnitCount(filled) == c.count, "G4 depth-2 realization must keep the benchmark's carton count");
    }
    frame.finish();
}

void testG4FixedCountTrimKeepsSupport() {
    const FillTestFrame frame(kComputeDirect);
    const Cuboid space(0, 0, 0, 2352, 12032, 2698);
    struct Case {
        Xzy box;
        int32_t count;
        SideTriple anchor;
    };
    for (const Case& c : {Case{Xzy(560, 530, 455), 275, SideTriple{{2, 4, 0}}},
                          Case{Xzy(560, 530, 455), 275, kLegacyAnchor},
                          Case{Xzy(680, 600, 430), 371, SideTriple{{4, 2, 0}}}}) {
        theTMaster.clear();
        const uint32_t jt = theTMaster.internSize(c.box.x, c.box.z, c.box.y, orientSetFor(false));
        theTMaster.at(jt).buildQuants(space.size());
        const SpaceFillReq req(space, c.anchor, 0, 2);
        // Same support rule for the count-limited fill: the requested count is placed against
        // three anchors, two for the same box and one for another box.
        const TBoxes filled = fillCountWithT(req, TCount{jt, c.count});
        unitTestCheck(countUnsupportedBlocks(filled) == 0,
                      "G4 fixed-count trim must leave every block fully on the blocks below");
        unitTestCheck(tboxUnitCount(filled) == c.count, "G4 fixed-count trim must load the requested count");
    }
    frame.finish();
}

void testG7TgnDepth2AllowsRepeatedAxisSplit() {
    // Built straight from space 994 x 3088 x 452 and box 138 x 686 x 79. It must give 157 with two
    // runs and 166 with one cut, found on the first axis at 686. The placed type must then count
    // and realise the same 166.
    typeFillCounts counts(994, 3088, 452, 138, 686, 79);
    unitTestCheck(counts.twoRunCount() == 157, "L12: fixture must keep the known depth-1 baseline");
    unitTestCheck(counts.oneCutCount() == 166, "L12: Tgn depth-2 must allow repeated-axis child cuts and reach 166");
    unitTestCheck(counts.findCut(166) == std::pair<uint8_t, int16_t>{0, 686},
                  "L12: Tgn must find the QX50-compatible X=686 root cut for 166");
    const FillTestFrame frame(kComputeDirect);
    theSettings.spaceFillDepth = 2;
    const uint32_t jt = internPlain(138, 686, 79);
    const Xzy space(994, 3088, 452);
    unitTestCheck(theTMaster.at(jt).countAtDefaultDepth(space) == 166,
                  "L12: placed direct T depth-2 count must match the fixed Tgn count");
    unitTestCheck(tboxUnitCount(fillAt(Cuboid::fromSize(space), kLegacyAnchor, 2, jt)) == 166,
                  "L12: placed direct T depth-2 realization must load 166");
    frame.finish();
}

void testG7UprightDepth23RealizesRecursiveXZCuts() {
    const FillTestFrame frame(kComputeDirect);
    const Xzy space(1000, 1200, 250);
    // An upright box 250 mm tall fills the 250 mm height in one layer. Depth 1 gives 8 boxes,
    // depths 2 and 3 give 9, and the fill must place those 9.
    for (const Xzy box : {Xzy(409, 279, 250), Xzy(435, 263, 250)}) {
        const uint32_t jt = internUpright(box.x, box.z, box.y);
        T& t = theTMaster.at(jt);
        unitTestCheck(t.orientSet.isUpright(), "U1: fixture box must take the upright turnable branch");
        SpaceFillKey key = SpaceFillKey::fromSize(space);
        key.mode = 0;
        unitTestCheck(t.gnDepth1(key) == 8, "U1: fixture must keep the known upright depth-1 baseline");
        for (uint8_t depth : {uint8_t{2}, uint8_t{3}}) {
            theSettings.spaceFillDepth = depth;
            unitTestCheck(t.countAtDefaultDepth(space) == 9,
                          "U1: recursive qU X/Z cuts must reach the known depth-2/depth-3 count");
            unitTestCheck(tboxUnitCount(fillAt(Cuboid::fromSize(space), kLegacyAnchor, depth, jt)) == 9,
                          "U1: qU depth-2/depth-3 realization must match the planner count");
        }
    }
    frame.finish();
}

void testG7UprightCacheModeUsesDr2dPack() {
    const FillTestFrame frame(kComputeCache);
    const Xzy space(1000, 1200, 250);
    for (const Xzy box : {Xzy(409, 279, 250), Xzy(435, 263, 250)}) {
        const uint32_t jt = internUpright(box.x, box.z, box.y);
        T& t = theTMaster.at(jt);
        unitTestCheck(t.orientSet.isUpright(), "U1 cache: fixture box must take the upright turnable branch");
        // Same boxes and space in cache mode: both the count and fillByRecipes must reach 9.
        unitTestCheck(t.count(space) == 9, "U1 cache: qU count must use the live DR 2D-DP path and reach 9");
        unitTestCheck(tboxUnitCount(fillByRecipes(Cuboid::fromSize(space), jt)) == 9,
                      "U1 cache: qU realization must match the cache-mode count");
    }
    frame.finish();
}

void testG7MetricYCenterNoOverflow() {
    // 800000 x 3000 passes the 32-bit range: the mean must be taken wide.
    TRecipe high;
    high.count = 800000;
    high.yCenter = 3000;
    high.pieces = 1;
    TRecipe low = high;
    low.yCenter = 0;
    // Equal counts of 800000 at centres 3000 and 0 give (800000 x 3000 + 0) / 1600000 = 1500.
    unitTestCheck(makeSideBySide(high, low).yCenter == 1500,
                  "L10: makeSideBySide yCenter must be the 64-bit weighted average, not an int32 wrap");
    theTMaster.clear();
    const uint32_t jt = internPlain(10, 20, 30);
    const TPlacement block = makeTPlacement(jt, 0, Xzy(100, 100, 100));
    unitTestCheck(block.height() == 3000 && block.count() == 1000000, "L10: makeStack fixture dims");
    TRecipe top;
    top.count = 1;
    top.yCenter = 0;
    top.pieces = 1;
    const int16_t centre = makeStack(block, top).yCenter;
    // The check accepts any centre strictly inside the stack's 3000 mm height.
    unitTestCheck(centre >= 1 && centre <= 2999,
                  "L10: makeStack yCenter must be the 64-bit weighted average, not an int32 wrap");
    theTMaster.clear();
}

void testG7TgnCountNoOverflow() {
    // 2000 x 2000 x 600 unit boxes make 2.4e9, above INT_MAX 2147483647. 2000 x 2000 x 300 gives
    // 1.2e9, which fits int32 yet must still equal kNumMax. 2000 x 2000 x 1074 gives 4.296e9.
    typeFillCounts big(2000, 2000, 600, 1, 1, 1);
    unitTestCheck(big.bestAll() == kNumMax, "L11: gnDepth0 must clamp the >INT_MAX triple product to NumMax");
    unitTestCheck(big.countIn(0) == kNumMax, "L11: per-orient gnDepth0 must clamp to NumMax, not wrap negative");
    typeFillCounts mid(2000, 2000, 300, 1, 1, 1);
    unitTestCheck(mid.bestAll() == kNumMax, "L11: gnDepth0 must saturate counts above NumMax");
    typeFillCounts tall(2000, 2000, 1074, 1, 1, 1);
    const int32_t depth2 = tall.oneCutCount();
    unitTestCheck(depth2 >= 1 && depth2 <= kNumMax,
                  "L11: gnDepth2 (ncap early-exit path) must stay positive and clamped, not wrap");
}

void testG7ComputeModeAutoPolicy() {
    const AccountProfile savedProfile = theAccountProfile;
    // The three modes are set in turn on a local TSettings, and each must answer only to its own
    // query. JSON accepts the mode as text or as the number 2. A profile marked G7 defaults to
    // auto; theAccountProfile is swapped for that check and put back.
    TSettings t;
    t.setComputeMode(kComputeDirect);
    unitTestCheck(t.isDirectMode() && !t.isCacheMode() && !t.isAutoMode(), "Direct mode must select the no-cache path");
    t.setComputeMode(kComputeCache);
    unitTestCheck(t.isCacheMode() && !t.isDirectMode() && !t.isAutoMode(), "Cache mode must select the cached path");
    t.setComputeMode(kComputeAuto);
    unitTestCheck(t.isAutoMode() && !t.isDirectMode() && !t.isCacheMode(),
                  "Auto mode must be distinct from Direct and Cache");
    // Synchronous cooking on load (and with it forced cache compute) and the
    // end of what-if editing belong to cache mode alone.
    unitTestCheck(!t.isCacheMode(), "Auto mode must not cook recipe cache synchronously on load");
    unitTestCheck(!isTCacheMode(t), "Auto mode must not globally force cache compute");
    unitTestCheck(t.isNotCacheMode(), "Auto mode must keep G7 what-if carton editing enabled");
    TSettings fromText;
    fromText.readJson(nlohmann::json{{TSettings::kJsonName, {{"computeMode", "auto"}}}});
    unitTestCheck(fromText.isAutoMode(), "computeMode \"auto\" must load as Auto");
    TSettings fromNumber;
    fromNumber.readJson(nlohmann::json{{TSettings::kJsonName, {{"computeMode", 2}}}});
    unitTestCheck(fromNumber.isAutoMode(), "numeric computeMode 2 must load as Auto");
    theAccountProfile = AccountProfile();
    theAccountProfile.isG7 = true;
    unitTestCheck(TSettings::accountDefaults().isAutoMode(), "the G7 default compute mode must be Auto");
    theAccountProfile = savedProfile;
}

void testG4FixedRightDepth3MinSpaceSkipsEmptyRealization() {
    const FillTestFrame frame(kComputeDirect);
    theSettings.spaceFillDepth = 3;
    const uint32_t jt = internUpright(600, 400, 300);
    const Cuboid space = Cuboid::fromSize(Xzy(1200, 2400, 1200));
    // The G4 fixed-count solve: quantisers for the space, then the count fill
    // against the right-hand anchor (the side wall x = 0, the nose, the floor).
    theTMaster.at(jt).buildQuants(space.size());
    // 24 upright 600 x 400 x 300 cartons fit a 600-wide slab exactly: 2400 / 400 = 6 along and
    // 1200 / 300 = 4 up, 6 x 4 = 24. The anchored count fill therefore needs only x from 0 to 600.
    const TBoxes filled = fillCountWithT(SpaceFillReq(space, SideTriple{{0, 2, 4}}, 0, 3), TCount{jt, 24});
    unitTestCheck(tboxUnitCount(filled) == 24,
                  "G4 fixed/right/depth-3 minimal-space load must place the requested 24 cartons");
    const Cuboid bounds = tboxBounds(filled);
    unitTestCheck(!filled.empty() && bounds.x0 == 0 && bounds.x1 == 600,
                  "G4 fixed/right/depth-3 load must use the minimal 600-mm X0 extent");
    frame.finish();
}

void testG7L2BeamMemoDroppedOnDepthChange() {
    const AccountProfile savedProfile = theAccountProfile;
    const FillTestFrame frame(std::nullopt);
    unitTestCheck(initSolver(2), "H9 test should initialize G7 solver");
    theSettings.t.setComputeMode(kComputeDirect);
    theSettings.spaceFillDepthPinned = true;
    theSettings.spaceFillMode = 0;
    bool discriminating = false;
    bool staleFootprint = false;
    // For every type of the booted master and two heights, gl2s runs first at depth 2, then at
    // depth 1, and each depth-1 footprint must hold n at depth 1. The test also needs one type
    // where depth 2 holds more, or the check proves nothing.
    for (const uint32_t jt : theTMaster.allJt()) {
        T& t = theTMaster.at(jt);
        for (const int16_t ly : {int16_t{600}, int16_t{1500}}) {
            const Xzy space(2650, 17300, ly);
            theSettings.spaceFillDepth = 1;
            const int32_t c1 = t.countAtDefaultDepth(space);
            theSettings.spaceFillDepth = 2;
            const int32_t c2 = t.countAtDefaultDepth(space);
            if (c1 <= 1) continue;
            if (c2 > c1) discriminating = true;
            // n runs from 2 to at most 16 units. The depth-2 call comes first because it is the
            // one that could leave a memo behind.
            for (int32_t n = 2; n <= std::min(c1, 16); ++n) {
                theSettings.spaceFillDepth = 2;
                (void)gl2s(t, space, n);
                theSettings.spaceFillDepth = 1;
                for (const Xz& f : gl2s(t, space, n))
                    if (t.countAtDefaultDepth(Xzy(f.x, f.z, ly)) < n) staleFootprint = true;
            }
        }
    }
    unitTestCheck(discriminating,
                  "H9 test needs a box/ly where depth-2 capacity exceeds depth-1 (else non-discriminating)");
    unitTestCheck(!staleFootprint,
                  "depth-1 gl2s must not serve stale depth-2 beam footprints across a tDepth change (H9)");
    theAccountProfile = savedProfile;
    frame.finish();
}
