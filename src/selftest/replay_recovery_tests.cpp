/*
 * Checks the replay recovery scan, the compatibility report, the manifest check and the
 * build-mismatch helpers against bundles written into a fresh folder per test. inFreshFolder
 * clears and later removes that folder around a body, and withAccountOne also swaps the global
 * account profile for account 1 and restores it. fixtureBundleReport writes a manifest and a
 * one-line log and returns the parsed report, which the exported helpers below (candidate lookup
 * by index or by name, string search in a JSON array) inspect. Results come back as WStr JSON text
 * and are turned into nlohmann::json through UTF-8 before any check.
 */
#include "selftest/replay_recovery_tests.h"

#include <chrono>
#include <functional>
#include <stdexcept>
#include <vector>

#include <nlohmann/json.hpp>

#include "config/account_profile.h"
#include "core/sha256.h"
#include "core/text.h"
#include "platform/path_text.h"
#include "session/build_compare.h"
#include "session/bundle_version.h"
#include "replay/recovery/recovery_report.h"
#include "replay/recovery/recovery_scan.h"
#include "session/replay_bundle_input.h"
#include "session/replay_capture.h"
#include "session/replay_record_log.h"
#include "session/replay_session.h"
#include "session/replay_session_close.h"
#include "session/replay_session_state.h"
#include "session/ui_op_record.h"
#include "selftest/input_trace_session.h"
#include "selftest/replay_bundle_fixtures.h"
#include "selftest/test_files.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// One SessionStart line whose state fingerprint has mode noShipment; the fixtures use it as their
// whole log.
const WStr kStartLine = u"{\"type\":\"SessionStart\",\"stateFingerprint\":{\"mode\":\"noShipment\"}}";

// The mismatch helpers return JSON array text, so key names are found by substring search.
bool holds(const WStr& text, const WStr& part) { return text.find(part) != WStr::npos; }

// Runs the body in a fresh folder, removed again afterwards, also when the
// body throws (the body's exception goes on).
void inFreshFolder(const fs::path& folder, const fs::path& create, const std::function<void()>& body) {
    // Clearing first keeps leftovers of an earlier failed run out of the body's results.
    fs::remove_all(folder);
    // create is the folder itself or a folder below it such as folder/"inputs"; create_directories
    // makes folder along the way.
    fs::create_directories(create);
    try {
        body();
    } catch (...) {
        // A removal that fails here throws its own error in place of the
        // body's.
        fs::remove_all(folder);
        throw;
    }
    fs::remove_all(folder);
}

// inFreshFolder with the profile of account 1 (English switch off); the
// profile is put back afterwards.
void withAccountOne(const fs::path& folder, const fs::path& create, const std::function<void()>& body) {
    // theAccountProfile is global state read by the code under test, so it is copied whole and
    // restored on both the normal and the throwing path.
    const AccountProfile kept = theAccountProfile;
    try {
        inFreshFolder(folder, create, [&] {
            // Starts from a default profile, so the result depends only on setUp(1, false) and
            // nothing of the earlier profile carries over.
            theAccountProfile = AccountProfile();
            theAccountProfile.setUp(1, false);
            body();
        });
    } catch (...) {
        // Restored after inFreshFolder has already removed the folder and rethrown.
        theAccountProfile = kept;
        throw;
    }
    theAccountProfile = kept;
}

WStr logOf(const fs::path& folder) { return pathText(folder / "replay_log.txt"); }

// The fixture bundle of the report tests: the manifest of the version text
// changed as the test says, written beside the one-line log; returns the
// log's report.
json fixtureBundleReport(const fs::path& folder, const std::string& version, bool captureOrder,
                         const std::function<void(json&)>& change) {
    // The order file goes into folder/"inputs", which the caller must already have made; the tests
    // that pass true create it through withAccountOne's create argument.
    if (captureOrder) createTempFile(pathText(folder / "inputs" / "order.xlsx"));
    json manifest = makeReplayTestManifest(version);
    // change runs on the manifest before it is written, so each test edits only the fields it is
    // about.
    change(manifest);
    writeJsonTempFile(folder / "manifest.json", manifest);
    writeReplayTempFile(folder / "replay_log.txt", {kStartLine});
    return replayCompatibilityReportJson(logOf(folder));
}

