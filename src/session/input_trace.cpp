/*
 * Keeps one trace file in the replay bundle folder, driven by a single global state record that
 * only the thread which last called openInputTrace may use. openInputTrace resets that record and
 * arms it. The first writeInputTrace call that passes every gate opens the file in append mode,
 * and each accepted call appends one stamped line with a single write. traceRecord and traceMark
 * build their text inside a catch-all and hand it to writeInputTrace.
 */
#include "session/input_trace.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>
#include <thread>

#include "config/settings.h"
#include "core/debug_log.h"
#include "core/text.h"
#include "platform/path_text.h"
#include "session/replay_session_state.h"

namespace {

constexpr int32_t kMouseMove = 1;
constexpr int32_t kPulse = 2;
constexpr int32_t kRecord = 4;
constexpr int32_t kMark = 5;
constexpr size_t kLineMax = 255;  // number, blank and text; the line feed follows

// kArmed has a path but no descriptor yet; kOpen has a valid fd; kOff drops every write.
enum TraceState : int { kArmed = 0, kOpen = 1, kOff = 2 };

struct InputTraceState {
    std::string path;
    int fd = -1;
    int state = kOff;
    // Calls from any thread other than the one that last ran openInputTrace return at once.
    std::thread::id owner;
    // lastKind and lastTick describe the last line that was fully written. Starting at kMark means
    // the first mouse move or pulse is never throttled.
    int32_t lastKind = kMark;
    int64_t lastTick = 0;
    int64_t retryTick = 0;
    bool failed = false;
    uint32_t firstError = 0;
    bool failureNoted = false;
    bool opened = false;
};

InputTraceState gTrace;

int64_t tickMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

int64_t epochMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

void noteFailure(int error) {
    if (!gTrace.failed) gTrace.firstError = static_cast<uint32_t>(error);
    gTrace.failed = true;
}

}  // namespace

void writeInputTrace(int32_t kind, const char* text, size_t length) {
    if (gTrace.owner != std::this_thread::get_id() || gTrace.state == kOff || gReplayLogPath.empty() ||
        !theSettings.ui.qReplayLog.value || length == 0 || text == nullptr)
        return;
    const int64_t now = tickMs();
    // Repeats of the same throttled kind are dropped. A mouse move written at tick 1000 drops
    // another at 1050 but lets one at 1100 through, since 100 is not below 100; pulses need 500
    // ms. Any other kind written in between resets the run.
    if ((kind == kMouseMove || kind == kPulse) && gTrace.lastKind == kind &&
        now - gTrace.lastTick < (kind == kMouseMove ? 100 : 500))
        return;
    if (gTrace.state == kArmed) {
        // A failed open sets retryTick one second ahead, so events before then are dropped instead
        // of retrying open for each one.
        if (now < gTrace.retryTick) return;
        const int fd = ::open(gTrace.path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
        if (fd < 0) {
            noteFailure(errno);
            gTrace.retryTick = now + 1000;
            return;
        }
        gTrace.fd = fd;
        gTrace.state = kOpen;
        gTrace.opened = true;
    }
    char line[kLineMax + 1];
    int used = std::snprintf(line, sizeof line, "%lld ", static_cast<long long>(epochMs()));
    // A negative snprintf result leaves no stamp. The cap keeps n at most kLineMax, so with the
    // line feed the line fits the kLineMax + 1 byte buffer.
    size_t n = used < 0 ? 0 : std::min<size_t>(static_cast<size_t>(used), kLineMax);
    for (size_t i = 0; i < length && n < kLineMax; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        line[n++] = (c < 0x20 || c == 0x7F) ? '?' : static_cast<char>(c);
    }
    line[n++] = '\n';
    const ssize_t written = ::write(gTrace.fd, line, n);
    if (written != static_cast<ssize_t>(n)) {
        noteFailure(written < 0 ? errno : 0);
        return;
    }
    gTrace.lastKind = kind;
    gTrace.lastTick = now;
}

void traceRecord(uint32_t stepId, const WStr& recordType, const WStr& label, const WStr& timestamp) {
    try {
        if (gTrace.failed && !gTrace.failureNoted) {
            gTrace.failureNoted = true;
            debugLog(u"Input trace: " + utf8ToWStr(gTrace.path) + u" could not be written (error " +
                     utf8ToWStr(std::to_string(gTrace.firstError)) +
                     u"); some of its lines were dropped; later failures are not noted.");
        }
        const std::string text = "rec " + std::to_string(stepId) + " " + wstrToUtf8(recordType) + " " +
                                 (label.empty() ? std::string("-") : wstrToUtf8(label)) + " " +
                                 wstrToUtf8(timestamp);
        writeInputTrace(kRecord, text.data(), text.size());
        // opened is set by the first successful open. The next record then adds the trace to the
        // manifest's "paths" and clears the flag; a mark alone never does.
        if (gTrace.opened) {
            if (!gReplayManifest.is_object()) gReplayManifest = nlohmann::json::object();
            nlohmann::json& paths = gReplayManifest["paths"];
            if (!paths.is_object()) paths = nlohmann::json::object();
            paths["inputTrace"] = "input_trace.txt";
            gTrace.opened = false;
        }
    } catch (...) {
        // The trace never disturbs the session.
    }
}

void traceMark(const WStr& text) {
    try {
        const std::string line = "mark " + wstrToUtf8(text);
        writeInputTrace(kMark, line.data(), line.size());
    } catch (...) {
    }
}

void closeInputTrace() {
    gTrace.state = kOff;
    if (gTrace.fd >= 0) ::close(gTrace.fd);
    gTrace.fd = -1;
}

void openInputTrace() {
    // Closing first releases a descriptor from an earlier bundle. The resets below start a fresh
    // throttle and a fresh once-only failure report.
    closeInputTrace();
    gTrace.path = gReplayBundleDir.empty() ? std::string() : (pathFromText(gReplayBundleDir) / "input_trace.txt").string();
    gTrace.owner = std::this_thread::get_id();
    gTrace.lastKind = kMark;
    gTrace.lastTick = 0;
    gTrace.retryTick = 0;
    gTrace.failed = false;
    gTrace.firstError = 0;
    gTrace.failureNoted = false;
    gTrace.opened = false;
    // With no bundle folder the trace stays off, and every write returns at its first gate.
    gTrace.state = gTrace.path.empty() ? kOff : kArmed;
}
