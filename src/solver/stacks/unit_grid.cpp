// Grids of units and the memo of the spaces left above a unit.
#include <algorithm>

#include <absl/container/node_hash_map.h>

#include "core/intern.h"
#include "core/text.h"
#include "solver/stacks/d_master.h"
#include "solver/stacks/stack_element.h"

namespace {

// (space y, z, x, height above, load above, jd) -> the spaces above. Node
// based, so a returned list stays where it is until the memo is emptied.
struct AboveKey {
    // hAbove and loadAbove stand in the key for the unit's height, weight and top load, which the
    // word holds and the key leaves out. Two units that differ only in ways these values hide
    // share one entry.
    int16_t y, z, x, hAbove;
    int32_t loadAbove, jd;

    bool operator==(const AboveKey&) const = default;
    template <typename H>
    friend H AbslHashValue(H h, const AboveKey& k) {
        return H::combine(std::move(h), k.y, k.z, k.x, k.hAbove, k.loadAbove, k.jd);
    }
};

struct AboveMemo {
    absl::node_hash_map<AboveKey, std::vector<L3v>> entries;
    // Entries are dropped as soon as theDMaster reports a new reset epoch, so a jd renumbered by a
    // reset never finds a list made for the old jd. A reference returned before that moment does
    // not survive it.
    uint32_t epoch = 0;  // theDMaster's reset epoch the entries belong to
};

AboveMemo& aboveMemo() {
    static AboveMemo memo;
    return memo;
}

}  // namespace

// Builds a grid of nL x nW units per layer with nH layers. Height is h x nH and weight is m x nL x
// nW x nH. The grid gets its own jd from theDMaster for the pair of the unit's jd and nlw.
U U::ofGrid(const U& unit, uint32_t nlw, uint16_t nH) {
    const int64_t nL = nlwos::nL(nlw);
    const int64_t nW = nlwos::nW(nlw);
    const int64_t h = gHeightOfPacked(unit.word);
    const int64_t m = gWeightOfPacked(unit.word);
    const int64_t t = gTopLoadOfPacked(unit.word);
    const auto jd = static_cast<int32_t>(theDMaster.gridOf(CompositeKey{static_cast<uint32_t>(unit.jd), nlw}));
    const int64_t height = h * nH;
    const int64_t weight = m * nL * nW * nH;
    // A column's bottom unit carries t but already bears the nH - 1 units above it; the remainder
    // is multiplied by the number of columns. Example: t 100, m 30 and nH 3 give 40 per column, so
    // 160 for a 2 x 2 grid. A negative remainder clamps to 0.
    const int64_t topLoad = clampCapacity26((t - m * (nH - 1)) * nL * nW);
    const uint64_t word = uint64_t(clampHeight12(height)) << 52 | uint64_t(weight & kPackedField26) << 26 |
                          uint64_t(topLoad);
    return U(jd, nH, word);
}

int32_t U::area() const { return theDMaster.get(static_cast<uint32_t>(jd)).area; }

int64_t U::volume() const { return int64_t{gHeightOfPacked(word)} * area(); }

int16_t U::maxLayers(const HeightWeight& limit) const {
    const int32_t h = gHeightOfPacked(word);
    const int32_t m = gWeightOfPacked(word);
    // The count from the top load is cut further by how many units fit the height and weight
    // limits. Example: h 500 under a 2400 limit allows 4 layers, and m 100 under a 350 limit
    // allows 3. Zero height or weight skips its limit and so avoids a division by zero.
    int32_t n = divPlus1Cap127(static_cast<uint32_t>(gTopLoadOfPacked(word)), static_cast<uint32_t>(m));
    if (h > 0) n = std::min(n, limit.height / h);
    if (m > 0) n = std::min(n, limit.weight / m);
    return static_cast<int16_t>(n);
}

std::vector<L3v> U::l3vsOn(int16_t hAbove, int32_t loadAbove) const {
    std::vector<L3v> out;
    for (const FootprintItem& fp : theDMaster.get(static_cast<uint32_t>(jd)).fpList)
        out.push_back(L3v{fp.extent.x, fp.extent.z, hAbove, loadAbove});
    return out;
}

const std::vector<L3v>& U::l3vsAbove(const L3v& space) const {
    AboveMemo& memo = aboveMemo();
    if (memo.epoch != theDMaster.resetEpoch()) {
        memo.entries.clear();
        memo.epoch = theDMaster.resetEpoch();
    }
    // Example: a space with y 2000 and v 500000 over a unit with h 800, m 200000 and t 250000
    // gives hAbove 1200 and loadAbove 250000, the lesser of the top load and the weight left.
    const auto hAbove = static_cast<int16_t>(space.y - gHeightOfPacked(word));
    const int32_t loadAbove = std::min(gTopLoadOfPacked(word), space.v - gWeightOfPacked(word));
    const AboveKey key{space.y, space.z, space.x, hAbove, loadAbove, jd};
    if (auto it = memo.entries.find(key); it != memo.entries.end()) return it->second;
    std::vector<L3v> list = l3vsOn(hAbove, loadAbove);
    // A footprint larger than the space in any extent cannot stand there, so it is dropped before
    // the list is stored.
    std::erase_if(list, [&](const L3v& a) { return a.x > space.x || a.z > space.z || a.y > space.y; });
    // The node-based map keeps the stored list at a fixed address while other keys are added, so
    // the reference returned here stays valid until the memo is cleared.
    const std::vector<L3v>& stored = memo.entries.emplace(key, std::move(list)).first->second;
    // The note is made only when a list is built, never on a hit.
    if (theCacheFamilies.enabled)
        theCacheFamilies.note("U.l3vsAboveMemo", u"jd=" + intTextI32(jd, false, 1) + u" h=" +
                                                     intTextI32(hAbove, false, 1));
    return stored;
}
