#include "core/time_budget.h"

#include "core/clock.h"

SolverThreadState& solverThreadState() {
    thread_local SolverThreadState state;
    return state;
}

TimeBudget::TimeBudget(int32_t limitMs) : start(steadyNowNs()), limit(limitMs) {
    SolverThreadState& s = solverThreadState();
    previous = s.activeBudget;
    if (s.activeBudget == nullptr) s.activeBudget = this;
}

TimeBudget::~TimeBudget() { solverThreadState().activeBudget = previous; }

bool TimeBudget::spent() const { return qTimeUp(start, limit); }

bool timeBudgetSpent() {
    const TimeBudget* b = solverThreadState().activeBudget;
    return b != nullptr && b->spent();
}

void checkTimeBudget() {
    if (timeBudgetSpent()) throw G7SearchTimeLimitExpired();
}

void pollTimeBudget() {
    thread_local uint32_t calls = 0;
    if (solverThreadState().activeBudget == nullptr || (++calls & 63u) != 0) return;
    checkTimeBudget();
}
