// The placement layer of the Br search: the memoised slot scan of a group,
// the slot finders and the whole and split placements.
#include <absl/container/flat_hash_map.h>
#include <absl/hash/hash.h>

#include <algorithm>

#include "core/id_list_ops.h"

#include "masters/e_master.h"
#include "masters/ey.h"
#include "solver/blocks/b_memo.h"
#include "solver/blocks/br_search.h"
#include "solver/blocks/slot_views.h"
#include "solver/recipes/ed_memo.h"
#include "solver/stacks/ep_memo.h"
#include "solver/stacks/ue_master.h"

namespace {

const E& eOf(uint32_t je) { return theEMaster.at(static_cast<int32_t>(je)); }
uint8_t fullOf(uint32_t je) { return fullVariantOf(je); }
uint32_t partUnit(uint32_t je, uint8_t v) { return partUnitOf(je, v); }
// The variant steps of an article, in the order its variant data lists them.
const std::vector<uint8_t>& stepsOf(uint32_t je) { return gEEy(eOf(je)).variants.steps; }

// Identifies a scan by mode, container spec, article, count and each position's signature; groups
// with equal signatures share one cached result.
struct ScanKey {
    uint8_t mode = 0;
    int32_t jCtrSpec = -1;
    uint32_t je = 0;
    uint8_t count = 0;
    std::vector<uint64_t> signatures;  // per position: jep (kNoJep for none) << 8 | cap

    bool operator==(const ScanKey&) const = default;
    template <class H>
    friend H AbslHashValue(H h, const ScanKey& k) {
        return H::combine(std::move(h), k.mode, k.jCtrSpec, k.je, k.count, k.signatures);
    }
};

// One process-wide cache; slotScan drops its entries whenever theEpMemo's generation changes,
// because the keys hold jeps.
struct SlotScanMemo {
    absl::flat_hash_map<ScanKey, std::vector<uint32_t>> entries;
    uint32_t epGeneration = 0;
    SlotScanStats stats;
};

SlotScanMemo& theSlotScanMemo() {
    static SlotScanMemo memo;
    return memo;
}

// The jep is kept whole, so positions of different base stacks never share
// a signature.
uint64_t signatureOf(const Bh& bh) { return uint64_t{bh.b.jep} << 8 | bh.cap; }

// Each entry packs position p from bit 16, slot k in bits 8 to 15 and the capacity in bits 0 to 7;
// position 2, slot 1, capacity 6 gives 131072 + 256 + 6 = 131334.
std::vector<uint32_t> computeScan(const BhSeq& g, uint32_t je, uint8_t c, bool split) {
    const uint8_t full = fullOf(je);
    std::vector<uint32_t> out;
    for (size_t p = 0; p < g.positions.size(); ++p) {
        const Bh& bh = g.positions[p];
        if (!bh.b.hasBase()) continue;
        // k is one byte, so slots past 255 are not scanned.
        const auto n = static_cast<uint8_t>(std::min<size_t>(bh.b.slots.size(), 255));
        for (uint8_t k = 0; k < n; ++k) {
            uint8_t capacity = 0;
            if (!split) {
                capacity = B::slotCapacityFor(bh.b, k, bh.cap, static_cast<int32_t>(je));
            } else {
                // The split capacity stands only if it is at least c, below full and has a part
                // unit. Otherwise the last step in stepsOf order that is at least c, within the
                // plain capacity, below full and has a part unit is used, or 0 if none. With steps
                // 2, 3, 4, 6, full 6, c 3, plain 5 and parts for 3 and 4, the capacity becomes 4.
                capacity = B::slotSplitCapacityAt(bh.b, k, bh.cap, static_cast<int32_t>(je));
                if (!(c <= capacity && capacity < full && partUnit(je, capacity) != 0)) {
                    const uint8_t plain = B::slotCapacityFor(bh.b, k, bh.cap, static_cast<int32_t>(je));
                    capacity = 0;
                    for (uint8_t s : stepsOf(je))
                        if (s >= c && s <= plain && s < full && partUnit(je, s) != 0) capacity = s;
                }
            }
            // A slot with zero capacity gives no entry.
            if (capacity > 0) out.push_back(static_cast<uint32_t>(p) << 16 | uint32_t{k} << 8 | capacity);
        }
    }
    return out;
}

}  // namespace

