/*
 * Tests the container master check that Boot::ContainerMaster runs on a one-sheet workbook named
 * 集装箱. It covers which accounts need a receiver column and which H7 rows are refused, with the
 * reason each refusal gives. It also covers the duplicate-ID note that other accounts get instead
 * of a failure. check selects an account, switches to English texts, writes the rows to a new file
 * and returns the thrown text with the file path replaced by "<book>", so failure can build the
 * expected text without the path. During each test, notes go to keepNote; TearDown puts the
 * earlier note writer back.
 */
#include "masterdata/container_master_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/account_profile.h"
#include "masterdata/replay_notes.h"
#include "masterdata/sheet_book.h"
#include "masters/ctr_master.h"
#include "masters/masters_fixture.h"
#include "workbook/test_folder.h"

namespace {

// Each note is kept as "source|text" for a single string comparison.
std::vector<std::string> gNotes;
void keepNote(const WStr& source, const WStr& text) { gNotes.push_back(u8(source) + "|" + u8(text)); }

class ContainerMasterCheckTest : public MastersTest {
protected:
    void SetUp() override {
        gNotes.clear();
        previous_ = setMasterdataNoteWriter(keepNote);
    }
    void TearDown() override { setMasterdataNoteWriter(previous_); }

    // Each call writes a new file (c1.xlsx, c2.xlsx, ...), and path_ keeps the latest one so that
    // a test can import it into theCtrMaster afterwards.
    WStr write(const BookRows& rows) {
        const WStr path = u16((folder_ / ("c" + std::to_string(++n_) + ".xlsx")).string());
        writeSheetBook(path, u"集装箱", rows);
        path_ = path;
        return path;
    }
    std::string check(const WStr& account, const BookRows& rows) {
        useAccount(account);
        theAccountProfile.chineseUi = false;
        const WStr path = write(rows);
        return withBookPlaceholder(thrownText([&] { Boot::ContainerMaster(ExlRef(path, 0)); }), u8(path));
    }
    std::string failure(const std::string& detail) const {
        return "Failed to read container master: " + detail + "\nFile: <book>, 表1";
    }

