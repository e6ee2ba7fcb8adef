// Core stacks and the fill passes of the Br search: per-group stacking, base
// seeding and splitting, and the cross-group whole and pair passes.
#include <algorithm>
#include <limits>

#include "core/id_list_ops.h"
#include "masters/ctr_spec_master.h"
#include "masters/e_master.h"
#include "masters/ey.h"
#include "solver/blocks/b_memo.h"
#include "solver/blocks/br_search.h"
#include "solver/recipes/ed_memo.h"
#include "solver/stacks/d_master.h"

namespace {

const E& eOf(uint32_t je) { return theEMaster.at(static_cast<int32_t>(je)); }
uint8_t fullOf(uint32_t je) { return fullVariantOf(je); }
uint32_t partUnit(uint32_t je, uint8_t v) { return partUnitOf(je, v); }
// The variant handed to B::addUnit for a whole unit is the E's jueDefault.
uint32_t defaultJue(uint32_t je) { return static_cast<uint32_t>(eOf(je).jueDefault); }

// Footprint of the E's D record as length times width, with length widened to int32_t before
// multiplying; l 120 and w 80 give 9600. byAreaDesc and fillWhole rank articles by it.
int32_t footprintArea(uint32_t je) {
    const D& d = theDMaster.get(static_cast<uint32_t>(eOf(je).jd));
    return int32_t{d.l} * d.w;
}

// The group's items, largest top load of their unit first (stable).
std::vector<uint32_t> articleOrder(const JnVec& work, const std::vector<uint32_t>& items) {
    // Returns indices into work, not article ids; among equal capacities, items keeps its own
    // order.
    std::vector<uint32_t> order = items;
    std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
        return gECapacity(eOf(work[a].id)) > gECapacity(eOf(work[b].id));
    });
    return order;
}

// Articles with a positive count, largest footprint first (stable).
std::vector<uint32_t> byAreaDesc(const JnVec& work) {
    // Recomputed from the current counts on each call, so articles used up by an earlier placement
    // drop out.
    std::vector<uint32_t> idx;
    for (uint32_t k = 0; k < work.size(); ++k)
        if (work[k].count > 0) idx.push_back(k);
    std::stable_sort(idx.begin(), idx.end(),
                     [&](uint32_t a, uint32_t b) { return footprintArea(work[a].id) > footprintArea(work[b].id); });
    return idx;
}

// Returns article ids rather than indices, for the wholeFittersAt query in fillWhole.
std::vector<uint32_t> positiveArticles(const JnVec& work) {
    std::vector<uint32_t> out;
    for (const JnPair& p : work)
        if (p.count > 0) out.push_back(p.id);
    return out;
}

// A new position's cap is the container spec's hcMiddle.
uint8_t defaultCapOf(int32_t jCtrSpec) { return theCtrSpecMaster.at(jCtrSpec).hcMiddle; }

}  // namespace

// ---- Positions ------------------------------------------------------------------

bool Bh::addOne(uint32_t je) {
    // An empty position takes the unit as its base, and this branch always succeeds. Otherwise the
    // slot chosen by bestWholeSlot gets one default-variant unit, and an index at or past the slot
    // count means no slot fits.
    if (!b.hasBase()) {
        b = B::fromE(static_cast<int32_t>(je));
        return true;
    }
    const uint8_t k = B::bestWholeSlot(b, cap, static_cast<int32_t>(je));
    if (k >= b.slots.size()) return false;
    return B::addUnit(b, k, defaultJue(je), 0);
}

// Moves as many units of item as fit into this position, decrementing item.count in place. An
// empty position gets a base of n stacked units, n being the count clipped to maxStack at the cap
// height, and returns without trying slots; a based position takes one unit per slot choice until
// no slot fits or addUnit refuses.
void Bh::placeAll(JnPair& item) {
    if (item.count <= 0) return;
    if (!b.hasBase()) {
        const int32_t n = std::min(item.count, gEEy(eOf(item.id)).maxStack(capHeight()));
        if (n <= 0) return;
        b = B::fromE(static_cast<int32_t>(item.id), n);
        item.count -= n;
        return;
    }
    while (item.count > 0) {
        const uint8_t k = B::bestWholeSlot(b, cap, static_cast<int32_t>(item.id));
        if (k >= b.slots.size() || !B::addUnit(b, k, defaultJue(item.id), 0)) return;
        --item.count;
    }
}

