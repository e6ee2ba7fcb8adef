/*
 * Caches footprint facts for the block model. Ed::cook turns a list of unit entries into its
 * distinct footprints, the footprints covering each entry and a chain of single entries along the
 * footprints' dominance order; EdMemo cooks each list once, found by its intern serial.
 * D6Memo::cook widens c by i grids of each newly registered unit footprint while they fit the D6
 * bounds, packs every footprint item of each grid into 64 bits and keeps all records sorted by
 * grid area.
 */
#include "solver/recipes/ed_memo.h"

#include <algorithm>

#include "core/intern.h"
#include "masters/e_master.h"
#include "core/id_list_ops.h"
#include "solver/stacks/d_master.h"

EdMemo theEdMemo;
D6Memo theD6Memo;

void Ed::cook(const std::vector<uint32_t>* key) {
    jes = key;
    jds = theEMaster.jdListOf(key);
    const size_t n = key->size();
    jdPos.assign(n, 0);
    jesByJd.assign(jds->size(), {});
    coverers.assign(n, {});
    singleCover.clear();
    coverChain.clear();
    for (size_t i = 0; i < n; ++i) {
        const auto je = static_cast<int32_t>((*key)[i]);
        // Each entry's footprint is placed in jds by lowerBoundIndex; jesByJd is the inverse map.
        const uint32_t pos = lowerBoundIndex(static_cast<uint32_t>(theEMaster.jdOfJe[static_cast<size_t>(je)]), *jds);
        jdPos[i] = pos;
        jesByJd[pos].push_back(static_cast<uint32_t>(i));
        for (size_t j = 0; j < jds->size(); ++j)
            if (theEMaster.coversE(static_cast<int32_t>((*jds)[j]), je)) coverers[i].push_back(static_cast<uint32_t>(j));
        if (coverers[i].size() == 1) singleCover.push_back(static_cast<uint32_t>(i));
    }
    // Stops at the first footprint with no entry or several, so coverChain holds one entry
    // position per footprint of an unbroken prefix of the chain.
    for (uint32_t q : *theDMaster.dominanceChain(jds)) {
        if (jesByJd[q].size() != 1) break;
        coverChain.push_back(static_cast<int32_t>(jesByJd[q].front()));
    }
}

const std::vector<uint32_t>& Ed::coverersOf(uint32_t je) const { return coverers[lowerBoundIndex(je, *jes)]; }

Ed& EdMemo::getOrCook(const std::vector<uint32_t>* key) {
    const uint64_t serial = internSerial(key);
    if (const auto it = entries_.find(serial); it != entries_.end()) return *it->second;
    auto entry = std::make_unique<Ed>();
    if (theCacheFamilies.enabled) theCacheFamilies.note("theEdMemo", gicKeyText(*key));
    entry->cook(key);
    Ed& ref = *entry;
    entries_.emplace(serial, std::move(entry));
    return ref;
}

int32_t EdMemo::trackedBytes() const {
    int64_t bytes = 0;
    for (const auto& [serial, e] : entries_) {
        // An estimate, not measured memory; the sum is clamped to INT32_MAX.
        bytes += 24 + 4 * static_cast<int64_t>(e->jdPos.size() + e->singleCover.size() + e->coverChain.size());
        for (const auto& list : e->jesByJd) bytes += 4 * static_cast<int64_t>(list.size());
        for (const auto& list : e->coverers) bytes += 4 * static_cast<int64_t>(list.size());
    }
    return static_cast<int32_t>(std::min<int64_t>(bytes, INT32_MAX));
}

namespace {

// The block of c units along the unit's length by i across it, lying in o,
// stays within 2650 mm across and 17300 mm along (32-bit sums).
bool withinD6(const D& d, int32_t c, int32_t i, uint8_t o) {
    // Orientation 0 runs the c units with their pitch gaps along x and the i units along z;
    // orientation 1 puts the i units with their gaps along x and the c units along z.
    const int32_t x = o == 0 ? c * d.l + (c - 1) * d.xPitchGap(0, c) : i * d.w + (i - 1) * d.xPitchGap(1, i);
    const int32_t z = o == 0 ? i * d.w : c * d.l;
    return x <= kD6MaxAcross && z <= kD6MaxAlong;
}

uint64_t d6Entry(uint32_t jd, const FootprintItem& item) {
    return uint64_t{jd | static_cast<uint32_t>(item.orient) << 29} |
           uint64_t{static_cast<uint16_t>(item.extent.x)} << 32 | uint64_t{static_cast<uint16_t>(item.extent.z)} << 48;
}

}  // namespace

void D6Memo::cook() {
    const std::vector<uint32_t> registered = theDMaster.eJds();
    if (processed >= static_cast<int32_t>(registered.size())) return;
    std::vector<uint64_t> made;
    for (size_t k = static_cast<size_t>(processed); k < registered.size(); ++k) {
        const uint32_t jd = registered[k];
        // For each c, i grows until no orientation fits; the loop over c ends at the first c where
        // even one unit across fails.
        for (int32_t c = 1;; ++c) {
            int32_t i = 1;
            for (;; ++i) {
                const D& d = theDMaster.get(jd);
                OrientSet set{0};
                for (uint8_t o : d.orients.list())
                    if (o <= 1 && withinD6(d, c, i, o)) set.add(o);
                if (set.isEmpty()) break;
                const uint32_t composite = theDMaster.gridOf(CompositeKey::of(jd, static_cast<uint32_t>(c),
                                                                              static_cast<uint32_t>(i), set));
                for (const FootprintItem& item : theDMaster.get(composite).fpList) made.push_back(d6Entry(composite, item));
            }
            if (i == 1) break;
        }
    }
    entries.insert(entries.end(), made.begin(), made.end());
    // Stable, so records of equal area keep the order they were added in, earlier cooks first;
    // only the jd bits form the key.
    std::stable_sort(entries.begin(), entries.end(), [](uint64_t a, uint64_t b) {
        return theDMaster.get(static_cast<uint32_t>(a & 0x1FFFFFFF)).area <
               theDMaster.get(static_cast<uint32_t>(b & 0x1FFFFFFF)).area;
    });
    // Lets the next cook handle only footprints registered after this one; reset starts again from
    // the first.
    processed = static_cast<int32_t>(registered.size());
}

void D6Memo::reset() {
    processed = 0;
    entries.clear();
}
