// Counts of one box type in a space: the recipe path and the direct search
// by fill depth (0 plain grid, 1 two-block splits, 2 and 3 recursive
// guillotine splits). The direct search polls the thread's time budget.
#include <absl/container/flat_hash_map.h>
#include <absl/hash/hash.h>

#include <algorithm>

#include "core/time_budget.h"
#include "solver/recipes/box_type.h"
#include "solver/recipes/type_fill_counts.h"

namespace {

// Products are formed in 64 bits and then clamped to kNumMax, so counts never wrap around in
// int32.
int32_t capped(int64_t n) { return static_cast<int32_t>(std::min<int64_t>(n, kNumMax)); }

// Plain grid count of one oriented size in a space (no stacking limit).
int32_t gridCount(Xzy space, Xzy size) {
    // Any non-positive side gives 0. For example, a 100 × 60 × 50 space and a 30 × 20 × 25 size
    // give 3·3·2 = 18.
    if (space.x <= 0 || space.z <= 0 || space.y <= 0) return 0;
    return capped(int64_t{space.x / size.x} * (space.z / size.z) * (space.y / size.y));
}

// The depth byte read as a signed number: 0..3 search, anything else counts 0.
int depthOf(const SpaceFillKey& key) { return static_cast<int8_t>(key.depth); }

// Searched counts are a function of the type's shape and grid and of the key,
// so each thread keeps the counts it has searched: the recursive splits meet
// the same part spaces again and again. Results only; a search stopped by the
// time budget stores nothing.
struct CountMemoKey {
    // The shape and orientation bits, the mode and depth, the grid caps (which set the recursive
    // cut stops) and the space size are everything a searched count reads.
    int16_t l, w, h;
    uint8_t orientSet, mode, depth;
    int16_t capX, capZ, capY;
    int16_t x, z, y;
    bool operator==(const CountMemoKey&) const = default;
    template <class H>
    friend H AbslHashValue(H state, const CountMemoKey& k) {
        return H::combine(std::move(state), k.l, k.w, k.h, k.orientSet, k.mode, k.depth, k.capX, k.capZ, k.capY, k.x,
                          k.z, k.y);
    }
};

// About 40 MB of entries at the most; past it the memo starts again.
constexpr size_t kCountMemoLimit = 1 << 20;

absl::flat_hash_map<CountMemoKey, int32_t>& countMemo() {
    // Thread-local, so threads never share entries and need no lock; entries outlive single calls
    // until cleared.
    thread_local absl::flat_hash_map<CountMemoKey, int32_t> memo;
    return memo;
}

SpaceFillKey withDepth(const SpaceFillKey& key, int depth) {
    SpaceFillKey k = key;
    k.depth = static_cast<uint8_t>(depth);
    return k;
}

}  // namespace

void clearCountMemo() {
    auto& memo = countMemo();
    memo.clear();
    // Rehashing to 0 after the clear lets the table give back its storage, not only its entries.
    memo.rehash(0);
}

int32_t T::volumeBound(Xzy space) const {
    if (space.x <= 0 || space.z <= 0 || space.y <= 0 || volume <= 0) return 0;
    // Floor of the volume ratio: 100·60·50 / (30·20·25) = 20. It is an upper limit on any
    // arrangement and serves as a stop for the searches.
    return capped(int64_t{space.x} * space.z * space.y / volume);
}

// The units in one layer whose thickness is size's extent on the axis, across the whole key space.
// For example, for axis 0, (y/size.y)·(z/size.z).
int32_t slabCount(const SpaceFillKey& key, int axis, Xzy size) {
    const Xzy& s = key.size;
    switch (axis) {
        case 0: return capped(int64_t{s.y / size.y} * (s.z / size.z));
        case 1: return capped(int64_t{s.y / size.y} * (s.x / size.x));
        case 2: return capped(int64_t{s.z / size.z} * (s.x / size.x));
        default: return 0;
    }
}

int32_t T::bestGridCount(Xzy space) const {
    int32_t best = 0;
    for (uint8_t o : orientSet.list()) best = std::max(best, gridCount(space, sizes[o]));
    return best;
}

