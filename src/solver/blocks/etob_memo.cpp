/*
 * Turns an article request into Br candidates for one container specification and memoises them
 * per specification. lookup cooks an entry once. cook builds a fresh EtoBKeep and BrSearch, sets
 * depthCap_ from the request's units and runs searchFrom. searchFrom settles own groups, runs two
 * placement passes and then branches over stacking orders, recursing on at most three trials.
 * Every complete arrangement goes to the shared keeper, whose bound and entries also let
 * settleOwnGroups cut branches. successors derives the next footprint lists from a cooked entry's
 * Ed.
 */
#include "solver/blocks/etob_memo.h"

#include <algorithm>
#include <set>
#include <stdexcept>
#include <string>

#include "config/settings.h"
#include "core/id_list_ops.h"
#include "core/intern.h"
#include "core/text.h"
#include "masters/ctr_spec_master.h"
#include "masters/e_master.h"
#include "masters/ey.h"
#include "solver/blocks/br_search.h"
#include "solver/blocks/etob_census.h"
#include "solver/blocks/etob_keep.h"
#include "solver/recipes/ed_memo.h"
#include "solver/stacks/d_master.h"

EtoBMemo theEtoBMemo;

namespace {

WStr num(int64_t v) { return utf8ToWStr(std::to_string(v)); }

std::set<uint32_t> remainingIds(const JnCols& remaining) {
    std::set<uint32_t> s;
    for (size_t i = 0; i < remaining.ids.size(); ++i)
        if (remaining.counts[i] > 0) s.insert(remaining.ids[i]);
    return s;
}

// True on empty counts as well.
bool allPlaced(const JnCols& remaining) {
    return std::all_of(remaining.counts.begin(), remaining.counts.end(), [](int32_t n) { return n == 0; });
}

// compact drops at least one position and nothing is left to place.
bool compactDone(JnCols& remaining) { return JnCols::compact(remaining) && allPlaced(remaining); }

const Ed& edOf(const JnCols& remaining) { return theEdMemo.getOrCook(gic(remaining.ids)); }

// Sum of volNet times count over what is left; searchFrom ranks its trials by it.
int64_t netVolumeLeft(const JnCols& remaining) {
    int64_t v = 0;
    for (size_t i = 0; i < remaining.ids.size(); ++i)
        v += theEMaster.at(static_cast<int32_t>(remaining.ids[i])).volNet * remaining.counts[i];
    return v;
}

// Negative counts add nothing, so counts {3, -1, 2} give 5.
int64_t unitTotal(const JnList* req) {
    int64_t n = 0;
    for (int32_t c : *JnList::counts(req)) n += std::max(0, c);
    return n;
}

// One branch set aside by searchFrom: the state after a Bhr fill, what it left, and a hash of its
// groups for duplicate checks.
struct Trial {
    BrSearch search;
    JnCols remaining;
    uint64_t hash = 0;
};

bool sameRemaining(const JnCols& a, const JnCols& b) { return a.ids == b.ids && a.counts == b.counts; }

}  // namespace

void checkCtrSpecIndex(int32_t jCtrSpec, size_t size) {
    if (jCtrSpec < 0 || static_cast<size_t>(jCtrSpec) >= size)
        throw std::out_of_range("jCtrSpec " + std::to_string(jCtrSpec) + " is not a container specification");
}

// Counts are aligned with ed->jds; footprints of given that the Ed lacks are ignored, and a null
// given counts as all zero. Example: jds {4, 7} and given {7: 2} give v {0, 2}, so the lists {1,
// 2} and {0, 3}. An Ed without jds yields nothing.
void EtoBEntry::plus1Lists(JnListSet& out, const JnList* given) const {
    if (ed == nullptr) return;
    const std::vector<uint32_t>& d = *ed->jds;
    const JnMap counts = given ? JnMap::fromJnList(given) : JnMap();
    std::vector<int32_t> v(d.size(), 0);
    for (size_t i = 0; i < d.size(); ++i)
        if (auto it = counts.find(d[i]); it != counts.end()) v[i] = it->second;
    std::set<std::vector<int32_t>> vectors;
    for (size_t i = 0; i < d.size(); ++i) {
        ++v[i];
        vectors.insert(v);
        --v[i];
    }
    for (const std::vector<int32_t>& counts1 : vectors) out.insert(JnList::fromColumns(d, counts1));
}

JnListSet EtoBMemo::successors(const EtoBEntry& entry, const JnList* candidate) {
    JnListSet out;
    entry.plus1Lists(out, candidate);
    return out;
}

size_t EtoBMemo::size() const {
    size_t n = 0;
    for (const auto& m : maps_) n += m.size();
    return n;
}

