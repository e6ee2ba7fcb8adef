/*
 * Builds a JSON report on whether a replay bundle can be used for user-side recovery.
 * replayCompatibilityReport starts from initialReport's pessimistic values, and evaluate locates
 * the log and its bundle, reads the manifest and runs the checks in a fixed order. Each check
 * fills fields and appends codes to "errors" or "warnings". Any error makes the outcome
 * unsupportedBundle, warnings alone make it reviewOnly, and neither makes it
 * verifiedRecoveryReady. Exceptions are caught at the top, so the caller always gets report text.
 */
#include "replay/recovery/recovery_report.h"

#include <exception>

#include <nlohmann/json.hpp>

#include "core/text.h"
#include "platform/path_text.h"
#include "session/build_compare.h"
#include "session/bundle_paths.h"
#include "session/bundle_version.h"
#include "session/replay_bundle_input.h"
#include "session/replay_manifest.h"
#include "workbook/zip/zip_extract.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr const char* kReady =
    "The bundle has the required manifest, captured inputs, version, build, and state checks for user-side recovery.";
constexpr const char* kReview =
    "The bundle uses the current Recovery format, but needs user review before relying on the result.";
constexpr const char* kUnsafe = "This bundle is not safe for user-side recovery.";

// The report before any check.
json initialReport(const WStr& replayFile) {
    // Flags start false, counts start at zero and captureIncomplete starts true, so a report cut
    // short by an early return or an exception claims nothing.
    json report = json::object();
    report["betaRecoveryContract"] = true;
    report["buildCompatible"] = false;
    report["buildFatalMismatchKeys"] = json::array();
    report["buildMismatchKeys"] = json::array();
    report["bundleRecognized"] = false;
    report["bundleVersionCompatible"] = false;
    report["capabilities"] = {{"capturedInputs", false},
                              {"contentVersionedInputs", false},
                              {"outputCapture", false},
                              {"stateSidecars", false}};
    report["capabilitiesDeclared"] = false;
    report["captureIncomplete"] = true;
    report["captureIssues"] = json::array();
    report["capturedInputCount"] = 0;
    report["currentBuildInfo"] = replayBuildInfo();
    report["currentBundleVersion"] = kReplayBundleVersion;
    report["declaredRecoveryCapabilities"] = json::object();
    report["developerBundleVersionCompatible"] = false;
    report["errors"] = json::array();
    report["exactSourceReproducible"] = false;
    report["inputCount"] = 0;
    report["inputIssues"] = json::array();
    report["manifestReadable"] = false;
    report["outputCount"] = 0;
    report["recordedBuildInfo"] = json::object();
    report["recordedBundleVersion"] = nullptr;
    report["replayFileExists"] = false;
    report["sourceReplayFile"] = wstrToUtf8(replayFile);
    report["stateSidecarCount"] = 0;
    report["type"] = "ReplayRecoveryCompatibilityReport";
    report["userRecoveryRequiresCurrentBundleVersion"] = true;
    report["v"] = 1;
    report["warnings"] = json::array();
    return report;
}

// The number of elements of the manifest's array member; 0 for anything
// else.
size_t arrayLength(const json& manifest, const char* key) {
    if (!manifest.is_object()) return 0;
    // find only looks the key up; nothing is added to the manifest.
    const auto member = manifest.find(key);
    return member != manifest.end() && member->is_array() ? member->size() : 0;
}

// Outputs and state sidecars.
void countOutputsAndStates(const json& manifest, json& report) {
    const size_t outputs = arrayLength(manifest, "outputs");
    report["outputCount"] = outputs;
    report["capabilities"]["outputCapture"] = outputs > 0;
    const size_t states = arrayLength(manifest, "states");
    report["stateSidecarCount"] = states;
    report["capabilities"]["stateSidecars"] = states > 0;
}