uint8_t fullVariantOf(uint32_t je) { return gEFullVariant(eOf(je)); }

uint32_t partUnitOf(uint32_t je, uint8_t v) {
    const std::vector<int32_t>& list = eOf(je).jueByVariant;
    // Gives 0 for a variant past the list or a non-positive entry, so 0 means there is no part
    // unit.
    return v < list.size() && list[v] > 0 ? static_cast<uint32_t>(list[v]) : 0;
}

bool qHoldsOnly(const B& b, uint32_t je) {
    // True only for a based block whose enul holds exactly one article, je; an empty enul gives
    // false.
    if (!b.hasBase()) return false;
    const JnMap m = B::enul(b);
    return m.size() == 1 && m.begin()->first == je;
}

void resetSlotScanMemo() {
    SlotScanMemo& memo = theSlotScanMemo();
    memo.entries.clear();
    // Storing the current generation lets slotScan treat the cache as fresh.
    memo.epGeneration = theEpMemo.generation();
}

SlotScanStats slotScanStats() { return theSlotScanMemo().stats; }

size_t slotScanMemoSize() { return theSlotScanMemo().entries.size(); }

std::vector<uint32_t> BhSeq::slotScan(uint32_t je, uint8_t variant, uint8_t mode) const {
    SlotScanMemo& memo = theSlotScanMemo();
    // A changed generation empties the cache before the lookup.
    if (memo.epGeneration != theEpMemo.generation()) resetSlotScanMemo();
    ScanKey key;
    key.mode = mode;
    key.jCtrSpec = jCtrSpec;
    key.je = je;
    // Mode 1 keys with count 0, so its result does not depend on variant.
    key.count = mode == 1 ? 0 : variant;
    key.signatures.reserve(positions.size());
    for (const Bh& bh : positions) key.signatures.push_back(signatureOf(bh));
    auto it = memo.entries.find(key);
    if (it != memo.entries.end()) {
        ++memo.stats.hits;
        // Returned by value, so later inserts into the cache cannot disturb the caller's list.
        return it->second;
    }
    ++memo.stats.misses;
    // Mode 0 runs the split scan only when variant is below the full one, with variant as the
    // minimum c.
    std::vector<uint32_t> list = computeScan(*this, je, key.count, mode == 0 && variant < fullOf(je));
    memo.entries.emplace(std::move(key), list);
    return list;
}

// ---- Positions ------------------------------------------------------------------

bool Bh::qAddFits(uint8_t k, uint32_t jue) const {
    if (!b.hasBase()) return false;
    // A known transition answers without copying the block: -1 or an unchanged jep means the unit
    // does not go on; otherwise the height of the resulting base stack is compared with the cap.
    if (const std::optional<int32_t> after = theBMemo.findTransition(b.jep, k, jue, 0)) {
        if (*after == -1 || static_cast<uint32_t>(*after) == b.jep) return false;
        return gHeightOfPacked(theEpMemo.at(static_cast<uint32_t>(*after)).word) <= capHeight();
    }
    // An unknown addition is tried on a copy, so bh itself stays unchanged.
    B copy = b;
    return B::addUnit(copy, k, jue, 0) && copy.baseHeight <= capHeight();
}

// ---- Search context -----------------------------------------------------------

