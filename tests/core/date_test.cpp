#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/date.h"
#include "core/debug_log.h"
#include "core/text.h"
#include "support/scoped_state.h"

namespace {

std::string u8(const WStr& w) { return wstrToUtf8(w); }

// Zones as POSIX rules, so the tests need no zone database.
constexpr const char* kNewYork = "EST5EDT,M3.2.0,M11.1.0";
constexpr const char* kKolkata = "IST-5:30";
constexpr const char* kBerlin = "CET-1CEST,M3.5.0,M10.5.0/3";
constexpr const char* kShanghai = "CST-8";

// Sets TZ for one test and puts the old value back.
class TzGuard : public ScopedEnv {
public:
    explicit TzGuard(const char* tz) : ScopedEnv("TZ", tz) {}
};

// Restores the cached today.
class TodayGuard {
public:
    TodayGuard() : saved_(theToday) {}
    ~TodayGuard() { theToday = saved_; }

private:
    std::optional<int32_t> saved_;
};

constexpr int32_t kMar15 = 19797;  // 2024-03-15, a Friday

int64_t utc(int32_t day, int h, int m) { return static_cast<int64_t>(day) * 86400 + h * 3600 + m * 60; }

// A day number is the plain count of days from 1970-01-01 to the local
// calendar date, in every zone and on either side of a daylight-saving change:
// no fixed hour offset is taken at start-up, so west of UTC the number is not
// shifted by one and a later change of the zone rule is seen.
TEST(Date, DayOfAMomentIsItsLocalCalendarDate) {
    struct Case { const char* zone; int64_t moment; int32_t day; const char* what; };
    const Case cases[] = {
        {kNewYork, utc(kMar15 + 1, 3, 30), kMar15, "23:30 EDT on 03-15"},
        {kNewYork, utc(kMar15, 4, 30), kMar15, "00:30 EDT on 03-15"},
        {kNewYork, utc(kMar15, 3, 59), kMar15 - 1, "23:59 EDT on 03-14"},
        {kKolkata, utc(kMar15 - 1, 18, 45), kMar15, "00:15 IST on 03-15"},
        {kKolkata, utc(kMar15, 18, 15), kMar15, "23:45 IST on 03-15"},
        {kKolkata, utc(kMar15, 18, 30), kMar15 + 1, "00:00 IST on 03-16"},
        // Berlin around the spring change (2024-03-31 02:00 CET -> 03:00 CEST).
        {kBerlin, utc(19812, 22, 30), 19812, "23:30 CET on 03-30"},
        {kBerlin, utc(19812, 23, 30), 19813, "00:30 CET on 03-31"},
        {kBerlin, utc(19813, 21, 30), 19813, "23:30 CEST on 03-31"},
        {kBerlin, utc(19813, 22, 30), 19814, "00:30 CEST on 04-01"},
        // ... and the autumn change (2024-10-27 03:00 CEST -> 02:00 CET).
        {kBerlin, utc(20023, 21, 59), 20023, "23:59 CEST before the change day ends"},
        {kBerlin, utc(20023, 22, 30), 20023, "23:30 CET on 10-27"},
        {kBerlin, utc(20023, 23, 30), 20024, "00:30 CET on 10-28"},
    };
    for (const Case& c : cases) {
        TzGuard tz(c.zone);
        EXPECT_EQ(dayOfTime(c.moment), c.day) << c.zone << " " << c.what;
        YMD y;
        y.fromTime(c.moment);
        EXPECT_EQ(y.day, c.day) << c.what;
        EXPECT_EQ(u8(y.ymdText()), u8(YMD::ofDay(c.day).ymdText())) << c.what;
    }
}

TEST(Date, DatesOfDayNumbersDoNotDependOnTheZone) {
    for (const char* zone : {kNewYork, kKolkata, kBerlin, kShanghai}) {
        TzGuard tz(zone);
        const YMD y(2024, 3, 15);
        EXPECT_EQ(y.day, kMar15) << zone;
        EXPECT_EQ(y.mday, 15);
        EXPECT_EQ(y.month, 3);
        EXPECT_EQ(y.year, 2024);
        EXPECT_EQ(y.weekday, 5);
        EXPECT_EQ(y.weekCode, 2411);
        EXPECT_EQ(u8(dayTextYMDWeek(kMar15)), "2024-03-15（周五）") << zone;
        EXPECT_EQ(ymdDayOf(2024, 3, 31), 19813) << zone;  // a daylight-saving change day in Berlin
        EXPECT_EQ(ymdDayOf(2024, 11, 3), 20030) << zone;  // ... and in New York
        EXPECT_EQ(u8(dayTextYMD(19813)), "2024-03-31") << zone;
        EXPECT_EQ(u8(dayTextDMY(kMar15, u"-")), "15-Mar-24") << zone;
        EXPECT_EQ(u8(YMD::ofDay(kMar15).weekdayText(1)), "FRI") << zone;
        EXPECT_EQ(u8(YMD::ofDay(kMar15).monthName(false)), "三月") << zone;
        EXPECT_EQ(u8(weekText(kMar15)), "2411 WK") << zone;
    }
}

TEST(Date, WeekdayAndWeekCodeAgreeWithTheCLibrary) {
    // gmtime of day * 86400 gives the civil date of the day number.
    for (int32_t day = 1; day < 60000; day += 13) {
        const std::time_t t = static_cast<std::time_t>(day) * 86400;
        std::tm tm{};
        gmtime_r(&t, &tm);
        char week[8];
        std::strftime(week, sizeof week, "%U", &tm);
        const YMD y = YMD::ofDay(day);
        ASSERT_EQ(y.year, tm.tm_year + 1900) << day;
        ASSERT_EQ(y.month, tm.tm_mon + 1) << day;
        ASSERT_EQ(y.mday, tm.tm_mday) << day;
        ASSERT_EQ(y.weekday, tm.tm_wday) << day;
        ASSERT_EQ(y.weekCode, (tm.tm_year + 1900) % 100 * 100 + std::atoi(week) + 1) << day;
    }
    EXPECT_EQ(YMD(2024, 1, 1).weekCode, 2401);
}

TEST(Date, ConstructionRollsOverLikeTheCalendar) {
    EXPECT_EQ(u8(YMD(2023, 13, 5).ymdText()), "2024-01-05");
    EXPECT_EQ(u8(YMD(2024, 0, 5).ymdText()), "2023-12-05");
    EXPECT_EQ(u8(YMD(2024, 2, 30).ymdText()), "2024-03-01");
    EXPECT_EQ(u8(YMD(2024, 3, 0).ymdText()), "2024-02-29");
    EXPECT_EQ(u8(YMD(2023, 2, 29).ymdText()), "2023-03-01");
    EXPECT_EQ(YMD(1970, 1, 1).day, 0);
    const YMD before(1969, 12, 31);  // before the epoch: no date
    EXPECT_EQ(before.day, 0);
    EXPECT_EQ(before.year, 0);
    EXPECT_EQ(YMD::ofDay(-1).year, 0);

    YMD y(2024, 3, 15);
    y.fromTime(-5);  // a negative moment leaves the record alone
    EXPECT_EQ(y.day, kMar15);
}

TEST(Date, TextShapes) {
    TzGuard tz(kShanghai);
    // The label after a month and day, or after a full date, is not read.
    for (const WStr& text : {WStr(u"2024-03-15"), WStr(u"20240315"), WStr(u"2024-03-15（周五）"),
                             WStr(u"2024-03-15(周五)"), WStr(u"03-15（周五）"), WStr(u"03-15(周一)"),
                             WStr(u"03-15abcd"), WStr(u"2024-03-15(Mo)")}) {
        const YMD y(text);
        EXPECT_EQ(y.day, kMar15) << u8(text);
        EXPECT_EQ(y.weekday, 5) << u8(text);
        EXPECT_EQ(y.weekCode, 2411) << u8(text);
        EXPECT_EQ(ymdDay(text), kMar15) << u8(text);
    }
    // What dayTextYMDWeek writes parses back.
    EXPECT_EQ(ymdDay(dayTextYMDWeek(20030)), 20030);
    for (const WStr& text : {WStr(u"2024-3-15"), WStr(u"15/03/2024"), WStr(), WStr(u"2024.03.15"),
                             WStr(u"2024-03-15 周五）"), WStr(u"a0240315")}) {
        const YMD y(text);
        EXPECT_EQ(y.day, 0) << u8(text);
        EXPECT_EQ(y.year, 0) << u8(text);
        EXPECT_EQ(y.weekCode, 0) << u8(text);
    }
    try {
        YMD bad(u"2024-ab-15");
        ADD_FAILURE();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "invalid stoi argument");
    }
}

