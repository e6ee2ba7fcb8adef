/*
 * Writes edit records into the replay log: the registered sink writeEntry sends each edit-log
 * entry, by its record type, to a writer. Each writer takes one time stamp and a step id, writes a
 * note in the profile's UI language, builds the record line member by member, and ends with the
 * trace line, the append and the step counters.
 */
#include "config/account_profile.h"
#include "config/settings.h"
#include "core/clock.h"
#include "core/text.h"
#include "session/edit_log.h"
#include "session/input_trace.h"
#include "session/replay_record_keys.h"
#include "session/replay_record_log.h"
#include "session/replay_session_state.h"
#include "session/step_counters.h"
#include "replay/capture/capture.h"

namespace {

// A new step id while a replay log is open and recording is on, else 0.
uint32_t takeStepId() {
    // The counter advances only when a record line will also be appended, under the same two
    // conditions as in finishRecord; notes and traces outside recording carry step id 0.
    if (gReplayLogPath.empty() || !theSettings.ui.qReplayLog.value) return 0;
    return ++gReplayStepCounter;
}

// The record line once it is built: its trace line, the append (only while
// recording) and the step counters with a state snapshot.
void finishRecord(const WStr& type, const WStr& stamp, uint32_t stepId, const WStr& line) {
    // The trace line and the step counters run whatever the recording state, with id 0 when not
    // recording.
    traceRecord(stepId, type, WStr(), stamp);
    if (!gReplayLogPath.empty() && theSettings.ui.qReplayLog.value) writeReplayRecord(wstrToUtf8(line) + "\n");
    updateReplayStepCounters(type, WStr(), stepId, true);
}

// Block and load edits: the same steps over either request.
template <class Edit, class Command>
void writeEditRecord(const WStr& type, const Edit& edit, const WStr& summaryEn, const WStr& summaryZh,
                     Command command) {
    // One stamp serves the note, the record head and the trace line, so all three carry the same
    // time.
    const WStr stamp = nowLogStamp();
    const uint32_t stepId = takeStepId();
    writeReplayNoteLines(stamp + u": " + (theAccountProfile.chineseUi ? summaryZh : summaryEn));
    WStr line = replayRecordHead(type, stamp, stepId);
    line += recordMemberHead(record_key::kEdit) + edit.toJson();
    // command is the builder passed in, called on the same edit whose toJson text precedes it.
    line += recordMemberHead(record_key::kCmd) + commandJsonText(command(edit));
    line += recordTextMember(record_key::kSummaryEn, summaryEn);
    line += recordTextMember(record_key::kSummaryZh, summaryZh);
    line += u"}";
    finishRecord(type, stamp, stepId, line);
}

WStr outcomeNote(const EditOutcome& outcome) {
    // Without the Chinese UI the outcome's own text is shown; the Chinese UI uses fixed labels for
    // three statuses and the outcome text for any other.
    if (!theAccountProfile.chineseUi) return u" [" + editOutcomeText(outcome.status) + u"]";
    switch (outcome.status) {
        case kEditApplied: return u" [已应用]";
        case kEditNoOp: return u" [无变化]";
        case kEditBlocked: return u" [已拦截]";
        default: return u" [" + editOutcomeText(outcome.status) + u"]";
    }
}

void writeEntry(const EditLogEntry& entry) {
    if (const auto* const* ctr = std::get_if<const CtrLoadEdit*>(&entry.record)) {
        writeCtrLoadEditRecord(entry.type, **ctr, *entry.textEn, *entry.textZh);
    } else if (const auto* const* ba = std::get_if<const BaEdit*>(&entry.record)) {
        writeBaEditRecord(entry.type, **ba, *entry.textEn, *entry.textZh);
    } else if (const auto* const* ua = std::get_if<const UaEdit*>(&entry.record)) {
        static const EditOutcome kNone;
        // A UaEdit entry without an outcome is written with a default-constructed outcome.
        writeUaEditRecord(**ua, entry.outcome ? *entry.outcome : kNone, *entry.textEn, *entry.textZh);
    }
}

}  // namespace

void writeBaEditRecord(const WStr& type, const BaEdit& edit, const WStr& summaryEn, const WStr& summaryZh) {
    writeEditRecord(type, edit, summaryEn, summaryZh, baEditCommandJson);
}

void writeCtrLoadEditRecord(const WStr& type, const CtrLoadEdit& edit, const WStr& summaryEn,
                            const WStr& summaryZh) {
    writeEditRecord(type, edit, summaryEn, summaryZh, ctrLoadEditCommandJson);
}

void writeUaEditRecord(const UaEdit& edit, const EditOutcome& outcome, const WStr& summaryEn,
                       const WStr& summaryZh) {
    const WStr type = u"UaEdit";
    const WStr stamp = nowLogStamp();
    const uint32_t stepId = takeStepId();
    const WStr summary = theAccountProfile.chineseUi ? summaryZh : summaryEn;
    writeReplayNoteLines(stamp + u": " + summary + outcomeNote(outcome));
    WStr line = replayRecordHead(type, stamp, stepId);
    line += recordMemberHead(record_key::kEdit) + edit.toJson();
    WStr result = recordTextMember(record_key::kStatus, editOutcomeText(outcome.status));
    if (!outcome.reason.empty()) result += recordTextMember(record_key::kReason, outcome.reason);
    // With only a status member, its text ",\"status\":..." turns into "{\"status\":...", closed
    // by the brace below.
    result[0] = u'{';  // the first member's comma opens the object
    line += recordMemberHead(record_key::kResult) + result + u"}";
    line += recordMemberHead(record_key::kCmd) + commandJsonText(uaEditCommandJson(edit));
    line += recordTextMember(record_key::kSummaryEn, summaryEn);
    line += recordTextMember(record_key::kSummaryZh, summaryZh);
    line += u"}";
    finishRecord(type, stamp, stepId, line);
}

void replayCaptureStartUp() { setEditLogSink(writeEntry); }
