#pragma once
// The history-log cleanup of an account's tmp folder: replay bundle folders
// (holding manifest.json, not held by a running session) and zipped bundles
// directly inside a folder named "tmp" are removed once they are older than
// the retention; nothing else in the folder is touched, the folder stays, and
// a root that is not a real folder named "tmp" is refused without any
// change. None of these throws; every failure is counted and the rest goes on.
#include <cstdint>
#include <filesystem>
#include <system_error>
#include <vector>

#include "session/bundle_probes.h"

struct HistoryLogCleanupResult {
    bool accepted = false;  // the root passed checkTmpRoot
    int32_t count = 0;      // planned: history logs due; cleanup: history logs removed
    int32_t failures = 0;   // status queries, walks, time reads and removals that failed
};

// The root made absolute and lexically normal, trailing separators dropped,
// when its last component is "tmp" (ASCII letters in any case) and it is a
// folder that is no symbolic link; else empty (ec holds a failed query).
std::filesystem::path checkTmpRoot(const std::filesystem::path& root, std::error_code& ec);

// The history logs directly inside an accepted root that are due: all of them
// for a retention of 0 days (or less), else those whose newest write time is
// earlier than now less days x 24 hours. In the order the folder lists them.
std::vector<HistoryLogEntry> listExpiredHistoryLogs(const std::filesystem::path& root, int32_t days,
                                                    int32_t& failures);

// Counts what cleanupHistoryLogs would remove.
HistoryLogCleanupResult planHistoryLogCleanup(const std::filesystem::path& root, int32_t days);
// Removes every due history log (a folder with everything in it).
HistoryLogCleanupResult cleanupHistoryLogs(const std::filesystem::path& root, int32_t days);
