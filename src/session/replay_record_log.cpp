/*
 * Writes replay_log.txt. Record lines are built by hand as UTF-16 JSON text from a head and
 * escaped members, converted to UTF-8 and appended through writeReplayRecord. Step ids come from
 * gReplayStepCounter through takeStepId, which is gated like recordsOn on a log path and
 * qReplayLog. Notes skip that gate. logSessionStart writes, in order, the note, the manifest
 * members, the record line, the trace line and the step counters.
 */
#include "session/replay_record_log.h"

#include <nlohmann/json.hpp>

#include "config/account_profile.h"
#include "config/settings.h"
#include "core/clock.h"
#include "core/text.h"
#include "platform/path_text.h"
#include "session/bundle_files.h"
#include "session/input_trace.h"
#include "session/replay_capture.h"
#include "session/replay_manifest.h"
#include "session/replay_record_keys.h"
#include "session/replay_session_state.h"
#include "session/step_counters.h"

namespace {

// The next step id while records are written, else 0.
uint32_t takeStepId() {
    // Returning 0 leaves the counter unchanged, and replayRecordHead then leaves stepId out.
    if (gReplayLogPath.empty() || !theSettings.ui.qReplayLog.value) return 0;
    // Pre-increment: the first record after logOpen gets 1.
    return ++gReplayStepCounter;
}

bool recordsOn() { return !gReplayLogPath.empty() && theSettings.ui.qReplayLog.value; }

void appendReplayLine(const WStr& text) { writeReplayRecord(wstrToUtf8(text) + "\n"); }

}  // namespace

WStr jsonEscapeText(const WStr& text) {
    static const char16_t* const kHex = u"0123456789abcdef";
    WStr out;
    out.reserve(text.size() + 8);
    for (const char16_t c : text) {
        switch (c) {
            case u'\t': out += u"\\t"; break;
            case u'\n': out += u"\\n"; break;
            case u'\r': out += u"\\r"; break;
            case u'"': out += u"\\\""; break;
            case u'\\': out += u"\\\\"; break;
            default:
                if (c < 0x20) {
                    // Any other control character as \u00XX, so that every
                    // record line stays JSON a strict reader accepts.
                    out += u"\\u00";
                    out += kHex[c >> 4];
                    out += kHex[c & 15];
                } else {
                    // All other units, surrogates included, are copied as they are, so pairs stay
                    // whole for the UTF-8 conversion.
                    out += c;
                }
        }
    }
    return out;
}

WStr recordMemberHead(const char* key) {
    WStr head = u",\"";
    // Each byte is widened on its own, which keeps the text unchanged only for ASCII keys.
    for (const char* c = key; *c != '\0'; ++c) head += static_cast<char16_t>(static_cast<unsigned char>(*c));
    head += u"\":";
    return head;
}

WStr recordTextMember(const char* key, const WStr& value) {
    return recordMemberHead(key) + u"\"" + jsonEscapeText(value) + u"\"";
}

WStr replayRecordHead(const WStr& recordType, const WStr& timestamp, uint32_t stepId) {
    WStr head = u"{\"v\":1";
    if (stepId != 0) head += u",\"stepId\":" + utf8ToWStr(std::to_string(stepId));
    head += u",\"timestamp\":\"" + jsonEscapeText(timestamp) + u"\"";
    head += recordTextMember(record_key::kType, recordType);
    return head;
}

void writeReplayRecord(const std::string& utf8Line) {
    if (gReplayLogPath.empty()) return;
    // A successful append returns at once; only failures reach the steps below.
    if (writeFileBytes(pathFromText(gReplayLogPath), utf8Line, true)) return;
    // logOpen clears this flag, so each session records at most one write issue.
    if (gReplayLogWriteFailed) return;
    gReplayLogWriteFailed = true;
    addCaptureIssue(u"replay_log_write_error", gReplayLogPath);
    // The save carries the new capture issue into manifest.json.
    saveReplayManifest();
}

void writeReplayNoteLines(const WStr& text) {
    if (gReplayLogPath.empty() || text.empty()) return;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(u'\n', start);
        if (end == WStr::npos) end = text.size();
        // An empty piece, as between two line feeds, still becomes a "# " line.
        WStr piece = text.substr(start, end - start);
        // Every "\r" is removed, not only the one before a line feed.
        std::erase(piece, u'\r');
        appendReplayLine(u"# " + piece);
        start = end + 1;  // a final line feed ends the loop without a further line
    }
}

void replayNote(const WStr& /*source*/, const WStr& text) { writeReplayNoteLines(nowLogStamp() + u": " + text); }

void logSessionStart(const WStr& sourceType, const WStr& sourceFile) {
    const WStr stamp = nowLogStamp();
    // The id is taken first, so the record line, the trace line and the step counters all use the
    // same id, which may be 0.
    const uint32_t stepId = takeStepId();
    writeReplayNoteLines(u"[" + stamp + u"] Session Start: " + sourceType + u" - " + sourceFile);
    if (!gReplayBundleDir.empty()) {
        // A manifest that is not an object is replaced so the member assignments below cannot
        // fail.
        if (!gReplayManifest.is_object()) gReplayManifest = nlohmann::json::object();
        gReplayManifest["sourceType"] = wstrToUtf8(sourceType);
        gReplayManifest["sourceFile"] = wstrToUtf8(sourceFile);
        saveReplayManifest();
    }
    WStr line = replayRecordHead(u"SessionStart", stamp, stepId);
    line += recordTextMember("sourceType", sourceType);
    line += recordTextMember("sourceFile", sourceFile);
    line += recordTextMember("bundleVersion", utf8ToWStr(kReplayBundleVersion));
    line += recordTextMember("account", theAccountProfile.code);
    line += recordTextMember("accountVersion", theAccountProfile.version);
    line += recordTextMember("appTitle", theAccountProfile.title);
    line += recordTextMember("buildCommit", utf8ToWStr(buildCommitId()));
    line += u",\"buildDirty\":false";
    // "buildTimeUtc" is left out when the build has no time, as outside a git checkout.
    if (!buildTimeUtc().empty()) line += recordTextMember("buildTimeUtc", utf8ToWStr(buildTimeUtc()));
    line += u"}";
    // The trace line is written even while records are off.
    traceRecord(stepId, u"SessionStart", u"", stamp);
    if (recordsOn()) appendReplayLine(line);
    updateReplayStepCounters(u"SessionStart", sourceType, stepId, true);
}
