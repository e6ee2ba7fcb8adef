/*
 * Reads the steady clock for elapsed-time budgets and the system clock for local-time stamps, and
 * formats durations as seconds text. steadyNowNs feeds msSince, qTimeUp and elapsedSecText;
 * nowEpochSeconds feeds localTimeOf, which both stamp formatters use.
 */
#include "core/clock.h"

#include <chrono>
#include <cstdio>

#include "core/text.h"

uint64_t steadyNowNs() {
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

// The nanosecond difference is cast before dividing, so 2,999,999 ns truncates to 2 ms.
int64_t msSince(uint64_t startNs) { return static_cast<int64_t>(steadyNowNs() - startNs) / 1000000; }

bool qTimeUp(uint64_t startNs, int32_t limitMs) { return static_cast<int32_t>(msSince(startNs)) > limitMs; }

int64_t nowEpochSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::tm localTimeOf(int64_t epochSeconds) {
    std::tm tm{};
    const std::time_t t = static_cast<std::time_t>(epochSeconds);
    // On failure the zeroed tm is returned, so the stamps print year 1900, month 1 and day 0.
    if (localtime_r(&t, &tm) == nullptr) tm = std::tm{};
    return tm;
}

WStr nowLogStamp() {
    const std::tm tm = localTimeOf(nowEpochSeconds());
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d_%02d:%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min, tm.tm_sec);
    return utf8ToWStr(buf);
}

std::string nowCompactStamp() {
    const std::tm tm = localTimeOf(nowEpochSeconds());
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d_%02d%02d%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min, tm.tm_sec);
    return buf;
}

// 1250 ms becomes 1.25 before it is formatted with two decimals.
WStr secondsText(int32_t ms) { return floatText(static_cast<float>(ms) / 1000.0f, 2) + u" sec"; }

WStr elapsedSecText(uint64_t startNs) { return secondsText(static_cast<int32_t>(msSince(startNs))); }