// ---- Per-group passes -----------------------------------------------------------

bool BhSeq::splitAcross(uint32_t je) {
    // Places one unit of je as two parts in two slots: a high part of l and its complement t =
    // full - l. Only l with 2*l >= full and l < full qualifies, so for full 4 the high part is 2
    // or 3, and for full 3 it is 2. If the complement cannot be placed, the chosen position's
    // block is restored.
    const uint8_t full = fullOf(je);
    const Ey& ey = gEEy(eOf(je));
    constexpr int32_t kNone = std::numeric_limits<int32_t>::max();
    // High part: per position the slot of the largest capacity, then the least headroom.
    int32_t bestPos = -1;
    uint8_t bestSlot = 0, bestL = 0;
    int32_t bestM = kNone;
    for (size_t p = 0; p < positions.size(); ++p) {
        const Bh& bh = positions[p];
        if (!bh.b.hasBase()) continue;
        uint8_t posSlot = 0, posL = 0;
        int32_t posM = kNone;
        // The k < 255 bound keeps the uint8_t counter from wrapping on a block with more slots.
        for (uint8_t k = 0; k < bh.b.slots.size() && k < 255; ++k) {
            const uint8_t l = B::slotCapacityFor(bh.b, k, bh.cap, static_cast<int32_t>(je));
            if (l == 0) continue;
            // This is the headroom left above the slot once an l-high part sits on it. A smaller m
            // is a tighter fit and wins ties on l, both within a position and across positions.
            const int32_t m = bh.capHeight() - (bh.b.slots[k].y + ey.variantHeight(l));
            if (l > posL || (l == posL && m < posM)) {
                posSlot = k;
                posL = l;
                posM = m;
            }
        }
        // The check rejects capacities under half the full unit, capacities at or above the whole
        // unit, and sizes with no part unit.
        if (posL == 0 || 2 * posL < full || posL >= full || partUnit(je, posL) == 0) continue;
        if (bestPos < 0 || posL > bestL || (posL == bestL && posM < bestM)) {
            bestPos = static_cast<int32_t>(p);
            bestSlot = posSlot;
            bestL = posL;
            bestM = posM;
        }
    }
    if (bestPos < 0) return false;
    const auto t = static_cast<uint8_t>(full - bestL);
    // The low part unit is looked up before anything changes, so a missing one returns with the
    // positions untouched.
    const uint32_t low = partUnit(je, t);
    if (low == 0) return false;
    Bh& chosen = positions[static_cast<size_t>(bestPos)];
    const B saved = chosen.b;
    if (!B::addUnit(chosen.b, bestSlot, partUnit(je, bestL), 0)) return false;
    // Complement: the lowest placement score among slots taking t.
    int32_t cPos = -1;
    uint8_t cSlot = 0;
    uint64_t cScore = 0;
    for (size_t p = 0; p < positions.size(); ++p) {
        const Bh& bh = positions[p];
        if (!bh.b.hasBase()) continue;
        for (uint8_t k = 0; k < bh.b.slots.size() && k < 255; ++k) {
            if (B::slotCapacityFor(bh.b, k, bh.cap, static_cast<int32_t>(je)) < t) continue;
            const uint64_t score = B::slotPlacementScore(bh.b, k, bh.cap);
            if (cPos < 0 || score < cScore) {
                cPos = static_cast<int32_t>(p);
                cSlot = k;
                cScore = score;
            }
        }
    }
    if (cPos >= 0 && B::addUnit(positions[static_cast<size_t>(cPos)].b, cSlot, low, 0)) return true;
    chosen.b = saved;
    return false;
}

// Exactly one unit is placed. It goes to the first position whose addOne accepts it, else it is
// split across positions if the unit has several parts, else a new position is based on je with
// the default cap.
void BhSeq::addOneAnywhere(uint32_t je) {
    for (Bh& bh : positions)
        if (bh.addOne(je)) return;
    if (fullOf(je) > 1 && splitAcross(je)) return;
    positions.push_back(Bh{B::fromE(static_cast<int32_t>(je)), defaultCap()});
}

