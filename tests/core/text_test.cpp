/*
 * Covers the text helpers: integer and decimal formatting with grouping and zero modes, and
 * volume, weight, percent and duration labels. It also covers ordinals and column letters,
 * stoi-style parsing, search, path pieces, replacing, splitting, and conversions between UTF-16
 * text and other encodings. Most tests are case tables whose results pass through u8, so a failing
 * comparison prints readable text.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/text.h"

namespace {

// Turns a UTF-16 result into UTF-8 so EXPECT_EQ compares and prints std::string values.
std::string u8(const WStr& w) { return wstrToUtf8(w); }

TEST(IntText, GroupingAndZeroModes) {
    struct Case { int32_t v; bool grouping; int zeroMode; const char* want; };
    // Zero mode 1 prints zero as 0, while modes 0 and 2 print nothing. Nonzero values ignore the
    // mode, so 12 with mode 0 still prints. INT32_MIN and the int64 minimum must come out in full
    // with grouping.
    const Case cases[] = {
        {0, true, 1, "0"},
        {0, true, 0, ""},
        {0, false, 2, ""},
        {-123456, true, 1, "-123,456"},
        {-1234567, true, 1, "-1,234,567"},
        {1000, false, 1, "1000"},
        {1000, true, 1, "1,000"},
        {999, true, 1, "999"},
        {12, true, 0, "12"},
        {INT32_MIN, true, 1, "-2,147,483,648"},
        {INT32_MAX, false, 1, "2147483647"},
    };
    for (const Case& c : cases) EXPECT_EQ(u8(intText(c.v, c.grouping, c.zeroMode)), c.want) << c.v;
    EXPECT_EQ(u8(intText64(-9223372036854775807LL - 1, true, 1)), "-9,223,372,036,854,775,808");
    EXPECT_EQ(u8(intTextU8(255, true, 1)), "255");
    EXPECT_EQ(u8(intTextI16(-32768, true, 1)), "-32,768");
    EXPECT_EQ(u8(intTextI32(0, true, 0)), "");
}

TEST(IntText, Pad8AndListKey) {
    // pad8Text zero-fills to eight digits but never cuts a longer number, so 123456789 keeps all
    // nine digits.
    EXPECT_EQ(u8(pad8Text(0)), "00000000");
    EXPECT_EQ(u8(pad8Text(20240315)), "20240315");
    EXPECT_EQ(u8(pad8Text(315)), "00000315");
    EXPECT_EQ(u8(pad8Text(123456789)), "123456789");
    // i16ListKey joins values with underscores and keeps minus signs. An empty list gives empty
    // text.
    EXPECT_EQ(u8(i16ListKey({3, -4, 0})), "3_-4_0");
    EXPECT_EQ(u8(i16ListKey({})), "");
}

TEST(DecimalText, FloatText) {
    struct Case { float x; int decimals; const char* want; };
    // Halves round away from zero: 2.5 gives 3, -2.5 gives -3 and -1.25 gives -1.3. Decimals of 5
    // or -1 give empty text, and -0.001 keeps its sign as -0.00. 1234.5678f shows 1234.5677
    // because the nearest float lies just below the written value.
    const Case cases[] = {
        {3.05f, 2, "3.05"},   {0.5f, 2, "0.50"},   {0.996f, 2, "1.00"}, {2.5f, 0, "3"},
        {-2.5f, 0, "-3"},     {0.0f, 0, "0"},      {-1.25f, 1, "-1.3"}, {1234.5678f, 4, "1234.5677"},
        {0.0f, 3, "0.000"},   {1.0f, 5, ""},       {-1.0f, -1, ""},     {-0.001f, 2, "-0.00"},
    };
    for (const Case& c : cases) EXPECT_EQ(u8(floatText(c.x, c.decimals)), c.want) << c.x << " " << c.decimals;
}

TEST(DecimalText, FloatTextKeepsLargeValuesExact) {
    // A value beyond 32 bits once scaled keeps its digits.
    EXPECT_EQ(u8(floatText(50000000.0f, 2)), "50000000.00");
    EXPECT_EQ(u8(floatText(-3000000000.0f, 0)), "-3000000000");
    // 1e20f prints every digit of the float's exact binary value, not the shorter decimal it was
    // written as.
    EXPECT_EQ(u8(floatText(1e20f, 1)), "100000002004087734272.0");
    // NaN and the infinities print as words and ignore the decimals, as long as the count is in
    // range.
    EXPECT_EQ(u8(floatText(std::numeric_limits<float>::quiet_NaN(), 2)), "nan");
    EXPECT_EQ(u8(floatText(std::numeric_limits<float>::infinity(), 0)), "inf");
    EXPECT_EQ(u8(floatText(-std::numeric_limits<float>::infinity(), 3)), "-inf");
    EXPECT_EQ(u8(floatText(std::numeric_limits<float>::infinity(), 5)), "");  // the decimals count rules first
}

TEST(DecimalText, DoubleText) {
    struct Case { double x; bool grouping; int zeroMode; int decimals; const char* want; };
    // Unlike floatText, -0.001 here rounds to 0.00 with no sign. 0.125 is exactly halfway and
    // rounds away from zero to 0.13.
    const Case cases[] = {
        {0.996, false, 1, 2, "1.00"},
        {-1.25, false, 1, 2, "-1.25"},
        {-0.4, false, 1, 2, "-0.40"},
        {1234567.891, true, 1, 2, "1,234,567.89"},
        {1234567.891, false, 1, 0, "1234568"},
        {0.0, true, 0, 0, ""},
        {0.0, true, 1, 0, "0"},
        {0.5, false, 0, 2, ".50"},  // the zero mode governs the integer part alone
        {-0.001, false, 1, 2, "0.00"},
        {2.5, false, 1, 0, "3"},
        {-2.5, false, 1, 0, "-3"},
        {0.125, false, 1, 2, "0.13"},
        {1.0, false, 1, 4, "1.0000"},
        {1.0, false, 1, 5, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(u8(doubleText(c.x, c.grouping, c.zeroMode, c.decimals)), c.want) << c.x;
}

TEST(DecimalText, DoubleTextKeepsLargeValuesExact) {
    // Once held in 32 bits these overflowed into garbage.
    EXPECT_EQ(u8(doubleText(123456789.12, true, 1, 2)), "123,456,789.12");
    EXPECT_EQ(u8(doubleText(-98765432109.0, true, 1, 0)), "-98,765,432,109");
    // 21474836.48 times 100 is 2147483648, one past INT32_MAX, so this case sits on the 32-bit
    // edge.
    EXPECT_EQ(u8(doubleText(21474836.48, false, 1, 2)), "21474836.48");
    // 1e30 prints the exact integer value of the nearest double.
    EXPECT_EQ(u8(doubleText(1e30, false, 1, 0)), "1000000000000000019884624838656");
    EXPECT_EQ(u8(doubleText(-std::numeric_limits<double>::infinity(), false, 1, 2)), "-inf");
    EXPECT_EQ(u8(doubleText(std::numeric_limits<double>::quiet_NaN(), false, 1, 2)), "nan");
    // Finite, but beyond the double range once scaled.
    EXPECT_EQ(u8(doubleText(-1.7e308, true, 1, 4)), "-inf");
    EXPECT_EQ(u8(doubleText(1.7e308, false, 1, 1)), "inf");
}

TEST(DecimalText, VolumeWeightPercent) {
    // m3Text divides by 10^9 and groups the integer part: 54000000000 gives 54.00 and 1500000
    // gives 0.0015, shown as 0.002 with three decimals.
    EXPECT_EQ(u8(m3Text(54000000000LL, 2)), "54.00");
    EXPECT_EQ(u8(m3Text(0, 1)), "0.0");
    EXPECT_EQ(u8(m3Text(1500000, 3)), "0.002");
    EXPECT_EQ(u8(m3Text(1234050000000LL, 2)), "1,234.05");
    EXPECT_EQ(u8(m3Text(1234567000000000LL, 0)), "1,234,567");
    EXPECT_EQ(u8(m3Text(67500000000LL, 1)), "67.5");
    EXPECT_EQ(u8(m3Text(5000000000000000LL, 2)), "5,000,000.00");  // integer part beyond what a cell shows

    // tonText divides by 10^6, always shows two decimals and appends T. So 12345678 is 12.35T and
    // -5000 is -0.005, which rounds away from zero to -0.01T.
    EXPECT_EQ(u8(tonText(12345678)), "12.35T");
    EXPECT_EQ(u8(tonText(0)), "0.00T");
    EXPECT_EQ(u8(tonText(1234567890)), "1,234.57T");
    EXPECT_EQ(u8(tonText(-5000)), "-0.01T");

    struct Case { float x; int decimals; int zeroMode; const char* want; };
    const Case cases[] = {
        {0.005f, 2, 1, "< 1%"},      {0.12345f, 2, 1, "12.34 %"}, {0.5f, 0, 1, "50 %"},
        {0.0f, 1, 0, ""},            {0.0f, 1, 1, "0"},           {-0.125f, 2, 1, "-12.5 %"},
        {0.01f, 0, 1, "< 1%"} /* 0.01f is just below 0.01 */, {0.0101f, 0, 1, "1 %"}, {0.12345f, 5, 1, "12.34 %"}, {123.456f, 1, 1, "12,345.6 %"},
        {-0.001f, 2, 1, "-< 1%"},    {std::nanf(""), 2, 1, "error"},
        {-0.123f, 0, 1, "-12.3 %"},  // a negative share always shows one decimal
        // An infinite share has no digits to show.
        {std::numeric_limits<float>::infinity(), 2, 1, "inf %"},
        {-std::numeric_limits<float>::infinity(), 2, 1, "-inf %"},
    };
    for (const Case& c : cases) EXPECT_EQ(u8(pctText(c.x, c.decimals, c.zeroMode)), c.want) << c.x;
}

