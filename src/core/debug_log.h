#pragma once
// debug.log of the open replay session. The stream starts closed; the replay
// session opens it, and until then logging does nothing.
#include <fstream>

#include "core/wstr.h"

extern std::ofstream theDebugLog;

// Appends "<local time>: <message>" as one UTF-8 line and flushes it. Does
// nothing while the log is closed; never fails towards the caller.
void debugLog(const WStr& message);
