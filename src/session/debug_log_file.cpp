/*
 * Reopens the shared stream theDebugLog for a session: an earlier log is closed, and the new file
 * is truncated and begun with a UTF-8 byte-order mark that is flushed at once.
 */
#include "session/debug_log_file.h"

#include "core/debug_log.h"

bool openDebugLog(const std::filesystem::path& file) {
    if (theDebugLog.is_open()) theDebugLog.close();
    theDebugLog.clear();
    theDebugLog.open(file, std::ios::out | std::ios::binary | std::ios::trunc);
    if (!theDebugLog.is_open()) {
        theDebugLog.setstate(std::ios::failbit);
        return false;
    }
    theDebugLog.clear();
    theDebugLog << "\xEF\xBB\xBF";
    theDebugLog.flush();
    return true;
}

void closeDebugLog() {
    if (theDebugLog.is_open()) theDebugLog.close();
}