std::vector<uint32_t> BrSearch::groupVisitOrder(uint32_t je) const {
    // Groups that ed lists as coverers of je come first, in that order and without repeats, then
    // every other group with a based block that has slots, in index order; groups of neither kind
    // are left out.
    std::vector<uint32_t> order;
    std::vector<bool> listed(groups.size(), false);
    // coverers is indexed like the sorted article list, so the coverers are read only when je is
    // found at pos.
    const uint32_t pos = lowerBoundIndex(je, *ed->jes);
    if (pos < ed->jes->size() && (*ed->jes)[pos] == je) {
        for (uint32_t g : ed->coverers[pos]) {
            // Coverer ids beyond the group count are skipped.
            if (g < groups.size() && !listed[g]) {
                listed[g] = true;
                order.push_back(g);
            }
        }
    }
    for (uint32_t g = 0; g < groups.size(); ++g) {
        if (listed[g]) continue;
        for (const Bh& bh : groups[g].positions) {
            if (bh.b.hasBase() && !bh.b.slots.empty()) {
                order.push_back(g);
                break;
            }
        }
    }
    return order;
}

// Changes the group's block in place; placePair and addSplit save the Bh first so they can undo
// it.
bool BrSearch::addUnitAt(SlotHandle h, uint32_t jue) { return B::addUnit(bhAt(h).b, handleSlot(h), jue, 0); }

uint8_t BrSearch::capacityAt(SlotHandle h, uint32_t je) const {
    const Bh& bh = bhAt(h);
    return B::slotCapacityFor(bh.b, handleSlot(h), bh.cap, static_cast<int32_t>(je));
}

// at() throws if the handle's slot index is past the block's slots.
int16_t BrSearch::slotHeightAt(SlotHandle h) const { return bhAt(h).b.slots.at(handleSlot(h)).y; }

uint64_t BrSearch::slotScoreAt(SlotHandle h) const {
    const Bh& bh = bhAt(h);
    return B::slotPlacementScore(bh.b, handleSlot(h), bh.cap);
}

std::vector<uint32_t> BrSearch::wholeFittersAt(SlotHandle h, const std::vector<uint32_t>& articles) const {
    std::vector<uint32_t> out;
    for (uint32_t je : articles)
        if (capacityAt(h, je) >= fullOf(je)) out.push_back(je);
    return out;
}

// Twice the capacity must reach full: with full 6, capacity 3 qualifies and 2 does not.
std::vector<uint32_t> BrSearch::halfFittersAt(SlotHandle h, const std::vector<uint32_t>& articles) const {
    std::vector<uint32_t> out;
    for (uint32_t je : articles)
        if (2 * capacityAt(h, je) >= fullOf(je)) out.push_back(je);
    return out;
}

bool BrSearch::qOtherFitsAt(SlotHandle h, const std::set<uint32_t>& articles, int32_t je) const {
    for (uint32_t a : articles)
        if (static_cast<int32_t>(a) != je && capacityAt(h, a) > 0) return true;
    return false;
}

uint8_t BrSearch::bestSplitAt(SlotHandle h, uint32_t je) const {
    const uint8_t full = fullOf(je);
    const uint8_t capacity = capacityAt(h, je);
    uint8_t best = 0;
    // The last qualifying step in stepsOf order wins: full 6, capacity 4 and steps 2, 3, 4, 5 give
    // 4; 0 means none.
    for (uint8_t s : stepsOf(je))
        if (s < full && 2 * s >= full && s <= capacity) best = s;
    return best;
}

std::vector<SlotHandle> BrSearch::allSlotHandles() const {
    std::vector<SlotHandle> out;
    for (uint32_t g = 0; g < groups.size(); ++g) {
        const std::vector<Bh>& ps = groups[g].positions;
        for (uint32_t p = 0; p < ps.size(); ++p) {
            if (!ps[p].b.hasBase()) continue;
            // Every slot of every based position becomes a handle with variant 0; slots past 255
            // in a block are not listed.
            const auto n = static_cast<uint8_t>(std::min<size_t>(ps[p].b.slots.size(), 255));
            for (uint8_t k = 0; k < n; ++k)
                out.push_back(makeSlotHandle(g, p, k, 0));
        }
    }
    return out;
}

