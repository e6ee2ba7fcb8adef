/*
 * Builds, stores and reads recipes in which two box types share one block of space.
 * ensurePairRecipes first tries readCache on the pair's file. Failing that, cookPairRecipes runs
 * all three modes in both orders and hands each combination to PairRecipeCache::offer, which keeps
 * a Pareto set of extents per count pair under the key setCurrent chose; write then saves the
 * pair. Pairs are keyed by sorted ids and counts are ordered by the smaller id. Every entry point
 * returns early outside cache mode.
 */
#include "solver/recipes/pair_recipes.h"

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <system_error>

#include "config/account_profile.h"
#include "config/settings.h"
#include "core/binary_io.h"
#include "core/debug_log.h"
#include "core/std_errors.h"
#include "core/text.h"
#include "platform/console_log.h"
#include "platform/path_text.h"
#include "solver/recipes/box_type.h"
#include "solver/recipes/recipe_cache_file.h"
#include "solver/recipes/type_fill_counts.h"
#include "workbook/zip/atomic_save.h"
#include "workbook/zip/file_bytes.h"

PairRecipeCache thePairRecipeCache;

namespace {

// The size (x, z, y) of the space in which every pair is cooked.
constexpr int16_t kPairX = 2650, kPairZ = 2650, kPairY = 3200;
// The smallest entry: two empty lists (8 bytes each) and 9 bytes of extent,
// kind and cut.
constexpr uint64_t kMinEntryBytes = 25;

bool cacheMode() { return theSettings.t.isCacheMode(); }

// Only lists of one id with a count of at least 1 are written; write skips recipes holding any
// other list.
bool validList(const JnList* list) {
    return list != nullptr && JnList::ids(list)->size() == 1 && JnList::counts(list)->size() == 1 &&
           JnList::counts(list)->front() >= 1;
}

uint32_t idOf(const JnList* list) { return JnList::ids(list)->front(); }
int32_t countOf(const JnList* list) { return JnList::counts(list)->front(); }

bool covers(const Xzy& a, const Xzy& b) { return a.x <= b.x && a.z <= b.z && a.y <= b.y; }

// One id list as the file holds it, sizes checked against the bytes left.
struct RawList {
    std::vector<uint32_t> ids;
    std::vector<int32_t> counts;
};

// left() measures the bytes still unread from the stream position. Each length is checked as n * 4
// against it before the values are read, so an oversized length fails instead of allocating.
bool readRawList(std::istream& in, uint64_t size, RawList& out) {
    auto left = [&] { return size - static_cast<uint64_t>(in.tellg()); };
    uint32_t n = 0, m = 0;
    if (!binio::readLE(in, n) || uint64_t{n} * 4 > left()) return false;
    if (!binio::readLEValues(in, n, out.ids)) return false;
    if (!binio::readLE(in, m) || uint64_t{m} * 4 > left()) return false;
    return binio::readLEValues(in, m, out.counts);
}

struct RawEntry {
    RawList first, second;
    Xzy extent;
    uint8_t kind = 0;
    int16_t cut = 0;
};

// Writes the list in the layout readRawList expects: length 1, the id, length 1, the count.
void writeList(std::ostream& out, const JnList* list) {
    binio::writeLE(out, uint32_t{1});
    binio::writeLE(out, idOf(list));
    binio::writeLE(out, uint32_t{1});
    binio::writeLE(out, countOf(list));
}

}  // namespace

// Orders the two ids, so (3, 1) and (1, 3) both give {1, 3}.
PairKey sortedPair(std::pair<uint32_t, uint32_t> p) {
    return {std::min(p.first, p.second), std::max(p.first, p.second)};
}

// Joins the smaller id's type text, "__", then the larger one's, so both orders of a pair name one
// file.
WStr TMaster::pairKeyText(std::pair<uint32_t, uint32_t> pair) {
    const PairKey k = sortedPair(pair);
    return theTMaster.at(k[0]).keyText() + u"__" + theTMaster.at(k[1]).keyText();
}

WStr pairCacheFileName(std::pair<uint32_t, uint32_t> pair) { return recipeCachePath(TMaster::pairKeyText(pair)); }

bool PairRecipeCache::isLoaded(std::pair<uint32_t, uint32_t> pair) const { return pairs_.count(sortedPair(pair)) != 0; }

void PairRecipeCache::erase(std::pair<uint32_t, uint32_t> pair) { pairs_.erase(sortedPair(pair)); }

PairRecipeCache::ByCounts& PairRecipeCache::entry(std::pair<uint32_t, uint32_t> pair) {
    return pairs_[sortedPair(pair)];
}

const PairRecipeCache::ByCounts* PairRecipeCache::find(std::pair<uint32_t, uint32_t> pair) const {
    const auto it = pairs_.find(sortedPair(pair));
    return it == pairs_.end() ? nullptr : &it->second;
}

