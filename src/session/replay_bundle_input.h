#pragma once
// The input-override bundle, and the input workbooks that a boot reads from a
// replay bundle in place of the original files.
#include <filesystem>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "core/wstr.h"
#include "session/replay_session_state.h"

// The input-override bundle: a file inside a bundle folder (as a rule its
// replay_log.txt), or the bundle folder itself; empty by default, and every
// boot then reads its original files. Set only through
// setReplayInputOverride.
extern WStr gReplayInputBundle;

// Stores the path in gReplayInputBundle: a relative path resolved against
// the current folder (normalizeReplayPath), an absolute one as given,
// whether or not it exists. Never throws.
void setReplayInputOverride(const WStr& path);
// Empties the override; later boots read their original files again.
void clearReplayInputOverride();

// The file to open for a path that a replay log names. An empty path stays
// empty. A relative path (on this system: one without a leading "/", so
// "C:/x/o.xlsx" is relative) is normalizeReplayPath of the log's folder
// joined with it, or of the path itself without a log. An absolute path that
// exists, or any absolute path without a log, comes back unchanged; a
// missing one is looked for by its file name in the log's folder, then in
// its "inputs" folder (normalized when found), else comes back unchanged.
// Throws the file system's error when existence cannot be told.
WStr resolveReplayInputPath(const WStr& replayFile, const WStr& path);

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

// verifyReplayBundleInputs against gReplayInputBundle; an override that
// names a folder stands for that folder as the bundle (none when it holds no
// "manifest.json").
WStr resolveBundleInputOverride(const WStr& originalPath, const WStr& kind, bool required);

// The workbook resolution's name for resolveBundleInputOverride.
inline WStr replayBundleInputFor(const WStr& path, const WStr& key, bool required) {
    return resolveBundleInputOverride(path, key, required);
}

// SHA-256 of a file as 64 lower-case hexadecimal digits; empty when it
// cannot be read.
std::string sha256File(const std::filesystem::path& path);
