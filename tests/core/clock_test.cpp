#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <regex>
#include <string>
#include <thread>

#include "core/clock.h"
#include "core/text.h"
#include "support/scoped_state.h"

namespace {

TEST(Clock, SecondsTexts) {
    EXPECT_EQ(wstrToUtf8(secondsText(0)), "0.00 sec");
    EXPECT_EQ(wstrToUtf8(secondsText(1234)), "1.23 sec");
    EXPECT_EQ(wstrToUtf8(secondsText(1235)), "1.24 sec");  // 1.235f lies just above 1.235
    EXPECT_EQ(wstrToUtf8(secondsText(1250)), "1.25 sec");
    EXPECT_EQ(wstrToUtf8(secondsText(-1500)), "-1.50 sec");
    EXPECT_EQ(wstrToUtf8(secondsText(2000000000)), "2000000.00 sec");
    EXPECT_TRUE(std::regex_match(wstrToUtf8(elapsedSecText(steadyNowNs())), std::regex("[0-9]+\\.[0-9]{2} sec")));
}

TEST(Clock, BudgetIsSpentOnlyPastItsLimit) {
    const uint64_t start = steadyNowNs();
    EXPECT_FALSE(qTimeUp(start + 10'000'000'000ULL, 0));  // a start in the future has spent nothing
    const uint64_t past = start - 5'000'000'000ULL;
    EXPECT_TRUE(qTimeUp(past, 4000));
    EXPECT_FALSE(qTimeUp(past, 60000));
    EXPECT_GE(msSince(past), 5000);
    // Exactly the limit is not yet spent: read the elapsed time on both sides
    // of the test and keep a round where it did not move.
    for (;;) {
        const int64_t before = msSince(past);
        const bool up = qTimeUp(past, static_cast<int32_t>(before));
        const bool upBelow = qTimeUp(past, static_cast<int32_t>(before) - 1);
        if (msSince(past) != before) continue;
        EXPECT_FALSE(up);
        EXPECT_TRUE(upBelow);
        break;
    }
    // A one-second budget is spent at 1001 ms, not at 1000 ms. The start is
    // set 1000 ms back; a round in which the clock crossed a millisecond is
    // taken again.
    for (;;) {
        const uint64_t oneSecondAgo = steadyNowNs() - 1'000'000'000ULL;
        const bool upAt1000 = qTimeUp(oneSecondAgo, 1000);
        const bool upAt1001 = qTimeUp(oneSecondAgo - 1'000'000ULL, 1000);
        if (msSince(oneSecondAgo) != 1000) continue;
        EXPECT_FALSE(upAt1000);
        EXPECT_TRUE(upAt1001);
        break;
    }
    // A zero budget is not spent before a whole millisecond has passed ...
    for (;;) {
        const uint64_t fresh = steadyNowNs();
        const bool up = qTimeUp(fresh, 0);
        if (msSince(fresh) != 0) continue;
        EXPECT_FALSE(up);
        break;
    }
    // ... and runs out once one has.
    const uint64_t now = steadyNowNs();
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
    EXPECT_TRUE(qTimeUp(now, 0));
}

TEST(Clock, Stamps) {
    const std::string compact = nowCompactStamp();
    EXPECT_EQ(compact.size(), 15u);
    EXPECT_TRUE(std::regex_match(compact, std::regex("[0-9]{8}_[0-9]{6}"))) << compact;
    const std::string log = wstrToUtf8(nowLogStamp());
    EXPECT_TRUE(std::regex_match(log, std::regex("[0-9]{4}-[0-9]{2}-[0-9]{2}_[0-9]{2}:[0-9]{2}:[0-9]{2}"))) << log;
    const int64_t s = nowEpochSeconds();
    EXPECT_LE(std::abs(s - static_cast<int64_t>(std::time(nullptr))), 1);
}

TEST(Clock, LocalTimeFollowsTheZone) {
    const ScopedEnv tz("TZ", "IST-5:30");
    const std::tm tm = localTimeOf(1710460800);  // 2024-03-15 00:00 UTC
    EXPECT_EQ(tm.tm_year + 1900, 2024);
    EXPECT_EQ(tm.tm_mon + 1, 3);
    EXPECT_EQ(tm.tm_mday, 15);
    EXPECT_EQ(tm.tm_hour, 5);
    EXPECT_EQ(tm.tm_min, 30);
    // Both stamps show the local wall-clock time of the moment; a round in
    // which the second changed is taken again.
    for (;;) {
        const int64_t s = nowEpochSeconds();
        const std::string logStamp = wstrToUtf8(nowLogStamp());
        const std::string compact = nowCompactStamp();
        if (nowEpochSeconds() != s) continue;
        const std::time_t t = static_cast<std::time_t>(s);
        std::tm local{};
        localtime_r(&t, &local);
        char want[32];
        std::strftime(want, sizeof want, "%Y-%m-%d_%H:%M:%S", &local);
        EXPECT_EQ(logStamp, want);
        std::strftime(want, sizeof want, "%Y%m%d_%H%M%S", &local);
        EXPECT_EQ(compact, want);
        break;
    }
}

}  // namespace
