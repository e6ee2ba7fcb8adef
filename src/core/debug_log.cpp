#include "core/debug_log.h"

#include <mutex>

#include "core/clock.h"
#include "core/text.h"

std::ofstream theDebugLog;

namespace {
std::mutex gDebugLogMutex;
}

void debugLog(const WStr& message) {
    try {
        std::lock_guard<std::mutex> lock(gDebugLogMutex);
        if (!theDebugLog.is_open()) return;
        theDebugLog << wstrToUtf8(nowLogStamp()) << ": " << wstrToUtf8(message) << '\n';
        theDebugLog.flush();
        theDebugLog.clear();  // a failed write must not silence the lines after it
    } catch (...) {
        // Logging is best effort: the caller's work goes on without the line.
    }
}
