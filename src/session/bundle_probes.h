#pragma once
// Small questions the bundle housekeeping asks of a path: whether two paths
// name the same place, whether a live session holds a bundle folder, whether
// a file is a zipped bundle, and the newest write time below a path. None of
// them throws.
#include <cstdint>
#include <filesystem>

// A bundle folder or archive as a listing finds it.
struct HistoryLogEntry {
    std::filesystem::path path;
    bool isFolder = false;
};

// True when a live session holds the folder's "session.lock" (a shared lock
// on it is refused); a folder without the file, or one whose file cannot be
// opened, is not locked.
bool isBundleLocked(const std::filesystem::path& folder);

// True when the extension, lower-cased, is ".zip" and the file opens as a zip
// archive holding an entry "manifest.json".
bool isZippedBundle(const std::filesystem::path& path);

// The entry's last write time (links followed; ticks of the file-system
// clock); for a folder the newest of its own time and of every entry below
// it. A failed read or walk sets nothing more, adds 1 to errors and answers
// false; ticks then holds the newest time found so far (the smallest int64
// when even the entry's own time failed).
bool newestWriteTime(const HistoryLogEntry& entry, int64_t& ticks, int32_t& errors);

// True when both paths are not empty and their compare keys
// (pathCompareKey) are equal.
bool samePath(const std::filesystem::path& a, const std::filesystem::path& b);
// True when the last components of both are not empty and equal, exactly
// (case matters).
bool sameFileName(const std::filesystem::path& a, const std::filesystem::path& b);

// The last-write time of a path in file-system ticks (100 ns since
// 1601-01-01 UTC); false when it cannot be read.
bool lastWriteTicks(const std::filesystem::path& path, int64_t& ticks);
