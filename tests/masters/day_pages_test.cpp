/*
 * Tests parseDayPages, which splits each text into two integers around a separator and maps the
 * first to the second, with a later text for the same key replacing an earlier one. It also tests
 * addCountDeltas, which adds each delta to the count at its index.
 */
#include <gtest/gtest.h>

#include "masters/day_pages.h"
#include "workbook/exl_fixture.h"

namespace {

class DayPagesTest : public testing::Test {
protected:
    TestFolder dir_;
    DebugLogCapture log_{dir_ / "debug.log"};
};

TEST_F(DayPagesTest, ALaterTextForADayReplacesAnEarlierOne) {
    EXPECT_EQ(parseDayPages({u"3-2", u"3;5"}), (std::map<int32_t, int32_t>{{3, 5}}));
    // Underscore, comma, fullwidth comma and semicolon all separate, a leading blank is allowed,
    // and keys may be negative.
    EXPECT_EQ(parseDayPages({u"20250910_2", u" 7,1", u"8\uFF0C4", u"-1;3"}),
              (std::map<int32_t, int32_t>{{-1, 3}, {7, 1}, {8, 4}, {20250910, 2}}));
    EXPECT_TRUE(parseDayPages({}).empty());
    EXPECT_TRUE(log_.take().empty());
}

TEST_F(DayPagesTest, BadTextsAreSkippedAndLogged) {
    EXPECT_EQ(parseDayPages({u"3-2", u"x;1", u"4;99999999999", u"12", u"5;6"}),
              (std::map<int32_t, int32_t>{{3, 2}, {5, 6}}));
    EXPECT_EQ(log_.take(), (std::vector<std::string>{"Day page skipped: \"x;1\": invalid stoi argument",
                                                     "Day page skipped: \"4;99999999999\": stoi argument out of range",
                                                     "Day page skipped: no separator in \"12\""}));
}

TEST(CountDeltas, AddsEachDeltaAtItsIndex) {
    // Index 0 gets +1 and index 2 gets -3; index -1 lies outside the vector and is dropped, as in
    // the empty case below.
    EXPECT_EQ(addCountDeltas({4, 0, 7}, {{2, -3}, {-1, 9}, {0, 1}}), (std::vector<int32_t>{5, 0, 4}));
    EXPECT_EQ(addCountDeltas({}, {{-1, 3}}), std::vector<int32_t>{});
}

}  // namespace
