/*
 * Works out how many pieces of an article fit a block's slot, and which slot should take them.
 * Slot::capacityFor checks that the article's footprint fits the slot floor, then asks the
 * article's Ey for a piece count within the slot's weight allowance and the height left under cap
 * h. scoreOf packs free area, height room and weight allowance into one key, where smaller ranks
 * first. bestWholeSlot and splitAddons use these to put a full variant into one slot or split it
 * over two. capsAtPath walks a slot path down through stack and layer levels, folding weight and
 * height, to cap each candidate article at that position.
 */
#include "solver/blocks/slot_capacity.h"

#include <algorithm>
#include <climits>

#include "masters/ctr_spec_master.h"
#include "masters/dd_master.h"
#include "masters/e_master.h"
#include "solver/blocks/slot_views.h"
#include "solver/blocks/unit_add.h"
#include "solver/stacks/d_master.h"
#include "solver/stacks/element_ops.h"
#include "solver/stacks/ep_memo.h"
#include "solver/stacks/eq_memo.h"

namespace {

const D& dOfJd(int64_t jd) { return theDMaster.get(static_cast<uint32_t>(jd)); }

// Saturates instead of wrapping: 3e9 becomes INT32_MAX.
int32_t clampToInt32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

int16_t clampToInt16(int64_t v) { return static_cast<int16_t>(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX)); }

uint64_t scoreOf(const Slot& slot, uint8_t h, int32_t extraHeight) {
    // The key holds free area from bit 37 up (27 bits), height room in bits 25–36 (12 bits) and
    // weight allowance in bits 0–24. kUnlimitedWv maps to the all-ones weight field, so it ranks
    // last on that field, and free area decides first.
    const uint64_t area = static_cast<uint32_t>(theDDMaster.freeArea(static_cast<int32_t>(slot.jdd))) & 0x7FFFFFFu;
    // A missing cap counts as 0; the room is masked to its low 12 bits when it is packed.
    const auto room = static_cast<uint16_t>(capHeight(h).value_or(0) - slot.y - extraHeight);
    const uint64_t wv = slot.wv == kUnlimitedWv ? 0x1FFFFFFu : (slot.wv & 0x1FFFFFFu);
    return area << 37 | uint64_t{room & 0xFFFu} << 25 | wv;
}

bool qTwoSideBySide(uint32_t jdd, const E& e) {
    return dOfJd(theDDMaster.get(static_cast<int32_t>(jdd)).outer).qCoversTwo(dOfJd(e.jd));
}

// The Eq with member m replaced by one default unit of article je, as the
// layer memo would build it (not interned).
bool qCoversEqWith(int32_t jdBelow, const Eq& eq, size_t m, int32_t je) {
    // Works on a copy of the members. The replacement Eq is built only to read its jdBase.
    std::vector<EqMember> members = eq.members;
    members[m].jje = makeJje(kJjeUe, static_cast<uint32_t>(gDefaultJue(je)));
    const Eq replaced(members);
    return dOfJd(jdBelow).qCovers(dOfJd(replaced.jdBase));
}

int64_t foldCap(int64_t cap, const std::vector<Jje>& list, size_t k) {
    // For each of the first k elements, the allowance drops by that element's weight and is capped
    // by its top load. Example: cap 100 with weight 30 and top load 50 gives min(50, 70) = 50.
    for (size_t i = 0; i < k; ++i) cap = std::min<int64_t>(gJjeTopLoad(list[i]), cap - gJjeWeight(list[i]));
    return cap;
}

// The walk of a path down to the level where a unit would go.
struct CapWalk {
    // The weight allowance left for the new unit and everything that will stand on it.
    int64_t cap = 0;
    // The weight that will rest on the new unit.
    int64_t weightAbove = 0;
    // The summed height of the other elements in the column.
    int32_t columnHeight = 0;
    const Eq* eq = nullptr;               // the Eq whose member the current level is
    size_t member = 0;
    int32_t jdUnderEq = -1;               // the footprint under that Eq; -1 for the floor
};

std::vector<Jje> enterElement(Jje e) {
    // An Ep element opens into its element list; any other element stands alone as a one-element
    // list.
    if (jjeKind(e) == kJjeEp) return theEpMemo.at(jjeIndex(e)).elements;
    return {e};
}

}  // namespace

