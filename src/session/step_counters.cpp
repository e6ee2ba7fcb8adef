/*
 * Records in the manifest where the session stands after each numbered record, and writes state
 * snapshots for single steps. updateReplayStepCounters sets the counter fields, may call
 * writeReplayState, and then saves the manifest once. That one save also stores the snapshot's
 * "states" entry. The shipment id comes from a callback other code may install.
 */
#include "session/step_counters.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "config/settings.h"
#include "core/clock.h"
#include "core/text.h"
#include "platform/path_text.h"
#include "session/bundle_files.h"
#include "session/replay_capture.h"
#include "session/replay_manifest.h"
#include "session/replay_session_state.h"

using nlohmann::json;

std::function<WStr()> gReplayCurrentShipmentId;

WStr writeReplayState(const WStr& recordType, const WStr& label, uint32_t stepId) {
    // Unlike updateReplayStepCounters, this also stops when the session is closed or qReplayLog is
    // off.
    if (gReplayBundleDir.empty() || gSessionClosed || stepId == 0 || !theSettings.ui.qReplayLog.value) return {};
    try {
        const std::filesystem::path folder = pathFromText(gReplayBundleDir) / "state";
        makeDirectories(folder);
        // For step 12, "UiOp" and label "Undo", the name is "0012_" + fileNameSafe("UiOp_Undo") +
        // ".json"; an empty label leaves out the "_label" part.
        const WStr name = zeroPadded(stepId, 4) + u"_" +
                          fileNameSafe(label.empty() ? recordType : recordType + u"_" + label) + u".json";
        const std::filesystem::path file = folder / wstrToUtf8(name);
        json state = json::object();
        state["v"] = 1;
        state["type"] = "ReplayState";
        state["recordType"] = wstrToUtf8(recordType);
        state["label"] = wstrToUtf8(label);
        state["stepId"] = stepId;
        state["timestamp"] = wstrToUtf8(nowLogStamp());
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        if (!out.is_open()) return {};
        // The snapshot starts with a UTF-8 byte-order mark, followed by the JSON indented by two
        // spaces.
        out << "\xEF\xBB\xBF" << state.dump(2) << "\n";
        out.close();
        if (out.fail()) {  // no half-written snapshot stays behind
            std::error_code ec;
            std::filesystem::remove(file, ec);
            return {};
        }
        // The "states" entry is made only after a complete write, so the manifest never lists a
        // removed file.
        const WStr bundlePath = bundleRelativePath(file);
        json entry = json::object();
        entry["recordType"] = wstrToUtf8(recordType);
        entry["label"] = wstrToUtf8(label);
        entry["stepId"] = stepId;
        entry["bundlePath"] = wstrToUtf8(bundlePath);
        entry["createdAt"] = wstrToUtf8(nowLogStamp());
        // The entry is added in memory only, and the manifest is saved by the caller after this
        // returns.
        if (!gReplayManifest.is_object()) gReplayManifest = json::object();
        json& states = gReplayManifest["states"];
        if (!states.is_array()) states = json::array();
        states.push_back(std::move(entry));
        return bundlePath;
    } catch (...) {
        // Any exception, such as a folder that cannot be made, returns empty after a capture issue
        // naming the type and label.
        addCaptureIssue(u"state_artifact_error", recordType + u" " + label);
        return {};
    }
}

void updateReplayStepCounters(const WStr& recordType, const WStr& label, uint32_t stepId, bool withSnapshot) {
    // Step 0 comes from a session without a record log and changes nothing here.
    if (gReplayBundleDir.empty() || stepId == 0) return;
    if (!gReplayManifest.is_object()) gReplayManifest = json::object();
    gReplayManifest["stepCount"] = gReplayStepCounter;
    gReplayManifest["lastStepId"] = stepId;
    gReplayManifest["lastRecordType"] = wstrToUtf8(recordType);
    // An empty label leaves an earlier lastRecordLabel in place.
    if (!label.empty()) gReplayManifest["lastRecordLabel"] = wstrToUtf8(label);
    gReplayManifest["lastRecordAt"] = wstrToUtf8(nowLogStamp());
    if (gReplayCurrentShipmentId) {
        const WStr id = gReplayCurrentShipmentId();
        // An empty shipment id likewise keeps the previous lastShipmentId.
        if (!id.empty()) gReplayManifest["lastShipmentId"] = wstrToUtf8(id);
    }
    if (withSnapshot) writeReplayState(recordType, label, stepId);
    // One save covers both the counter fields and any new "states" entry.
    saveReplayManifest();
}
