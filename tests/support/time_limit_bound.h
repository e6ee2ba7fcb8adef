#pragma once
// Time limits in tests. A test of a limit itself checks that the limit is
// honoured at all, never how fast the code is: CI machines are shared and
// loaded, so the bound it allows is some fifty times the limit plus a second
// for thread start-up and what runs before the budget starts. A test that pins
// a solver's answer instead gives the search a limit no load reaches, so that
// the answer is the search's own and not the machine's. Speed is measured by
// the Google Benchmarks.

#include <chrono>
#include <cstdint>

#include "core/num_max.h"
#include "core/time_budget.h"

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

// A limit no load reaches: the largest a G7 request takes (some twelve and a
// half days), far past the timeout of any test, so a test that hangs is ended
// by CTest and never answered "time_limit".
constexpr int32_t kLimitNoLoadReachesMs = kNumMax;

// The calling thread's budget while the scope lasts, of a limit no load
// reaches. The searches that make a budget of their own when the thread has
// none (the edit-time search and the thin-carton search, a second each; a
// --g4-pack line, three seconds; a G4 edit query or fill, five) run under this
// one instead, so what they answer does not hang on how busy the machine is.
// Like any budget it governs only when the thread has none yet, and only its
// own thread.
class LimitNoLoadReaches {
public:
    LimitNoLoadReaches() = default;
    LimitNoLoadReaches(const LimitNoLoadReaches&) = delete;
    LimitNoLoadReaches& operator=(const LimitNoLoadReaches&) = delete;

private:
    TimeBudget budget_{kLimitNoLoadReachesMs};
};

}  // namespace vuzi_test
