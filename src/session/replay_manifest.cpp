/*
 * Builds, serializes and saves the bundle manifest held in gReplayManifest. writeReplayManifest
 * resets it to the begin values, using replaySystemInfo for the machine facts and mergeBuildInfo
 * for the build identity. replayManifestFileText turns a manifest into file bytes, and
 * saveReplayManifest writes those bytes to a temporary sibling and renames it over manifest.json.
 * A save does anything only once gReplayBundleDir is set and the session is not closed.
 */
#include "session/replay_manifest.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "config/account_profile.h"
#include "config/settings.h"
#include "core/clock.h"
#include "core/text.h"
#include "platform/path_text.h"
#include "platform/process_memory.h"
#include "platform/system_facts.h"
#include "session/replay_session_state.h"
#include "workbook/zip/atomic_save.h"

namespace fs = std::filesystem;
using nlohmann::json;

json replayBuildInfo() {
    json info = json::object();
    info["account"] = wstrToUtf8(theAccountProfile.code);
    info["accountVersion"] = wstrToUtf8(theAccountProfile.version);
    info["appTitle"] = wstrToUtf8(theAccountProfile.title);
    info["buildCommit"] = buildCommitId();
    info["buildDirty"] = false;
    info["buildTimeUtc"] = buildTimeUtc();
    return info;
}

json recoveryCapabilities() {
    return json{{"capturedInputs", true}, {"contentVersionedInputs", true}, {"outputCapture", true},
                {"stateSidecars", true}};
}

void mergeBuildInfo(json& manifest) {
    const json info = replayBuildInfo();
    // Build members are set at the manifest's top level, replacing any member with the same key.
    for (auto it = info.begin(); it != info.end(); ++it) manifest[it.key()] = it.value();
}

json replaySystemInfo() {
    json system = json::object();
    const SystemMemory memory = readSystemMemory();
    // When memory cannot be read, all three memory members are left out.
    if (memory.ok) {
        system["ramTotalMB"] = memory.totalPhysMb;
        system["ramAvailMB"] = memory.availPhysMb;
        system["ramLoadPct"] = memory.memoryLoadPercent;
    }
    system["cpuLogicalCores"] = logicalProcessorCount();
    // /proc/cpuinfo is read once and shared by both parsers.
    const std::string cpuinfo = readProcText("/proc/cpuinfo");
    const std::string model = cpuModelFromCpuinfo(cpuinfo);
    if (!model.empty()) system["cpuModel"] = model;
    const int64_t mhz = cpuMhzFromCpuinfo(cpuinfo);
    // A negative value means the speed could not be read.
    if (mhz >= 0) system["cpuMHz"] = mhz;
    uint64_t available = 0, total = 0;
    if (diskSpaceOf(".", available, total)) {
        // Shifting right by 20 converts bytes to whole MiB, rounding down: 5,368,709,120 bytes
        // give 5120.
        system["diskFreeMB"] = available >> 20;
        system["diskTotalMB"] = total >> 20;
    }
    return system;
}

void writeReplayManifest() {
    // The whole object is replaced, so members from an earlier session or fork, such as
    // "sourceType" or "forkedFrom", are gone.
    gReplayManifest = json::object();
    gShotSuppressionNoted = false;
    gReplayManifest["system"] = replaySystemInfo();
    gReplayManifest["bundleVersion"] = kReplayBundleVersion;
    gReplayManifest["recoveryCapabilities"] = recoveryCapabilities();
    gReplayManifest["sessionId"] = gRunStamp;
    gReplayManifest["createdAt"] = wstrToUtf8(nowLogStamp());
    mergeBuildInfo(gReplayManifest);
    gReplayManifest["sessionStatus"] = "open";
    gReplayManifest["paths"] = json{{"replayLog", "replay_log.txt"},
                                    {"debugLog", "debug.log"},
                                    {"settings", "setting.json"},
                                    {"shots", "shots"},
                                    {"state", "state"}};
    // The setting is stored as it stands when the session begins.
    gReplayManifest["captureShots"] = theSettings.ui.qReplayLogShots.value;
    gReplayManifest["captureIncomplete"] = false;
    gReplayManifest["stepCount"] = 0;
    // The "paths" object above has five entries, and these five arrays complete the begin values.
    for (const char* key : {"inputs", "outputs", "shots", "states", "captureIssues"}) gReplayManifest[key] = json::array();
}

std::string replayManifestFileText(const json& manifest) {
    // A text that is not UTF-8 (a processor name, say) is replaced, never an
    // error.
    return "\xEF\xBB\xBF" + manifest.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

void saveReplayManifest() {
    if (gReplayBundleDir.empty() || gSessionClosed) return;
    const fs::path folder = pathFromText(gReplayBundleDir);
    std::error_code ec;
    // A bundle folder that has gone is not made again by a save.
    if (!fs::is_directory(folder, ec)) return;
    try {
        const std::string text = replayManifestFileText(gReplayManifest);
        // Replaced whole by a rename, so a reader never sees a half-written
        // manifest. It is saved after every record: it is not synced to
        // disk each time (a crash of the process loses nothing written).
        const fs::path target = folder / "manifest.json";
        // An empty path means no temporary name was found, and the save is skipped.
        const fs::path temporary = chooseTempSibling(target);
        if (temporary.empty()) return;
        // O_EXCL with O_NOFOLLOW makes the open fail rather than write into an existing file or
        // through a symlink at that name.
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0) return;
        size_t done = 0;
        while (done < text.size()) {
            const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
            // A write cut off by a signal is retried. A zero or failed write stops the loop with
            // done short, which makes the check below remove the temporary file.
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
        const bool closed = ::close(fd) == 0;
        // The rename happens only after a full write and a good close. On any failure the
        // temporary file is removed and the old manifest.json stays as it was.
        if (done != text.size() || !closed || ::rename(temporary.c_str(), target.c_str()) != 0) {
            std::error_code ec;
            fs::remove(temporary, ec);
        }
    } catch (...) {
        // The next save writes the whole object again.
    }
}