// Items are indices into work. Each item is poured into the positions in order, then multi-part
// units are split one at a time while splitAcross succeeds. No positions are added here, so units
// that fit nowhere stay in work's counts.
void BhSeq::fillItems(JnVec& work, const std::vector<uint32_t>& items) {
    for (uint32_t k : items) {
        JnPair& item = work[k];
        for (Bh& bh : positions) {
            if (item.count <= 0) break;
            bh.placeAll(item);
        }
        if (fullOf(item.id) > 1)
            while (item.count > 0 && splitAcross(item.id)) --item.count;
    }
}

// The first fill is kept if it left the last position based, or if there are no positions.
// Otherwise every position is cleared, counts are reset from counts (parallel to items), and each
// position in turn gets one unit as its base, walking items in order; then the fill runs again.
// For items A with 2 and B with 1 over three positions, the bases are A, A, B.
void BhSeq::fillSeeded(JnVec& work, const std::vector<uint32_t>& items, const std::vector<int32_t>& counts) {
    fillItems(work, items);
    if (positions.empty() || positions.back().b.hasBase()) return;
    for (Bh& bh : positions) bh.b = B();
    for (size_t i = 0; i < items.size() && i < counts.size(); ++i) work[items[i]].count = counts[i];
    size_t next = 0;
    for (uint32_t k : items) {
        JnPair& item = work[k];
        while (item.count > 0 && next < positions.size()) {
            positions[next++].b = B::fromE(static_cast<int32_t>(item.id));
            --item.count;
        }
    }
    fillItems(work, items);
}

// Blocks are replaced wholesale or not at all, and the sizes must match. Base heights are checked
// against each position's cap height only when some position's cap differs from the default; with
// every cap at default, the blocks are taken unchecked.
bool BhSeq::adoptIfFits(const std::vector<B>& blocks) {
    if (blocks.size() != positions.size()) return false;
    const uint8_t cap = defaultCap();
    const bool anyReduced = std::any_of(positions.begin(), positions.end(), [&](const Bh& bh) { return bh.cap != cap; });
    if (anyReduced) {
        for (size_t i = 0; i < blocks.size(); ++i)
            if (positions[i].capHeight() < blocks[i].baseHeight) return false;
    }
    for (size_t i = 0; i < blocks.size(); ++i) positions[i].b = blocks[i];
    return true;
}

// Each empty position gets one unit of the first article in articleOrder with a positive count,
// since addOne on an empty position always accepts. Positions that already have a base are left
// alone.
void BhSeq::seedBases(JnVec& work, const std::vector<uint32_t>& items) {
    const std::vector<uint32_t> order = articleOrder(work, items);
    for (Bh& bh : positions) {
        if (bh.b.hasBase()) continue;
        for (uint32_t k : order) {
            if (work[k].count > 0 && bh.addOne(work[k].id)) {
                --work[k].count;
                break;
            }
        }
    }
}

// One unit is placed per round, then the scan restarts with a fresh positionOrder(), because each
// placement may change that order. The loop ends after a round in which no position accepts any
// remaining article.
void BhSeq::stackLowestFirst(JnVec& work, const std::vector<uint32_t>& items) {
    const std::vector<uint32_t> order = articleOrder(work, items);
    bool placed = true;
    while (placed) {
        placed = false;
        for (uint32_t p : positionOrder()) {
            for (uint32_t k : order) {
                if (work[k].count > 0 && positions[p].addOne(work[k].id)) {
                    --work[k].count;
                    placed = true;
                    break;
                }
            }
            if (placed) break;
        }
    }
}

// Each article's units go in one at a time: first to a position holding only that article, else to
// an empty one. positionOrder() is read again for every unit. When neither kind of position
// accepts, the rest of the count stays in work.
void BhSeq::stackSameJeThenSeed(JnVec& work, const std::vector<uint32_t>& items) {
    for (uint32_t k : articleOrder(work, items)) {
        JnPair& item = work[k];
        while (item.count > 0) {
            bool placed = false;
            const std::vector<uint32_t> order = positionOrder();
            for (uint32_t p : order) {
                if (qHoldsOnly(positions[p].b, item.id) && positions[p].addOne(item.id)) {
                    placed = true;
                    break;
                }
            }
            if (!placed) {
                for (uint32_t p : order) {
                    if (!positions[p].b.hasBase() && positions[p].addOne(item.id)) {
                        placed = true;
                        break;
                    }
                }
            }
            if (!placed) break;
            --item.count;
        }
    }
}

// ---- Core stacks ------------------------------------------------------------------

