/*
 * Tests how MilkRunMaster reads a one-sheet workbook of loading-section sequences: a header row of
 * section names, then one route of receiver names per row, checked against the receiver master.
 * Each test writes a fresh .xlsx into a temporary folder through read(). read() turns whatever
 * readSheet throws into text, with the file path replaced by <book>, so expectations compare whole
 * messages. SetUp selects the quav account, English messages and a receiver master holding 603 to
 * 607. The private ScopedRestore members put theRcvMaster and theAccountProfile back after each
 * test, so changes to these globals stay inside one test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "config/account_profile.h"
#include "load/rcv_master.h"
#include "masterdata/milk_run_master.h"
#include "masterdata/sheet_book.h"
#include "masters/masters_fixture.h"
#include "support/scoped_state.h"
#include "workbook/test_folder.h"

namespace {

using Routes = std::vector<std::vector<WStr>>;

class MilkRunSheetTest : public testing::Test {
protected:
    void SetUp() override {
        MastersScope::useAccount(u"quav");
        theAccountProfile.chineseUi = false;
        theRcvMaster = RcvMaster();
        // The indexOf results are discarded; the calls register 603 to 607 as receivers that
        // routes may name. 608 is left out so that the "not present" refusal can be provoked.
        for (const char16_t* name : {u"603", u"604", u"605", u"606", u"607"}) theRcvMaster.indexOf(name);
    }
    // Reads the rows as the sheet "Milkrun" (the first sheet) into m; what
    // the read threw, or "(nothing thrown)".
    std::string read(MilkRunMaster& m, const BookRows& rows) {
        // Each call writes a new numbered file (m1.xlsx, m2.xlsx, ...), so a read never sees a
        // book from an earlier call; path_ keeps the latest one.
        path_ = u16((folder_ / ("m" + std::to_string(++n_) + ".xlsx")).string());
        writeSheetBook(path_, u"Milkrun", rows);
        // The sheet is addressed by index 0, so these tests rely on writeSheetBook placing Milkrun
        // first.
        return withBookPlaceholder(thrownText([&] { m.readSheet(ExlRef(path_, 0)); }), u8(path_));
    }
    std::string failure(const std::string& detail) const {
        // This is the English frame around every refusal from readSheet; unlike the workbook-level
        // messages it carries no sheet position after <book>. ChineseFrame checks the Chinese
        // frame separately.
        return "Failed to read the Milkrun sheet: " + detail + "\nFile: <book>";
    }

    TestFolder folder_;
    WStr path_;
    int n_ = 0;

private:
    ScopedRestore<RcvMaster> receivers_{theRcvMaster};
    ScopedRestore<AccountProfile> profile_{theAccountProfile};
};

const std::vector<BookCell> kThree = {u"箱段 I（柜头）", u"箱段 II", u"箱段 III"};

TEST_F(MilkRunSheetTest, SectionHeadersInRomanNumerals) {
    struct Case {
        int32_t n;
        const char* header;
    };
    // The cases cover the subtractive forms (4 = IV, 9 = IX, 40 = XL, 99 = XC + IX = XCIX) and
    // show that only section 1 carries the （柜头） mark.
    for (const Case& c : {Case{1, "箱段 I（柜头）"}, Case{2, "箱段 II"}, Case{4, "箱段 IV"}, Case{9, "箱段 IX"},
                          Case{14, "箱段 XIV"}, Case{40, "箱段 XL"}, Case{99, "箱段 XCIX"}, Case{100, "箱段 C"}}) {
        EXPECT_EQ(u8(milkrunSectionHeader(c.n)), c.header) << c.n;
    }
    // trimSpaces strips leading and trailing white space, including U+3000, U+00A0 and U+2003, but
    // keeps the U+3000 between words. An all-space string becomes empty.
    EXPECT_EQ(u8(trimSpaces(u" \t箱段 II\u3000\n")), "箱段 II") << "the ideographic space is white space too";
    EXPECT_EQ(u8(trimSpaces(u"\u00a0603-STO \u2003")), "603-STO");
    EXPECT_EQ(u8(trimSpaces(u" 箱段\u3000II ")), "箱段\u3000II") << "inner spaces stay";
    EXPECT_EQ(u8(trimSpaces(u"  ")), "");
}

TEST_F(MilkRunSheetTest, ReadsRoutesInSheetOrder) {
    MilkRunMaster m;
    // Row 1 has padded headers, a IV right after II and an extra 说明 column. The two empty rows at
    // the end close the list without raising the blank-row refusal.
    ASSERT_EQ(read(m, {{u" 箱段 I（柜头） ", u"  箱段 II", u"箱段 IV", u"说明"},
                       {u"603", u"604 ", u"605"},
                       {u"606", u"603"},
                       {u" 607", u"605", u"606", u"604"},
                       {},
                       {}}),
              "(nothing thrown)");
    // Row 2 gives 603 and 604 (trailing space trimmed) but not 605, which stands under IV. Row 4
    // keeps only " 607" → 607 and 605 from its four cells.
    EXPECT_EQ(m.routes, (Routes{{u"603", u"604"}, {u"606", u"603"}, {u"607", u"605"}}))
        << "two sections: the header IV and what stands right of it are not read; names are trimmed";
}

TEST_F(MilkRunSheetTest, RefusalsNameTheRowAndKeepTheRoutes) {
    struct Case {
        const char* name;
        BookRows rows;
        std::string detail;
    };
    // Every detail names a sheet row, counted from 1 with the header as row 1. The no-route case
    // is the only one without a row.
    const std::vector<Case> cases = {
        {"section I without the head mark", {{u"箱段 I", u"箱段 II"}, {u"603", u"604"}},
         "row 1: headers must begin with Section I (Container Head), Section II and continue consecutively as "
         "Section III, Section IV, etc."},
        {"one section", {{u"箱段 I（柜头）", u"箱段 III"}, {u"603", u"604"}},
         "row 1: headers must begin with Section I (Container Head), Section II and continue consecutively as "
         "Section III, Section IV, etc."},
        {"a gap between sections", {kThree, {u"603", u"604"}, {u"605", BookCell(), u"606"}},
         "row 3: receiver cells must be contiguous; do not leave a blank between loading sections."},
        {"a blank row between routes", {kThree, {u"603", u"604"}, {}, {u"605", u"606"}},
         "row 4: blank rows are not allowed between loading-section sequences."},
        {"one receiver", {kThree, {u"603", u"604"}, {u"605"}},
         "row 3: each loading-section sequence must contain at least two receivers."},
        {"a receiver not in the master", {kThree, {u"603", u"608"}},
         "row 2: receiver 608 is not present in the receiver master sheet."},
        {"a receiver twice", {kThree, {u"603", u"604", u"603"}},
         "row 2: receiver 603 is repeated within the loading-section sequence."},
        {"the same set in another order", {kThree, {u"603", u"604", u"605"}, {u"605", u"603", u"604"}},
         "row 3: another loading-section sequence already contains the same receiver set; keep only one loading "
         "order for a receiver set."},
        {"no route", {kThree, {}, {}}, "no valid loading-section sequences were found."},
    };
    for (const Case& c : cases) {
        MilkRunMaster m;
        // The preset route must survive each refusal, so readSheet is expected to replace routes
        // only once the whole sheet has passed.
        m.routes = {{u"A", u"B"}};
        EXPECT_EQ(read(m, c.rows), failure(c.detail)) << c.name;
        EXPECT_EQ(m.routes, (Routes{{u"A", u"B"}})) << c.name;
    }
}

TEST_F(MilkRunSheetTest, AtMostAThousandRoutes) {
    // 1000 routes of distinct receiver pairs, then one more in sheet row 1002.
    for (int i = 0; i < 50; ++i) theRcvMaster.indexOf(u"R" + u16(std::to_string(i)));
    // Pairs (a, b) with a < b over 50 receivers give 1225 distinct sets. The size guards stop once
    // the header plus 1000 rows are in, so exactly 1000 routes are written.
    BookRows rows = {kThree};
    for (int a = 0; a < 50 && rows.size() <= 1000; ++a) {
        for (int b = a + 1; b < 50 && rows.size() <= 1000; ++b) {
            rows.push_back({u"R" + u16(std::to_string(a)), u"R" + u16(std::to_string(b))});
        }
    }
    MilkRunMaster m;
    ASSERT_EQ(read(m, rows), "(nothing thrown)");
    EXPECT_EQ(m.routes.size(), 1000u);
    // The appended row becomes sheet row 1002, the 1001st route. 603/604 is a set not used before,
    // so the limit is what is refused, not a duplicate.
    rows.push_back({u"603", u"604"});
    EXPECT_EQ(read(m, rows), failure("row 1002: the Milkrun sheet supports at most 1000 loading-section sequences."));
}

TEST_F(MilkRunSheetTest, ChineseFrame) {
    // chineseUi switches both the frame and the detail to Chinese. A header-only sheet gives the
    // no-route message.
    theAccountProfile.chineseUi = true;
    MilkRunMaster m;
    EXPECT_EQ(read(m, {kThree, {u"603", u"608"}}),
              "读取 Milkrun 工作表失败：第 2 行：收货人 608 不在“收货方”工作表中。\n文件：<book>");
    EXPECT_EQ(read(m, {kThree}), "读取 Milkrun 工作表失败：没有读到有效箱段顺序。\n文件：<book>");
}

TEST_F(MilkRunSheetTest, WorkbookWithoutTheSheetOrWithoutAFile) {
    MilkRunMaster m;
    m.routes = {{u"A", u"B"}};
    const WStr book = u16((folder_ / "masterdata.xlsx").string());
    // Neither "milkrun" (lower case) nor "Milkrun2" is an exact match, so loadFromWorkbook reports
    // the Milkrun sheet as missing. Unlike readSheet's frame, this message ends with the sheet
    // position.
    writeBook(book, {{u"收货方", {{u"Rcv"}}}, {u"milkrun", {kThree, {u"603", u"604"}}}, {u"Milkrun2", {kThree, {u"603", u"604"}}}});
    EXPECT_EQ(thrownText([&] { m.loadFromWorkbook(book); }),
              "Failed to read masterdata workbook: missing sheet: Milkrun\nFile: " + u8(book) + ", 表1")
        << "the name must match exactly";
    std::filesystem::remove(std::filesystem::path(u8(book)));
    writeBook(book, {{u"收货方", {{u"Rcv"}}}, {u"Milkrun", {kThree, {u"603", u"604"}}}, {u"Milkrun2", {kThree, {u"605", u"606"}}}});
    EXPECT_EQ(thrownText([&] { m.loadFromWorkbook(book); }), "(nothing thrown)");
    // Only the exactly named Milkrun sheet is read; the 605/606 route in Milkrun2 is ignored.
    EXPECT_EQ(m.routes, (Routes{{u"603", u"604"}}));

    // load() takes its book from theAccountProfile.receiverSheet, here a path inside a folder that
    // does not exist.
    theAccountProfile.receiverSheet = ExlRef(u16((folder_ / "none" / "masterdata.xlsx").string()), 0);
    EXPECT_EQ(thrownText([&] { m.load(); }),
              "Failed to read masterdata workbook: file was not found.\nFile: " + u8(theAccountProfile.receiverSheet.path) +
                  ", 表1");
    EXPECT_EQ(m.routes, (Routes{{u"603", u"604"}})) << "a failed load keeps the routes";
    theAccountProfile.receiverSheet = ExlRef(book, 0);
    // clear() empties the routes first, so the equality after load() shows the routes came from
    // the book and not from the earlier load.
    m.clear();
    m.load();
    EXPECT_EQ(m.routes, (Routes{{u"603", u"604"}}));
}

TEST_F(MilkRunSheetTest, WrittenSheetGivesItsSequenceAndRejectsBadEdits) {
    theRcvMaster = RcvMaster();
    // This replaces SetUp's receivers with A-STO, B-STO and C-STO, so that UNKNOWN-STO is refused
    // later.
    for (const char16_t* name : {u"A-STO", u"B-STO", u"C-STO"}) theRcvMaster.indexOf(name);
    MilkRunMaster m;
    ASSERT_EQ(read(m, {kThree, {u"A-STO", u"B-STO"}, {u"A-STO", u"C-STO", u"B-STO"}}), "(nothing thrown)");
    const auto key = [](const WStr& name) { return RcvUnitKeys::make(name, false); };
    // The keys come in an order the sheet does not use. sequencesFor still returns the route for
    // that receiver set in sheet order, A, C, B, with one key per section.
    const std::vector<RpSequence> seqs = m.sequencesFor({key(u"B-STO"), key(u"A-STO"), key(u"C-STO")});
    ASSERT_EQ(seqs.size(), 1u);
    EXPECT_EQ(seqs[0], (RpSequence{{key(u"A-STO")}, {key(u"C-STO")}, {key(u"B-STO")}}));
    // B then A is the same receiver set as row 2's A, B, so the duplicate-set refusal applies.
    EXPECT_NE(read(m, {kThree, {u"A-STO", u"B-STO"}, {u"B-STO", u"A-STO"}}), "(nothing thrown)");
    EXPECT_NE(read(m, {kThree, {u"A-STO", u"B-STO"}, {u"A-STO", u"UNKNOWN-STO"}}), "(nothing thrown)");
}

TEST_F(MilkRunSheetTest, TwinsAndFixedRoutes) {
    MilkRunMaster m;
    m.routes = {{u"603", u"604"}};
    // a and ae share the receiver 603 and differ only in make's second argument.
    const RcvUnitKey a = RcvUnitKeys::make(u"603", false), ae = RcvUnitKeys::make(u"603", true),
                     b = RcvUnitKeys::make(u"604", false);
    // findRoute goes by receiver names: {603, 603 (flag set), 604} finds route 0, which is 603,
    // 604.
    EXPECT_EQ(m.findRoute({a, ae, b}), 0);
    // Under quav the flagged key gets its own section, right after its unflagged twin.
    EXPECT_EQ(m.sequencesFor({a, ae, b}), (std::vector<RpSequence>{{{a}, {ae}, {b}}}));
    EXPECT_EQ(m.findRoute({a}), std::nullopt) << "one route point never forms a milk run";
    MastersScope::useAccount(u"gort");
    // After switching to gort, the same keys put both 603 keys into one section.
    EXPECT_EQ(m.sequencesFor({a, ae, b}), (std::vector<RpSequence>{{{a, ae}, {b}}}));
    MastersScope::useAccount(u"benk");
    // load() under benk reads that account's book. The route at index 1 there has the receivers
    // 017-CDC and 015-DT.
    m.load();
    EXPECT_EQ(m.findRoute({RcvUnitKeys::make(u"017-CDC", false), RcvUnitKeys::make(u"015-DT", false)}), 1);
    // The expected figure is twice sizeof(std::vector<WStr>) for the routes the benk book gives.
    EXPECT_EQ(m.memoryBytes(), 2 * static_cast<int64_t>(sizeof(std::vector<WStr>)));
}

}  // namespace
