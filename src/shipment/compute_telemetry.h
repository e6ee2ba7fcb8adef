#pragma once
// The telemetry scope of one compute step (an order cut's cook, a search
// step, later the shipment's steps): a begin line and one end line in the
// debug log with the step's name, its input detail, its result, the elapsed
// time and a snapshot of process memory and processor facts before and
// after, and the matching input-trace marks.
//
// Lines (numbers plain decimal):
//   "ComputeTelemetry begin: name=<name><detail text>, snapshot={<before>}"
//   "ComputeTelemetry end: name=<name>, status=<ok|aborted>, elapsedMs=<ms,
//    0 as empty>, elapsed=<ms / 1000, two decimals> sec<detail text>
//    <result text>, before={<before>}, after={<after>}"
// detail text ", detail={<detail>}" and result text ", result={<result>}"
// are left out when empty. Trace marks "compute begin name=<name>" and
// "compute end name=<name> status=<status>".
//
// A scope ends exactly once: with "ok" by end (or endOk), or with "aborted" by close
// (also from the destructor, so a step left by an exception is logged as
// aborted; an exception while writing that line is swallowed). The log does
// nothing while no replay session is open; the telemetry never fails its
// step. Main thread only.
//
// Also here: the timings a shipment keeps of its last compute
// (ShipmentMetrics), one record per compute pass (FloorPlanAttempt), and the
// texts the compute logs of order packs and loads.
#include <cstdint>
#include <vector>

#include "core/wstr.h"
#include "session/memory_status.h"

struct BlockPos;
struct CtrLoad;
struct OrderPack;
struct OrderPackSet;

// replayMemoryStatus of the snapshot, then ", peakWorkingSetMb=",
// ", activeCpu=", ", logicalCpu=" and ", simdLevel=" with their figures
// (plain decimal), e.g. "level=normal, availPhysMb=16000, ..., userObjects=80,
// peakWorkingSetMb=768, activeCpu=12, logicalCpu=16, simdLevel=3".
WStr computeSnapshotText(const MemoryStatus& s);
// The same text under the name the built-in self-tests use.
inline WStr computeSnapshotSummary(const MemoryStatus& s) { return computeSnapshotText(s); }

// The timings of a shipment's last compute and the counters of its last
// receiver selection; zeroed at the start of every CsmMake. Milliseconds.
struct ShipmentMetrics {
    int64_t orderSheet = 0;          // reading the order sheet
    int64_t orderCutMake = 0;        // making the order cut or selecting receivers
    int64_t orderCutCook = 0;        // OrderCut::Cook
    double floorPlan = 0.0;          // solver-timer time of the compute (sum over two passes)
    double floorPlanTailWorker = 0.0;  // time the cook pool's worker spent on tasks
    int64_t realizeSelected = 0;     // applying the chosen order pack
    int32_t rcvUnits = 0;            // receiver units of the last selection
    int32_t rcvIterations = 0;       // cook iterations of the last selection
    std::vector<int64_t> rcvIterationMs;  // elapsed ms of each iteration, in order

    void clear() { *this = ShipmentMetrics(); }
};

// One pass of Shipment::compute: what its load holds and how long the
// solver worked for it.
struct FloorPlanAttempt {
    int32_t units = 0;            // pieces of the load over every article
    int64_t netVolume = 0;        // mm3, net volumes where the articles have them
    int32_t cutRemainingNul = 0;  // order quantity still to load
    double floorPlanMs = 0.0;     // the shipment's floorPlan when the record was taken
};

// "vfrPms=<m3>, vfrOms=<m3>, baCount=<n>, uaCount=<n>, sectionCount=<n>,
// ctrLitQok=YES|NO": loaded volume without and with net volumes (two
// decimals), blocks, units over all blocks, sections of the light options
// and their cooked flag.
WStr loadMetricsText(const CtrLoad& load);
// "-" for no days; else "<smallest>~<largest>", each signed with 0 as empty.
WStr daysRangeText(const std::vector<int32_t>& days);
// "pack[<index>] <OrderPack::shortText>, dayShipment=<best day, 0 as empty>".
WStr packLineText(const OrderPack& pack, int32_t index);
// "[" + the pack lines of the set in its order joined by "; " + "]"; "[]"
// for an empty set. The set is read as it stands (callers sort it first).
WStr packMetricsText(const OrderPackSet& packs);
// The eight blocks nearest the nose, by z0 then x0 of their position
// (signed): "[iib=<id>, pos=<blockPosText>, h=<base height>, jb=<jb>; ...]",
// fewer when the load has fewer blocks, "[]" for none. Cost: one sort of
// the block list.
WStr frontBlocksText(const CtrLoad& load);
// "(<x0>,<z0>,<y>)" as unsigned 16-bit values.
WStr blockPosText(const BlockPos& pos);

class ComputeTelemetry {
public:
    ComputeTelemetry() = default;
    ComputeTelemetry(const ComputeTelemetry&) = delete;
    ComputeTelemetry& operator=(const ComputeTelemetry&) = delete;
    ~ComputeTelemetry() { close(); }

    // Starts the scope: stores name and detail, takes the start time and the
    // snapshot, writes the begin line and the begin mark.
    void begin(const WStr& name, const WStr& detail);
    // The end line with status "ok" and the result, once; later calls and
    // calls without begin do nothing.
    void end(const WStr& result);
    void endOk(const WStr& result) { end(result); }
    // The end line with status "aborted" and no result when the scope began
    // and has not ended; then the scope is released.
    void close();

    // ", detail={<detail>}", or empty without detail.
    WStr detailText() const;
    bool ended() const { return ended_; }

    // The end line for the given figures (the snapshot texts already made).
    static WStr endLine(const WStr& name, const WStr& status, int64_t elapsedMs, const WStr& detail,
                        const WStr& result, const WStr& before, const WStr& after);

private:
    void writeEnd(const WStr& status, const WStr& result);

    WStr name_;
    WStr detail_;
    uint64_t start_ = 0;
    MemoryStatus before_;
    bool begun_ = false;
    bool ended_ = false;
};
