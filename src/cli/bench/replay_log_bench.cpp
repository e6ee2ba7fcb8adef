/*
 * Measures the cost of replay logging. ReplayLogBench clamps and bounds its inputs, then saves the
 * account profile, settings and replay-off switch. It runs runBench inside a try and prints either
 * the JSON document or the failure, then restores all three saved values. runBench sets a fresh
 * profile and settings with replay logging on and screenshots off, opens a session under
 * tmp/replay_log_bench, and writes the synthetic records. It closes the session through
 * updateReplaySessionStatus and sizes the result with measureBundle. measureBundle falls back from
 * the opened folder, to whatever gReplayBundleDir names after the close, to the entries of that
 * archive.
 */
#include "cli/bench/replay_log_bench.h"

#include <chrono>
#include <exception>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <system_error>

#include "config/account_profile.h"
#include "config/settings.h"
#include "core/text.h"
#include "platform/console.h"
#include "platform/path_text.h"
#include "session/bundle_files.h"
#include "session/replay_record_log.h"
#include "session/replay_session.h"
#include "session/replay_session_close.h"
#include "session/replay_session_state.h"
#include "session/ui_op_record.h"
#include "workbook/zip/zip_archive.h"

namespace fs = std::filesystem;

namespace {

constexpr int32_t kQuavAccountId = 7;

// The steady clock keeps the timings unaffected by wall-clock changes.
int64_t nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

uint64_t fileSize(const fs::path& file) {
    std::error_code ec;
    const uintmax_t size = fs::file_size(file, ec);
    // A missing or unreadable file counts as 0 bytes.
    return ec ? 0 : static_cast<uint64_t>(size);
}

// The sizes after the close: a cleanly closed bundle is a zip archive by
// then (its folder is gone), so the sizes are those of the files it packed;
// a bundle still a folder is measured there.
void measureBundle(const fs::path& folder, uint64_t& replayLogBytes, uint64_t& bundleBytes) {
    std::error_code ec;
    // The opened folder still exists, so the close did not pack it away.
    if (fs::is_directory(folder, ec)) {
        replayLogBytes = fileSize(folder / "replay_log.txt");
        bundleBytes = directorySizeBytes(folder);
        return;
    }
    // gReplayBundleDir is read again after the close, so it names whatever the close left, a
    // folder or an archive.
    const fs::path closed = pathFromText(gReplayBundleDir);
    if (fs::is_directory(closed, ec)) {
        replayLogBytes = fileSize(closed / "replay_log.txt");
        bundleBytes = directorySizeBytes(closed);
        return;
    }
    ZipArchive archive;
    WStr error;
    // An archive that cannot be opened leaves both sizes as the caller set them, 0.
    if (!zipOpenFile(archive, closed, error)) return;
    const uint64_t count = zipEntryCount(archive);
    for (uint64_t i = 0; i < count; ++i) {
        std::string name;
        bool isFolder = false;
        std::vector<uint8_t> bytes;
        // Folder entries, and entries whose info or bytes cannot be read, add nothing.
        if (!zipEntryInfo(archive, i, name, isFolder) || isFolder) continue;
        if (zipReadEntry(archive, i, bytes) != ZipEntryRead::ok) continue;
        // bytes.size() is the size read back from the entry, and only an entry named exactly
        // "replay_log.txt" sets the log size.
        bundleBytes += bytes.size();
        if (name == "replay_log.txt") replayLogBytes = bytes.size();
    }
}

// The benchmark's steps inside the handler; the result document on success.
nlohmann::json runBench(int32_t iterations, int32_t payloadBytes) {
    // A fresh profile and settings make the run use the account's defaults, not the caller's
    // state; ReplayLogBench puts the caller's back afterwards.
    theAccountProfile = AccountProfile();
    theAccountProfile.setUp(kQuavAccountId, false);
    theSettings = Settings();
    theSettings.applyAccountOverrides();
    theSettings.ui.qReplayLog.value = true;
    theSettings.ui.qReplayLogShots.value = false;
    setReplayLogOff(false);

    const fs::path root = fs::path("tmp") / "replay_log_bench";
    std::error_code ec;
    // A creation error is ignored here, and an existing folder is fine.
    fs::create_directories(root, ec);
    beginReplaySession(pathText(root / "bench.log"));
    // The folder name is captured right after opening, before the close can change
    // gReplayBundleDir.
    const WStr bundleDir = gReplayBundleDir;
    logSessionStart(u"ReplayLogBench", u"VuziCli synthetic UI operation cadence");

    // The payload is built once, outside the timed loop.
    const WStr payload(static_cast<size_t>(payloadBytes), u'x');
    const int64_t startNs = nowNs();
    for (int32_t i = 0; i < iterations; ++i) {
        // Each record's arguments form a small JSON object: i = 3 with payload 2 gives
        // {"visible":true,"i":3,"payload":"xx"}.
        WStr args = u"{\"visible\":true,\"i\":";
        args += utf8ToWStr(std::to_string(i));
        args += u",\"payload\":\"";
        args += payload;
        args += u"\"}";
        logUiOp(u"ToggleAnb", args, u"Benchmark toggle ANB", u"Benchmark toggle ANB");
    }
    // writtenNs ends the record timing; the close gets its own interval.
    const int64_t writtenNs = nowNs();
    updateReplaySessionStatus();
    const int64_t closedNs = nowNs();

    const double opMsTotal = static_cast<double>(writtenNs - startNs) / 1000000.0;
    const double closeMs = static_cast<double>(closedNs - writtenNs) / 1000000.0;
    uint64_t replayLogBytes = 0, bundleBytes = 0;
    measureBundle(pathFromText(bundleDir), replayLogBytes, bundleBytes);

    nlohmann::json doc = nlohmann::json::object();
    doc["account"] = "quav";
    doc["bundleBytes"] = bundleBytes;
    doc["bundleDir"] = wstrToUtf8(bundleDir);
    doc["closeMs"] = closeMs;
    doc["iterations"] = iterations;
    // iterations is at least 1 here, so opMsAvg cannot divide by zero; opsPerSec is guarded
    // against a zero total instead.
    doc["opMsAvg"] = opMsTotal / iterations;
    doc["opMsTotal"] = opMsTotal;
    doc["opsPerSec"] = opMsTotal > 0 ? iterations * 1000.0 / opMsTotal : 0.0;
    doc["payloadBytes"] = payloadBytes;
    doc["replayLogBytes"] = replayLogBytes;
    doc["type"] = "ReplayLogBench";
    return doc;
}

}  // namespace