void checkVersion(const json& manifest, json& report) {
    const auto version = manifest.is_object() ? manifest.find("bundleVersion") : manifest.end();
    if (!manifest.is_object() || version == manifest.end() || !version->is_string()) {
        appendJsonText(report, "errors", "bundle_version_missing");
        return;
    }
    const std::string recorded = version->get<std::string>();
    report["recordedBundleVersion"] = recorded;
    WStr developerMessage;
    WStr recoveryMessage;
    // The developer check only reports its result and message; only the recovery check sets
    // bundleVersionCompatible and adds bundle_version_incompatible.
    report["developerBundleVersionCompatible"] = checkReplayBundleVersion(recorded, developerMessage);
    const bool recoverable = checkRecoveryBundleVersion(recorded, recoveryMessage);
    report["bundleVersionCompatible"] = recoverable;
    if (!recoverable) {
        report["bundleVersionError"] = wstrToUtf8(recoveryMessage);
        appendJsonText(report, "errors", "bundle_version_incompatible");
    }
    if (!developerMessage.empty()) report["developerBundleVersionError"] = wstrToUtf8(developerMessage);
}

void checkBuild(const json& manifest, json& report) {
    const json recorded = extractBuildInfo(manifest);
    const json current = replayBuildInfo();
    report["recordedBuildInfo"] = recorded;
    report["currentBuildInfo"] = current;
    // The comparison helpers take compact JSON text and return JSON array text, which is parsed
    // back; text that does not parse becomes an empty array.
    const WStr r = utf8ToWStr(recorded.dump());
    const WStr c = utf8ToWStr(current.dump());
    const json fatal = parseJsonArrayOrEmpty(fatalBuildMismatchKeys(r, c));
    const json other = parseJsonArrayOrEmpty(diagnosticBuildMismatchKeys(r, c));
    report["buildFatalMismatchKeys"] = fatal;
    report["buildMismatchKeys"] = other;
    report["buildCompatible"] = fatal.empty();
    report["exactSourceReproducible"] = exactBuildMatch(r, c);
    // Missing build info is an error of its own, independent of the mismatch checks below.
    if (recorded.empty()) appendJsonText(report, "errors", "build_info_missing");
    // Fatal mismatches give an error; other mismatches give a warning only when there are no fatal
    // ones.
    if (!fatal.empty()) {
        appendJsonText(report, "errors", "build_fatal_mismatch");
    } else if (!other.empty()) {
        appendJsonText(report, "warnings", "build_mismatch");
    }
}

// Issues named "shot_..." or "output_..." do not touch what recovery
// replays; any other issue (an unnamed one too) does.
bool isNonCriticalIssue(const std::string& name) {
    // rfind with position 0 tests only the start, so "shot_timeout" is non-critical but
    // "input_shot_x" is critical.
    return name.rfind("shot_", 0) == 0 || name.rfind("output_", 0) == 0;
}

void checkCapture(const json& manifest, json& report) {
    const bool incomplete = jsonFlag(manifest, "captureIncomplete");
    report["captureIncomplete"] = incomplete;
    bool critical = false;
    bool nonCritical = false;
    const auto issues = manifest.is_object() ? manifest.find("captureIssues") : manifest.end();
    if (manifest.is_object() && issues != manifest.end() && issues->is_array()) {
        report["captureIssues"] = *issues;
        for (const json& issue : *issues) {
            std::string name;
            // A present "issue" that is not text fails here, as reading it
            // as text would.
            if (issue.is_object() && issue.contains("issue")) name = issue.at("issue").get<std::string>();
            (isNonCriticalIssue(name) ? nonCritical : critical) = true;
        }
    }
    // With captureIncomplete true and no issues, this gives an error; with one "output_write"
    // issue, a warning. With captureIncomplete false, an entry lacking "issue" still gives an
    // error, since an empty name counts as critical.
    if (critical || (incomplete && !nonCritical)) {
        appendJsonText(report, "errors", "capture_incomplete");
    } else if (nonCritical) {
        appendJsonText(report, "warnings", "capture_incomplete_noncritical");
    }
}

// What the bundle shows it can do, as errors.
void checkShownCapabilities(json& report) {
    // This runs last, after auditCapturedInputs and countOutputsAndStates have set these flags;
    // outputCapture is not required.
    const json& shown = report["capabilities"];
    if (!jsonFlag(shown, "capturedInputs")) appendJsonText(report, "errors", "captured_inputs_missing");
    if (!jsonFlag(shown, "contentVersionedInputs"))
        appendJsonText(report, "errors", "input_content_versioning_incomplete");
    if (!jsonFlag(shown, "stateSidecars")) appendJsonText(report, "errors", "state_sidecars_missing");
}