// This is the upper limit on k·g, the total slab thickness tried along the axis.
int16_t T::slabRange(const SpaceFillKey& key, int axis) const {
    switch (axis) {
        case 0: return static_cast<int16_t>(key.size.x - minX);
        case 1: return static_cast<int16_t>(key.size.z - minZ);
        case 2: return static_cast<int16_t>(key.size.y - minY);
        default: return 0;
    }
}

// Mode 1 with the low six orientation bits all set selects the closed-form typeFillCounts instead
// of the search.
bool T::allOrientCounts(const SpaceFillKey& key) const { return key.mode == 1 && orientSet.bits == 63; }

int32_t T::countAtDefaultDepth(Xzy space) const { return countInSpace(SpaceFillKey::fromSize(space)); }

// Ignores mode and depth: the best plain grid over the allowed orientations.
int32_t T::countPlain(const SpaceFillKey& key) const { return bestGridCount(key.size); }

int32_t T::countInSpace(const SpaceFillKey& key) const {
    checkTimeBudget();
    const int depth = depthOf(key);
    // Depth 0 is cheap and is not memoized; depths 1–3 go through the memo.
    if (depth == 0) return bestGridCount(key.size);
    if (depth < 0 || depth > 3) return 0;
    const CountMemoKey memoKey{l, w, h, orientSet.bits, key.mode, key.depth, grid.q0.cap, grid.q1.cap,
                               grid.q2.cap, key.size.x, key.size.z, key.size.y};
    auto& memo = countMemo();
    if (const auto it = memo.find(memoKey); it != memo.end()) return it->second;
    const int32_t n = depth == 1 ? gnDepth1(key) : countDeep(key);
    if (memo.size() >= kCountMemoLimit) memo.clear();
    memo.emplace(memoKey, n);
    return n;
}

int32_t T::gnDepth1(const SpaceFillKey& key) const {
    checkTimeBudget();
    if (allOrientCounts(key))
        return typeFillCounts(key.size.x, key.size.z, key.size.y, l, w, h).twoRunCount();
    // No count passes the volume bound, so reaching it ends the search.
    const int32_t bound = volumeBound(key.size);
    // Starts from the plain grid and tries single slab splits along x, then z, then y; y is
    // skipped for upright-only types.
    int32_t best = bestGridCount(key.size);
    for (int axis = 0; axis < 3 && best < bound; ++axis) {
        if (axis == 2 && gUprightOnly()) break;
        best = std::max(best, splitCount(key, axis));
    }
    return best;
}

// Always depth 2 and memoized, whatever depth the key holds.
int32_t T::gnDepth2(const SpaceFillKey& key) const { return countInSpace(withDepth(key, 2)); }

// At depth 1 this becomes depth 0, the plain grid.
int32_t T::countOneShallower(const SpaceFillKey& key) const { return countInSpace(withDepth(key, depthOf(key) - 1)); }

int32_t T::countDeep(const SpaceFillKey& key) const {
    checkTimeBudget();
    if (allOrientCounts(key)) {
        typeFillCounts c(key.size.x, key.size.z, key.size.y, l, w, h);
        // The closed form gives one cut at depth 2 and two cuts otherwise.
        return depthOf(key) == 2 ? c.oneCutCount() : c.twoCutCount();
    }
    const int32_t bound = volumeBound(key.size);
    // Starting from the next shallower count means a deeper search never returns less than a
    // shallower one.
    int32_t best = countOneShallower(key);
    for (int axis = 0; axis < 3 && best < bound; ++axis) {
        if (axis == 2 && gUprightOnly()) break;
        checkTimeBudget();
        best = std::max(best, recursiveSplitCount(key, axis));
    }
    return best;
}

