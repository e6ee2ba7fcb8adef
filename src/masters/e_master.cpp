/*
 * Interns unit entries E, each the pair of a footprint in theDMaster and a unit type in
 * theEyMaster, under the running id nE, the position each entry takes in es. Each new entry is
 * also listed under its footprint in theDMaster and in jdOfJe, and it marks the footprint
 * comparison matrix stale. List helpers read weights, volumes and capacities through the gE
 * accessors. stackOrders builds the stacking orders of an interned list recursively, one element
 * at a time, using that matrix, and caches and thins them. clear drops every table and cache
 * together.
 */
#include "masters/e_master.h"

#include <algorithm>
#include <numeric>
#include <set>

#include "core/intern.h"
#include "core/std_errors.h"
#include "masters/dd_master.h"
#include "solver/stacks/d_master.h"

EMaster theEMaster;
uint32_t nE = 0;

namespace {

constexpr size_t kMaxStackOrders = 20;

// Packs jd into the high 32 bits and jey into the low ones. Example: jd 2 and jey 5 give
// 0x0000000200000005.
uint64_t pairKey(int32_t jd, int32_t jey) {
    return uint64_t{static_cast<uint32_t>(jd)} << 32 | static_cast<uint32_t>(jey);
}

}  // namespace

const D& gED(const E& e) { return theDMaster.get(static_cast<uint32_t>(e.jd)); }
const Ey& gEEy(const E& e) { return theEyMaster.at(e.jey); }
int32_t gEWeight(const E& e) { return gEEy(e).weight; }
uint16_t gEHeight(const E& e) { return static_cast<uint16_t>(gEEy(e).height); }
uint8_t gEFullVariant(const E& e) { return gEEy(e).nq; }
int32_t gECapacity(const E& e) { return gEEy(e).capacity; }

const E& EMaster::get(int32_t je) const {
    if (je < 0 || je >= count()) throwInvalidVectorSubscript();
    return es[static_cast<size_t>(je)];
}

E& EMaster::get(int32_t je) {
    if (je < 0 || je >= count()) throwInvalidVectorSubscript();
    return es[static_cast<size_t>(je)];
}

int32_t EMaster::internDEy(int32_t jd, int32_t jey) {
    const uint64_t key = pairKey(jd, jey);
    if (const auto it = keyIndex.find(key); it != keyIndex.end()) return it->second;
    const D& d = theDMaster.get(static_cast<uint32_t>(jd));
    const Ey& ey = theEyMaster.at(jey);
    E e;
    e.je = static_cast<int32_t>(nE);
    e.jey = jey;
    e.jd = jd;
    // Example: area 1200, height 100 and baseHeight 15 give volGross 120000 and volNet 102000.
    e.volGross = int64_t{d.area} * ey.height;
    e.volNet = int64_t{d.area} * (int32_t{ey.height} - ey.baseHeight);
    es.push_back(std::move(e));
    theDMaster.esOnFootprint(static_cast<uint32_t>(jd)).push_back(static_cast<uint32_t>(nE));
    jdOfJe.push_back(jd);
    maxNq = std::max(maxNq, ey.nq);
    keyIndex[key] = static_cast<int32_t>(nE);
    // The next insertIntoOrders rebuilds the comparison matrix, which has one row and one column
    // fewer than the new entry count.
    qCmpStale = 1;
    return static_cast<int32_t>(nE++);
}

int32_t EMaster::intern(int32_t ncp, int16_t height, int32_t weight, int32_t capacity, int16_t baseHeight,
                        int32_t baseWeight, const OrientedFootprint& footprint, const WStr& name,
                        const std::vector<EySubUnit>& subUnits) {
    // The unit type first: a rule it refuses leaves no footprint behind.
    const int32_t jey = theEyMaster.intern(ncp, height, weight, capacity, baseHeight, baseWeight, name, subUnits);
    const auto jd = static_cast<int32_t>(theDMaster.internForE(footprint));
    return internDEy(jd, jey);
}

int32_t EMaster::internPiece(int16_t l, int16_t w, int16_t h, int32_t weight, int32_t capacity) {
    // A single-piece unit with no base height, no base weight and no sub-units.
    return intern(1, h, weight, capacity, 0, 0, OrientedFootprint(l, w, OrientSet{3}, 0), u"1", {});
}

void EMaster::clear() {
    es.clear();
    nE = 0;
    jdOfJe.clear();
    keyIndex.clear();
    stackOrderCache.clear();
    footprintCmp.clear();
    qCmpStale = 0;
    jdListCache.clear();
}

bool EMaster::coversE(int32_t jd, int32_t je) const {
    return theDMaster.get(static_cast<uint32_t>(jd)).qCovers(gED(at(je)));
}

