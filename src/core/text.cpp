/*
 * Converts between UTF-8, UTF-16 WStr and wide strings, formats numbers, durations and labels as
 * WStr, and parses and splits user text. Decoding turns each ill-formed UTF-8 sequence or lone
 * surrogate into U+FFFD, so conversion never fails. Formatting rounds a value to a scaled whole
 * number first and then splits off its decimal digits, so carries reach the integer part; grouping
 * and zeroMode pass through to appendWhole. Parsing reads only the leading ASCII run and raises
 * the std_errors texts. Splitting tries list separators in a fixed order through splitByPattern.
 */
#include "core/text.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <regex>

#include "core/std_errors.h"

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Code points from 0x10000 up become a surrogate pair: for U+1F600, cp - 0x10000 is 0xF600, giving
// high 0xD800 + 0x3D = 0xD83D and low 0xDC00 + 0x200 = 0xDE00.
void appendUtf16(WStr& out, char32_t cp) {
    if (cp < 0x10000) {
        out.push_back(static_cast<char16_t>(cp));
    } else {
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    }
}

// Writes the one- to four-byte UTF-8 form; U+00E9 is below 0x800, so it becomes 0xC3 0xA9.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

}  // namespace

WStr utf8ToWStr(const std::string& s) {
    WStr out;
    if (s.empty()) return out;
    // Each UTF-16 unit needs at least one input byte, so the byte count bounds the output length.
    out.reserve(s.size());
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const size_t n = s.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char b = p[i];
        if (b < 0x80) {
            out.push_back(b);
            ++i;
            continue;
        }
        // Lead byte: expected length and the bounds of the second byte
        // (which exclude overlong forms and surrogates).
        size_t len = 0;
        char32_t cp = 0;
        unsigned char lo = 0x80, hi = 0xBF;
        // cp starts from the lead byte's payload bits. The narrowed second-byte bounds reject
        // overlong forms after 0xE0 and 0xF0, surrogates after 0xED, and values above U+10FFFF
        // after 0xF4.
        if (b >= 0xC2 && b <= 0xDF) { len = 2; cp = b & 0x1F; }
        else if (b == 0xE0) { len = 3; cp = 0; lo = 0xA0; }
        else if ((b >= 0xE1 && b <= 0xEC) || b == 0xEE || b == 0xEF) { len = 3; cp = b & 0x0F; }
        else if (b == 0xED) { len = 3; cp = 0x0D; hi = 0x9F; }
        else if (b == 0xF0) { len = 4; cp = 0; lo = 0x90; }
        else if (b >= 0xF1 && b <= 0xF3) { len = 4; cp = b & 0x07; }
        else if (b == 0xF4) { len = 4; cp = 4; hi = 0x8F; }
        // Bytes 0x80 to 0xC1 and 0xF5 to 0xFF cannot start a sequence; each gives one replacement.
        if (len == 0) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        size_t j = 1;
        for (; j < len; ++j) {
            // Input that ends mid-sequence counts as an ill-formed prefix.
            if (i + j >= n) break;
            const unsigned char c = p[i + j];
            // Only the second byte has narrowed bounds; later bytes may be any continuation byte.
            const unsigned char l = (j == 1) ? lo : 0x80;
            const unsigned char h = (j == 1) ? hi : 0xBF;
            if (c < l || c > h) break;
            cp = (cp << 6) | (c & 0x3F);
        }
        if (j < len) {
            // A maximal ill-formed prefix becomes one replacement character.
            out.push_back(kReplacement);
            // Skipping only the j bytes checked lets the offending byte be read again as a new
            // lead: E2 82 41 gives U+FFFD, then 'A'.
            i += j;
            continue;
        }
        appendUtf16(out, cp);
        i += len;
    }
    return out;
}

