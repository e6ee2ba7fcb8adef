// The drawing and want-base family as the command table runs it: the family
// takes its options with any argument count, and the two commands without a
// handler of their own end a boot or open that throws with one "[VuziCli] "
// line and the code of what failed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/run_cli.h"
#include "config/account_profile.h"
#include "core/text.h"
#include "support/boot_scope.h"
#include "support/cli_run.h"
#include "support/source_dir.h"

namespace {

TEST(EmfRows, TheFamilyAnswersItsOwnUsageForAnyArgumentCount) {
    for (const std::vector<WStr>& args : std::vector<std::vector<WStr>>{
             {u"--emf3d"}, {u"-emf2png", u"a"}, {u"--wantbase-list", u"a", u"b", u"c", u"d", u"e"}}) {
        const CliRun r = runCliCaptured(args);
        EXPECT_EQ(r.code, 1) << wstrToUtf8(args[0]);
        EXPECT_EQ(r.out.rfind("EMF/PNG commands:\n", 0), 0u) << r.out;
        EXPECT_EQ(r.out.find("Usage:"), std::string::npos);
    }
    // An option in other letters is not the family's: the program's usage.
    const CliRun other = runCliCaptured({u"-EMF3D", u"quav", u"s.xlsx", u"a.emf"});
    EXPECT_EQ(other.code, 1);
    EXPECT_EQ(other.out.rfind("Usage:\n", 0), 0u);
}

class EmfRowsBootTest : public BootScopeTest {};

// A boot that fails is a failed boot, whichever command boots: code 2 and
// "initSolver failed for account", the boot's reason on the next line; never
// a bad argument or the command's own failure code.
TEST_F(EmfRowsBootTest, ABootThatThrowsEndsWithTwo) {
    // A data root without the account: the boot cannot read its workbooks.
    const WStr empty = utf8ToWStr((folder_.path() / "no-account").string());
    std::filesystem::create_directories(folder_.path() / "no-account");
    const std::vector<WStr> commands[] = {
        {u"--shipment-open", u"quav", u"x.mrwd.xlsx"},
        {u"--wantbase-list", u"quav"},
        {u"--emf3d", u"quav", u"x.mrwd.xlsx", u"a.emf"},
        {u"--emf3dsteps", u"quav", u"x.mrwd.xlsx", u"steps", u"group", u"2", u"2"},
        {u"--wantbase-cands-png", u"quav", u"auto", u"out"},
    };
    const std::string line = "initSolver failed for account quav\n";
    for (const std::vector<WStr>& args : commands) {
        setDataRootOverride(empty);
        const CliRun r = runCliCaptured(args);
        EXPECT_EQ(r.code, 2) << wstrToUtf8(args[0]) << ": " << r.err;
        EXPECT_EQ(r.err.rfind(line, 0), 0u) << wstrToUtf8(args[0]) << ": " << r.err;
        EXPECT_GT(r.err.size(), line.size()) << wstrToUtf8(args[0]) << ": the reason follows";
        EXPECT_EQ(r.err.find("Invalid arguments"), std::string::npos) << r.err;
    }
    EXPECT_FALSE(std::filesystem::exists(folder_.path() / "out"));
}

// Sizes past what a page holds are refused as sizes below 1 are: the
// command's one line, exit 1, no usage, before the boot, so nothing is
// written (the boot alone would make tmp/ and the output folder). Once
// 65536 x 65536 views died dividing by a wrapped 0, 2147483647 rows
// overflowed the page count and a side of 2147483647 wrote a blank page.
TEST_F(EmfRowsBootTest, SizesPastTheLargestPageAreRefusedBeforeTheBoot) {
    setDataRootOverride(utf8ToWStr((std::filesystem::path(VUZI_SOURCE_DIR) / "data").string()));
    const WStr shipment =
        utf8ToWStr((std::filesystem::path(VUZI_SOURCE_DIR) / "data/quav/orders/two-stop-human.mrwd.xlsx").string());
    const std::string steps = "Invalid rows/cols/width/height for --emf3dsteps\n";
    const std::string whole = "Invalid width/height for --emf3d\n";
    const struct {
        std::vector<WStr> args;
        const std::string& err;
    } cases[] = {
        {{u"--emf3dsteps", u"quav", shipment, u"out/s", u"group", u"65536", u"65536"}, steps},
        {{u"--emf3dsteps", u"quav", shipment, u"out/s", u"group", u"2147483647", u"1"}, steps},
        {{u"-emf3dsteps", u"quav", shipment, u"out/s", u"e8", u"1", u"16385"}, steps},
        {{u"--emf3dsteps", u"quav", shipment, u"out/s", u"group", u"2", u"2", u"2147483647", u"2500"}, steps},
        {{u"--emf3dsteps", u"quav", shipment, u"out/s", u"group", u"2", u"2", u"2000", u"16385"}, steps},
        {{u"--emf3d", u"quav", shipment, u"out/a.emf", u"2147483647", u"2147483647"}, whole},
        {{u"-emf3d", u"quav", shipment, u"out/a.emf", u"16385"}, whole},
        {{u"--emf3d", u"quav", shipment, u"out/a.emf", u"2000", u"16385"}, whole},
    };
    const AccountProfile before = theAccountProfile;
    for (const auto& c : cases) {
        std::string line;
        for (const WStr& a : c.args) line += wstrToUtf8(a) + " ";
        const CliRun r = runCliCaptured(c.args);
        EXPECT_EQ(r.code, 1) << line;
        EXPECT_EQ(r.err, c.err) << line;
        EXPECT_EQ(r.out, "") << line;
        EXPECT_TRUE(std::filesystem::is_empty(folder_.path())) << line << ": something was written";
        EXPECT_TRUE(theAccountProfile == before) << line << ": the account was booted";
    }
}

// The largest page and grid are drawn: one page of all the load's steps.
TEST_F(EmfRowsBootTest, TheLargestPageAndGridAreDrawn) {
    setDataRootOverride(utf8ToWStr((std::filesystem::path(VUZI_SOURCE_DIR) / "data").string()));
    const WStr shipment =
        utf8ToWStr((std::filesystem::path(VUZI_SOURCE_DIR) / "data/quav/orders/two-stop-human.mrwd.xlsx").string());
    const CliRun steps = runCliCaptured(
        {u"--emf3dsteps", u"quav", shipment, u"out/s", u"group", u"16384", u"16384", u"16384", u"16384"});
    ASSERT_EQ(steps.code, 0) << steps.err;
    EXPECT_NE(steps.out.find("out/s_3d_group_p1.emf\n"), std::string::npos) << steps.out;
    EXPECT_EQ(steps.out.find("_p2.emf"), std::string::npos) << steps.out;
    EXPECT_GT(std::filesystem::file_size(folder_.path() / "out/s_3d_group_p1.emf"), 0u);
    const CliRun whole = runCliCaptured({u"--emf3d", u"quav", shipment, u"out/a.emf", u"16384", u"16384"});
    ASSERT_EQ(whole.code, 0) << whole.err;
    EXPECT_GT(std::filesystem::file_size(folder_.path() / "out/a.emf"), 0u);
}

}  // namespace
