#include "shipment/compute_telemetry.h"

#include "core/clock.h"
#include "core/debug_log.h"
#include "core/text.h"
#include "replay/input_trace.h"

namespace {

WStr num(int64_t v) { return intText64(v, false, 1); }

}  // namespace

WStr computeSnapshotText(const MemoryStatus& s) {
    return replayMemoryStatus(s) + u", peakWorkingSetMb=" + num(s.peakWorkingSetMb) + u", activeCpu=" +
           num(s.activeProcessorCount) + u", logicalCpu=" + num(s.logicalProcessorCount) + u", simdLevel=" +
           num(s.simdLevel);
}

void ComputeTelemetry::begin(const WStr& name, const WStr& detail) {
    name_ = name;
    detail_ = detail;
    start_ = steadyNow();
    before_ = readMemoryStatus();
    begun_ = true;
    ended_ = false;
    debugLog(u"ComputeTelemetry begin: name=" + name_ + detailText() + u", snapshot={" + computeSnapshotText(before_) +
             u"}");
    traceMark(u"compute begin name=" + name_);
}

WStr ComputeTelemetry::detailText() const { return detail_.empty() ? WStr() : u", detail={" + detail_ + u"}"; }

WStr ComputeTelemetry::endLine(const WStr& name, const WStr& status, int64_t elapsedMs, const WStr& detail,
                               const WStr& result, const WStr& before, const WStr& after) {
    return u"ComputeTelemetry end: name=" + name + u", status=" + status + u", elapsedMs=" +
           intText64(elapsedMs, false, 0) + u", elapsed=" + secondsText(static_cast<int32_t>(elapsedMs)) + (detail.empty() ? WStr() : u", detail={" + detail + u"}") +
           (result.empty() ? WStr() : u", result={" + result + u"}") + u", before={" + before + u"}" + u", after={" +
           after + u"}";
}

void ComputeTelemetry::writeEnd(const WStr& status, const WStr& result) {
    const int64_t elapsed = msSince(start_);
    const MemoryStatus after = readMemoryStatus();
    ended_ = true;
    debugLog(endLine(name_, status, elapsed, detail_, result, computeSnapshotText(before_), computeSnapshotText(after)));
    traceMark(u"compute end name=" + name_ + u" status=" + status);
}

void ComputeTelemetry::endOk(const WStr& result) {
    if (!begun_ || ended_) return;
    writeEnd(u"ok", result);
}

void ComputeTelemetry::close() {
    if (begun_ && !ended_) {
        try {
            writeEnd(u"aborted", WStr());
        } catch (...) {
        }
    }
    begun_ = false;
}