std::string wstrToUtf8(const WStr& w) {
    std::string out;
    if (w.empty()) return out;
    // The reserve only estimates the size; three-byte characters can exceed it.
    out.reserve(w.size() + w.size() / 2);
    const size_t n = w.size();
    for (size_t i = 0; i < n; ++i) {
        const char16_t u = w[i];
        if (u >= 0xD800 && u <= 0xDBFF) {
            if (i + 1 < n && w[i + 1] >= 0xDC00 && w[i + 1] <= 0xDFFF) {
                // D83D DE00 combines to 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
                const char32_t cp = 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) +
                                    (static_cast<char32_t>(w[i + 1]) - 0xDC00);
                appendUtf8(out, cp);
                ++i;
            } else {
                // A high surrogate without a following low one gives U+FFFD, and the next unit is
                // handled on its own.
                appendUtf8(out, kReplacement);
            }
        } else if (u >= 0xDC00 && u <= 0xDFFF) {
            appendUtf8(out, kReplacement);
        } else {
            appendUtf8(out, u);
        }
    }
    return out;
}

std::string wstrToAscii(const WStr& w) {
    std::string out;
    out.reserve(w.size());
    for (const char16_t u : w) {
        if (u == 0) break;
        out.push_back(u < 0x80 ? static_cast<char>(u) : '?');
    }
    return out;
}

std::wstring wstrToWide(const WStr& w) {
    std::wstring out;
    out.reserve(w.size());
    const size_t n = w.size();
    for (size_t i = 0; i < n; ++i) {
        const char16_t u = w[i];
        // A valid pair becomes one wchar_t holding the code point; any other unit, a lone
        // surrogate included, is copied as it is.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < n && w[i + 1] >= 0xDC00 && w[i + 1] <= 0xDFFF) {
            out.push_back(static_cast<wchar_t>(0x10000 + ((u - 0xD800) << 10) + (w[i + 1] - 0xDC00)));
            ++i;
        } else {
            out.push_back(static_cast<wchar_t>(u));
        }
    }
    return out;
}

WStr wideToWStr(const std::wstring& text) {
    WStr out;
    out.reserve(text.size());
    // Each wchar_t is taken as a code point, so values from 0x10000 up become pairs again.
    for (const wchar_t c : text) appendUtf16(out, static_cast<char32_t>(c));
    return out;
}

namespace {

// The regular expression library's own classes, looked up once.
class RegexClasses {
public:
    // traits_ is declared before blank_ and digit_, so it is built first, which named() needs. "s"
    // and "d" give the classes that \s and \d match.
    RegexClasses() : blank_(named(L"s")), digit_(named(L"d")) {}
    bool blank(wchar_t c) const { return traits_.isctype(c, blank_); }
    bool digit(wchar_t c) const { return traits_.isctype(c, digit_); }

private:
    using Class = std::regex_traits<wchar_t>::char_class_type;
    Class named(const wchar_t* name) const { return traits_.lookup_classname(name, name + 1); }

    std::regex_traits<wchar_t> traits_;
    Class blank_;
    Class digit_;
};

const RegexClasses& regexClasses() {
    // Built once, on the first call.
    static const RegexClasses classes;
    return classes;
}

}  // namespace

bool isRegexBlank(wchar_t c) { return regexClasses().blank(c); }
bool isRegexDigit(wchar_t c) { return regexClasses().digit(c); }

// ---- Number texts ------------------------------------------------------------

