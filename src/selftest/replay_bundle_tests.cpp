/*
 * Replay-bundle self-tests that run against the live logger, each inside
 * withInputTraceTestSession. openSessionIn points logOpen at a session folder. logSessionStart,
 * logUiOp and the capture calls then write into the bundle that replayBundleDir reports, and
 * logClose packs that bundle. The tests read the bundle between calls, so liveBundle is queried
 * while the session is open. After logClose the same query gives the packed .zip.
 * jsonArrayHasEntry searches manifest arrays for the write-failure test.
 */
#include "selftest/replay_bundle_tests.h"

#include <filesystem>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "core/wstr.h"
#include "platform/path_text.h"
#include "session/bundle_files.h"
#include "session/replay_capture.h"
#include "session/replay_record_log.h"
#include "session/replay_session.h"
#include "session/replay_session_close.h"
#include "session/replay_session_state.h"
#include "session/ui_op_record.h"
#include "selftest/input_trace_session.h"
#include "selftest/test_files.h"
#include "workbook/zip/zip_extract.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// The one UI operation these tests record.
void recordToggleAnb() { logUiOp(u"ToggleAnb", u"{\"visible\":true}", u"Toggle ANB", u"Toggle ANB"); }

// Opens the session whose bundle lies in the folder.
void openSessionIn(const fs::path& folder) { logOpen(pathText(folder / "session")); }

// Resolved on every call, because the reported path changes from the open folder to the archive at
// close.
fs::path liveBundle() { return pathFromText(replayBundleDir()); }

bool holds(const std::string& bytes, const std::string& text) { return bytes.find(text) != std::string::npos; }

// Returns false when tail is longer than text, so a name shorter than "_open" never matches.
bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Writes the bytes as the whole file (binary, truncating, no line end).
void writeWholeFile(const fs::path& path, const std::string& bytes) {
    // A failed write ends the test through expectTrue.
    expectTrue(writeFileBytes(path, bytes, false), "failed to write the test's file");
}

}  // namespace

bool jsonArrayHasEntry(const json& object, const std::string& arrayKey, const std::string& memberKey,
                       const std::string& text) {
    // Input that is not an object returns false before find is called, so arrays and scalars never
    // match.
    if (!object.is_object()) return false;
    const auto array = object.find(arrayKey);
    if (array == object.end() || !array->is_array()) return false;
    for (const json& element : *array) {
        if (!element.is_object()) continue;
        const auto member = element.find(memberKey);
        // For example, {"captureIssues":[{"issue":"replay_log_write_error"}]} matches arrayKey
        // "captureIssues", memberKey "issue" and that text.
        if (member != element.end() && member->is_string() && member->get<std::string>() == text) return true;
    }
    return false;
}

void testReplayLogReadableBeforeClose() {
    withInputTraceTestSession("replay_log_active_read_test", [](const fs::path& folder) {
        openSessionIn(folder);
        // The start record and the UI operation below must both be in the file before logClose,
        // which shows that records reach the log as they happen.
        logSessionStart(u"UnitTest", u"input.xlsx");
        recordToggleAnb();
        const fs::path log = liveBundle() / "replay_log.txt";
        expectTrue(fs::exists(log), "active replay log should exist before logClose");
        const std::string bytes = readTestFileBytes(log);
        expectTrue(holds(bytes, "\"type\":\"SessionStart\""),
                   "active replay log should contain session start before logClose");
        expectTrue(holds(bytes, "\"op\":\"ToggleAnb\""),
                   "active replay log should contain UI operation before logClose");
        // Closes inside the lambda, so the session ends before the helper cleans up.
        logClose();
    });
}

void testReplayLogWriteFailureMarksCaptureIncomplete() {
    withInputTraceTestSession("replay_log_write_failure_test", [](const fs::path& folder) {
        openSessionIn(folder);
        const fs::path bundle = liveBundle();
        // A folder in the log's place: the next append cannot open the file.
        fs::remove(bundle / "replay_log.txt");
        fs::create_directory(bundle / "replay_log.txt");
        // This record triggers the append that cannot open the log, and the manifest is read right
        // after it.
        recordToggleAnb();
        const json manifest = readJsonFile(bundle / "manifest.json");
        // A missing or non-boolean member ends the test with the JSON
        // library's type error ("type must be boolean, but is ...").
        const json incomplete =
            manifest.is_object() && manifest.contains("captureIncomplete") ? manifest["captureIncomplete"] : json();
        expectTrue(incomplete.get<bool>(), "replay log write failure should mark bundle capture incomplete");
        // The entry's "issue" member must equal "replay_log_write_error".
        expectTrue(jsonArrayHasEntry(manifest, "captureIssues", "issue", "replay_log_write_error"),
                   "replay log write failure should be recorded in capture issues");
        logClose();
    });
}

