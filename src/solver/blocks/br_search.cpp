/*
 * Provides cap-index helpers, per-group position bookkeeping, and the BrSearch driver that fills
 * the positions. A search first builds one BhSeq per footprint of the request's Ed, then appends
 * floor positions with cap indices taken from side codes or explicit heights. It then runs one
 * fill strategy, which draws a working copy of the request down as units land on positions.
 * Strategies share that work list by index, since ed->jesByJd entries name its items. bcList and
 * dnc read the groups back in the same order and skip empty ones, so each bc lines up with its dnc
 * entry.
 */
#include "solver/blocks/br_search.h"

#include <algorithm>

#include "config/account_profile.h"
#include "core/id_list_ops.h"
#include "core/intern.h"
#include "masters/art_quantities.h"
#include "masters/ctr_spec_master.h"
#include "masters/e_master.h"
#include "solver/blocks/b_memo.h"
#include "solver/recipes/ed_memo.h"
#include "solver/stacks/ep_memo.h"

namespace {

uint8_t fullOf(uint32_t je) { return fullVariantOf(je); }

// Folds v into h; it combines jep, cap and group hashes below.
uint64_t mixHash(uint64_t h, uint64_t v) { return h ^ ((h << 6) + (h >> 2) + 0x9E3779B9ULL + v); }

bool qAnyUnsplittableLeft(const JnVec& work) {
    for (const JnPair& p : work)
        if (p.count > 0 && fullOf(p.id) <= 1) return true;
    return false;
}

}  // namespace

// ---- Caps ---------------------------------------------------------------------

std::vector<uint8_t> capIndicesFor(const CtrSpec& spec, uint32_t n, uint8_t sideCode) {
    // Example: sideCode 0x42 gives q = 1 and p = 2.
    const uint32_t p = sideCode & 0x3F;  // door-zone positions
    const uint32_t q = sideCode >> 6;    // positions under the nose corner fittings
    std::vector<uint8_t> caps;
    caps.reserve(n);
    // The reduced groups, the larger index first; they take the last places.
    std::vector<std::pair<uint8_t, uint32_t>> reduced{{spec.hcNose, q}, {spec.hcDoor, p}};
    // On equal indices the nose group stays first.
    if (reduced[1].first > reduced[0].first) std::swap(reduced[0], reduced[1]);
    std::vector<uint8_t> tail;
    for (const auto& [index, count] : reduced) tail.insert(tail.end(), count, index);
    // Keeps the first n entries, so when reduced positions outnumber n the larger-index group
    // wins. Example: n 5, q 1, p 2, nose index 3, door index 2 and middle 1 give {1, 1, 3, 2, 2}.
    if (tail.size() > n) tail.resize(n);
    caps.assign(n - tail.size(), spec.hcMiddle);
    caps.insert(caps.end(), tail.begin(), tail.end());
    return caps;
}

std::optional<uint8_t> capIndexOfHeight(int16_t h) {
    const std::vector<Len>& heights = theCtrSpecMaster.heights;
    // Only the first 256 heights are searched, since the index must fit a uint8_t, and the first
    // match wins among equal heights.
    for (size_t i = 0; i < heights.size() && i < 256; ++i)
        if (heights[i] == h) return static_cast<uint8_t>(i);
    return std::nullopt;
}

int16_t capHeightAt(uint8_t i) {
    const std::vector<Len>& heights = theCtrSpecMaster.heights;
    return i < heights.size() ? heights[i] : int16_t{0};
}

// ---- Groups ---------------------------------------------------------------------

void BhSeq::reset(int32_t spec) {
    // Clears the positions and keeps the spec for defaultCap and makePositions.
    positions.clear();
    jCtrSpec = spec;
}

// With no container type the default cap index is 0.
uint8_t BhSeq::defaultCap() const { return jCtrSpec < 0 ? 0 : theCtrSpecMaster.at(jCtrSpec).hcMiddle; }

void BhSeq::makePositions(uint32_t n, uint8_t sideCode) {
    // Appends to any positions already in the group.
    for (uint8_t cap : capIndicesFor(theCtrSpecMaster.at(jCtrSpec), n, sideCode)) positions.push_back(Bh{B(), cap});
}