std::set<uint32_t> BrSearch::fittingArticles(const std::set<uint32_t>& articles) const {
    std::set<uint32_t> out;
    // The handles are built once and reused for every article; an article is kept as soon as one
    // slot has positive capacity for it.
    const std::vector<SlotHandle> handles = allSlotHandles();
    for (uint32_t je : articles) {
        for (SlotHandle h : handles) {
            if (capacityAt(h, je) > 0) {
                out.insert(je);
                break;
            }
        }
    }
    return out;
}

bool BrSearch::slotPreferenceLess(uint32_t je, SlotHandle a, SlotHandle b) const {
    const bool aloneA = qHoldsOnly(bhAt(a).b, je);
    const bool aloneB = qHoldsOnly(bhAt(b).b, je);
    // A block that holds only je comes first, then the lower slot, then the lower placement score.
    if (aloneA != aloneB) return aloneA;
    const int16_t ha = slotHeightAt(a), hb = slotHeightAt(b);
    if (ha != hb) return ha < hb;
    return slotScoreAt(a) < slotScoreAt(b);
}

// ---- Slot finders -------------------------------------------------------------

SlotHandle BrSearch::findExactSlot(uint32_t je, uint8_t n, const std::set<uint32_t>* others) {
    // Keeps the lowest slot among mode-0 entries of exactly n; a candidate must be strictly lower
    // than the current choice, so among equal heights the first in visit order stays.
    SlotHandle chosen = kNoSlotHandle;
    int16_t chosenHeight = 0;
    // Without a part unit for n no candidate passes the fit check below, and no slot is returned.
    const uint32_t jue = partUnit(je, n);
    for (uint32_t g : groupVisitOrder(je)) {
        for (uint32_t entry : groups[g].slotScan(je, n, 0)) {
            if ((entry & 0xFF) != n) continue;
            // The group index goes above the 32-bit scan entry to form the handle that bhAt and
            // handleSlot read.
            const SlotHandle h = SlotHandle{g} << 32 | entry;
            const int16_t y = slotHeightAt(h);
            // The cheap height test runs before the costlier checks.
            if (!qNoSlot(chosen) && y >= chosenHeight) continue;
            // When others is given, a slot where another article would also fit is left to that
            // article.
            if (others != nullptr && qOtherFitsAt(h, *others, static_cast<int32_t>(je))) continue;
            if (jue == 0 || !bhAt(h).qAddFits(handleSlot(h), jue)) continue;
            chosen = h;
            chosenHeight = y;
        }
    }
    return chosen;
}

SlotHandle BrSearch::findExactSlotForUnit(uint32_t je, uint32_t jue, uint8_t n, const std::set<uint32_t>* others) {
    SlotHandle chosen = kNoSlotHandle;
    int16_t chosenHeight = 0;
    for (uint32_t g : groupVisitOrder(je)) {
        for (uint32_t entry : groups[g].slotScan(je, n, 1)) {
            if ((entry & 0xFF) != n) continue;
            const SlotHandle h = SlotHandle{g} << 32 | entry;
            const int16_t y = slotHeightAt(h);
            if (!qNoSlot(chosen) && y >= chosenHeight) continue;
            // je -1 means je itself is not excluded from the others check.
            if (others != nullptr && qOtherFitsAt(h, *others, -1)) continue;
            if (!bhAt(h).qAddFits(handleSlot(h), jue)) continue;
            chosen = h;
            chosenHeight = y;
        }
    }
    return chosen;
}

namespace {

// Lowest key wins; the first of equals stays.
template <class Key>
struct LowestPick {
    SlotHandle handle = kNoSlotHandle;
    Key key{};
    void offer(SlotHandle h, const Key& k) {
        if (qNoSlot(handle) || k < key) {
            handle = h;
            key = k;
        }
    }
};

}  // namespace