void T::forEachSplit(const SpaceFillKey& key, int axis, const SplitVisitor& visit) const {
    const std::vector<uint8_t>& list = orientSet.list();
    const int16_t range = slabRange(key, axis);
    // The general case visits each orientation pair q, r with r later in the list. k slabs of q
    // with thickness g go along the axis, and r fills the shrunk rest as a plain grid, giving k·s
    // + grid. A visitor returning true ends the whole walk.
    if (axis != 2 || key.mode != 0) {
        const int extent = key.size.component(axis);
        for (size_t i = 0; i < list.size(); ++i) {
            checkTimeBudget();
            const uint8_t q = list[i];
            const int g = sizes[q].component(axis);
            const int32_t s = slabCount(key, axis, sizes[q]);
            for (int k = 1; k * g <= range; ++k) {
                pollTimeBudget();
                Xzy shrunk = key.size;
                shrunk.component(axis) = static_cast<int16_t>(extent - k * g);
                for (size_t j = i + 1; j < list.size(); ++j) {
                    const uint8_t r = list[j];
                    if (visit(q, k, r, capped(int64_t{k} * s + gridCount(shrunk, sizes[r])), key.size)) return;
                }
            }
        }
        return;
    }
    // Vertical with layers standing on their own footprint: boxes above k
    // layers of d keep to d's trimmed footprint and have another height.
    for (uint8_t d : list) {
        checkTimeBudget();
        const Xzy& ds = sizes[d];
        const int g = ds.y;
        const int32_t s = slabCount(key, 2, ds);
        Xzy trimmed(key.size.x - key.size.x % ds.x, key.size.z - key.size.z % ds.z, key.size.y);
        for (int k = 1; k * g <= range; ++k) {
            pollTimeBudget();
            Xzy upper = trimmed;
            upper.y = static_cast<int16_t>(key.size.y - k * g);
            for (uint8_t r : list) {
                if (visit(d, k, r, capped(int64_t{k} * s + gridCount(upper, sizes[r])), trimmed)) return;
            }
        }
    }
}

int32_t T::splitCount(const SpaceFillKey& key, int axis) const {
    int32_t best = 0;
    const int32_t bound = volumeBound(key.size);
    const bool layers = axis == 2 && key.mode == 0;
    forEachSplit(key, axis, [&](uint8_t d, int, uint8_t r, int32_t c, Xzy) {
        // In layer mode, an upper orientation with d's height is skipped.
        if (layers && sizes[r].y == sizes[d].y) return false;
        best = std::max(best, c);
        return best >= bound;
    });
    return best;
}

void T::forEachRecursiveSplit(const SpaceFillKey& key, int axis, const RecursiveVisitor& visit) const {
    checkTimeBudget();
    const int depth = depthOf(key) - 1;
    if (axis != 2 || key.mode != 0) {
        const int extent = key.size.component(axis);
        const Quant& q = grid.quant(axis);
        // Cuts go up to half the extent, further capped by the axis quant's cap. Stop n is mapped
        // back to a length by toL, and both parts are counted one depth shallower through the
        // memo, so this recurses.
        const int half = std::min(extent / 2, static_cast<int>(q.cap));
        if (half < 0) return;
        const int stops = q.toJ(half);
        for (int n = 1; n <= stops; ++n) {
            checkTimeBudget();
            const int stop = q.toL(static_cast<uint32_t>(n));
            SpaceFillKey low = withDepth(key, depth), high = withDepth(key, depth);
            low.size.component(axis) = static_cast<int16_t>(stop);
            high.size.component(axis) = static_cast<int16_t>(extent - stop);
            const int32_t c = capped(int64_t{countInSpace(low)} + countInSpace(high));
            if (visit(0, stop, c, key.size)) return;
        }
        return;
    }
    // Vertical mode 0: k layers of d, then the trimmed space above counted one depth shallower;
    // the visitor receives the cut height k·g.
    const int range = key.size.y - minY;
    for (uint8_t d : orientSet.list()) {
        checkTimeBudget();
        const Xzy& ds = sizes[d];
        const int g = ds.y;
        const int32_t s = slabCount(key, 2, ds);
        const Xzy trimmed(key.size.x - key.size.x % ds.x, key.size.z - key.size.z % ds.z, key.size.y);
        for (int k = 1; k * g <= range; ++k) {
            checkTimeBudget();
            SpaceFillKey upper = withDepth(key, depth);
            upper.size = trimmed;
            upper.size.y = static_cast<int16_t>(key.size.y - k * g);
            if (visit(d, k * g, capped(int64_t{k} * s + countInSpace(upper)), trimmed)) return;
        }
    }
}

int32_t T::recursiveSplitCount(const SpaceFillKey& key, int axis) const {
    int32_t best = 0;
    const int32_t bound = volumeBound(key.size);
    // Keeps the best count over every cut and stops once the volume bound is reached.
    forEachRecursiveSplit(key, axis, [&](uint8_t, int, int32_t c, Xzy) {
        best = std::max(best, c);
        return best >= bound;
    });
    return best;
}