// An entry of the manifest's captureIssues list: an issue code and a fixed detail text.
json captureIssue(const char* issue) { return {{"issue", issue}, {"detail", "unit test"}}; }

}  // namespace

// A maxCandidates above INT32_MAX is clamped, e.g. 4294967295 becomes 2147483647; 0 passes through
// unchanged, which the sort test expects to mean no limit.
json scanRecoveryCandidatesForTest(const fs::path& root, const fs::path& excludeBundleDir, uint32_t maxCandidates) {
    const int32_t limit = maxCandidates > INT32_MAX ? INT32_MAX : static_cast<int32_t>(maxCandidates);
    // The scan returns JSON as WStr; it is parsed from UTF-8, and malformed text throws.
    return json::parse(wstrToUtf8(scanReplayRecovery(pathText(root), pathText(excludeBundleDir), limit)));
}

// Returns an empty name on any shape that does not fit: no object, no candidates array, an index
// past its end, a non-object entry, or a missing or non-string bundleDir. Only the last path part
// is kept, so "root/newest_log" yields "newest_log".
WStr recoveryCandidateNameAt(const json& report, size_t index) {
    if (!report.is_object()) return {};
    const auto candidates = report.find("candidates");
    if (candidates == report.end() || !candidates->is_array() || index >= candidates->size()) return {};
    const json& candidate = (*candidates)[index];
    if (!candidate.is_object()) return {};
    const auto dir = candidate.find("bundleDir");
    if (dir == candidate.end() || !dir->is_string()) return {};
    return pathText(pathFromText(dir->get<std::string>()).filename());
}

// Goes through every index with recoveryCandidateNameAt; empty names are skipped, so an empty
// search name never matches.
bool hasRecoveryCandidate(const json& report, const WStr& name) {
    if (!report.is_object()) return false;
    const auto candidates = report.find("candidates");
    if (candidates == report.end() || !candidates->is_array()) return false;
    for (size_t i = 0; i < candidates->size(); ++i) {
        const WStr found = recoveryCandidateNameAt(report, i);
        if (!found.empty() && found == name) return true;
    }
    return false;
}

// allow_exceptions true and ignore_comments false, so malformed report text throws nlohmann's
// parse_error instead of yielding a discarded value.
json replayCompatibilityReportJson(const WStr& replayFile) {
    return json::parse(wstrToUtf8(replayCompatibilityReport(replayFile)), nullptr, true, false);
}

// False when object is not an object or the key is missing or not an array; non-string elements
// are skipped.
bool jsonArrayHasString(const json& object, const std::string& key, const std::string& text) {
    if (!object.is_object()) return false;
    const auto array = object.find(key);
    if (array == object.end() || !array->is_array()) return false;
    for (const json& element : *array) {
        if (element.is_string() && element.get<std::string>() == text) return true;
    }
    return false;
}

