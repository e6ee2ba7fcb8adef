#pragma once
// How long a test lets a call with a time limit run before it calls the limit
// ignored. Tests check that a limit is honoured at all, never how fast the
// code is: CI machines are shared and loaded, so the bound is some fifty
// times the limit plus a second for thread start-up and what runs before the
// budget starts. Speed is measured by the Google Benchmarks.

#include <chrono>
#include <cstdint>

namespace vuzi_test {

constexpr int64_t kTimeLimitSlackFactor = 50;
constexpr int64_t kTimeLimitFixedSlackMs = 1000;

constexpr int64_t timeLimitBoundMs(int64_t limitMs) {
    return kTimeLimitSlackFactor * limitMs + kTimeLimitFixedSlackMs;
}

// Milliseconds that `run` took on the steady clock.
template <class F>
int64_t elapsedMsOf(F&& run) {
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace vuzi_test
