#pragma once
// Time budgets of solver searches. A budget is a start on the steady clock and
// a limit in milliseconds; each thread has one slot for its active budget
// (activeTimeBudget), which the solvers' per-thread state leaves to this file. A new budget becomes the active one only when the thread has none, and
// writes the previous pointer back when it ends (also by an exception), so an
// outer budget always governs nested searches.
//
// Searches call checkTimeBudget() between steps: it throws
// G7SearchTimeLimitExpired once the active budget is spent (more whole
// milliseconds elapsed than its limit). A thread without a budget never throws.
#include <cstdint>
#include <stdexcept>

class G7SearchTimeLimitExpired : public std::runtime_error {
public:
    G7SearchTimeLimitExpired() : std::runtime_error("G7 search time limit expired") {}
};

struct TimeBudget;

// The calling thread's active budget; null when none.
TimeBudget*& activeTimeBudget();

struct TimeBudget {
    uint64_t start = 0;    // steady-clock nanoseconds when made
    int32_t limit = 0;     // milliseconds
    TimeBudget* previous;  // the thread's active budget when made

    explicit TimeBudget(int32_t limitMs);
    ~TimeBudget();
    TimeBudget(const TimeBudget&) = delete;
    TimeBudget& operator=(const TimeBudget&) = delete;

    bool spent() const;
};

// True when the thread has an active budget and it is spent.
bool timeBudgetSpent();
// Throws G7SearchTimeLimitExpired when timeBudgetSpent().
void checkTimeBudget();
// The same for inner loops: the clock is read on every 64th call only (a
// thread without a budget never reads it).
void pollTimeBudget();