namespace {

// Mode-0 scan entries taking at least n whose part of their capacity fits;
// the lowest score(h, capacity) wins.
template <class Score>
SlotHandle findLowScoreWhere(BrSearch& s, uint32_t je, uint8_t n, Score score) {
    LowestPick<uint64_t> pick;
    for (uint32_t g : s.groupVisitOrder(je)) {
        for (uint32_t entry : s.groups[g].slotScan(je, n, 0)) {
            const auto capacity = static_cast<uint8_t>(entry & 0xFF);
            if (capacity < n) continue;
            const SlotHandle h = SlotHandle{g} << 32 | entry;
            // The part unit comes from the entry's capacity, not from n: with n 3 and capacity 4,
            // the part unit of variant 4 is tested.
            const uint32_t jue = partUnit(je, capacity);
            if (jue == 0 || !s.bhAt(h).qAddFits(handleSlot(h), jue)) continue;
            pick.offer(h, score(h, capacity));
        }
    }
    return pick.handle;
}

}  // namespace

SlotHandle BrSearch::findLowScoreSlot(uint32_t je, uint8_t n) {
    // Ranks by the slot's score before placement.
    return findLowScoreWhere(*this, je, n, [&](SlotHandle h, uint8_t) { return slotScoreAt(h); });
}

SlotHandle BrSearch::findLowScoreSlotFor(uint32_t je, uint8_t n) {
    return findLowScoreWhere(*this, je, n, [&](SlotHandle h, uint8_t capacity) {
        const Bh& bh = bhAt(h);
        // Ranks by the score the slot would have after taking that capacity of je.
        return Slot::placementScoreAfter(bh.b.slots[handleSlot(h)], bh.cap, static_cast<int32_t>(je), capacity);
    });
}

namespace {

SlotHandle findLowSlotWhere(BrSearch& s, uint32_t je, uint8_t n, bool sameJeOnly) {
    // The key (slot height, score) lets the lowest slot win, with the score breaking ties.
    LowestPick<std::pair<int16_t, uint64_t>> pick;
    for (uint32_t g : s.groupVisitOrder(je)) {
        for (uint32_t entry : s.groups[g].slotScan(je, n, 1)) {
            const auto capacity = static_cast<uint8_t>(entry & 0xFF);
            if (capacity < n) continue;
            const SlotHandle h = SlotHandle{g} << 32 | entry;
            if (sameJeOnly && !qHoldsOnly(s.bhAt(h).b, je)) continue;
            // Falls back to the part unit of n when the capacity has none.
            const uint32_t jue = partUnit(je, capacity) != 0 ? partUnit(je, capacity) : partUnit(je, n);
            if (jue == 0 || !s.bhAt(h).qAddFits(handleSlot(h), jue)) continue;
            pick.offer(h, {s.slotHeightAt(h), s.slotScoreAt(h)});
        }
    }
    return pick.handle;
}

}  // namespace

SlotHandle BrSearch::findLowSlot(uint32_t je, uint8_t n) { return findLowSlotWhere(*this, je, n, false); }

SlotHandle BrSearch::findSameJeSlot(uint32_t je, uint8_t n) { return findLowSlotWhere(*this, je, n, true); }

// ---- Placements ---------------------------------------------------------------

bool BrSearch::placeWhole(uint32_t je, int32_t attempts, const std::set<uint32_t>* others) {
    const uint8_t full = fullOf(je);
    // Only the first attempt honours others; later attempts take a slot even where another article
    // would fit.
    for (int32_t i = 0; i < attempts; ++i) {
        const SlotHandle h = findExactSlot(je, full, i == 0 ? others : nullptr);
        // The first slot found ends the loop, and the result of addUnitAt becomes the answer.
        if (!qNoSlot(h)) return addUnitAt(h, partUnit(je, full));
    }
    return false;
}