std::optional<int16_t> capHeight(uint8_t h) {
    const std::vector<Len>& heights = theCtrSpecMaster.heights;
    if (h >= heights.size()) return std::nullopt;
    return heights[h];
}

int32_t heightLeft(uint8_t h, int16_t y) {
    const std::optional<int16_t> cap = capHeight(h);
    // No cap gives room 0, and a y above the cap gives a negative room.
    return cap ? int32_t{*cap} - y : 0;
}

uint8_t Slot::capacityFor(const Slot& slot, uint8_t h, int32_t je) {
    const E& e = theEMaster.get(je);
    // Gives 0 when the article's footprint does not fit the slot floor or when the slot stands
    // above the cap.
    if (!theDDMaster.qFits(static_cast<int32_t>(slot.jdd), dOfJd(e.jd))) return 0;
    const int32_t room = heightLeft(h, slot.y);
    if (room < 0) return 0;
    return gEEy(e).ncpWithin(clampToInt32(slot.wv), clampToInt16(room));
}

// bestWholeSlot and splitAddons prefer smaller scores.
uint64_t Slot::placementScore(const Slot& slot, uint8_t h) { return scoreOf(slot, h, 0); }

uint64_t Slot::placementScoreAfter(const Slot& slot, uint8_t h, int32_t je, uint8_t n) {
    // The room term takes off the height of variant n, which ranks the slot as if n pieces already
    // stood on it.
    return scoreOf(slot, h, gEEy(theEMaster.get(je)).variantHeight(n));
}

uint8_t SlotRecord::capacityFor(const SlotRecord& r, uint8_t h, int32_t je) { return Slot::capacityFor(r.slot(), h, je); }

uint8_t SlotRecord::splitCapacityFor(const SlotRecord& r, bool anyTaken, uint8_t h, int32_t je) {
    return B::slotSplitCapacityFor(r, anyTaken, h, je);
}

uint8_t B::slotCapacityFor(const B& b, uint8_t iv, uint8_t h, int32_t je) {
    return Slot::capacityFor(slot(b, iv), h, je);
}

uint64_t B::slotPlacementScore(const B& b, uint8_t iv, uint8_t h) { return Slot::placementScore(slot(b, iv), h); }

uint8_t B::slotSplitCapacityFor(const SlotRecord& r, bool anyTaken, uint8_t h, int32_t je) {
    // A slot with something above it uses the plain capacity. An open top asks splitSeedWithin,
    // whose high part is the count taken here; no seed gives 0.
    if (r.nAbove > 0) return SlotRecord::capacityFor(r, h, je);
    const int32_t room = heightLeft(h, r.y);
    const std::optional<SplitSeed> seed = splitSeedWithin(true, r.jdd, anyTaken, je, room, r.wv);
    return seed ? seed->high : 0;
}

uint8_t B::slotSplitCapacityAt(const B& b, uint8_t iv, uint8_t h, int32_t je) {
    return slotSplitCapacityFor(slotAt(b, iv), qHasSideFallback(b), h, je);
}

uint8_t B::bhrVRouteNq(const B& b, const Slot& slot, bool qSideSlot, uint8_t h, int32_t je) {
    if (!b.hasBase()) return 0;
    SlotRecord r;
    r.upon = slot.upon;
    r.jdd = slot.jdd;
    r.y = slot.y;
    r.wv = slot.wv;
    // nAbove is the count of the slot's inner footprints, so a slot with any inner footprint takes
    // the plain capacity path.
    r.nAbove = static_cast<uint32_t>(theDDMaster.get(static_cast<int32_t>(slot.jdd)).inner.size());
    return slotSplitCapacityFor(r, qSideSlot, h, je);
}

uint8_t B::vSlotRouteNq(const B& b, uint8_t iv, uint8_t h, int32_t je) {
    return bhrVRouteNq(b, slotRecord(b, iv), qHasSideSlot(b), h, je);
}

