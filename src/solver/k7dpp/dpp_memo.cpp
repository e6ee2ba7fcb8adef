/*
 * Holds the DPP memo and cooks its entries. The memo has three levels of SlotPool: base handles,
 * then id lists under a base, then packed count vectors under a list. Each leaf is a DppEntry with
 * the kept solutions and, per solution, its memo key, row step and predecessor byte. cookSubsets
 * fills every state of every subset of a list's ids, smaller subsets and smaller counts first, so
 * each cookDpp call finds the states it extends already cooked. Adding a spec resets the memo
 * together with the seed table, and reset clears the K7 E and D tables too.
 */
#include "solver/k7dpp/dpp_memo.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "config/settings.h"
#include "core/intern.h"
#include "core/jn_list.h"
#include "core/text.h"
#include "masters/ctr_spec_master.h"
#include "solver/k7dpp/djk7.h"
#include "solver/k7dpp/k7_latch.h"
#include "solver/k7dpp/k7_lookups.h"
#include "solver/k7dpp/piece_set.h"
#include "solver/k7dpp/solver_thread_state.h"
#include "solver/rows/dv_row.h"
#include "solver/rows/n0_step.h"
#include "solver/rows/row_anchors.h"
#include "solver/stacks/d_master.h"

DppMemo theDppMemo;

namespace {

// The shared, never-filled entry that names no state.
const DppEntry& emptyEntry() {
    static const DppEntry e;
    return e;
}

WStr decimal(uint64_t v) { return utf8ToWStr(std::to_string(v)); }

// A newly added spec invalidates every handle of the seed table and the memo.
const bool kSpecHookRegistered = [] {
    // The lambda runs once during static initialisation, registering the hook before any solving.
    registerPlainSpecResetHook([] {
        theK7SeedTable.clear();
        theDppMemo.reset();
    });
    return true;
}();

}  // namespace

uint64_t packCounts(std::span<const int32_t> counts) {
    uint64_t packed = 0;
    // Byte i holds count i clamped to 0..kMaxPackedCount, and counts past the eighth are dropped.
    // Example: {3, 1, 2} packs to 0x020103.
    for (size_t i = 0; i < counts.size() && i < 8; ++i) {
        const int32_t c = std::clamp<int32_t>(counts[i], 0, kMaxPackedCount);
        packed |= uint64_t(static_cast<uint32_t>(c)) << (8 * i);
    }
    return packed;
}

uint64_t addMemoKeyByte(uint64_t key, int w, uint8_t annotation) {
    const int shift = 8 * w;
    // Sums annotation bytes at position w: the low six bits (door units) cap at 63 and the top two
    // (nose units) at 3, leaving the other bytes unchanged. Example: held 104 plus annotation 94
    // gives 191.
    const uint8_t held = static_cast<uint8_t>((key >> shift) & 0xFF);
    const int door = std::min(63, (held & 63) + (annotation & 63));
    const int nose = std::min(3, (held >> 6) + (annotation >> 6));
    const uint64_t byte = static_cast<uint64_t>(door + 64 * nose);
    return (key & ~(uint64_t{0xFF} << shift)) | (byte << shift);
}

uint64_t dvWord(uint32_t jd, uint8_t orient, uint8_t count) {
    // jd goes in bits 0-31, orient in 32-39 and count in 40-47, which the three readers below take
    // apart. Example: jd 7, orient 1 and count 3 give 7 + 2^32 + 3·2^40.
    return uint64_t{jd} | uint64_t{orient} << 32 | uint64_t{count} << 40;
}
uint32_t dvWordJd(uint64_t w) { return static_cast<uint32_t>(w); }
uint8_t dvWordOrient(uint64_t w) { return static_cast<uint8_t>(w >> 32); }
uint8_t dvWordCount(uint64_t w) { return static_cast<uint8_t>(w >> 40); }

// ---------------------------------------------------------------------------
// Slot pools

size_t AddressHash::operator()(uint64_t address) const {
    // Each of the eight address bytes, lowest first, is xored into the running value, which is
    // then multiplied; the result goes through absl::Hash.
    uint64_t h = 14695981039346656037ull;
    for (int i = 0; i < 8; ++i) {
        h ^= (address >> (8 * i)) & 0xFF;
        h *= 1099511628211ull;
    }
    return absl::Hash<uint64_t>()(h);
}