bool BhSeq::makePositionsWithCaps(const std::vector<int16_t>& heights) {
    // Built in a separate list, so a height missing from the table leaves the group unchanged.
    std::vector<Bh> made;
    made.reserve(heights.size());
    for (int16_t h : heights) {
        const std::optional<uint8_t> cap = capIndexOfHeight(h);
        if (!cap) return false;
        made.push_back(Bh{B(), *cap});
    }
    positions.insert(positions.end(), made.begin(), made.end());
    return true;
}

void BhSeq::assignBlocks(const std::vector<B>& blocks) {
    // Replaces every position, so caps from side codes are lost and all positions get defaultCap.
    positions.clear();
    const uint8_t cap = defaultCap();
    for (const B& b : blocks) positions.push_back(Bh{b, cap});
}

std::vector<B> BhSeq::blocks() const {
    std::vector<B> out;
    out.reserve(positions.size());
    for (const Bh& bh : positions) out.push_back(bh.b);
    return out;
}

size_t BhSeq::slotTotal() const {
    size_t n = 0;
    for (const Bh& bh : positions) n += bh.b.slots.size();
    return n;
}

Bc BhSeq::bc() const {
    std::vector<uint32_t> jbs;
    jbs.reserve(positions.size());
    // Each block is interned, so equal blocks share a jb.
    for (const Bh& bh : positions) jbs.push_back(theBMemo.intern(bh.b));
    return gbcOf(jbs);
}

bool BhSeq::sameState(const BhSeq& a, const BhSeq& b) {
    if (a.positions.size() != b.positions.size()) return false;
    for (size_t i = 0; i < a.positions.size(); ++i)
        if (a.positions[i].b.jep != b.positions[i].b.jep || a.positions[i].cap != b.positions[i].cap) return false;
    return true;
}

std::vector<uint32_t> BhSeq::positionOrder() const {
    std::vector<uint32_t> order = iotaList(static_cast<uint32_t>(positions.size()));
    // stable_sort keeps index order among equal base heights.
    std::stable_sort(order.begin(), order.end(), [&](uint32_t x, uint32_t y) {
        return positions[x].b.baseHeight < positions[y].b.baseHeight;
    });
    return order;
}

uint64_t hashBhSeqs(const std::vector<BhSeq>& groups) {
    uint64_t total = 0;
    for (const BhSeq& g : groups) {
        uint64_t h = 0;
        for (const Bh& bh : g.positions) {
            // Each position's jep is mixed with its cap and then into the group hash, and group
            // hashes fold into the total, so both position and group order enter the result.
            uint64_t p = bh.b.jep;
            p = mixHash(p, bh.cap);
            h = mixHash(h, p);
        }
        total = mixHash(total, h);
    }
    return total;
}

// ---- Search -----------------------------------------------------------------------

void BrSearch::initForEd(const Ed* edIn, int32_t spec) {
    ed = edIn;
    jCtrSpec = spec;
    // One group per footprint in the Ed's jds, at the same index.
    groupCount = static_cast<uint32_t>(ed->jds->size());
    groups.resize(groupCount);
    // Resetting every group clears positions left by an earlier search on this context.
    for (BhSeq& g : groups) g.reset(spec);
}

bool BrSearch::qAddressable() const {
    if (groups.size() > kMaxHandleGroups) return false;
    for (const BhSeq& g : groups)
        if (g.positions.size() > kMaxHandlePositions) return false;
    return true;
}

bool BrSearch::setUpFloor(const FloorRequest& floor, const JnList* request) {
    initForEd(&theEdMemo.getOrCook(JnList::ids(request)), floor.jCtrSpec);
    const std::vector<uint32_t>& jds = *JnList::ids(floor.footprints);
    const std::vector<int32_t>& counts = *JnList::counts(floor.footprints);
    for (size_t i = 0; i < jds.size(); ++i) {
        // The footprint is looked up by lower bound in the Ed's jds, and one not found there fails
        // the whole setup.
        const uint32_t g = lowerBoundIndex(jds[i], *ed->jds);
        if (g >= groupCount || (*ed->jds)[g] != jds[i]) return false;
        // Negative counts become zero positions, and a footprint without a side code gets code 0,
        // which puts no positions under the nose or in the door zone.
        groups[g].makePositions(static_cast<uint32_t>(std::max(counts[i], 0)),
                                i < floor.sideCodes.size() ? floor.sideCodes[i] : uint8_t{0});
    }
    // Refuses groups or positions too many for a slot handle.
    return qAddressable();
}

