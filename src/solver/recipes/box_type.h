#pragma once
// Box types: one carton shape as the single-type solver sees it (sizes,
// allowed orientations, weight, the load a box carries on top). theTMaster
// interns them so that equal shapes of equal weight share one entry, under a
// dense index jt (0, 1, ... in order of first interning) valid until clear().
//
// Orientation k of an OrientSet puts the box's l, w, h along (x, z, y):
//   0 (l, w, h)   1 (w, l, h)   2 (l, h, w)   3 (h, l, w)   4 (w, h, l)   5 (h, w, l)
// 0 and 1 stand upright. Weights and loads are grams; 30000000 is unlimited.
// No lock: interning, clearing and recipe state change on one thread.
#include <absl/container/flat_hash_map.h>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/geometry.h"
#include "core/orientation.h"
#include "core/solver_records.h"
#include "core/wstr.h"
#include "solver/recipes/fill_records.h"
#include "solver/recipes/quant.h"
#include "solver/recipes/space_fill.h"

inline constexpr int32_t kUnlimitedLoad = 30000000;

// How articles, documents and tests name a box type.
struct TKey {
    int16_t l = 0;
    int16_t w = 0;
    int16_t h = 0;
    int32_t weight = 0;      // grams per box; 0 when not given
    uint8_t hasWeight = 0;   // a weight was provided
    uint8_t uprightOnly = 0; // h must stay vertical
    bool operator==(const TKey&) const = default;
};

// A box in one orientation: its extent, weight, and the top load of the
// axis that is vertical then.
struct TOrientRec {
    Xzy size;
    int32_t weight = 0;
    int32_t topLoad = kUnlimitedLoad;

    TOrientRec() = default;
    TOrientRec(Xzy size_, int32_t weight_, int32_t topLoad_) : size(size_), weight(weight_), topLoad(topLoad_) {}
    bool operator==(const TOrientRec&) const = default;
};

// One counted placement of a sub-block of a type (see T::subBlocks).
struct SubBlock {
    int16_t nx = 0;
    int16_t nz = 0;
    int16_t ny = 0;
    Xzy extent;
    int32_t topCapacity = 0;  // load the block still carries on top
    bool operator==(const SubBlock&) const = default;
};

struct T {
    uint32_t jt = 0;
    // Upright-only types: the D of the footprint (theDMaster); a unit's type
    // keeps the D it was made from; otherwise -1.
    int32_t jd = -1;
    int16_t l = 0;
    int16_t w = 0;
    int16_t h = 0;
    OrientSet orientSet{63};
    int64_t volume = 0;                    // mm3
    std::array<Xzy, 6> sizes{};            // every orientation, allowed or not
    std::array<TOrientRec, 6> orients{};   // sizes[o], weight, topLoad[o / 2]
    int16_t minX = 0;                      // smallest extents over the allowed orientations
    int16_t minZ = 0;
    int16_t minY = 0;
    int32_t weight = 0;                    // grams per box
    uint8_t qBaseDorVek = 0;               // load first, as whole flat layers on the floor
    // [0] h vertical (orientations 0, 1), [1] w vertical (2, 3), [2] l vertical (4, 5).
    std::array<int32_t, 3> topLoad{kUnlimitedLoad, kUnlimitedLoad, kUnlimitedLoad};
    int32_t frontierStamp = -1;            // settings stamp of frontierMemo; -1 empty
    std::map<int16_t, std::map<int32_t, std::vector<Xz>>> frontierMemo;
    QuantGrid grid;                        // space sizes for which recipes are kept
    std::vector<uint32_t> cellRecipe;      // per cell: index into recipes
    std::vector<TRecipe> recipes;          // the type's distinct recipes
    uint64_t lastUse = 0;                  // stamp of the last use of the recipes
    uint8_t recipesComplete = 0;           // every cell cooked or read
    int32_t jdr = -1;                      // upright-only types: the entry of theDrMemo

    // Not precomputed: sizes 0, every orientation, no weight.
    T() = default;
    T(int16_t l_, int16_t w_, int16_t h_, OrientSet set);
    T(int16_t l_, int16_t w_, int16_t h_, int32_t weight_, int32_t topLoad0, OrientSet set);
    // A one-unit type on D jd: its base length and width and its set.
    T(uint32_t jd_, int16_t h_, int32_t weight_, int32_t topLoad0);