// Three levels of comparing two build descriptions: diagnostic keys list each drift, fatal keys
// only those that block replay, and exact keys with exactBuildMatch require every field,
// buildDirty included, to match.
void testReplayBuildVersionMismatchIsDiagnostic() {
    const WStr oldBuild =
        u"{\"account\":\"forp\",\"accountVersion\":\"3.4.10\",\"appTitle\":\"FORP 3.4.10\",\"buildCommit\":\"old\"}";
    const WStr newBuild =
        u"{\"account\":\"forp\",\"accountVersion\":\"3.4.14\",\"appTitle\":\"FORP 3.4.14\",\"buildCommit\":\"new\"}";
    const WStr otherAccount = u"{\"account\":\"benk\",\"accountVersion\":\"3.4.10\"}";
    const WStr exact = u"{\"account\":\"forp\",\"accountVersion\":\"3.4.14\",\"appTitle\":\"FORP 3.4.14\","
                       u"\"buildCommit\":\"abc\",\"buildDirty\":false}";
    const WStr dirty = u"{\"account\":\"forp\",\"accountVersion\":\"3.4.14\",\"appTitle\":\"FORP 3.4.14\","
                       u"\"buildCommit\":\"abc\",\"buildDirty\":true}";
    const WStr drift = diagnosticBuildMismatchKeys(oldBuild, newBuild);
    expectTrue(holds(drift, u"accountVersion"), "Replay build diagnostics should still report accountVersion drift");
    expectTrue(holds(drift, u"buildCommit"), "Replay build diagnostics should still report buildCommit drift");
    // "[]" is the empty JSON array: an accountVersion and commit change alone is not fatal, while
    // a different account is.
    expectTrue(fatalBuildMismatchKeys(oldBuild, newBuild) == u"[]",
               "Replay should allow old same-account client bundles on newer fixed builds");
    expectTrue(holds(fatalBuildMismatchKeys(otherAccount, newBuild), u"account"),
               "Replay should still reject bundles from a different account");
    expectTrue(exactBuildMismatchKeys(exact, exact) == u"[]",
               "Replay exact build match should require identical account/version/title/commit/dirty fields");
    expectTrue(exactBuildMatch(exact, exact),
               "Replay exact source reproduction should pass only for a clean exact build match");
    // exact and dirty differ only in buildDirty, so that must be the reported key.
    expectTrue(holds(exactBuildMismatchKeys(exact, dirty), u"buildDirty"),
               "Replay exact build diagnostics should report dirty-state drift");
    expectTrue(!exactBuildMatch(exact, dirty), "Replay exact source reproduction should fail for dirty builds");
}

// A bundle whose manifest lists one captured masterdata input; with the override set, a relative
// request for that file resolves to the bundle copy.
void testReplayBundleInputOverrideUsesCapturedInput() {
    const fs::path root = "replay_bundle_input_override_test";
    // The outer try clears the override if a check throws between set and clear, so no later test
    // resolves inputs through a removed bundle.
    try {
        inFreshFolder(root, root / "inputs", [&] {
            createTempFile(pathText(root / "inputs" / "masterdata.xlsx"));
            writeReplayTempFile(root / "replay_log.txt", {});
            const std::string manifest =
                R"({"bundleVersion":"1.0","inputs":[{"kind":"masterdata",)"
                R"("originalPath":"C:/client/data/gort/masterdata.xlsx",)"
                R"("bundlePath":"inputs/masterdata.xlsx","sha256":")" +
                sha256Hex(std::string_view("x")) + R"("}]})";
            writeReplayTempFile(root / "manifest.json", {utf8ToWStr(manifest)});

            setReplayInputOverride(pathText(root));
            // The request is a relative Windows path, while the manifest records an absolute
            // originalPath ending in the same data/gort/masterdata.xlsx; the expected result is
            // the canonical path of the bundle copy.
            const WStr captured = resolveBundleInputOverride(u"data\\gort\\masterdata.xlsx", u"masterdata", true);
            clearReplayInputOverride();
            expectTrue(captured == pathText(fs::weakly_canonical(root / "inputs" / "masterdata.xlsx")),
                       "Replay bundle input override should use captured masterdata");

            setReplayInputOverride(pathText(root));
            // No manifest entry has this kind and the last argument is false, so the empty result
            // hands resolution back to the normal path.
            const WStr optional =
                resolveBundleInputOverride(u"data\\gort\\DispatchPlan.xlsx", u"shipment_plan_template", false);
            clearReplayInputOverride();
            expectTrue(optional.empty(), "Optional missing replay input should fall back to normal resolution");
        });
    } catch (...) {
        clearReplayInputOverride();
        throw;
    }
}

