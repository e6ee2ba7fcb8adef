#pragma once
// The input-override bundle, and the input workbooks that a boot reads from a
// replay bundle in place of the original files.
#include <filesystem>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "core/wstr.h"
#include "replay/replay_session_state.h"

// Any file inside the input-override bundle (as a rule its replay_log.txt);
// empty by default, and every boot then reads its original files.
extern WStr gReplayInputBundle;

// 0, 10, 20 or 30: how well a manifest "inputs" entry stands for the
// requested path and kind (30 for the same kind, 20 for the same original
// path, 10 for the same file name).
int scoreBundleInput(const nlohmann::json& entry, const WStr& path, const WStr& kind);

// The checked copy of an input in the bundle that holds bundleRef: the
// best-scoring "inputs" entry with a "bundlePath", whose copy must exist and
// match its recorded "sha256". Empty when bundleRef or originalPath is empty,
// when bundleRef lies in no bundle, or, unless required, when the manifest
// cannot be read, lacks "inputs" or has no matching entry. Throws
// std::runtime_error otherwise, and always for a missing copy, a digest
// mismatch or a "bundlePath" that would leave the bundle folder.
WStr verifyReplayBundleInputs(const WStr& bundleRef, const WStr& originalPath, const WStr& kind, bool required);

// verifyReplayBundleInputs against gReplayInputBundle.
WStr resolveBundleInputOverride(const WStr& originalPath, const WStr& kind, bool required);

// The workbook resolution's name for resolveBundleInputOverride.
inline WStr replayBundleInputFor(const WStr& path, const WStr& key, bool required) {
    return resolveBundleInputOverride(path, key, required);
}

// SHA-256 of a file as 64 lower-case hexadecimal digits; empty when it
// cannot be read.
std::string sha256File(const std::filesystem::path& path);
