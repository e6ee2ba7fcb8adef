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
