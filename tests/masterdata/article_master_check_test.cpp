/*
 * Checks the article master read against hand-made workbooks. Each call writes the rows as the
 * first sheet of a new workbook, loads it through Boot::ArticleMaster under an account, and
 * compares the thrown text with the expected failure. The required columns depend on the account,
 * and the h7 and g7 row rules cover signs, the 32767 size limit, end markers and unique names.
 */
#include "masterdata/article_master_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/account_profile.h"
#include "masterdata/replay_notes.h"
#include "masterdata/sheet_book.h"
#include "masters/masters_fixture.h"
#include "workbook/test_folder.h"

namespace {

class ArticleMasterCheckTest : public MastersTest {
protected:
    // Writes the sheet as the first sheet of a new workbook and runs the
    // check under the account; what it threw, or "(nothing thrown)".
    std::string check(const WStr& account, const BookRows& rows) {
        useAccount(account);
        // English messages are forced so the expected failures stay in English until a test
        // switches them.
        theAccountProfile.chineseUi = false;
        // Each call uses a fresh file name from the counter, and path_ keeps the last one so a
        // test can load it again.
        const WStr path = u16((folder_ / ("a" + std::to_string(++n_) + ".xlsx")).string());
        writeSheetBook(path, u"产品表", rows);
        path_ = path;
        // The book's path in the message is replaced by a placeholder so expectations do not
        // depend on the test folder.
        return withBookPlaceholder(thrownText([&] { Boot::ArticleMaster(ExlRef(path, 0)); }), u8(path));
    }
    std::string failure(const std::string& detail) const {
        return "Failed to read article master: " + detail + "\nFile: <book>, 表1";
    }

