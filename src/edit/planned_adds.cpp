/*
 * Plans and applies the add of one whole unit of an article to a container load. planAdd1ul
 * searches the blocks in three tiers and returns at the first tier that finds something: one top
 * slot that takes exactly the full variant count, then a split over the only slot of a single-slot
 * block, then a split over two distinct candidate slots. qCanAdd1ul only asks whether such a plan
 * exists. add1ulEb applies a plan on working copies of the blocks, finding each target again with
 * findPlannedTarget, and writes the copies back to baMap only after every part is placed. The
 * floor adds pick a floor placement vertex holding a whole unit's pieces and create a new block
 * there.
 */
#include "edit/planned_adds.h"

#include <map>
#include <optional>
#include <tuple>

#include "core/debug_log.h"
#include "core/std_errors.h"
#include "load/ctr_load.h"
#include "masters/art_master.h"
#include "masters/ctr_spec.h"
#include "masters/ctr_spec_master.h"
#include "masters/e_master.h"
#include "masters/tt_master.h"
#include "orders/order_cut.h"
#include "orders/order_sheet.h"
#include "solver/blocks/block_type.h"
#include "solver/blocks/unit_add.h"
#include "solver/rows/row_plan.h"
#include "solver/stacks/ue_master.h"

namespace {

// True only for an index inside the article master; every article look-up in this file comes after
// this test.
bool qArticle(int32_t ja) { return ja >= 0 && static_cast<size_t>(ja) < theArtMaster.arts.size(); }

// The E an article's units come from (its per-article type record's when
// it has one), as the units themselves resolve it.
const E& eOfArticle(int32_t ja) {
    const Art& art = theArtMaster.at(ja);
    // A jtt outside the type master counts as none, so the article's own E is used.
    if (art.jtt >= 0 && static_cast<size_t>(art.jtt) < theTTMaster.recs.size()) return theTTMaster.at(art.jtt).gE();
    return gArtE(art);
}

// The unit entry of E je in `count` variant steps; 0 when it has none.
uint32_t jueOfCount(const E& e, uint8_t count) {
    // Counts past the table and entries of zero or less both give 0, which callers read as no unit
    // entry; e.g. with jueByVariant {0, 5, 0}, count 1 gives 5 and counts 0, 2 and 3 give 0.
    if (count >= e.jueByVariant.size() || e.jueByVariant[count] <= 0) return 0;
    return static_cast<uint32_t>(e.jueByVariant[count]);
}

uint8_t sideCodeOf(const CtrSpec& spec, const Ba& ba) { return spec.sideCodeAt(ba.cPos().rect()); }

// Whether adding the unit of `count` steps on slot iv changes the block's
// B, asked once per (block, slot, count). No unit entry of that count is
// false and is not kept.
class MutationMemo {
public:
    // Holds a reference to e, so the memo must not outlive the E it was built from.
    explicit MutationMemo(const E& e) : e_(e) {}

    bool operator()(uint32_t iib, const B& b, uint8_t iv, uint8_t count) {
        const uint32_t jue = jueOfCount(e_, count);
        // Tested before the cache, so counts without a unit entry are never stored.
        if (jue == 0) return false;
        const auto key = std::make_tuple(iib, iv, count);
        const auto it = known_.find(key);
        if (it != known_.end()) return it->second;
        // Each (block, slot, count) is computed once, however many times the three planner tiers
        // ask about it.
        const bool q = qWouldAddMutate(b, iv, jue, 0);
        known_.emplace(key, q);
        return q;
    }

private:
    const E& e_;
    // Keyed by (block id, slot index, count); entries are only added, for the life of one plan.
    std::map<std::tuple<uint32_t, uint8_t, uint8_t>, bool> known_;
};

// A slot that takes at least one step of the E: add.count holds its capacity and rank its
// placement score.
struct Candidate {
    PlannedAdd add;  // count: what the slot takes
    // Compared ascending: the lower rank wins.
    uint64_t rank = 0;
};

}  // namespace

