/*
 * Tests the header helpers that the masterdata readers share. findColContaining returns the
 * leftmost header containing any table text, matching case-sensitively. noteDuplicateHeaders
 * reports repeated headers through the note writer. requireHeaderGroups and checkUniqueKeyCell
 * throw framed errors with 1-based spreadsheet rows. SetUp routes notes into gNotes and selects
 * English, and TearDown puts the earlier writer back.
 */
#include "masterdata/header_groups.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "config/account_profile.h"
#include "core/text.h"
#include "masterdata/header_synonyms.h"
#include "masterdata/replay_notes.h"
#include "masterdata/sheet_book.h"
#include "support/scoped_state.h"
#include "workbook/test_folder.h"

namespace {

// The notes written while a test runs, "tag|text" each.
std::vector<std::string> gNotes;
// Stores each note as "tag|text" so one string comparison checks both the source and the message.
void keepNote(const WStr& source, const WStr& text) { gNotes.push_back(u8(source) + "|" + u8(text)); }

class HeaderGroupsTest : public testing::Test {
protected:
    void SetUp() override {
        gNotes.clear();
        previous_ = setMasterdataNoteWriter(keepNote);
        theAccountProfile.chineseUi = false;
    }
    void TearDown() override { setMasterdataNoteWriter(previous_); }