void evaluate(const WStr& replayFile, json& report) {
    // Early returns leave the initial pessimistic values in place.
    if (replayFile.empty()) {
        appendJsonText(report, "errors", "replay_file_empty");
        setReportOutcome(report, "unsupportedBundle", "No replay log was provided.");
        return;
    }
    const fs::path log = normalizeReplayPath(pathFromText(replayFile));
    report["sourceReplayFile"] = wstrToUtf8(pathText(log));
    // This fs::exists overload throws on a failed query; replayCompatibilityReport catches that.
    const bool exists = fs::exists(log);
    report["replayFileExists"] = exists;
    if (!exists) {
        appendJsonText(report, "errors", "replay_file_missing");
        setReportOutcome(report, "unsupportedBundle", "The replay log file is missing.");
        return;
    }
    const fs::path bundle = bundleDirOf(log);
    // An empty bundleDirOf result means the log has no bundle: only a warning is added, but the
    // outcome is developerReplayOnly and no manifest is read.
    if (bundle.empty()) {
        appendJsonText(report, "warnings", "loose_replay_log");
        setReportOutcome(report, "developerReplayOnly",
                         "This is a loose replay log without a bundle manifest; developer replay may be possible, "
                         "but user recovery is not supported.");
        return;
    }
    report["bundleRecognized"] = true;
    report["bundleDir"] = wstrToUtf8(pathText(bundle));
    json manifest;
    if (!readBundleManifest(log, manifest)) {
        appendJsonText(report, "errors", "manifest_parse_failed");
        setReportOutcome(report, "unsupportedBundle", "The replay bundle manifest could not be read.");
        return;
    }
    report["manifestReadable"] = true;
    // The order matters: the capability flags read by checkShownCapabilities are set only by
    // auditCapturedInputs and countOutputsAndStates.
    checkVersion(manifest, report);
    checkRecoveryCapabilities(manifest, report);
    checkBuild(manifest, report);
    checkCapture(manifest, report);
    auditCapturedInputs(bundle, manifest, report);
    countOutputsAndStates(manifest, report);
    checkShownCapabilities(report);
    // Errors take precedence over warnings, so a bundle with both is unsupportedBundle.
    if (!report["errors"].empty()) {
        setReportOutcome(report, "unsupportedBundle", kUnsafe);
    } else if (!report["warnings"].empty()) {
        setReportOutcome(report, "reviewOnly", kReview);
    } else {
        setReportOutcome(report, "verifiedRecoveryReady", kReady);
    }
}

}  // namespace

void appendJsonText(json& object, const char* key, const std::string& value) {
    // operator[] creates a missing key as null; that null, or any other non-array value, is
    // replaced by an empty array before the push.
    json& list = object[key];
    if (!list.is_array()) list = json::array();
    list.push_back(value);
}

void setReportOutcome(json& report, const std::string& outcome, const std::string& message) {
    report["outcome"] = outcome;
    report["message"] = message;
}

// Only a true JSON boolean counts; the string "true" or the number 1 reads as false.
bool jsonFlag(const json& value, const char* key) {
    if (!value.is_object()) return false;
    const auto member = value.find(key);
    return member != value.end() && member->is_boolean() && member->get<bool>();
}

void checkRecoveryCapabilities(const json& manifest, json& report) {
    const auto declared = manifest.is_object() ? manifest.find("recoveryCapabilities") : manifest.end();
    if (!manifest.is_object() || declared == manifest.end() || !declared->is_object()) {
        report["capabilitiesDeclared"] = false;
        appendJsonText(report, "errors", "recovery_capabilities_missing");
        return;
    }
    report["capabilitiesDeclared"] = true;
    report["declaredRecoveryCapabilities"] = *declared;
    const json needed = recoveryCapabilities();
    // Each capability that recoveryCapabilities marks true must be declared as boolean true: a
    // declared "x": "yes" for a needed x adds "recovery_capability_not_declared:x".
    for (auto it = needed.begin(); it != needed.end(); ++it) {
        if (it.value() == true && !jsonFlag(*declared, it.key().c_str()))
            appendJsonText(report, "errors", "recovery_capability_not_declared:" + it.key());
    }
}