std::vector<uint8_t> B::splitAddons(const B& b, uint8_t h, int32_t je) {
    const E& e = theEMaster.get(je);
    const uint8_t full = gEFullVariant(e);
    // Only an article whose full variant is above 1, on a block with slots, can be split.
    if (full <= 1 || b.slots.empty()) return {};
    const int64_t wholeWeight = gEEy(e).weightWithBase();
    const bool anyTaken = qHasSideFallback(b);
    if (b.slots.size() == 1) {
        const SlotRecord r = slotAt(b, 0);
        if (r.wv < wholeWeight) return {};
        // The single slot must bear the whole weight. Example with something above it and full 5:
        // f = 3 gives {3, 2}, while f = 2 fails because 4 < 5. The outer footprint must also fit
        // more than one of the article's footprints.
        if (r.nAbove > 0) {
            const uint8_t f = SlotRecord::capacityFor(r, h, je);
            if (2 * int{f} < full) return {};
            if (dOfJd(theDDMaster.get(static_cast<int32_t>(r.jdd)).outer).bestFitCount(dOfJd(e.jd)) <= 1) return {};
            return {f, static_cast<uint8_t>(full - f)};
        }
        const std::optional<SplitSeed> seed = splitSeedWithin(true, r.jdd, anyTaken, je, heightLeft(h, r.y), r.wv);
        // The seed must split the full variant exactly into two non-empty parts, with the high
        // part below full.
        if (!seed || seed->high >= full || seed->low == 0 || seed->high + seed->low != full) return {};
        if (!qTwoSideBySide(r.jdd, e)) return {};
        return {seed->high, seed->low};
    }
    const size_t n = b.slots.size();
    std::vector<uint8_t> c(n);
    std::vector<uint64_t> s(n);
    // With several slots, each slot gets its split capacity and its placement score.
    for (size_t k = 0; k < n; ++k) {
        c[k] = slotSplitCapacityFor(slotAt(b, static_cast<uint8_t>(k)), anyTaken, h, je);
        s[k] = Slot::placementScore(b.slots[k], h);
    }
    std::optional<std::pair<size_t, size_t>> best;
    uint8_t bestHigh = 0;
    for (size_t i = 0; i < n; ++i) {
        for (size_t j = 0; j < n; ++j) {
            // Tries ordered pairs. Slot i takes the high part, capped at full - 1 so that j gets
            // at least one, and j must hold the rest. Example: full 6, c[i] = 8, c[j] = 2 gives
            // high 5, low 1. Prefers a larger high part, then the lower score of i, then of j.
            if (i == j || c[i] == 0 || c[j] == 0 || int{c[i]} + c[j] < full) continue;
            const auto high = static_cast<uint8_t>(std::min<int>(c[i], full - 1));
            const auto low = static_cast<uint8_t>(full - high);
            if (low > c[j]) continue;
            const bool better = !best || high > bestHigh ||
                                (high == bestHigh && (s[i] < s[best->first] ||
                                                      (s[i] == s[best->first] && s[j] < s[best->second])));
            if (better) {
                best = {i, j};
                bestHigh = high;
            }
        }
    }
    if (!best) return {};
    return {bestHigh, static_cast<uint8_t>(full - bestHigh)};
}

uint8_t B::bestWholeSlot(const B& b, uint8_t h, int32_t je) {
    const uint8_t full = gEFullVariant(theEMaster.get(je));
    uint8_t best = kNoSlot;
    uint64_t bestScore = 0;
    // The index stays below kNoSlot, so kNoSlot still means none. Ties keep the earlier slot.
    for (size_t k = 0; k < b.slots.size() && k < kNoSlot; ++k) {
        if (Slot::capacityFor(b.slots[k], h, je) != full) continue;
        const uint64_t score = Slot::placementScore(b.slots[k], h);
        if (best == kNoSlot || score < bestScore) {
            best = static_cast<uint8_t>(k);
            bestScore = score;
        }
    }
    return best;
}