bool BrSearch::search(const FloorRequest& floor, const JnList* request, int32_t kind) {
    return setUpFloor(floor, request) && run(request, kind);
}

bool BrSearch::searchBottomUp(const FloorRequest& floor, const JnList* request) {
    return setUpFloor(floor, request) && fillBottomUp(request);
}

bool BrSearch::searchWithCaps(const CapRequest& caps, const JnList* request, int32_t spec, int32_t kind) {
    initForEd(&theEdMemo.getOrCook(JnList::ids(request)), spec);
    const std::vector<uint32_t>& jds = *JnList::ids(caps.footprints);
    for (size_t i = 0; i < jds.size(); ++i) {
        const uint32_t g = lowerBoundIndex(jds[i], *ed->jds);
        // A footprint outside the Ed, or one without its own caps list, fails the search.
        if (g >= groupCount || (*ed->jds)[g] != jds[i] || i >= caps.caps.size()) return false;
        if (!groups[g].makePositionsWithCaps(caps.caps[i])) return false;
    }
    return qAddressable() && run(request, kind);
}

bool BrSearch::run(const JnList* request, int32_t kind) {
    // Cleared first so that slot scans cached from an earlier state are not reused.
    resetSlotScanMemo();
    if (kind == 2) {
        if (!theAccountProfile.qSameJeOn()) return fillBottomUp(request);
        // Both strategies run on copies, so neither sees the other's placements.
        BrSearch r = *this;
        BrSearch s = *this;
        const bool rOk = r.fillBottomUp(request);
        const bool sOk = s.fillSameJe(request);
        // The same-article fill wins only if it succeeded and either the bottom-up fill failed or
        // it leaves strictly fewer mixed blocks. Ties keep the bottom-up result, and only the
        // groups are taken over.
        if (sOk && (!rOk || Br::mixedBlockCount(s.bcList()) < Br::mixedBlockCount(r.bcList()))) {
            groups = std::move(s.groups);
            return true;
        }
        groups = std::move(r.groups);
        return rOk;
    }
    if (kind != 0 && kind != 1) return false;
    // A working copy of the request, indexed like the request and like jesByJd.
    JnVec work = JnVec::fromJnList(request);
    for (uint32_t i = 0; i < groupCount; ++i) {
        BhSeq& g = groups[i];
        if (g.positions.empty()) continue;
        const std::vector<uint32_t>& items = ed->jesByJd[i];
        if (kind == 1) {
            g.stackLowestFirst(work, items);
            continue;
        }
        // Core stacks of the group's remaining items; if there are none at all, the search fails.
        const std::vector<B> blocks = groupCoreStacks(jCtrSpec, work, items);
        if (blocks.empty()) return false;
        // When the stacks fit the group, all its items count as placed. Otherwise the group is
        // seeded from the request's original counts for those items, not from the work counts.
        if (g.adoptIfFits(blocks)) {
            for (uint32_t k : items) work[k].count = 0;
        } else {
            std::vector<int32_t> counts;
            counts.reserve(items.size());
            for (uint32_t k : items) counts.push_back((*JnList::counts(request))[k]);
            g.fillSeeded(work, items, counts);
        }
    }
    // Drops satisfied entries, and finish builds its article set from this shortened list.
    JnVec::keepPositive(work);
    // Kinds 0 and 1 return success here without calling accept.
    if (work.empty()) return true;
    return finish(work, kind);
}

