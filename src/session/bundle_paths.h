#pragma once
// Path and file helpers shared by the readers of replay bundles.
#include <cstdint>
#include <filesystem>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "core/wstr.h"

// The weakly canonical form of the path, else its absolute form, else the
// path unchanged. Never fails.
std::filesystem::path normalizeReplayPath(const std::filesystem::path& path);

// The bundle folder of a file inside it: the file's folder when it holds
// "manifest.json", else empty (also for a path without a folder). Raises the
// file system's error when existence cannot be told.
std::filesystem::path bundleDirOf(const std::filesystem::path& file);

// Every byte of the file, a leading UTF-8 byte-order mark removed. Throws
// std::runtime_error "Cannot open file" when it cannot be opened or is not a
// regular file.
std::string readFileText(const std::filesystem::path& path);

// Reads and parses a JSON file (no comments). False, value unchanged, on any
// failure.
bool loadJsonFile(const std::filesystem::path& path, nlohmann::json& value);

// The manifest of the bundle that holds the file (bundleDirOf); false when
// there is no bundle folder or its manifest cannot be read.
bool readBundleManifest(const std::filesystem::path& fileInBundle, nlohmann::json& value);

// A string member of an object, as UTF-16 or as its UTF-8 text; empty for
// anything else. Never fails.
WStr jsonStringMemberW(const nlohmann::json& value, const char* key);
std::string jsonStringMember(const nlohmann::json& value, const char* key);

// normalizeReplayPath with every ASCII capital lower-cased: the form in which
// two paths are compared for identity. Never fails.
std::filesystem::path pathCompareKey(const std::filesystem::path& path);

// "" for 0, else "0x" and the upper-case hexadecimal digits without leading
// zeros (3221225477 gives "0xC0000005").
WStr crashCodeHex(uint64_t code);