TEST(LabelText, DurationsOrdinalsAndTables) {
    // secText keeps only whole seconds of a millisecond count, so 999 is 0sec. minSecText does not
    // pad seconds, so 125000 shows 2:5.
    EXPECT_EQ(u8(secText(999)), "0sec");
    EXPECT_EQ(u8(secText(12345)), "12sec");
    EXPECT_EQ(u8(secText(1234567)), "1,234sec");
    EXPECT_EQ(u8(minSecText(59999)), "0:59");
    EXPECT_EQ(u8(minSecText(125000)), "2:5");

    struct Ord { int32_t index; const char* want; };
    // The index is zero-based, so 0 prints 1st. Indexes 10 to 12 take th, while 100 becomes 101st
    // and 111 becomes 112th.
    const Ord ords[] = {{0, "1st"},  {1, "2nd"},   {2, "3rd"},    {3, "4th"},    {10, "11th"}, {11, "12th"},
                        {12, "13th"}, {20, "21st"}, {21, "22nd"}, {111, "112th"}, {100, "101st"}};
    for (const Ord& o : ords) EXPECT_EQ(u8(ordinalTextEn(o.index)), o.want) << o.index;
    EXPECT_EQ(ordinalTextZh(2), u"第3");

    // colLetter handles single letters only and gives empty text outside 0..25. excelColLetters
    // goes on to AA, AAA and XFD at 16383.
    EXPECT_EQ(colLetter(0), u"A");
    EXPECT_EQ(colLetter(25), u"Z");
    EXPECT_EQ(colLetter(26), u"");
    EXPECT_EQ(colLetter(-1), u"");
    struct Col { uint32_t index; const char16_t* want; };
    const Col cols[] = {{0, u"A"}, {25, u"Z"}, {26, u"AA"}, {51, u"AZ"}, {52, u"BA"},
                        {701, u"ZZ"}, {702, u"AAA"}, {16383, u"XFD"}};
    for (const Col& c : cols) EXPECT_EQ(excelColLetters(c.index), c.want) << c.index;

    EXPECT_EQ(romanText(0), u"I");
    EXPECT_EQ(romanText(3), u"IV");
    EXPECT_EQ(romanText(18), u"XIX");
    EXPECT_EQ(romanText(19), u"Text");
    EXPECT_EQ(romanText(20), u"");
    // The letter follows the label table, not the axis order of side codes: code 3 reads Z1, code
    // 5 reads Y1, and 6 is past the table.
    EXPECT_EQ(sideLabel(0), u"X0");
    EXPECT_EQ(sideLabel(3), u"Z1");
    EXPECT_EQ(sideLabel(5), u"Y1");
    EXPECT_EQ(sideLabel(6), u"?");
    EXPECT_EQ(yesNoText(true), u"YES");
    EXPECT_EQ(yesNoText(false), u"NO");
}