std::map<uint32_t, uint8_t> B::capsAtPath(const B& b, const SlotPath& path, const std::vector<uint32_t>& candidates,
                                          int32_t allowance, const std::map<uint32_t, int16_t>& heights,
                                          bool replace) {
    std::map<uint32_t, uint8_t> out;
    // Only two path shapes are served: one stack segment, or stack element, Eq member, Ep element.
    // Any other shape gives an empty map.
    if (!b.hasBase() || !path.qValid()) return out;
    const bool one = path.count == 1;
    const bool three = path.count == 3 && path.segs[1].kind == kSegEqMember && path.segs[2].kind == kSegEpElement;
    if (!one && !three) return out;

    CapWalk w;
    w.cap = allowance;
    std::vector<Jje> list = baseEp(b).elements;
    size_t k = 0;
    // Each stack segment picks index k in the current list. Every segment before the last folds
    // the elements below k into cap, adds the other elements' heights and the weights above k,
    // then descends into element k.
    for (uint8_t s = 0;; ++s) {
        const SlotSeg& seg = path.segs[s];
        const bool last = s + 1 == path.count;
        if (seg.kind == kSegEqMember) {
            // The current level is the Eq entered at the previous segment.
            if (seg.index < 0 || static_cast<size_t>(seg.index) >= w.eq->members.size()) return {};
            w.member = static_cast<size_t>(seg.index);
            if (jjeKind(w.eq->members[w.member].jje) == kJjeEq) return {};  // a layer in a layer has no stack
            // Entering member m takes the other members' weights off the allowance.
            for (size_t j = 0; j < w.eq->members.size(); ++j)
                if (j != w.member) w.cap -= gJjeWeight(w.eq->members[j].jje);
            list = enterElement(w.eq->members[w.member].jje);
            continue;
        }
        const size_t n = list.size();
        if (seg.index < 0) return {};
        k = static_cast<size_t>(seg.index);
        // k may equal n only on the last segment and only when inserting, which means a new top;
        // replacing needs an existing element.
        if (k > n || ((replace || !last) && k == n)) return {};
        if (last) break;
        w.cap = foldCap(w.cap, list, k);
        for (size_t i = 0; i < n; ++i)
            if (i != k) w.columnHeight += gJjeHeight(list[i]);
        for (size_t i = k + 1; i < n; ++i) w.weightAbove += gJjeWeight(list[i]);
        const Jje e = list[k];
        if (path.segs[s + 1].kind == kSegEqMember) {
            if (jjeKind(e) != kJjeEq) return {};
            w.eq = &theEqMemo.at(jjeIndex(e));
            // The footprint under the Eq is that of the element below it, or -1 on the floor.
            w.jdUnderEq = k > 0 ? gJjeJdBase(list[k - 1]) : -1;
        } else {
            if (jjeKind(e) == kJjeEq) return {};
            list = enterElement(e);
        }
    }

    const size_t n = list.size();
    // Inserting at k puts element k and those above over the new unit; replacing k leaves only the
    // elements above k.
    for (size_t i = replace ? k + 1 : k; i < n; ++i) w.weightAbove += gJjeWeight(list[i]);
    w.cap = foldCap(w.cap, list, k);
    for (size_t i = 0; i < n; ++i)
        if (!(replace && i == k)) w.columnHeight += gJjeHeight(list[i]);
    // Footprints directly below and above the new unit; -1 for none.
    const int32_t below = k > 0 ? gJjeJdBase(list[k - 1]) : -1;
    const size_t aboveAt = replace ? k + 1 : k;
    const int32_t above = aboveAt < n ? gJjeJdBase(list[aboveAt]) : -1;

    for (uint32_t je : candidates) {
        const E& e = theEMaster.get(static_cast<int32_t>(je));
        const D& d = dOfJd(e.jd);
        bool supported = true;
        // The element below must cover the article. At the bottom of an Eq member, the footprint
        // under the Eq must cover the Eq rebuilt with this article. The article must also cover
        // the element above it.
        if (below >= 0)
            supported = dOfJd(below).qCovers(d);
        else if (w.eq && w.jdUnderEq >= 0)
            supported = qCoversEqWith(w.jdUnderEq, *w.eq, w.member, static_cast<int32_t>(je));
        if (!supported || (above >= 0 && !d.qCovers(dOfJd(above)))) {
            out.erase(je);
            continue;
        }
        const Ey& ey = gEEy(e);
        // The article's capacity must bear the weight above it.
        if (ey.capacity < w.weightAbove) {
            out.erase(je);
            continue;
        }
        const auto hit = heights.find(static_cast<uint32_t>(e.jd));
        // A footprint with no entry in heights gives room 0.
        const int32_t room = hit == heights.end() ? 0 : hit->second - w.columnHeight;
        // Counts pieces within the allowance left after the weight above and within the room over
        // the column; a count of 0 drops the candidate.
        const uint8_t pieces = room < 0 ? 0 : ey.ncpWithin(clampToInt32(w.cap - w.weightAbove), clampToInt16(room));
        if (pieces > 0)
            out[je] = pieces;
        else
            out.erase(je);
    }
    return out;
}
