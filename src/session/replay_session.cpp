/*
 * Creates and locks replay bundle folders and starts a new session in one. createBundleFolder
 * picks a free "<name>[-n]_open" folder, and lockBundleFolder takes a non-blocking exclusive flock
 * on its session.lock. adoptSessionLock and releaseSessionLock move that lock into and out of
 * gSessionLock and gSessionLockPath. logOpen resets the session globals, creates the folder,
 * writes the manifest and settings, takes the lock, opens the debug log and starts replay_log.txt.
 */
#include "session/replay_session.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <system_error>

#include "config/settings.h"
#include "core/clock.h"
#include "core/text.h"
#include "platform/path_text.h"
#include "session/bundle_files.h"
#include "session/debug_log_file.h"
#include "session/input_trace.h"
#include "session/replay_capture.h"
#include "session/replay_manifest.h"
#include "session/replay_session_state.h"

namespace fs = std::filesystem;

namespace {

// The path of the session's lock file, removed together with the lock.
fs::path gSessionLockPath;

bool anythingAt(const fs::path& path) {
    std::error_code ec;
    // symlink_status makes a dangling symlink count as taken.
    return fs::exists(fs::symlink_status(path, ec));
}

}  // namespace

fs::path createBundleFolder(const fs::path& root) {
    makeDirectories(root);
    const WStr name = replayBundleName();
    for (int n = 1;; ++n) {
        const WStr base = n == 1 ? name : name + u"-" + utf8ToWStr(std::to_string(n));
        const fs::path folder = root / wstrToUtf8(base + u"_open");
        // A name is skipped while its finished folder or zip exists. If "X" exists, "X-2_open" is
        // tried next.
        if (anythingAt(root / wstrToUtf8(base)) || anythingAt(root / wstrToUtf8(base + u".zip"))) continue;
        if (::mkdir(folder.c_str(), 0777) == 0) return folder;
        const int error = errno;
        // An existing "_open" folder moves on to the next number, up to 10000; any other error
        // throws.
        if (error == EEXIST && n < 10000) continue;
        throw std::runtime_error("CreateDirectoryW failed: " + folder.string() + ", error=" + std::to_string(error));
    }
}

BundleLock lockBundleFolder(const fs::path& folder) {
    BundleLock lock;
    const fs::path file = folder / "session.lock";
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return lock;
    // LOCK_NB returns an empty lock at once when another process holds the file, instead of
    // waiting.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return lock;
    }
    lock.fd = fd;
    lock.file = file;
    return lock;
}

void unlockBundleFolder(BundleLock& lock) {
    if (lock.fd < 0) return;
    // The lock file goes with its handle, as the system does on Windows.
    std::error_code ec;
    // The lock file is removed before its handle is closed.
    if (!lock.file.empty()) fs::remove(lock.file, ec);
    ::close(lock.fd);
    lock = BundleLock();
}

void adoptSessionLock(BundleLock lock) {
    // The earlier session lock is not released here; logOpen and logForkBundle call
    // releaseSessionLock first.
    gSessionLock = lock.fd;
    gSessionLockPath = lock.file;
}

void releaseSessionLock() {
    if (gSessionLock < 0) return;
    // The lock file goes with its handle, as the system does on Windows.
    std::error_code ec;
    if (!gSessionLockPath.empty()) fs::remove(gSessionLockPath, ec);
    ::close(gSessionLock);
    gSessionLock = -1;
    gSessionLockPath.clear();
}

void logOpen(const WStr& path) {
    // Every global is reset before the folder is made, so a failure below leaves the writers
    // inert.
    gRunStamp = nowCompactStamp();
    gReplayBundleDir.clear();
    gReplayManifest = nlohmann::json::object();
    gCapturedInputs.clear();
    gCapturedOutputs.clear();
    gMissingInputs.clear();
    gReplayLogPath.clear();
    gReplayStepCounter = 0;
    gReplayLogWriteFailed = false;
    gDisplayEnvLogged = false;
    gStartupPhase = true;
    gSessionClosed = false;
    gSessionCrashed = false;
    closeInputTrace();

    const fs::path root = pathFromText(path).parent_path();
    fs::path folder;
    try {
        folder = createBundleFolder(root);
        gReplayBundleDir = pathText(folder);
        openInputTrace();
        for (const char* sub : {"inputs", "outputs", "shots", "state"}) makeDirectories(folder / sub);
    } catch (...) {
        // No session: every writer stays inert (an earlier session's lock and
        // debug log are let go too), and the new folder goes.
        closeInputTrace();
        gReplayBundleDir.clear();
        releaseSessionLock();
        closeDebugLog();
        if (!folder.empty()) {
            std::error_code ec;
            fs::remove_all(folder, ec);
        }
        // The exception goes on to the caller once the cleanup is done.
        throw;
    }

    writeReplayManifest();
    // The settings file is written into the folder before the first manifest save.
    theSettings.save(gReplayBundleDir + u"/");
    saveReplayManifest();

    releaseSessionLock();
    // With gReplayLogOff no lock is taken, though the earlier session's lock is still released.
    if (!gReplayLogOff) adoptSessionLock(lockBundleFolder(folder));

    openDebugLog(folder / "debug.log");

    if (!gReplayLogOff) {
        const fs::path log = folder / "replay_log.txt";
        // gReplayLogPath is set only once the mark is written, so a log that cannot be created
        // keeps every record writer inert.
        if (writeFileBytes(log, "\xEF\xBB\xBF", false)) {
            gReplayLogPath = pathText(log);
        } else {
            addCaptureIssue(u"replay_log_open_error", pathText(log));
            saveReplayManifest();
        }
    }
}