    // Derives jd, volume, sizes, orients, grid, the minimum extents and jdr
    // from the sizes, set, weight and top loads. The set must allow at
    // least one orientation.
    void precompute();
    // Rebuilds the grid for a space that may pass the default caps (2650,
    // 17300, 3200); empties the frontier memo. Recipes are left alone.
    void buildQuants(Xzy space);
    // The fresh grid of a type: the empty grid when a size is not positive
    // or the set is empty; no cell exists until the first cook.
    static QuantGrid makeQuantGrid(const T& t);

    uint16_t gL() const { return static_cast<uint16_t>(l); }
    uint16_t gW() const { return static_cast<uint16_t>(w); }
    uint16_t gH() const { return static_cast<uint16_t>(h); }
    bool gUprightOnly() const { return orientSet.isUprightOnly(); }

    // Blocks and floor counts (placements.cpp).
    // Every i x j x k corner block of each allowed orientation that the space
    // holds under the stacking limit.
    std::vector<SubBlock> subBlocks(Xzy space) const;
    // Boxes on a floor in one layer.
    int32_t fitCount(Xz floor) const;

    // Counts of the type in a space (t_count.cpp). The direct search by the
    // key's depth byte: 0 the best plain grid, 1 the best two-block split, 2
    // and 3 recursive guillotine splits at the type's grid stops; any other
    // depth counts 0. Mode byte 0 keeps boxes above a layer on that layer's
    // footprint; mode 1 with all six orientations uses typeFillCounts. Every
    // step checks the thread's time budget (G7SearchTimeLimitExpired).
    // Counts are capped at kNumMax.
    int32_t count(Xzy space);
    int32_t countAtDefaultDepth(Xzy space) const;
    int32_t countInSpace(const SpaceFillKey& key) const;
    int32_t gnDepth1(const SpaceFillKey& key) const;
    int32_t gnDepth2(const SpaceFillKey& key) const;
    int32_t countOneShallower(const SpaceFillKey& key) const;
    // Depth 0 without a time check.
    int32_t countPlain(const SpaceFillKey& key) const;
    int32_t splitCount(const SpaceFillKey& key, int axis) const;
    int32_t recursiveSplitCount(const SpaceFillKey& key, int axis) const;
    // The extent along the axis minus the smallest extent of the type there.
    int16_t slabRange(const SpaceFillKey& key, int axis) const;
    int32_t bestGridCount(Xzy space) const;
    // Space volume over box volume, capped: no count passes it.
    int32_t volumeBound(Xzy space) const;
    bool allOrientCounts(const SpaceFillKey& key) const;
    int32_t countDeep(const SpaceFillKey& key) const;

    // The enumerations behind splitCount and recursiveSplitCount, shared
    // with the block layouts. A split visit gets (first orientation, slab
    // count k, second orientation, count, footprint used); a recursive visit
    // gets (bottom orientation or 0, split position or bottom height, count,
    // footprint used). A visit that returns true ends the enumeration.
    using SplitVisitor = std::function<bool(uint8_t, int, uint8_t, int32_t, Xzy)>;
    using RecursiveVisitor = std::function<bool(uint8_t, int, int32_t, Xzy)>;
    void forEachSplit(const SpaceFillKey& key, int axis, const SplitVisitor& visit) const;
    void forEachRecursiveSplit(const SpaceFillKey& key, int axis, const RecursiveVisitor& visit) const;

    // Recipes (recipe_cook.cpp). In cache mode the type cooks its grid
    // lazily by z layer range; each cell keeps an index into recipes.
    void cook(int zLength);
    TRecipe cookCell(uint32_t cell) const;
    // Cooks every layer, marks the recipes complete and drops the stops
    // whose layers repeat the one below.
    void cookAll();
    void clearRecipeCacheMemory();
    // clearRecipeCacheMemory, then false (a refused cache file).
    bool dropRecipes();
    bool hasRecipes() const;
    // Boxes an upright column may hold: min(127, top load / weight + 1), 127
    // for a weightless box.
    int32_t stackLimit() const;
    // Cache mode, or auto mode with complete recipes loaded.
    bool usesRecipes() const;
    // Throws "invalid vector subscript" for a cell or recipe out of range.
    const TRecipe& recipeOfCell(uint32_t cell) const;
    std::pair<uint8_t, int16_t> cutAt(Xzy space);
    uint8_t piecesAt(Xzy space);
    std::vector<uint32_t> recipeIdsIn(Xzy space) const;
    std::vector<uint32_t> recipeIdsAlong(Xzy space, int axis) const;

