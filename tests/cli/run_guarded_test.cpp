/*
 * Covers runGuarded, accountFromArg and the exits of the boot command. guard runs a body under
 * runGuarded with a fallback message and failure code 2, and captures stderr. bootH7In runs
 * "--boot h7" in a given folder, and the account profile, settings and working folder are restored
 * afterwards. The boot tests check that a failed boot still exits 0 with its profile line, while a
 * census that cannot walk the tmp folder exits 1.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli/run_cli.h"
#include "cli/run_guarded.h"
#include "config/account_profile.h"
#include "config/settings.h"
#include "core/debug_log.h"
#include "session/replay_session_state.h"
#include "support/scoped_state.h"
#include "workbook/test_folder.h"

namespace {

struct Guarded {
    int code;
    std::string err;
};

Guarded guard(const std::function<int()>& body) {
    testing::internal::CaptureStderr();
    // The text is used only when the exception carries no message of its own, and 2 is returned
    // for any exception.
    const int code = runGuarded("Order file compute failed", 2, body);
    return {code, testing::internal::GetCapturedStderr()};
}

}  // namespace

TEST(RunGuarded, ReturnsWhatTheBodyReturns) {
    // A normal return passes through unchanged, 4 here, with nothing on stderr.
    const Guarded g = guard([] { return 4; });
    EXPECT_EQ(g.code, 4);
    EXPECT_EQ(g.err, "");
}

TEST(RunGuarded, ExceptionsBecomeOneLineAndTheFailureCode) {
    const struct {
        const char* name;
        std::function<int()> body;
        const char* line;
    } cases[] = {
        {"message", [] () -> int { throw std::runtime_error("boom"); }, "[VuziCli] boom\n"},
        {"empty message", [] () -> int { throw std::runtime_error(""); }, "[VuziCli] Order file compute failed\n"},
        {"not a standard exception", [] () -> int { throw 7; }, "[VuziCli] Order file compute failed\n"},
    };
    for (const auto& c : cases) {
        const Guarded g = guard(c.body);
        EXPECT_EQ(g.code, 2) << c.name;
        EXPECT_EQ(g.err, c.line) << c.name;
    }
}

TEST(AccountFromArg, KnownCodesGiveTheirIdAndUnknownOnesOneLine) {
    int32_t id = -1;
    testing::internal::CaptureStderr();
    // The lookup accepts the code in upper case. A failed lookup leaves id as it was, 7 from the
    // earlier call, and writes one line.
    EXPECT_TRUE(accountFromArg(u"QUAV", id));
    EXPECT_EQ(id, 7);
    EXPECT_FALSE(accountFromArg(u"nosuch", id));
    EXPECT_EQ(id, 7);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[VuziCli] Unknown account: nosuch\n");
}

TEST(RunCliBoot, UnknownAccountsExitOneWithOneLineAndNoUsage) {
    const std::vector<std::vector<WStr>> commands = {
        {u"VuziCli", u"--boot", u"nosuch"},
        {u"VuziCli", u"--2d-algo-bench", u"nosuch"},
        {u"VuziCli", u"--2d-algo-bench", u"nosuch", u"100", u"3"},
    };
    // Unknown accounts end with 1 for --boot, and for --2d-algo-bench with and without its two
    // numbers, and no usage text is shown.
    for (const std::vector<WStr>& args : commands) {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const int code = runCli(static_cast<int>(args.size()), args.data());
        const std::string out = testing::internal::GetCapturedStdout();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(code, 1);
        EXPECT_EQ(err, "[VuziCli] Unknown account: nosuch\n");
        EXPECT_EQ(out.find("Usage:"), std::string::npos) << out;
    }
}

namespace {

struct CliResult {
    int code;
    std::string out, err;
};

// "--boot h7" in an empty folder below the temporary folder: no data folder
// is found from it.
CliResult bootH7In(const std::filesystem::path& folder) {
    ScopedRestore<AccountProfile> profile(theAccountProfile);
    ScopedRestore<Settings> settings(theSettings);
    WorkingFolderScope cwd(folder);
    const std::vector<WStr> args = {u"VuziCli", u"--boot", u"h7"};
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    CliResult r;
    r.code = runCli(static_cast<int>(args.size()), args.data());
    r.out = testing::internal::GetCapturedStdout();
    r.err = testing::internal::GetCapturedStderr();
    // These two steps run before the scopes' destructors, that is, before the folder, settings and
    // profile are restored.
    theDebugLog.close();
    gSessionClosed = true;
    return r;
}

}  // namespace

TEST(RunCliBoot, AFailedBootPrintsOkZeroAndStillExitsZero) {
    TestFolder folder;
    const CliResult r = bootH7In(folder.path());
    // The boot fails, yet the command exits 0. The regex requires the BootProfile line, with ok=0
    // and zero z33 figures, to be the last line of stdout.
    EXPECT_EQ(r.code, 0);
    const std::regex line(
        "\n\\[BootProfile\\] ok=0 account=h7 tMode=cache initMs=[0-9]+ workingSetMb=[0-9]+ peakWorkingSetMb=[0-9]+ "
        "privateMb=[0-9]+ nT=[0-9]+ tMasterMb=[0-9]+ pairRecipeCombos=[0-9]+ z33Count=0 z33Mb=0\n$");
    EXPECT_TRUE(std::regex_search(r.out, line)) << r.out;
    // The reason: the container sheet of the missing master data workbook.
    EXPECT_EQ(r.err.rfind("[VuziCli] 读取集装箱表失败：找不到文件。\n文件：data/h7/masterdata.xlsx, 表2", 0), 0u) << r.err;
}

TEST(RunCliBoot, ACensusThatCannotWalkTheTmpFolderExitsOne) {
    TestFolder folder;
    // A link to itself: neither the boot nor the census can tell what it is.
    std::filesystem::create_symlink("tmp", folder / "tmp");
    const CliResult r = bootH7In(folder.path());
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out.find("[BootProfile]"), std::string::npos) << r.out;
    // The boot's own failure (the tmp folder cannot be made), then the
    // census's, each on a line of its own.
    EXPECT_EQ(r.err.rfind("[VuziCli] ", 0), 0u) << r.err;
    // Two error lines are expected: the first at the start of stderr, the second after a newline.
    EXPECT_NE(r.err.find("\n[VuziCli] "), std::string::npos) << r.err;
}
