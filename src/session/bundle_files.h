#pragma once
// The bundle folder's names and the small file operations every writer of
// the replay bundle uses. A bundle folder lies in the root handed to the
// session start and is named
//
//   <account code><version without ".">_<run stamp>_open    while open
//   <the same without "_open">                               once closed
//
// e.g. "quav546_20250530_081500_open". Copies of captured files lie below it
// in "inputs" and "outputs" (bundleCopyPath), snapshots in "state".
#include <cstdint>
#include <filesystem>
#include <string>

#include "core/wstr.h"

// Creates the folder and its missing parents, from the top down. Nothing for
// an empty path; an existing folder, or an existing file of that name, is no
// error. Throws std::runtime_error "CreateDirectoryW failed: <path>,
// error=<errno>" when a folder cannot be created for another reason.
void makeDirectories(const std::filesystem::path& path);

// Writes (append clear: replaces) or appends the bytes, handed to the system
// before it returns (visible to other processes, kept when this one
// crashes; not synced to the disk). False when the file cannot be opened, a
// write fails or writes nothing, or the close fails; never throws. An empty byte string creates or keeps the file.
bool writeFileBytes(const std::filesystem::path& path, const std::string& bytes, bool append);

// The whole file as bytes. False (bytes untouched) when it cannot be read;
// an empty file gives true and an empty string. Never throws.
bool readFileToString(const std::filesystem::path& path, std::string& bytes);

// The open bundle's name without "_open": the account profile's code, its
// version with every "." removed, "_" and gRunStamp.
WStr replayBundleName();
// The folder name without a trailing "_open" when it is longer than "_open"
// and ends with it (exact case); otherwise the name unchanged.
WStr closedBundleName(const WStr& folderName);

// The path relative to the open bundle folder (both weakly canonical,
// "/"-separated); the bare file name when no relative path can be formed.
WStr bundleRelativePath(const std::filesystem::path& path);

// Every UTF-16 unit other than an ASCII letter or digit becomes "_"; an
// empty result is "step".
WStr fileNameSafe(const WStr& text);
// Decimal text with leading zeros up to the width (a minus sign first).
WStr zeroPadded(int64_t value, int width);

// A new file name in the folder for a copy of source: the kind as a token
// (fileNameSafe; "step" becomes "input" or "output"), "_", the lowest free
// serial of at least three digits from 001, and the source's suffix (".mrwd.xlsx"
// and ".mrwd.xls" kept whole, else its extension). "<token>_overflow<suffix>"
// when 1 to 99999 are all taken. A failing existence test throws
// std::filesystem::filesystem_error.
std::filesystem::path bundleCopyPath(const std::filesystem::path& folder, const WStr& kind, bool isOutput,
                                     const std::filesystem::path& source);
