/*
 * Checks the refusal message for files saved by the retired lattice build. The test flips the UI
 * language on the shared account profile and reads the message in each language.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "config/account_profile.h"
#include "core/retired_lattice.h"

namespace {

// Returns the message of the runtime_error that throwRetiredLatticeError raises. If nothing is
// thrown, the fallback text turns that into a plain mismatch rather than an escaped exception.
std::string refusalText() {
    try {
        throwRetiredLatticeError();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "(nothing thrown)";
}

TEST(RetiredLattice, RefusalExplainsInTheUiLanguage) {
    // The profile is global, so it is copied here and put back at the end. Later tests then see
    // the original language.
    const AccountProfile saved = theAccountProfile;
    theAccountProfile.chineseUi = false;
    EXPECT_EQ(refusalText(),
              "This file was saved by the retired 0.1-inch calculation lattice build. Its lengths are lattice ticks, "
              "not millimetres, so opening it as millimetres would rescale every dimension. Re-export its source "
              "specifications from the build that produced it and save again.");
    theAccountProfile.chineseUi = true;
    EXPECT_EQ(refusalText(),
              "此文件由已停用的 0.1 英寸计算网格版本保存（DualIntegerLatticeV1），其中的长度是网格刻度而不是毫米，"
              "按毫米打开会使全部尺寸改变。请用保存它的那个版本导出原始尺寸后重新保存。");
    theAccountProfile = saved;
}

}  // namespace
