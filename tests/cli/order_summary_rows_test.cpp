// The order summary's rows of the command line: exact argument counts, the
// account argument, the guard's code and the data-root form, which holds the
// override for exactly one command.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "cli/run_cli.h"
#include "config/account_profile.h"
#include "core/text.h"
#include "support/boot_scope.h"
#include "support/source_dir.h"

namespace {

namespace fs = std::filesystem;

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

// Works in a folder below the build tree, so that the project's data
// folders are found by walking up from it, as the program finds them.
class OrderSummaryRows : public BootScopeTest {
protected:
    OrderSummaryRows() : scratch_(makeScratch()), here_(scratch_) {}
    ~OrderSummaryRows() override {
        std::error_code ec;
        fs::remove_all(scratch_, ec);
    }

    static fs::path makeScratch() {
        const fs::path p = fs::path(VUZI_BINARY_DIR) / "runs_scratch" /
                           testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(p);
        fs::create_directories(p);
        return p;
    }
    WStr at(const std::string& rel) const { return utf8ToWStr((scratch_ / rel).string()); }
    static WStr sampleOrder() { return utf8ToWStr(std::string(VUZI_SOURCE_DIR) + "/data/quav/orders/sample-order.xlsx"); }

    fs::path scratch_;
    WorkingFolderScope here_;
};

// An account code that is not known ends both forms with 1 before anything
// runs: one error line, no usage text, no data-root override.
TEST_F(OrderSummaryRows, UnknownAccountExitsOneBeforeTheRun) {
    const std::vector<std::vector<WStr>> cases = {
        {u"--order-summary-json", u"nosuch", u"o.xlsx", u"out", u"s.json"},
        {u"--order-summary-json-data-root", u"nosuch", u"o.xlsx", u"root", u"out", u"s.json"},
    };
    for (const auto& args : cases) {
        std::string out, err;
        EXPECT_EQ(run(args, &out, &err), 1) << wstrToUtf8(args[0]);
        EXPECT_EQ(err, "[VuziCli] Unknown account: nosuch\n");
        EXPECT_EQ(out, "");
        EXPECT_TRUE(theDataRootOverride.empty());
    }
}

// Each form is claimed only with its exact count; any other count falls
// through to the usage text.
TEST_F(OrderSummaryRows, OtherArgumentCountsShowTheUsage) {
    const std::vector<std::vector<WStr>> cases = {
        {u"--order-summary-json", u"quav", u"o.xlsx", u"out", u"s.json", u"extra"},
        {u"--order-summary-json-data-root", u"quav", u"o.xlsx", u"root", u"out"},
        {u"--order-summary-json-data-root", u"quav", u"o.xlsx", u"root", u"out", u"s.json", u"extra"},
    };
    for (const auto& args : cases) {
        std::string out;
        EXPECT_EQ(run(args, &out), 1) << args.size();
        EXPECT_EQ(out.rfind("Usage:\n", 0), 0u) << args.size();
    }
    EXPECT_FALSE(fs::exists(scratch_ / "out"));
}

// The data-root form on a folder that holds no account fails under the
// guard with 2 and writes no report; the override is gone afterwards, so the
// next command of the same process boots quav from the project's data.
TEST_F(OrderSummaryRows, DataRootFormFailsWithTwoAndClearsTheOverride) {
    fs::create_directories(scratch_ / "empty-root");
    std::string out, err;
    EXPECT_EQ(run({u"--order-summary-json-data-root", u"quav", sampleOrder(), at("empty-root"), at("out"), at("summary.json")},
                  &out, &err),
              2);
    // The guard's line; the boot's failure text may span lines of its own.
    EXPECT_NE(err.find("[VuziCli] "), std::string::npos) << err;
    EXPECT_EQ(out.find("[OrderSummaryJson]"), std::string::npos);
    EXPECT_FALSE(fs::exists(scratch_ / "summary.json"));
    EXPECT_TRUE(theDataRootOverride.empty());

    EXPECT_EQ(run({u"--boot", u"quav"}, &out, &err), 0);
    EXPECT_NE(out.find("[BootProfile] ok=1 account=quav "), std::string::npos) << out << err;
}

// The data-root form boots from <dataRoot>/<acct>/ whatever the root's path
// holds: a copy of the quav account in a root named "root1" (no folder of
// the path names the account's parent "data") finds its built-in shipment
// template, plans the order, saves the shipment and writes the summary.
TEST_F(OrderSummaryRows, DataRootFormRunsFromARootNotNamedData) {
    const fs::path root = scratch_ / "root1";
    fs::create_directories(root);
    fs::copy(fs::path(VUZI_SOURCE_DIR) / "data" / "quav", root / "quav", fs::copy_options::recursive);
    std::string out, err;
    const std::vector<WStr> args = {u"--order-summary-json-data-root", u"quav", sampleOrder(), at("root1"),
                                    at("out"), at("summary.json")};
    EXPECT_EQ(run(args, &out, &err), 0) << err;
    // Not "读取装箱图模板失败" (the shipment template could not be read).
    EXPECT_EQ(err.find("\xe8\xaf\xbb\xe5\x8f\x96\xe8\xa3\x85\xe7\xae\xb1\xe5\x9b\xbe"), std::string::npos) << err;
    EXPECT_NE(out.find("[OrderSummaryJson] "), std::string::npos) << out;
    EXPECT_TRUE(fs::is_regular_file(scratch_ / "summary.json"));
    EXPECT_TRUE(fs::is_regular_file(scratch_ / "out" / "sample-order.mrwd.xlsx"));
    // The account's own folder is as it was: the template came from the
    // built-in cache below the working folder.
    EXPECT_FALSE(fs::exists(root / "quav" / "\xe8\xa3\x85\xe7\xae\xb1\xe5\x9b\xbe.xlsx"));
    EXPECT_TRUE(theDataRootOverride.empty());
}

}  // namespace
