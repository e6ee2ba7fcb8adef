/*
 * Defines the session globals the header declares. Each starts at its empty value until a session
 * begins: no folder, lock descriptor -1, step counter 0 and every flag cleared.
 */
#include "session/replay_session_state.h"

#include <nlohmann/json.hpp>

WStr gReplayBundleDir;
std::string gRunStamp;
nlohmann::json gReplayManifest;
WStr gReplayLogPath;
int gSessionLock = -1;
uint32_t gReplayStepCounter = 0;
bool gSessionClosed = false;
bool gSessionCrashed = false;
bool gReplayLogOff = false;
bool gReplayLogWriteFailed = false;
bool gDisplayEnvLogged = false;
bool gStartupPhase = false;
bool gShotSuppressionNoted = false;
ReplayForkRequest gPendingFork;
std::map<WStr, WStr> gCapturedInputs;
std::map<WStr, WStr> gCapturedOutputs;
std::set<WStr> gMissingInputs;