template <class T, size_t PageSize, class Hash>
uint32_t SlotPool<T, PageSize, Hash>::add(uint64_t key, const char* censusName, const WStr& censusText) {
    if (theCacheFamilies.enabled) theCacheFamilies.note(censusName, censusText);
    uint32_t n;
    // A remembered free slot is reused first; otherwise a slot is appended, and pages of PageSize
    // are added until capacity covers it.
    if (freeHint_ != -1) {
        n = static_cast<uint32_t>(freeHint_);
        freeHint_ = -1;
    } else {
        n = static_cast<uint32_t>(used_++);
        while (capacity_ < used_) {
            // Each page is its own array, so growth never moves earlier slots, and references to
            // them stay valid until clear.
            pages_.push_back(std::make_unique<T[]>(PageSize));
            capacity_ += PageSize;
        }
        live_.resize(used_, false);
    }
    // A reused or fresh slot is reset before use; index_ maps the key to it, replacing any earlier
    // mapping, so callers look a key up before adding it.
    at(n).reset();
    index_[key] = n;
    live_[n] = true;
    ++liveCount_;
    if (static_cast<size_t>(liveCount_) != live_.size()) {
        // No operation frees a single slot, so this is never reached; kept for
        // the pool's general rule.
        for (size_t i = n + 1; i < live_.size() && freeHint_ < 0; ++i)
            if (!live_[i]) freeHint_ = static_cast<int32_t>(i);
        for (size_t i = 0; i < n && freeHint_ < 0; ++i)
            if (!live_[i]) freeHint_ = static_cast<int32_t>(i);
    }
    return n;
}

template <class T, size_t PageSize, class Hash>
void SlotPool<T, PageSize, Hash>::clear() {
    // Frees every page, which invalidates every reference into the pool.
    pages_.clear();
    used_ = capacity_ = 0;
    live_.clear();
    live_.shrink_to_fit();
    index_.erase(index_.begin(), index_.end());
    freeHint_ = -1;
    liveCount_ = 0;
}

// ---------------------------------------------------------------------------
// Entries and slots

void DppEntry::setHeader(Jjk7 b, const std::vector<uint32_t>* idList, std::span<const int32_t> counts) {
    base = static_cast<int32_t>(b);
    ids = idList;
    packedCounts = packCounts(counts);
    // itemCount turns positive here for any non-empty counts, and that is what isCooked tests;
    // cookDpp sets the header before it fills the solutions.
    itemCount = static_cast<int32_t>(counts.size());
}

void DppEntry::reset() {
    base = -1;
    ids = nullptr;
    packedCounts = 0;
    itemCount = 0;
    solutions.clear();
    keys.clear();
    steps.clear();
    preds.clear();
    // lzMin stays 30000 and lzMinIndex -1 until computeLzMin runs.
    lzMin = 30000;
    lzMinIndex = -1;
}

void DppEntry::computeLzMin() {
    lzMin = 30000;
    lzMinIndex = 0;
    // A solution's depth is the largest of 0, d0, d1 and d2, and the first solution with the least
    // depth wins. Example: (5, 7, 3) has depth 7 and (6, 6, 0) depth 6, giving lzMin 6 at index 1.
    // With no solutions, lzMin stays 30000 and the index 0.
    for (size_t i = 0; i < solutions.size(); ++i) {
        const Profile& p = solutions[i];
        const int16_t d = std::max({int16_t{0}, p.d0, p.d1, p.d2});
        if (d < lzMin) {
            lzMin = d;
            lzMinIndex = static_cast<int32_t>(i);
        }
    }
}

// keys.at throws std::out_of_range for an index past the kept solutions.
const std::vector<uint8_t>* DppEntry::keyList(size_t index) const { return gcc(unpackMemoKey(keys.at(index))); }

