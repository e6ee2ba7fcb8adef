// The command line's own bodies: the floor-plan path beside a report, the
// exit codes of the qualification and the warm switch, and the recipe
// worker's lock across processes.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "cli/guarded_commands.h"
#include "cli/recipe_cache_worker.h"
#include "config/account_profile.h"
#include "core/text.h"
#include "support/scoped_state.h"
#include "workbook/test_folder.h"

namespace {

TEST(FloorPlanPath, TheReportsExtensionIsReplaced) {
    const struct {
        const char16_t* report;
        const char16_t* floorPlan;
    } cases[] = {
        {u"out/report.json", u"out/report.floorplan.json"},
        {u"out\\report.json", u"out\\report.floorplan.json"},
        {u"out/report", u"out/report.floorplan.json"},
        {u"rep", u"rep.floorplan.json"},
        {u".json", u".json.floorplan.json"},  // the only dot is the first character
        {u"a.b/c", u"a.b/c.floorplan.json"},  // a dot in a folder is no extension
        {u"r.json:stream", u"r.floorplan.json"},
        {u"x:y.z", u"x.floorplan.json"},
        {u"dir/..", u"dir/...floorplan.json"},
        {u"x.", u"x.floorplan.json"},
        {u"dir/", u"dir/.floorplan.json"},
    };
    for (const auto& c : cases) EXPECT_EQ(floorPlanPathOf(c.report), c.floorPlan) << wstrToUtf8(c.report);
}

TEST(GuardedBodies, QualificationAndWarmSwitchExitCodes) {
    TestFolder folder;
    WStr asked;
    const WStr report = utf8ToWStr((folder.path() / "q.json").string());
    EXPECT_EQ(qualifyLkNFloorPlan(7, u"s.xlsx", report,
                                  [&](int32_t, const WStr&, const WStr& path) {
                                      asked = path;
                                      return false;
                                  }),
              4);
    EXPECT_EQ(asked, utf8ToWStr((folder.path() / "q.floorplan.json").string()));
    // A dump that reports success but left no readable floor plan: the
    // qualification's error goes to the command's guard.
    EXPECT_THROW(qualifyLkNFloorPlan(7, u"s.xlsx", report, [](int32_t, const WStr&, const WStr&) { return true; }),
                 std::runtime_error);
    const auto warm = [](bool passed) {
        return [passed](int32_t, const WStr&, const WStr&, const WStr&) { return passed; };
    };
    EXPECT_EQ(runLkNWarmSwitch(7, u"o", u"out", u"r", warm(true)), 0);
    EXPECT_EQ(runLkNWarmSwitch(7, u"o", u"out", u"r", warm(false)), 1) << "1, not 4";
}

// Whether a child process gets the account's lock in the folder.
bool childGetsLock(int32_t account, const WStr& folder) {
    const pid_t pid = fork();
    if (pid == 0) {
        RecipeCookerLock lock(account, folder);
        _exit(lock.owned ? 0 : (lock.status == 0 ? 1 : 2));
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(RecipeCookerLock, OneWorkerPerAccountAcrossProcesses) {
    TestFolder folder;
    const WStr dir = utf8ToWStr(folder.path().string());
    {
        RecipeCookerLock first(5, dir);
        ASSERT_TRUE(first.owned);
        EXPECT_EQ(first.status, 0);
        EXPECT_TRUE(std::filesystem::exists(folder.path() / "QX5_G7RecipeCooker_5.lock"));
        EXPECT_FALSE(childGetsLock(5, dir)) << "a second worker of the account stops";
        EXPECT_TRUE(childGetsLock(6, dir)) << "another account's worker is not excluded";
        RecipeCookerLock again(5, dir);
        EXPECT_FALSE(again.owned);
        EXPECT_EQ(again.status, 0);
    }
    EXPECT_TRUE(childGetsLock(5, dir)) << "free again after release";
    EXPECT_EQ(RecipeCookerLock::fileName(-3), "QX5_G7RecipeCooker_-3.lock");
}

TEST(RecipeCookerLock, AFolderThatCannotBeMadeIsStatusFour) {
    TestFolder folder;
    std::ofstream(folder.path() / "file") << "x";
    RecipeCookerLock lock(5, utf8ToWStr((folder.path() / "file" / "sub").string()));
    EXPECT_FALSE(lock.owned);
    EXPECT_EQ(lock.status, 4);
}

TEST(RecipeCacheWorker, ASecondWorkerExitsAtOnceWithoutBooting) {
    TestFolder folder;
    WorkingFolderScope cwd(folder.path());
    ScopedRestore<AccountProfile> profile(theAccountProfile);
    int32_t g7 = 0;
    ASSERT_TRUE(accountIdFromCode(u"g7", g7));
    RecipeCookerLock running(g7);
    ASSERT_TRUE(running.owned);
    const AccountProfile before = theAccountProfile;
    EXPECT_EQ(G7RecipeCacheWorker(g7), 0);
    EXPECT_TRUE(theAccountProfile == before) << "no boot";
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path() / "tmp")) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 1u) << "only the lock file";
}

}  // namespace