std::vector<B> coreStacks(int32_t jCtrSpec, uint32_t je, int32_t count) {
    std::vector<B> out;
    if (theBMemo.findCoreStacks(static_cast<uint32_t>(jCtrSpec), je, count, out)) return out;
    BhSeq g;
    g.reset(jCtrSpec);
    for (int32_t u = 0; u < count; ++u) {
        bool placed = false;
        for (Bh& bh : g.positions) {
            if (bh.addOne(je)) {
                placed = true;
                break;
            }
        }
        if (!placed && fullOf(je) > 1) placed = g.splitAcross(je);
        if (!placed) g.positions.push_back(Bh{B::fromE(static_cast<int32_t>(je)), defaultCapOf(jCtrSpec)});
    }
    out = g.blocks();
    theBMemo.storeCoreStacks(static_cast<uint32_t>(jCtrSpec), je, count, out);
    return out;
}

// The article with the largest unit capacity is built first through the memoised coreStacks. The
// others are then added unit by unit with addOneAnywhere, in descending capacity. If the first
// article yields no blocks, the whole result is empty.
std::vector<B> coreStacksOf(int32_t jCtrSpec, const JnVec& items) {
    if (items.empty()) return {};
    if (items.size() == 1) return coreStacks(jCtrSpec, items[0].id, items[0].count);
    JnVec ordered = items;
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const JnPair& a, const JnPair& b) { return gECapacity(eOf(a.id)) > gECapacity(eOf(b.id)); });
    const std::vector<B> first = coreStacks(jCtrSpec, ordered[0].id, ordered[0].count);
    if (first.empty()) return {};
    BhSeq g;
    g.reset(jCtrSpec);
    g.assignBlocks(first);
    for (size_t i = 1; i < ordered.size(); ++i)
        for (int32_t u = 0; u < ordered[i].count; ++u) g.addOneAnywhere(ordered[i].id);
    return g.blocks();
}

// The listed pairs are copied out of work with their current counts; work itself is not changed.
std::vector<B> groupCoreStacks(int32_t jCtrSpec, const JnVec& work, const std::vector<uint32_t>& items) {
    JnVec groupItems;
    for (uint32_t k : items) groupItems.push_back(work[k]);
    return coreStacksOf(jCtrSpec, groupItems);
}

// ---- Cross-group passes -------------------------------------------------------

bool BrSearch::fillWhole(JnVec& work) {
    // Each round places at most one whole unit. Slots are ranked lowest first, and the first slot
    // with any whole fitter gets the fitter with the largest footprint (the earliest on ties); if
    // addUnitAt refuses, the next slot is tried. Handles and articles are rebuilt after each
    // placement because both change. Returns whether anything was placed.
    bool any = false;
    bool placed = true;
    while (placed && !JnVec::allZero(work)) {
        placed = false;
        std::vector<SlotHandle> handles = allSlotHandles();
        std::stable_sort(handles.begin(), handles.end(),
                         [&](SlotHandle a, SlotHandle b) { return slotHeightAt(a) < slotHeightAt(b); });
        const std::vector<uint32_t> articles = positiveArticles(work);
        for (SlotHandle h : handles) {
            const std::vector<uint32_t> fitters = wholeFittersAt(h, articles);
            if (fitters.empty()) continue;
            uint32_t best = fitters[0];
            for (uint32_t je : fitters)
                if (footprintArea(je) > footprintArea(best)) best = je;
            if (!addUnitAt(h, defaultJue(best))) continue;
            --JnVec::find(work, best);
            placed = any = true;
            break;
        }
    }
    return any;
}

namespace {

// One pair placement pass step shared by the plain and scored pair passes.
template <class HighOf, class FindLow>
bool pairStep(BrSearch& s, JnVec& work, const std::vector<SlotHandle>& handles, HighOf highOf, FindLow findLow) {
    for (SlotHandle h : handles) {
        for (uint32_t k : byAreaDesc(work)) {
            const uint32_t je = work[k].id;
            const uint8_t full = fullOf(je);
            const uint8_t c = highOf(h, je);
            if (c == 0 || 2 * c < full || c >= full) continue;
            const uint32_t high = partUnit(je, c);
            const uint32_t low = partUnit(je, static_cast<uint8_t>(full - c));
            if (high == 0 || low == 0) continue;
            const Bh saved = s.bhAt(h);
            if (!s.addUnitAt(h, high)) continue;
            // The low slot is searched after the high part is in, so it can land in the same
            // position.
            const SlotHandle h2 = findLow(je, static_cast<uint8_t>(full - c));
            if (!qNoSlot(h2) && s.addUnitAt(h2, low)) {
                --work[k].count;
                return true;
            }
            s.bhAt(h) = saved;
        }
    }
    return false;
}

}  // namespace