EtoBEntry& EtoBMemo::lookup(const JnList* req, int32_t jCtrSpec) {
    // The maps are sized once, from the specification count at the first lookup.
    if (maps_.empty()) maps_.resize(theCtrSpecMaster.specs.size());
    checkCtrSpecIndex(jCtrSpec, maps_.size());
    auto& map = maps_[static_cast<size_t>(jCtrSpec)];
    auto [it, fresh] = map.try_emplace(req);
    EtoBEntry& entry = it->second;
    // A non-null req marks a cooked entry; try_emplace leaves a fresh one with null req.
    if (entry.req != nullptr) return entry;
    if (theCacheFamilies.enabled)
        theCacheFamilies.note("theEtoBMemo", u"jCtrSpec=" + num(jCtrSpec) + u" encJ=" + gicKeyText(*JnList::ids(req)) +
                                                 u" encN=" + gncKeyText(*JnList::counts(req)));
    try {
        cook(entry, req, jCtrSpec);
    } catch (...) {
        // Erasing the half-cooked entry makes the next lookup cook again instead of returning an
        // entry whose req is already set.
        map.erase(it);
        throw;
    }
    (void)fresh;
    return entry;
}

void EtoBMemo::cook(EtoBEntry& entry, const JnList* req, int32_t jCtrSpec) {
    EtoBSearchScope census;
    // Cleared before each cook, so no slot scan result carries over from another request.
    resetSlotScanMemo();
    entry.req = req;
    entry.jCtrSpec = jCtrSpec;
    entry.cands.clear();
    entry.ed = &theEdMemo.getOrCook(gic(*JnList::ids(req)));
    EtoBKeep keep(theSettings.etobSearchParam);
    BrSearch search;
    search.initForEd(entry.ed, jCtrSpec);
    JnCols remaining = JnCols::fromJnList(req);
    // A request of 3 units allows depths 0 to 4; the cap of 1 << 20 keeps the value within int32_t
    // for very large requests.
    depthCap_ = static_cast<int32_t>(std::min<int64_t>(unitTotal(req) + 1, 1 << 20));
    searchFrom(entry, search, remaining, 0, keep);
    for (const Br& c : keep.finalList()) entry.cands.push_back(c);
}

void EtoBMemo::searchFrom(EtoBEntry& entry, BrSearch& search, JnCols& remaining, int32_t depth, EtoBKeep& keep) {
    if (depth > depthCap_) return;
    // Snapshots taken before any step, so changed can tell whether this call moved the state at
    // all.
    const BrSearch start = search;
    const JnCols startRemaining = remaining;
    if (settleOwnGroups(search, remaining, keep)) return;
    std::set<uint32_t> s = remainingIds(remaining);
    const size_t n = remaining.ids.size();
    for (size_t i = 0; i < n; ++i) {
        search.placeCount(remaining.ids[i], remaining.counts[i], 1, &s);
        if (remaining.counts[i] == 0) s.erase(remaining.ids[i]);
    }
    // Both compactDone checks need compact to drop a position, so a pass that finishes nothing new
    // does not offer again.
    if (compactDone(remaining)) {
        keep.offer(search.bcList());
        return;
    }
    {
        // The Ed is taken after compaction, so its coverChain positions index the compacted
        // remaining.
        const Ed& ed = edOf(remaining);
        for (int32_t p : ed.coverChain) {
            const auto i = static_cast<size_t>(p);
            search.placeCount(remaining.ids[i], remaining.counts[i], 2, &s);
            if (remaining.counts[i] == 0) s.erase(remaining.ids[i]);
        }
        if (!ed.coverChain.empty() && compactDone(remaining)) {
            keep.offer(search.bcList());
            return;
        }
    }
    const std::set<uint32_t> fitting = search.fittingArticles(s);
    const bool changed = !BrSearch::sameState(start, search) || !sameRemaining(startRemaining, remaining);
    if (fitting.empty()) {
        // Nothing fits an open slot: only a changed state can go on.
        if (changed) searchFrom(entry, search, remaining, depth + 1, keep);
        return;
    }
    const std::vector<uint32_t> r(fitting.begin(), fitting.end());
    const std::vector<StackOrder>& orders = theEMaster.stackOrders(gic(r));
    etobCookCensus().addBatch(orders.size());
    std::vector<size_t> positions;
    std::vector<int32_t> counts;
    for (uint32_t je : r) {
        // p is the index of the fitting article in remaining.ids, and counts[k] belongs to r[k];
        // fill.counts comes back in the same order.
        const auto p = static_cast<size_t>(std::find(remaining.ids.begin(), remaining.ids.end(), je) - remaining.ids.begin());
        positions.push_back(p);
        counts.push_back(remaining.counts[p]);
    }
    std::vector<Trial> aside;
    std::set<uint64_t> seen;
    for (StackOrder order : orders) {
        BrSearch copy = search;
        BhrFillResult fill = bhrFill(copy, r, counts, *order);
        Trial t;
        t.search.groups = std::move(fill.groups);
        t.search.ed = fill.ed;
        t.search.groupCount = fill.groupCount;
        t.search.jCtrSpec = fill.jCtrSpec;
        t.remaining = remaining;
        for (size_t k = 0; k < positions.size(); ++k) t.remaining.counts[positions[k]] = fill.counts[k];
        t.hash = hashBhSeqs(t.search.groups);
        // A trial that placed nothing repeats this step only when the step itself changed nothing;
        // otherwise the next step settles the compacted list anew.
        if (!changed && BrSearch::sameState(t.search, search) && sameRemaining(t.remaining, remaining)) continue;
        // A repeated hash alone drops nothing; the trial is dropped only when a set-aside trial
        // also has the same state.
        if (!seen.insert(t.hash).second &&
            std::any_of(aside.begin(), aside.end(), [&](const Trial& a) { return BrSearch::sameState(a.search, t.search); }))
            continue;
        // A trial that places everything is offered and never recursed on, so it does not count
        // toward the three kept below.
        if (compactDone(t.remaining)) {
            keep.offer(t.search.bcList());
            continue;
        }
        aside.push_back(std::move(t));
    }
    // Stable, so trials with equal volume left keep the order of stackOrders.
    std::stable_sort(aside.begin(), aside.end(), [](const Trial& a, const Trial& b) {
        return netVolumeLeft(a.remaining) < netVolumeLeft(b.remaining);
    });
    if (aside.size() > 3) aside.resize(3);
    for (Trial& t : aside) searchFrom(entry, t.search, t.remaining, depth + 1, keep);
}