TEST(LabelText, CountedNames) {
    // Names are sorted by code unit, so the capital Ash precedes oak and the Chinese name comes
    // last. Repeats collapse into "name xN", and single names stay bare.
    const std::vector<WStr> names = {u"oak", u"pine", u"oak", u"Ash", u"oak", u"\u6a61"};
    const std::vector<WStr> want = {u"Ash", u"oak x3", u"pine", u"\u6a61"};
    EXPECT_EQ(countedNames(names), want);
    EXPECT_EQ(countedNamesText(names), u"Ash, oak x3, pine, \u6a61");
    EXPECT_EQ(countedNamesText({}), u"");
}

TEST(Parse, StoiRulesAndTexts) {
    // toInt follows std::stoi: leading blanks and one sign are allowed, parsing stops at the first
    // non-digit, and both int32 limits parse exactly.
    EXPECT_EQ(toInt(u"12ab"), 12);
    EXPECT_EQ(toInt(u"  \t-42"), -42);
    EXPECT_EQ(toInt(u"+7"), 7);
    EXPECT_EQ(toInt(u"2147483647"), INT32_MAX);
    EXPECT_EQ(toInt(u"-2147483648"), INT32_MIN);
    EXPECT_EQ(toInt(u"0012\u4e2a"), 12);
    EXPECT_EQ(toIntA(" 99 bottles"), 99);
    EXPECT_EQ(toIntV(u"3"), 3);

    // No leading digits, including a lone sign, a double sign or a Chinese character first, throws
    // invalid_argument with the stoi text. Values beyond int32 throw out_of_range.
    for (const WStr& bad : {WStr(u"ab"), WStr(), WStr(u"  "), WStr(u"-"), WStr(u"\u4e2a12"), WStr(u"+-3")}) {
        try {
            toInt(bad);
            ADD_FAILURE() << u8(bad);
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "invalid stoi argument");
        }
    }
    for (const char* big : {"2147483648", "-2147483649", "99999999999999999999999"}) {
        try {
            toIntA(big);
            ADD_FAILURE() << big;
        } catch (const std::out_of_range& e) {
            EXPECT_STREQ(e.what(), "stoi argument out of range");
        }
    }
}