void addInputIssue(json& report, const std::string& issue, const json& entry) {
    // Only non-empty kind, originalPath and bundlePath are copied; every input issue also becomes
    // an error.
    json item = {{"issue", issue}};
    for (const char* key : {"kind", "originalPath", "bundlePath"}) {
        const std::string text = jsonStringMember(entry, key);
        if (!text.empty()) item[key] = text;
    }
    json& list = report["inputIssues"];
    if (!list.is_array()) list = json::array();
    list.push_back(std::move(item));
    appendJsonText(report, "errors", issue);
}

void auditCapturedInputs(const fs::path& bundleDir, const json& manifest, json& report) {
    const auto inputs = manifest.is_object() ? manifest.find("inputs") : manifest.end();
    // A missing inputs list is only a warning here, but the false capabilities lead
    // checkShownCapabilities to add errors.
    if (!manifest.is_object() || inputs == manifest.end() || !inputs->is_array()) {
        appendJsonText(report, "warnings", "manifest_missing_inputs");
        report["inputCount"] = 0;
        report["capturedInputCount"] = 0;
        report["capabilities"]["capturedInputs"] = false;
        report["capabilities"]["contentVersionedInputs"] = false;
        return;
    }
    int64_t entries = 0;
    int64_t captured = 0;
    int64_t verified = 0;
    for (const json& entry : *inputs) {
        // Entries that are not objects are neither counted nor checked.
        if (!entry.is_object()) continue;
        ++entries;
        if (jsonFlag(entry, "missing")) addInputIssue(report, "input_missing_at_capture", entry);
        if (jsonFlag(entry, "copyError")) addInputIssue(report, "input_copy_error", entry);
        if (jsonFlag(entry, "hashError")) addInputIssue(report, "input_hash_error", entry);
        if (jsonFlag(entry, "hashMismatch")) addInputIssue(report, "input_hash_mismatch_at_capture", entry);
        const std::string bundlePath = jsonStringMember(entry, "bundlePath");
        if (bundlePath.empty()) {
            // The warning is skipped when missing or copyError has already added an error that
            // explains the absent copy.
            if (!jsonFlag(entry, "missing") && !jsonFlag(entry, "copyError"))
                appendJsonText(report, "warnings", "input_without_bundle_file");
            continue;
        }
        // captured counts every entry that names a bundle path, even when the file then proves
        // absent.
        ++captured;
        // Only a regular file below the bundle folder is a copy; the zip
        // layer's entry rule refuses absolute paths, ".." and drive or
        // stream names.
        fs::path relative;
        WStr refused;
        const bool inside = zipEntryPathCheck(bundlePath, relative, refused);
        if (!inside || !fs::is_regular_file(fs::status(bundleDir / relative))) {
            addInputIssue(report, "input_bundle_file_missing", entry);
            continue;
        }
        const std::string recorded = jsonStringMember(entry, "sha256");
        // A captured file with no recorded hash is not verified: with 3 captured and 2 hashed,
        // verified 2 differs from 3 and contentVersionedInputs is false.
        if (recorded.empty()) {
            appendJsonText(report, "warnings", "input_missing_sha256");
            continue;
        }
        ++verified;
        const std::string digest = sha256File(bundleDir / relative);
        // An empty digest, from a file that could not be hashed, also counts as a mismatch.
        if (digest.empty() || digest != recorded) addInputIssue(report, "input_bundle_hash_mismatch", entry);
    }
    report["inputCount"] = entries;
    report["capturedInputCount"] = captured;
    report["capabilities"]["capturedInputs"] = captured > 0;
    report["capabilities"]["contentVersionedInputs"] = captured > 0 && verified == captured;
}

WStr replayCompatibilityReport(const WStr& replayFile) {
    json report = initialReport(replayFile);
    try {
        evaluate(replayFile, report);
    } catch (const std::exception& e) {
        appendJsonText(report, "errors", "compatibility_report_exception");
        report["exception"] = e.what();
        setReportOutcome(report, "unsupportedBundle", "The recovery compatibility report failed.");
    } catch (...) {
        appendJsonText(report, "errors", "compatibility_report_exception");
        setReportOutcome(report, "unsupportedBundle", "The recovery compatibility report failed.");
    }
    // The text is compact, and invalid UTF-8 is replaced instead of making dump throw.
    return utf8ToWStr(report.dump(-1, ' ', false, json::error_handler_t::replace));
}