// Returns an empty list when the E has no full variant count or no tier finds slots whose add
// would change the block; one entry means a whole-unit add, two mean a split.
PlannedAddList CtrLoad::planAdd1ul(const BaMap& blocks, int32_t jCtrSpec, int32_t je, int32_t section) const {
    const CtrSpec& spec = theCtrSpecMaster.at(jCtrSpec);
    const E& e = theEMaster.get(je);
    // c is the step count of one whole unit; every plan adds up to exactly c.
    const uint8_t c = gEFullVariant(e);
    // With no full count there is no whole unit to place.
    if (c == 0) return {};
    // Shared by all three tiers so repeated queries on the same slot and count are answered from
    // the cache.
    MutationMemo mutates(e);

    // Single slot: every top slot in the section that takes something is a
    // candidate; one that takes the whole unit competes for the target.
    std::vector<Candidate> candidates;
    // Index into candidates of the best whole-unit slot so far.
    std::optional<size_t> best;
    for (const auto& [iib, ba] : blocks) {
        const B& b = ba.b();
        // The side code of the block's position in this container spec feeds both the capacity and
        // the score.
        const uint8_t h = sideCodeOf(spec, ba);
        const size_t n = B::slotCount(b);
        for (size_t k = 0; k < n; ++k) {
            const auto i = static_cast<uint8_t>(k);
            const uint8_t f = B::slotCapacityFor(b, i, h, je);
            // A slot taking nothing of this E is dropped here and is not offered to the split
            // tiers either.
            if (f == 0) continue;
            const SlotView view = B::topSlotView(b, i);
            // With section -1 every path passes; otherwise every flat layer under the slot must
            // hold units of that section.
            if (!qPathInSection(ba, view.upon, section)) continue;
            candidates.push_back(Candidate{PlannedAdd{iib, view, f, 0}, B::slotPlacementScore(b, i, h)});
            // Only a capacity equal to c can win a whole-unit add; a slot with more or less
            // capacity stays a split candidate only.
            if (f != c || !mutates(iib, b, i, c)) continue;
            // Walk order already breaks ties by block id, then slot index.
            if (!best || candidates.back().rank < candidates[*best].rank) best = candidates.size() - 1;
        }
    }
    if (best) {
        PlannedAdd add = candidates[*best].add;
        // The candidate's count holds the slot capacity, which equals c on this path.
        add.count = c;
        return {add};
    }

    // A split of the unit on a block with one slot: both parts on slot 0.
    if (c > 1) {
        // Two adds on the same slot of a single-slot block; the second carries qSplit 1 so
        // findPlannedTarget matches it to the slot the first part leaves.
        struct Pair {
            PlannedAdd a, b;
            uint64_t rank = 0;
        };
        std::optional<Pair> bestPair;
        for (const auto& [iib, ba] : blocks) {
            const B& b = ba.b();
            // This tier looks only at blocks with exactly one slot.
            if (B::slotCount(b) != 1) continue;
            const uint8_t h = sideCodeOf(spec, ba);
            // Only the first two proposed part counts are used; a block offering fewer than two
            // gets no split.
            const std::vector<uint8_t> addons = B::splitAddons(b, h, je);
            if (addons.size() < 2) continue;
            const uint8_t c1 = addons[0];
            const uint8_t c2 = addons[1];
            const SlotView view = B::topSlotView(b, 0);
            if (!qPathInSection(ba, view.upon, section)) continue;
            // Both part counts must change the block's B, each asked on slot 0 of the unchanged
            // block.
            if (!mutates(iib, b, 0, c1) || !mutates(iib, b, 0, c2)) continue;
            // Both parts take the slot view read before either add, and the first part's count
            // decides first; e.g. parts (3, 2) beat (3, 1) at equal rank.
            const Pair p{PlannedAdd{iib, view, c1, 0}, PlannedAdd{iib, view, c2, 1}, B::slotPlacementScore(b, 0, h)};
            // Larger first part, lower rank, larger second part; walk order
            // keeps the lower block id on a full tie.
            if (!bestPair || std::make_tuple(-int{p.a.count}, p.rank, -int{p.b.count}) <
                                 std::make_tuple(-int{bestPair->a.count}, bestPair->rank, -int{bestPair->b.count}))
                bestPair = p;
        }
        // The first part is listed first so it is placed before the second looks for its slot.
        if (bestPair) return {bestPair->a, bestPair->b};
    }

    // A split over two slots of the single-slot candidates: p takes v'
    // steps (never the whole unit), q the rest.
    struct Split {
        // p and q index candidates; vp is the step count put on p and d the remainder put on q.
        size_t p = 0, q = 0;
        uint8_t vp = 0, d = 0;
    };
    std::optional<Split> bestSplit;
    // Orders splits by more steps on p, lower p rank, more steps on q, lower q rank, then lower
    // block ids and slot indexes, so two distinct pairs never tie.
    const auto better = [&](const Split& x, const Split& y) {
        const Candidate& xp = candidates[x.p];
        const Candidate& xq = candidates[x.q];
        const Candidate& yp = candidates[y.p];
        const Candidate& yq = candidates[y.q];
        return std::make_tuple(-int{x.vp}, xp.rank, -int{x.d}, xq.rank, xp.add.iib, xp.add.view.iv, xq.add.iib,
                               xq.add.view.iv) <
               std::make_tuple(-int{y.vp}, yp.rank, -int{y.d}, yq.rank, yp.add.iib, yp.add.view.iv, yq.add.iib,
                               yq.add.view.iv);
    };
    // Every ordered pair is tried, so each two slots are tried with either one as p.
    for (size_t p = 0; p < candidates.size(); ++p) {
        for (size_t q = 0; q < candidates.size(); ++q) {
            const PlannedAdd& ap = candidates[p].add;
            const PlannedAdd& aq = candidates[q].add;
            // A slot cannot pair with itself.
            if (ap.iib == aq.iib && ap.view.iv == aq.view.iv) continue;
            const int u = aq.count;
            const int v = ap.count;
            // The two capacities together must reach c.
            if (u + v < c) continue;
            // p takes as much as it can short of the whole unit; e.g. c 5: v 7 and u 3 give vp 4
            // and d 1; v 2 and u 3 give vp 2 and d 3, which q can take.
            const int vp = std::min(v, c - 1);
            const int d = c - vp;
            // With c of 1, vp is 0 and no split exists, so a one-step unit only ever goes whole.
            if (vp <= 0 || u < d) continue;
            const Split s{p, q, static_cast<uint8_t>(vp), static_cast<uint8_t>(d)};
            // The cheap order test comes before the memoised mutation queries, so pairs that could
            // not win are never queried.
            if (bestSplit && !better(s, *bestSplit)) continue;
            const B& bp = mapAt(blocks, ap.iib).b();
            const B& bq = mapAt(blocks, aq.iib).b();
            // Each side's count must change its own block's B.
            if (!mutates(ap.iib, bp, ap.view.iv, s.vp) || !mutates(aq.iib, bq, aq.view.iv, s.d)) continue;
            bestSplit = s;
        }
    }
    // No tier found a place for the unit.
    if (!bestSplit) return {};
    PlannedAdd a = candidates[bestSplit->p].add;
    PlannedAdd b = candidates[bestSplit->q].add;
    // The candidates' counts held capacities; the split counts replace them.
    a.count = bestSplit->vp;
    b.count = bestSplit->d;
    return {a, b};
}