// The manifest declares the dual-lattice length format with a 0.1in unit; the check must refuse it
// and name the format in the error.
void testReplayBundleRejectsDualIntegerLengthLattice() {
    const fs::path root = "replay_dual_length_lattice_rejected_test";
    inFreshFolder(root, root, [&] {
        json manifest = makeReplayTestManifest("");
        manifest["lengthQuantization"] = "DualIntegerLatticeV1";
        manifest["calculationLengthUnit"] = "0.1in";
        writeJsonTempFile(root / "manifest.json", manifest);
        writeReplayTempFile(root / "replay_log.txt", {kStartLine});
        WStr error;
        expectTrue(!checkReplayBundleManifest(logOf(root), error),
                   "dual-lattice replay should not be read as millimetres");
        expectTrue(holds(error, u"DualIntegerLatticeV1"), "dual-lattice replay rejection should name its format");
    });
}

// With no manifest, the format is declared on the SessionStart line itself and must still be
// refused.
void testLooseReplayLogRejectsDualIntegerLengthLattice() {
    const fs::path root = "replay_loose_dual_length_lattice_test";
    inFreshFolder(root, root, [&] {
        writeReplayTempFile(root / "replay_log.txt",
                            {u"{\"v\":1,\"stepId\":1,\"type\":\"SessionStart\",\"sourceType\":\"noShipment\","
                             u"\"lengthQuantization\":\"DualIntegerLatticeV1\"}"});
        WStr error;
        expectTrue(!checkReplayBundleManifest(logOf(root), error),
                   "a loose dual-lattice replay log should not be read as millimetres");
        expectTrue(holds(error, u"DualIntegerLatticeV1"), "loose dual-lattice replay rejection should name its format");
        // The same line without lengthQuantization, in a second log of the same folder, must pass;
        // error is reused from the failed call.
        writeReplayTempFile(root / "replay_log_mm.txt",
                            {u"{\"v\":1,\"stepId\":1,\"type\":\"SessionStart\",\"sourceType\":\"noShipment\"}"});
        expectTrue(checkReplayBundleManifest(pathText(root / "replay_log_mm.txt"), error),
                   "a loose millimetre replay log should stay replayable");
    });
}

// Six bundles of three statuses; each row gives the folder, the status written into it and whether
// the scan should list it.
void testReplayRecoveryCandidatesFindOpenAndCrashedBundles() {
    const fs::path root = "replay_recovery_candidates_test";
    withAccountOne(root, root, [&] {
        struct Row {
            const char16_t* folder;
            const char* status;
            bool listed;
            const char* message;
        };
        // Three rows are listed: open, crashed and the non-ASCII folder name; the ended bundle,
        // the excluded current one and the _dev folder are not.
        const std::vector<Row> rows = {
            {u"open_log", "open", true, "recovery candidate scan should include open bundle"},
            {u"crashed_log", "crashed", true, "recovery candidate scan should include crashed bundle"},
            {u"legacy_日志", "open", true,
             "recovery candidate scan should support legacy Chinese-named bundle folders"},
            {u"ended_log", "ended", false, "recovery candidate scan should exclude ended bundles"},
            {u"current_log", "open", false, "recovery candidate scan should exclude the current running bundle"},
            {u"ignored_log_dev", "crashed", false, "recovery candidate scan should exclude replay dev workspaces"},
        };
        for (const Row& row : rows) writeRecoveryCandidateBundle(root / pathFromText(WStr(row.folder)), row.status);
        // current_log is passed as the bundle to exclude, and the limit of 10 is above the six
        // bundles, so it cuts nothing.
        const json report = scanRecoveryCandidatesForTest(root, root / "current_log", 10);
        expectTrue(report.at("candidateCount").get<int64_t>() == 3,
                   "recovery candidate scan should include open/crashed bundles only");
        for (const Row& row : rows) expectTrue(hasRecoveryCandidate(report, row.folder) == row.listed, row.message);
    });
}

