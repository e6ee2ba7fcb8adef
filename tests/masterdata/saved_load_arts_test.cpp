/*
 * Tests reading article numbers and piece counts from a saved load and matching them back to the
 * saved article sheet. The sources are unit texts, JSON payload rows, a legacy cell scan and load
 * plan lines. parseUnitArtNcp and splitLoadPlanArtCell are checked as pure functions; the other
 * tests write cells into the fresh one-sheet workbook made in SavedLoadTest::SetUp and read them
 * back. The row lookups and the load plan reader also depend on the active account and UI
 * language: the prefixed-name lookup answers only for quav, and load plan lines are read only with
 * the Chinese UI.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "config/account_profile.h"
#include "core/text.h"
#include "masterdata/saved_load_arts.h"
#include "masters/masters_fixture.h"
#include "platform/path_text.h"
#include "workbook/exl.h"
#include "workbook/test_folder.h"

namespace {

TEST(ParseUnitArtNcp, ArticleFieldByFieldCount) {
    struct Case {
        WStr text;
        std::optional<std::pair<WStr, int32_t>> expected;
    };
    // The field count decides where the article is: with two or three fields it is the first, with
    // four the second. It must be eight digits with a positive piece count after it, and a "P_"
    // prefix is dropped.
    const std::vector<Case> cases = {
        {u"10230011;6", std::make_pair(WStr(u"10230011"), 6)},
        {u"10230011;6;x", std::make_pair(WStr(u"10230011"), 6)},
        {u"R1;10230011;12;x", std::make_pair(WStr(u"10230011"), 12)},
        {u"P_10230011;3", std::make_pair(WStr(u"10230011"), 3)},
        {u"a_b_10230011;3", std::nullopt},  // three pieces at "_"
        {u"10230011;0", std::nullopt},
        {u"1023001;6", std::nullopt},  // 7 digits
        {u"10230011", std::nullopt},
        {u"10230011;x", std::nullopt},
        {u"10230011;", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(parseUnitArtNcp(c.text), c.expected) << wstrToUtf8(c.text);
}

class SavedLoadTest : public MastersTest {
protected:
    void SetUp() override {
        MastersTest::SetUp();
        path_ = pathText(folder_.path() / "load.xlsx");
        ASSERT_TRUE(Exl::createNew(path_, u"data"));
    }
    TestFolder folder_;
    WStr path_;
};

TEST_F(SavedLoadTest, PayloadRowsWithInvalidJsonLeaveTheOthersAndADamagedCountStopsAtTheLastRow) {
    Exl book(ExlRef(path_, 0));
    // The count far exceeds the rows written, yet reading ends after the last used row.
    book.setInt(1, 0, 2000000000);  // a damaged block count
    // A 1 in column 4 selects the payload form, with one JSON object per row from row 2.
    book.setInt(1, 4, 1);           // payload form
    book.setText(2, 0, uR"({"uas":["10230011;6","R;10230012;4;x"]})");
    // This row is skipped, while the rows around it are still read.
    book.setText(3, 0, u"{not json");
    // Only 10230013 is kept: an unreadable unit ends the row's list, so 10230015 after it is
    // dropped.
    book.setText(4, 0, uR"({"uas":["10230013;2","10230014;x","10230015;1"]})");
    const std::map<WStr, std::set<int32_t>> expected = {
        {u"10230011", {6}}, {u"10230012", {4}}, {u"10230013", {2}}};
    EXPECT_EQ(savedLoadArtNcps(book), expected);
}

TEST_F(SavedLoadTest, LegacyScanEndsAfterSixBlankRowsFromRowElevenOn) {
    Exl book(ExlRef(path_, 0));
    book.setText(0, 3, u"10230011;6");
    // rows 1 to 9 blank: before row 11 they do not end the scan
    book.setText(10, 63, u"10230012;4");
    book.setText(15, 0, u"10230013;2");  // rows 11 to 14 blank, but row 15 is not
    // rows 16 to 21 blank: the scan ends at row 16
    book.setText(22, 0, u"10230014;1");
    const std::map<WStr, std::set<int32_t>> expected = {
        {u"10230011", {6}}, {u"10230012", {4}}, {u"10230013", {2}}};
    EXPECT_EQ(savedLoadArtNcps(book), expected);
}

TEST_F(SavedLoadTest, LoadPlanLines) {
    Exl book(ExlRef(path_, 0));
    // Column 1 holds "sequence number, article number, name", column 3 the unit count and column 4
    // the piece count.
    book.setText(0, 1, u"  3   10230011   三人沙发  ");
    book.setText(0, 3, u"4 托");
    book.setText(0, 4, u"48 件");
    book.setText(1, 1, u"4 10230012 茶几");
    book.setText(1, 3, u"0");
    book.setText(1, 4, u"48");
    book.setText(2, 1, u"x 10230013 Lamp");
    book.setText(2, 3, u"1");
    book.setText(2, 4, u"1");
    const auto line = parseLoadPlanArtLine(book, 0);
    ASSERT_TRUE(line.has_value());
    EXPECT_EQ(line->artNo, u"10230011");
    EXPECT_EQ(line->name, u"三人沙发");
    // 48 pieces over 4 units give 12 per unit; the trailing "托" and "件" do not stop the numbers
    // being read.
    EXPECT_EQ(line->ncp, 12);
    EXPECT_FALSE(parseLoadPlanArtLine(book, 1).has_value()) << "0 units";
    EXPECT_FALSE(parseLoadPlanArtLine(book, 2).has_value()) << "no sequence number";
}

// The load plan's article cell is read by hand; it must find exactly what the
// expression ^\s*\d+\s+(\d{8})\s+(.+?)\s*$ finds, backtracking included.
TEST(SplitLoadPlanArtCell, FindsWhatTheArticleLineExpressionFinds) {
    using Split = std::optional<std::pair<WStr, WStr>>;
    // Wraps an expected article number and name in the optional pair the splitter returns.
    auto split = [](const char16_t* art, const char16_t* name) { return Split(std::pair{WStr(art), WStr(name)}); };
    const std::vector<std::pair<WStr, Split>> cases = {
        {u"  3   10230011   \u4E09\u4EBA\u6C99\u53D1  ", split(u"10230011", u"\u4E09\u4EBA\u6C99\u53D1")},
        {u"4 10230012 Two  words \t", split(u"10230012", u"Two  words")},
        {u"1 12345678 Sofa\n", split(u"12345678", u"Sofa")},        // a line end among the closing blanks
        {u"1 12345678  ", split(u"12345678", u" ")},                 // two blanks: the name is the second
        {u"1 12345678 \t\n", split(u"12345678", u"\t")},            // the name is the last blank before the line end
        {u"1 12345678 ", std::nullopt},                             // one blank and nothing after it
        {u"1 12345678 \n\r", std::nullopt},                         // only line ends could be the name
        {u"1 12345678 Sofa\nBed", std::nullopt},                     // a line end inside the name
        {u"x 10230013 Lamp", std::nullopt},                          // no sequence number
        {u"12345678 Sofa", std::nullopt},                            // no article number after the sequence
        {u"1 123456789 Sofa", std::nullopt},                         // nine digits
        {u"1 1234567 Sofa", std::nullopt},                           // seven digits
        {u"1 12345678Sofa", std::nullopt},                           // no blank before the name
        {u"", std::nullopt},
    };
    for (const auto& [cell, expected] : cases) EXPECT_EQ(splitLoadPlanArtCell(cell), expected) << wstrToUtf8(cell);

    // Blanks and line ends outside ASCII: whatever the expression makes of them.
    const std::wregex line(LR"(^\s*\d+\s+(\d{8})\s+(.+?)\s*$)");
    std::vector<WStr> cells;
    for (const auto& c : cases) cells.push_back(c.first);
    for (const char16_t* more : {u"1\u00A012345678 x", u"1 12345678\u3000\u540D", u"1 12345678 \u2028", u"1 12345678 a\u2029b",
                                 u"1 12345678 \u2028 ", u"\u30001 12345678 x\u3000", u"\uFF11 12345678 x"})
        cells.push_back(more);
    for (const WStr& cell : cells) {
        const std::wstring wide = wstrToWide(cell);
        std::wsmatch m;
        // regex_match must cover the whole cell, as the anchors in the expression demand.
        const Split byExpression = std::regex_match(wide, m, line)
                                       ? split(wideToWStr(m[1].str()).c_str(), wideToWStr(m[2].str()).c_str())
                                       : std::nullopt;
        EXPECT_EQ(splitLoadPlanArtCell(cell), byExpression) << wstrToUtf8(cell);
    }
}

TEST_F(SavedLoadTest, RowMatchingByNameAndQuavPrefix) {
    Exl book(ExlRef(path_, 0));
    const SavedArtColumns cols = findSavedArtColumns({u"中文简称", u"标托件数"});
    // Written from row 1 down: short name in column 0, piece count in column 1, so "Chair" sits in
    // row 3.
    const std::vector<std::pair<WStr, int32_t>> rows = {
        {u"Sofa", 12}, {u"Sofa", 12}, {u"Chair", 4}, {u"0011 Table", 6}, {u"0011-Desk", 2}, {u"9999 Table", 6}};
    for (size_t i = 0; i < rows.size(); ++i) {
        book.setText(static_cast<int32_t>(i) + 1, 0, rows[i].first);
        book.setInt(static_cast<int32_t>(i) + 1, 1, rows[i].second);
    }
    useAccount(u"vamo0");
    // Two equal "Sofa" rows with 12 pieces make the name match ambiguous, so no row is returned.
    EXPECT_FALSE(findSavedArtRowByName(book, cols, {u"10230011", u"Sofa", 12}).has_value()) << "two equal rows";
    EXPECT_EQ(findSavedArtRowByName(book, cols, {u"10230011", u"Chair", 4}), 3);
    // Under vamo0 the prefixed lookup returns nothing even though row 4 matches.
    EXPECT_FALSE(findSavedArtRowByPrefixedName(book, cols, {u"10230011", u"Table", 6}).has_value()) << "quav only";
    useAccount(u"quav");
    // "0011 Table" in row 4 is found, not "9999 Table": the prefix must be the article number's
    // last four digits.
    EXPECT_EQ(findSavedArtRowByPrefixedName(book, cols, {u"10230011", u"Table", 6}), 4);
    // No row is named "Other", so the second pass finds row 5, the one row with prefix "0011" and
    // 2 pieces.
    EXPECT_EQ(findSavedArtRowByPrefixedName(book, cols, {u"10230011", u"Other", 2}), 5) << "second pass";
    const LoadPlanArtLine line{u"10230011", u"Desk", 2};
    struct Case {
        WStr shortName;
        WStr stripped;
    };
    // A space, hyphen, underscore or ideographic space may follow the prefix; a prefix other than
    // "0011" gives an empty text.
    for (const Case& c : std::vector<Case>{{u"0011 Desk", u"Desk"},
                                           {u"0011-Desk", u"Desk"},
                                           {u"0011_Desk", u"Desk"},
                                           {u"0011\u3000Desk", u"Desk"},
                                           {u"1011 Desk", u""}})
        EXPECT_EQ(stripArtNoPrefix(c.shortName, line), c.stripped) << wstrToUtf8(c.shortName);
}

TEST_F(SavedLoadTest, EnglishUiReadsNoLoadPlanLines) {
    useAccount(u"vamo0");
    Exl book(ExlRef(path_, 0));
    book.selectSheet(u"装箱图");
    book.setText(0, 1, u"1 10230011 Sofa");
    book.setText(0, 3, u"1");
    book.setText(0, 4, u"2");
    // The same sheet gives no lines with the English UI and its one line with the Chinese UI.
    theAccountProfile.chineseUi = false;
    EXPECT_TRUE(readLoadPlanArtLines(book).empty());
    theAccountProfile.chineseUi = true;
    EXPECT_EQ(readLoadPlanArtLines(book).size(), 1u);
}

}  // namespace