// Plans against the load's own blocks and container spec and discards the plan itself.
bool CtrLoad::qCanAdd1ul(int32_t je, int32_t section) const {
    return !planAdd1ul(baMap, ctr.jCtrSpec, je, section).empty();
}

// Searches slots in index order by what the slot rests on and its add path rather than by the
// planned slot index, returning the first slot that still passes the section, capacity and
// mutation checks.
std::optional<uint8_t> CtrLoad::findPlannedTarget(const Ba& ba, const PlannedAdd& add, int32_t je,
                                                  int32_t section) const {
    const B& b = ba.b();
    const uint8_t h = sideCodeOf(ctrSpec(), ba);
    const uint32_t jue = jueOfCount(theEMaster.get(je), add.count);
    const size_t n = B::slotCount(b);
    for (size_t k = 0; k < n; ++k) {
        const auto i = static_cast<uint8_t>(k);
        const SlotView view = B::topSlotView(b, i);
        // The slot must rest on the same element as planned.
        if (view.upon != add.view.upon) continue;
        // A split's second part takes only a slot with no add path; any other add needs the same
        // add path and, when there is one, the same add.
        if (add.qSplit != 0) {
            if (view.qAdd != 0) continue;
        } else {
            if (view.qAdd != add.view.qAdd) continue;
            if (view.qAdd != 0 && view.add != add.view.add) continue;
        }
        if (!qPathInSection(ba, view.upon, section)) continue;
        // Capacity need only reach add.count here, unlike the planner's exact match for whole
        // units.
        if (B::slotCapacityFor(b, i, h, je) < add.count) continue;
        // A count with no unit entry finds no target.
        if (jue == 0 || !qWouldAddMutate(b, i, jue, 0)) continue;
        return i;
    }
    return std::nullopt;
}

