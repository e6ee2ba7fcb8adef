#pragma once
// The bundle manifest ("manifest.json"): kept in memory as gReplayManifest,
// built fresh when a session begins and written whole after every change.
//
// File: the UTF-8 byte-order mark, the JSON text with two blanks of
// indentation, keys in ascending byte order, non-ASCII text unescaped, and one
// final "\n". Time stamps are nowLogStamp texts ("2025-05-30_08:15:00").
#include <string>

#include <nlohmann/json_fwd.hpp>

// The bundle format this runtime writes.
inline constexpr const char* kReplayBundleVersion = "1.1";

// The running build's identity: "account", "accountVersion", "appTitle"
// (from the account profile), "buildCommit", "buildDirty" (false) and
// "buildTimeUtc" (constants of the build; the commit's UTC time,
// "2025-05-30T06:15:00Z", or empty outside a git checkout).
nlohmann::json replayBuildInfo();
// The build's source revision and UTC time, as above (defined in the
// source the build generates at every build).
const std::string& buildCommitId();
const std::string& buildTimeUtc();

// {"capturedInputs", "contentVersionedInputs", "outputCapture",
// "stateSidecars"}, each true.
nlohmann::json recoveryCapabilities();

// Sets every member of replayBuildInfo on the object, overwriting.
void mergeBuildInfo(nlohmann::json& manifest);

// The machine: "ramTotalMB", "ramAvailMB", "ramLoadPct" (the global memory
// status), "cpuLogicalCores", "cpuModel", "cpuMHz" (/proc/cpuinfo),
// "diskFreeMB", "diskTotalMB" (the volume of the working folder). A fact
// that cannot be read is left out; there is no display, so no "gpu".
nlohmann::json replaySystemInfo();

// Replaces gReplayManifest by the begin values: system, build and bundle
// version, capabilities, "sessionId" gRunStamp, "createdAt" now, "sessionStatus"
// "open", the five "paths", "captureShots" (the settings' qReplayLogShots),
// "captureIncomplete" false, "stepCount" 0 and five empty arrays. Clears
// gShotSuppressionNoted. Does not save.
void writeReplayManifest();

// The bytes of "manifest.json" for a manifest.
std::string replayManifestFileText(const nlohmann::json& manifest);

// Writes gReplayManifest to "manifest.json" of the bundle folder. Nothing
// while no bundle is open or the session is closed; a file that cannot be
// written is skipped silently (the next save writes the whole object).
void saveReplayManifest();
