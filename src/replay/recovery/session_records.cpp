/*
 * Writes the PageChange and DisplayEnv records. Each takes a time stamp and draws a step id only
 * while records are on. It then writes a note line, builds its record line by hand, traces it,
 * writes it when records are on and updates the step counters. The display collector lives in a
 * function-local static, which setDisplayEnvCollector swaps for tests.
 */
#include "replay/recovery/session_records.h"

#include <utility>

#include "config/account_profile.h"
#include "config/settings.h"
#include "core/clock.h"
#include "core/text.h"
#include "session/display_env.h"
#include "session/input_trace.h"
#include "session/replay_manifest.h"
#include "session/replay_record_log.h"
#include "session/replay_session_state.h"
#include "session/step_counters.h"

using nlohmann::json;

namespace {

DisplayEnvCollector& collectorSlot() {
    // Built on first use with displayEnvJson, so the default is in place before any swap.
    static DisplayEnvCollector collector = [] { return displayEnvJson(); };
    return collector;
}

WStr textMember(const char16_t* key, const WStr& value) {
    // Produces ,"key":"value" with the value escaped; the caller's line must already be open and
    // must be closed with "}".
    return WStr(u",\"") + key + u"\":\"" + jsonEscapeText(value) + u"\"";
}

// Needs both a log path and the qReplayLog setting; otherwise step ids stay 0 and only notes are
// written.
bool recordsOn() { return !gReplayLogPath.empty() && theSettings.ui.qReplayLog.value; }

bool isEmptyDisplay(const json& display) {
    return display.is_null() || ((display.is_object() || display.is_array()) && display.empty());
}

}  // namespace

DisplayEnvCollector setDisplayEnvCollector(DisplayEnvCollector collector) {
    return std::exchange(collectorSlot(), std::move(collector));
}

void logPageChange(const WStr& page, const WStr& pageTitle) {
    const WStr stamp = nowLogStamp();
    // The shared counter advances only when records are on, so stepId 0 marks a record that is not
    // written.
    const uint32_t stepId = recordsOn() ? ++gReplayStepCounter : 0;
    const WStr heading = theAccountProfile.chineseUi ? u"=== 页面 [" : u"=== Page [";
    writeReplayNoteLines(heading + pageTitle + u"] ===\n" + stamp);
    WStr line = replayRecordHead(u"PageChange", stamp, stepId);
    line += textMember(u"page", page);
    line += textMember(u"pageTitle", pageTitle);
    line += u"}";
    traceRecord(stepId, u"PageChange", WStr(), stamp);
    if (recordsOn()) writeReplayRecord(wstrToUtf8(line) + "\n");
    updateReplayStepCounters(u"PageChange", page, stepId, false);
}

void logDisplayEnv() {
    if (gDisplayEnvLogged) return;
    const DisplayEnvCollector& collect = collectorSlot();
    const json display = collect ? collect() : json();
    // Returning before gDisplayEnvLogged is set lets a later call retry once the collector has
    // data.
    if (isEmptyDisplay(display)) return;
    const WStr stamp = nowLogStamp();
    const uint32_t stepId = recordsOn() ? ++gReplayStepCounter : 0;
    // The manifest is updated only when a bundle folder is set; a null manifest is made an object
    // first so the member can be assigned.
    if (!gReplayBundleDir.empty()) {
        if (!gReplayManifest.is_object()) gReplayManifest = json::object();
        gReplayManifest["displayEnv"] = display;
        saveReplayManifest();
    }
    writeReplayNoteLines(stamp + u": " + displayEnvLabel(display));
    WStr line = replayRecordHead(u"DisplayEnv", stamp, stepId);
    line += u",\"display\":" + utf8ToWStr(display.dump(-1, ' ', false, json::error_handler_t::replace));
    line += u"}";
    traceRecord(stepId, u"DisplayEnv", WStr(), stamp);
    if (recordsOn()) writeReplayRecord(wstrToUtf8(line) + "\n");
    updateReplayStepCounters(u"DisplayEnv", WStr(), stepId, false);
    gStartupPhase = false;
    gDisplayEnvLogged = true;
}