// Three open bundles aged by their log's write time; a limit of 2 must keep the two newest in
// order, and 0 must return all three.
void testReplayRecoveryCandidatesSortAndLimit() {
    const fs::path root = "replay_recovery_candidates_sort_test";
    withAccountOne(root, root, [&] {
        const std::vector<std::pair<const char*, int>> bundles = {
            {"oldest_log", 3}, {"middle_log", 2}, {"newest_log", 1}};
        // hours is unused in this loop; it only sets the write times below.
        for (const auto& [name, hours] : bundles) writeRecoveryCandidateBundle(root / name, "open");
        const auto now = fs::file_time_type::clock::now();
        // Sets each replay_log.txt to now minus 3, 2 and 1 hours, so newest_log is the most
        // recent.
        for (const auto& [name, hours] : bundles)
            fs::last_write_time(root / name / "replay_log.txt", now - std::chrono::hours(hours));
        // An empty path excludes no bundle.
        json report = scanRecoveryCandidatesForTest(root, fs::path(), 2);
        expectTrue(report.at("candidateCount").get<int64_t>() == 2,
                   "recovery candidate scan should honor maxCandidates");
        expectTrue(recoveryCandidateNameAt(report, 0) == u"newest_log",
                   "recovery candidate scan should return newest bundle first");
        expectTrue(recoveryCandidateNameAt(report, 1) == u"middle_log",
                   "recovery candidate scan should return second-newest bundle second");
        expectTrue(!hasRecoveryCandidate(report, u"oldest_log"),
                   "recovery candidate scan should omit older bundles beyond the limit");
        report = scanRecoveryCandidatesForTest(root, fs::path(), 0);
        expectTrue(report.at("candidateCount").get<int64_t>() == 3,
                   "recovery candidate scan should treat non-positive maxCandidates as unbounded");
    });
}

// Records a real session (start, captured order input, one UI operation) and reports on the live
// bundle's own log, which must be ready for user recovery with every capability declared.
void testReplayRecoveryCompatibilityReportCurrentBundle() {
    const fs::path root = "replay_recovery_report_current_bundle_test";
    withInputTraceTestSession(root, [](const fs::path& folder) {
        fs::create_directories(folder);
        const WStr order = pathText(folder / "order.xlsx");
        createTempFile(order);
        logOpen(pathText(folder / "session"));
        logSessionStart(u"UnitTest", order);
        captureReplayInput(order, u"order");
        logUiOp(u"ToggleAnb", u"{\"visible\":true}", u"Toggle ANB", u"Toggle ANB");
        const json report = replayCompatibilityReportJson(pathText(pathFromText(replayBundleDir()) / "replay_log.txt"));
        expectTrue(report.at("outcome").get<std::string>() == "verifiedRecoveryReady",
                   "current replay bundle should be recovery-ready");
        expectTrue(report.at("bundleVersionCompatible").get<bool>(), "current bundle version should be compatible");
        const json& capabilities = report.at("capabilities");
        expectTrue(capabilities.at("capturedInputs").get<bool>(),
                   "current replay bundle should report captured inputs");
        expectTrue(capabilities.at("contentVersionedInputs").get<bool>(),
                   "current replay bundle should report SHA-versioned inputs");
        expectTrue(capabilities.at("stateSidecars").get<bool>(), "current replay bundle should report state sidecars");
        expectTrue(report.at("capabilitiesDeclared").get<bool>(),
                   "current replay bundle should declare recovery capabilities");
        logClose();
    });
}

// A log with no manifest is still accepted by the developer check but reported as
// developerReplayOnly for recovery.
void testReplayRecoveryCompatibilityReportLooseLogDeveloperOnly() {
    const fs::path root = "replay_recovery_report_loose_log_test";
    inFreshFolder(root, root, [&] {
        writeReplayTempFile(root / "replay_log.txt", {kStartLine});
        const json report = replayCompatibilityReportJson(logOf(root));
        expectTrue(report.at("outcome").get<std::string>() == "developerReplayOnly",
                   "loose replay log should remain developer-only");
        WStr error;
        expectTrue(checkReplayBundleManifest(logOf(root), error),
                   "developer replay compatibility should stay permissive for loose logs");
    });
}

