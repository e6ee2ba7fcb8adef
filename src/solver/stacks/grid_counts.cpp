// Layer grids of a unit footprint and their caches in theDMaster.
#include <algorithm>
#include <map>

#include "core/intern.h"
#include "core/text.h"
#include "solver/stacks/d_master.h"

namespace {

constexpr int32_t kMaxGridCount = 511;  // nL and nW are 9-bit fields of the word

// Bounds nCap to 0..32767 before it limits the loops below.
int32_t clamp32767(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, 0, 32767)); }

// The grids of one orientation: nL = 1..min(nLMax, cap), nW from nWFirst(nL)
// to min(nWMax, cap / nL), each count stopped at 511.
template <typename FirstW>
void addGrids(std::map<std::pair<uint32_t, uint32_t>, OrientSet>& grids, int32_t nLMax, int32_t nWMax, int32_t nCap,
              uint8_t orient, FirstW nWFirst) {
    const int32_t nLTop = std::min({nLMax, clamp32767(nCap), kMaxGridCount});
    for (int32_t nL = 1; nL <= nLTop; ++nL) {
        // Dividing the cap by nL keeps nL x nW within nCap: with nCap 10 and nL 3, nW stops at 3.
        const int32_t nWTop = std::min({nWMax, clamp32767(nCap / nL), kMaxGridCount});
        for (int32_t nW = nWFirst(nL); nW <= nWTop; ++nW)
            grids[{static_cast<uint32_t>(nL), static_cast<uint32_t>(nW)}].add(orient);
    }
}

// nMin 0 lists every grid; otherwise a block runs only when its floor holds
// nMin units and starts nW at ceil(nMin / nL).
std::vector<uint32_t> computeGrids(const D& d, int32_t nCap, Xz l2, int32_t nMin) {
    std::vector<uint32_t> out;
    // A non-positive side yields no grids and avoids dividing by zero below.
    if (d.l <= 0 || d.w <= 0) return out;
    std::map<std::pair<uint32_t, uint32_t>, OrientSet> grids;
    // A ceiling division gives the fewest columns reaching nMin: nMin 10 with nL 3 gives (9 + 3) /
    // 3 = 4, and 3 x 4 = 12 >= 10.
    const auto firstW = [nMin](int32_t nL) { return nMin <= 0 ? 1 : (nMin - 1 + nL) / nL; };
    if (d.orients.hasLwh()) {
        // Unturned, the unit's length runs along x. Example: l2 2400 x 1200 with a 1200 x 800 unit
        // gives mx 2 and mz 1.
        const int32_t mx = l2.x / d.l;
        const int32_t mz = l2.z / d.w;
        if (nMin <= 0 || int64_t{mx} * mz >= nMin) addGrids(grids, mx, mz, nCap, 0, firstW);
    }
    if (d.orients.hasWlh()) {
        const int32_t mx = l2.x / d.w;
        const int32_t mz = l2.z / d.l;
        // Turned, the length runs along z, so mz is passed as the nL bound; nL always counts units
        // along the unit's length.
        if (nMin <= 0 || int64_t{mx} * mz >= nMin) addGrids(grids, mz, mx, nCap, 1, firstW);
    }
    out.reserve(grids.size());
    // The map merges both turns of the same (nL, nW) into one word with the union of their
    // orients, listed by ascending nL, then nW.
    for (const auto& [lw, set] : grids) out.push_back(nlwos::make(lw.first, lw.second, set));
    return out;
}

uint32_t gridCount(uint32_t word) { return nlwos::nL(word) * nlwos::nW(word); }

// Key of a query: (l2, nCap) and (orients, w, l, qEven).
NlwOsCaches::Key keyOf(const D& d, int32_t nCap, Xz l2, uint8_t qEven) {
    // The key holds the D's shape and orients but not its jd, so equally shaped Ds share cache
    // entries.
    const uint64_t a = uint64_t{static_cast<uint16_t>(l2.x)} | uint64_t{static_cast<uint16_t>(l2.z)} << 16 |
                       uint64_t{static_cast<uint32_t>(nCap)} << 32;
    const uint64_t b = uint64_t{d.orients.bits} | uint64_t{static_cast<uint16_t>(d.w)} << 8 |
                       uint64_t{static_cast<uint16_t>(d.l)} << 24 | uint64_t{qEven} << 40;
    return {a, b};
}

WStr num(int64_t v) { return intText64(v, false, 1); }

}  // namespace

std::vector<uint32_t> D::nlwOssAll(int32_t nCap, Xz l2) const {
    auto& cache = theDMaster.nlwOsCaches.all;
    const auto key = keyOf(*this, nCap, l2, 0);
    // A hit returns a copy of the cached list.
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    auto& stored = cache[key] = computeGrids(*this, nCap, l2, 0);
    if (theCacheFamilies.enabled)
        theCacheFamilies.note("theDMaster.mNlwOssAllCache", u"jd=" + num(jd) + u" n=" + num(nCap) + u" l2=" +
                                                                  num(l2.x) + u"x" + num(l2.z));
    return stored;
}

std::vector<uint32_t> D::nlwOssMax(int32_t nCap, Xz l2, bool qEven) const {
    auto& cache = theDMaster.nlwOsCaches.max;
    const auto key = keyOf(*this, nCap, l2, qEven ? 1 : 0);
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    const std::vector<uint32_t> all = nlwOssAll(nCap, l2);
    uint32_t best = 0;
    // best is the largest cell count, taken only over even counts when qEven is set. When there
    // are no grids (or no even one), best stays 0 and the list is empty.
    for (uint32_t w : all)
        if (!qEven || gridCount(w) % 2 == 0) best = std::max(best, gridCount(w));
    std::vector<uint32_t> out;
    if (best > 0)
        for (uint32_t w : all)
            if (gridCount(w) == best) out.push_back(w);
    auto& stored = cache[key] = std::move(out);
    if (theCacheFamilies.enabled)
        theCacheFamilies.note("theDMaster.mNlwOssMaxCache", u"jd=" + num(jd) + u" nCap=" + num(nCap));
    return stored;
}

std::vector<uint32_t> D::nlwOssPareto(int32_t nCap, Xz l2) const {
    auto& cache = theDMaster.nlwOsCaches.pareto;
    const auto key = keyOf(*this, nCap, l2, 0);
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    std::vector<uint32_t> frontier;
    // A grid is skipped when a kept one has at least its nL and nW; otherwise it removes the kept
    // grids it dominates. Example: (2,3) displaces (2,2) and (1,3).
    for (uint32_t q : nlwOssAll(nCap, l2)) {
        const auto dominates = [](uint32_t r, uint32_t q) {
            return nlwos::nL(r) >= nlwos::nL(q) && nlwos::nW(r) >= nlwos::nW(q);
        };
        if (std::any_of(frontier.begin(), frontier.end(), [&](uint32_t r) { return dominates(r, q); })) continue;
        std::erase_if(frontier, [&](uint32_t r) { return dominates(q, r); });
        frontier.push_back(q);
    }
    auto& stored = cache[key] = std::move(frontier);
    if (theCacheFamilies.enabled)
        theCacheFamilies.note("theDMaster.mNlwOssParetoCache", u"jd=" + num(jd) + u" nCap=" + num(nCap));
    return stored;
}

std::vector<uint32_t> D::nlwOssAtLeast(int32_t nCap, Xz l2, int32_t nMin) const {
    // nMin is raised to at least 1, so this never lists every grid as nMin 0 would. Its result is
    // not cached.
    return computeGrids(*this, nCap, l2, std::max(nMin, 1));
}
