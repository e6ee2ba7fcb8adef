#pragma once
// Order packs and the pack set. An order pack is one candidate split of an
// order for one container: for one RP sequence, per route point the whole
// units of each article the container takes, the order rows (and pieces)
// those units are drawn from, the loaded net volume (vfr, mm³) and the
// on-time score (otd, 0..1). The pack set keeps a pareto front of packs on
// the two metrics, both counted higher as better, and is cut down to a few
// packs by reduceTo.
//
// Packs are values (the sheet pointer is shared, never owned; sheets live
// until the process ends). A pack never changes once in a set; packs leave
// a set only by domination or by reduction. Main thread only.
//
// Pack order: a before b when a.vfr < b.vfr, or equal vfr and a.otd > b.otd.
// Dominance: a dominates b when a.vfr >= b.vfr and a.otd >= b.otd and one of
// them is greater. Equal metric: equal vfr and equal otd (as floats).
//
// Log lines (debug log; none when the source text is empty):
//   "OrderPackTelemetry CheckIn: source=S, accepted=0, reason=dominated,
//    candidate={C}, by={Q}, countBefore=n, countAfter=n"
//   "OrderPackTelemetry CheckIn: source=S, accepted=0, reason=equalMetric,
//    qSameMixHash=YES|NO, candidate={C}, existing={Q}, countBefore=n,
//    countAfter=n"
//   "OrderPackTelemetry CheckIn: source=S, accepted=1, dominatedRemoved=k,
//    candidate={C}, countBefore=n, countAfter=m"
//   "OrderPackTelemetry ReduceTo: max=M, before=B, after=A, reduced=0,
//    packs=<packsText>" or "..., reduced=1, removed=R, beforePacks=<...>,
//    afterPacks=<...>"
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "core/wstr.h"
#include "load/route_points.h"

struct OrderSheet;

struct OrderPack {
    OrderSheet* sheet = nullptr;  // null in the empty pack
    RpSequence rpSeq;             // the RPs of the container's sections, nose first
    RpQtyMap rpQty;               // every RP of rpSeq has an entry, possibly empty
    // (order row, pieces) the quantities are drawn from (the sheet's OrderPairList)
    std::vector<std::pair<uint32_t, int32_t>> orderList;
    int32_t day = 0;              // the shipping day the pack was computed for
    int64_t vfr_ = 0;             // loaded net volume, mm³
    float otd = 0.0f;             // on-time score, 0..1

    int64_t vfr() const { return vfr_; }
    // ja -> sum over the RPs of each quantity above 0; articles without such
    // a quantity are absent.
    std::map<int32_t, int32_t> articleTotals() const;
    // FNV-style hash of the article totals (the mix, whatever its RPs).
    uint64_t mixHash() const;
    // "[ja:q;ja:q]", at most eight entries, then ";..." when there are more.
    WStr jasText() const;
    // The sheet's best shipping day for the order list from the pack's day;
    // needs the sheet.
    std::pair<int32_t, float> bestShipDay() const;
    // "vfr=…, otd=…, dayShipment=…, nJa=…, loadedNul=…, nOrder=…, mixHash=…,
    // jas=[…]"; needs the sheet.
    WStr text() const;
    // "<otd %> | <vfr m³> m3" (a zero score as empty text).
    WStr shortText() const;
};

// The process-wide empty pack (index -1).
const OrderPack& emptyOrderPack();

bool orderPackBefore(const OrderPack& a, const OrderPack& b);
bool orderPackDominates(const OrderPack& a, const OrderPack& b);
bool orderPackEqualMetric(const OrderPack& a, const OrderPack& b);

struct OrderPackCheckIn {
    uint8_t accepted = 0;
    uint8_t dominated = 0;
    uint8_t equalMetric = 0;
    int32_t dominatedRemoved = 0;
    uint32_t countBefore = 0;
    uint32_t countAfter = 0;
    WStr reason;  // "accepted", "dominated" or "equalMetric"
};

struct OrderPackSet {
    std::vector<OrderPack> packs;
    bool qSorted = false;

    // The pareto check-in: a kept pack of at least the candidate's vfr that
    // dominates it or has its metric rejects it (the first in vector order
    // decides); else the packs it dominates go, it is appended at the end and
    // the set is no longer sorted. An empty source writes no log line.
    OrderPackCheckIn checkIn(const OrderPack& candidate, const WStr& source);
    // Keeps at most max packs: the smallest, the largest and the middle one
    // first, then others spread evenly over the rest; sorted after.
    void reduceTo(int32_t max);
    // 0: the smallest vfr, 1: the largest, 2: the first of at least 54 m³
    // (else the largest); -1 for an empty set or another policy. Sorts.
    int32_t indexFor(int32_t policy);
    // -1 gives the empty pack; other indexes must lie within the set.
    const OrderPack& at(int32_t index) const;
    size_t size() const { return packs.size(); }
    void sort();
    const std::vector<OrderPack>& sorted();
    // "[pack[0]{text}; pack[1]{text}]", the first ten, then "; ... total=n".
    WStr packsText() const;
};
