#pragma once
// Pair recipes: how boxes of two box types share one block of space (a block
// of one beside the other along x or z, or the second on top of the first),
// with the count of each and the extent they take. thePairRecipeCache holds
// the cooked or read pairs; each pair has a ".z36" file beside the
// single-type files. Everything here works only in cache mode.
//
// Pair file (little-endian, no header): E (u32), then E entries of two id
// lists (n u32, n ids, m u32, m counts) and extent x z y (i16 each), kind
// (u8), cut (i16). The file's name orders its two types; its ids are those of
// the run that wrote it, so a reader maps the smaller file id to the type
// named first and the other to the second, and refuses any other id set.
#include <array>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "core/geometry.h"
#include "core/jn_list.h"
#include "core/wstr.h"

using PairKey = std::array<uint32_t, 2>;      // smaller jt, larger jt
PairKey sortedPair(std::pair<uint32_t, uint32_t> pair);

struct PairRecipe {
    const JnList* first = nullptr;   // (jt, count) of the first block
    const JnList* second = nullptr;  // (jt, count) of the other block
    Xzy extent;
    uint8_t kind = 0;                // 0 beside along x, 1 beside along z, 2 on top
    int16_t cut = 0;                 // the first block's extent along the kind's axis
};

using PairCounts = std::array<uint32_t, 2>;   // counts of the smaller and the larger jt

struct XzyLess {
    bool operator()(const Xzy& a, const Xzy& b) const { return a < b; }
};

class PairRecipeCache {
public:
    using Extents = std::map<Xzy, PairRecipe, XzyLess>;
    using ByCounts = std::map<PairCounts, Extents>;

    bool isLoaded(std::pair<uint32_t, uint32_t> pair) const;
    void erase(std::pair<uint32_t, uint32_t> pair);
    // Writes the pair's valid recipes atomically; the pair must be loaded
    // (else "invalid map<K, T> key").
    void write(std::pair<uint32_t, uint32_t> pair) const;
    // Offers a recipe of the current pair (setCurrent), keeping a Pareto set
    // of extents per count pair: an offer is dropped when a kept extent is at
    // most it on all three axes, and removes the kept ones it is at most.
    void offer(const PairRecipe& recipe, PairCounts counts);
    void setCurrent(std::pair<uint32_t, uint32_t> pair) { lastKey_ = sortedPair(pair); }
    // The pair's entry, created when absent.
    ByCounts& entry(std::pair<uint32_t, uint32_t> pair);
    const ByCounts* find(std::pair<uint32_t, uint32_t> pair) const;
    size_t loadedPairs() const { return pairs_.size(); }
    void clear() { pairs_.clear(); }

private:
    std::map<PairKey, ByCounts> pairs_;
    PairKey lastKey_{};
};

extern PairRecipeCache thePairRecipeCache;

WStr pairCacheFileName(std::pair<uint32_t, uint32_t> pair);

bool ensurePairRecipes(PairRecipeCache& cache, std::pair<uint32_t, uint32_t> pair, bool keep);
void ensureAllPairRecipes(PairRecipeCache& cache, const std::vector<uint32_t>& list);
void cookPairRecipes(PairRecipeCache& cache, uint32_t first, uint32_t second, int mode);
bool readCache(PairRecipeCache& cache, std::pair<uint32_t, uint32_t> pair);
