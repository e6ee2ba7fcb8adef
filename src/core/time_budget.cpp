/*
 * Keeps each thread's active search budget in a thread-local slot. A constructor takes the slot
 * only when it is empty, and the destructor writes back the pointer it saved.
 */
#include "core/time_budget.h"

#include "core/clock.h"

TimeBudget*& activeTimeBudget() {
    thread_local TimeBudget* active = nullptr;
    return active;
}

TimeBudget::TimeBudget(int32_t limitMs) : start(steadyNowNs()), limit(limitMs) {
    TimeBudget*& active = activeTimeBudget();
    previous = active;
    // An inner budget leaves the slot alone, so the outer limit keeps governing.
    if (active == nullptr) active = this;
}

TimeBudget::~TimeBudget() { activeTimeBudget() = previous; }

bool TimeBudget::spent() const { return qTimeUp(start, limit); }

bool timeBudgetSpent() {
    const TimeBudget* b = activeTimeBudget();
    return b != nullptr && b->spent();
}

void checkTimeBudget() {
    if (timeBudgetSpent()) throw G7SearchTimeLimitExpired();
}

void pollTimeBudget() {
    thread_local uint32_t calls = 0;
    // The counter advances only while a budget is active; the clock is read when it reaches a
    // multiple of 64.
    if (activeTimeBudget() == nullptr || (++calls & 63u) != 0) return;
    checkTimeBudget();
}
