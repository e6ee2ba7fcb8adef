/*
 * Scans the direct entries of a folder for bundle folders left by sessions that never closed, and
 * builds the JSON candidate report. scanReplayRecoveryWith walks the root and keeps each folder
 * that readCandidate accepts. It sorts them newest first, cuts the list to maxCandidates and hands
 * each kept candidate to the writer. scanReplayRecovery passes appendRecoveryCandidate as that
 * writer, which adds the manifest's summary fields and the compatibility report. Failures become
 * entries of "errors" instead of exceptions, and "candidateCount" is written only on paths that
 * reach the end of the scan.
 */
#include "replay/recovery/recovery_scan.h"

#include <sys/stat.h>

#include <algorithm>
#include <exception>
#include <vector>

#include "core/text.h"
#include "platform/path_text.h"
#include "session/bundle_paths.h"
#include "session/bundle_probes.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {


// Any file-system error counts as absent, so a folder whose files cannot be probed is quietly not
// a candidate.
bool existsQuietly(const fs::path& path) {
    std::error_code ec;
    return fs::exists(path, ec) && !ec;
}

// The folder as a bundle left by a session that never closed, or false.
bool readCandidate(const fs::path& folder, const fs::path& exclude, RecoveryCandidate& candidate) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec) || ec) return false;
    const std::string name = folder.filename().string();
    // A folder name ending in "_dev", such as "session_dev", is never offered; the length test
    // keeps the compare inside the string.
    if (name.size() >= 4 && name.compare(name.size() - 4, 4, "_dev") == 0) return false;
    const fs::path manifestFile = folder / "manifest.json";
    const fs::path log = folder / "replay_log.txt";
    // Both files are tested before the manifest is parsed, so folders that are not bundles cost
    // only two existence probes.
    if (!existsQuietly(manifestFile) || !existsQuietly(log)) return false;
    if (samePath(folder, exclude)) return false;
    json manifest;
    if (!loadJsonFile(manifestFile, manifest)) return false;
    // A missing or non-text status reads as empty, which is not recoverable.
    if (!isRecoverableStatus(jsonStringMember(manifest, "sessionStatus"))) return false;
    // The lock test comes after the status test, so a locked bundle is refused even when its
    // status reads "open" or "crashed".
    if (isBundleLocked(folder)) return false;
    candidate.bundleDir = normalizeReplayPath(folder);
    candidate.replayFile = normalizeReplayPath(log);
    candidate.manifest = std::move(manifest);
    // The tick is taken from the normalised paths just stored, the same ones the report shows.
    candidate.lastWriteTick = recoveryLastWriteTick(candidate.bundleDir, candidate.replayFile);
    return true;
}

std::string utf8Path(const fs::path& path) { return wstrToUtf8(pathText(path)); }

}  // namespace

bool isRecoverableStatus(const std::string& status) { return status == "open" || status == "crashed"; }

// A bundle with neither time readable gets 0, so it sorts after every bundle with a positive tick.
int64_t recoveryLastWriteTick(const fs::path& bundleDir, const fs::path& replayFile) {
    int64_t ticks = 0;
    if (lastWriteTicks(replayFile, ticks)) return ticks;
    if (lastWriteTicks(bundleDir / "manifest.json", ticks)) return ticks;
    return 0;
}

void appendRecoveryCandidate(json& candidates, const RecoveryCandidate& candidate,
                             CompatibilityReportMaker makeReport) {
    json entry = json::object();
    entry["bundleDir"] = utf8Path(candidate.bundleDir);
    entry["replayFile"] = utf8Path(candidate.replayFile);
    entry["lastWriteTick"] = candidate.lastWriteTick;
    const json& manifest = candidate.manifest;
    if (manifest.is_object()) {
        // Only text members are copied; a member of another type is left out rather than
        // converted, so a numeric "sessionId" does not appear.
        for (const char* key : {"sessionStatus", "sessionId", "createdAt", "lastRecordAt", "crashedAt", "closedAt",
                                "account", "accountVersion", "appTitle", "lastShipmentId"}) {
            const auto member = manifest.find(key);
            if (member != manifest.end() && member->is_string()) entry[key] = *member;
        }
        const auto steps = manifest.find("stepCount");
        if (steps != manifest.end() && steps->is_number_integer()) entry["stepCount"] = *steps;
    }
    // An exception from makeReport or from parsing its text gives "unsupportedBundle" for this
    // entry alone; the manifest fields stay and the scan goes on.
    try {
        json report = json::parse(wstrToUtf8(makeReport(pathText(candidate.replayFile))));
        const auto outcome = report.find("outcome");
        const auto message = report.find("message");
        if (outcome != report.end() && outcome->is_string()) entry["outcome"] = *outcome;
        if (message != report.end() && message->is_string()) entry["message"] = *message;
        entry["compatibility"] = std::move(report);
    } catch (...) {
        entry.erase("compatibility");
        entry["outcome"] = "unsupportedBundle";
        entry["message"] = "Compatibility report failed.";
    }
    candidates.push_back(std::move(entry));
}