    // The recipe cache file (recipe_cache_file.cpp).
    // "l_w_h_" and the two-character orientation-set key, e.g. 300_200_100_1r.
    WStr keyText() const;
    // The account's tmp folder, the key text and ".z36".
    WStr cacheFileName() const;
    // Whether the file opens; logs " exists, read it." or " not exists, write it.".
    bool probeCacheFile() const;
    // Loads the file (cache and auto mode); a refused file drops the recipes.
    bool read();
    // Writes the grid, recipes and cell indexes atomically (cache mode only);
    // a failure is logged and leaves the former file.
    void write() const;
    std::string cacheFileBytes() const;
    // Auto mode: true when complete recipes are held, or read from a file no
    // larger than the machine's recipe read budget.
    bool loadForAuto();

    // Minimal lengths and footprint frontiers (min_length.cpp).
    // The shortest grid stop along the axis (0 x, 1 z, 2 y), the other
    // extents fixed, whose space holds need boxes; none when the space
    // holds fewer.
    std::optional<int16_t> gLMin(Xzy space, int axis, int32_t need);
    // The smallest footprints at the space's height that hold need boxes,
    // x falling as z grows, by area, at most maxEntries.
    std::vector<Xz> footprintFrontier(Xzy space, int32_t need, size_t maxEntries);

private:
    // The x, z and y extents of the allowed orientations, ascending by
    // orientation, duplicates kept.
    std::array<std::vector<int16_t>, 3> axisLists() const;
};

TKey tKeyOf(int16_t l, int16_t w, int16_t h, int32_t weight, bool uprightOnly);
TKey tKeyOfT(const T& t);

class TMaster {
public:
    // The entry of the same sizes, set and weight, appended when absent (a
    // temporary is moved in, not copied).
    uint32_t intern(const T& t);
    uint32_t intern(T&& t);
    uint32_t internSize(int16_t l, int16_t w, int16_t h, OrientSet set);
    // A one-unit type of D jd for a packed unit word (height, weight, top
    // load); found by D, height, weight and top load, never through the index.
    uint32_t internForUnit(uint32_t jd, uint64_t packedUnit);
    uint32_t internWithTopLoad(int16_t l, int16_t w, int16_t h, int32_t weight, int32_t topLoad, OrientSet set);

    T& at(uint32_t jt) { return entries_[jt]; }
    const T& at(uint32_t jt) const { return entries_[jt]; }
    size_t size() const { return entries_.size(); }
    std::vector<uint32_t> allJt() const;
    void clear();
    // Stamps a type that holds recipes with the process-wide use counter.
    void markUsed(uint32_t jt);
    // Cache mode: reads each type's cache file, or cooks it in full and
    // writes the file.
    void ensureRecipes(const std::vector<uint32_t>& list);
    // The key texts of the pair's two types, the smaller jt first, joined by
    // "__" (pair_recipes.cpp).
    static WStr pairKeyText(std::pair<uint32_t, uint32_t> pair);

    // Bytes shown for the master in the memory report and boot profile.
    int32_t trackedBytes() const;
    static int64_t entryBytes(const T& t);

private:
    uint32_t append(T t);
    // The jt of an entry of the same sizes, set and weight; none when absent.
    std::optional<uint32_t> find(const T& t) const;

    std::vector<T> entries_;
    absl::flat_hash_map<uint64_t, uint32_t> index_;
};

extern TMaster theTMaster;

// The searched counts each thread remembers (by type shape, grid and key)
// are forgotten.
void clearCountMemo();

// gLMin through the direct counting search only (time budget checked).
std::optional<int16_t> gLMinDirect0w(const T& t, Xzy space, int axis, int32_t need);
// The memoised frontier of the full grid floor at the space's height,
// filtered to the space's floor, at most 7 entries.
std::vector<Xz> gl2s(T& t, Xzy space, int32_t need);
// Sorted by x * z ascending, repeats of the last kept entry dropped, at most
// maxEntries.
std::vector<Xz> sortUniqueByArea(std::vector<Xz> list, size_t maxEntries);

uint32_t internTKey(const TKey& key);

// A copy sorted ascending without duplicates.
std::vector<int16_t> sortedUnique(std::vector<int16_t> values);