bool EMaster::ddFitsE(int32_t jd, int32_t je) const {
    return theDDMaster.qFillsAlone(static_cast<uint32_t>(jd), static_cast<uint32_t>(at(je).jd));
}

bool EMaster::ddEntryFitsE(int32_t jdd, int32_t je) const { return theDDMaster.qFits(jdd, gED(at(je))); }

bool EMaster::qSpecialUnit(const E& e) { return gEEy(e).isOverCapacitySingle(); }

std::optional<int32_t> EMaster::halfUnitJue(const E& e) {
    const Ey& ey = gEEy(e);
    // Only an even step count has a half variant, which is read at position nq / 2 of
    // jueByVariant.
    if (ey.variants.stepCount % 2 != 0) return std::nullopt;
    return vectorAt(e.jueByVariant, ey.nq / 2);
}

std::vector<int32_t> EMaster::jueListOfVariants(const E& e) {
    std::vector<int32_t> out;
    for (uint8_t step : gEEy(e).variants.steps) out.push_back(vectorAt(e.jueByVariant, step));
    return out;
}

// Integer division truncates. Example: step 1 of nq 3 with volNet 1000 gives 333.
int64_t EMaster::partialVolume(const E& e, uint8_t step) { return int64_t{step} * e.volNet / gEFullVariant(e); }

const std::vector<uint32_t>* EMaster::jdListOf(const std::vector<uint32_t>* jeList) {
    // Cached by the list's intern serial; the set drops repeated jds and orders them ascending
    // before gicOfSet interns the result.
    const uint64_t serial = internSerial(jeList);
    if (const auto it = jdListCache.find(serial); it != jdListCache.end()) return it->second;
    std::set<uint32_t> jds;
    for (uint32_t je : *jeList) jds.insert(static_cast<uint32_t>(jdOfJe[je]));
    const std::vector<uint32_t>* list = gicOfSet(jds);
    jdListCache.emplace(serial, list);
    return list;
}

std::vector<uint32_t> EMaster::byCapacity(const std::vector<uint32_t>& jeList) const {
    std::vector<uint32_t> out = jeList;
    // Descending capacity; std::sort is not stable, so entries of equal capacity end up in no
    // fixed order.
    std::sort(out.begin(), out.end(),
              [this](uint32_t a, uint32_t b) { return gECapacity(at(static_cast<int32_t>(a))) > gECapacity(at(static_cast<int32_t>(b))); });
    return out;
}

std::vector<uint32_t> EMaster::positionsByCapacity(const std::vector<uint32_t>& jeList) const {
    // Same ordering as byCapacity, but the result holds positions into jeList rather than entry
    // ids.
    std::vector<uint32_t> out(jeList.size());
    std::iota(out.begin(), out.end(), 0u);
    std::sort(out.begin(), out.end(), [&](uint32_t a, uint32_t b) {
        return gECapacity(at(static_cast<int32_t>(jeList[a]))) > gECapacity(at(static_cast<int32_t>(jeList[b])));
    });
    return out;
}

std::vector<int64_t> EMaster::volNetList(const std::vector<uint32_t>& jeList) const {
    std::vector<int64_t> out;
    for (uint32_t je : jeList) out.push_back(at(static_cast<int32_t>(je)).volNet);
    return out;
}

std::vector<int64_t> EMaster::volGrossList(const std::vector<uint32_t>& jeList) const {
    std::vector<int64_t> out;
    for (uint32_t je : jeList) out.push_back(at(static_cast<int32_t>(je)).volGross);
    return out;
}

std::vector<int32_t> EMaster::weightList(const std::vector<uint32_t>& jeList) const {
    std::vector<int32_t> out;
    for (uint32_t je : jeList) out.push_back(gEWeight(at(static_cast<int32_t>(je))));
    return out;
}

int32_t EMaster::sumWeight(const std::vector<uint32_t>& ids, const std::vector<int32_t>& counts) const {
    // Accumulated in 64 bits, then narrowed to int32_t.
    int64_t sum = 0;
    for (size_t i = 0; i < ids.size(); ++i) sum += int64_t{gEWeight(at(static_cast<int32_t>(ids[i])))} * counts[i];
    return static_cast<int32_t>(sum);
}

int64_t EMaster::sumVolNet(const std::vector<uint32_t>& ids, const std::vector<int32_t>& counts) const {
    int64_t sum = 0;
    for (size_t i = 0; i < ids.size(); ++i) sum += at(static_cast<int32_t>(ids[i])).volNet * counts[i];
    return sum;
}

int64_t EMaster::sumVolGross(const std::vector<uint32_t>& ids, const std::vector<int32_t>& counts) const {
    int64_t sum = 0;
    for (size_t i = 0; i < ids.size(); ++i) sum += at(static_cast<int32_t>(ids[i])).volGross * counts[i];
    return sum;
}

