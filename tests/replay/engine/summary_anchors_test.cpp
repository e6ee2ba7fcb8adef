/*
 * Table-driven checks for the readers that pull numbers out of summary text. parseTextInt turns a
 * trimmed, optionally signed decimal text into an int16_t that keeps only the low 16 bits.
 * textPositions and bracketedTextPositions collect parenthesized groups of exactly three such
 * numbers, and firstTextPos prefers the bracketed list. textUnitCount finds the first x-prefixed
 * count above zero. The record readers apply these to summary_en first and summary_zh second.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <optional>
#include <vector>

#include "replay/engine/engine.h"

using nlohmann::json;

namespace {

// The first number of a text group goes to x0, the second to z0 and the third to y, so (100,200,0)
// is written at(100, 200, 0).
BlockPos at(int16_t x0, int16_t z0, int16_t y) {
    BlockPos p;
    p.x0 = x0;
    p.z0 = z0;
    p.y = y;
    return p;
}

}  // namespace

// Blanks and tabs around the number and one leading sign are allowed, and any other character
// refuses the whole text. Wrapping works in both directions, for example -32769 + 65536 = 32767.
TEST(SummaryAnchors, ParseTextIntKeepsLow16BitsOfAWholeNumber) {
    struct Case {
        const char16_t* text;
        std::optional<int16_t> expected;
    };
    const Case cases[] = {
        {u"120", 120},
        {u"  -35\t", -35},
        {u"+7", 7},
        {u"70000", 4464},    // 70000 - 65536
        {u"40000", -25536},  // 40000 - 65536
        {u"-32769", 32767},
        {u"", std::nullopt},
        {u"   ", std::nullopt},
        {u"-", std::nullopt},
        {u"1 2", std::nullopt},
        {u"12a", std::nullopt},
        {u"a", std::nullopt},
        {u"0x10", std::nullopt},
        {u"1\u00b2", std::nullopt},  // a superscript two is no digit
    };
    // The cases carry no name, so a failure reports the case's index.
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(parseTextInt(cases[i].text), cases[i].expected) << "case " << i;
}

// A group counts only when its parentheses hold exactly three parsable numbers. Groups of two or
// four, empty parts and unclosed groups are passed over without ending the scan, and good groups
// come back in text order. In "((9,8,7)" the stray outer parenthesis is dropped and the inner
// group still counts.
TEST(SummaryAnchors, TextPositionsTakeOnlyGroupsOfThreeNumbers) {
    struct Case {
        const char* name;
        const char16_t* text;
        std::vector<BlockPos> expected;
    };
    const Case cases[] = {
        {"one group among words", u"Add artno A of block at (100,200,0) above layer", {at(100, 200, 0)}},
        {"blanks and signs", u"( -5 , 10,+300 )", {at(-5, 10, 300)}},
        {"two numbers", u"(1,2) then (3,4,5)", {at(3, 4, 5)}},
        {"four numbers", u"(1,2,3,4) (6,7,8)", {at(6, 7, 8)}},
        {"letter first", u"(a,2,3) and (4,5,6)", {at(4, 5, 6)}},
        {"empty part", u"(1,,3)", {}},
        {"empty group", u"()", {}},
        {"open group before a good one", u"((9,8,7)", {at(9, 8, 7)}},
        {"no closing parenthesis", u"(1,2,3", {}},
        {"parenthesis last", u"(1,2,3) (", {at(1, 2, 3)}},
        {"unit count is no position", u"x4 (1,2,3)", {at(1, 2, 3)}},
        {"wrapped value", u"(70000,0,0)", {at(4464, 0, 0)}},
        {"two groups in order", u"[(100,200,0),(300,200,0)]", {at(100, 200, 0), at(300, 200, 0)}},
    };
    for (const Case& c : cases) EXPECT_EQ(textPositions(c.text), c.expected) << c.name;
}

// Only the first closed square-bracket pair that holds at least one good group is read. Bare
// numbers inside it, such as 17, are skipped, and groups outside it are ignored. A closing bracket
// inside a group ends that group, so "[(4,5]6)" gives nothing.
TEST(SummaryAnchors, BracketedPositionsComeFromTheFirstBracketThatHoldsAny) {
    struct Case {
        const char* name;
        const char16_t* text;
        std::vector<BlockPos> expected;
    };
    const Case cases[] = {
        {"bare id beside two groups", u"Delete [(100,200,0),17,(300,200,0)]", {at(100, 200, 0), at(300, 200, 0)}},
        {"group outside the brackets", u"(1,2,3) [(4,5,6)]", {at(4, 5, 6)}},
        {"first bracket empty of groups", u"[17] [(4,5,6)]", {at(4, 5, 6)}},
        {"no closing bracket", u"[(4,5,6)", {}},
        {"bracket last", u"(4,5,6) [", {}},
        {"no bracket", u"(4,5,6)", {}},
        {"closing bracket cuts the group", u"[(4,5]6)", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(bracketedTextPositions(c.text), c.expected) << c.name;
}

// When no bracket yields a group, the first group of the whole text is used, so the unclosed case
// gives (7,8,9) rather than (1,1,1).
TEST(SummaryAnchors, FirstTextPosPrefersTheBracketedList) {
    struct Case {
        const char* name;
        const char16_t* text;
        std::optional<BlockPos> expected;
    };
    const Case cases[] = {
        {"bracketed list first", u"(1,2,3) moved [(4,5,6)]", at(4, 5, 6)},
        {"unclosed bracket falls back to the whole text", u"block at (7,8,9) [ and (1,1,1)", at(7, 8, 9)},
        {"no group", u"nothing here", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(firstTextPos(c.text), c.expected) << c.name;
}

// The digits right after a lowercase or uppercase x are parsed with the same 16-bit wrap, and a
// run that gives zero or a negative value is skipped. Letters may come before the x, so BOXx30
// wins over the later x4, and x40000 wraps to -25536 and yields to x3.
TEST(SummaryAnchors, UnitCountIsTheFirstPositiveXRun) {
    struct Case {
        const char* name;
        const char16_t* text;
        std::optional<int16_t> expected;
    };
    const Case cases[] = {
        {"count after the name", u"Add artno SOFA x4 to block", 4},
        {"capital X", u"X12", 12},
        {"name ending in x30 comes first", u"Add artno BOXx30 x4", 30},
        {"x0 skipped", u"x0 then x5", 5},
        {"x00 skipped", u"x00 x2", 2},
        {"70000 wraps to 4464", u"x70000", 4464},
        {"40000 wraps below zero and is skipped", u"x40000 x3", 3},
        {"40000 alone gives none", u"x40000", std::nullopt},
        {"x without digits", u"max x- xy", std::nullopt},
        {"x last", u"box", std::nullopt},
        {"Chinese words around", u"添加 x6 件", 6},
    };
    for (const Case& c : cases) EXPECT_EQ(textUnitCount(c.text), c.expected) << c.name;
}

// Each reader falls back to summary_zh only when summary_en is no string or yields nothing for
// that reader. In the first case the list stays empty because neither text has a bracket. Input
// that is not an object yields nothing from all three readers.
TEST(SummaryAnchors, RecordReadersTakeEnglishThenChinese) {
    struct Case {
        const char* name;
        json record;
        std::optional<BlockPos> pos;
        std::vector<BlockPos> positions;
        std::optional<int16_t> count;
    };
    const Case cases[] = {
        {"English block anchor",
         {{"summary_en", "Add artno SOFA x4 above (1st layer) of block at (160,300,520)"},
          {"summary_zh", "(1,1,1) x9"}},
         at(160, 300, 520),
         {},
         4},
        {"English text not a string",
         {{"summary_en", 17}, {"summary_zh", "在 [(5,6,7)] 添加 x2"}},
         at(5, 6, 7),
         {at(5, 6, 7)},
         2},
        {"English null", {{"summary_en", nullptr}, {"summary_zh", "(5,6,7)"}}, at(5, 6, 7), {}, std::nullopt},
        {"English yields nothing",
         {{"summary_en", "Delete block"}, {"summary_zh", "删除 [(1,2,3),(4,5,6)] x3"}},
         at(1, 2, 3),
         {at(1, 2, 3), at(4, 5, 6)},
         3},
        {"English bracket only for the list",
         {{"summary_en", "(9,9,9) moved"}, {"summary_zh", "[(1,2,3)]"}},
         at(9, 9, 9),
         {at(1, 2, 3)},
         std::nullopt},
        {"no texts", json::object(), std::nullopt, {}, std::nullopt},
        {"record not an object", json::array(), std::nullopt, {}, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(summaryBlockPos(c.record), c.pos) << c.name;
        EXPECT_EQ(summaryBlockPositions(c.record), c.positions) << c.name;
        EXPECT_EQ(summaryUnitCount(c.record), c.count) << c.name;
    }
}
