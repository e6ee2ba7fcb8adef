#pragma once
// The monotonic clock, time budgets and the wall-clock stamps of logs and
// folder names.
#include <cstdint>
#include <ctime>
#include <string>

#include "core/wstr.h"

// Nanoseconds of the steady clock.
uint64_t steadyNowNs();
inline uint64_t steadyNow() { return steadyNowNs(); }

// Whole milliseconds since a steady-clock start, truncated.
int64_t msSince(uint64_t startNs);
// True once more than limitMs whole milliseconds have passed since start.
bool qTimeUp(uint64_t startNs, int32_t limitMs);

// Whole seconds since 1970-01-01 00:00 UTC.
int64_t nowEpochSeconds();
// The local broken-down time of a moment (all zero if it cannot be had).
std::tm localTimeOf(int64_t epochSeconds);

// Local time as «2024-03-15_14:05:09» (debug-log lines, replay notes).
WStr nowLogStamp();
// Local time as «20240315_140509» (run and bundle folder names).
std::string nowCompactStamp();

// Milliseconds as seconds with two decimals: «1.25 sec».
WStr secondsText(int32_t ms);
WStr elapsedSecText(uint64_t startNs);