bool EtoBMemo::settleOwnGroups(BrSearch& search, JnCols& remaining, EtoBKeep& keep) {
    const Ed& ed = edOf(remaining);
    // ed.singleCover holds positions in remaining, not article ids.
    if (ed.singleCover.empty()) return false;
    std::vector<uint32_t> order = ed.singleCover;
    // Largest footprint area first, then largest capacity, then lowest id, so the order is the
    // same between runs.
    std::stable_sort(order.begin(), order.end(), [&](uint32_t x, uint32_t y) {
        const E& a = theEMaster.at(static_cast<int32_t>(remaining.ids[x]));
        const E& b = theEMaster.at(static_cast<int32_t>(remaining.ids[y]));
        const int32_t areaA = gED(a).area, areaB = gED(b).area;
        if (areaA != areaB) return areaA > areaB;
        const int32_t capA = gECapacity(a), capB = gECapacity(b);
        if (capA != capB) return capA > capB;
        return remaining.ids[x] < remaining.ids[y];
    });
    std::set<uint32_t> s = remainingIds(remaining);
    for (uint32_t p : order) {
        const uint32_t je = remaining.ids[p];
        int32_t& count = remaining.counts[p];
        if (count > 0) {
            // Whatever placeCount leaves goes into core stacks appended to its footprint's group;
            // the count is zeroed only when that group exists.
            search.placeCount(je, count, 2, &s);
            if (count > 0) {
                const auto jd = static_cast<uint32_t>(theEMaster.at(static_cast<int32_t>(je)).jd);
                const uint32_t g = lowerBoundIndex(jd, *search.ed->jds);
                if (g < search.groups.size()) {
                    std::vector<B> blocks = search.groups[g].blocks();
                    for (B& b : coreStacks(search.jCtrSpec, je, count)) blocks.push_back(std::move(b));
                    search.groups[g].assignBlocks(blocks);
                    count = 0;
                }
            }
        }
        s.erase(je);
    }
    // Nothing finished: the caller goes on with its own passes.
    if (!JnCols::compact(remaining)) return false;
    if (allPlaced(remaining)) {
        keep.offer(search.bcList());
        return true;
    }
    // A partial arrangement is cut when its area is above the bound or when a live entry passes
    // qWithin against it. Below minArea_ it cannot be dominated by an entry and the search goes
    // on.
    const Br c = search.bcList();
    const int32_t a = EtoBKeep::area(c);
    if (keep.boundValid() && a > keep.bound()) return true;
    if (a < keep.minArea()) return false;
    for (const EtoBKeep::Entry& e : keep.entries())
        if (e.slot >= 0 && Br::qWithin(e.br, c)) return true;
    return false;
}

void EtoBMemo::reset() { maps_.clear(); }
