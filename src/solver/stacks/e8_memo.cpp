/*
 * Interns oriented unit grids in theE8Memo. Each grid gets a 64-bit memo key built from its unit
 * key, turn bits and counts; a hash index maps that key to a je8, and a miss appends a new E8
 * record whose index becomes the je8. intern and internGrid add grids on demand, while sync walks
 * the footprint master and interns every column height for unit entries added since the last sync.
 * reset bumps the generation, empties the records and the index and restores the blank record 0,
 * so sync has to run again afterwards.
 */
#include "solver/stacks/e8_memo.h"

#include "core/intern.h"
#include "core/text.h"
#include "masters/ctr_spec_master.h"
#include "masters/e_master.h"
#include "masters/ey.h"
#include "platform/console.h"
#include "solver/recipes/ed_memo.h"
#include "solver/stacks/d_master.h"

E8Memo theE8Memo;

namespace {

constexpr int32_t kColumnWeightLimit = 30000000;

WStr num(int64_t v) { return intText64(v, false, 1); }

// Only bits 0 and 1 of orient reach the key, and Nlwh bits from 27 up are dropped, so grids that
// differ only there share one je8.
uint64_t memoKeyOf(UeKey key, Nlwh nlwh, uint8_t orient) {
    return uint64_t{key} << 32 | uint64_t{(orient >> 1) & 1u} << 28 | uint64_t{orient & 1u} << 27 |
           (nlwh.packed & ((1u << 27) - 1));
}

}  // namespace

uint32_t E8Memo::append(UeKey key, Nlwh nlwh, uint8_t orient, uint64_t memoKey) {
    const Ue& ue = theUeMaster.get(ueKeyJue(key));
    // The grid word takes nL, nW and the turn set, nH goes to U::ofGrid separately, and the
    // record's Nlwh is rebuilt from the three counts alone.
    const uint32_t nlwOs = nlwos::make(static_cast<uint32_t>(nlwh.nL()), static_cast<uint32_t>(nlwh.nW()),
                                       OrientSet(static_cast<uint8_t>(orient & 3)));
    E8 record{key, Nlwh(static_cast<uint32_t>(nlwh.nL()), static_cast<uint32_t>(nlwh.nW()),
                        static_cast<uint32_t>(nlwh.nH())),
              U::ofGrid(ue.u, nlwOs, static_cast<uint16_t>(nlwh.nH()))};
    const auto je8 = static_cast<uint32_t>(records_.append(record));
    index_.emplace(memoKey, je8);
    nextJe8_ = je8 + 1;
    return je8;
}

uint32_t E8Memo::intern(uint32_t jue, Nlwh nlwh, uint8_t orient) {
    const UeKey key = theUeMaster.get(jue).key;
    const uint64_t memoKey = memoKeyOf(key, nlwh, orient);
    if (auto it = index_.find(memoKey); it != index_.end()) return it->second;
    if (theCacheFamilies.enabled)
        theCacheFamilies.note("theE8Memo", u"jue=" + num(jue) + u" nlwh=" + num(nlwh.nL()) + u" " + num(nlwh.nW()) +
                                               u" " + num(nlwh.nH()) + u" orient=" + num(orient) + u" je8=" +
                                               num(records_.count()));
    return append(key, nlwh, orient, memoKey);
}

uint32_t E8Memo::internGrid(uint32_t jue, uint32_t nlwOs, uint16_t nH) {
    // The turn set sits in bits 18 and 19 of the grid word, so a word with both bits set gives
    // orient 3.
    const auto orient = static_cast<uint8_t>((nlwOs >> 18) & 3);
    return intern(jue, Nlwh(nlwos::nL(nlwOs), nlwos::nW(nlwOs), nH), orient);
}

void E8Memo::sync() {
    const auto n = static_cast<uint32_t>(theEMaster.count());
    // Units of entries below synced_ were interned by an earlier sync, so with no new entries
    // nothing is walked.
    if (synced_ >= n) return;
    reserve(records_.count() + 9 * uint64_t{theD6Memo.entries.size()});
    const int16_t heightLimit = theCtrSpecMaster.maxLy;
    for (uint32_t jd : theDMaster.footprintList()) {
        const D& d = theDMaster.get(jd);
        const OrientSet set(static_cast<uint8_t>(d.orients.bits & 3));
        // The skip tests the footprint's full turn set, while only its low two bits go into the
        // key.
        if (d.orients.isEmpty()) continue;
        const uint32_t baseJd = d.baseJd();
        const Nlwh grid(d.nL(), d.nW(), 1);
        for (uint32_t je : theDMaster.esOnFootprint(baseJd)) {
            if (je < synced_) continue;
            const E& e = theEMaster.at(static_cast<int32_t>(je));
            const int32_t hMax = gEEy(e).maxStackWithin(heightLimit, kColumnWeightLimit);
            for (int32_t jue : EMaster::jueListOfVariants(e)) {
                const UeKey key = theUeMaster.get(static_cast<uint32_t>(jue)).key;
                for (int32_t nH = 1; nH <= hMax; ++nH) {
                    const Nlwh nlwh(static_cast<uint32_t>(grid.nL()), static_cast<uint32_t>(grid.nW()),
                                    static_cast<uint32_t>(nH));
                    const uint64_t memoKey = memoKeyOf(key, nlwh, set.bits);
                    if (index_.contains(memoKey)) continue;
                    if (theCacheFamilies.enabled) theCacheFamilies.note("theE8Memo.sync", u"je8=" + num(records_.count()));
                    append(key, nlwh, set.bits, memoKey);
                }
            }
        }
    }
    // nextJe8_ - 1 is the last je8 appended.
    console::outLine(u"E8Memo: " + num(int64_t{nextJe8_} - 1) + u" entries cooked.");
    synced_ = n;
}

void E8Memo::reset() {
    // The new generation tells theE8Gen to drop its tables, whose je8 values no longer name these
    // records.
    ++generation_;
    records_.clear();
    records_.addPage();
    records_.append(E8{});
    nextJe8_ = 1;
    // With synced_ back at 0, the next sync walks every entry again.
    synced_ = 0;
    index_.clear();
}

int64_t E8Memo::memBytes() const {
    // Estimate of 8 bytes per page and per index slot, 12 per index entry and 24 per record; 1
    // page, 16 slots, 10 entries and 11 records give 136 + 120 + 264 = 520.
    return (static_cast<int64_t>(records_.pageCount()) + static_cast<int64_t>(index_.capacity())) * 8 +
           static_cast<int64_t>(index_.size()) * 12 + static_cast<int64_t>(records_.count()) * 24;
}