    TestFolder folder_;
    WStr path_;
    int n_ = 0;
};

// The unit-load header without its split column, with a matching data row.
const std::vector<BookCell> kUnitLoadNoSplit = {u"货号",   u"中文简称", u"中文全称", u"英文全称", u"标托件数", u"标托长",
                                                u"标托宽", u"标托高",   u"标托重",   u"承重",     u"托盘高",   u"托盘重"};
const std::vector<BookCell> kUnitLoadRow = {70412213, u"书架", u"五层书架", u"Bookcase", 10, 1900, 1000, 1500,
                                            405,      900,     150,        25};
const std::vector<BookCell> kH7Header = {u"货名", u"长/mm", u"宽/mm", u"高/mm", u"质量/kg", u"承重/kg"};

TEST_F(ArticleMasterCheckTest, RequiredGroupsFollowTheEditionAndTheAccount) {
    // vamo0 needs only the split column, while gort also needs five split-detail columns. Adding
    // the split column lets the vamo0 book pass, j7 needs only a name and sizes, h7 also needs
    // weight and capacity, and g7 needs Upright.
    EXPECT_EQ(check(u"vamo0", {kUnitLoadNoSplit, kUnitLoadRow}),
              failure("missing required column(s): Split/拆托"));
    EXPECT_EQ(check(u"gort", {kUnitLoadNoSplit, kUnitLoadRow}),
              failure("missing required column(s): Split/拆托, 是否拆托, 拆托1件数, 拆托2件数, 拆托1高, 拆托2高"));
    std::vector<BookCell> header = kUnitLoadNoSplit;
    std::vector<BookCell> data = kUnitLoadRow;
    header.push_back(u"拆托");
    data.push_back(u"2");
    EXPECT_EQ(check(u"vamo0", {header, data}), "(nothing thrown)");
    EXPECT_EQ(check(u"j7", {{u"中文简称", u"Length", u"Width", u"Height"}, {u"餐椅", 600, 500, 450}}),
              "(nothing thrown)");
    EXPECT_EQ(check(u"h7", {{u"货名", u"长/mm", u"宽/mm", u"高/mm"}, {u"标托A全", 1219, 1067, 800}}),
              failure("missing required column(s): Weight/重, Capacity/承重"));
    EXPECT_EQ(check(u"g7", {{u"Name", u"Length", u"Width", u"Height"}, {u"沙发箱", 2100, 950, 900}}),
              failure("missing required column(s): Upright"));
}

TEST_F(ArticleMasterCheckTest, FirstDataRowMustHoldAKey) {
    // An empty first data row yields no data rows at all, though a later row holds values.
    EXPECT_EQ(check(u"h7", {kH7Header, {}, {u"标托A全", 1219, 1067, 800, 300, 800}}),
              failure("no valid data rows were found."));
    EXPECT_EQ(check(u"g7", {{u"Length", u"Width", u"Height", u"Upright"}, {2100, 950, 900, u"YES"}}),
              failure("missing required column(s): Name"));
    theAccountProfile.chineseUi = true;
    // The last book is loaded directly with Chinese messages on, so the message names the real
    // path.
    EXPECT_EQ(thrownText([&] { Boot::ArticleMaster(ExlRef(path_, 0)); }),
              "读取产品表失败：缺少必要列：Name\n文件：" + u8(path_) + ", 表1");
}

TEST_F(ArticleMasterCheckTest, H7RowChecks) {
    struct Case {
        const char* name;
        std::vector<BookCell> fourthRow;  // sheet row 5
        std::string detail;               // empty: passes
    };
    const std::vector<Case> cases = {
        {"a good row", {u"标托D", 1067, 1067, 950, 350, 1200}, ""},
        {"height 0", {u"标托D", 1067, 1067, 0, 350, 1200}, "row 5, Height: must be positive"},
        {"negative width", {u"标托D", 1067, -5, 950, 350, 1200}, "row 5, Width: must be positive"},
        {"a name met before", {u"标托B", 1067, 1067, 950, 350, 1200}, "row 5, Name: must be unique"},
        {"weight -1 ends data", {u"标托D", 1067, 1067, 950, -1, 1200}, "row 5, Weight: must not be empty"},
        {"no weight", {u"标托D", 1067, 1067, 950, BookCell(), 1200}, "row 5, Weight: must not be empty"},
        {"weight -0.5 rounds to the end marker", {u"标托D", 1067, 1067, 950, -0.5, 1200},
         "row 5, Weight: must not be empty"},
        {"negative weight", {u"标托D", 1067, 1067, 950, -2.5, 1200}, "row 5, Weight: must not be negative"},
        {"no capacity", {u"标托D", 1067, 1067, 950, 350}, "row 5, Capacity: must not be empty"},
        {"negative capacity", {u"标托D", 1067, 1067, 950, 350, -3}, "row 5, Capacity: must not be negative"},
        {"a length beyond 16 bits", {u"标托D", 32768, 1067, 950, 350, 1200}, "row 5, Length: must be at most 32767"},
        {"one that would wrap to 0", {u"标托D", 1067, 1067, 65536, 350, 1200}, "row 5, Height: must be at most 32767"},
        {"the largest size", {u"标托D", 32767, 1067, 950, 350, 1200}, ""},
    };
    for (const Case& c : cases) {
        // Data stops at the empty row, so the later row with a repeated name and bad values is
        // never checked. Weight -1, or -0.5 rounded to -1, reads as empty, while -2.5 is negative.
        const std::string got = check(u"h7", {kH7Header,
                                              {u"标托A", 1219, 1067, 800, 300, 800},
                                              {u"标托B", 1200, 1000, 780, 220, 750},
                                              {u"标托C", 1165, 1165, 1000, 230, 720},
                                              c.fourthRow,
                                              {},
                                              {u"标托A", 0, 0, 0, -9, -9}});
        EXPECT_EQ(got, c.detail.empty() ? "(nothing thrown)" : failure(c.detail)) << c.name;
    }
}

TEST_F(ArticleMasterCheckTest, G7RowChecks) {
    const std::vector<BookCell> header = {u"Name", u"Length", u"Width", u"Height", u"Weight/kg", u"Upright"};
    struct Case {
        const char* name;
        BookCell weight;
        std::string detail;
    };
    const std::vector<Case> cases = {
        {"no weight", BookCell(), ""},
        {"weight -1 is an end marker", -1, ""},
        {"weight -2", -2, "row 3, Weight: must not be negative"},
        {"weight 0", 0, ""},
    };
    for (const Case& c : cases) {
        // Sheet row 3 is the second data row. For g7, a missing weight, -1 and 0 all pass and only
        // -2 is refused.
        const std::string got =
            check(u"g7", {header, {u"沙发箱", 2100, 950, 900, 55, u"YES"}, {u"茶几箱", 1200, 650, 220, c.weight, u"NO"}});
        EXPECT_EQ(got, c.detail.empty() ? "(nothing thrown)" : failure(c.detail)) << c.name;
    }
    EXPECT_EQ(check(u"g7", {header, {u"沙发箱", 2100, 0, 900, 55, u"YES"}}), failure("row 2, Width: must be positive"));
    EXPECT_EQ(check(u"g7", {header, {u"沙发箱", 2100, 950, 40000, 55, u"YES"}}),
              failure("row 2, Height: must be at most 32767"));
    EXPECT_EQ(check(u"g7", {header, {u"沙发箱", 2100, 950, 900, 55, u"YES"}, {u"沙发箱", 2100, 950, 900, 55, u"YES"}}),
              failure("row 3, Name: must be unique"));
}

TEST_F(ArticleMasterCheckTest, G7NameColumnIsTheLeftmostHeaderHoldingANameText) {
    // "产品名称" contains "名": its column is the key, whose names differ,
    // while the "货名" column repeats one.
    const std::vector<BookCell> header = {u"产品名称", u"货名", u"Length", u"Width", u"Height", u"Upright"};
    // The key is the first column, whose names differ, so the repeated 货名 values pass; swapping
    // the columns repeats the key and fails.
    EXPECT_EQ(check(u"g7", {header, {u"沙发箱", u"同名", 2100, 950, 900, u"YES"}, {u"茶几箱", u"同名", 1200, 650, 220, u"NO"}}),
              "(nothing thrown)");
    EXPECT_EQ(check(u"g7", {header, {u"同名", u"沙发箱", 2100, 950, 900, u"YES"}, {u"同名", u"茶几箱", 1200, 650, 220, u"NO"}}),
              failure("row 3, Name: must be unique"));
}

}  // namespace