void EMaster::refreshFootprintCmp() {
    const size_t n = es.size();
    // Row i, column j holds es[i]'s footprint compared with es[j]'s. That is n × n values, so the
    // matrix grows with the square of the entry count.
    footprintCmp.assign(n * n, 0);
    for (size_t i = 0; i < n; ++i) {
        const D& di = gED(es[i]);
        for (size_t j = 0; j < n; ++j) footprintCmp[n * i + j] = di.compareFootprints(static_cast<uint32_t>(es[j].jd));
    }
    qCmpStale = 0;
}

int64_t EMaster::memoryBytes() const {
    int64_t bytes = static_cast<int64_t>(es.size() * sizeof(E)) + 4 * static_cast<int64_t>(jdOfJe.size()) +
                    8 * static_cast<int64_t>(keyIndex.size()) + 16 * static_cast<int64_t>(jdListCache.size());
    for (const auto& [key, orders] : stackOrderCache)
        bytes += 8 + static_cast<int64_t>((orders.size() * sizeof(StackOrder) + 7) / 8 * 8);
    return bytes;
}

// ---- Stacking orders -------------------------------------------------------------

bool lexLess(const std::vector<uint32_t>& x, const std::vector<uint32_t>& y) {
    return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end());
}

const std::vector<StackOrder>& EMaster::stackOrders(const std::vector<uint32_t>* jeList) {
    const uint64_t serial = internSerial(jeList);
    // An empty cached list counts as missing and is built again.
    if (const auto it = stackOrderCache.find(serial); it != stackOrderCache.end() && !it->second.empty())
        return it->second;
    std::vector<StackOrder> orders = buildStackOrders(jeList);
    // The slot is looked up only after building, since the recursive calls insert into the same
    // cache.
    auto& slot = stackOrderCache[serial];
    slot = std::move(orders);
    return slot;
}

std::vector<StackOrder> EMaster::buildStackOrders(const std::vector<uint32_t>* jeList) {
    const std::vector<uint32_t>& list = *jeList;
    // A one-element list has the single order {0}; an empty list has one empty order.
    if (list.size() <= 1) return {gic(std::vector<uint32_t>(list.size(), 0))};
    // The orders of the list without its last element are extended by inserting that element,
    // whose position k is the prefix length, at each allowed place.
    const std::vector<uint32_t>* prefix = gic(std::vector<uint32_t>(list.begin(), list.end() - 1));
    const auto a = static_cast<int32_t>(list.back());
    std::vector<StackOrder> found;
    // The prefix's orders are copied: building them may move the cache.
    const std::vector<StackOrder> prefixOrders = stackOrders(prefix);
    for (StackOrder order : prefixOrders) insertIntoOrders(a, *prefix, *order, found);
    std::sort(found.begin(), found.end(), [](StackOrder x, StackOrder y) { return lexLess(*x, *y); });
    found.erase(std::unique(found.begin(), found.end()), found.end());
    // More than 20 orders are thinned to 20 evenly spaced ones from the sorted list. Example: with
    // 50 found, positions 0, 2, 5, 7, 10 and so on are kept.
    if (found.size() > kMaxStackOrders) {
        std::vector<StackOrder> kept;
        const size_t c = found.size();
        for (size_t j = 0; j < kMaxStackOrders; ++j) kept.push_back(found[j * c / kMaxStackOrders]);
        found = std::move(kept);
    }
    return found;
}

void EMaster::insertIntoOrders(int32_t a, const std::vector<uint32_t>& prefix, const std::vector<uint32_t>& order,
                               std::vector<StackOrder>& out) {
    const size_t n = es.size();
    if (qCmpStale || footprintCmp.size() != n * n) refreshFootprintCmp();
    const size_t k = prefix.size();
    size_t low = 0, high = k;
    // Walks the order's positions: each comparison of 0 between the entry at position d and entry
    // a moves the lowest insertion point past d, and the first 2 caps the highest at d.
    for (size_t d = 0; d < k; ++d) {
        const uint32_t e = prefix[order[d]];
        const int32_t v = footprintCmp[static_cast<size_t>(a) + n * e];
        if (v == 0) {
            low = d + 1;
        } else if (v == 2) {
            high = d;
            break;
        }
    }
    if (high < low) return;
    // Each position from low to high, inclusive, yields one order, with k inserted before the old
    // entry at that position; orders already in out are skipped.
    for (size_t p = low; p <= high; ++p) {
        std::vector<uint32_t> made(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(p));
        made.push_back(static_cast<uint32_t>(k));
        made.insert(made.end(), order.begin() + static_cast<std::ptrdiff_t>(p), order.end());
        const StackOrder interned = gic(made);
        if (std::find(out.begin(), out.end(), interned) == out.end()) out.push_back(interned);
    }
}