TEST(Parse, FloatAndPlusPair) {
    // toFloat reads a leading number, exponent included. It returns 0 rather than throwing when no
    // number is found.
    EXPECT_FLOAT_EQ(toFloat(u" 3.25kg"), 3.25f);
    EXPECT_FLOAT_EQ(toFloat(u"-1e2"), -100.0f);
    EXPECT_EQ(toFloat(u"abc"), 0.0f);
    EXPECT_EQ(toFloat(u""), 0.0f);

    // The first number lands in the low 32 bits and the second in the high 32. A lone number fills
    // both halves, and a plus with nothing after it throws.
    const int64_t p = parsePlusPair(u"3+4");
    EXPECT_EQ(static_cast<int32_t>(p & 0xffffffff), 3);
    EXPECT_EQ(static_cast<int32_t>(static_cast<uint64_t>(p) >> 32), 4);
    const int64_t q = parsePlusPair(u"5");
    EXPECT_EQ(static_cast<int32_t>(q & 0xffffffff), 5);
    EXPECT_EQ(static_cast<int32_t>(static_cast<uint64_t>(q) >> 32), 5);
    const int64_t r = parsePlusPair(u"-2+-7");
    EXPECT_EQ(static_cast<int32_t>(r & 0xffffffff), -2);
    EXPECT_EQ(static_cast<int32_t>(static_cast<uint64_t>(r) >> 32), -7);
    EXPECT_THROW(parsePlusPair(u"3+"), std::invalid_argument);
}

