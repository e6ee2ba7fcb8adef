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
// A scope ends exactly once: with "ok" by endOk, or with "aborted" by close
// (also from the destructor, so a step left by an exception is logged as
// aborted; an exception while writing that line is swallowed). The log does
// nothing while no replay session is open; the telemetry never fails its
// step. Main thread only.
#include <cstdint>
#include <vector>

#include "core/wstr.h"
#include "replay/memory_status.h"

// replayMemoryStatus of the snapshot, then ", peakWorkingSetMb=",
// ", activeCpu=", ", logicalCpu=" and ", simdLevel=" with their figures.
WStr computeSnapshotText(const MemoryStatus& s);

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
    void endOk(const WStr& result);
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

// The timings of a shipment's last compute and the receiver-selection
// counters, zeroed by every Shipment::CsmMake. Milliseconds throughout.
struct ShipmentMetrics {
    int64_t orderSheet = 0;           // reading the order sheet
    int64_t orderCutMake = 0;         // making the cut or selecting receivers
    int64_t orderCutCook = 0;         // OrderCut::Cook
    double floorPlan = 0;             // solver-timer time of the compute
    double floorPlanTailWorker = 0;   // the cook pool worker's busy time
    int64_t realizeSelected = 0;      // Shipment::UseOrderPackIndex
    int32_t rcvUnits = 0;             // receiver units of the last selection
    int32_t rcvIterations = 0;        // cook iterations of the last selection
    std::vector<int64_t> rcvIterationMs;  // elapsed ms of each iteration
};

// One pass of Shipment::compute: what the load held when the pass ended.
struct FloorPlanAttempt {
    int32_t units = 0;            // pieces over CtrLoad::ncpByJa
    int64_t netVolume = 0;        // mm3, CtrLoad::loadedVolume with net volumes
    int32_t cutRemainingNul = 0;  // Shipment::orderQtyToLoad
    double floorPlanMs = 0;       // the shipment's floorPlan at that moment
};
