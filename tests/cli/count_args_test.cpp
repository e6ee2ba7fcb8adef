// The counts, sizes and indexes the commands read from their arguments: one
// past 32 bits is refused as the integer reader refuses it ("[VuziCli] stoi
// argument out of range", exit 2) before anything runs, never held to
// 2147483647 (which ran a benchmark until it was killed); a count within 32
// bits keeps its command's own rule for low values.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/run_cli.h"
#include "config/account_profile.h"
#include "core/text.h"
#include "support/boot_scope.h"
#include "support/cli_run.h"

namespace fs = std::filesystem;

namespace {

class CountArgumentsTest : public BootScopeTest {};

std::string lineOf(const std::vector<WStr>& args) {
    std::string line;
    for (const WStr& a : args) line += wstrToUtf8(a) + " ";
    return line;
}

TEST_F(CountArgumentsTest, ACountPast32BitsIsRefusedBeforeTheCommandRuns) {
    const std::vector<std::vector<WStr>> cases = {
        // The benchmarks, which run without a guard.
        {u"--dpp-memo-bench", u"2147483648"},
        {u"--dpp-memo-bench", u"-2147483649"},
        {u"--bhr-candidate-bench", u"2147483648"},
        {u"--bhr-candidate-bench", u"10", u"4294967297"},
        {u"--replay-log-bench", u"2147483648"},
        {u"--replay-log-bench", u"1", u"99999999999999999999"},
        {u"--2d-algo-bench", u"quav", u"2147483648", u"3", u"100"},
        {u"--2d-algo-bench", u"quav", u"50000", u"7", u"200000", u"0", u"0", u"0", u"0", u"0", u"2147483648"},
        // The G7 profiles: the depth (of which only the low byte is kept)
        // and the container row.
        {u"--g7-qty", u"g7", u"10", u"4294967297"},
        {u"--g7-qty", u"g7", u"10", u"1", u"2147483648"},
        {u"--g7-hot-cache", u"g7", u"10", u"5", u"-2147483649"},
        // The search-more numbers and the anchor lists.
        {u"--order-searchmore-json", u"quav", u"o.xlsx", u"out", u"out/s.json", u"90", u"2147483648"},
        {u"--order-searchmore-json", u"quav", u"o.xlsx", u"out", u"out/s.json", u"90,4294967386,70"},
        {u"--order-searchmore-json-data-root", u"quav", u"o.xlsx", u"root", u"out", u"out/s.json", u"90", u"400",
         u"8", u"-2147483649"},
        {u"--order-human-anchor-json", u"quav", u"o.xlsx", u"h.xlsx", u"out", u"out/s.json", u"2147483648"},
        {u"--order-human-anchor-json-data-root", u"quav", u"o.xlsx", u"h.xlsx", u"root", u"out", u"out/s.json",
         u"80,99999999999"},
    };
    const AccountProfile before = theAccountProfile;
    for (const std::vector<WStr>& args : cases) {
        const std::string line = lineOf(args);
        const CliRun r = runCliCaptured(args);
        EXPECT_EQ(r.code, 2) << line;
        EXPECT_EQ(r.err, "[VuziCli] stoi argument out of range\n") << line;
        EXPECT_EQ(r.out, "") << line << ": the command ran";
        EXPECT_TRUE(fs::is_empty(folder_.path())) << line << ": something was written";
        EXPECT_TRUE(theAccountProfile == before) << line << ": an account was booted";
        EXPECT_TRUE(theDataRootOverride.empty()) << line;
    }
    // The account of the 2-D benchmark is resolved first, as before.
    const CliRun unknown = runCliCaptured({u"--2d-algo-bench", u"nosuch", u"2147483648"});
    EXPECT_EQ(unknown.code, 1);
    EXPECT_EQ(unknown.err, "[VuziCli] Unknown account: nosuch\n");
}

// The command run in a child process, since the benchmarks replace the
// process's masters and settings with their worlds: its exit code and its
// standard output.
CliRun runInChild(std::vector<WStr> args, const fs::path& folder) {
    const fs::path outFile = folder / "child.out";
    args.insert(args.begin(), u"VuziCli");
    std::cout.flush();
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        const int fd = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0) _exit(100);
        dup2(fd, 1);
        dup2(fd, 2);
        const int code = runCli(static_cast<int>(args.size()), args.data());
        std::cout.flush();
        std::cerr.flush();
        std::fflush(nullptr);
        _exit(code);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    CliRun r;
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(outFile);
    std::stringstream text;
    text << in.rdbuf();
    r.out = text.str();
    fs::remove(outFile);
    return r;
}

// Within 32 bits every benchmark keeps its rule for low counts: below 1
// runs once (the lowest 32-bit count too), a base count below 1 is one.
TEST_F(CountArgumentsTest, CountsBelowOneStillRunOnce) {
    const struct {
        std::vector<WStr> args;
        const char* figures;
    } cases[] = {
        {{u"--dpp-memo-bench", u"-5"}, "\n[DppMemoBench] iterations=1 "},
        {{u"--dpp-memo-bench", u"-2147483648"}, "\n[DppMemoBench] iterations=1 "},
        {{u"--bhr-candidate-bench", u"0", u"0"}, "\n[BhrCandidateBench] iterations=1 nBase=1 "},
        {{u"--bhr-candidate-bench", u"2", u"-2147483648"}, "\n[BhrCandidateBench] iterations=2 nBase=1 "},
    };
    for (const auto& c : cases) {
        const std::string line = lineOf(c.args);
        const CliRun r = runInChild(c.args, folder_.path());
        EXPECT_EQ(r.code, 0) << line << r.out;
        EXPECT_NE(r.out.find(c.figures), std::string::npos) << line << r.out;
        EXPECT_EQ(r.out.find("stoi"), std::string::npos) << line << r.out;
    }
}

}  // namespace