// Works on the entry under lastKey_, creating it when absent. Example: with (100, 200, 300) kept,
// an offer of (100, 200, 400) or an equal extent is dropped, while (90, 200, 300) replaces it.
void PairRecipeCache::offer(const PairRecipe& r, PairCounts counts) {
    Extents& kept = pairs_[lastKey_][counts];
    for (const auto& [extent, recipe] : kept)
        if (covers(extent, r.extent)) return;
    for (auto it = kept.begin(); it != kept.end();) {
        if (covers(r.extent, it->first))
            it = kept.erase(it);
        else
            ++it;
    }
    kept.emplace(r.extent, r);
}

// Counts the valid recipes first, because E leads the file, then writes them in map order. A pair
// that is not loaded throws.
void PairRecipeCache::write(std::pair<uint32_t, uint32_t> pair) const {
    if (!cacheMode()) return;
    const WStr path = pairCacheFileName(pair);
    const auto it = pairs_.find(sortedPair(pair));
    if (it == pairs_.end()) throwInvalidMapKey();
    std::ostringstream out;
    uint32_t valid = 0;
    for (const auto& [counts, extents] : it->second)
        for (const auto& [extent, r] : extents) valid += validList(r.first) && validList(r.second);
    binio::writeLE(out, valid);
    for (const auto& [counts, extents] : it->second)
        for (const auto& [extent, r] : extents) {
            if (!validList(r.first) || !validList(r.second)) continue;
            writeList(out, r.first);
            writeList(out, r.second);
            binio::writeLE(out, r.extent.x);
            binio::writeLE(out, r.extent.z);
            binio::writeLE(out, r.extent.y);
            binio::writeLE(out, r.kind);
            binio::writeLE(out, r.cut);
        }
    saveRecipeCacheFile(path, out.str(), u"T pair recipe cache atomic write failed: ");
}

// Returns true only when at least one entry is kept. Failures after the file is read erase the
// pair's loaded entry; a missing file or a zero count returns without touching it.
bool readCache(PairRecipeCache& cache, std::pair<uint32_t, uint32_t> pair) {
    if (!cacheMode()) return false;
    const PairKey key = sortedPair(pair);
    const WStr path = pairCacheFileName(pair);
    std::vector<uint8_t> bytes;
    WStr error;
    if (!readFileBytes(pathFromText(path), bytes, error)) {
        debugLog(path + u" not found, size: ");
        return false;
    }
    const uint64_t size = bytes.size();
    std::istringstream in(std::string(bytes.begin(), bytes.end()));
    uint32_t e = 0;
    if (!binio::readLE(in, e) || e == 0) return false;
    // Each entry takes at least 25 bytes, so E = 10 needs 250 bytes after the 4-byte count.
    if (uint64_t{e} * kMinEntryBytes > size - 4) {
        cache.erase(pair);
        return false;
    }
    std::vector<RawEntry> entries(e);
    for (RawEntry& r : entries) {
        const bool ok = readRawList(in, size, r.first) && readRawList(in, size, r.second) &&
                        binio::readLE(in, r.extent.x) && binio::readLE(in, r.extent.z) &&
                        binio::readLE(in, r.extent.y) && binio::readLE(in, r.kind) && binio::readLE(in, r.cut);
        if (!ok) {
            cache.erase(pair);
            return false;
        }
    }
    // The file's ids are those of the run that wrote it: its smaller id is
    // the type its name gives first. Any other id set is refused whole.
    std::vector<uint32_t> fileIds;
    for (const RawEntry& r : entries)
        for (const RawList* l : {&r.first, &r.second}) fileIds.insert(fileIds.end(), l->ids.begin(), l->ids.end());
    std::sort(fileIds.begin(), fileIds.end());
    fileIds.erase(std::unique(fileIds.begin(), fileIds.end()), fileIds.end());
    if (fileIds.size() != 2) {
        cache.erase(pair);
        debugLog(path + u" read, size: " + intText(int64_t{e}, false, 1) + u", kept: 0, skipped: " +
                 intText(int64_t{e}, false, 1));
        return false;
    }
    // Maps the smaller file id to the smaller current id: file ids {7, 9} with key {2, 5} send 7
    // to 2 and 9 to 5.
    auto current = [&](uint32_t fileId) { return fileId == fileIds[0] ? key[0] : key[1]; };
    PairRecipeCache::ByCounts& stored = cache.entry(pair);
    int64_t kept = 0, skipped = 0;
    for (const RawEntry& r : entries) {
        // Entries with the same id on both sides are skipped, like lists that are not a single id
        // with a count of at least 1.
        const bool valid = r.first.ids.size() == 1 && r.first.counts.size() == 1 && r.first.counts[0] >= 1 &&
                           r.second.ids.size() == 1 && r.second.counts.size() == 1 && r.second.counts[0] >= 1 &&
                           r.first.ids[0] != r.second.ids[0];
        if (!valid) {
            ++skipped;
            continue;
        }
        PairRecipe recipe;
        recipe.first = JnList::one(current(r.first.ids[0]), r.first.counts[0]);
        recipe.second = JnList::one(current(r.second.ids[0]), r.second.counts[0]);
        recipe.extent = r.extent;
        recipe.kind = r.kind;
        recipe.cut = r.cut;
        const bool firstSmaller = idOf(recipe.first) < idOf(recipe.second);
        // Counts are ordered by the smaller current id, the same order offer in cookPairRecipes
        // uses.
        const PairCounts counts = firstSmaller
                                      ? PairCounts{static_cast<uint32_t>(countOf(recipe.first)),
                                                   static_cast<uint32_t>(countOf(recipe.second))}
                                      : PairCounts{static_cast<uint32_t>(countOf(recipe.second)),
                                                   static_cast<uint32_t>(countOf(recipe.first))};
        // Read entries bypass offer: no Pareto pruning, and a later entry with the same counts and
        // extent replaces the earlier one.
        stored[counts][recipe.extent] = recipe;
        ++kept;
    }
    debugLog(path + u" read, size: " + intText(int64_t{e}, false, 1) + u", kept: " + intText(kept, false, 1) +
             u", skipped: " + intText(skipped, false, 1));
    if (kept == 0) {
        cache.erase(pair);
        return false;
    }
    return true;
}

