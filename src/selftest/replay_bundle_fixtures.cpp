/*
 * Builds replay bundles on disk for the replay self-tests. makeReplayTestManifest produces the
 * base manifest, and addOrderInputToManifest adds an order input with its state entry. The two
 * writers combine a manifest with the placeholder input file and a short replay log. The order
 * input's hash is taken over the byte "x", the content the placeholder stands for.
 */
#include "selftest/replay_bundle_fixtures.h"

#include <vector>

#include "core/sha256.h"
#include "platform/path_text.h"
#include "session/replay_manifest.h"
#include "selftest/test_files.h"

namespace fs = std::filesystem;

namespace {

// inputs/order.xlsx of the bundle, the byte "x" standing for the captured
// order workbook.
void writePlaceholderOrderInput(const fs::path& bundle) {
    // Creating the inputs folder also creates the bundle folder itself.
    fs::create_directories(bundle / "inputs");
    createTempFile(pathText(bundle / "inputs" / "order.xlsx"));
}

}  // namespace

nlohmann::json makeReplayTestManifest(const std::string& bundleVersion) {
    nlohmann::json m = nlohmann::json::object();
    m["bundleVersion"] = bundleVersion.empty() ? std::string(kReplayBundleVersion) : bundleVersion;
    m["recoveryCapabilities"] = {{"capturedInputs", true},
                                 {"contentVersionedInputs", true},
                                 {"stateSidecars", true},
                                 {"outputCapture", true}};
    const nlohmann::json build = replayBuildInfo();
    // Copies every build identity member to the top level, overwriting any member of the same name
    // set above.
    for (auto it = build.begin(); it != build.end(); ++it) m[it.key()] = it.value();
    m["captureIncomplete"] = false;
    m["captureIssues"] = nlohmann::json::array();
    m["inputs"] = nlohmann::json::array();
    m["outputs"] = nlohmann::json::array();
    m["states"] = nlohmann::json::array();
    return m;
}

void addOrderInputToManifest(nlohmann::json& manifest) {
    manifest["inputs"].push_back({{"kind", "order"},
                                  {"originalPath", "C:/client/order.xlsx"},
                                  {"bundlePath", "inputs/order.xlsx"},
                                  {"sha256", sha256Hex(std::string_view("x"))}});
    // Only the state entry's path is listed; no state file is written.
    manifest["states"].push_back({{"bundlePath", "state/000001_SessionStart.json"}});
}

void writeRecoveryCandidateBundle(const fs::path& bundle, const std::string& sessionStatus) {
    writePlaceholderOrderInput(bundle);
    nlohmann::json m = makeReplayTestManifest("");
    m["sessionStatus"] = sessionStatus;
    m["sessionId"] = bundle.filename().string();
    m["createdAt"] = "2026-06-19 00:00:00";
    m["lastRecordAt"] = "2026-06-19 00:00:01";
    m["stepCount"] = 2;
    addOrderInputToManifest(m);
    writeJsonTempFile(bundle / "manifest.json", m);
    // Two records with steps 1 and 2 match stepCount 2, and the second record is the crash.
    writeReplayTempFile(bundle / "replay_log.txt",
                        {u"{\"type\":\"SessionStart\",\"stepId\":1,\"stateFingerprint\":{\"mode\":\"noShipment\"}}",
                         u"{\"type\":\"SessionCrash\",\"stepId\":2,\"stateFingerprint\":{\"mode\":\"noShipment\"}}"});
}

fs::path writeCrashedTestBundle(const fs::path& root, const WStr& name) {
    const fs::path bundle = root / pathFromText(name);
    writePlaceholderOrderInput(bundle);
    nlohmann::json m = makeReplayTestManifest("");
    m["sessionStatus"] = "crashed";
    writeJsonTempFile(bundle / "manifest.json", m);
    // Unlike the recovery candidate, this bundle sets no sessionId, times, stepCount or inputs,
    // and its log has only the start record.
    writeReplayTempFile(bundle / "replay_log.txt", {u"{\"type\":\"SessionStart\",\"stepId\":1}"});
    return bundle;
}
