/*
 * Gives the input-trace self-tests a known replay frame and the readers they check with.
 * withInputTraceTestSession swaps the account profile, the settings and the replay-log-off switch
 * for a fixed state around a test body, and puts them back afterwards. The readers split a
 * bundle's input_trace.txt and check it line by line. Small helpers count or size files and spin
 * on the steady clock. TraceTiming lets a clock-dependent test mark a run whose steps overran
 * their windows, and runAttempts repeats the test with a fresh TraceTiming until a run held or the
 * last run is reached.
 */
#include "selftest/input_trace_session.h"

#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <system_error>

#include "config/account_profile.h"
#include "config/settings.h"
#include "core/clock.h"
#include "platform/path_text.h"
#include "session/replay_session_close.h"
#include "session/replay_session_state.h"
#include "selftest/test_files.h"

namespace fs = std::filesystem;

namespace {

// Width of the millisecond time that starts every trace line; the first blank must sit exactly at
// this index.
constexpr size_t kTimeDigits = 13;
// One day less one millisecond, so a line's time may lie up to this far before or after now; a
// time exactly a day away fails.
constexpr int64_t kTimeSlackMs = 86399999;
// Each field adds up as 4+1+2+1+2+1+2+1+2+1+2 = 19 bytes, the stamp that ends a rec line.
constexpr size_t kLogStampLength = 19;  // "%Y-%m-%d_%H:%M:%S"

int64_t utcNowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Whether the line starts with a time of 13 digits within a day of now and
// one blank after it.
bool qTimedLine(const std::string& line) {
    // find answers the first blank, so a line with no blank (npos) or with a blank among the
    // digits fails before any digit is read.
    if (line.empty() || line.find(' ') != kTimeDigits) return false;
    int64_t ms = 0;
    for (size_t i = 0; i < kTimeDigits; ++i) {
        if (line[i] < '0' || line[i] > '9') return false;
        ms = ms * 10 + (line[i] - '0');
    }
    // llabs accepts times both ahead of and behind the current UTC time.
    return std::llabs(utcNowMs() - ms) <= kTimeSlackMs;
}

bool qControlFree(const std::string& line) {
    for (const char c : line) {
        const unsigned char b = static_cast<unsigned char>(c);
        // Bytes from 0x80 up pass, so UTF-8 text outside ASCII is allowed; only bytes below 0x20
        // and DEL fail.
        if (b < 0x20 || b == 0x7F) return false;
    }
    return true;
}

}  // namespace

void withInputTraceTestSession(const fs::path& folder, const std::function<void(const fs::path&)>& body) {
    const AccountProfile keptProfile = theAccountProfile;
    const Settings keptSettings = theSettings;
    const bool keptReplayLogOff = isReplayLogOff();
    // The removal here takes an error code, so the profile, settings and switch are still put back
    // when the folder cannot be removed.
    const auto putBack = [&] {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
        setReplayLogOff(keptReplayLogOff);
        theAccountProfile = keptProfile;
        theSettings = keptSettings;
    };
    // Without an error code, a leftover folder that cannot be removed throws before any global
    // state has changed, so there is nothing to put back yet.
    fs::remove_all(folder);
    theAccountProfile = AccountProfile();
    theAccountProfile.setUp(1, false);
    theSettings = Settings();
    theSettings.ui.qReplayLog.value = true;
    theSettings.ui.qReplayLogShots.value = false;
    setReplayLogOff(false);
    try {
        body(folder);
    } catch (...) {
        // On a throw the live session is closed, then the folder and state go back, then the
        // body's exception is rethrown unchanged; on success the body must have called logClose
        // itself.
        logClose();
        putBack();
        throw;
    }
    putBack();
}

fs::path inputTracePath() { return pathFromText(replayBundleDir()) / "input_trace.txt"; }

std::vector<std::string> readInputTraceLines(const fs::path& path) {
    const std::string bytes = readTestFileBytes(path);
    std::vector<std::string> bodies;
    size_t start = 0;
    while (start < bytes.size()) {
        const size_t end = bytes.find('\n', start);
        // A last line without its line feed fails the whole read instead of being dropped.
        if (end == std::string::npos) throw std::runtime_error("every input trace line ends with a newline");
        const std::string line = bytes.substr(start, end - start);
        if (!qTimedLine(line)) throw std::runtime_error("a trace line starts with <utc_ms>: " + line);
        if (!qControlFree(line)) throw std::runtime_error("no control character in a trace line: " + line);
        // Drops kTimeDigits + 1 = 14 bytes: the 13 digits and the blank.
        bodies.push_back(line.substr(kTimeDigits + 1));
        start = end + 1;
    }
    return bodies;
}

void expectRecLine(const std::string& body, uint32_t stepId, const std::string& type, const std::string& label) {
    const std::string prefix = "rec " + std::to_string(stepId) + " " + type + " " + label + " ";
    // Both the prefix and the exact total length must match, so anything after the stamp fails.
    // Example: stepId 1, type SessionStart and label - give the 21-byte prefix "rec 1 SessionStart
    // - ", so the body must be 21 + 19 = 40 bytes.
    if (body.compare(0, prefix.size(), prefix) == 0 && body.size() == prefix.size() + kLogStampLength) return;
    throw std::runtime_error("expected " + prefix + "<gTime()>, got " + body);
}

void spinWaitMs(int64_t ms) {
    // Busy-waits on the steady clock, so changes to the wall clock do not alter the wait; a ms of
    // 0 or less returns at once.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until) {
    }
}

size_t countFolderFiles(const fs::path& folder) {
    if (!fs::exists(folder)) return 0;
    size_t count = 0;
    // Not recursive; subfolders and other entries that are not regular files are not counted.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file()) ++count;
    return count;
}

std::map<fs::path, uintmax_t> snapshotFileSizes(const fs::path& folder) {
    std::map<fs::path, uintmax_t> sizes;
    // Recursive, and unlike countFolderFiles it makes no existence check, so a missing folder
    // makes the iterator throw filesystem_error.
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) sizes[entry.path()] = entry.file_size();
    return sizes;
}

void TraceTiming::start() { startNs_ = steadyNowNs(); }

bool TraceTiming::within(int64_t windowMs) {
    // Compares nanoseconds against windowMs - 1 milliseconds; within(500) holds only while less
    // than 499 ms have passed since start.
    const bool inside = steadyNowNs() - startNs_ < static_cast<uint64_t>(windowMs - 1) * 1000000u;
    // held_ only goes from true to false within a run, and start() does not reset it, so one late
    // window taints every later check of the run.
    held_ = held_ && inside;
    return inside;
}

void TraceTiming::runAttempts(const std::function<void(TraceTiming&)>& attempt) {
    for (int run = 1; run <= kTimedAttempts; ++run) {
        // A fresh object for each run, so held_ starts true again and no window carries over from
        // an earlier run.
        TraceTiming timing;
        timing.last_ = run == kTimedAttempts;
        attempt(timing);
        // After the last run the loop ends whatever held_ is; that run already checked its
        // results, because conclusive() answered true for it.
        if (timing.held_) return;
    }
}