// Returns false and leaves baMap unchanged when the article is unknown, no plan exists or any
// planned part fails.
bool CtrLoad::add1ulEb(int32_t ja, int32_t row, int32_t section) {
    if (!qArticle(ja)) return false;
    const int32_t je = eOfArticle(ja).je;
    const PlannedAddList plan = planAdd1ul(baMap, ctr.jCtrSpec, je, section);
    if (plan.empty()) return false;

    // With no sheet, units are never bound to rows.
    const std::optional<OrderSheet*> sheet = orderSheet();
    // reject adds these counts back to the sheet's balances.
    std::map<int32_t, int32_t> taken;  // order row -> pieces taken
    // Edits land on copies, so a failure part way leaves baMap as it was.
    std::map<uint32_t, Ba> working;    // block id -> working copy
    const auto take = [&](Ua& ua, int32_t r) {
        taken[r] += ua.ncp();
        ua.bindOrderRow(*sheet, r);
    };
    // Logs the reason, returns every taken count to its row's balance and yields false; the
    // working copies are dropped.
    const auto reject = [&](const char16_t* why) {
        debugLog(why);
        if (sheet)
            for (const auto& [r, q] : taken) (*sheet)->bal[static_cast<size_t>(r)] += q;
        return false;
    };

    for (const PlannedAdd& add : plan) {
        auto it = working.find(add.iib);
        // The first add on a block copies it from baMap; a second add on the same block, as in a
        // one-slot split, edits the same copy.
        if (it == working.end()) it = working.emplace(add.iib, mapAt(baMap, add.iib)).first;
        Ba& copy = it->second;

        // Found again on the copy, so the second part of a split sees the first part already
        // placed.
        const std::optional<uint8_t> slot = findPlannedTarget(copy, add, je, section);
        if (!slot) return reject(u"CtrLoad::add1ulEb rejected a stale or invalid planned add target");

        // Each planned part becomes its own unit of the article with the part's count.
        Ua ua(ja, add.count, -1, nullptr);
        // Row -1 asks for no row; a row outside the sheet, or any row without a sheet, is kept on
        // the unit unbound.
        if (row != -1) {
            if (sheet && row >= 0 && static_cast<uint32_t>(row) < (*sheet)->nRow) {
                take(ua, row);
            } else {
                ua.setRowIndexUnbound(row);
            }
        }
        if (section != -1) {
            const auto s = static_cast<size_t>(section);
            // Only in order-cut mode, and only when the section has a non-empty RP list.
            if (qOrderCut() && s < rpLists.size() && !rpLists[s].empty()) {
                // A list of exactly one receiver fixes the unit's section receiver key.
                if (rpLists[s].size() == 1) ua.mSectionRqe = rpLists[s][0];
                // A unit still unbound takes the row the cut picks among the section's receivers,
                // when it picks one.
                if (ua.qUnbound() && sheet) {
                    const int32_t w = orderCut->pickRow({ja, ua.ncp()}, rpLists[s]);
                    if (w != -1) take(ua, w);
                }
            }
            ua.iSection = section;
        }

        // A failed placement rejects the whole plan, including parts already placed on copies.
        if (!copy.placeUa(ua, B::topSlotView(copy.b(), *slot)))
            return reject(u"CtrLoad::add1ulEb rejected a plan whose Ba mutation failed");
    }

    // Reached only when every part was placed; each copy replaces its block in baMap.
    for (auto& [iib, copy] : working) baMap[iib] = std::move(copy);
    // Placement vertices follow the blocks, so they are rebuilt after the commit.
    rebuildPvs();
    return true;
}