    TestFolder folder_;

private:
    MasterdataNoteWriter previous_ = nullptr;
    ScopedRestore<AccountProfile> profile_{theAccountProfile};
};

// Pads the header row to 100 entries with empty texts, so the helpers see a wide row mostly made
// of blanks.
std::vector<WStr> row(std::initializer_list<const char16_t*> texts) {
    std::vector<WStr> headers(texts.begin(), texts.end());
    headers.resize(100);
    return headers;
}

TEST_F(HeaderGroupsTest, LeftmostContainingHeaderWins) {
    struct Case {
        const char* name;
        std::vector<WStr> headers;
        std::vector<WStr> table;
        int32_t col;
    };
    // Matching is by containment, so 托盘高 matches 高 in column 2 before the later 标托高. A leading
    // space still contains the text, but LENGTH does not contain Length.
    const std::vector<Case> cases = {
        {"托盘高 contains 高", row({u"货号", u"名", u"托盘高", u"x", u"y", u"标托高"}), ulHeightHeaders(), 2},
        {"Length with a unit in brackets", row({u"Name", u"Length (mm)"}), ulLengthHeaders(), 1},
        {"the same for G7", row({u"Name", u"Length (mm)"}), g7LengthHeaders(), 1},
        {"capitals match no table text", row({u"Name", u"LENGTH (mm)"}), ulLengthHeaders(), -1},
        {"nor in G7", row({u"Name", u"LENGTH (mm)"}), g7LengthHeaders(), -1},
        {"a leading space still contains the text", row({u"x", u" 标托高", u"标托高"}), ulHeightHeaders(), 1},
        {"two Rcv columns: the left one", row({u"Rcv", u"限重", u"Rcv"}), std::vector<WStr>{u"Rcv"}, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(findColContaining(c.headers, c.table), c.col) << c.name;
}

TEST_F(HeaderGroupsTest, DuplicateHeadersAreNotedOnceEachInCodeUnitOrder) {
    struct Case {
        const char* name;
        std::vector<WStr> headers;
        std::string note;  // empty: no note
    };
    // The leading space lets the sheet name join the explanation directly.
    const std::string why =
        " duplicate header(s) (first column is used, the rest are ignored; rename or remove the extras): ";
    // Each repeated text is named once, in code-unit order, so Rcv (Latin) comes before 限重. Empty
    // header cells are never counted as repeats, and a leading space makes a different text.
    const std::vector<Case> cases = {
        {"no repeat", row({u"Rcv", u"限重", u"R_Cty"}), ""},
        {"a leading space makes another text", row({u" 标托高", u"标托高"}), ""},
        {"Rcv twice", row({u"Rcv", u"限重", u"Rcv"}), "receiver master" + why + "Rcv"},
        {"thrice and two texts", row({u"限重", u"Rcv", u"限重", u"Rcv", u"限重"}), "receiver master" + why + "Rcv, 限重"},
        {"empty texts never repeat", row({u"", u"Rcv", u""}), ""},
    };
    for (const Case& c : cases) {
        gNotes.clear();
        // The first argument becomes the note tag; the English sheet name opens the note while the
        // UI is English.
        noteDuplicateHeaders(u"Boot::ReceiverMaster", u"收货方表", u"receiver master", c.headers);
        if (c.note.empty()) {
            EXPECT_TRUE(gNotes.empty()) << c.name;
        } else {
            EXPECT_EQ(gNotes, std::vector<std::string>{"Boot::ReceiverMaster|" + c.note}) << c.name;
        }
    }
    theAccountProfile.chineseUi = true;
    EXPECT_EQ(u8(duplicateHeadersNote(u"集装箱表", u"container master", row({u"型号", u"型号"}))),
              "集装箱表表头重复（读取按最先一列，其余忽略；请改名或移除多余列）：型号");
}

TEST_F(HeaderGroupsTest, EveryMissingGroupIsNamedInGroupOrder) {
    const ExlRef ref(u"book.xlsx", 0);
    const std::vector<HeaderGroup> groups = {
        {u"ID/型号", {u"型号", u"ID"}},
        {u"Length/内长", {u"内长", u"Length"}},
        {u"Width/内宽", {u"内宽", u"Width"}},
        {u"Height/内高", {u"内高", u"Height"}},
    };
    // A group is met by any one of its texts. The missing groups are listed in group order, so
    // Length/内长 comes before Height/内高.
    EXPECT_EQ(thrownText([&] {
                  requireHeaderGroups(ref, u"集装箱表", u"container master", row({u"型号", u"Width"}), groups);
              }),
              "Failed to read container master: missing required column(s): Length/内长, Height/内高\nFile: "
              "book.xlsx, 表1");
    EXPECT_NO_THROW(requireHeaderGroups(ref, u"集装箱表", u"container master",
                                        row({u"Height", u"ID", u"Length", u"Width"}), groups));
}

TEST_F(HeaderGroupsTest, RepeatedKeyFailsWithTheSpreadsheetRowNumber) {
    const WStr path = u16((folder_ / "keys.xlsx").string());
    // The sheet holds the header Name, then A, B, a repeated A, an empty cell and the number 40,
    // in row indexes 1 to 5.
    writeSheetBook(path, u"s", {{u"Name"}, {u"A"}, {u"B"}, {u"A"}, {u""}, {40}});
    const ExlRef ref(path, 0);
    Exl book(ref);
    struct Case {
        const char* name;
        const char16_t* label;
        const char16_t* sheetEn;
    };
    for (const Case& c : {Case{"article", u"Name", u"article master"}, Case{"container", u"ID", u"container master"}}) {
        std::vector<WStr> seen;
        // seen belongs to the caller and gathers accepted keys across calls; a repeat or an empty
        // key throws.
        checkUniqueKeyCell(book, ref, u"表", c.sheetEn, 1, 0, c.label, seen);
        checkUniqueKeyCell(book, ref, u"表", c.sheetEn, 2, 0, c.label, seen);
        EXPECT_EQ(seen, (std::vector<WStr>{u"A", u"B"})) << c.name;
        // Index 3 is reported as row 4, because sheet rows count from one and the header is row 1.
        EXPECT_EQ(thrownText([&] { checkUniqueKeyCell(book, ref, u"表", c.sheetEn, 3, 0, c.label, seen); }),
                  "Failed to read " + u8(c.sheetEn) + ": row 4, " + u8(c.label) + ": must be unique\nFile: " +
                      u8(path) + ", 表1")
            << c.name;
        EXPECT_EQ(thrownText([&] { checkUniqueKeyCell(book, ref, u"表", c.sheetEn, 4, 0, c.label, seen); }),
                  "Failed to read " + u8(c.sheetEn) + ": row 5, " + u8(c.label) + ": must not be empty\nFile: " +
                      u8(path) + ", 表1")
            << c.name;
    }
    std::vector<WStr> seen;
    // A fresh list shows the number cell read as the text "40".
    checkUniqueKeyCell(book, ref, u"表", u"t", 5, 0, u"ID", seen);
    EXPECT_EQ(seen, std::vector<WStr>{u"40"}) << "a number key reads as its integer text";
}

TEST_F(HeaderGroupsTest, RowErrorReasonIsEnglishInBothFrames) {
    const ExlRef ref(u"m.xlsx", 1);
    // Row index 4 reads as row 5 and sheet index 1 as 表2. The reason stays in English in both
    // language frames.
    EXPECT_EQ(thrownText([&] { throwMasterdataRowError(ref, u"产品表", u"article master", 4, u"Height", u"must be positive"); }),
              "Failed to read article master: row 5, Height: must be positive\nFile: m.xlsx, 表2");
    theAccountProfile.chineseUi = true;
    EXPECT_EQ(thrownText([&] { throwMasterdataRowError(ref, u"产品表", u"article master", 4, u"Height", u"must be positive"); }),
              "读取产品表失败：row 5, Height: must be positive\n文件：m.xlsx, 表2");
}

}  // namespace
