#pragma once
// Replay bundles of the replay self-tests that look as if this program had
// recorded them, without opening a replay session: a manifest of the
// current bundle version declaring every recovery capability and carrying
// the running build's identity, a placeholder order input and a short
// replay log. Failures are those of the file system and of the temporary
// file writers (test_files.h); nothing is caught.
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "core/wstr.h"

// The manifest object: "bundleVersion" (the text, or the runtime bundle
// version when it is empty), "recoveryCapabilities" (all four true), the six
// build identity members of the running program, "captureIncomplete" false
// and empty "captureIssues", "inputs", "outputs" and "states". No session
// member.
nlohmann::json makeReplayTestManifest(const std::string& bundleVersion);

// Appends one captured order input (kind "order", "C:/client/order.xlsx"
// captured as "inputs/order.xlsx", with the SHA-256 of the one-byte
// placeholder "x") to "inputs" and the state sidecar
// "state/000001_SessionStart.json" to "states".
void addOrderInputToManifest(nlohmann::json& manifest);

// A bundle folder for the recovery candidates: inputs/order.xlsx (the byte
// "x"), manifest.json (the manifest with the status, "sessionId" the
// folder's own name, fixed creation and last-record times, two steps, the
// order input and its state entry) and a replay_log.txt of a SessionStart
// and a SessionCrash record. The folder is created as needed.
void writeRecoveryCandidateBundle(const std::filesystem::path& bundle, const std::string& sessionStatus);

// A crashed bundle below the root at the relative name (which may hold a
// separator): inputs/order.xlsx, a manifest of status "crashed" without
// session members, inputs or states, and a one-record replay log. Returns
// the bundle folder.
std::filesystem::path writeCrashedTestBundle(const std::filesystem::path& root, const WStr& name);
