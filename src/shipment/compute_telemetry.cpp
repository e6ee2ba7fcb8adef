/*
 * Implements ComputeTelemetry and the texts the shipment steps log. begin stores the name and
 * detail, takes the start time and a memory snapshot, and writes the begin line and trace mark.
 * end and close both go through writeEnd, which measures elapsed time, takes a second snapshot and
 * writes one line built by endLine. The begun_ and ended_ flags keep each begin to at most one end
 * line. The free functions format loads, pack sets, days and the front blocks.
 */
#include "shipment/compute_telemetry.h"

#include <algorithm>
#include <tuple>

#include "core/clock.h"
#include "core/debug_log.h"
#include "core/text.h"
#include "drawing/load_figures.h"
#include "load/ctr_load.h"
#include "orders/order_pack.h"
#include "session/input_trace.h"
#include "solver/rows/row_plan.h"
#include "solver/skeleton/ba.h"

namespace {

WStr num(int64_t v) { return intText64(v, false, 1); }
// A number with 0 as an empty text.
WStr numOrEmpty(int64_t v) { return intText64(v, false, 0); }

// How many blocks frontBlocksText lists at most.
constexpr size_t kFrontBlocks = 8;

}  // namespace

WStr loadMetricsText(const CtrLoad& load) {
    int64_t uaCount = 0;
    // Units are summed over every block's layout.
    for (const auto& entry : load.baMap) uaCount += static_cast<int64_t>(entry.second.layout.uas.size());
    return u"vfrPms=" + m3Text(loadedVolume(load, 0), 2) + u", vfrOms=" + m3Text(loadedVolume(load, 1), 2) +
           u", baCount=" + num(static_cast<int64_t>(load.baMap.size())) + u", uaCount=" + num(uaCount) +
           u", sectionCount=" + num(load.ctrLit.sectionCount()) + u", ctrLitQok=" + yesNoText(load.ctrLit.qOk);
}

WStr daysRangeText(const std::vector<int32_t>& days) {
    if (days.empty()) return u"-";
    // For days {0, 5} this gives "~5", since numOrEmpty prints 0 as empty; for {3, -1} it gives
    // "-1~3".
    const auto [lo, hi] = std::minmax_element(days.begin(), days.end());
    return numOrEmpty(*lo) + u"~" + numOrEmpty(*hi);
}

WStr packLineText(const OrderPack& pack, int32_t index) {
    return u"pack[" + num(index) + u"] " + pack.shortText() + u", dayShipment=" +
           numOrEmpty(pack.bestShipDay().first);
}

WStr packMetricsText(const OrderPackSet& packs) {
    WStr text = u"[";
    for (size_t i = 0; i < packs.packs.size(); ++i) {
        if (i > 0) text += u"; ";
        text += packLineText(packs.packs[i], static_cast<int32_t>(i));
    }
    return text + u"]";
}

WStr blockPosText(const BlockPos& pos) {
    // Cast to unsigned first, so a coordinate of -1 prints as 65535.
    const auto u16 = [](int16_t v) { return num(static_cast<uint16_t>(v)); };
    return u"(" + u16(pos.x0) + u"," + u16(pos.z0) + u"," + u16(pos.y) + u")";
}

WStr frontBlocksText(const CtrLoad& load) {
    struct Entry {
        int16_t z0;
        int16_t x0;
        const Ba* ba;
    };
    std::vector<Entry> entries;
    entries.reserve(load.baMap.size());
    // Entries point into baMap, so they are valid only while the map is not changed during this
    // call.
    for (const auto& [iib, ba] : load.baMap) entries.push_back({ba.cPos().z0, ba.cPos().x0, &ba});
    const size_t n = std::min(kFrontBlocks, entries.size());
    // Blocks in ascending id order stay so among equal positions.
    std::partial_sort(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(n), entries.end(),
                      [](const Entry& a, const Entry& b) {
                          return std::tie(a.z0, a.x0, a.ba->iib) < std::tie(b.z0, b.x0, b.ba->iib);
                      });
    WStr text = u"[";
    for (size_t i = 0; i < n; ++i) {
        const Ba& ba = *entries[i].ba;
        if (i > 0) text += u"; ";
        text += u"iib=" + num(ba.iib) + u", pos=" + blockPosText(ba.cPos()) + u", h=" + num(ba.b().baseHeight) +
                u", jb=" + num(ba.jb);
    }
    return text + u"]";
}

WStr computeSnapshotText(const MemoryStatus& s) {
    return replayMemoryStatus(s) + u", peakWorkingSetMb=" + num(s.peakWorkingSetMb) + u", activeCpu=" +
           num(s.activeProcessorCount) + u", logicalCpu=" + num(s.logicalProcessorCount) + u", simdLevel=" +
           num(s.simdLevel);
}

void ComputeTelemetry::begin(const WStr& name, const WStr& detail) {
    name_ = name;
    detail_ = detail;
    // begin also clears ended_, so a scope that has ended or closed can be begun again.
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
    // ended_ is set before the line is written, so a throw from logging still counts as ended and
    // close will not write again.
    ended_ = true;
    debugLog(endLine(name_, status, elapsed, detail_, result, computeSnapshotText(before_), computeSnapshotText(after)));
    traceMark(u"compute end name=" + name_ + u" status=" + status);
}

void ComputeTelemetry::end(const WStr& result) {
    // Without begin, or after an end line, nothing is written.
    if (!begun_ || ended_) return;
    writeEnd(u"ok", result);
}

void ComputeTelemetry::close() {
    if (begun_ && !ended_) {
        // Swallowed because close runs from the destructor, which must not throw.
        try {
            writeEnd(u"aborted", WStr());
        } catch (...) {
        }
    }
    // Cleared even when nothing was written, so a later close does nothing.
    begun_ = false;
}
