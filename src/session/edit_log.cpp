/*
 * Keeps one sink in a function-local static reached through sinkSlot, and wraps each edit in an
 * EditLogEntry that points at the caller's objects.
 */
#include "session/edit_log.h"

#include <utility>

namespace {

EditLogSink& sinkSlot() {
    static EditLogSink sink;
    return sink;
}

// The entry points at the caller's arguments, so it is valid only during this call.
void hand(const EditLogEntry& entry) {
    const EditLogSink& sink = sinkSlot();
    if (sink) sink(entry);
}

}  // namespace

// exchange returns the previous sink, so a caller can put it back later.
EditLogSink setEditLogSink(EditLogSink sink) { return std::exchange(sinkSlot(), std::move(sink)); }

bool qEditLogSink() { return static_cast<bool>(sinkSlot()); }

void logCtrLoadEdit(const CtrLoadEdit& edit, const WStr& textEn, const WStr& textZh) {
    hand(EditLogEntry{u"CtrLoadEdit", &edit, nullptr, &textEn, &textZh});
}

void logBaEdit(const BaEdit& edit, const WStr& textEn, const WStr& textZh) {
    hand(EditLogEntry{u"BaEdit", &edit, nullptr, &textEn, &textZh});
}

void logUaEdit(const UaEdit& edit, const EditOutcome& outcome, const WStr& textEn, const WStr& textZh) {
    hand(EditLogEntry{u"UaEdit", &edit, &outcome, &textEn, &textZh});
}