DppEntry::Decoded DppEntry::decode(size_t index) const {
    Decoded d;
    // jCtrSpec is the top five bits of the stored base; the counts are read back from the packed
    // word, so each is at most kMaxPackedCount.
    d.jCtrSpec = static_cast<uint32_t>(base) >> 27;
    std::vector<int32_t> counts;
    for (int i = 0; i < itemCount; ++i) counts.push_back(countAt(i));
    d.list = gjnc(JnList(ids != nullptr ? ids : kEmptyIds, gnc(counts)));
    d.key = keyList(index);
    return d;
}

int64_t DppEntry::byteSize() const {
    // An estimate: 12 bytes per solution, 8 per key and per step, 1 per predecessor byte, plus 14
    // for the header.
    return 12 * static_cast<int64_t>(solutions.size()) + 8 * static_cast<int64_t>(keys.size()) +
           8 * static_cast<int64_t>(steps.size()) + static_cast<int64_t>(preds.size()) + 14;
}

int32_t DppListSlot::findOrAdd(std::span<const int32_t> counts) {
    const uint64_t packed = packCounts(counts);
    // Entries are keyed by the counts as packCounts clamps them.
    const int32_t n = entries_.find(packed);
    if (n >= 0) return n;
    return static_cast<int32_t>(entries_.add(packed, "DppMemo.DPP", decimal(packed)));
}

DppEntry& DppListSlot::at(std::span<const int32_t> counts) {
    const int32_t n = find(counts);
    if (n < 0) throw std::out_of_range("phmap at(): lookup non-existent key");
    return entries_.at(static_cast<uint32_t>(n));
}

bool DppListSlot::isCooked(std::span<const int32_t> counts) const {
    const int32_t n = find(counts);
    // findOrAdd leaves a blank entry with itemCount 0, so an entry's existence alone does not mean
    // it is cooked.
    return n >= 0 && entries_.at(static_cast<uint32_t>(n)).itemCount > 0;
}

int32_t DppBaseSlot::findList(const std::vector<uint32_t>* ids) const {
    // Lists are keyed by the address of their id vector, so two lists share a slot only when they
    // hold the same pointer.
    return lists_.find(reinterpret_cast<uintptr_t>(ids));
}

int32_t DppBaseSlot::findOrAddList(const std::vector<uint32_t>* ids) {
    const uint64_t key = reinterpret_cast<uintptr_t>(ids);
    const int32_t n = lists_.find(key);
    if (n >= 0) return n;
    return static_cast<int32_t>(lists_.add(key, "DppMemo.DPPR", gicKeyText(*ids)));
}

DppRef DppBaseSlot::cookList(int32_t ownSlot, Jjk7 base, const JnList* list, const DppSubLists* subsets) {
    // ownSlot is this slot's index in the memo, needed for the returned reference; cookTailTask
    // calls this under the slot's mutex.
    const int32_t l = findOrAddList(list->idSeq);
    DppListSlot& slot = listSlot(static_cast<uint32_t>(l));
    if (!slot.isCooked(*list->countSeq)) theDppMemo.cookSubsets(*this, list->idSeq, *list->countSeq, base, subsets);
    return DppRef{ownSlot, l, slot.find(*list->countSeq)};
}

// ---------------------------------------------------------------------------
// The memo

int32_t DppMemo::findOrAddBase(Jjk7 base) {
    const int32_t n = bases_.find(base);
    if (n >= 0) return n;
    return static_cast<int32_t>(bases_.add(base, "DppMemo.DPPRR", decimal(base)));
}

const DppEntry& DppMemo::entry(const DppRef& ref) const {
    // An empty reference reads as the shared empty entry, which has no solutions.
    if (ref.none()) return emptyEntry();
    return bases_.at(static_cast<uint32_t>(ref.base))
        .listSlot(static_cast<uint32_t>(ref.list))
        .entry(static_cast<uint32_t>(ref.entry));
}

DppRef DppMemo::find(Jjk7 base, const JnList* list) const {
    const int32_t b = bases_.find(base);
    if (b < 0) return DppRef{};
    const DppBaseSlot& bs = bases_.at(static_cast<uint32_t>(b));
    const int32_t l = bs.findList(list->idSeq);
    // A partial reference: the base is known but the list is not. When the list is known, the
    // entry is -1 if its counts are absent.
    if (l < 0) return DppRef{b, -1, -1};
    return DppRef{b, l, bs.listSlot(static_cast<uint32_t>(l)).find(*list->countSeq)};
}