bool BrSearch::finish(JnVec& work, int32_t kind) {
    if (kind == 1) {
        fillWhole(work);
        if (JnVec::allZero(work)) return true;
        JnVec::keepPositive(work);
        // Whole units went first, so leftovers that cannot split fail before the pair pass.
        if (qAnyUnsplittableLeft(work)) return false;
        fillPairs(work);
        return JnVec::allZero(work);
    }
    if (kind != 0) return false;
    // Each article order restarts from the groups as they stood after the per-group pass.
    const std::vector<BhSeq> saved = groups;
    std::vector<uint32_t> jes;
    jes.reserve(work.size());
    for (const JnPair& p : work) jes.push_back(p.id);
    const std::vector<StackOrder>& orders = theEMaster.stackOrders(gic(jes));
    // theEMaster supplies the orders for this set of remaining articles, and the first order that
    // fills everything wins and keeps its groups.
    for (StackOrder order : orders) {
        groups = saved;
        JnVec items;
        items.reserve(order->size());
        // Order entries index the shortened work list.
        for (uint32_t k : *order) items.push_back(work[k]);
        if (fillInOrder(items)) return true;
    }
    return false;
}

bool BrSearch::fillBottomUp(const JnList* request) {
    JnVec work = JnVec::fromJnList(request);
    for (uint32_t i = 0; i < groupCount; ++i)
        if (!groups[i].positions.empty()) groups[i].seedBases(work, ed->jesByJd[i]);
    // When the bases alone place every unit, stacking is skipped.
    if (JnVec::allZero(work)) return accept(request);
    for (uint32_t i = 0; i < groupCount; ++i)
        if (!groups[i].positions.empty()) groups[i].stackLowestFirst(work, ed->jesByJd[i]);
    return fillResiduals(work, request, false);
}

bool BrSearch::fillSameJe(const JnList* request) {
    JnVec work = JnVec::fromJnList(request);
    for (uint32_t i = 0; i < groupCount; ++i)
        if (!groups[i].positions.empty()) groups[i].stackSameJeThenSeed(work, ed->jesByJd[i]);
    return fillResiduals(work, request, true);
}

bool BrSearch::fillResiduals(JnVec& work, const JnList* request, bool sameJe) {
    if (JnVec::allZero(work)) return accept(request);
    fillWhole(work);
    if (JnVec::allZero(work)) return accept(request);
    if (qAnyUnsplittableLeft(work)) return false;
    if (sameJe) {
        fillPairsSameJe(work);
    } else {
        fillPairsScored(work);
    }
    return JnVec::allZero(work) && accept(request);
}

bool BrSearch::accept(const JnList* request) {
    const Br br = bcList();
    // Fails when no group has positions or when any block lacks a base.
    if (br.bcs.empty() || !Br::qAllBased(br)) return false;
    // The whole-unit counts of all blocks must equal the request exactly, so both surplus and
    // shortfall fail.
    if (!JnList::equals(fullUnitCounts(gBcsEnul(br.bcs)), request)) return false;
    for (const BhSeq& g : groups)
        for (const Bh& bh : g.positions)
            if (bh.b.hasBase() && bh.b.baseHeight > bh.capHeight()) return false;
    return true;
}

Br BrSearch::bcList() const {
    Br br;
    for (const BhSeq& g : groups)
        if (!g.positions.empty()) br.bcs.push_back(g.bc());
    br.dnc = dnc();
    return br;
}

const JnList* BrSearch::dnc() const {
    std::vector<uint32_t> jds;
    std::vector<int32_t> counts;
    // Stops at the shorter of groupCount and groups.
    for (uint32_t i = 0; i < groupCount && i < groups.size(); ++i) {
        if (groups[i].positions.empty()) continue;
        jds.push_back((*ed->jds)[i]);
        counts.push_back(static_cast<int32_t>(groups[i].positions.size()));
    }
    return JnList::fromVectors(jds, counts);
}

bool BrSearch::sameState(const BrSearch& a, const BrSearch& b) {
    // Compares groups only, not ed, groupCount or jCtrSpec.
    if (a.groups.size() != b.groups.size()) return false;
    for (size_t i = 0; i < a.groups.size(); ++i)
        if (!BhSeq::sameState(a.groups[i], b.groups[i])) return false;
    return true;
}
