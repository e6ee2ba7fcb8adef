#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "cli/run_cli.h"
#include "cli/run_guarded.h"

namespace {

struct Guarded {
    int code;
    std::string err;
};

Guarded guard(const std::function<int()>& body) {
    testing::internal::CaptureStderr();
    const int code = runGuarded("Order file compute failed", 2, body);
    return {code, testing::internal::GetCapturedStderr()};
}

}  // namespace

TEST(RunGuarded, ReturnsWhatTheBodyReturns) {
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