TEST(Search, ContainsAndColumns) {
    // contains finds an empty needle everywhere, but containsSub reports false once the haystack
    // itself is empty.
    EXPECT_TRUE(contains(u"abc", u""));
    EXPECT_TRUE(contains(u"", u""));
    EXPECT_TRUE(contains(u"abc", u"bc"));
    EXPECT_FALSE(contains(u"abc", u"cd"));
    EXPECT_TRUE(containsSub(u"abc", u""));
    EXPECT_FALSE(containsSub(u"", u""));
    EXPECT_TRUE(containsSub(u"abc", u"c"));
    EXPECT_FALSE(containsSub(u"abc", u"x"));

    const std::vector<WStr> headers = {u"No", u"Art Length", u"Width(mm)", u""};
    // Length matches column 1 before Width matches column 2, so the leftmost matching header is
    // returned whatever the needle order. -1 means no match.
    EXPECT_EQ(findColContaining(headers, {u"Width", u"Length"}), 1);  // leftmost header wins
    EXPECT_EQ(findColContaining(headers, {u"Height"}), -1);
    EXPECT_EQ(findColContaining({u"", u"x"}, {u""}), 1);  // an empty header holds nothing
    EXPECT_EQ(findColContaining({}, {u"a"}), -1);
}

TEST(Search, PathPieces) {
    // Either slash kind separates the file name. Without a dot, both the extension and the stem
    // are the whole name.
    EXPECT_EQ(fileNameOfPath(u"data\\acct\\orders.xlsx"), u"orders.xlsx");
    EXPECT_EQ(fileNameOfPath(u"data/acct/orders.xlsx"), u"orders.xlsx");
    EXPECT_EQ(fileNameOfPath(u"orders.xlsx"), u"orders.xlsx");
    EXPECT_EQ(extAfterLastDot(u"plan.mrwd.xlsx"), u"xlsx");
    EXPECT_EQ(extAfterLastDot(u"README"), u"README");
    EXPECT_EQ(stemBeforeLastDot(u"plan.mrwd.xlsx"), u"plan.mrwd");
    EXPECT_EQ(stemBeforeLastDot(u"README"), u"README");
    // tail4 needs at least four characters. A shorter text throws the standard string-position
    // error.
    EXPECT_EQ(tail4(u"abcdef"), u"cdef");
    EXPECT_EQ(tail4(u"abcd"), u"abcd");
    try {
        tail4(u"abc");
        ADD_FAILURE();
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "invalid string position");
    }
}

TEST(Search, ReplaceAll) {
    EXPECT_EQ(replaceAll(u"a*b*c", u"*", u"x"), u"axbxc");
    EXPECT_EQ(replaceAll(u"aaa", u"a", u"aa"), u"aaaaaa");  // resumes after the inserted text
    // An empty search text leaves the input unchanged.
    EXPECT_EQ(replaceAll(u"abc", u"", u"x"), u"abc");
    EXPECT_EQ(replaceAll(u"abab", u"ab", u""), u"");
}

TEST(Split, ByPattern) {
    using V = std::vector<WStr>;
    // The pattern is a regular expression. One trailing empty piece is dropped, leading and inner
    // empty pieces stay, and empty input gives one empty piece.
    EXPECT_EQ(splitByPattern(u"a;;b;", u";"), (V{u"a", u"", u"b"}));
    EXPECT_EQ(splitByPattern(u";a", u";"), (V{u"", u"a"}));
    EXPECT_EQ(splitByPattern(u"abc", u";"), (V{u"abc"}));
    EXPECT_EQ(splitByPattern(u"", u";"), (V{u""}));
    EXPECT_EQ(splitByPattern(u"1 2   3", u" +"), (V{u"1", u"2", u"3"}));
    // Text outside the basic plane survives the trip through the regex.
    EXPECT_EQ(splitByPattern(u"\U0001F4E6,\u6258", u","), (V{u"\U0001F4E6", u"\u6258"}));
}

