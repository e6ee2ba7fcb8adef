/*
 * Decides whether a UI operation gets a screenshot and queues one through a host callback. A
 * request first passes the settings and session checks, then a memory check through a replaceable
 * reader. Under memory pressure the request is dropped, and only the first drop of the session is
 * noted. Otherwise the shot is listed in the manifest as "queued" before the callback gets its
 * full path.
 */
#include "session/replay_shots.h"

#include <filesystem>
#include <nlohmann/json.hpp>
#include <utility>

#include "config/settings.h"
#include "core/clock.h"
#include "core/debug_log.h"
#include "core/text.h"
#include "platform/path_text.h"
#include "session/bundle_files.h"
#include "session/replay_capture.h"
#include "session/replay_manifest.h"
#include "session/replay_session_state.h"

namespace fs = std::filesystem;
using nlohmann::json;

std::function<void(const WStr&)> gReplayShotCallback;

namespace {

ReplayMemoryReader& readerSlot() {
    // A function-local static, so the default reader exists on first use and setReplayMemoryReader
    // can swap it in place.
    static ReplayMemoryReader reader = [] { return readMemoryStatus(); };
    return reader;
}

bool contains(const WStr& text, const char16_t* part) { return text.find(part) != WStr::npos; }

}  // namespace

ReplayMemoryReader setReplayMemoryReader(ReplayMemoryReader reader) {
    // Returns the previous reader so a test can put it back afterwards.
    return std::exchange(readerSlot(), std::move(reader));
}

bool skipsReplayShot(const WStr& op, bool startupPhase) {
    if (startupPhase) {
        for (const char16_t* quiet :
             {u"UpdateArtFilters", u"ToggleOmsDisplay", u"ToggleAncDisplay", u"NewShipment", u"SwitchShipmentPage"})
            if (op == quiet) return true;
    }
    // This substring rule holds in and out of the start-up phase.
    return contains(op, u"Hover") || contains(op, u"Tooltip") || contains(op, u"Preview");
}

void requestReplayShot(const WStr& recordType, const WStr& label, int32_t stepId) {
    if (!theSettings.ui.qReplayLog.value || !theSettings.ui.qReplayLogShots.value) return;
    if (gReplayLogOff || gReplayBundleDir.empty() || gSessionClosed) return;
    // Step 0 is what record writers take when no record log exists, so an unnumbered record never
    // gets a shot.
    if (!gReplayShotCallback || stepId == 0) return;

    const ReplayMemoryReader& read = readerSlot();
    // An empty reader yields a default-constructed MemoryStatus.
    const MemoryStatus status = read ? read() : MemoryStatus();
    // Any non-zero pressure level drops the request; gShotSuppressionNoted keeps the note, issue
    // and save to one per session.
    if (memoryPressureLevel(status) != 0) {
        if (!gShotSuppressionNoted) {
            gShotSuppressionNoted = true;
            const WStr text = replayMemoryStatus(status);
            debugLog(u"Replay screenshots suppressed by memory pressure: " + text);
            addCaptureIssue(u"shot_suppressed_low_memory", text);
            saveReplayManifest();
        }
        return;
    }

    if (!gReplayManifest.is_object()) gReplayManifest = json::object();
    gReplayManifest["captureShots"] = true;
    // For step 7, record type "UiOp" and label "ClickBlock", the name is "0007_" followed by
    // fileNameSafe("UiOp_ClickBlock") and ".png".
    const WStr name = zeroPadded(stepId, 4) + u"_" + fileNameSafe(recordType + u"_" + label) + u".png";
    const fs::path folder = pathFromText(gReplayBundleDir) / "shots";
    const fs::path file = folder / pathFromText(name);
    try {
        makeDirectories(folder);
        json& shots = gReplayManifest["shots"];
        if (!shots.is_array()) shots = json::array();
        json entry = json::object();
        entry["recordType"] = wstrToUtf8(recordType);
        entry["label"] = wstrToUtf8(label);
        entry["stepId"] = stepId;
        entry["bundlePath"] = wstrToUtf8(bundleRelativePath(file));
        entry["captureMode"] = "queued";
        entry["queuedAt"] = wstrToUtf8(nowLogStamp());
        shots.push_back(std::move(entry));
        saveReplayManifest();
    } catch (...) {
        addCaptureIssue(u"shot_manifest_error", name);
        saveReplayManifest();
    }
    // The host writes the PNG, so the listed file may not exist yet when the manifest names it.
    gReplayShotCallback(pathText(file));
}
