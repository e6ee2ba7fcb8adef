/*
 * Checks how Len values are parsed from text and printed back. parseLenText trims the text and
 * reads it as millimetres, or as inches when the unit is kUnitInch. It rounds the exact value in
 * the direction that lenClass gives for the role, and it refuses malformed, negative, too long or
 * out-of-range text with fixed messages. The tests cover fixed cases, a random comparison against
 * an exact 64-bit fraction reference, a lenToText round trip over the Len range, the digit and
 * decimal-string helpers, and readLengthMeta on manifest pairs. The last test changes the global
 * theAccountProfile and restores it afterwards.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "config/account_profile.h"
#include "core/length.h"
#include "core/text.h"
#include "core/workbook_manifest.h"

namespace {

// Converting to UTF-8 lets failure messages print readably and lets error texts be compared as
// std::string.
std::string u8(const WStr& w) { return wstrToUtf8(w); }

// These are the exact messages parseLenText writes to its error text; the tests compare them
// character for character.
constexpr const char16_t* kRange = u"length is outside the Len millimetre range";
constexpr const char16_t* kNotPlain = u"length is not a plain decimal number";
constexpr const char16_t* kNotDecimal = u"length is not a decimal number";
constexpr const char16_t* kEmpty = u"length is empty";
constexpr const char16_t* kNegative = u"length must not be negative";
constexpr const char16_t* kTooLong = u"length has too many digits";

struct ParseCase {
    const char16_t* text;
    int32_t unit;
    LenRole role;
    int32_t want;             // expected Len when error is null
    // A non-null error means parsing must fail with exactly this message, and want is ignored.
    const char16_t* error;
};

// The rounding follows lenClass. Class 1 roles (0, 2, 6, 7) round the signed value up, class 0
// roles (1, 3, 5, 8) round it down, and class 2 roles (4 and 9) round to the nearest value with
// halves going away from zero. For example, 3.2 in is 81.28 mm, which gives 82 under role 0, 81
// under role 1 and 81 under role 4. Likewise 1290.05 in is 32767.27 mm, so role 0 rounds up to
// 32768 and fails the range check, while role 1 floors it to 32767.
TEST(Length, ParsesExactlyUnderEveryRole) {
    const ParseCase cases[] = {
        // Inches: 3.2 in = 81.28 mm; 40 in = 1016 mm exactly.
        {u"3.2", kUnitInch, 0, 82, nullptr},
        {u"3.2", kUnitInch, 1, 81, nullptr},
        {u"3.2", kUnitInch, 2, 82, nullptr},
        {u"3.2", kUnitInch, 3, 81, nullptr},
        {u"3.2", kUnitInch, 4, 81, nullptr},
        {u"3.2", kUnitInch, 5, 81, nullptr},
        {u"3.2", kUnitInch, 6, 82, nullptr},
        {u"3.2", kUnitInch, 7, 82, nullptr},
        {u"3.2", kUnitInch, 8, 81, nullptr},
        {u"3.2", kUnitInch, 9, 81, nullptr},
        {u"40", kUnitInch, 0, 1016, nullptr},
        {u"40", kUnitInch, 1, 1016, nullptr},
        {u"-3.2", kUnitInch, 5, -82, nullptr},  // outward: further from zero
        {u"-3.2", kUnitInch, 6, -81, nullptr},
        {u"-3.2", kUnitInch, 7, -81, nullptr},  // inward
        {u"-3.2", kUnitInch, 8, -82, nullptr},
        {u"-3.2", kUnitInch, 4, -81, nullptr},
        {u"0.02", kUnitInch, 4, 1, nullptr},    // 0.508 mm: nearest is 1
        {u"0.01", kUnitInch, 4, 0, nullptr},    // 0.254 mm
        {u"0.01", kUnitInch, 0, 1, nullptr},
        {u"0.01", kUnitInch, 1, 0, nullptr},
        {u"1290.04", kUnitInch, 1, 32767, nullptr},
        {u"1290.05", kUnitInch, 0, 0, kRange},  // 32767.27 mm rounds up past the range
        {u"1290.05", kUnitInch, 1, 32767, nullptr},
        {u"-1290.08", kUnitInch, 4, -32768, nullptr},
        // Millimetres.
        {u"32767", kUnitMm, 4, 32767, nullptr},
        {u"32768", kUnitMm, 4, 0, kRange},
        {u"-32768", kUnitMm, 4, -32768, nullptr},
        {u"-32769", kUnitMm, 4, 0, kRange},
        {u"32767.2", kUnitMm, 0, 0, kRange},
        {u"32767.2", kUnitMm, 1, 32767, nullptr},
        {u"-32768.5", kUnitMm, 4, 0, kRange},
        {u"-32768.4", kUnitMm, 4, -32768, nullptr},
        {u"999999999999999999999999999999", kUnitMm, 4, 0, kRange},
        {u"-0.5", kUnitMm, 4, -1, nullptr},
        {u"0.5", kUnitMm, 4, 1, nullptr},
        {u"-0.4", kUnitMm, 4, 0, nullptr},
        {u"0.49999999999999999999", kUnitMm, 4, 0, nullptr},
        {u"-0.01", kUnitMm, 5, -1, nullptr},
        {u"-0.01", kUnitMm, 7, 0, nullptr},
        {u"-0.01", kUnitMm, 6, 0, nullptr},
        {u"-0.01", kUnitMm, 8, -1, nullptr},
        {u"0.01", kUnitMm, 0, 1, nullptr},
        {u"0.01", kUnitMm, 1, 0, nullptr},
        {u"2.000", kUnitMm, 0, 2, nullptr},
        {u"1.", kUnitMm, 4, 1, nullptr},
        {u".5", kUnitMm, 0, 1, nullptr},
        {u"+12", kUnitMm, 0, 12, nullptr},
        {u"  \t12\r\n", kUnitMm, 0, 12, nullptr},
        {u"000123", kUnitMm, 0, 123, nullptr},
        {u"12", 7, 0, 12, nullptr},  // any unit but inches is millimetres
        // Refusals.
        {u"-1", kUnitMm, 0, 0, kNegative},
        {u"-1", kUnitMm, 3, 0, kNegative},
        {u"-1", kUnitMm, 9, 0, kNegative},
        {u"-0", kUnitMm, 0, 0, nullptr},
        {u"-0.000", kUnitMm, 0, 0, nullptr},
        {u"--1", kUnitMm, 4, 0, kNotPlain},
        {u"1.2.3", kUnitMm, 4, 0, kNotPlain},
        {u"1e3", kUnitMm, 4, 0, kNotPlain},
        {u"1,000", kUnitMm, 4, 0, kNotPlain},
        {u"1 000", kUnitMm, 4, 0, kNotPlain},
        {u"12mm", kUnitMm, 4, 0, kNotPlain},
        {u"\uff11", kUnitMm, 4, 0, kNotPlain},  // a full-width digit is no digit
        {u"", kUnitMm, 4, 0, kEmpty},
        {u"  \t ", kUnitMm, 4, 0, kEmpty},
        {u"+", kUnitMm, 4, 0, kNotDecimal},
        {u".", kUnitMm, 4, 0, kNotDecimal},
        {u"-.", kUnitMm, 4, 0, kNotDecimal},
    };
    // Every case starts from a known output and error text, so the loop can prove that a failure
    // leaves v untouched and a success clears the error.
    for (const ParseCase& c : cases) {
        // The value 777 is a sentinel: a refusal must not write the output.
        Len v = 777;
        WStr err = u"stale";
        const bool ok = parseLenText(c.text, c.unit, c.role, v, &err);
        const std::string where = u8(c.text) + " unit " + std::to_string(c.unit) + " role " + std::to_string(c.role);
        if (c.error) {
            EXPECT_FALSE(ok) << where;
            EXPECT_EQ(u8(err), u8(c.error)) << where;
            // A refused parse must leave the caller's Len exactly as it was.
            EXPECT_EQ(v, 777) << where;
        } else {
            EXPECT_TRUE(ok) << where << ": " << u8(err);
            EXPECT_EQ(v, c.want) << where;
            // On success the stale text must be cleared, not left behind.
            EXPECT_TRUE(err.empty()) << where;
        }
    }
    Len v = 0;
    // The error pointer is optional, and both success and failure still return the right result
    // without it.
    EXPECT_TRUE(parseLenText(u"5", kUnitMm, 0, v));  // the error text may be absent
    EXPECT_FALSE(parseLenText(u"x", kUnitMm, 0, v));
}

// The digit limit applies to the trimmed text. A text of exactly 256 characters parses, one more
// character gives kTooLong, and surrounding blanks do not count toward the limit.
TEST(Length, LongTexts) {
    Len v = 0;
    WStr err;
    WStr zeros(250, u'0');
    // 250 leading zeros plus "42" is 252 characters, under the limit, so the zeros do not affect
    // the value.
    EXPECT_TRUE(parseLenText(zeros + u"42", kUnitMm, 0, v, &err)) << u8(err);
    EXPECT_EQ(v, 42);
    const WStr tiny = u"0." + WStr(253, u'0') + u"1";  // 256 characters, just above zero
    ASSERT_EQ(tiny.size(), 256u);
    // In inches this tiny positive value is a tiny fraction of a millimetre. Role 0 rounds it up
    // to 1 and role 1 floors it to 0.
    EXPECT_TRUE(parseLenText(tiny, kUnitInch, 0, v, &err));
    EXPECT_EQ(v, 1);
    EXPECT_TRUE(parseLenText(tiny, kUnitInch, 1, v, &err));
    EXPECT_EQ(v, 0);
    EXPECT_FALSE(parseLenText(tiny + u"1", kUnitMm, 0, v, &err));
    EXPECT_EQ(u8(err), u8(kTooLong));
    EXPECT_TRUE(parseLenText(u"  " + tiny + u"  ", kUnitMm, 4, v, &err));  // the limit counts the trimmed text
    // 256 nines pass the length limit, so the refusal comes from the range check instead.
    EXPECT_FALSE(parseLenText(WStr(256, u'9'), kUnitMm, 4, v, &err));
    EXPECT_EQ(u8(err), u8(kRange));
}

// An independent reference for short texts: the exact value as a fraction of
// 64-bit integers, rounded in the role's direction.
bool referenceParse(int64_t mantissa, int k, bool negative, int32_t unit, LenRole role, int32_t& out) {
    // The exact value is mantissa × 127 / (5 × 10^k) mm for inches, because 127/5 is 25.4. For
    // "3.2" in, mantissa 32 and k 1 give num 4064 and den 50, so q is 81 with r 14. Class 1 then
    // gives 82, and class 2 gives 81 because 28 < 50. With mantissa below 4e8 and k at most 5,
    // both num and den fit in 64 bits.
    int64_t num = mantissa * (unit == kUnitInch ? 127 : 1);
    int64_t den = unit == kUnitInch ? 5 : 1;
    for (int i = 0; i < k; ++i) den *= 10;
    int64_t q = num / den;
    const int64_t r = num % den;
    const int cls = lenClass(role);
    // Rounding is applied to the magnitude q. Class 0 pushes a negative value away from zero
    // (down), class 1 pushes a positive value up, and class 2 rounds up when the remainder is at
    // least half.
    if (r != 0 && ((cls == 0 && negative) || (cls == 1 && !negative) || (cls == 2 && 2 * r >= den))) ++q;
    // The bounds are asymmetric: a negative magnitude may reach 32768, a positive one only 32767.
    if (q > (negative ? 32768 : 32767)) return false;
    out = static_cast<int32_t>(negative ? -q : q);
    return true;
}

TEST(Length, RandomTextsMatchExactFractions) {
    // The fixed seed makes every run draw the same texts, so a failure can be reproduced.
    std::mt19937_64 rng(20240315);
    for (int i = 0; i < 20000; ++i) {
        const int k = static_cast<int>(rng() % 6);
        int64_t mantissa = static_cast<int64_t>(rng() % 400000000);
        // One draw in three is cut below 40000, which keeps more values inside the Len range than
        // the full draw would.
        if (i % 3 == 0) mantissa %= 40000;
        // Zero is never made negative, because "-0" parses as 0 even under roles that refuse
        // negatives, and that would break the kNegative expectation below.
        const bool negative = mantissa != 0 && rng() % 2 == 0;
        const int32_t unit = static_cast<int32_t>(rng() % 2);
        const LenRole role = static_cast<LenRole>(rng() % 10);
        std::string digits = std::to_string(mantissa);
        // Leading zeros are added so at least one integer digit remains. For example, mantissa 5
        // with k 3 becomes "0005" and then "0.005".
        if (static_cast<int>(digits.size()) <= k) digits.insert(0, k + 1 - digits.size(), '0');
        std::string text = (negative ? "-" : "") + digits.substr(0, digits.size() - k);
        if (k > 0) text += "." + digits.substr(digits.size() - k);
        Len v = 0;
        WStr err;
        const bool ok = parseLenText(utf8ToWStr(text), unit, role, v, &err);
        // Only roles 4 to 8 take negative lengths; for any other role only the refusal message is
        // checked.
        if (negative && (role < 4 || role > 8)) {
            EXPECT_EQ(u8(err), u8(kNegative)) << text;
            continue;
        }
        int32_t want = 0;
        const bool wantOk = referenceParse(mantissa, k, negative, unit, role, want);
        // ASSERT stops at the first mismatch, so one bad rounding rule does not flood the output
        // with thousands of failures.
        ASSERT_EQ(ok, wantOk) << text << " unit " << unit << " role " << role << " " << u8(err);
        if (ok) ASSERT_EQ(v, want) << text << " unit " << unit << " role " << role;
        else ASSERT_EQ(u8(err), u8(kRange)) << text;
    }
}

// Printing any Len under a role and parsing the text back under the same role must restore the
// exact value. In millimetres every seventh value is tried and in inches every value is tried,
// across roles -1 to 9. A negative start is used only where the role accepts negatives.
TEST(Length, PrintedTextsParseBackUnderTheirRole) {
    for (int32_t unit : {kUnitMm, kUnitInch}) {
        for (LenRole role = -1; role <= 9; ++role) {
            const bool negativeAllowed = role >= 4 && role <= 8;
            for (int32_t v = negativeAllowed ? -32768 : 0; v <= 32767; v += (unit == kUnitMm ? 7 : 1)) {
                const WStr text = lenToText(static_cast<Len>(v), unit, role);
                Len back = 0;
                WStr err;
                ASSERT_TRUE(parseLenText(text, unit, role, back, &err))
                    << v << " unit " << unit << " role " << role << " " << u8(text) << " " << u8(err);
                ASSERT_EQ(back, v) << " unit " << unit << " role " << role << " " << u8(text);
            }
        }
    }
}

// Inches print with two decimals, rounded against the direction the role parses in, so that
// parsing the text lands back on the same Len. For example, 1000 mm is 39.370 in. Role 0 (parse
// rounds up) prints 39.37, which is 999.998 mm and rounds up to 1000. Role 1 (parse rounds down)
// prints 39.38, which is 1000.252 mm and floors to 1000.
TEST(Length, PrintedForms) {
    EXPECT_EQ(lenToText(1000, kUnitInch, 0), u"39.37");
    EXPECT_EQ(lenToText(1000, kUnitInch, 1), u"39.38");
    EXPECT_EQ(lenToText(1000, kUnitInch, 4), u"39.37");
    EXPECT_EQ(lenToText(-1, kUnitInch, 4), u"-0.04");
    // -0.03 in is -0.762 mm, which role 5 floors back to -1. -0.04 in is -1.016 mm, which role 6
    // raises back to -1.
    EXPECT_EQ(lenToText(-1, kUnitInch, 5), u"-0.03");
    EXPECT_EQ(lenToText(-1, kUnitInch, 6), u"-0.04");
    EXPECT_EQ(lenToText(1016, kUnitInch, 0), u"40.00");
    EXPECT_EQ(lenToText(1016, kUnitInch, 1), u"40.00");
    EXPECT_EQ(lenToText(0, kUnitInch, 1), u"0.00");
    EXPECT_EQ(lenToText(-120, kUnitMm, 4), u"-120");
    EXPECT_EQ(lenToText(2438, kUnitMm, 1), u"2438");
    EXPECT_EQ(lenToText(0, kUnitMm, 0), u"0");
    // 2438 mm divided by 25.4 is 95.98 in, so a unit code of 5 prints like inches.
    EXPECT_EQ(lenToText(2438, 5, 4), u"95.98");  // any unit but millimetres prints inches
    // hundredthsText writes an integer count of hundredths as a signed number with two decimals.
    EXPECT_EQ(hundredthsText(5), u"0.05");
    EXPECT_EQ(hundredthsText(-120), u"-1.20");
    EXPECT_EQ(hundredthsText(3937), u"39.37");
    EXPECT_EQ(hundredthsText(0), u"0.00");
}

// Unit words are trimmed, case-insensitive, and accept singular, plural and both spellings of
// millimetre. A rejected word leaves the output at its prior value, here 9.
TEST(Length, UnitWordsAndClasses) {
    struct Case { const char16_t* word; bool ok; int32_t unit; };
    const Case cases[] = {
        {u" inch ", true, 1},        {u"MILLIMETERS", true, 0}, {u"In", true, 1},     {u"inches", true, 1},
        {u"mm", true, 0},            {u"\tMillimetre\n", true, 0}, {u"millimetres", true, 0},
        {u"inches_typo", false, 9},  {u"", false, 9},          {u"cm", false, 9},      {u"m m", false, 9},
    };
    for (const Case& c : cases) {
        int32_t unit = 9;
        EXPECT_EQ(lengthUnitFromWord(c.word, unit), c.ok) << u8(c.word);
        EXPECT_EQ(unit, c.unit) << u8(c.word);
    }
    // These are the classes for roles 0 to 8; roles outside that span, such as 9 and -1, fall back
    // to class 2.
    const int32_t classes[] = {1, 0, 1, 0, 2, 0, 1, 1, 0};
    for (LenRole r = 0; r <= 8; ++r) EXPECT_EQ(lenClass(r), classes[r]) << r;
    EXPECT_EQ(lenClass(9), 2);
    EXPECT_EQ(lenClass(-1), 2);
}

// checkLenDigits reports the sign, the significant digits with no leading or trailing zeros, and
// k, the number of fractional digits kept. A value of zero becomes "0" with k 0 and is not
// negative, even when written as "-0.0".
TEST(Length, CanonicalDigits) {
    struct Case { const char16_t* text; bool negative; const char16_t* digits; int32_t k; };
    const Case cases[] = {
        {u"-0012.3400", true, u"1234", 2}, {u"0.000", false, u"0", 0}, {u"-0.0", false, u"0", 0},
        {u"100", false, u"100", 0},        {u"1.", false, u"1", 0},    {u".05", false, u"5", 2},
        {u"+7.50", false, u"75", 1},
    };
    for (const Case& c : cases) {
        // neg starts opposite to the expected sign, so the check proves the call writes it.
        bool neg = !c.negative;
        WStr digits;
        int32_t k = -1;
        ASSERT_TRUE(checkLenDigits(c.text, neg, digits, k)) << u8(c.text);
        EXPECT_EQ(neg, c.negative) << u8(c.text);
        EXPECT_EQ(digits, c.digits) << u8(c.text);
        EXPECT_EQ(k, c.k) << u8(c.text);
    }
    EXPECT_EQ(trimLenText(u" \t\r\n1 2\n"), u"1 2");
    // Only space, tab, CR and LF are trimmed, so U+3000 stays in the text.
    EXPECT_EQ(trimLenText(u"\u30001"), u"\u30001");  // only the four blank characters are trimmed
}

// These helpers do arithmetic on unsigned decimal digit strings. decCompare ignores leading zeros
// and returns -1, 0 or 1. decDivFloor returns the floor quotient, sets inexact when there is a
// remainder, and sets overflow when the quotient would pass the given cap.
TEST(Length, DecimalArithmetic) {
    EXPECT_EQ(decCompare(u"0012", u"12"), 0);
    EXPECT_EQ(decCompare(u"99", u"100"), -1);
    EXPECT_EQ(decCompare(u"101", u"100"), 1);
    EXPECT_EQ(decCompare(u"0", u"000"), 0);
    EXPECT_EQ(decMulSmall(u"12345678901234567890", 65537), u"809098758150209875806930");
    EXPECT_EQ(decMulSmall(u"0", 127), u"0");
    EXPECT_EQ(decMulSmall(u"123", 0), u"0");
    EXPECT_EQ(decMulSmall(u"999", 1000), u"999000");
    // Any 64-bit factor: a digit times it does not fit in 64 bits.
    EXPECT_EQ(decMulSmall(u"9", UINT64_MAX), u"166020696663385964535");
    EXPECT_EQ(decMulSmall(u"123456789", UINT64_MAX), u"2277375790844960561017664235");

    bool inexact = false, overflow = false;
    // 406400/5000 is 81.28 mm, the value of 3.2 in, so the floor is 81 and the remainder makes it
    // inexact.
    EXPECT_EQ(decDivFloor(u"406400", u"5000", 32767, inexact, overflow), 81);  // 3.2 inch
    EXPECT_TRUE(inexact);
    EXPECT_FALSE(overflow);
    EXPECT_EQ(decDivFloor(u"5080", u"5", 32767, inexact, overflow), 1016);
    EXPECT_FALSE(inexact);
    decDivFloor(u"32768", u"1", 32767, inexact, overflow);
    EXPECT_TRUE(overflow);
    // A cap of 32768 admits the magnitude of the most negative Len, which the cap of 32767 just
    // above refused.
    EXPECT_EQ(decDivFloor(u"32768", u"1", 32768, inexact, overflow), 32768);
    EXPECT_FALSE(overflow);
    // A remainder of exactly half (15/10) rounds up, and less than half (14/10) does not.
    EXPECT_TRUE(decRoundsUp(u"15", u"10", 1));   // 1.5
    EXPECT_FALSE(decRoundsUp(u"14", u"10", 1));  // 1.4
}

// Builds a manifest marked found, holding the given key/value pairs in their given order.
WorkbookManifest manifestOf(std::vector<std::pair<WStr, WStr>> pairs) {
    WorkbookManifest m;
    m.found = true;
    m.pairs = std::move(pairs);
    return m;
}

// Returns the runtime_error message that readLengthMeta throws, or "(no error)" when it accepts
// the manifest.
std::string metaError(const WorkbookManifest& m) {
    try {
        readLengthMeta(m);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "(no error)";
}

// A manifest with neither key reads as millimetres and undeclared. CanonicalMmV1 requires mm and
// is not legacy, while ConservativeMmV1 is accepted with either unit and marks the data legacy.
// Unit values are trimmed and matched without regard to case.
TEST(LengthMeta, AcceptedContracts) {
    struct Case { std::vector<std::pair<WStr, WStr>> pairs; int32_t unit; bool declared; bool legacy; };
    const Case cases[] = {
        {{}, 0, false, false},
        {{{u"FileKind", u"Shipment"}}, 0, false, false},
        {{{u"LengthUnit", u"mm"}, {u"LengthQuantization", u"CanonicalMmV1"}}, 0, true, false},
        {{{u"LengthUnit", u" Millimeters "}, {u"LengthQuantization", u"CanonicalMmV1"}}, 0, true, false},
        {{{u"LengthUnit", u"inch"}, {u"LengthQuantization", u"ConservativeMmV1"}}, 1, true, true},
        {{{u"LengthUnit", u"mm"}, {u"LengthQuantization", u"ConservativeMmV1"}}, 0, true, true},
        // The first pair with a key counts; keys compare with case.
        {{{u"LengthUnit", u"inch"}, {u"LengthUnit", u"cubits"}, {u"lengthquantization", u"x"},
          {u"LengthQuantization", u"ConservativeMmV1"}, {u"LengthQuantization", u"Other"}},
         1, true, true},
    };
    for (const Case& c : cases) {
        const LengthMeta m = readLengthMeta(manifestOf(c.pairs));
        EXPECT_EQ(m.unit, c.unit);
        EXPECT_EQ(m.declared, c.declared);
        EXPECT_EQ(m.legacy, c.legacy);
    }
}

// Each of LengthUnit and LengthQuantization demands the other one. The quantization name is
// compared with case, so "canonicalmmv1" is refused.
TEST(LengthMeta, Refusals) {
    EXPECT_EQ(metaError(manifestOf({{u"LengthQuantization", u"CanonicalMmV1"}})),
              "LengthQuantization requires an explicit LengthUnit.");
    EXPECT_EQ(metaError(manifestOf({{u"LengthUnit", u"cubits"}, {u"LengthQuantization", u"CanonicalMmV1"}})),
              "Unsupported _mrwd_meta LengthUnit; expected mm or inch.");
    EXPECT_EQ(metaError(manifestOf({{u"LengthUnit", u""}})), "Unsupported _mrwd_meta LengthUnit; expected mm or inch.");
    EXPECT_EQ(metaError(manifestOf({{u"LengthUnit", u"mm"}})), "LengthUnit requires an explicit LengthQuantization.");
    EXPECT_EQ(metaError(manifestOf({{u"LengthUnit", u"inch"}, {u"LengthQuantization", u"CanonicalMmV1"}})),
              "CanonicalMmV1 requires LengthUnit=mm.");
    EXPECT_EQ(metaError(manifestOf({{u"LengthUnit", u"mm"}, {u"LengthQuantization", u"UnknownVersion"}})),
              "Unsupported _mrwd_meta LengthQuantization; expected CanonicalMmV1 or legacy ConservativeMmV1.");
    EXPECT_EQ(metaError(manifestOf({{u"LengthUnit", u"mm"}, {u"LengthQuantization", u"canonicalmmv1"}})),
              "Unsupported _mrwd_meta LengthQuantization; expected CanonicalMmV1 or legacy ConservativeMmV1.");
}

// The refusal text for DualIntegerLatticeV1 follows the chineseUi flag. The profile is copied
// first and restored at the end; because EXPECT does not stop the test, the restore runs even when
// a check fails.
TEST(LengthMeta, RetiredLatticeRefusedInTheUiLanguage) {
    const AccountProfile saved = theAccountProfile;
    const WorkbookManifest lattice =
        manifestOf({{u"LengthUnit", u"inch"}, {u"LengthQuantization", u"DualIntegerLatticeV1"}});
    theAccountProfile.chineseUi = false;
    EXPECT_EQ(metaError(lattice),
              "This file was saved by the retired 0.1-inch calculation lattice build. Its lengths are lattice ticks, "
              "not millimetres, so opening it as millimetres would rescale every dimension. Re-export its source "
              "specifications from the build that produced it and save again.");
    theAccountProfile.chineseUi = true;
    EXPECT_EQ(metaError(lattice),
              "此文件由已停用的 0.1 英寸计算网格版本保存（DualIntegerLatticeV1），其中的长度是网格刻度而不是毫米，"
              "按毫米打开会使全部尺寸改变。请用保存它的那个版本导出原始尺寸后重新保存。");
    theAccountProfile = saved;
}

}  // namespace