namespace {

// Indexed by the number of decimals; the callers allow 0 to 4, or 0 to 9 for m3Text.
constexpr double kPow10[] = {1.0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};

// Decimal digits of a whole, non-negative double ("0" for zero). Values
// beyond 64 bits are written from the double's exact binary value.
std::string wholeDigits(double v) {
    // The bound is exactly 2^64. Below it the cast of a whole double to uint64_t is exact; above
    // it %.0f prints the double's exact value, and 400 bytes hold the largest finite double's 309
    // digits.
    if (v < 18446744073709551616.0) {
        char buf[24];
        const auto r = std::to_chars(buf, buf + sizeof buf, static_cast<uint64_t>(v));
        return std::string(buf, r.ptr);
    }
    char buf[400];
    const int n = std::snprintf(buf, sizeof buf, "%.0f", v);
    return std::string(buf, static_cast<size_t>(n));
}

std::string u64Digits(uint64_t v) {
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// Appends the digits [begin, end), grouped in threes from the right.
void appendGrouped(WStr& out, const char* begin, const char* end, bool grouping) {
    for (const char* p = begin; p != end; ++p) {
        out.push_back(static_cast<char16_t>(*p));
        // left counts the digits after p, and a comma follows when that count is a positive
        // multiple of three: "1234567" gives "1,234,567".
        const auto left = end - p - 1;
        if (grouping && left > 0 && left % 3 == 0) out.push_back(u',');
    }
}

// The integer text of a magnitude given by its digits (no leading zeros):
// a zero follows the zero mode.
void appendWhole(WStr& out, const std::string& digits, bool grouping, int zeroMode) {
    // Only zeroMode 1 writes the zero. Any other mode writes nothing, so doubleText(0.5, false, 0,
    // 2) gives ".50".
    if (digits == "0") {
        if (zeroMode == 1) out.push_back(u'0');
        return;
    }
    appendGrouped(out, digits.data(), digits.data() + digits.size(), grouping);
}

// A scaled magnitude v (value × 10^decimals, whole, non-negative) as the
// integer text of v / 10^decimals, ".", and its last `decimals` digits. The
// split is made on the digits, so a rounded value carries into the integer
// part («0.996» -> «1.00»).
WStr scaledText(double v, int decimals, bool grouping, int zeroMode) {
    std::string digits = wholeDigits(v);
    WStr out;
    if (decimals == 0) {
        appendWhole(out, digits, grouping, zeroMode);
        return out;
    }
    const size_t d = static_cast<size_t>(decimals);
    // Pads to d + 1 digits so the integer part keeps a digit: v = 5 with 2 decimals gives "005",
    // so "0" and "05".
    if (digits.size() <= d) digits.insert(0, d + 1 - digits.size(), '0');
    const std::string whole = digits.substr(0, digits.size() - d);
    appendWhole(out, whole, grouping, zeroMode);
    out.push_back(u'.');
    for (size_t i = digits.size() - d; i < digits.size(); ++i) out.push_back(static_cast<char16_t>(digits[i]));
    return out;
}

// Texts of values that have no digits.
WStr nonFiniteText(double x) {
    if (std::isnan(x)) return u"nan";
    return x < 0 ? u"-inf" : u"inf";
}

}  // namespace

WStr intText64(int64_t value, bool grouping, int zeroMode) {
    WStr out;
    if (value < 0) out.push_back(u'-');
    // Negating through uint64_t covers INT64_MIN, whose magnitude 2^63 does not fit in int64_t.
    const uint64_t mag = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    appendWhole(out, u64Digits(mag), grouping, zeroMode);
    return out;
}

// These widen to int64_t and share intText64's sign and zero handling.
WStr intText(int32_t value, bool grouping, int zeroMode) { return intText64(value, grouping, zeroMode); }
WStr intTextU8(uint8_t value, bool grouping, int zeroMode) { return intText(value, grouping, zeroMode); }
WStr intTextI16(int16_t value, bool grouping, int zeroMode) { return intText(value, grouping, zeroMode); }
WStr intTextI32(int32_t value, bool grouping, int zeroMode) { return intText(value, grouping, zeroMode); }

WStr pad8Text(int32_t value) {
    WStr t = intText(value, false, 0);
    // zeroMode 0 leaves zero empty, so 0 pads to "00000000"; 123 gives "00000123"; text of eight
    // or more characters is kept whole.
    if (t.size() < 8) t.insert(0, 8 - t.size(), u'0');
    return t;
}

WStr i16ListKey(const std::vector<int16_t>& values) {
    WStr out;
    for (size_t i = 0; i < values.size(); ++i) {
        if (i > 0) out.push_back(u'_');
        // zeroMode 1 keeps zeros: {3, -1, 0} gives "3_-1_0"; an empty list gives an empty key.
        out += intText(values[i], false, 1);
    }
    return out;
}

// Decimals outside 0 to 4 give empty text. The sign is written before rounding, so -0.001 with 2
// decimals gives "-0.00".
WStr floatText(float x, int decimals) {
    if (decimals < 0 || decimals > 4) return WStr();
    if (!std::isfinite(x)) return nonFiniteText(x);
    WStr out;
    if (x < 0) out.push_back(u'-');
    const float mag = std::fabs(x);
    if (decimals == 0) return out + scaledText(std::round(mag), 0, false, 1);
    // The product is taken in double, so scaling cannot overflow float.
    return out + scaledText(std::round(static_cast<double>(mag) * kPow10[decimals]), decimals, false, 1);
}

WStr doubleText(double x, bool grouping, int zeroMode, int decimals) {
    if (decimals < 0 || decimals > 4) return WStr();
    // Rounding comes before the sign test: 1234.567 with grouping and 2 decimals gives v = 123457,
    // so "1,234.57".
    const double v = std::round(x * kPow10[decimals]);
    if (!std::isfinite(v)) return nonFiniteText(v);  // also a finite x too large to scale
    if (v < 0) return u"-" + scaledText(-v, decimals, grouping, zeroMode);
    return scaledText(v, decimals, grouping, zeroMode);  // -0 rounds to plain 0
}

WStr m3Text(int64_t volumeMm3, int decimals) {
    if (decimals < 0 || decimals > 9) return WStr();
    // Three divisions by 1000 turn mm³ into m³: 1,500,000,000 at 2 decimals gives 150, so "1.50".
    const double c = std::round(kPow10[decimals] * (static_cast<double>(volumeMm3) / 1000 / 1000 / 1000));
    if (c < 0) return u"-" + scaledText(-c, decimals, true, 1);
    return scaledText(c, decimals, true, 1);
}

// Grams divided by 1e6 are tonnes, with two decimals and grouping: 2,500,000 g gives "2.50T".
WStr tonText(int64_t weightG) { return doubleText(weightG / 1e6, true, 1, 2) + u"T"; }

// x is a fraction of one, and digits are truncated, not rounded: 0.1234 with 2 decimals gives
// "12.34 %". Decimals above 2 act as 2, and zero with zeroMode 1 gives "0" with no percent sign.
WStr pctText(float x, int decimals, int zeroMode) {
    if (std::isnan(x)) return u"error";
    if (x < 0) return u"-" + pctText(-x, 1, 0);
    if (x == 0) return zeroMode == 1 ? WStr(u"0") : WStr();
    // Any positive value below one percent shows as "< 1%".
    if (static_cast<double>(x) < 0.01) return u"< 1%";
    if (!std::isfinite(x * 10000.0f)) return u"inf %";  // no digits to show
    WStr out = scaledText(std::trunc(x * 100.0f), 0, true, 1);
    if (decimals >= 1) {
        out.push_back(u'.');
        out.push_back(static_cast<char16_t>(u'0' + static_cast<int>(std::fmod(std::trunc(x * 1000.0f), 10.0f))));
    }
    if (decimals >= 2)
        out.push_back(static_cast<char16_t>(u'0' + static_cast<int>(std::fmod(std::trunc(x * 10000.0f), 10.0f))));
    return out + u" %";
}

// ---- Durations and labels --------------------------------------------------------

WStr secText(int32_t ms) { return intText(ms / 1000, true, 1) + u"sec"; }

WStr minSecText(int32_t ms) {
    const int32_t minutes = ms / 60000;
    // Seconds are not padded: 125,400 ms gives "2:5".
    return intText(minutes, true, 1) + u":" + intText(ms / 1000 - minutes * 60, true, 1);
}

WStr ordinalTextEn(int32_t index) {
    // index is zero-based; int64_t keeps INT32_MAX + 1 in range.
    const int64_t n = static_cast<int64_t>(index) + 1;
    const int64_t h = n % 100, t = n % 10;
    const char16_t* suffix = u"th";
    // Endings 11 to 13 always take "th": index 10 gives "11th", index 21 gives "22nd".
    if (h != 11 && h != 12 && h != 13) {
        if (t == 1) suffix = u"st";
        else if (t == 2) suffix = u"nd";
        else if (t == 3) suffix = u"rd";
    }
    return intText64(n, false, 1) + suffix;
}

// index 0 gives "第1".
WStr ordinalTextZh(int32_t index) { return u"第" + intText64(static_cast<int64_t>(index) + 1, false, 1); }

WStr colLetter(int32_t index) {
    // Only 0 to 25 map to a single letter A to Z.
    if (index < 0 || index > 25) return WStr();
    return WStr(1, static_cast<char16_t>(u'A' + index));
}

WStr excelColLetters(uint32_t index) {
    WStr out;
    for (;;) {
        out.insert(out.begin(), static_cast<char16_t>(u'A' + index % 26));
        if (index < 26) break;
        // The -1 makes the count bijective base 26 with no zero digit: 25 gives Z, 26 gives AA,
        // and 701 gives ZZ.
        index = index / 26 - 1;
    }
    return out;
}

WStr romanText(uint32_t index) {
    static const char16_t* const kRoman[20] = {u"I",   u"II",   u"III",  u"IV",   u"V",    u"VI",   u"VII",
                                               u"VIII", u"IX",  u"X",    u"XI",   u"XII",  u"XIII", u"XIV",
                                               u"XV",  u"XVI",  u"XVII", u"XVIII", u"XIX", u"Text"};
    // Zero-based; 20 or more gives empty text.
    return index < 20 ? WStr(kRoman[index]) : WStr();
}

WStr sideLabel(uint8_t code) {
    // Codes follow 2 * axis + high side, so code 3 is Z1; 6 and above give "?".
    static const char16_t* const kSides[6] = {u"X0", u"X1", u"Z0", u"Z1", u"Y0", u"Y1"};
    return code < 6 ? WStr(kSides[code]) : WStr(u"?");
}

WStr yesNoText(bool flag) { return flag ? u"YES" : u"NO"; }

std::vector<WStr> countedNames(const std::vector<WStr>& names) {
    // The ordered map merges duplicates and sorts by UTF-16 units: {"b", "a", "b"} gives {"a", "b
    // x2"}.
    std::map<WStr, int32_t> counts;
    for (const WStr& n : names) ++counts[n];
    std::vector<WStr> out;
    out.reserve(counts.size());
    for (const auto& [name, count] : counts)
        out.push_back(count == 1 ? name : name + u" x" + intText(count, false, 1));
    return out;
}

// Joins the counted names with ", ", for example "a, b x2".
WStr countedNamesText(const std::vector<WStr>& names) {
    WStr out;
    for (const WStr& piece : countedNames(names)) {
        if (!out.empty()) out += u", ";
        out += piece;
    }
    return out;
}

// ---- Parsing -------------------------------------------------------------------

namespace {

// The text up to its first character outside ASCII: no number continues past
// such a character, so the C parsers see the same leading number.
std::string asciiPrefix(const WStr& text) {
    std::string out;
    for (const char16_t u : text) {
        // A NUL also ends the prefix.
        if (u == 0 || u >= 0x80) break;
        out.push_back(static_cast<char>(u));
    }
    return out;
}

int32_t parseInt32(const char* s) {
    char* end = nullptr;
    // strtoll sets errno only on overflow, so errno is cleared first.
    errno = 0;
    // Leading whitespace and a sign are accepted and parsing stops at the first non-digit, so
    // "12abc" gives 12.
    const long long v = std::strtoll(s, &end, 10);
    if (end == s) throwInvalidStoiArgument();
    if (errno == ERANGE || v < INT32_MIN || v > INT32_MAX) throwStoiOutOfRange();
    return static_cast<int32_t>(v);
}

}  // namespace

// Only the ASCII run is parsed, so " 42元" gives 42.
int32_t toInt(const WStr& text) { return parseInt32(asciiPrefix(text).c_str()); }
int32_t toIntV(WStr text) { return toInt(text); }
// Parses every byte up to the first NUL, with no prefix cut.
int32_t toIntA(std::string text) { return parseInt32(text.c_str()); }

float toFloat(WStr text) {
    const std::string s = asciiPrefix(text);
    // There is no error check: text with no number gives 0, and the double is narrowed to float.
    return static_cast<float>(std::strtod(s.c_str(), nullptr));
}

int64_t parsePlusPair(const WStr& text) {
    const size_t plus = text.find(u'+');
    int32_t a, b;
    if (plus == WStr::npos) {
        // Without '+', both halves hold the same value.
        a = b = toIntV(text);
    } else {
        a = toIntV(text.substr(0, plus));
        // Only the first '+' splits: "1+2+3" gives b from "2+3", which is 2.
        b = toIntV(text.substr(plus + 1));
    }
    // b fills the high 32 bits and a the low ones: "12+30" gives (30 << 32) | 12. Going through
    // uint32_t keeps a negative a's sign bits out of b's half.
    return static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(b)) << 32) | static_cast<uint32_t>(a));
}