// The error_code overloads and skip_permission_denied keep errors from throwing. A failed
// increment ends the walk with the total gathered so far, and an unreadable entry adds nothing.
uint64_t directorySizeBytes(const fs::path& folder) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return 0;
    uint64_t total = 0;
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        std::error_code entryEc;
        if (!it->is_regular_file(entryEc)) continue;
        const uintmax_t size = it->file_size(entryEc);
        if (!entryEc) total += static_cast<uint64_t>(size);
    }
    return total;
}

int ReplayLogBench(int32_t iterations, int32_t payloadBytes) {
    // Clamping comes before the limit checks, so -5 iterations runs as 1 rather than being
    // refused.
    if (iterations < 1) iterations = 1;
    if (payloadBytes < 0) payloadBytes = 0;
    const auto refuse = [](const char* what, int32_t limit) {
        console::errLine("[VuziCli] replay log benchmark failed: " + std::string(what) + " may be at most " +
                         std::to_string(limit));
        console::flush();
        return 2;
    };
    if (iterations > kReplayLogBenchMaxIterations) return refuse("iterations", kReplayLogBenchMaxIterations);
    if (payloadBytes > kReplayLogBenchMaxPayloadBytes) return refuse("payloadBytes", kReplayLogBenchMaxPayloadBytes);
    // The copies are taken before the try and restored after either branch, so the caller's state
    // returns on success and on failure.
    const AccountProfile savedProfile = theAccountProfile;
    const Settings savedSettings = theSettings;
    const bool savedOff = isReplayLogOff();
    int result = 2;
    try {
        const nlohmann::json doc = runBench(iterations, payloadBytes);
        console::outLine(doc.dump(2));
        console::flush();
        result = 0;
    } catch (const std::exception& e) {
        // A failure also closes the session, as the successful path does inside runBench.
        updateReplaySessionStatus();
        console::errLine("[VuziCli] replay log benchmark failed: " + std::string(e.what()));
        console::flush();
    } catch (...) {
        updateReplaySessionStatus();
        console::errLine(std::string("[VuziCli] replay log benchmark failed"));
        console::flush();
    }
    theAccountProfile = savedProfile;
    theSettings = savedSettings;
    setReplayLogOff(savedOff);
    return result;
}