// A manifest holding only "{" cannot be parsed: the report calls it unreadable and unsupported,
// and unlike a missing manifest the developer check refuses it too.
void testReplayRecoveryCompatibilityReportRejectsBadManifest() {
    const fs::path root = "replay_recovery_report_bad_manifest_test";
    inFreshFolder(root, root, [&] {
        writeReplayTempFile(root / "manifest.json", {u"{"});
        writeReplayTempFile(root / "replay_log.txt", {kStartLine});
        const json report = replayCompatibilityReportJson(logOf(root));
        expectTrue(report.at("outcome").get<std::string>() == "unsupportedBundle",
                   "bad manifest should make recovery unsupported");
        expectTrue(!report.at("manifestReadable").get<bool>(), "bad manifest should be reported as unreadable");
        expectTrue(jsonArrayHasString(report, "errors", "manifest_parse_failed"),
                   "bad manifest should report manifest parse failure");
        WStr error;
        expectTrue(!checkReplayBundleManifest(logOf(root), error),
                   "developer replay compatibility should reject unreadable bundle manifests");
    });
}

// The order input is both on disk and listed, so the removed recoveryCapabilities key is the only
// fault left to report.
void testReplayRecoveryCompatibilityReportMissingCapabilitiesUnsupported() {
    const fs::path root = "replay_recovery_report_missing_capabilities_test";
    withAccountOne(root, root / "inputs", [&] {
        const json report = fixtureBundleReport(root, "", true, [](json& m) {
            m.erase("recoveryCapabilities");
            addOrderInputToManifest(m);
        });
        expectTrue(report.at("outcome").get<std::string>() == "unsupportedBundle",
                   "missing recovery capability declaration should block user recovery");
        expectTrue(!report.at("capabilitiesDeclared").get<bool>(),
                   "missing recovery capability declaration should be reported");
        expectTrue(jsonArrayHasString(report, "errors", "recovery_capabilities_missing"),
                   "missing recovery capability declaration should be an error");
    });
}

// Version 1.0 without capabilities: the developer check and the developer version flag accept it,
// while user recovery rejects it for both the version and the missing capabilities; captured
// inputs are still inferred from the listed order file.
void testReplayRecoveryCompatibilityReportOldBundleVersionUnsupported() {
    const fs::path root = "replay_recovery_report_old_version_test";
    withAccountOne(root, root / "inputs", [&] {
        const json report = fixtureBundleReport(root, "1.0", true, [](json& m) {
            m.erase("recoveryCapabilities");
            addOrderInputToManifest(m);
        });
        expectTrue(report.at("recordedBundleVersion").get<std::string>() == "1.0",
                   "old bundle test should use schema 1.0");
        expectTrue(!report.at("bundleVersionCompatible").get<bool>(),
                   "older same-major bundle version should not be user-recovery compatible");
        expectTrue(report.at("developerBundleVersionCompatible").get<bool>(),
                   "older same-major bundle version should stay developer-readable");
        expectTrue(report.at("capabilities").at("capturedInputs").get<bool>(),
                   "older bundle should still infer captured-input capability");
        expectTrue(report.at("outcome").get<std::string>() == "unsupportedBundle",
                   "older bundle should not be user-recovery compatible under the beta policy");
        expectTrue(jsonArrayHasString(report, "errors", "bundle_version_incompatible"),
                   "older bundle should report recovery version incompatibility");
        expectTrue(jsonArrayHasString(report, "errors", "recovery_capabilities_missing"),
                   "older bundle without declared recovery capabilities should be an error");
        WStr error;
        expectTrue(checkReplayBundleManifest(logOf(root), error),
                   "developer replay compatibility should stay permissive for older same-major bundles");
    });
}