DppRef DppMemo::slotFor(Jjk7 base, const JnList* list, int32_t areaBudget) {
    // An empty base, or a list too large for areaBudget less the base's front area, gives the
    // empty reference before anything is added.
    k7ModeLatch();
    if (qK7Empty(base)) return DppRef{};
    if (theDMaster.totalArea(list) > areaBudget - k7FrontArea(base)) return DppRef{};
    const int32_t b = findOrAddBase(base);
    DppBaseSlot& bs = baseSlot(static_cast<uint32_t>(b));
    const int32_t l = bs.findOrAddList(list->idSeq);
    DppListSlot& ls = bs.listSlot(static_cast<uint32_t>(l));
    // With nullptr, cookSubsets builds the subset lists itself.
    if (!ls.isCooked(*list->countSeq)) cookSubsets(bs, list->idSeq, *list->countSeq, base, nullptr);
    return DppRef{b, l, ls.find(*list->countSeq)};
}

void DppMemo::reset() {
    // theK7DTable's frontiers keep pointers to entries of this memo, so the tables are cleared
    // together.
    clearK7ETable();
    clearK7DTable();
    bases_.clear();
}

// ---------------------------------------------------------------------------
// The cook

namespace {

struct Candidate {
    DV dv;
    uint8_t w = 0;
};

// Row length, then position, floor orientation and count.
bool dppCandidateLess(const Candidate& a, const Candidate& b) {
    // Mode 3 orders rows by row length, then by position w, floor orientation and count.
    const int16_t la = a.dv.rowLength(), lb = b.dv.rowLength();
    if (la != lb) return la < lb;
    if (a.w != b.w) return a.w < b.w;
    if (a.dv.orient != b.dv.orient) return a.dv.orient < b.dv.orient;
    return a.dv.count < b.dv.count;
}

struct CookContext {
    DppBaseSlot* baseSlot = nullptr;
    Jjk7 base = 0;
    const CtrSpec* spec = nullptr;
    uint8_t mode = 2;
    uint8_t width = 1;
};

// One state (S, c) in list slot L; prev[w] is the list slot of S without
// position w.
void cookDpp(const CookContext& cx, DppListSlot& L, const std::vector<uint32_t>* S, const std::vector<int32_t>& c,
             const std::vector<DppListSlot*>& prev) {
    // findOrAdd may create the entry; an entry whose header is already set was cooked by an
    // earlier call and is left alone.
    DppEntry& entry = L.entry(static_cast<uint32_t>(L.findOrAdd(c)));
    if (entry.itemCount > 0) return;
    if (theCacheFamilies.enabled)
        theCacheFamilies.note("DppMemo.cookDpp", u"jjk70=" + decimal(cx.base) + u" jdc=" + gicKeyText(*S) +
                                                     u" nds=" + gncKeyText(c));
    entry.setHeader(cx.base, S, c);
    const CtrSpec& spec = *cx.spec;
    const uint8_t width = cx.width;
    // Per PieceSet slot, the memo key, row step and predecessor of the solution now in that slot,
    // rewritten whenever a later insert takes the slot; they are copied out in extraction order at
    // the end.
    std::vector<uint64_t> keys(width, 0), steps(width, 0);
    std::vector<uint8_t> preds(width, 0);
    PieceSet set(static_cast<int8_t>(width));
    set.depthLimit = spec.lz;
    set.pinLzMin = cx.mode == 3 || theSettings.dpp.qLzMinPin.value;
    set.mode = cx.mode;

    std::vector<Candidate> candidates;
    for (const auto& [dv, w] : dvCandidatesForCounts(*S, c, spec.lx)) candidates.push_back(Candidate{dv, w});
    // Only mode 3 sorts the rows, stably, so ties keep their generated order; the other modes
    // insert them as dvCandidatesForCounts gives them.
    if (cx.mode == 3) std::stable_sort(candidates.begin(), candidates.end(), dppCandidateLess);

    // Bit 26 of the base handle selects doorFirst.
    const bool doorFirst = (cx.base >> 26) & 1;
    const LkNFloor floor{spec.lx, spec.lz, theSettings.clearance.xClearance.value, &spec,
                         static_cast<uint8_t>(doorFirst ? 1 : 0)};
    GeometryTotals& totals = tlsSolverState.geometryTotals;
    const size_t positions = S->size();
    std::vector<int32_t> predCounts;
    for (const Candidate& r : candidates) {
        const int w = r.w;
        const int n = r.dv.count;
        // A row holding every unit of position w removes w from the state; a smaller row lowers
        // its count.
        const bool takesAll = n == c[static_cast<size_t>(w)];
        const std::vector<Profile>* P;
        const std::vector<uint64_t>* K = nullptr;
        // The first row on a one-id list extends the base's own K7 solutions, which have no memo
        // keys.
        if (takesAll && positions == 1) {
            P = &k7Solutions(cx.base);
        } else if (takesAll) {
            predCounts = c;
            predCounts.erase(predCounts.begin() + w);
            // prev[w] is the subset without w, a smaller mask that cookSubsets has already cooked;
            // at throws if the state is absent.
            const DppEntry& pe = prev[static_cast<size_t>(w)]->at(predCounts);
            P = &pe.solutions;
            K = &pe.keys;
        } else {
            predCounts = c;
            predCounts[static_cast<size_t>(w)] -= n;
            // The same ids with c[w] − n units, a count vector below c in the order cookSubsets
            // visits, so already cooked. Example: c (2, 3) and a row of 2 at w = 1 read state (2,
            // 1).
            const DppEntry& pe = L.at(predCounts);
            P = &pe.solutions;
            K = &pe.keys;
        }
        auto keyOf = [&](size_t e, uint8_t byte) -> uint64_t {
            // A key straight from the base carries bit 60 above its first annotation byte; a row
            // that empties a position packs its byte in at w; a partial row sums it into byte w.
            if (takesAll && positions == 1) return byte + (uint64_t{1} << 60);
            if (takesAll) return packMemoKeyByte((*K)[e], w, byte);
            return addMemoKeyByte((*K)[e], w, byte);
        };
        const uint64_t stepWord = dvWord(r.dv.jd, r.dv.orient, r.dv.count);
        if (cx.mode == 3) {
            const RowExtent extent = dvRowExtent(r.dv);
            for (size_t e = 0; e < P->size(); ++e) {
                RowAnchor anchors[kMaxRowAnchors];
                // Each predecessor profile offers up to kMaxRowAnchors anchors, and every accepted
                // placement becomes a candidate child.
                const int na = rowAnchors((*P)[e], extent, floor, anchors);
                totals.anchorSteps += 1;
                totals.anchorsTried += static_cast<uint64_t>(na);
                for (int a = 0; a < na; ++a) {
                    RowPlacement placement;
                    if (!profileAccepts((*P)[e], extent, anchors[a].x, floor, placement)) continue;
                    if (placement.foldLoss > 0) totals.foldEvents += 1;
                    totals.foldAreaLost += static_cast<uint64_t>(placement.foldLoss);
                    const uint64_t key = keyOf(e, placement.annotation);
                    const int slot = set.insert(placement.child);
                    totals.pinRescues += set.rescued ? 1 : 0;
                    if (slot >= 0) {
                        keys[static_cast<size_t>(slot)] = key;
                        steps[static_cast<size_t>(slot)] = stepWord;
                        // The anchor index goes in the high four bits and the predecessor solution
                        // in the low four: anchor 2 of solution 5 stores 37.
                        preds[static_cast<size_t>(slot)] = static_cast<uint8_t>(a * 16 + static_cast<int>(e));
                    } else if (set.lastEqual >= 0) {
                        totals.equalityHits += 1;
                        if (key != keys[static_cast<size_t>(set.lastEqual)]) totals.equalityDifferentNoseDoor += 1;
                    }
                }
            }
        } else {
            for (size_t e = 0; e < P->size(); ++e) {
                L2kBorder child;
                uint8_t annotation = 0;
                // stepN0 lays the row on a copy of the predecessor's border; a row it cannot place
                // is skipped.
                if (!stepN0(spec, L2kBorder::copy((*P)[e]), r.dv, r.dv.extent(), doorFirst, child, annotation))
                    continue;
                const int slot = set.insert(Profile::fromBorder(child));
                if (slot < 0) continue;
                keys[static_cast<size_t>(slot)] = keyOf(e, annotation);
                steps[static_cast<size_t>(slot)] = stepWord;
                // Outside mode 3, the predecessor byte is the solution index alone.
                preds[static_cast<size_t>(slot)] = static_cast<uint8_t>(e);
            }
        }
    }
    std::vector<int8_t> slots;
    // extract returns the kept solutions with the slot each came from, which carries its key, step
    // and predecessor along.
    set.extract(entry.solutions, slots);
    for (int8_t s : slots) {
        const size_t i = static_cast<uint8_t>(s);
        entry.keys.push_back(keys[i]);
        entry.steps.push_back(steps[i]);
        entry.preds.push_back(preds[i]);
    }
    if (cx.mode == 3) {
        totals.dppSlots += entry.solutions.size();
        totals.dppCapacity += width;
    }
    entry.computeLzMin();
}

}  // namespace