// Places one whole count as two parts: a high step s (at least half, below full) in an exact slot,
// then the complement unit in a slot found for its own article and variant. The first pair that
// fits wins. If no slot takes the complement, the first block is restored and the next s is tried.
bool BrSearch::placePair(uint32_t je, int32_t attempts, const std::set<uint32_t>* others) {
    const uint8_t full = fullOf(je);
    std::vector<uint8_t> highs;
    for (uint8_t s : stepsOf(je))
        if (2 * s >= full && s < full) highs.push_back(s);
    for (int32_t i = 0; i < attempts; ++i) {
        for (uint8_t s : highs) {
            const SlotHandle h1 = findExactSlot(je, s, i == 0 ? others : nullptr);
            if (qNoSlot(h1)) continue;
            const uint32_t complement = partUnit(je, static_cast<uint8_t>(full - s));
            if (complement == 0) continue;
            const Bh saved = bhAt(h1);
            if (!addUnitAt(h1, partUnit(je, s))) continue;
            // The complement's UeKey names its article and variant; steps below that variant m are
            // skipped.
            const UeKey key = theUeMaster.at(complement).key;
            const uint32_t other = ueKeyJe(key);
            const uint8_t m = ueKeyVariant(key);
            for (int32_t j = 0; j < attempts; ++j) {
                for (uint8_t t : stepsOf(other)) {
                    if (t < m) continue;
                    const SlotHandle h2 = findExactSlotForUnit(other, complement, t, j == 0 ? others : nullptr);
                    if (!qNoSlot(h2) && addUnitAt(h2, complement)) return true;
                }
            }
            // Undoes the high part so the next step or attempt starts from the unchanged block.
            bhAt(h1) = saved;
        }
    }
    return false;
}

void BrSearch::placeCount(uint32_t je, int32_t& count, int32_t attempts, const std::set<uint32_t>* others) {
    while (count > 0 && placeWhole(je, attempts, others)) --count;
    // With full 1 no step can be both below full and at least half of it, so pairs are tried only
    // for larger full variants.
    if (fullOf(je) > 1)
        while (count > 0 && placePair(je, attempts, others)) --count;
}

bool BrSearch::addWhole(uint32_t je) {
    const uint8_t full = fullOf(je);
    const SlotHandle h = findLowScoreSlot(je, full);
    return !qNoSlot(h) && addUnitAt(h, partUnit(je, full));
}

bool BrSearch::addSplit(uint32_t je) {
    const uint8_t full = fullOf(je);
    // Half rounded up: full 5 looks for a capacity of 3 or more; the handle's variant p becomes
    // the high part and full - p the low part, so p 3 leaves 2.
    const SlotHandle h1 = findLowScoreSlotFor(je, static_cast<uint8_t>((full + 1) / 2));
    // A handle at full or above is refused, since no low part would remain.
    if (qNoSlot(h1) || handleVariant(h1) >= full) return false;
    const uint8_t p = handleVariant(h1);
    const uint32_t high = partUnit(je, p);
    const uint32_t low = partUnit(je, static_cast<uint8_t>(full - p));
    if (high == 0 || low == 0) return false;
    const Bh saved = bhAt(h1);
    if (!addUnitAt(h1, high)) return false;
    const SlotHandle h2 = findLowScoreSlot(je, static_cast<uint8_t>(full - p));
    // A failed second part restores the first block, so on false the search is as it was.
    if (qNoSlot(h2) || !addUnitAt(h2, low)) {
        bhAt(h1) = saved;
        return false;
    }
    return true;
}

BhrFillResult bhrFill(BrSearch& search, const std::vector<uint32_t>& articles, const std::vector<int32_t>& counts,
                      const std::vector<uint32_t>& order) {
    BhrFillResult r;
    r.articles = articles;
    r.counts = counts;
    // others starts with every article; qOtherFitsAt skips the one being placed.
    std::set<uint32_t> others(articles.begin(), articles.end());
    for (uint32_t i : order) {
        const uint32_t je = articles[i];
        // Two attempts per article; an article whose count reaches 0 leaves others, so later
        // articles stop avoiding its slots.
        search.placeCount(je, r.counts[i], 2, &others);
        if (r.counts[i] == 0) others.erase(je);
    }
    // The groups move into the result and the search's fields are cleared, leaving it empty.
    r.groups = std::move(search.groups);
    r.ed = search.ed;
    r.groupCount = search.groupCount;
    r.jCtrSpec = search.jCtrSpec;
    search.groups.clear();
    search.ed = nullptr;
    search.groupCount = 0;
    search.jCtrSpec = -1;
    return r;
}
