#pragma once
// The recovery candidate scan: which bundles below a folder were left by a
// session that never closed (status "open" or "crashed", lock free), newest
// first, each with its compatibility report. The report, type
// "ReplayRecoveryCandidates", is compact JSON with its keys in ascending
// byte order and non-ASCII text as UTF-8, returned as wide text:
//
//   "candidateCount"    entries in "candidates"; absent when the root was
//                       empty or missing
//   "candidates"        one entry per candidate, newest first
//   "errors"            "search_root_empty", "search_root_missing" or
//                       "candidate_scan_exception"
//   "exception"         the message of a caught standard exception
//   "excludeBundleDir", "scanRoot"   as given, then normalised
//   "type", "v"         "ReplayRecoveryCandidates", 1
//
// Cost: cheap file tests for every direct entry of the root; the
// compatibility report (with the digest of every captured input) only for
// the candidates kept.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "core/wstr.h"
#include "replay/recovery/recovery_report.h"

// One bundle folder found by the scan.
struct RecoveryCandidate {
    std::filesystem::path bundleDir;   // normalised
    std::filesystem::path replayFile;  // its replay_log.txt, normalised
    nlohmann::json manifest;           // the parsed manifest.json
    int64_t lastWriteTick = 0;         // recoveryLastWriteTick
};

// "open" and "crashed", byte for byte.
bool isRecoverableStatus(const std::string& status);

// The last-write time of the replay log, else of the bundle's manifest.json,
// else 0, in file-system ticks (100 ns since 1601-01-01 UTC). Never throws.
int64_t recoveryLastWriteTick(const std::filesystem::path& bundleDir, const std::filesystem::path& replayFile);

// Appends the candidate's entry: "bundleDir", "replayFile", "lastWriteTick";
// the manifest's text members "sessionStatus", "sessionId", "createdAt",
// "lastRecordAt", "crashedAt", "closedAt", "account", "accountVersion",
// "appTitle", "lastShipmentId" and its whole-number "stepCount", each only
// where the manifest holds it so; "compatibility" (the report, parsed) with
// its "outcome" and "message", or "outcome" "unsupportedBundle" and
// "message" "Compatibility report failed." when the report could not be
// made or parsed. The report comes from makeReport, which a test may
// replace.
using CompatibilityReportMaker = WStr (*)(const WStr& replayFile);
void appendRecoveryCandidate(nlohmann::json& candidates, const RecoveryCandidate& candidate,
                             CompatibilityReportMaker makeReport = replayCompatibilityReport);

// The scan of the direct entries of scanRoot, leaving out excludeBundleDir
// (the running session's bundle, in any spelling of the same path); at most
// maxCandidates entries, all when it is below 1. Never throws: a failure
// while walking, ordering or appending ends in "candidate_scan_exception",
// keeping the entries appended before it. Candidates with equal ticks are
// ordered by their folder path, so a scan repeats.
WStr scanReplayRecovery(const WStr& scanRoot, const WStr& excludeBundleDir, int32_t maxCandidates);

// The scan with the entry writer given: the scan above passes
// appendRecoveryCandidate. Lets a test put a failing writer in.
using RecoveryCandidateWriter = std::function<void(nlohmann::json&, const RecoveryCandidate&)>;
WStr scanReplayRecoveryWith(const WStr& scanRoot, const WStr& excludeBundleDir, int32_t maxCandidates,
                            const RecoveryCandidateWriter& write);