TEST(Split, DimsText) {
    using V = std::vector<WStr>;
    // *, x, ×, -, _ and the fullwidth comma all separate. Two parts are kept when split by - but
    // not by x, and a lone number gives nothing.
    EXPECT_EQ(splitDimsText(u"1200*800*150"), (V{u"1200", u"800", u"150"}));
    EXPECT_EQ(splitDimsText(u"1200x800x150"), (V{u"1200", u"800", u"150"}));
    EXPECT_EQ(splitDimsText(u"1200\u00d7800\u00d7150"), (V{u"1200", u"800", u"150"}));
    EXPECT_EQ(splitDimsText(u"1200-800"), (V{u"1200", u"800"}));
    EXPECT_EQ(splitDimsText(u"a_b"), (V{u"a", u"b"}));
    EXPECT_EQ(splitDimsText(u"1\uff0c2\uff0c3"), (V{u"1", u"2", u"3"}));
    EXPECT_EQ(splitDimsText(u"1;2-3"), (V{u"1", u"2-3"}));  // the first separator that splits wins
    EXPECT_TRUE(splitDimsText(u"1200x800").empty());
    EXPECT_TRUE(splitDimsText(u"1200").empty());
}

TEST(Split, TextParts) {
    using V = std::vector<WStr>;
    // -, _, ;, the comma and the fullwidth semicolon split parts, and * is rewritten as x. Text
    // with no list separator comes back whole.
    EXPECT_EQ(splitTextParts(u"3-2"), (V{u"3", u"2"}));
    EXPECT_EQ(splitTextParts(u"3_5"), (V{u"3", u"5"}));
    EXPECT_EQ(splitTextParts(u"1;2-3"), (V{u"1", u"2-3"}));
    EXPECT_EQ(splitTextParts(u"7\uff1b8"), (V{u"7", u"8"}));
    EXPECT_EQ(splitTextParts(u"2*3"), (V{u"2x3"}));  // no list separator: the whole text
    EXPECT_EQ(splitTextParts(u"12"), (V{u"12"}));
    EXPECT_EQ(splitTextParts(u"3+2;4+1"), (V{u"3+2", u"4+1"}));
    EXPECT_EQ(splitTextParts(u"3+2_4+1"), (V{u"3+2", u"4+1"}));
    EXPECT_EQ(splitTextParts(u"2+5,1+6"), (V{u"2+5", u"1+6"}));
    EXPECT_EQ(splitTextParts(u"2+5\uff1b1+6"), (V{u"2+5", u"1+6"}));
    EXPECT_EQ(splitTextParts(u"2*5"), (V{u"2x5"}));  // one part, rewritten
    EXPECT_EQ(splitTextParts(u"5+2;"), (V{u"5+2;"}));  // a trailing empty part does not split
}

TEST(Convert, AsciiAndWide) {
    // Non-ASCII code units become ?, and the conversion stops at an embedded NUL.
    EXPECT_EQ(wstrToAscii(u"abc\u6258d"), "abc?d");
    WStr withNul = u"ab";
    withNul.push_back(0);
    withNul += u"cd";
    EXPECT_EQ(wstrToAscii(withNul), "ab");
    WStr lone = u"x";
    // A lone surrogate survives the trip through the wide form. An astral character becomes one
    // wide unit, which means the wide character here holds 32 bits.
    lone.push_back(0xD800);
    EXPECT_EQ(wideToWStr(wstrToWide(lone)), lone);
    EXPECT_EQ(wstrToWide(u"\U0001F4E6").size(), 1u);
}

}  // namespace
