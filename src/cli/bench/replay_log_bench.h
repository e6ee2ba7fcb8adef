#pragma once
// "--replay-log-bench [iterations] [payloadBytes]": what replay logging costs
// at a user's pace. Opens a replay session of its own below
// tmp/replay_log_bench in the working folder (account quav, default
// settings, screenshots off), writes the given number of synthetic
// "ToggleAnb" UI-operation records with a payload of that many "x", closes
// the session and prints one JSON document (keys in ascending order, two
// blanks of indentation):
//
//   account "quav", bundleBytes, bundleDir, closeMs, iterations, opMsAvg,
//   opMsTotal, opsPerSec, payloadBytes, replayLogBytes, type "ReplayLogBench"
//
// bundleDir names the session's folder as it was opened; the close packs it
// into "<folder without _open>.zip" beside it, so replayLogBytes and
// bundleBytes are the sizes of the files the archive holds (of the folder
// itself when packing failed and the folder stayed). Only the record
// writing (opMsTotal) and the session close (closeMs) are timed. The account profile, the settings and the replay-off switch are put
// back on every path, so the benchmark can run inside a longer process.
#include <cstdint>
#include <filesystem>

// The most a run may ask for: every record is written through to its log
// (some milliseconds each), and the log takes iterations x (payload + about
// 150) bytes on disk.
inline constexpr int32_t kReplayLogBenchMaxIterations = 2000;
inline constexpr int32_t kReplayLogBenchMaxPayloadBytes = 4096;

// 0 when the document was written; 2 when a step threw ("[VuziCli] replay log
// benchmark failed: <text>" on the error stream). Iterations below 1 count
// as 1, a negative payload as 0. Iterations above
// kReplayLogBenchMaxIterations or a payload above
// kReplayLogBenchMaxPayloadBytes fail with 2 before anything is opened or
// written: "[VuziCli] replay log benchmark failed: iterations may be at most
// 2000" (or "payloadBytes may be at most 4096").
int ReplayLogBench(int32_t iterations, int32_t payloadBytes);

// The sizes of all regular files below the folder, recursively; 0 when it
// does not exist; an entry whose size cannot be read adds nothing.
uint64_t directorySizeBytes(const std::filesystem::path& folder);
