// The forp legacy-shift regression and the order-run fixture it runs on: the
// fixture's files are checked before any boot, the volume is a floor, and
// the profile, settings and data-root override come back also on failure.
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <algorithm>
#include <string>
#include <vector>

#include "config/account_profile.h"
#include "config/settings.h"
#include "core/text.h"
#include "platform/path_text.h"
#include "selftest/forp_legacy_shift_tests.h"
#include "selftest/order_run_fixture.h"
#include "selftest/test_files.h"
#include "support/boot_scope.h"
#include "support/source_dir.h"

namespace fs = std::filesystem;

namespace {

std::string failureOf(const std::function<void()>& body) {
    try {
        body();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "";
}

class ForpLegacyShift : public BootScopeTest {};

TEST_F(ForpLegacyShift, AMissingFixtureFileFailsBeforeAnyBootAndNamesIt) {
    const fs::path data = fs::current_path() / "tests/fixtures/order_smokes/forp_legacy_shift_20260626/data/forp";
    fs::create_directories(data);
    const struct {
        const char* present;
        const char* failure;
    } cases[] = {
        {"setting.json", "FORP legacy-shift fixture masterdata should exist"},
        {"masterdata.xlsx", "FORP legacy-shift fixture setting should exist"},
    };
    for (const auto& c : cases) {
        fs::remove(data / "setting.json");
        fs::remove(data / "masterdata.xlsx");
        writeText(data / c.present, "x");
        theAccountProfile.code = u"before";
        theSettings.shipmentReq.netVolRate.value = 0.5f;
        EXPECT_EQ(failureOf(testForpLegacyShiftOrderRegression), c.failure);
        EXPECT_EQ(theAccountProfile.code, u"before");
        EXPECT_EQ(theSettings.shipmentReq.netVolRate.value, 0.5f);
        EXPECT_TRUE(theDataRootOverride.empty());
        EXPECT_FALSE(fs::exists("tmp")) << "nothing was booted";
    }
}

TEST_F(ForpLegacyShift, TheNetVolumeIsAFloor) {
    const WStr fixture = utf8ToWStr(std::string(VUZI_SOURCE_DIR) + "/tests/fixtures/" +
                                    wstrToUtf8(kForpLegacyShiftFixture));
    setDataRootOverride(fixture + u"/data");
    const OrderRunResult r = runOrderFixture(8, fixture + u"/orders/FP-260626-A.xlsx",
                                             utf8ToWStr((fs::current_path() / "out").string()));
    ASSERT_TRUE(r.saved);
    EXPECT_GT(r.units, 0);
    EXPECT_GE(r.netVolume, 60900000000LL);
    EXPECT_TRUE(fs::is_regular_file(fs::current_path() / "out" / "FP-260626-A.mrwd.xlsx"));

    // Exactly the volume passes; one cubic millimetre more fails, and the
    // failed case leaves its scratch folder (with the saved workbook) behind.
    const auto leftBehind = [] {
        std::vector<fs::path> out;
        for (const auto& e : fs::directory_iterator(fs::temp_directory_path()))
            if (e.path().filename().string().rfind("qx5_forp_legacy_shift_FP-260626-A_", 0) == 0 &&
                fs::exists(e.path() / "FP-260626-A.mrwd.xlsx"))
                out.push_back(e.path());
        return out;
    };
    EXPECT_EQ(failureOf([&] { checkForpLegacyShiftOrder(fixture, u"FP-260626-A", u"FP-260626-A.xlsx", r.netVolume); }),
              "");
    const std::vector<fs::path> before = leftBehind();
    EXPECT_EQ(failureOf([&] {
                  checkForpLegacyShiftOrder(fixture, u"FP-260626-A", u"FP-260626-A.xlsx", r.netVolume + 1);
              }),
              "FORP legacy-shift order OMS net volume fell for FP-260626-A");
    // Other processes of a parallel test run make and remove folders of the
    // same kind meanwhile: look for a folder that is new, not for a count.
    std::vector<fs::path> added;
    for (const fs::path& p : leftBehind())
        if (std::find(before.begin(), before.end(), p) == before.end()) added.push_back(p);
    EXPECT_FALSE(added.empty());
    for (const fs::path& p : added) fs::remove_all(p);
}

TEST_F(ForpLegacyShift, ABootThatFailsGivesNoPlan) {
    // No data folder for the account below an empty data root.
    setDataRootOverride(utf8ToWStr((fs::current_path() / "nodata").string()));
    const OrderRunResult r = runOrderFixture(8, u"none.xlsx", utf8ToWStr((fs::current_path() / "out").string()));
    EXPECT_FALSE(r.saved);
    EXPECT_EQ(r.netVolume, 0);
    EXPECT_EQ(r.units, 0);
    EXPECT_FALSE(fs::exists(fs::current_path() / "out"));
}

}  // namespace
