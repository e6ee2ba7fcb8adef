#pragma once
// The frame and the readers of the self-tests that pin a replay bundle's
// input trace ("input_trace.txt") and the bundle logger's folders. Every
// failure is a std::runtime_error with one English sentence (the offending
// line at its end where there is one); errors of the file system reach the
// caller as they are.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

// Runs body(folder) in a clean replay frame: the account profile, the
// settings and the replay-log-off switch are kept; the folder is removed
// (a failure throws the file system's error); the profile becomes the one
// of account 1 without the English switch, the settings their defaults with
// qReplayLog on and qReplayLogShots off, and the replay log is on. After the
// body the folder is removed (errors ignored) and the three are put back.
// When the body throws, the live session is closed first and the same
// exception goes on. The body closes its own session.
void withInputTraceTestSession(const std::filesystem::path& folder,
                               const std::function<void(const std::filesystem::path&)>& body);

// The live bundle's trace: replayBundleDir joined with "input_trace.txt".
std::filesystem::path inputTracePath();

// The bodies of the trace's lines in order (each line without its 13-digit
// time, its blank and its line feed); an empty file gives none. Throws
// "failed to open file for reading" for a file that does not open, "every
// input trace line ends with a newline", "a trace line starts with
// <utc_ms>: <line>" (the time must be 13 digits within a day of now) and
// "no control character in a trace line: <line>".
std::vector<std::string> readInputTraceLines(const std::filesystem::path& path);

// Passes when body is "rec <stepId> <type> <label> " followed by a 19-byte
// time; otherwise throws "expected rec <stepId> <type> <label> <gTime()>,
// got <body>".
void expectRecLine(const std::string& body, uint32_t stepId, const std::string& type, const std::string& label);

// Spins, without sleeping, until the steady clock has advanced by ms
// milliseconds from the call.
void spinWaitMs(int64_t ms);

// Regular files directly inside the folder; 0 when it does not exist.
size_t countFolderFiles(const std::filesystem::path& folder);

// Every regular file below the folder (recursively) with its size in bytes.
std::map<std::filesystem::path, uintmax_t> snapshotFileSizes(const std::filesystem::path& folder);

// The trace tests that depend on the clock: whether the steps a run relies
// on stayed inside their time windows. A run whose steps took longer (a
// loaded machine) proves nothing either way and is run again; the last of
// kTimedAttempts runs is checked whatever its timing, so a slow machine can
// make a test fail but never makes a broken trace pass.
class TraceTiming {
public:
    static constexpr int kTimedAttempts = 5;

    // Starts a window at the current steady-clock time.
    void start();
    // Whether less than windowMs (less one millisecond of tick rounding) has
    // passed since start; a run where one answer was false stays unproven.
    bool within(int64_t windowMs);
    // Whether the run's answers were all true, or this is the last run.
    bool conclusive() const { return held_ || last_; }

    // Runs attempt up to kTimedAttempts times, until a run is conclusive.
    static void runAttempts(const std::function<void(TraceTiming&)>& attempt);

private:
    uint64_t startNs_ = 0;
    bool held_ = true;
    bool last_ = false;
};
