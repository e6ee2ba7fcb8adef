#pragma once
// Crash capture of a replay session. A host's crash handler calls
// crashReplaySession with the error, the exception address and a stack
// trace; the program installs no crash handler of its own and reaches this
// only from its self-tests. The bundle then receives
//   - the "SessionCrash" record (note "<time>: Session Crash: <error>", the
//     input-trace mark "mark crash" before it, the manifest's
//     "sessionStatus" "crashed", "crashedAt", "crashError", "stepCount"),
//   - crash.dmp: a small text record of the process in place of a memory
//     dump (below),
//   - a crash screenshot when a host installed gCrashShotCallback,
//   - crash_result.json (byte-order mark, two-blank indent, "\n"):
//     v, type "CrashResult", status "crash", timestamp, sessionId, error,
//     stepId, exceptionAddress?, exceptionStackTrace?, crashShot?,
//     crashDump?, crashDumpType?, crashDumpBytes?, crashDumpError?,
//     crashResult; the manifest's "paths" name the same files,
// and the session is closed without packing, so its folder keeps "_open".
//
// crash.dmp: "diagnostic" holds the process id, the UTC time (ISO 8601), the
// error text, the address text and the stack of the calling thread;
// "fallback", tried only when "diagnostic" failed, the same without the
// stack. A failed attempt removes its file; its error is the label and
// " open failed: <errno>" or " write failed: <errno>". Main thread only.
#include <filesystem>
#include <functional>

#include "core/wstr.h"

// What the handler knows of the crash; either text may be empty.
struct CrashInfo {
    WStr exceptionAddress;
    WStr stackTrace;
};

// Writes a crash record into the open file: withStack for "diagnostic".
// Returns 0, or the error number of the failure.
using CrashDumpWriter = std::function<int(int fd, bool withStack)>;

// The record writer of crash.dmp for the error and the address text.
CrashDumpWriter crashRecordWriter(const WStr& error, const WStr& address);

// One attempt: creates the file (replacing one), hands it to the writer,
// closes it. True with usedLabel set and error emptied; false with the file
// removed and error "<label> open failed: <errno>" or "<label> write failed:
// <errno>". Never throws.
bool tryMiniDump(const std::filesystem::path& path, const WStr& label, bool withStack, const CrashDumpWriter& writer,
                 WStr& usedLabel, WStr& error);

// "diagnostic", then "fallback" when that failed. True when one succeeded
// (dumpType its label, error empty); else error holds the last failure.
bool writeMiniDump(const std::filesystem::path& path, const CrashDumpWriter& writer, WStr& dumpType, WStr& error);

// Takes the full path of the crash screenshot to write; none is installed
// by the program.
extern std::function<void(const WStr&)> gCrashShotCallback;

// The writer crash.dmp is written with; crashRecordWriter of the crash unless
// a test puts another in (empty: the record writer). Returns the one it
// replaces.
CrashDumpWriter setCrashDumpWriter(CrashDumpWriter writer);

// crash_result.json, crash.dmp and the crash screenshot, with the manifest's
// paths (nothing without an open bundle). Never throws.
void writeCrashResult(const WStr& error, const WStr& timestamp, uint32_t stepId, const CrashInfo& info);

// The "SessionCrash" record, then writeCrashResult; marks the session
// crashed.
void logSessionCrash(const WStr& error, const CrashInfo& info);

// Records the crash (once per session; the address as crashCodeHex, empty
// for 0), ends the input trace and closes the session as crashed. Nothing
// once the session is closed.
void crashReplaySession(const WStr& message, uint64_t address, const WStr& stackTrace);