WStr scanReplayRecoveryWith(const WStr& scanRoot, const WStr& excludeBundleDir, int32_t maxCandidates,
                            const RecoveryCandidateWriter& write) {
    json report = json::object();
    report["v"] = 1;
    report["type"] = "ReplayRecoveryCandidates";
    report["scanRoot"] = wstrToUtf8(scanRoot);
    report["excludeBundleDir"] = wstrToUtf8(excludeBundleDir);
    report["candidates"] = json::array();
    report["errors"] = json::array();
    // error_handler_t::replace substitutes invalid UTF-8 in paths or manifest text instead of
    // throwing, so finish() does not fail; nlohmann's default object sorts its keys, which gives
    // the ascending key order.
    const auto finish = [&report]() { return utf8ToWStr(report.dump(-1, ' ', false, json::error_handler_t::replace)); };
    try {
        if (scanRoot.empty()) {
            appendJsonText(report, "errors", "search_root_empty");
            return finish();
        }
        // From here "scanRoot" shows the normalised path instead of the text as given.
        const fs::path root = normalizeReplayPath(pathFromText(scanRoot));
        report["scanRoot"] = utf8Path(root);
        std::error_code ec;
        if (!fs::is_directory(root, ec) || ec) {
            appendJsonText(report, "errors", "search_root_missing");
            return finish();
        }
        const fs::path exclude =
            excludeBundleDir.empty() ? fs::path() : normalizeReplayPath(pathFromText(excludeBundleDir));
        if (!exclude.empty()) report["excludeBundleDir"] = utf8Path(exclude);

        // A root that cannot be listed is a failure of the walk; an entry
        // whose status cannot be read is passed over.
        std::vector<RecoveryCandidate> found;
        // Without an error_code, directory_iterator throws when the root cannot be listed, and the
        // catch below turns that into "candidate_scan_exception".
        for (const fs::directory_entry& entry : fs::directory_iterator(root)) {
            RecoveryCandidate candidate;
            if (readCandidate(entry.path(), exclude, candidate)) found.push_back(std::move(candidate));
        }
        // Newest first; equal ticks fall back to path order, e.g. folders "b" and "a" both at tick
        // 500 come out "a" then "b".
        std::sort(found.begin(), found.end(), [](const RecoveryCandidate& a, const RecoveryCandidate& b) {
            if (a.lastWriteTick != b.lastWriteTick) return a.lastWriteTick > b.lastWriteTick;
            return a.bundleDir < b.bundleDir;
        });
        // maxCandidates 0 or negative keeps all; 3 with 5 found keeps the newest 3; 10 with 5
        // found keeps 5.
        const size_t keep = maxCandidates >= 1 ? std::min<size_t>(static_cast<size_t>(maxCandidates), found.size())
                                               : found.size();
        // Entries are appended one at a time, so a writer that throws on the third leaves the
        // first two in "candidates".
        for (size_t i = 0; i < keep; ++i) write(report["candidates"], found[i]);
    } catch (const std::exception& e) {
        appendJsonText(report, "errors", "candidate_scan_exception");
        report["exception"] = e.what();
    } catch (...) {
        appendJsonText(report, "errors", "candidate_scan_exception");
    }
    // Also reached after a caught exception, so the count matches the entries appended before it.
    report["candidateCount"] = report["candidates"].size();
    return finish();
}

WStr scanReplayRecovery(const WStr& scanRoot, const WStr& excludeBundleDir, int32_t maxCandidates) {
    return scanReplayRecoveryWith(scanRoot, excludeBundleDir, maxCandidates,
                                  [](json& candidates, const RecoveryCandidate& candidate) {
                                      appendRecoveryCandidate(candidates, candidate);
                                  });
}
