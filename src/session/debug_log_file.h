#pragma once
// Opening and closing the session's debug.log in theDebugLog (core/debug_log.h).
#include <filesystem>

// Closes a log left open, then opens the file for binary writing, truncating
// it, and writes the UTF-8 byte-order mark. When it cannot be opened the
// stream stays closed with its fail state set, and debugLog writes nothing
// until the next session. True when the log is open.
bool openDebugLog(const std::filesystem::path& file);
// Closes the log; debugLog then writes nothing.
void closeDebugLog();