TEST(Date, UnreadableTextIsLogged) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("vuzi_date_log_" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);  // a leftover of an ended process with our id
    std::filesystem::create_directories(dir);
    const std::filesystem::path file = dir / "debug.log";
    theDebugLog.open(file, std::ios::binary);
    ASSERT_TRUE(theDebugLog.is_open());
    EXPECT_EQ(ymdDay(u"15/03/2024"), 0);
    EXPECT_EQ(ymdDay(u"2024-03-15"), kMar15);  // a readable text logs nothing
    EXPECT_EQ(ymdDay(u"2024-3-15"), 0);
    theDebugLog.close();
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string log = ss.str();
    // One line for each unreadable text: a 19-character stamp, then the text.
    const std::string first = ": Error: YMD::YMD(const WStr& xx): 15/03/2024\n";
    const std::string second = ": Error: YMD::YMD(const WStr& xx): 2024-3-15\n";
    ASSERT_EQ(log.size(), 19 + first.size() + 19 + second.size()) << log;
    EXPECT_EQ(log.substr(19, first.size()), first);
    EXPECT_EQ(log.substr(19 + first.size() + 19), second);
    std::filesystem::remove_all(dir);
}

TEST(Date, TextForms) {
    const YMD y(2024, 3, 5);
    EXPECT_EQ(u8(y.ddText()), "05");
    EXPECT_EQ(u8(y.mmText()), "03");
    EXPECT_EQ(u8(y.ymdText()), "2024-03-05");
    EXPECT_EQ(u8(y.mdText()), "3-5");
    EXPECT_EQ(u8(y.dmyText(u"-")), "5-Mar-24");
    EXPECT_EQ(u8(y.dmyText(u" ")), "5 Mar 24");
    EXPECT_EQ(u8(y.yymmddText()), "240305");
    EXPECT_EQ(u8(y.monthName(true)), "Mar");
    EXPECT_EQ(u8(y.monthName(false)), "三月");
    EXPECT_EQ(u8(YMD(2024, 12, 1).monthName(false)), "十二月");
    EXPECT_EQ(u8(y.weekdayText(0)), "（周二）");
    EXPECT_EQ(u8(y.weekdayText(1)), "TUE");
    EXPECT_EQ(u8(YMD().monthName(true)), "");
    EXPECT_EQ(u8(YMD(2005, 3, 5).dmyText(u"-")), "5-Mar-5");
    EXPECT_EQ(u8(YMD(2000, 3, 5).yymmddText()), "0305");

    const int32_t d = y.day;
    EXPECT_EQ(u8(dayTextYMD(d)), "2024-03-05");
    EXPECT_EQ(u8(dayTextMD(d)), "3-5");
    EXPECT_EQ(u8(dayTextDMY(d, u"/")), "5/Mar/24");
    EXPECT_EQ(u8(dayTextYYMMDD(d)), "240305");
    EXPECT_EQ(u8(dayTextMDWeek(d)), "3-5（周二）");
    EXPECT_EQ(u8(dayTextYMDWeek(d)), "2024-03-05（周二）");
    EXPECT_EQ(u8(weekText(d)), "2410 WK");
    for (auto f : {dayTextYMD, dayTextMD, dayTextYYMMDD, dayTextMDWeek, dayTextYMDWeek, weekText})
        EXPECT_EQ(f(0), u"");
    EXPECT_EQ(dayTextDMY(0, u"-"), u"");
}