// This variant sorts slots by height only, takes the high size from capacityAt and the low slot
// from findLowScoreSlot. Each pairStep call places one unit, and handles are rebuilt for every
// call.
bool BrSearch::fillPairs(JnVec& work) {
    bool any = false;
    while (!JnVec::allZero(work)) {
        std::vector<SlotHandle> handles = allSlotHandles();
        std::stable_sort(handles.begin(), handles.end(),
                         [&](SlotHandle a, SlotHandle b) { return slotHeightAt(a) < slotHeightAt(b); });
        const bool placed = pairStep(
            *this, work, handles, [&](SlotHandle h, uint32_t je) { return capacityAt(h, je); },
            [&](uint32_t je, uint8_t n) { return findLowScoreSlot(je, n); });
        if (!placed) break;
        any = true;
    }
    return any;
}

// Equal heights are ordered by slotScoreAt. The high size comes from bestSplitAt and the low slot
// from findLowSlot.
bool BrSearch::fillPairsScored(JnVec& work) {
    bool any = false;
    while (!JnVec::allZero(work)) {
        std::vector<SlotHandle> handles = allSlotHandles();
        std::stable_sort(handles.begin(), handles.end(), [&](SlotHandle a, SlotHandle b) {
            const int16_t ha = slotHeightAt(a), hb = slotHeightAt(b);
            if (ha != hb) return ha < hb;
            return slotScoreAt(a) < slotScoreAt(b);
        });
        const bool placed = pairStep(
            *this, work, handles, [&](SlotHandle h, uint32_t je) { return bestSplitAt(h, je); },
            [&](uint32_t je, uint8_t n) { return findLowSlot(je, n); });
        if (!placed) break;
        any = true;
    }
    return any;
}

// Units are split only into positions holding nothing but the same article, with slots ranked by
// slotPreferenceLess for that article. Unlike pairStep, any nonzero bestSplitAt size is taken as
// long as both part units exist. Each success restarts from the largest-footprint article, and
// whatever remains goes to fillPairsScored.
bool BrSearch::fillPairsSameJe(JnVec& work) {
    bool any = false;
    bool placed = true;
    while (placed && !JnVec::allZero(work)) {
        placed = false;
        for (uint32_t k : byAreaDesc(work)) {
            const uint32_t je = work[k].id;
            const uint8_t full = fullOf(je);
            std::vector<SlotHandle> handles = allSlotHandles();
            std::stable_sort(handles.begin(), handles.end(),
                             [&](SlotHandle a, SlotHandle b) { return slotPreferenceLess(je, a, b); });
            for (SlotHandle h : handles) {
                if (!qHoldsOnly(bhAt(h).b, je)) continue;
                const uint8_t c = bestSplitAt(h, je);
                if (c == 0) continue;
                const uint32_t high = partUnit(je, c);
                const uint32_t low = partUnit(je, static_cast<uint8_t>(full - c));
                if (high == 0 || low == 0) continue;
                const Bh saved = bhAt(h);
                if (!addUnitAt(h, high)) continue;
                const SlotHandle h2 = findSameJeSlot(je, static_cast<uint8_t>(full - c));
                if (!qNoSlot(h2) && addUnitAt(h2, low)) {
                    --work[k].count;
                    placed = any = true;
                    break;
                }
                bhAt(h) = saved;
            }
            if (placed) break;
        }
    }
    // fillPairsScored sits before the || so that short-circuiting can never skip it.
    if (!JnVec::allZero(work)) any = fillPairsScored(work) || any;
    return any;
}

// Each count is copied locally, and all whole units are tried before any split. Returns false at
// the first article that cannot be fully placed, leaving the placements already made in place.
bool BrSearch::fillInOrder(const JnVec& items) {
    for (const JnPair& item : items) {
        int32_t count = item.count;
        while (count > 0 && addWhole(item.id)) --count;
        if (fullOf(item.id) > 1)
            while (count > 0 && addSplit(item.id)) --count;
        if (count > 0) return false;
    }
    return true;
}
