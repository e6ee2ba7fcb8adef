#pragma once
// Self-tests of what a recorded replay bundle is good for: the build and
// version gates of a replay, the input override, the recovery candidate
// scan and the recovery compatibility report. Each works in its own folder
// below the working folder (removed before and after) and throws
// std::runtime_error with one English sentence at the first check that
// fails; errors of the file system and of the JSON library pass unchanged.
#include <cstdint>
#include <filesystem>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "core/wstr.h"

// The scan's report of the root, parsed (a text that does not parse throws
// the JSON library's error).
nlohmann::json scanRecoveryCandidatesForTest(const std::filesystem::path& root,
                                             const std::filesystem::path& excludeBundleDir, uint32_t maxCandidates);
// Whether "candidates" holds an object whose text "bundleDir" ends in the
// folder name (its last path component, compared exactly).
bool hasRecoveryCandidate(const nlohmann::json& report, const WStr& name);
// The last path component of the "bundleDir" of the candidate at the index;
// empty when there is none.
WStr recoveryCandidateNameAt(const nlohmann::json& report, size_t index);
// The compatibility report of the log, parsed.
nlohmann::json replayCompatibilityReportJson(const WStr& replayFile);
// Whether object[key] is an array holding a string equal to text; false
// when the member is missing or no array.
bool jsonArrayHasString(const nlohmann::json& object, const std::string& key, const std::string& text);

void testReplayBuildVersionMismatchIsDiagnostic();
void testReplayBundleInputOverrideUsesCapturedInput();
void testReplayBundleRejectsDualIntegerLengthLattice();
void testLooseReplayLogRejectsDualIntegerLengthLattice();
void testReplayRecoveryCandidatesFindOpenAndCrashedBundles();
void testReplayRecoveryCandidatesSortAndLimit();
void testReplayRecoveryCompatibilityReportCurrentBundle();
void testReplayRecoveryCompatibilityReportLooseLogDeveloperOnly();
void testReplayRecoveryCompatibilityReportRejectsBadManifest();
void testReplayRecoveryCompatibilityReportMissingCapabilitiesUnsupported();
void testReplayRecoveryCompatibilityReportOldBundleVersionUnsupported();
void testReplayRecoveryCompatibilityReportCaptureIncompleteUnsupported();
void testReplayRecoveryCompatibilityReportShotIssueRecoverable();
void testReplayRecoveryCompatibilityReportRejectsMissingInput();
void testReplayRecoveryCompatibilityReportRejectsNewerBundleVersion();
void testReplayRecoveryCompatibilityReportRejectsAccountMismatch();
