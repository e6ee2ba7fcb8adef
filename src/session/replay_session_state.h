#pragma once
// The state of the one replay session of the process. Empty until a session
// begins; every bundle writer does nothing while gReplayBundleDir is empty
// or gSessionClosed is set.
#include <cstdint>
#include <map>
#include <set>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "core/wstr.h"

// Bundle folder of the session; empty while no session was begun.
extern WStr gReplayBundleDir;
// A copy of it: the "_open" folder while the session is open; after a clean
// close the archive (or the folder under its closed name when packing
// failed); empty before the first session.
inline WStr replayBundleDir() { return gReplayBundleDir; }
// The session's run stamp ("%04d%02d%02d_%02d%02d%02d"), part of the folder
// name and the manifest's "sessionId".
extern std::string gRunStamp;
// The manifest kept in memory; null until a session begins.
extern nlohmann::json gReplayManifest;
// The session's replay_log.txt once created; no record is written while empty.
extern WStr gReplayLogPath;
// Descriptor holding the bundle's session.lock, or -1.
extern int gSessionLock;
// The last step id handed out in the session.
extern uint32_t gReplayStepCounter;
// Set when the session was closed: every writer is then inert.
extern bool gSessionClosed;
// Set when the session's crash record was written.
extern bool gSessionCrashed;
// While set, a session begins without session.lock and replay_log.txt.
// The program never sets it; benchmarks and self-tests save, set and
// restore it around their sessions.
extern bool gReplayLogOff;
inline bool isReplayLogOff() { return gReplayLogOff; }
inline void setReplayLogOff(bool off) { gReplayLogOff = off; }
// An append to replay_log.txt failed in this session and was recorded as a
// capture issue (once per session).
extern bool gReplayLogWriteFailed;
// The session's DisplayEnv record was written.
extern bool gDisplayEnvLogged;
// Set when a session begins, cleared by its first DisplayEnv record.
extern bool gStartupPhase;
// The first screenshot suppressed for low memory was noted (once per
// session; cleared when a session's manifest is built).
extern bool gShotSuppressionNoted;

// A fork request: the source bundle's replay_log.txt and the step to fork at.
struct ReplayForkRequest {
    bool armed = false;
    WStr sourceLog;
    uint32_t step = 0;
};
extern ReplayForkRequest gPendingFork;

// Capture registries of the session: capture key -> bundle-relative path of
// the copy made for it, and the keys of inputs already recorded as missing.
extern std::map<WStr, WStr> gCapturedInputs;
extern std::map<WStr, WStr> gCapturedOutputs;
extern std::set<WStr> gMissingInputs;