// ---- Searching and splitting ---------------------------------------------------

bool contains(const WStr& text, const WStr& part) { return text.find(part) != WStr::npos; }

// Unlike contains, an empty part never matches empty text, because find returns 0 and 0 is not
// below size 0; it matches any non-empty text.
bool containsSub(const WStr& text, const WStr& part) { return text.find(part) < text.size(); }

int32_t findColContaining(const std::vector<WStr>& headers, const std::vector<WStr>& candidates) {
    // Columns are scanned left to right, so the first column matching any candidate wins, whatever
    // the candidate order.
    for (size_t col = 0; col < headers.size(); ++col)
        for (const WStr& c : candidates)
            if (containsSub(headers[col], c)) return static_cast<int32_t>(col);
    return -1;
}

WStr fileNameOfPath(const WStr& path) {
    // Both separators count: "C:\a/b.txt" gives "b.txt", and a trailing separator gives empty
    // text.
    const size_t sep = path.find_last_of(u"\\/");
    return sep == WStr::npos ? path : path.substr(sep + 1);
}

WStr extAfterLastDot(const WStr& text) {
    const size_t dot = text.rfind(u'.');
    // Text with no dot is returned whole: "a.tar.gz" gives "gz", "README" gives "README".
    return dot == WStr::npos ? text : text.substr(dot + 1);
}

