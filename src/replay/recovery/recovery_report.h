#pragma once
// Is a replay bundle fit for user-side recovery? replayCompatibilityReport
// answers for one replay log with a JSON report of type
// "ReplayRecoveryCompatibilityReport": compact, keys in ascending byte order,
// non-ASCII text as UTF-8, returned as wide text. Its "outcome" is
// "verifiedRecoveryReady" (no error, no warning), "reviewOnly" (warnings
// only), "unsupportedBundle" (an error) or "developerReplayOnly" (a loose log
// without a manifest); "errors" and "warnings" hold the codes behind it in
// the order of the checks that found them.
//
// The checks, in order: the log is given and exists; it lies in a bundle
// folder whose manifest reads; the bundle version (developer and recovery
// rule); the declared recovery capabilities; the recorded build against the
// running one; the capture's completeness; every captured input copy
// against its recorded SHA-256; the output and state counts; the three
// capabilities the bundle shows. Cost: the digest of every captured input
// copy, each file read in full.
#include <filesystem>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "core/wstr.h"

// The report of the replay log (may be empty). Never throws: a failure
// inside ends in "compatibility_report_exception" and the outcome
// "unsupportedBundle".
WStr replayCompatibilityReport(const WStr& replayFile);

// The pieces the report is built from; each writes into the report object.

// Appends the text to the array under key (created by the first append).
void appendJsonText(nlohmann::json& object, const char* key, const std::string& value);

// Sets "outcome" and "message".
void setReportOutcome(nlohmann::json& report, const std::string& outcome, const std::string& message);

// Whether the value is an object whose member key is the boolean true.
bool jsonFlag(const nlohmann::json& value, const char* key);

// "capabilitiesDeclared" and "declaredRecoveryCapabilities" from the
// manifest's "recoveryCapabilities" object, and an error
// "recovery_capability_not_declared:<name>" for each capability of this
// runtime (recoveryCapabilities) not declared true; without such an object,
// the error "recovery_capabilities_missing".
void checkRecoveryCapabilities(const nlohmann::json& manifest, nlohmann::json& report);

// Appends {"issue", and the entry's "kind", "originalPath", "bundlePath"
// where each is a non-empty text} to "inputIssues" and the issue to
// "errors".
void addInputIssue(nlohmann::json& report, const std::string& issue, const nlohmann::json& entry);

// Audits the manifest's "inputs" against their copies in the bundle folder:
// sets "inputCount", "capturedInputCount" and the capabilities
// "capturedInputs" and "contentVersionedInputs", and writes the input issues
// and warnings. A "bundlePath" that would leave the bundle folder (absolute,
// "..", a drive or stream name) or whose target is not a regular file is a
// missing copy and is not digested. Throws the file system's error when the
// existence of a copy cannot be told.
void auditCapturedInputs(const std::filesystem::path& bundleDir, const nlohmann::json& manifest,
                         nlohmann::json& report);
