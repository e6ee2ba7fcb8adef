/*
 * Checks Boot::ReceiverMaster against small receiver sheets named 收货方, each written to a new
 * numbered file. check() selects the quav account and the message language, then returns what the
 * check threw, with the path shown as <book>. Each case therefore compares the whole message,
 * including the trailing sheet position ", 表1". The cases show that required columns are found by
 * header name in any order, and that an empty first data row means no data.
 */
#include "masterdata/receiver_master_check.h"

#include <gtest/gtest.h>

#include <string>

#include "config/account_profile.h"
#include "masterdata/sheet_book.h"
#include "masters/masters_fixture.h"
#include "workbook/test_folder.h"

namespace {

class ReceiverMasterCheckTest : public MastersTest {
protected:
    std::string check(const BookRows& rows, bool chinese = false) {
        useAccount(u"quav");
        theAccountProfile.chineseUi = chinese;
        path_ = u16((folder_ / ("r" + std::to_string(++n_) + ".xlsx")).string());
        writeSheetBook(path_, u"收货方", rows);
        return withBookPlaceholder(thrownText([&] { Boot::ReceiverMaster(ExlRef(path_, 0)); }), u8(path_));
    }
    std::string failure(const std::string& detail) const {
        return "Failed to read receiver master: " + detail + "\nFile: <book>, 表1";
    }

    TestFolder folder_;
    WStr path_;
    int n_ = 0;
};

TEST_F(ReceiverMasterCheckTest, Cases) {
    struct Case {
        const char* name;
        BookRows rows;
        std::string detail;  // empty: passes
    };
    const std::vector<Case> cases = {
        {"columns in any order", {{u"R_Cty", u"限重", u"收货方名称", u"Rcv"}, {u"SE", 24000, u"哥德堡门店", u"603-STO"}}, ""},
        {"only Rcv", {{u"Rcv"}, {u"603-STO"}}, "missing required column(s): 限重, R_Cty"},
        {"ERcv holds Rcv and is the key column",
         {{u"ERcv", u"限重", u"R_Cty", u"Rcv"}, {BookCell(), 24000, u"SE", u"603-STO"}},
         "no valid data rows were found."},
        {"ERcv with data", {{u"ERcv", u"限重", u"R_Cty", u"Rcv"}, {u"603-STO", 24000, u"SE"}}, ""},
        {"first data row empty", {{u"Rcv", u"限重", u"R_Cty"}, {}, {u"603-STO", 24000, u"SE"}},
         "no valid data rows were found."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(check(c.rows), c.detail.empty() ? "(nothing thrown)" : failure(c.detail)) << c.name;
    }
    // A first data row reading END also leaves no data rows. The missing-file check below still
    // runs with chineseUi true, as set by this call.
    EXPECT_EQ(check({{u"Rcv", u"限重", u"R_Cty"}, {u"END"}}, true),
              "读取收货方表失败：没有读到有效数据行。\n文件：<book>, 表1");
    path_ = u16((folder_ / "missing.xlsx").string());
    EXPECT_EQ(thrownText([&] { Boot::ReceiverMaster(ExlRef(path_, 0)); }),
              "读取收货方表失败：找不到文件。\n文件：" + u8(path_) + ", 表1");
}

}  // namespace