// Mode 0 sets each of a's recipes in S beside b's recipes along x in the room left in x; mode 1
// does the same along z. Mode 2 stands b's recipes on each of a's sub-blocks. The entry is created
// and made current before any offer lands.
void cookPairRecipes(PairRecipeCache& cache, uint32_t first, uint32_t second, int mode) {
    if (!cacheMode()) return;
    cache.entry({first, second});
    cache.setCurrent({first, second});
    const Xzy S(kPairX, kPairZ, kPairY);
    T& a = theTMaster.at(first);
    T& b = theTMaster.at(second);
    // a is cooked once for S; b is cooked for each room's z before its recipes are listed.
    a.cook(S.z);
    auto offer = [&](int32_t na, int32_t nb, Xzy extent, uint8_t kind, int16_t cut) {
        PairRecipe r;
        r.first = JnList::one(first, na);
        r.second = JnList::one(second, nb);
        r.extent = extent;
        r.kind = kind;
        r.cut = cut;
        const auto n = [](int32_t v) { return static_cast<uint32_t>(v); };
        cache.offer(r, first < second ? PairCounts{n(na), n(nb)} : PairCounts{n(nb), n(na)});
    };
    if (mode == 0 || mode == 1) {
        for (uint32_t gi : a.recipeIdsIn(S)) {
            const TRecipe g = a.recipes[gi];
            const Xzy room = mode == 0 ? Xzy(kPairX - g.extent.x, g.extent.z, g.extent.y)
                                       : Xzy(g.extent.x, kPairZ - g.extent.z, g.extent.y);
            b.cook(room.z);
            for (uint32_t ui : b.recipeIdsAlong(room, mode == 0 ? 0 : 1)) {
                const TRecipe u = b.recipes[ui];
                if (mode == 0)
                    offer(g.count, u.count, Xzy(g.extent.x + u.extent.x, g.extent.z, g.extent.y), 0, g.extent.x);
                else
                    offer(g.count, u.count, Xzy(g.extent.x, g.extent.z + u.extent.z, g.extent.y), 1, g.extent.z);
            }
        }
        return;
    }
    for (const SubBlock& blk : a.subBlocks(S)) {
        // The sub-block's box count is a 64-bit product capped at kNumMax.
        const int32_t n = static_cast<int32_t>(std::min<int64_t>(int64_t{blk.nx} * blk.nz * blk.ny, kNumMax));
        const Xzy room(blk.extent.x, blk.extent.z, kPairY - blk.extent.y);
        b.cook(room.z);
        for (uint32_t ui : b.recipeIdsAlong(room, 2)) {
            const TRecipe u = b.recipes[ui];
            offer(n, u.count, Xzy(blk.extent.x, blk.extent.z, blk.extent.y + u.extent.y), 2, blk.extent.y);
        }
    }
}

bool ensurePairRecipes(PairRecipeCache& cache, std::pair<uint32_t, uint32_t> pair, bool keep) {
    if (!cacheMode()) return false;
    const PairKey k = sortedPair(pair);
    theConsoleLog << u"jTA: " << k[0] << u" jTB: " << k[1] << u"\n";
    if (!readCache(cache, pair)) {
        // With no usable file, all three modes run in both orders before one write.
        for (int mode : {2, 0, 1}) {
            cookPairRecipes(cache, k[0], k[1], mode);
            cookPairRecipes(cache, k[1], k[0], mode);
        }
        cache.write(pair);
    }
    // With keep false the pair is dropped from memory after its file is ensured; the result is
    // true whenever cache mode is on.
    if (!keep) cache.erase(pair);
    return true;
}

// Each unordered pair of the list is ensured once (i < j) and kept loaded.
void ensureAllPairRecipes(PairRecipeCache& cache, const std::vector<uint32_t>& list) {
    for (size_t i = 0; i < list.size(); ++i)
        for (size_t j = i + 1; j < list.size(); ++j) ensurePairRecipes(cache, {list[i], list[j]}, true);
}
