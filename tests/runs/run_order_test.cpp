// The pieces of the whole-order run that stand on their own: the diagnostics
// switch, the setting path, the output folder, the duration arithmetic and
// the timing line. The whole run itself is checked end to end in
// order_run_e2e_test.cpp.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "config/account_profile.h"
#include "core/text.h"
#include "runs/run_order.h"
#include "support/scoped_state.h"
#include "workbook/test_folder.h"

namespace {

// A value is off when it is unset, empty or begins with '0'; every other value is on, so " 0" is
// on because its first character is a space, and "0yes" is off.
TEST(ZOrderFileSwitch, OnForANonEmptyValueNotBeginningWithZero) {
    const struct {
        const char* value;
        bool on;
    } cases[] = {
        {nullptr, false}, {"", false}, {"0", false}, {"00", false}, {"0yes", false},
        {"1", true},      {"yes", true}, {" 0", true}, {"10", true},
    };
    for (const auto& c : cases) EXPECT_EQ(cacheDiagOn(c.value), c.on) << (c.value ? c.value : "(unset)");
}

// A '/' is added only when the data folder lacks a trailing separator. An empty folder gives the
// bare file name, and a trailing backslash counts as a separator.
TEST(ZOrderFileSetting, TheDataFolderJoinedWithSettingJson) {
    const struct {
        const char16_t* dataRoot;
        const char16_t* want;
    } cases[] = {
        {u"", u"setting.json"},
        {u"data/quav/", u"data/quav/setting.json"},
        {u"data/quav", u"data/quav/setting.json"},
        {u"data\\quav\\", u"data\\quav\\setting.json"},
    };
    for (const auto& c : cases) EXPECT_EQ(settingPathOf(c.dataRoot), c.want);
}

// Nanoseconds are divided by 1000000 and truncated toward zero, so -1999999 gives -1, not -2.
TEST(ZOrderFileDurations, TruncatedTowardZero) {
    const struct {
        int64_t ns;
        int64_t ms;
    } cases[] = {{0, 0}, {999999, 0}, {1000000, 1}, {1999999, 1}, {2500000000LL, 2500}, {-1999999, -1}};
    for (const auto& c : cases) EXPECT_EQ(wholeMs(c.ns), c.ms) << c.ns;
    // A light time of 1999 microseconds is 1 ms.
    EXPECT_EQ(microsToWholeMs(1999), 1);
    EXPECT_EQ(microsToWholeMs(999), 0);
    EXPECT_EQ(microsToWholeMs(3000), 3);
}

// The line prints totalMs as stored rather than as a sum: the five steps here add to 2390, yet the
// line shows 2391.
TEST(ZOrderFileTiming, OneLineOfTheSixDurationsWithoutALineEnd) {
    OrderFileRun run;
    run.initSolverMs = 812;
    run.csmMakeMs = 1450;
    run.gapFillMs = 0;
    run.makeEmfsMs = 37;
    run.saveFileMs = 91;
    run.totalMs = 2391;
    EXPECT_EQ(zOrderFileTimingLine(run),
              u"\n[zOrderFile][Timing] initSolver=812 ms CsmMake=1450 ms gapFill=0 ms makeEmfs=37 ms saveFile=91 ms "
              u"total=2391 ms");
}

// A fresh record has keptMode 2. oracleChecks starts as an empty object and rcvIterationsMs as an
// empty array, while runStats and bModel are null.
TEST(OrderFileRunRecord, StartsEmptyWithTheFirstResultKept) {
    const OrderFileRun run;
    EXPECT_FALSE(run.qBootOk || run.qHasCtrLoad || run.qSaved);
    EXPECT_EQ(run.keptMode, 2);
    EXPECT_EQ(run.oracleChecks, nlohmann::json::object());
    EXPECT_EQ(run.rcvIterationsMs, nlohmann::json::array());
    EXPECT_TRUE(run.runStats.is_null());
    EXPECT_TRUE(run.bModel.is_null());
    EXPECT_TRUE(run.secondAttempts.empty() && run.summaryRows.empty() && run.mdotdBeforeSave.empty());
    EXPECT_EQ(run.totalMs, 0);
}

// Members start in declaration order, so the scratch folder exists before it becomes the working
// directory. The global profile is restored after each test, and relative names in the tests
// resolve inside the scratch folder.
class UseOutputFolder : public testing::Test {
protected:
    TestFolder folder_;
    WorkingFolderScope cwd_{folder_.path()};
    ScopedRestore<AccountProfile> profile_{theAccountProfile};
};

TEST_F(UseOutputFolder, MakesTheFolderAndEndsItWithASeparator) {
    const struct {
        const char16_t* arg;
        const char16_t* profile;
        const char* made;
    } cases[] = {
        {u"out", u"out/", "out"},
        {u"a/b/c", u"a/b/c/", "a/b/c"},
        {u"kept/", u"kept/", "kept"},
        // A backslash is part of a Linux name: the folder is made as named.
        {u"win\\", u"win\\", "win\\"},
    };
    for (const auto& c : cases) {
        // The profile is reset for each case, so a case cannot pass on a value left by the one
        // before.
        theAccountProfile.outputDir = u"before/";
        useOutputFolder(c.arg);
        EXPECT_EQ(theAccountProfile.outputDir, c.profile);
        EXPECT_TRUE(std::filesystem::is_directory(c.made)) << c.made;
    }
}

TEST_F(UseOutputFolder, AnExistingFolderIsTakenAsItIs) {
    std::filesystem::create_directories("there");
    useOutputFolder(u"there");
    EXPECT_EQ(theAccountProfile.outputDir, u"there/");
}

// The folder's entry count is compared before and after, which shows that an empty argument
// creates nothing.
TEST_F(UseOutputFolder, AnEmptyTextChangesNothing) {
    theAccountProfile.outputDir = u"before/";
    const auto entries = [] { return std::distance(std::filesystem::directory_iterator("."), {}); };
    const auto before = entries();
    useOutputFolder(u"");
    EXPECT_EQ(theAccountProfile.outputDir, u"before/");
    EXPECT_EQ(entries(), before);
}

// A regular file in the path makes std::filesystem::create_directories throw. The exception keeps
// the argument as path1, and the profile is left as it was.
TEST_F(UseOutputFolder, AFolderThatCannotBeMadeThrowsAndLeavesTheProfile) {
    writeText(folder_.path() / "plain.txt", "a file, not a folder");
    theAccountProfile.outputDir = u"before/";
    try {
        useOutputFolder(u"plain.txt/out");
        FAIL() << "no exception";
    } catch (const std::filesystem::filesystem_error& e) {
        EXPECT_NE(std::string(e.what()).find("create_directories"), std::string::npos) << e.what();
        EXPECT_EQ(e.path1(), std::filesystem::path("plain.txt/out"));
    }
    EXPECT_EQ(theAccountProfile.outputDir, u"before/");
}

}  // namespace