// A capture issue of kind replay_log_write_error marks the capture incomplete and must block user
// recovery.
void testReplayRecoveryCompatibilityReportCaptureIncompleteUnsupported() {
    const fs::path root = "replay_recovery_report_capture_incomplete_test";
    withAccountOne(root, root / "inputs", [&] {
        const json report = fixtureBundleReport(root, "", true, [](json& m) {
            m["captureIncomplete"] = true;
            // If the manifest has no captureIssues yet, nlohmann's push_back turns the null entry
            // into a one-element array.
            m["captureIssues"].push_back(captureIssue("replay_log_write_error"));
            addOrderInputToManifest(m);
        });
        expectTrue(report.at("captureIncomplete").get<bool>(), "incomplete capture should be reported");
        expectTrue(report.at("outcome").get<std::string>() == "unsupportedBundle",
                   "a recovery-critical capture issue should block user recovery");
        expectTrue(jsonArrayHasString(report, "errors", "capture_incomplete"),
                   "a recovery-critical capture issue should be a recovery error");
    });
}

// The same incomplete flag with shot_suppressed_low_memory as the only issue must yield a
// non-critical warning instead of an error.
void testReplayRecoveryCompatibilityReportShotIssueRecoverable() {
    const fs::path root = "replay_recovery_report_shot_issue_test";
    withAccountOne(root, root / "inputs", [&] {
        const json report = fixtureBundleReport(root, "", true, [](json& m) {
            m["captureIncomplete"] = true;
            m["captureIssues"].push_back(captureIssue("shot_suppressed_low_memory"));
            addOrderInputToManifest(m);
        });
        expectTrue(report.at("outcome").get<std::string>() != "unsupportedBundle",
                   "a shot-only capture issue must not block recovery");
        expectTrue(!jsonArrayHasString(report, "errors", "capture_incomplete"),
                   "a shot-only capture issue must not be a recovery error");
        expectTrue(jsonArrayHasString(report, "warnings", "capture_incomplete_noncritical"),
                   "a shot-only capture issue should be a non-critical warning");
    });
}

// Lists the order input without writing its file (captureOrder false), so the report must name the
// missing bundle file.
void testReplayRecoveryCompatibilityReportRejectsMissingInput() {
    const fs::path root = "replay_recovery_report_missing_input_test";
    withAccountOne(root, root, [&] {
        const json report = fixtureBundleReport(root, "", false, [](json& m) { addOrderInputToManifest(m); });
        expectTrue(report.at("outcome").get<std::string>() == "unsupportedBundle",
                   "missing captured input should make recovery unsupported");
        expectTrue(jsonArrayHasString(report, "errors", "input_bundle_file_missing"),
                   "missing captured input should be reported as an input issue");
    });
}

// Bundle version 1.2 on an otherwise unchanged fixture must be refused as incompatible.
void testReplayRecoveryCompatibilityReportRejectsNewerBundleVersion() {
    const fs::path root = "replay_recovery_report_newer_version_test";
    withAccountOne(root, root, [&] {
        const json report = fixtureBundleReport(root, "1.2", false, [](json&) {});
        expectTrue(report.at("outcome").get<std::string>() == "unsupportedBundle",
                   "newer minor bundle version should be unsupported");
        expectTrue(jsonArrayHasString(report, "errors", "bundle_version_incompatible"),
                   "newer minor bundle version should report version incompatibility");
    });
}

// The manifest's account is set to "other", which under the account 1 profile must be reported as
// a fatal build mismatch.
void testReplayRecoveryCompatibilityReportRejectsAccountMismatch() {
    const fs::path root = "replay_recovery_report_account_mismatch_test";
    withAccountOne(root, root, [&] {
        const json report = fixtureBundleReport(root, "", false, [](json& m) { m["account"] = "other"; });
        expectTrue(report.at("outcome").get<std::string>() == "unsupportedBundle",
                   "account mismatch should make recovery unsupported");
        expectTrue(jsonArrayHasString(report, "errors", "build_fatal_mismatch"),
                   "account mismatch should be reported as a fatal build mismatch");
    });
}
