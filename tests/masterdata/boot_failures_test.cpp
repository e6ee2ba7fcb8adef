// A boot that fails on damaged master data names the workbook and sheet on
// the second line of its reason, also when the failing read has a text of its
// own that names no workbook (a length cell, an article number, a split
// count): "[VuziCli] 读取产品表失败：<the reader's text>" and
// "文件：data/quav/masterdata.xlsx, 表1". Each account folder is a copy of the
// shipped quav data with one cell changed, booted by "--boot" in process.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "cli/run_cli.h"
#include "core/text.h"
#include "support/boot_scope.h"
#include "support/cli_run.h"
#include "support/source_dir.h"
#include "workbook/exl.h"

namespace fs = std::filesystem;

namespace {

class DamagedMasterdataBoot : public BootScopeTest {
protected:
    // The quav data folder below the working folder, its master data
    // workbook's sheet edited.
    void quavWith(const WStr& sheet, const std::function<void(Exl&)>& edit) {
        const fs::path data = folder_.path() / "data";
        fs::remove_all(data);
        fs::create_directories(data);
        fs::copy(fs::path(VUZI_SOURCE_DIR) / "data/quav", data / "quav", fs::copy_options::recursive);
        Exl book(ExlRef(utf8ToWStr((data / "quav/masterdata.xlsx").string()), 0));
        book.selectSheet(sheet);
        ASSERT_EQ(book.currentSheetName(), sheet);
        edit(book);
        ASSERT_TRUE(book.save());
    }
};

TEST_F(DamagedMasterdataBoot, EveryFailedReadNamesTheWorkbookOnTheSecondLine) {
    const std::string articles = "\n文件：data/quav/masterdata.xlsx, 表1\n";
    const struct {
        const char* what;
        WStr sheet;
        std::function<void(Exl&)> edit;
        std::string err;
    } cases[] = {
        {"a pallet height that is no length", u"产品表",
         [](Exl& b) {
             ASSERT_EQ(b.getText(0, 10), u"托盘高");
             b.setText(1, 10, u"x");
         },
         "[VuziCli] 读取产品表失败：Invalid workbook length at row 2, column 11." + articles},
        {"an article number that is no number", u"产品表",
         [](Exl& b) {
             ASSERT_EQ(b.getText(0, 0), u"货号");
             b.setText(1, 0, u"x");
         },
         "[VuziCli] 读取产品表失败：主数据第 2 行的货号“x”不是整数（invalid stoi argument）。" + articles},
        {"a split count past 32 bits", u"产品表",
         [](Exl& b) {
             ASSERT_EQ(b.getText(0, 12), u"拆托");
             b.setNumber(1, 12, 1e30);
         },
         "[VuziCli] 读取产品表失败：stoi argument out of range" + articles},
        {"a container length that is no length", u"集装箱",
         [](Exl& b) {
             ASSERT_EQ(b.getText(0, 3), u"内长");
             b.setText(2, 3, u"x");
         },
         "[VuziCli] 读取集装箱表失败：Invalid workbook length at row 3, column 4.\n"
         "文件：data/quav/masterdata.xlsx, 表2\n"},
        // A failure that named its workbook already keeps its text.
        {"no article numbers at all", u"产品表",
         [](Exl& b) { b.setText(0, 0, u"x"); },
         "[VuziCli] 读取产品表失败：缺少必要列：Art_No/货号" + articles},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        quavWith(c.sheet, c.edit);
        const CliRun r = runCliCaptured({u"--boot", u"quav"});
        EXPECT_EQ(r.code, 0);
        EXPECT_NE(r.out.find("[BootProfile] ok=0 account=quav "), std::string::npos) << r.out;
        EXPECT_EQ(r.err, c.err);
    }
}

}  // namespace