// Creates a block holding ua at the footprint the placement level gives for vertex iipv and unit
// entry ua.jue; returns the new block id, or -1 when there is no such footprint.
int32_t CtrLoad::createBaAtPv(uint32_t iipv, const Ua& ua) {
    const PvSet& level = uiState.pvSetOrFloor(iipv);
    const std::optional<RectTag> placed = level.unitFootprintAt(iipv, ua.jue);
    if (!placed) return -1;
    // jd comes from the unit entry's stack record and types the new block's footprint.
    const uint32_t jd = static_cast<uint32_t>(theUeMaster.get(ua.jue).u.jd);
    const Ba ba = Ba::fromUa(ua, DvFootprint::fromTaggedRect(jd, BlockPos::fromRect(placed->rect, placed->tag)));
    return static_cast<int32_t>(baMapInsert(baMap, ba));
}

// Returns the first floor vertex (level key 0) holding at least a whole unit's pieces of the
// article, or -1 when the article is unknown, there is no floor level or no vertex qualifies.
int32_t CtrLoad::floorPvFor(int32_t ja, int32_t section) {
    if (!qArticle(ja)) return -1;
    const auto floor = uiState.pvSets.find(int16_t{0});
    if (floor == uiState.pvSets.end()) return -1;
    const PvSet& level = floor->second;
    const uint8_t c = gArtFullVariant(theArtMaster.at(ja));

    // A sectioned load takes floor adds only in its last (door-side)
    // section, and only where a whole unit falls to that section.
    std::optional<SectionRanges> ranges;
    // Without a section, or with fewer than two sections, the first vertex with enough pieces is
    // returned.
    if (section != -1 && sectionCount() >= 2) {
        // Only the last section takes floor adds.
        if (section != sectionCount() - 1) return -1;
        ranges = sectionRanges();
        // The section must own blocks, otherwise there is no z range to test against.
        if (ranges->count(section) == 0) return -1;
    }
    // The footprint is tested with the E's default unit entry.
    const uint32_t jue = static_cast<uint32_t>(gDefaultJue(eOfArticle(ja).je));
    for (const auto& [iipv, rec] : level.pvs) {
        const auto it = rec.ncpByJa.find(ja);
        // The vertex must hold at least c pieces; e.g. with c 6 a vertex holding 4 of the article
        // is skipped.
        if (it == rec.ncpByJa.end() || it->second < c) continue;
        if (!ranges) return static_cast<int32_t>(iipv);
        const std::optional<RectTag> placed = level.unitFootprintAt(iipv, jue);
        if (!placed) continue;
        // The footprint's z span must resolve to the asked section.
        if (sectionForRange(LRange(placed->rect.z0, placed->rect.z1), *ranges) == section)
            return static_cast<int32_t>(iipv);
    }
    return -1;
}

// Adds one whole unit of the article on the floor and returns the new block id, or -1 when no
// vertex or footprint fits.
int32_t CtrLoad::addFloorUa(int32_t ja, int32_t section) {
    const int32_t p = floorPvFor(ja, section);
    if (p == -1) return -1;
    Ua ua(ja, gArtFullVariant(theArtMaster.at(ja)), -1, nullptr);
    if (section != -1) ua.iSection = section;
    return createBaAtPv(static_cast<uint32_t>(p), ua);
}
