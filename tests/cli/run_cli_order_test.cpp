// The order rows of the command line: three arguments run the default order
// run under its guard, none the debug run (guarded too); an unknown account
// in the first place ends with 1 before anything runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli/run_cli.h"
#include "core/date.h"
#include "core/text.h"
#include "support/boot_scope.h"
#include "workbook/exl.h"
#include "support/source_dir.h"

namespace {

// Puts the program name first and captures both streams around runCli. Unlike the other helpers,
// out and err must not be null here.
int run(std::vector<WStr> args, std::string* out, std::string* err) {
    args.insert(args.begin(), u"VuziCli");
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int code = runCli(static_cast<int>(args.size()), args.data());
    *out = testing::internal::GetCapturedStdout();
    *err = testing::internal::GetCapturedStderr();
    return code;
}

TEST(RunCliOrderRow, AFirstArgumentThatIsNoAccountEndsWithOne) {
    const struct {
        std::vector<WStr> args;
        const char* err;
    } cases[] = {
        {{u"nosuch", u"a", u"b"}, "[VuziCli] Unknown account: nosuch\n"},
        {{u"--hardware", u"a", u"b"}, "[VuziCli] Unknown account: --hardware\n"},
        {{u"QUAVX", u"order.xlsx", u"out"}, "[VuziCli] Unknown account: QUAVX\n"},
    };
    // Whatever stands first, even an option name or an upper-cased code with extra letters, is
    // taken as an account when two more arguments follow. The lookup fails before anything is
    // written to stdout.
    for (const auto& c : cases) {
        std::string out, err;
        EXPECT_EQ(run(c.args, &out, &err), 1);
        EXPECT_EQ(err, c.err);
        EXPECT_EQ(out, "");
    }
}

class RunCliOrderRun : public BootScopeTest {
protected:
    // Each test ends with resetToday, so a day set during it does not carry into the next test.
    ~RunCliOrderRun() override { resetToday(); }
};

TEST_F(RunCliOrderRun, AFailedOrderCheckEndsWithTwoAndOneErrorLine) {
    // Points the data root at the source tree's data folder, so quav boots from it whatever the
    // working folder is.
    setDataRootOverride(utf8ToWStr(std::string(VUZI_SOURCE_DIR) + "/data"));
    const WStr path = utf8ToWStr((std::filesystem::current_path() / "no-art-no.xlsx").string());
    ASSERT_TRUE(Exl::createNew(path, u"no-art-no"));
    {
        Exl book(ExlRef(path, 0));
        // The header row has Order, Rcv and Bkd_Qty but no Art_No column. The order check rejects
        // this with exit 2 and the single line expected below.
        book.setText(0, 0, u"Order");
        book.setText(0, 1, u"Rcv");
        book.setText(0, 2, u"Bkd_Qty");
        book.setNumber(1, 0, 4500120101);
        book.setText(1, 1, u"603-STO");
        book.setNumber(1, 2, 8);
        ASSERT_TRUE(book.save());
    }
    std::string out, err;
    EXPECT_EQ(run({u"quav", path, u"out"}, &out, &err), 2);
    EXPECT_EQ(err, "[VuziCli] Shipment::CsmMake failed: "
                   "\xe8\xae\xa2\xe5\x8d\x95\xe6\x96\x87\xe4\xbb\xb6\xe8\xa3\x85\xe7\xae\xb1\xe5\xa4\xb1\xe8\xb4\xa5"
                   "\xef\xbc\x9a\xe7\xbc\xba\xe5\xb0\x91 Art_No \xe5\x88\x97\xe3\x80\x82\xe8\xaf\xb7\xe6\xa3\x80"
                   "\xe6\x9f\xa5\xe8\xae\xa2\xe5\x8d\x95\xe6\x96\x87\xe4\xbb\xb6\xe5\x90\x8e\xe9\x87\x8d\xe8\xaf"
                   "\x95\xe3\x80\x82\n");
    // The start marker is printed but the done marker never is, so the failure comes inside
    // CsmMake.
    EXPECT_NE(out.find("[zOrderFile] CsmMake...\n"), std::string::npos);
    EXPECT_EQ(out.find("[zOrderFile] CsmMake done"), std::string::npos);
}

TEST_F(RunCliOrderRun, AnOrderFileThatCannotBeReadIsNamedOnASecondLine) {
    setDataRootOverride(utf8ToWStr(std::string(VUZI_SOURCE_DIR) + "/data"));
    const std::filesystem::path cut = std::filesystem::current_path() / "cut.xlsx";
    std::filesystem::copy_file(std::filesystem::path(VUZI_SOURCE_DIR) / "data/quav/orders/two-stop.xlsx", cut);
    // Halving the size of a copied workbook leaves a file that exists but cannot be read as a
    // sheet.
    std::filesystem::resize_file(cut, std::filesystem::file_size(cut) / 2);
    const std::string sentence =
        "[VuziCli] Shipment::CsmMake failed: 订单文件装箱失败：无法读取这个 Excel 工作表。请检查文件格式或表序号，然后重试。";
    const struct {
        const char* what;
        WStr order;
        std::string err;
    } cases[] = {
        {"an order file that does not exist", u"missing.xlsx", sentence + "\n文件：missing.xlsx, 表1\n"},
        {"an order file cut short", utf8ToWStr(cut.string()), sentence + "\n文件：" + cut.string() + ", 表1\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string out, err;
        EXPECT_EQ(run({u"quav", c.order, u"out"}, &out, &err), 2);
        EXPECT_EQ(err, c.err);
        EXPECT_EQ(out.find("[zOrderFile] CsmMake done"), std::string::npos);
        std::error_code ec;
        // Either the output folder is never made, or nothing is written into it.
        EXPECT_TRUE(!std::filesystem::exists("out", ec) || std::filesystem::is_empty("out", ec));
    }
}

TEST_F(RunCliOrderRun, TheDebugRunWithoutItsOrderFileIsGuarded) {
    // No data folder and no debug order below this scratch folder: the boot
    // fails, the run goes on and its order check throws into the guard.
    std::string out, err;
    // With no arguments the debug run starts. The guard turns its failure into exit 2 with an
    // error line at the very start of stderr, and no usage text is shown.
    EXPECT_EQ(run({}, &out, &err), 2);
    EXPECT_EQ(err.rfind("[VuziCli] ", 0), 0u) << err;
    // The debug order's path is printed on a line of its own before the check fails.
    EXPECT_NE(out.find("\n[zOrderFile] Start: debug/quav/debug-order.xlsx\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("Usage:"), std::string::npos);
    EXPECT_EQ(dayTextYMD(today()), u"2025-09-10");
}

}  // namespace
