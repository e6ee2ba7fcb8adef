#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/decimal_text.h"
#include "core/text.h"

namespace {

TEST(DecimalText, ExactlyTheDecimalsAskedRoundedHalfAwayFromZero) {
    const struct {
        double value;
        int decimals;
        const char* want;
    } cases[] = {
        {0.0, 4, "0.0000"},
        {0.8125, 4, "0.8125"},
        {0.5, 0, "1"},           // a half goes up...
        {-0.5, 0, "-1"},         // ...and away from zero when negative
        {2.5, 0, "3"},           // not to the even neighbour
        {0.125, 2, "0.13"},      // 0.125 is exact in binary: a true half
        {-0.125, 2, "-0.13"},
        {1.0 / 3.0, 4, "0.3333"},
        {2.0 / 3.0, 4, "0.6667"},
        {12345.6789, 1, "12345.7"},  // no grouping
        {7.0, 3, "7.000"},
        {0.00004, 4, "0.0000"},
        {0.00005, 4, "0.0001"},
        {1234567.0, 0, "1234567"},
        {0.05, 1, "0.1"},
        {1.0, 9, "1.000000000"},
        {0.000000001, 9, "0.000000001"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(wstrToUtf8(decimalText(c.value, c.decimals)), c.want) << c.value << " / " << c.decimals;
}

TEST(DecimalText, ANegativeValueKeepsItsSignAlsoWhenItRoundsToZero) {
    EXPECT_EQ(wstrToUtf8(decimalText(-0.00001, 4)), "-0.0000");
    EXPECT_EQ(wstrToUtf8(decimalText(-3.25, 1)), "-3.3");
    EXPECT_EQ(wstrToUtf8(decimalText(-0.0, 2)), "0.00");  // negative zero is not below zero
}

TEST(DecimalText, CountsOutsideTheRangeAreHeldToIt) {
    EXPECT_EQ(wstrToUtf8(decimalText(1.25, -3)), "1");
    EXPECT_EQ(wstrToUtf8(decimalText(1.25, 12)), "1.250000000");
}

TEST(DecimalText, ValuesThatAreNotFiniteAndHugeValues) {
    EXPECT_EQ(wstrToUtf8(decimalText(std::numeric_limits<double>::quiet_NaN(), 2)), "nan");
    EXPECT_EQ(wstrToUtf8(decimalText(std::numeric_limits<double>::infinity(), 2)), "inf");
    EXPECT_EQ(wstrToUtf8(decimalText(-std::numeric_limits<double>::infinity(), 2)), "-inf");
    // 1e306 with four decimals does not fit a double once scaled: its 307
    // whole digits are kept and the decimals are zeros.
    const std::string big = wstrToUtf8(decimalText(1e306, 4));
    EXPECT_EQ(big.size(), 307u + 5u);
    EXPECT_EQ(big.substr(0, 1), "1");
    EXPECT_EQ(big.substr(big.size() - 5), ".0000");
}

}  // namespace
