/*
 * Checks the per-thread time budget. A TimeBudget makes itself active for its scope, unless an
 * outer one is already active, and stops being active when that scope ends. checkTimeBudget throws
 * G7SearchTimeLimitExpired once the active budget is spent, and pollTimeBudget notices a spent
 * budget within 64 calls.
 */
#include "core/time_budget.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(TimeBudget, NoBudgetNeverThrows) {
    EXPECT_EQ(activeTimeBudget(), nullptr);
    EXPECT_NO_THROW(checkTimeBudget());
}

TEST(TimeBudget, OuterBudgetGovernsAndIsRestored) {
    {
        // A budget of 0 is spent as soon as any time passes, and the sleep below makes sure some
        // has.
        TimeBudget outer(0);
        EXPECT_EQ(activeTimeBudget(), &outer);
        {
            TimeBudget inner(100000);  // generous, yet the outer one stays active
            EXPECT_EQ(activeTimeBudget(), &outer);
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
            EXPECT_THROW(checkTimeBudget(), G7SearchTimeLimitExpired);
        }
        EXPECT_EQ(activeTimeBudget(), &outer);
    }
    EXPECT_EQ(activeTimeBudget(), nullptr);
    EXPECT_NO_THROW(checkTimeBudget());
}

TEST(TimeBudget, EndsOnExceptionToo) {
    try {
        // The budget must stop being active even when an exception unwinds its scope.
        TimeBudget b(0);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        checkTimeBudget();
    } catch (const G7SearchTimeLimitExpired&) {
    }
    EXPECT_EQ(activeTimeBudget(), nullptr);
}

TEST(TimeBudget, OtherThreadsHaveTheirOwn) {
    // The spent budget belongs to this thread only. A check on the new thread finds no budget and
    // returns normally.
    TimeBudget b(0);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    bool threw = true;
    std::thread t([&] {
        try {
            checkTimeBudget();
            threw = false;
        } catch (...) {
        }
    });
    t.join();
    EXPECT_FALSE(threw);
}

TEST(TimeBudget, PollingNoticesASpentBudgetWithinSixtyFourCalls) {
    // With no budget, polling never throws. With a spent one, the throw must come before 64 calls.
    for (int i = 0; i < 200; ++i) EXPECT_NO_THROW(pollTimeBudget());  // no budget
    TimeBudget b(0);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // calls ends at the number of polls that returned before the throw.
    int calls = 0;
    try {
        for (; calls < 64; ++calls) pollTimeBudget();
    } catch (const G7SearchTimeLimitExpired&) {
    }
    EXPECT_LT(calls, 64);
}

}  // namespace
