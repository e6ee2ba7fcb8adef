/*
 * Converts between moments, day numbers and calendar dates with integer civil-calendar arithmetic,
 * and formats day numbers as text. dayOfTime maps a moment to a day number through local time;
 * YMD::ofDay expands a day number into the fields that every text member reads, and both YMD
 * constructors normalise their input and go through ofDay. today() caches its value in theToday,
 * which resetToday and setToday overwrite; the workday and window helpers work on plain day
 * numbers.
 */
#include "core/date.h"

#include <ctime>

#include "core/clock.h"
#include "core/debug_log.h"
#include "core/text.h"

// Empty until the first today(), resetToday or setToday call.
std::optional<int32_t> theToday;

namespace {

// Days from 1970-01-01 to a proleptic Gregorian date, and back.
int64_t daysFromCivil(int64_t y, int64_t m, int64_t d) {
    // Counting years from March puts the leap day at the end of the year. 1970-01-01 gives y =
    // 1969, era 4, yoe 369, doy 306 and doe 135080, and 4·146097 + 135080 − 719468 = 0.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

struct Civil {
    int64_t y;
    int32_t m, d;
};

Civil civilFromDays(int64_t z) {
    z += 719468;
    // Floors the era for negative day numbers so that doe stays in 0..146096.
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int32_t d = static_cast<int32_t>(doy - (153 * mp + 2) / 5 + 1);
    const int32_t m = static_cast<int32_t>(mp < 10 ? mp + 3 : mp - 9);
    return {yoe + era * 400 + (m <= 2), m, d};
}

// Day 0 gives 4, with 0 as Sunday; day −1 gives (−1 + 7 + 4) % 7 = 3.
int32_t weekdayOfDay(int64_t day) { return static_cast<int32_t>(((day % 7) + 7 + 4) % 7); }  // 1970-01-01 was a Thursday

int32_t floorMod7(int64_t v) { return static_cast<int32_t>(((v % 7) + 7) % 7); }

WStr num(int32_t v) { return intText(v, false, 0); }

WStr twoDigits(int32_t v) {
    WStr t = num(v);
    if (t.size() < 2) t.insert(0, 2 - t.size(), u'0');
    return t;
}

const char16_t* const kMonthsEn[12] = {u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun",
                                       u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"};
const char16_t* const kMonthsZh[12] = {u"一月", u"二月", u"三月", u"四月",   u"五月",   u"六月",
                                       u"七月", u"八月", u"九月", u"十月", u"十一月", u"十二月"};
const char16_t* const kWeekdaysZh[7] = {u"（周日）", u"（周一）", u"（周二）", u"（周三）",
                                        u"（周四）", u"（周五）", u"（周六）"};
const char16_t* const kWeekdaysEn[7] = {u"SUN", u"MON", u"TUE", u"WED", u"THU", u"FRI", u"SAT"};

}  // namespace

int32_t dayOfTime(int64_t epochSeconds) {
    const std::time_t t = static_cast<std::time_t>(epochSeconds);
    std::tm tm{};
    if (localtime_r(&t, &tm) == nullptr) {
        // When local time cannot be had, UTC days are used, floored so that second −1 falls on day
        // −1 instead of day 0.
        const int64_t q = epochSeconds / 86400;
        return static_cast<int32_t>(epochSeconds % 86400 < 0 ? q - 1 : q);
    }
    return static_cast<int32_t>(daysFromCivil(tm.tm_year + 1900LL, tm.tm_mon + 1, tm.tm_mday));
}

YMD YMD::ofDay(int32_t day) {
    YMD r;
    if (day < 0) return r;
    const Civil c = civilFromDays(day);
    r.day = day;
    r.mday = c.d;
    r.month = c.m;
    r.year = static_cast<int32_t>(c.y);
    r.weekday = weekdayOfDay(day);
    const int64_t yday = day - daysFromCivil(c.y, 1, 1);
    // Day 0 has weekday 4 and yday 0, so week 0 and weekCode 7001; day 3 has weekday 0 and yday 3,
    // so week 1 and weekCode 7002.
    const int64_t week = (yday + 7 - r.weekday) / 7;  // weeks begin on Sunday; days before the first are week 0
    r.weekCode = static_cast<int32_t>(c.y % 100 * 100 + week + 1);
    return r;
}

void YMD::fromTime(int64_t epochSeconds) {
    if (epochSeconds < 0) return;
    *this = ofDay(dayOfTime(epochSeconds));
}

YMD::YMD(int32_t y, int32_t m, int32_t d) {
    // Months are floored into years, so y 2024 with m 13 gives 2025 and month 1, and the day
    // offset d − 1 is added to the day number, so day overflow rolls into later months.
    const int64_t months = static_cast<int64_t>(y) * 12 + (m - 1);
    const int64_t year = months >= 0 ? months / 12 : (months - 11) / 12;
    const int64_t month = months - year * 12 + 1;
    const int64_t day = daysFromCivil(year, month, 1) + (static_cast<int64_t>(d) - 1);
    // A day before 1970 or beyond int32 leaves every field zero.
    if (day >= 0 && day <= INT32_MAX) *this = ofDay(static_cast<int32_t>(day));
}

YMD::YMD(const WStr& t) {
    const size_t n = t.size();
    auto piece = [&t](size_t from, size_t count) { return toIntV(t.substr(from, count)); };
    // The shapes are told apart by length and separator positions only; the pieces are not checked
    // to be digits first.
    if (n == 10 && t[4] == u'-' && t[7] == u'-') {
        *this = YMD(piece(0, 4), piece(5, 2), piece(8, 2));
    } else if (n == 8 && t[0] >= u'0' && t[0] <= u'9') {
        *this = YMD(piece(0, 4), piece(4, 2), piece(6, 2));
    } else if (n == 9 && t[2] == u'-') {
        // A month and day with a weekday label; such texts carry no year.
        *this = YMD(2024, piece(0, 2), piece(3, 2));
    } else if (n == 14 && t[4] == u'-' && t[7] == u'-' && (t[10] == u'(' || t[10] == u'\uFF08')) {
        *this = YMD(piece(0, 4), piece(5, 2), piece(8, 2));
    } else {
        debugLog(u"Error: YMD::YMD(const WStr& xx): " + t);
    }
}

WStr YMD::ddText() const { return twoDigits(mday); }
WStr YMD::mmText() const { return twoDigits(month); }
WStr YMD::ymdText() const { return num(year) + u"-" + mmText() + u"-" + ddText(); }
WStr YMD::mdText() const { return num(month) + u"-" + num(mday); }
WStr YMD::dmyText(const WStr& sep) const { return num(mday) + sep + monthName(true) + sep + num(year % 100); }
WStr YMD::yymmddText() const { return num(year % 100) + mmText() + ddText(); }

WStr YMD::monthName(bool english) const {
    if (month < 1 || month > 12) return WStr();
    return english ? kMonthsEn[month - 1] : kMonthsZh[month - 1];
}

WStr YMD::weekdayText(int32_t flag) const {
    if (weekday < 0 || weekday > 6) return WStr();
    return flag == 1 ? kWeekdaysEn[weekday] : kWeekdaysZh[weekday];
}

int32_t ymdDayOf(int32_t y, int32_t m, int32_t d) { return YMD(y, m, d).day; }
int32_t ymdDay(const WStr& text) { return YMD(text).day; }

int32_t today() {
    // Only the first call reads the clock, so the value stays fixed across midnight until
    // resetToday.
    if (!theToday) theToday = dayOfTime(nowEpochSeconds());
    return *theToday;
}

void resetToday() { theToday = dayOfTime(nowEpochSeconds()); }
void setToday(const WStr& text) { theToday = ymdDay(text); }

bool withinYearOfToday(int32_t day) {
    // Accepts a difference of −365 to 365 days from today.
    const int64_t diff = static_cast<int64_t>(day) - today();
    return diff > -366 && diff < 366;
}

bool isWorkdayAt(int32_t day, int32_t k) {
    // floorMod7 keeps a negative k in range: weekday 1 with k = −2 gives 6, which is Saturday.
    const int32_t w = floorMod7(static_cast<int64_t>(weekdayOfDay(day)) + k);
    return w != 0 && w != 6;
}

// Steps one day at a time and counts only Monday to Friday; from day 1, a Friday, one working day
// lands on day 4, Monday.
int32_t addWorkdays(int32_t day, int32_t n) {
    int32_t d = day;
    for (int32_t count = 0; count < n;) {
        ++d;
        if (isWorkdayAt(d, 0)) ++count;
    }
    return d;
}

std::vector<int32_t> dayWindow(int32_t day, int32_t count) {
    std::vector<int32_t> out;
    if (count <= 0) return out;
    out.reserve(static_cast<size_t>(count));
    // count 4 starts one day before day and ends two after it; count 3 is centred on day.
    const int32_t first = day - (count - 1) / 2;
    for (int32_t i = 0; i < count; ++i) out.push_back(first + i);
    return out;
}

namespace {
template <class F>
WStr dayText(int32_t day, F text) {
    // Day 0 short-circuits to the empty text without building a date.
    return day == 0 ? WStr() : text(YMD::ofDay(day));
}
}  // namespace

WStr dayTextYMD(int32_t day) { return dayText(day, [](const YMD& y) { return y.ymdText(); }); }
WStr dayTextMD(int32_t day) { return dayText(day, [](const YMD& y) { return y.mdText(); }); }
WStr dayTextDMY(int32_t day, const WStr& sep) {
    return dayText(day, [&sep](const YMD& y) { return y.dmyText(sep); });
}
WStr dayTextYYMMDD(int32_t day) { return dayText(day, [](const YMD& y) { return y.yymmddText(); }); }
WStr dayTextMDWeek(int32_t day) { return dayText(day, [](const YMD& y) { return y.mdText() + y.weekdayText(0); }); }
WStr dayTextYMDWeek(int32_t day) {
    return dayText(day, [](const YMD& y) { return y.ymdText() + y.weekdayText(0); });
}
WStr weekText(int32_t day) { return dayText(day, [](const YMD& y) { return num(y.weekCode) + u" WK"; }); }
