#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "config/account_profile.h"
#include "core/retired_lattice.h"

namespace {

std::string refusalText(const WStr& path) {
    try {
        throwRetiredLatticeError(path);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "(nothing thrown)";
}

const std::string kEnglish =
    "This file was saved by the retired 0.1-inch calculation lattice build. Its lengths are lattice ticks, not "
    "millimetres, so opening it as millimetres would rescale every dimension. Re-export its source specifications "
    "from the build that produced it and save again.";
const std::string kChinese =
    "此文件由已停用的 0.1 英寸计算网格版本保存（DualIntegerLatticeV1），其中的长度是网格刻度而不是毫米，"
    "按毫米打开会使全部尺寸改变。请用保存它的那个版本导出原始尺寸后重新保存。";

TEST(RetiredLattice, WorkbookPathFramesTheRefusal) {
    const AccountProfile saved = theAccountProfile;
    theAccountProfile.chineseUi = false;
    EXPECT_EQ(refusalText(WStr()), kEnglish);
    EXPECT_EQ(refusalText(u"data/acct/masterdata.xlsx"),
              "Failed to read workbook: " + kEnglish + "\nFile: data/acct/masterdata.xlsx, 表1");
    theAccountProfile.chineseUi = true;
    EXPECT_EQ(refusalText(WStr()), kChinese);
    EXPECT_EQ(refusalText(u"data/acct/masterdata.xlsx"),
              "读取文件失败：" + kChinese + "\n文件：data/acct/masterdata.xlsx, 表1");
    theAccountProfile = saved;
}

}  // namespace
