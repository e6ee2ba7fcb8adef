#pragma once
// An order cut: an order sheet's split, for the receivers of one container,
// into candidate loads. It binds the order sheet (not owned; sheets live
// until the process ends) to the receivers' route points, whose section-
// sequence mode and RP sequences decide the sections of the candidates,
// and to a container instance; Cook computes candidate packs for every RP
// sequence (order_candidates.cpp) and keeps at most five of them, a pareto
// front on loaded net volume and on-time score.
//
// Cuts live in theOrderCutMaster for the rest of the process: registration
// hands back a reference that stays valid (a node-stable map; cuts are never
// removed). Ids come from one process-wide atomic counter, first id 1.
//
// Cook and SearchMore run inside a compute-telemetry scope
// ("OrderCut::Cook", "OrderCut::SearchMore") and each candidate writes a
// progress line "\n  OrderPack #<n> found at <s> sec" to the console
// progress stream. Main thread only (the id counter is atomic).
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/wstr.h"
#include "load/ctr.h"
#include "load/route_points.h"
#include "orders/day_seq_fill.h"
#include "orders/order_pack.h"

struct OrderSheet;

struct SearchMoreResult {
    uint8_t active = 0;
    uint32_t candidatesComputed = 0;
    uint32_t countA = 0;  // candidates accepted
    uint32_t countB = 0;  // candidates rejected as dominated
    uint32_t countC = 0;  // candidates rejected for an equal metric
    int64_t bestVfrBefore = 0;
    int64_t bestVfrAfter = 0;
    WStr note;
};

// The reorder strategies of the candidate packs.
enum class ReorderStrategy : int32_t {
    Original = 0,
    Reverse = 1,
    TotalVolumeDesc = 2,
    AreaDesc = 3,
    HeightAsc = 4,
    CountDesc = 5,
};
// "Original", "Reverse", ..., "Unknown" for any other value.
WStr reorderStrategyName(ReorderStrategy s);
// A copy of the lists: "Original" and unknown strategies change nothing,
// "Reverse" reverses each list of two or more entries, the others sort each
// such list stably with reorderBefore.
RpLists reorderRpLists(const RpLists& lists, ReorderStrategy s);
// Whether entry a goes before entry b under the strategy (never for two
// equal entries): TotalVolumeDesc by volume, then footprint area, both
// descending; AreaDesc area then volume; HeightAsc unit height then area,
// both ascending; each then quantity descending, ja ascending. CountDesc
// quantity descending, ja ascending.
bool reorderBefore(const JnPair& a, const JnPair& b, ReorderStrategy s);

struct OrderCut {
    OrderSheet* sheet = nullptr;  // null makes the cut invalid
    RoutePoints routePoints;      // the cut's receiver unit keys and their sequences
    int32_t balMode = 0;          // which balance column of the sheet the cut reads
    Ctr ctr;                      // the container the packs are computed for
    int32_t shipDay = 0;          // day number of the planned shipping day
    std::vector<int32_t> origDays;  // distinct origin days of the open rows, ascending
    OrderPackSet packSet;
    uint64_t progressMark = 0;  // steady-clock ns of the last progress line
    // Counters of the last Cook.
    int32_t orderPacksComputed = 0;
    int32_t accepted = 0;
    int32_t rejectedDominated = 0;
    int32_t rejectedEqualMetric = 0;
    int32_t dominatedRemoved = 0;

    // The blank cut: no sheet, no keys (not valid).
    OrderCut() = default;
    // Binds the sheet and the keys and runs init. init asks the sheet for
    // the origin days of every key: a key without a row group throws
    // std::out_of_range "invalid map<K, T> key" and the cut is not made.
    OrderCut(OrderSheet* sheet, const std::vector<RcvUnitKey>& keys, int32_t balMode, int32_t shipDay);
    // The same with the route points' section-sequence mode set first.
    OrderCut(OrderSheet* sheet, const std::vector<RcvUnitKey>& keys, int32_t balMode, uint8_t seqMode, int32_t shipDay);

    // Registered cuts: all keys of the sheet (make) or the given keys, balance
    // mode 0, shipping day today + 2; for one receiver its plain and E keys
    // among the sheet's, with the container's targets of that receiver.
    static OrderCut& make(OrderSheet& sheet);
    static OrderCut& makeForKeys(OrderSheet& sheet, const std::vector<RcvUnitKey>& keys);
    static OrderCut& makeForReceiver(OrderSheet& sheet, uint32_t rcvIndex, int32_t balMode, int32_t shipDay);

    // An order sheet and at least one receiver unit key.
    bool qValid() const { return sheet != nullptr && !routePoints.rps.empty(); }

    // Computes the candidates of every RP sequence into the pack set (which
    // keeps the packs of earlier cooks) and reduces it to five packs.
    void Cook();
    // Checks a candidate in under "<label>, candidate=<n>", counts it and
    // writes the progress line.
    OrderPackCheckIn addPack(const OrderPack& pack, const WStr& label);
    // Computes nothing: reports the largest kept vfr before and after.
    SearchMoreResult SearchMore();
    // The same step with the search's reserved arguments, which it ignores.
    SearchMoreResult SearchMore(const std::vector<int32_t>& anchorPercents, int32_t beamSize, int32_t maxCandidates,
                                int32_t maxProbes);

    // The candidates (order_candidates.cpp).
    static OrderPack computePack(OrderSheet* sheet, const RpSequence& seq, const RpQtyMap& loaded, int32_t balMode,
                                 int32_t shipDay);
    void cookDaySequences(const RpSequence& seq);
    void cookReorders(const RpSequence& seq);

    // Queries.
    const OrderPack& pack(int32_t index) const { return packSet.at(index); }
    int32_t packIndex(int32_t policy) { return packSet.indexFor(policy); }
    const std::vector<OrderPack>& packs() { return packSet.sorted(); }
    RpQtyMap rpManulToLoad() const;
    RpQtyMap rpManulToLoadWithSynthetic() const;
    std::vector<int32_t>& balances();
    std::vector<std::pair<uint32_t, int32_t>> orderRowQtys() const;
    int32_t pickRowInCut(const std::pair<int32_t, int32_t>& jaPieces) const;
    int32_t pickRow(const std::pair<int32_t, int32_t>& jaPieces, const Rp& rp) const;
    int32_t pickRowForKey(const std::pair<int32_t, int32_t>& jaPieces, RcvUnitKey key) const;

    // The start test of the fills (empty: qCanStart) and the number of
    // start tests the fills of the last Cook ran.
    StartTest startTest;
    uint64_t startTests = 0;

private:
    void init();
};

// The next id of the process-wide cut counter (first 1).
int32_t nextOrderCutId();
// Moves the cut in under a new id and returns the stored cut.
OrderCut& registerOrderCut(OrderCut&& cut);

extern std::unordered_map<int32_t, OrderCut> theOrderCutMaster;
