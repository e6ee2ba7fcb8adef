// A fixture account for one self-test body: the boot's failure has its own
// sentence, the body runs with a fresh output folder below the temporary
// folder, and the profile, settings and data root come back in every case.
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "config/account_profile.h"
#include "config/settings.h"
#include "core/text.h"
#include "platform/path_text.h"
#include "selftest/test_account.h"
#include "support/boot_scope.h"
#include "support/source_dir.h"

namespace fs = std::filesystem;

namespace {

// A real account's data folder in the source tree, so the body tests boot a working benk account.
const WStr kBenkDataRoot = utf8ToWStr(std::string(VUZI_SOURCE_DIR) +
                                      "/tests/fixtures/order_smokes/benk_transition_multi_stop_one_seam/data");

class WithTestAccount : public BootScopeTest {
protected:
    // Marker values set before every test; expectRestored compares against them to catch anything
    // withTestAccount leaves changed.
    void SetUp() override {
        theAccountProfile.code = u"before";
        theSettings.shipmentReq.netVolRate.value = 0.5f;
    }
    void expectRestored() {
        EXPECT_EQ(theAccountProfile.code, u"before");
        EXPECT_EQ(theSettings.shipmentReq.netVolRate.value, 0.5f);
        // An empty override shows that the data root set for the body was taken back.
        EXPECT_TRUE(theDataRootOverride.empty());
    }
};

TEST_F(WithTestAccount, AFailedBootHasItsOwnSentenceAndRunsNoBody) {
    bool ran = false;
    try {
        // A folder named nodata under the working folder holds no account, so the boot fails
        // before the body can run.
        withTestAccount(9, pathText(fs::current_path() / "nodata"), "qx5_with_test_account_", [&] { ran = true; });
        FAIL() << "no account below an empty data root";
    } catch (const std::runtime_error& e) {
        // The boot's failure is reported as a std::runtime_error with this exact text, apart from
        // anything the body could throw.
        EXPECT_STREQ(e.what(), "the fixture's account failed to initialize");
    }
    EXPECT_FALSE(ran);
    expectRestored();
}

TEST_F(WithTestAccount, TheBodyRunsInTheBootedAccountWithAFreshOutputFolder) {
    fs::path seen;
    withTestAccount(9, kBenkDataRoot, "qx5_with_test_account_", [&] {
        EXPECT_EQ(theAccountProfile.code, u"benk");
        EXPECT_EQ(theDataRootOverride, kBenkDataRoot);
        // The output folder is given with a trailing '/', which is cut off before it is turned
        // into a path.
        const WStr out = theAccountProfile.outputDir;
        ASSERT_FALSE(out.empty());
        EXPECT_EQ(out.back(), u'/');
        seen = pathFromText(out.substr(0, out.size() - 1));
        EXPECT_TRUE(fs::is_directory(seen));
        // The folder lies directly in the system temporary folder and its name starts with the
        // given prefix; rfind at position 0 tests only the start.
        EXPECT_EQ(seen.parent_path(), fs::temp_directory_path());
        EXPECT_EQ(seen.filename().string().rfind("qx5_with_test_account_", 0), 0u);
    });
    EXPECT_FALSE(seen.empty());
    // The path caught inside the body is checked after the call, so this shows the folder is
    // deleted once the body returns normally.
    EXPECT_FALSE(fs::exists(seen)) << "a body that returns has its folder removed";
    expectRestored();
}

TEST_F(WithTestAccount, ABodyThatThrowsPassesItOnAndLeavesItsFolder) {
    fs::path seen;
    try {
        withTestAccount(9, kBenkDataRoot, "qx5_with_test_account_", [&] {
            const WStr out = theAccountProfile.outputDir;
            seen = pathFromText(out.substr(0, out.size() - 1));
            throw std::runtime_error("the body's own check");
        });
        FAIL() << "the body's exception passes on";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "the body's own check");
    }
    // A throwing body leaves its folder on disk, so the test removes the folder itself before the
    // final checks.
    EXPECT_TRUE(fs::is_directory(seen)) << "a failed body's folder stays for a look";
    fs::remove_all(seen);
    expectRestored();
}

}  // namespace
