/*
 * Runs two customer orders through the whole order pipeline for account 8 and checks each saved
 * plan against a net-volume floor. The test first makes sure the fixture's master data and
 * settings exist, then points the data root at the fixture. Each case is solved in its own scratch
 * folder. Cases run in table order, and the first failure throws, so later cases are skipped.
 */
#include "selftest/forp_legacy_shift_tests.h"

#include <chrono>
#include <filesystem>
#include <stdexcept>

#include "config/account_profile.h"
#include "config/settings.h"
#include "core/text.h"
#include "platform/path_text.h"
#include "selftest/order_run_fixture.h"
#include "selftest/test_account.h"
#include "selftest/test_files.h"

namespace fs = std::filesystem;

namespace {

// A case names the order workbook below the fixture's orders folder, a label used in the scratch
// folder name and in messages, and the lowest net volume the saved plan may reach; 60900000000 mm3
// is 60.9 m3.
struct ForpCase {
    const char16_t* label;
    const char16_t* orderFile;
    int64_t minNetVolume;  // mm3
};

// The two orders, in this order, with the net volume their plans reached.
const ForpCase kForpCases[] = {
    {u"FP-260626-A", u"FP-260626-A.xlsx", 60900000000LL},
    {u"FP-260626-B", u"FP-260626-B.xlsx", 61200000000LL},
};

}  // namespace

void checkForpLegacyShiftOrder(const WStr& fixture, const WStr& label, const WStr& orderFile, int64_t minNetVolume) {
    // The steady-clock tick makes the scratch folder name differ from run to run, so a folder left
    // behind by an earlier failed run of the same label does not collide with this one.
    const int64_t tick = std::chrono::steady_clock::now().time_since_epoch().count();
    const fs::path scratch =
        fs::temp_directory_path() / ("qx5_forp_legacy_shift_" + wstrToUtf8(label) + "_" + std::to_string(tick));
    // Cleared before creation so the order run always starts from an empty folder.
    fs::remove_all(scratch);
    fs::create_directories(scratch);
    const OrderRunResult r = runOrderFixture(8, pathText(pathFromText(fixture) / "orders" / pathFromText(orderFile)),
                                             pathText(scratch));
    if (!r.saved) throw std::runtime_error("FORP legacy-shift order failed to compute " + wstrToAscii(label));
    // Only a fall is caught; a net volume above the minimum passes.
    if (r.netVolume < minNetVolume)
        throw std::runtime_error("FORP legacy-shift order OMS net volume fell for " + wstrToAscii(label));
    fs::remove_all(scratch);
}

void testForpLegacyShiftOrderRegression() {
    withAccountStateRestored([] {
        const WStr fixture = findTestFixturesDir(kForpLegacyShiftFixture);
        const fs::path data = pathFromText(fixture) / "data";
        // Both files are checked before the data root moves, so a broken fixture fails with its
        // own sentence instead of somewhere inside the pipeline.
        if (!fs::exists(data / "forp" / "masterdata.xlsx"))
            throw std::runtime_error("FORP legacy-shift fixture masterdata should exist");
        if (!fs::exists(data / "forp" / "setting.json"))
            throw std::runtime_error("FORP legacy-shift fixture setting should exist");
        setDataRootOverride(pathText(data));
        for (const ForpCase& c : kForpCases) checkForpLegacyShiftOrder(fixture, c.label, c.orderFile, c.minNetVolume);
    });
}
