#pragma once
// Calendar days. A day number counts the days from 1970-01-01 to the local
// calendar date of a moment; the date of a day number is pure calendar
// arithmetic. Day number 0 means "no date" and prints as "".
#include <cstdint>
#include <optional>
#include <vector>

#include "core/wstr.h"

struct YMD {
    int32_t day = 0;       // day number
    int32_t mday = 0;      // day of month 1..31
    int32_t month = 0;     // 1..12
    int32_t year = 0;      // four digits
    int32_t weekCode = 0;  // (year mod 100) * 100 + Sunday-based week of the year ("%U") + 1
    int32_t weekday = 0;   // 0 = Sunday

    YMD() = default;
    // Out-of-range months and days roll over (month 13 is January of the
    // next year). Dates before 1970 give the empty date.
    YMD(int32_t y, int32_t m, int32_t d);
    // «2024-03-15», «20240315», «03-15（周五）» (year 2024), «2024-03-15（周五）».
    // Another shape gives the empty date and a debug-log line; a non-numeric
    // piece throws std::invalid_argument "invalid stoi argument".
    explicit YMD(const WStr& text);

    // The date of a day number (the empty date for a negative one).
    static YMD ofDay(int32_t day);
    // Fills the record from the local date of a moment; a negative moment
    // leaves it unchanged.
    void fromTime(int64_t epochSeconds);

    WStr ddText() const;                   // «05»
    WStr mmText() const;                   // «03»
    WStr ymdText() const;                  // «2024-03-05»
    WStr mdText() const;                   // «3-5»
    WStr dmyText(const WStr& sep) const;   // «5-Mar-24»
    WStr yymmddText() const;               // «240305»
    WStr monthName(bool english) const;    // "Mar" / "三月"
    WStr weekdayText(int32_t flag) const;  // flag 0 «（周二）», flag 1 «TUE»
};

// Day number of the local date of a moment (seconds since 1970 UTC).
int32_t dayOfTime(int64_t epochSeconds);
int32_t ymdDayOf(int32_t y, int32_t m, int32_t d);
int32_t ymdDay(const WStr& text);  // 0 for an unreadable text

// Today, cached; tests and audits pin it with setToday.
extern std::optional<int32_t> theToday;
int32_t today();
void resetToday();
void setToday(const WStr& text);
bool withinYearOfToday(int32_t day);

// Working days are Monday to Friday.
bool isWorkdayAt(int32_t day, int32_t k);  // is day + k a working day?
// The n-th working day after day; day itself for n <= 0.
int32_t addWorkdays(int32_t day, int32_t n);
// count consecutive days around day (an even count has the extra day after it).
std::vector<int32_t> dayWindow(int32_t day, int32_t count);

// Texts of a day number; "" for day 0.
WStr dayTextYMD(int32_t day);
WStr dayTextMD(int32_t day);
WStr dayTextDMY(int32_t day, const WStr& sep);
WStr dayTextYYMMDD(int32_t day);
WStr dayTextMDWeek(int32_t day);   // «3-5（周二）»
WStr dayTextYMDWeek(int32_t day);  // «2024-03-05（周二）»
WStr weekText(int32_t day);        // «2410 WK»
