// The command line's own bodies: the floor-plan path beside a report, the
// exit codes of the qualification and the warm switch, and the recipe
// worker's lock across processes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "cli/guarded_commands.h"
#include "cli/recipe_cache_worker.h"
#include "config/account_profile.h"
#include "core/text.h"
#include "runs/json_file.h"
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

// A dump the writer could not put in place is a failed dump: its line and
// 4, and no report; once it went to the guard as an error and ended with 5.
// Every other error of the dump still passes to the guard.
TEST(GuardedBodies, ADumpThatCannotBeWrittenEndsWithFour) {
    TestFolder folder;
    const std::filesystem::path dir = folder.path();
    ASSERT_EQ(mkfifo((dir / "pipe.floorplan.json").c_str(), 0644), 0);
    std::filesystem::create_directories(dir / "taken.floorplan.json");
    std::ofstream(dir / "plain") << "x";
    const ShipmentAuditFn writingDump = [](int32_t, const WStr&, const WStr& path) {
        writeJsonFile(path, nlohmann::json{{"bas", nlohmann::json::array()}});
        return true;
    };
    const auto at = [&](const char* name) { return utf8ToWStr((dir / name).string()); };
    const struct {
        const char* report;
        std::string line;  // the start of the error line
    } cases[] = {
        {"pipe.json", "[VuziCli] Could not write JSON file: " + (dir / "pipe.floorplan.json").string() + "\n"},
        {"taken.json", "[VuziCli] Could not write JSON file: " + (dir / "taken.floorplan.json").string() + "\n"},
        // The report's folder cannot be made: a file stands in its place.
        {"plain/sub/q.json", "[VuziCli] filesystem error: "},
    };
    for (const auto& c : cases) {
        testing::internal::CaptureStderr();
        const int code = qualifyLkNFloorPlan(7, u"s.xlsx", at(c.report), writingDump);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(code, 4) << c.report;
        EXPECT_EQ(err.rfind(c.line, 0), 0u) << c.report << ": " << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_FALSE(std::filesystem::exists(dir / c.report)) << c.report << ": a report was written";
    }
    EXPECT_EQ(std::filesystem::symlink_status(dir / "pipe.floorplan.json").type(), std::filesystem::file_type::fifo);
    EXPECT_TRUE(std::filesystem::is_empty(dir / "taken.floorplan.json"));
    EXPECT_TRUE(std::filesystem::is_regular_file(dir / "plain"));

    // Errors that are not the dump's write: the guard's (exit 5).
    const auto throwing = [](auto error) {
        return ShipmentAuditFn([error](int32_t, const WStr&, const WStr&) -> bool { throw error; });
    };
    EXPECT_THROW(qualifyLkNFloorPlan(7, u"s.xlsx", at("q.json"),
                                     throwing(std::runtime_error("Section index out of range in s.xlsx: 4096"))),
                 std::runtime_error);
    EXPECT_THROW(qualifyLkNFloorPlan(7, u"s.xlsx", at("q.json"),
                                     throwing(std::filesystem::filesystem_error(
                                         "exists", dir / "tmp", std::make_error_code(std::errc::io_error)))),
                 std::filesystem::filesystem_error);
    EXPECT_FALSE(std::filesystem::exists(dir / "q.json"));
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
