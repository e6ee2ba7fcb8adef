/*
 * Records a replay session's crash into its bundle. crashReplaySession is the entry point: it
 * calls logSessionCrash once per session, which writes the SessionCrash note, trace entries and
 * record, stamps the shared gReplayManifest, then calls writeCrashResult. writeCrashResult adds an
 * optional screenshot through gCrashShotCallback, a crash.dmp written by the writer in a
 * function-local slot (or crashRecordWriter when the slot is empty), and crash_result.json.
 * writeMiniDump tries that writer with the stack, then without it. The shared state is
 * gReplayBundleDir, gReplayManifest, gReplayStepCounter and gSessionCrashed.
 */
#include "replay/recovery/crash_capture.h"

#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <nlohmann/json.hpp>
#include <string>
#include <system_error>
#include <utility>

#include "config/settings.h"
#include "core/clock.h"
#include "core/text.h"
#include "platform/path_text.h"
#include "session/bundle_files.h"
#include "session/bundle_paths.h"
#include "session/input_trace.h"
#include "session/replay_manifest.h"
#include "session/replay_record_log.h"
#include "session/replay_session_close.h"
#include "session/replay_session_state.h"
#include "session/step_counters.h"

namespace fs = std::filesystem;
using nlohmann::json;

// Empty unless a host assigns it; writeCrashResult calls it only when set, then checks whether the
// file appeared.
std::function<void(const WStr&)> gCrashShotCallback;

namespace {

// The function-local static is the one writer slot, built on first use; it starts empty, which
// writeCrashResult reads as "use crashRecordWriter".
CrashDumpWriter& writerSlot() {
    static CrashDumpWriter writer;
    return writer;
}

// write may store fewer bytes than asked, so this loops. EINTR retries, a zero return becomes EIO
// so the loop cannot spin, and any other errno is returned; an empty string writes nothing and
// returns 0.
int writeAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) return EIO;
        done += static_cast<size_t>(n);
    }
    return 0;
}

// The format always yields 20 characters, well inside the 32-byte buffer; gmtime_r fills a local
// struct, so no shared static is touched.
std::string utcNow() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

// Only the decimal error number is kept, with no message text.
WStr errnoText(int error) { return utf8ToWStr(std::to_string(error)); }

}  // namespace

// The lambda captures error and address by value, so it stays usable after the caller's strings
// are gone.
CrashDumpWriter crashRecordWriter(const WStr& error, const WStr& address) {
    return [error, address](int fd, bool withStack) {
        std::string text = "VuziCli crash record\n";
        text += "pid: " + std::to_string(::getpid()) + "\n";
        text += "time: " + utcNow() + "\n";
        text += "error: " + wstrToUtf8(error) + "\n";
        text += "address: " + wstrToUtf8(address) + "\n";
        if (withStack) text += "stack:\n";
        // The text is written first, so a failed write returns its errno before any stack is
        // added; backtrace_symbols_fd reports no failure, so the result is 0 once the text is
        // written.
        if (const int rc = writeAll(fd, text)) return rc;
        if (withStack) {
            // At most 64 frames of the calling thread are captured.
            void* frames[64];
            const int count = ::backtrace(frames, 64);
            ::backtrace_symbols_fd(frames, count, fd);
        }
        return 0;
    };
}

bool tryMiniDump(const fs::path& path, const WStr& label, bool withStack, const CrashDumpWriter& writer,
                 WStr& usedLabel, WStr& error) {
    // O_TRUNC empties any earlier file, so the fallback attempt does not append to what a failed
    // diagnostic attempt left.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = label + u" open failed: " + errnoText(errno);
        return false;
    }
    int rc = 0;
    try {
        // An empty writer counts as EINVAL and an exception from it as EIO, so no writer failure
        // escapes.
        rc = writer ? writer(fd, withStack) : EINVAL;
    } catch (...) {
        rc = EIO;
    }
    // The descriptor is always closed; a close error is kept only when the writer succeeded, so
    // the first failure is the one reported.
    if (::close(fd) != 0 && rc == 0) rc = errno;
    if (rc == 0) {
        usedLabel = label;
        error.clear();
        return true;
    }
    ::unlink(path.c_str());
    error = label + u" write failed: " + errnoText(rc);
    return false;
}

// Both attempts use the same path, and the second overwrites error, so when both fail error reads
// "fallback ... failed: <n>".
bool writeMiniDump(const fs::path& path, const CrashDumpWriter& writer, WStr& dumpType, WStr& error) {
    if (tryMiniDump(path, u"diagnostic", true, writer, dumpType, error)) return true;
    return tryMiniDump(path, u"fallback", false, writer, dumpType, error);
}

// std::exchange stores the new writer and hands back the old one, so a test can put it back
// afterwards.
CrashDumpWriter setCrashDumpWriter(CrashDumpWriter writer) { return std::exchange(writerSlot(), std::move(writer)); }

