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

}  // namespace