void DppMemo::cookSubsets(DppBaseSlot& b, const std::vector<uint32_t>* ids, std::span<const int32_t> counts,
                          Jjk7 base, const DppSubLists* subsets) {
    const size_t k = ids->size();
    // Only lists of 1 to 7 ids are cooked, matching njdMaxInForce; for other lists the states stay
    // blank.
    if (k >= 8 || k == 0) return;
    SolverTimerScope clock;
    const uint32_t n = 1u << k;
    std::vector<const std::vector<uint32_t>*> lists(n, nullptr);
    std::vector<DppListSlot*> slots(n, nullptr);
    // Each nonzero mask names a subset of the ids, bit j standing for position j, and gets its own
    // list slot under this base, whether or not it is cooked yet.
    for (uint32_t mask = 1; mask < n; ++mask) {
        if (subsets != nullptr) {
            lists[mask] = (*subsets)[mask];
        } else {
            std::vector<uint32_t> sub;
            for (size_t j = 0; j < k; ++j)
                if (mask >> j & 1) sub.push_back((*ids)[j]);
            lists[mask] = gic(sub);
        }
        slots[mask] = &b.listSlot(static_cast<uint32_t>(b.findOrAddList(lists[mask])));
    }
    CookContext cx;
    cx.baseSlot = &b;
    cx.base = base;
    cx.spec = &theCtrSpecMaster.at(static_cast<int32_t>(jjk7CtrSpecIndex(base)));
    cx.mode = k7LatchedMode();
    cx.width = effectiveBeamWidth();
    // Masks ascend, so the subset without any one position, a smaller mask, is cooked before every
    // mask that contains it.
    for (uint32_t mask = 1; mask < n; ++mask) {
        std::vector<size_t> S;
        for (size_t j = 0; j < k; ++j)
            if (mask >> j & 1) S.push_back(j);
        std::vector<int32_t> cap(S.size());
        std::vector<DppListSlot*> prev(S.size());
        for (size_t w = 0; w < S.size(); ++w) {
            // Each count runs from 1 up to the list's count, clamped to 1..kMaxPackedCount;
            // prev[w] is the slot of this subset without position w.
            cap[w] = std::clamp<int32_t>(counts[S[w]], 1, kMaxPackedCount);
            prev[w] = slots[mask & ~(1u << S[w])];
        }
        std::vector<int32_t> c(S.size(), 1);
        // An odometer over count vectors, last position fastest: caps (2, 3) visit (1,1), (1,2),
        // (1,3), (2,1), (2,2), (2,3). Every state a partial row reads has a smaller vector, so it
        // comes earlier.
        for (;;) {
            cookDpp(cx, *slots[mask], lists[mask], c, prev);
            size_t j = c.size();
            while (j > 0 && c[j - 1] >= cap[j - 1]) --j;
            if (j == 0) break;
            ++c[j - 1];
            std::fill(c.begin() + static_cast<std::ptrdiff_t>(j), c.end(), 1);
        }
    }
}
