#pragma once
// The doors through which the edit operations hand their records to the
// replay log: one call per edit that passed validation, with the record (its
// anchors filled), the outcome of a unit edit and the English and Chinese
// change texts. The writer that turns them into "CtrLoadEdit", "BaEdit" and
// "UaEdit" lines of replay_log.txt registers itself as the sink at start-up
// (replayCaptureStartUp); with no sink registered every door does nothing.
//
// The records are only passed through here (they are the edit folder's);
// the sink reads them during the call and keeps a copy if it needs one.
// Main thread only.
#include <functional>
#include <variant>

#include "core/wstr.h"

struct CtrLoadEdit;
struct BaEdit;
struct UaEdit;
struct EditOutcome;

// One edit handed to the log.
struct EditLogEntry {
    const char16_t* type = u"";  // u"CtrLoadEdit", u"BaEdit" or u"UaEdit"
    std::variant<const CtrLoadEdit*, const BaEdit*, const UaEdit*> record;
    const EditOutcome* outcome = nullptr;  // unit edits only; null otherwise
    const WStr* textEn = nullptr;
    const WStr* textZh = nullptr;
};

using EditLogSink = std::function<void(const EditLogEntry&)>;

// Registers the sink (an empty function removes it) and returns the one it
// replaces.
EditLogSink setEditLogSink(EditLogSink sink);
bool qEditLogSink();

// Hand a block edit, a layer edit or a unit edit with its outcome to the
// registered sink; nothing without one.
void logCtrLoadEdit(const CtrLoadEdit& edit, const WStr& textEn, const WStr& textZh);
void logBaEdit(const BaEdit& edit, const WStr& textEn, const WStr& textZh);
void logUaEdit(const UaEdit& edit, const EditOutcome& outcome, const WStr& textEn, const WStr& textZh);