WStr stemBeforeLastDot(const WStr& text) {
    const size_t dot = text.rfind(u'.');
    // "a.tar.gz" gives "a.tar".
    return dot == WStr::npos ? text : text.substr(0, dot);
}

WStr tail4(const WStr& text) {
    // Text shorter than four units throws out_of_range "invalid string position".
    if (text.size() < 4) throwInvalidStringPosition();
    return text.substr(text.size() - 4);
}

WStr replaceAll(WStr text, const WStr& from, const WStr& to) {
    // An empty pattern would match at every position without moving the search forward.
    if (from.empty()) return text;
    // The search resumes after the inserted text, so replacing "a" by "aa" in "aa" gives "aaaa"
    // and stops.
    for (size_t pos = text.find(from); pos != WStr::npos; pos = text.find(from, pos + to.size()))
        text.replace(pos, from.size(), to);
    return text;
}

namespace {

// The pieces of the first list separator that gives two or more.
bool splitAtListSeparator(const WStr& t, std::vector<WStr>& pieces) {
    // The separators are tried in this order, and the first that gives two or more pieces wins:
    // "1;2-3" gives {"1", "2-3"}.
    for (const char16_t* sep : {u";", u"-", u",", u"\uFF0C", u"\uFF1B"}) {
        pieces = splitByPattern(t, sep);
        if (pieces.size() >= 2) return true;
    }
    return false;
}

}  // namespace

std::vector<WStr> splitTextParts(const WStr& text) {
    // '*' becomes 'x' and '_' becomes ';' first, so "1_2" splits as a list.
    const WStr t = replaceAll(replaceAll(text, u"*", u"x"), u"_", u";");
    std::vector<WStr> pieces;
    if (splitAtListSeparator(t, pieces)) return pieces;
    return {t};
}

std::vector<WStr> splitDimsText(const WStr& text) {
    const WStr t = replaceAll(replaceAll(text, u"*", u"x"), u"_", u";");
    std::vector<WStr> pieces;
    if (splitAtListSeparator(t, pieces)) return pieces;
    // A size split counts only with exactly three pieces: "10*20*30" gives {"10", "20", "30"},
    // while "10x20" gives an empty list.
    for (const char16_t* sep : {u"\u00D7", u"x"}) {
        pieces = splitByPattern(t, sep);
        if (pieces.size() == 3) return pieces;
    }
    return {};
}