TEST(Date, TodayCanBePinned) {
    TodayGuard guard;
    setToday(u"2024-03-15");
    EXPECT_EQ(today(), kMar15);
    EXPECT_TRUE(withinYearOfToday(kMar15 + 365));
    EXPECT_TRUE(withinYearOfToday(kMar15 - 365));
    EXPECT_FALSE(withinYearOfToday(kMar15 + 366));
    EXPECT_FALSE(withinYearOfToday(kMar15 - 366));
    setToday(u"not a date");
    EXPECT_EQ(today(), 0);

    const int32_t before = dayOfTime(nowEpochSeconds());
    resetToday();
    const int32_t after = dayOfTime(nowEpochSeconds());
    EXPECT_GE(today(), before);
    EXPECT_LE(today(), after);

    theToday.reset();
    const int32_t fresh = today();
    EXPECT_TRUE(theToday.has_value());
    EXPECT_GE(fresh, before);
}

TEST(Date, WorkingDays) {
    const int32_t fri = kMar15, sat = kMar15 + 1, mon = kMar15 + 3, wed = kMar15 - 2;
    EXPECT_EQ(addWorkdays(fri, 1), mon);
    EXPECT_EQ(addWorkdays(sat, 1), mon);
    EXPECT_EQ(addWorkdays(wed, 3), mon);
    EXPECT_EQ(addWorkdays(wed, 1), wed + 1);
    EXPECT_EQ(addWorkdays(fri, 5), fri + 7);
    EXPECT_EQ(addWorkdays(fri, 0), fri);  // nothing to count: the day itself
    EXPECT_EQ(addWorkdays(fri, -3), fri);

    EXPECT_TRUE(isWorkdayAt(fri, 0));
    EXPECT_FALSE(isWorkdayAt(fri, 1));
    EXPECT_FALSE(isWorkdayAt(fri, 2));
    EXPECT_TRUE(isWorkdayAt(fri, 3));
    // Offsets before the day count back through the week: the weekday plus
    // the offset is taken modulo 7 with a floor, so a Saturday before a
    // Monday is never mistaken for a working day.
    EXPECT_FALSE(isWorkdayAt(mon, -1));  // the Sunday before
    EXPECT_FALSE(isWorkdayAt(mon, -2));  // the Saturday before
    EXPECT_TRUE(isWorkdayAt(mon, -3));
    EXPECT_FALSE(isWorkdayAt(mon, -8));
    EXPECT_TRUE(isWorkdayAt(mon, 7));

    // The result is the same under every zone.
    for (const char* zone : {kNewYork, kKolkata, kBerlin}) {
        TzGuard tz(zone);
        EXPECT_EQ(addWorkdays(fri, 1), mon) << zone;
        EXPECT_EQ(addWorkdays(ymdDayOf(2024, 3, 29), 1), ymdDayOf(2024, 4, 1)) << zone;
    }
}

TEST(Date, DayWindow) {
    const int32_t d = 1000;
    EXPECT_EQ(dayWindow(d, 5), (std::vector<int32_t>{998, 999, 1000, 1001, 1002}));
    EXPECT_EQ(dayWindow(d, 4), (std::vector<int32_t>{999, 1000, 1001, 1002}));
    EXPECT_EQ(dayWindow(d, 1), (std::vector<int32_t>{1000}));
    EXPECT_TRUE(dayWindow(d, 0).empty());
    EXPECT_TRUE(dayWindow(d, -3).empty());
}

}  // namespace
