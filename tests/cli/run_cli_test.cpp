/*
 * Runs runCli on argument lists with the program name put first, and checks exit codes and
 * captured output. It covers the health check, unknown or wrongly cased options, and the machine
 * reports. run returns the exit code and copies each stream only where a pointer is given.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/run_cli.h"

namespace {

int run(std::vector<WStr> args, std::string* out = nullptr, std::string* err = nullptr) {
    args.insert(args.begin(), u"VuziCli");
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int code = runCli(static_cast<int>(args.size()), args.data());
    const std::string o = testing::internal::GetCapturedStdout();
    const std::string e = testing::internal::GetCapturedStderr();
    if (out) *out = o;
    if (err) *err = e;
    return code;
}

TEST(RunCli, HealthPrintsOkInBothForms) {
    for (const WStr& opt : {WStr(u"--health"), WStr(u"-health")}) {
        std::string out, err;
        EXPECT_EQ(run({opt}, &out, &err), 0);
        EXPECT_EQ(out, "OK\n");
        EXPECT_EQ(err, "");
    }
}

TEST(RunCli, UnknownOptionShowsUsageAndExitsOne) {
    std::string out;
    // An unmatched option with four more arguments exits 1 with the usage, and the usage lines
    // name the program without an .exe suffix.
    EXPECT_EQ(run({u"--no-such-option", u"x", u"y", u"z", u"w"}, &out), 1);
    EXPECT_EQ(out.rfind("Usage:\n", 0), 0u);
    EXPECT_NE(out.find("  VuziCli <acct> <order.xlsx> <outputFolder>\n"), std::string::npos);
    EXPECT_EQ(out.find("VuziCli.exe"), std::string::npos);
}

TEST(RunCli, OptionsAreCaseSensitive) {
    std::string out;
    EXPECT_EQ(run({u"--HEALTH"}, &out), 1);
    EXPECT_EQ(out.rfind("Usage:", 0), 0u);
}

TEST(RunCli, MachineReportsWriteOneAnswerAndExitZero) {
    const struct {
        const char16_t* opt;
        const char* starts;
    } cases[] = {
        {u"--cpu", "CPU: "},           {u"-cpu", "CPU: "},
        {u"--simd", "CPU: "},          {u"-simd", "CPU: "},
        {u"--hardware", "CPU: "},      {u"--hardware-json", "{\"cpuBrand\":"},
    };
    // Each report writes to stdout only, starts with its fixed prefix and ends with a newline.
    for (const auto& c : cases) {
        std::string out, err;
        EXPECT_EQ(run({c.opt}, &out, &err), 0);
        EXPECT_EQ(out.rfind(c.starts, 0), 0u) << out;
        EXPECT_EQ(out.back(), '\n');
        EXPECT_EQ(err, "");
    }
    std::string out;
    // The --simd text also carries the self-test result, and the --hardware text carries the
    // budget line.
    run({u"--simd"}, &out);
    EXPECT_NE(out.find("\nSIMD Test: PASSED\n"), std::string::npos);
    run({u"--hardware"}, &out);
    EXPECT_NE(out.find("\nBudget: reserve="), std::string::npos);
}

}  // namespace
