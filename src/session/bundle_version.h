#pragma once
// The bundle format version of a recorded bundle against this runtime's
// (kReplayBundleVersion, "1.1"), and the developer replay gate of a replay
// log. Two rules: developer replay accepts an older minor version of the
// same major version; user recovery accepts the runtime's version only.
//
// A bundle version is the text of two non-negative decimal numbers, major
// and minor, joined by ".". The version messages are English only; each is
// its beginning, the recorded text, ", runtime=" and the runtime text.
#include <cstdint>
#include <filesystem>
#include <string>

#include "core/wstr.h"

struct BundleVersion {
    int32_t major = 0;
    int32_t minor = 0;
    bool ok = false;  // the numbers mean nothing when false
};

// Splits at the first "."; each side is a whole base-10 number as the C
// conversion reads it (leading white space and one sign allowed, at least one
// digit, within 32 bits) that uses up its whole side and is not negative.
// "1.1.0", "1 .1", "1." and "-1.0" fail. Never throws.
BundleVersion parseBundleVersion(const std::string& text);

// The recorded "bundleVersion" of the manifest of the bundle that holds the
// replay log (its folder holds "manifest.json"); empty for an empty path, a
// loose log, an unreadable manifest or a version that is not a string. Only
// the file system's error of telling whether the manifest exists passes.
WStr manifestBundleVersion(const WStr& replayFile);

// The developer replay rule for a recorded UTF-8 version text. On refusal
// the message holds "Replay bundle version parse failed: recorded=", "Replay
// bundle major version mismatch: recorded=" or "Replay bundle minor version
// is newer than runtime: recorded=", then the texts; untouched on success.
bool checkReplayBundleVersion(const std::string& recorded, WStr& message);

// The user recovery rule: exactly the runtime version. Refusals: "Replay
// recovery bundle version parse failed: recorded=" or "Replay recovery
// requires the current bundle version: recorded=", then the texts.
bool checkRecoveryBundleVersion(const std::string& recorded, WStr& message);

// The developer replay gate of a replay log: may this runtime replay it.
// Empties the message first; an empty path passes. A loose log (no
// "manifest.json" beside it) passes unless its first SessionStart names the
// retired length geometry. A bundle fails with "Replay bundle manifest parse
// failed: " and the manifest's path, "Replay bundle manifest missing
// bundleVersion", the retired-geometry refusal (its manifest's or its log's
// "lengthQuantization"), or the developer version rule's refusal. The
// refusal is in the account profile's UI language at the time of the call.
// Only the file system's error of telling whether the manifest exists
// passes.
bool checkReplayBundleManifest(const WStr& replayLog, WStr& message);

// Whether the log's first SessionStart record names "lengthQuantization"
// "DualIntegerLatticeV1". Reads line by line (a leading byte-order mark and
// one "\r" per line dropped) and looks at no more than the first 64 lines
// that begin with "{"; lines that do not parse are skipped. False for a file
// that does not open or is not a regular file. Never throws for a file's
// content.
bool usesRetiredLattice(const std::filesystem::path& replayLog);