void testReplayBundleWritersInertAfterClose() {
    // The late input lies in the working folder, outside the session folder, so removing the
    // session folder leaves it in place. The catch block below deletes it on failure.
    const fs::path lateInput = "replay_bundle_writers_inert_late_input.xlsx";
    withInputTraceTestSession("replay_bundle_writers_inert_after_close_test", [&](const fs::path& folder) {
        try {
            fs::remove(lateInput);
            fs::create_directories(folder);
            const WStr order = pathText(folder / "order.xlsx");
            createTempFile(order);
            openSessionIn(folder);
            logSessionStart(u"UnitTest", order);
            captureReplayInput(order, u"order");
            logClose();

            // After a clean close the bundle path must be a regular file, the zip, and no longer a
            // folder.
            expectTrue(fs::is_regular_file(fs::status(liveBundle())),
                       "clean close should package the bundle into a zip file");
            // The folder is removed before the post-close calls, so any of them that still wrote
            // would recreate it.
            fs::remove_all(folder);
            createTempFile(pathText(lateInput));
            captureReplayInput(pathText(lateInput), u"shipment_template");
            recordToggleAnb();
            logSessionStart(u"UnitTest", pathText(lateInput));
            expectTrue(!fs::exists(folder), "post-close logging must not resurrect the removed bundle folder");
            fs::remove_all(folder);
            fs::remove(lateInput);
        } catch (...) {
            std::error_code ignored;
            // Uses the error_code overload, so a failed removal cannot replace the exception being
            // rethrown.
            fs::remove(lateInput, ignored);
            throw;
        }
    });
}

void testBundleFolderOpenMarkerNaming() {
    withInputTraceTestSession("bundle_open_marker_test", [](const fs::path& root) {
        openSessionIn(root);
        const fs::path live = liveBundle();
        expectTrue(endsWith(live.filename().string(), "_open"), "live bundle folder should carry the _open marker");
        recordToggleAnb();
        logClose();

        // Queried again after close, it now gives the archive path.
        const fs::path archive = liveBundle();
        expectTrue(!endsWith(archive.filename().string(), "_open"), "clean close should drop the _open marker");
        expectTrue(archive.extension() == ".zip", "clean close should package the bundle into a single .zip");
        expectTrue(fs::exists(archive), "the packaged .zip bundle should exist");
        expectTrue(!fs::exists(live), "the _open folder should be gone after packaging");
        WStr error;
        // Extracting shows that the archive can be read back; manifest.json must be among its
        // files.
        expectTrue(zipExtractToFolder(archive, root / "verify_extract", error), "packaged bundle zip should extract");
        expectTrue(fs::exists(root / "verify_extract" / "manifest.json"),
                   "packaged bundle zip should contain manifest.json");
    });
}

void testLoggerBundleCapturesEachDistinctSave() {
    withInputTraceTestSession("logger_bundle_multisave_test", [](const fs::path& root) {
        fs::create_directories(root);
        openSessionIn(root);
        logSessionStart(u"UnitTest", u"input.xlsx");
        const fs::path bundle = liveBundle();
        const fs::path outputs = bundle / "outputs";
        const fs::path inputs = bundle / "inputs";

        const fs::path shipment = root / "multisave_shipment.mrwd.xlsx";
        // Counts are compared with their values before the saves, since the outputs folder may
        // already hold files.
        const size_t outputsBefore = countFolderFiles(outputs);
        writeWholeFile(shipment, "shipment-save-v1");
        captureReplayOutput(pathText(shipment), u"shipment");
        expectTrue(countFolderFiles(outputs) == outputsBefore + 1, "first save captures one output");
        expectTrue(fs::exists(bundle / "manifest.json"), "bundle manifest should exist after first save");
        expectTrue(holds(readTestFileBytes(bundle / "manifest.json"), "\"ramTotalMB\""),
                   "manifest should capture system hardware (ramTotalMB)");

        // Changed, longer content adds a second captured copy.
        writeWholeFile(shipment, "shipment-save-v2-edited-and-longer");
        captureReplayOutput(pathText(shipment), u"shipment");
        expectTrue(countFolderFiles(outputs) == outputsBefore + 2,
                   "edited re-save (changed content) captures a second output");
        // Byte-identical content again leaves the count at its previous value plus 2.
        captureReplayOutput(pathText(shipment), u"shipment");
        expectTrue(countFolderFiles(outputs) == outputsBefore + 2, "byte-identical re-save is deduped");

        const fs::path order = root / "order.xlsx";
        writeWholeFile(order, "order-demand");
        const size_t inputsBefore = countFolderFiles(inputs);
        captureReplayInput(pathText(order), u"order");
        // Two captures of identical bytes add one file. The overwrite then adds a second file for
        // the same path, so deduplication follows content, not path.
        captureReplayInput(pathText(order), u"order");
        expectTrue(countFolderFiles(inputs) == inputsBefore + 1,
                   "byte-identical input repeat dedups to one captured file");
        writeWholeFile(order, "order-demand-overwritten-for-next-shipment");
        captureReplayInput(pathText(order), u"order");
        expectTrue(countFolderFiles(inputs) == inputsBefore + 2,
                   "same input path with changed content captures a second file");
        logClose();
    });
}