void writeCrashResult(const WStr& error, const WStr& timestamp, uint32_t stepId, const CrashInfo& info) {
    // Without a bundle folder, nothing is written and the manifest is left as it is.
    if (gReplayBundleDir.empty()) return;
    const fs::path bundle = pathFromText(gReplayBundleDir);
    json result = json::object();
    result["v"] = 1;
    result["type"] = "CrashResult";
    result["status"] = "crash";
    result["timestamp"] = wstrToUtf8(timestamp);
    result["sessionId"] = gRunStamp;
    result["error"] = wstrToUtf8(error);
    result["stepId"] = stepId;
    if (!info.exceptionAddress.empty()) result["exceptionAddress"] = wstrToUtf8(info.exceptionAddress);
    if (!info.stackTrace.empty()) result["exceptionStackTrace"] = wstrToUtf8(info.stackTrace);

    // operator[] throws on a non-null value that is not an object, so the manifest and its "paths"
    // are reset first to make the path assignments below safe to index.
    if (!gReplayManifest.is_object()) gReplayManifest = json::object();
    if (!gReplayManifest["paths"].is_object()) gReplayManifest["paths"] = json::object();

    if (gCrashShotCallback) {
        try {
            makeDirectories(bundle / "shots");
            const fs::path shot =
                bundle / "shots" / pathFromText(zeroPadded(stepId, 4) + u"_Crash_AppException.png");
            gCrashShotCallback(pathText(shot));
            std::error_code ec;
            // The callback reports nothing, so the shot is named in the manifest and result only
            // if the file exists afterwards.
            if (fs::exists(shot, ec)) {
                const std::string relative = wstrToUtf8(bundleRelativePath(shot));
                gReplayManifest["paths"]["crashShot"] = relative;
                result["crashShot"] = relative;
            }
        } catch (...) {
            // A screenshot that fails leaves the result without it.
        }
    }

    try {
        const fs::path dump = bundle / "crash.dmp";
        const CrashDumpWriter& chosen = writerSlot();
        // A writer set through setCrashDumpWriter is used as is; otherwise a record writer is
        // built for this error and address.
        const CrashDumpWriter writer = chosen ? chosen : crashRecordWriter(error, info.exceptionAddress);
        WStr dumpType;
        WStr dumpError;
        if (writeMiniDump(dump, writer, dumpType, dumpError)) {
            const std::string relative = wstrToUtf8(bundleRelativePath(dump));
            gReplayManifest["paths"]["crashDump"] = relative;
            result["crashDump"] = relative;
            result["crashDumpType"] = wstrToUtf8(dumpType);
            std::error_code ec;
            // The size is added only when it can be read; the error_code overload keeps file_size
            // from throwing.
            const uintmax_t bytes = fs::file_size(dump, ec);
            if (!ec) result["crashDumpBytes"] = bytes;
        } else if (!dumpError.empty()) {
            result["crashDumpError"] = wstrToUtf8(dumpError);
        }
    } catch (...) {
        // The dump is optional; the result is written without it.
    }

    const fs::path file = bundle / "crash_result.json";
    const std::string relative = wstrToUtf8(bundleRelativePath(file));
    // The manifest is saved with the crashResult path before the result file itself is written.
    gReplayManifest["paths"]["crashResult"] = relative;
    result["crashResult"] = relative;
    saveReplayManifest();
    // The replace handler turns invalid UTF-8 into replacement characters instead of throwing;
    // ensure_ascii false keeps other text as UTF-8.
    writeFileBytes(file, "\xEF\xBB\xBF" + result.dump(2, ' ', false, json::error_handler_t::replace) + "\n", false);
}

void logSessionCrash(const WStr& error, const CrashInfo& info) {
    traceMark(u"crash");
    const WStr stamp = nowLogStamp();
    // A step id is drawn only when records are on: with the counter at 12 the crash gets step 13
    // and stepCount 13; with records off it gets step 0 and stepCount stays 12.
    const bool recordsOn = !gReplayLogPath.empty() && theSettings.ui.qReplayLog.value;
    const uint32_t stepId = recordsOn ? ++gReplayStepCounter : 0;
    writeReplayNoteLines(stamp + u": Session Crash: " + error);
    if (!gReplayBundleDir.empty()) {
        if (!gReplayManifest.is_object()) gReplayManifest = json::object();
        gReplayManifest["sessionStatus"] = "crashed";
        gReplayManifest["crashedAt"] = wstrToUtf8(stamp);
        gReplayManifest["crashError"] = wstrToUtf8(error);
        gReplayManifest["stepCount"] = gReplayStepCounter;
        saveReplayManifest();
    }
    WStr line = replayRecordHead(u"SessionCrash", stamp, stepId);
    // jsonEscapeText keeps quotes or backslashes in the error from breaking the record's JSON.
    line += u",\"error\":\"" + jsonEscapeText(error) + u"\"}";
    // The trace and the step counters are updated even when records are off, then with step 0.
    traceRecord(stepId, u"SessionCrash", WStr(), stamp);
    if (recordsOn) writeReplayRecord(wstrToUtf8(line) + "\n");
    updateReplayStepCounters(u"SessionCrash", WStr(), stepId, true);
    // The manifest fields above are already set, so writeCrashResult's save includes them as well.
    writeCrashResult(error, stamp, stepId, info);
    // Set last; a later crashReplaySession then skips logging but still closes the trace and the
    // log.
    gSessionCrashed = true;
}

void crashReplaySession(const WStr& message, uint64_t address, const WStr& stackTrace) {
    if (gSessionClosed) return;
    // The address is turned into text here, and the stack trace is passed on unchanged.
    if (!gSessionCrashed) logSessionCrash(message, CrashInfo{crashCodeHex(address), stackTrace});
    closeInputTrace();
    logClose();
}
