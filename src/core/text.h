#pragma once
// Text conversion and the number texts of reports, sheets and logs. All
// functions are stateless and safe on any thread.
#include <cstdint>
#include <string>
#include <vector>

#include "core/wstr.h"

// ---- Conversions -----------------------------------------------------------

// UTF-8 <-> UTF-16. Ill-formed input becomes U+FFFD, never an error.
WStr utf8ToWStr(const std::string& narrow);
std::string wstrToUtf8(const WStr& wide);
// Each code unit up to the first NUL: ASCII passes, anything else is "?".
std::string wstrToAscii(const WStr& wide);

// UTF-16 <-> the platform's wide string (one code point per wchar_t), for
// std::wregex. Lossless both ways: a lone surrogate is carried as its value.
std::wstring wstrToWide(const WStr& text);
WStr wideToWStr(const std::wstring& text);
// Whether a wide character is in the regular expression library's blank
// ("\s") or digit ("\d") class, for scanners that find by hand exactly what
// an expression would.
bool isRegexBlank(wchar_t c);
bool isRegexDigit(wchar_t c);

// ---- Integer texts ---------------------------------------------------------

// Decimal integer text; grouping puts "," between groups of three digits,
// zeroMode 1 prints a zero as "0", any other mode as "".
WStr intText(int32_t value, bool grouping, int zeroMode);
WStr intText64(int64_t value, bool grouping, int zeroMode);
WStr intTextU8(uint8_t value, bool grouping, int zeroMode);
WStr intTextI16(int16_t value, bool grouping, int zeroMode);
WStr intTextI32(int32_t value, bool grouping, int zeroMode);
// intText(value, no grouping, zeroMode 0) left-padded with "0" to 8 places.
WStr pad8Text(int32_t value);
// "3_-4_0": the values joined with "_", zero printed as "0".
WStr i16ListKey(const std::vector<int16_t>& values);

// ---- Decimal texts ---------------------------------------------------------

// A float with 0..4 decimals, no grouping; "-" in front of a negative value.
// Other decimals counts give "".
WStr floatText(float x, int decimals);
// A double with 0..4 decimals, rounded half away from zero; zeroMode applies
// to the integer part. Other decimals counts give "".
WStr doubleText(double x, bool grouping, int zeroMode, int decimals);
// Cubic millimetres as cubic metres with 0..9 decimals («1,234.05»).
WStr m3Text(int64_t volumeMm3, int decimals);
// Grams as tonnes with two decimals and "T" («12.35T»).
WStr tonText(int64_t weightG);
// A fraction as a percentage («12.34 %», "< 1%", "error" for NaN).
WStr pctText(float x, int decimals, int zeroMode);

// ---- Durations and labels --------------------------------------------------

WStr secText(int32_t ms);     // «12sec»
WStr minSecText(int32_t ms);  // «2:5»
WStr ordinalTextEn(int32_t index);  // index 0 -> «1st»
WStr ordinalTextZh(int32_t index);  // index 0 -> «第1»
WStr colLetter(int32_t index);      // 0..25 -> "A".."Z", else ""
WStr excelColLetters(uint32_t index);  // 0 -> A, 26 -> AA, 16383 -> XFD
WStr romanText(uint32_t index);     // 0 -> "I" .. 18 -> "XIX", 19 -> "Text"
WStr sideLabel(uint8_t code);       // 0..5 -> "X0".."Y1", else "?"
WStr yesNoText(bool flag);          // "YES" / "NO"
// Distinct names in code-unit order, repeated ones as «oak x3».
std::vector<WStr> countedNames(const std::vector<WStr>& names);
WStr countedNamesText(const std::vector<WStr>& names);

// ---- Parsing ---------------------------------------------------------------

// Base-10 integer with the stoi rules: leading white space, optional sign,
// digits up to the first non-digit. No digit throws std::invalid_argument
// "invalid stoi argument"; a value outside 32 bits throws std::out_of_range
// "stoi argument out of range".
int32_t toInt(const WStr& text);
int32_t toIntV(WStr text);
int32_t toIntA(std::string text);
// The leading floating-point number of the text (0 when there is none).
float toFloat(WStr text);
// «3+4»: 3 in the low, 4 in the high 32 bits; «5»: 5 in both halves.
int64_t parsePlusPair(const WStr& text);

// ---- Searching and splitting -----------------------------------------------

bool contains(const WStr& text, const WStr& part);  // an empty part is everywhere
bool containsSub(const WStr& text, const WStr& part);  // ... but not in an empty text
// The first header (from the left) containing any candidate; -1 when none.
int32_t findColContaining(const std::vector<WStr>& headers, const std::vector<WStr>& candidates);
// Path pieces; both "\" and "/" separate folders.
WStr fileNameOfPath(const WStr& path);
WStr extAfterLastDot(const WStr& text);
WStr stemBeforeLastDot(const WStr& text);
// The last four code units; std::out_of_range for a shorter text.
WStr tail4(const WStr& text);
WStr replaceAll(WStr text, const WStr& from, const WStr& to);
// The pieces between matches of an ECMAScript pattern (a trailing empty piece
// dropped); no match gives the whole text. Written in core/pattern_split.cpp.
std::vector<WStr> splitByPattern(const WStr& text, const WStr& pattern);
// "*" read as "x" and "_" as ";", then split at ";", else "-", else ",", else
// U+FF0C, else U+FF1B: the first separator giving two or more pieces; the
// whole text as one piece when none does.
std::vector<WStr> splitTextParts(const WStr& text);
// «1200x800x150», «1200*800*150», «a;b», «1200-800» ... into their pieces.
std::vector<WStr> splitDimsText(const WStr& text);