    TestFolder folder_;
    WStr path_;
    int n_ = 0;

private:
    MasterdataNoteWriter previous_ = nullptr;
};

const std::vector<BookCell> kH7Header = {u"型号", u"内长/mm", u"内宽/mm", u"内高/mm", u"长向裕度/mm", u"限重/kg"};

// Only quav and benk need a receiver column, and "RCV" satisfies it, so header matching ignores
// case there. A blank row right after the header leaves no data rows, because reading stops at it.
TEST_F(ContainerMasterCheckTest, ReceiverColumnOnlyForQuavAndBenk) {
    const BookRows plain = {{u"型号", u"Length", u"Width", u"Height"}, {u"40GP", 12032, 2352, 2393}};
    for (const char16_t* account : {u"vamo0", u"forp", u"gort", u"h7", u"g7", u"j7"}) {
        EXPECT_EQ(check(account, plain), "(nothing thrown)") << u8(account);
    }
    for (const char16_t* account : {u"quav", u"benk"}) {
        EXPECT_EQ(check(account, plain), failure("missing required column(s): Rcv")) << u8(account);
        EXPECT_EQ(check(account, {{u"型号", u"Length", u"Width", u"Height", u"RCV"}, {u"40GP", 12032, 2352, 2393}}),
                  "(nothing thrown)")
            << u8(account);
    }
    EXPECT_EQ(check(u"vamo0", {{u"型号", u"Width"}, {u"40GP", 2352}}),
              failure("missing required column(s): Length/内长, Height/内高"));
    EXPECT_EQ(check(u"vamo0", {{u"型号", u"Length", u"Width", u"Height"}, {}, {u"40GP", 12032, 2352, 2393}}),
              failure("no valid data rows were found."));
}

// Each case sits in sheet row 3, after a good 40HC row and before a blank row. The 40HC after the
// blank row is never read, so it does not count as a repeat. A weight limit of -1 ends the data
// instead of failing, -5 fails, and a length of 40000 is over the 32767 limit.
TEST_F(ContainerMasterCheckTest, H7RowChecks) {
    struct Case {
        const char* name;
        std::vector<BookCell> row;  // sheet row 3
        std::string detail;         // empty: passes
    };
    const std::vector<Case> cases = {
        {"a good row", {u"20GP", 5810, 2340, 2330, 150, 22000}, ""},
        {"a comment row with no size", {u"备注40HQ", 0, 0, 0}, ""},
        {"a comment row repeating an ID", {u"40HC备注", 12000, 2340, 2690, 150, 26000}, ""},
        {"Comment in English", {u"Comment: 40HC", 0}, ""},
        {"length 0", {u"20GP", 0, 2340, 2330, 150, 22000}, "row 3, Geometry: dimensions must be positive"},
        {"clearance as long as the box", {u"20GP", 5810, 2340, 2330, 5810, 22000},
         "row 3, Geometry: clearance must leave positive usable space"},
        {"weight limit -5", {u"20GP", 5810, 2340, 2330, 150, -5}, "row 3, Capacity: must not be negative"},
        {"no weight limit", {u"20GP", 5810, 2340, 2330, 150}, ""},
        {"weight limit -1 ends data", {u"20GP", 5810, 2340, 2330, 150, -1}, ""},
        {"a repeated ID", {u"40HC", 12000, 2340, 2690, 150, 26000}, "row 3, ID: must be unique"},
        {"a length beyond 16 bits", {u"53HC", 40000, 2340, 2690, 150, 26000}, "row 3, Length: must be at most 32767"},
    };
    for (const Case& c : cases) {
        const std::string got =
            check(u"h7", {kH7Header, {u"40HC", 12000, 2340, 2690, 150, 26000}, c.row, {}, {u"40HC", 0, 0, 0}});
        EXPECT_EQ(got, c.detail.empty() ? "(nothing thrown)" : failure(c.detail)) << c.name;
    }
}

// Outside H7, repeated IDs pass the check. noteDuplicateContainerIds then writes a single note,
// through the writer set in SetUp, once the master has been imported.
TEST_F(ContainerMasterCheckTest, DuplicateIdsOutsideH7AreNotedAndTheBootGoesOn) {
    EXPECT_EQ(check(u"vamo0", {{u"型号", u"内长", u"内宽", u"内高"},
                               {u"40HQ", 12032, 2352, 2698},
                               {u"20GP", 5898, 2352, 2393},
                               {u"40HQ", 12032, 2352, 2698}}),
              "(nothing thrown)");
    ASSERT_TRUE(theCtrMaster.import(ExlRef(path_, 0)));
    noteDuplicateContainerIds();
    EXPECT_EQ(gNotes, std::vector<std::string>{"Boot::ContainerMaster|Duplicate container ID(s) (boot continues; "
                                               "masterdata save will be rejected): 40HQ"});

    EXPECT_EQ(check(u"vamo0", {{u"型号", u"内长", u"内宽", u"内高"},
                               {u"B", 12032, 2352, 2698},
                               {u"A", 5898, 2352, 2393},
                               {u"B", 12032, 2352, 2698},
                               {u"A", 5898, 2352, 2393},
                               {u"C", 5898, 2352, 2393}}),
              "(nothing thrown)");
    // Repeats B, A, B, A give "A, B": each ID is listed once, in sorted order, and C, which
    // appears once, is not listed.
    ASSERT_TRUE(theCtrMaster.import(ExlRef(path_, 0)));
    EXPECT_EQ(u8(duplicateContainerIdsNote()),
              "Duplicate container ID(s) (boot continues; masterdata save will be rejected): A, B");
    theAccountProfile.chineseUi = true;
    EXPECT_EQ(u8(duplicateContainerIdsNote()), "集装箱表型号重复（启动继续；保存主数据将被拒绝）：A, B");
    // Rows the master keeps out of its lookups do not count.
    theCtrMaster.row(2).qDeleted = 1;
    theCtrMaster.row(3).qRuntimeOnly = 1;
    // Once one copy of each pair is marked deleted or runtime-only, no repeat is left, the text is
    // empty, and no note is written.
    EXPECT_EQ(u8(duplicateContainerIdsNote()), "");
    gNotes.clear();
    noteDuplicateContainerIds();
    EXPECT_TRUE(gNotes.empty());
}

// Only codes 1 to 3 have a reason; 0, 4 and negative codes give empty text.
TEST_F(ContainerMasterCheckTest, GeometryReasons) {
    EXPECT_EQ(u8(geometryReasonText(0)), "");
    EXPECT_EQ(u8(geometryReasonText(1)), "dimensions must be positive");
    EXPECT_EQ(u8(geometryReasonText(2)), "clearance must leave positive usable space");
    EXPECT_EQ(u8(geometryReasonText(3)), "nose/door settings must leave positive usable space");
    EXPECT_EQ(u8(geometryReasonText(4)), "");
    EXPECT_EQ(u8(geometryReasonText(-1)), "");
}

// 备注 or 注释 anywhere in the ID, or the exact word "Comment", marks a comment ID. "comment 40HQ" and
// an empty ID do not.
TEST_F(ContainerMasterCheckTest, CommentIds) {
    struct Case {
        const char16_t* id;
        bool comment;
    };
    for (const Case& c : {Case{u"备注40HQ", true}, Case{u"40HQ注释", true}, Case{u"Comment", true},
                          Case{u"comment 40HQ", false}, Case{u"40HQ", false}, Case{u"", false}}) {
        EXPECT_EQ(isCommentId(c.id), c.comment) << u8(c.id);
    }
}

}  // namespace
