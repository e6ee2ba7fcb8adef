/*
 * Runs the fill-material summary over two fixture workbooks under a quav account profile and
 * checks selected cells of the result by row and column. The global account profile and settings
 * are replaced for the run and copied back afterwards, and the scratch folder is removed on
 * success and on failure alike.
 */
#include "selftest/fill_material_tests.h"

#include <filesystem>
#include <system_error>

#include "config/account_profile.h"
#include "config/settings.h"
#include "drawing/fill_material_summary.h"
#include "platform/path_text.h"
#include "selftest/fill_material_fixture.h"
#include "selftest/unit_test_check.h"
#include "workbook/exl.h"

namespace fs = std::filesystem;

namespace {

constexpr int32_t kQuavAccount = 7;

}  // namespace

void testQuavFillMaterialSummary() {
    // Copies of the globals, put back by restore on both exits so later self-tests see the
    // original profile and settings.
    const AccountProfile keptProfile = theAccountProfile;
    const Settings keptSettings = theSettings;
    // A relative path, so the folder lands in the current working directory; removing it first
    // clears leftovers of an aborted run.
    const fs::path folder = "quav_fill_material_summary_test";
    fs::remove_all(folder);
    fs::create_directories(folder);
    const auto restore = [&] {
        theAccountProfile = keptProfile;
        theSettings = keptSettings;
    };
    try {
        theAccountProfile = AccountProfile();
        theAccountProfile.setUp(kQuavAccount, false);
        // The trailing slash lets the file names below be appended directly; pointing both the
        // output and the temporary folder here keeps the summary inside the scratch folder.
        const WStr dir = pathText(folder) + u"/";
        theAccountProfile.outputDir = dir;
        theAccountProfile.tmpDir = dir;
        theSettings = Settings();

        const WStr first = dir + u"TKPA51862.mrwd.xlsx";
        const WStr second = dir + u"TKPA63907.mrwd.xlsx";
        // With these counts the expected sums are 4 + 1 = 5 for 120x80, 3 + 0 = 3 for 100x200 and
        // 7 + 5 = 12 for two layers; the second shipment's 100x200 count is 0, so its row is not
        // written and its summary cell reads as 0.
        writeFillMaterialShipmentFixture(first, u"TKPA51862", {4, 3, 10, 7, 0, 2});
        writeFillMaterialShipmentFixture(second, u"TKPA63907", {1, 0, 0, 5, 6, 0});
        const WStr summaryPath = writeFillMaterialSummary({first, second});

        {
            // Scoped so the reader object is destroyed before the folder is removed.
            const Exl y(ExlRef(summaryPath, 0));
            unitTestCheck(y.isOpen(), "QUAV fill-material summary should reopen");
            // The cells in check order: a text, or (text null) an integer
            // where an empty cell reads as 0.
            const struct {
                int32_t row, col;
                const char16_t* text;
                int32_t value;
                const char* message;
            } cells[] = {
                {0, 0, u"填充物", 0, "QUAV fill-material summary first header changed"},
                {0, 1, u"TKPA51862", 0, "QUAV fill-material summary first shipment header changed"},
                {0, 2, u"TKPA63907", 0, "QUAV fill-material summary second shipment header changed"},
                {0, 3, u"合计", 0, "QUAV fill-material summary sum header changed"},
                {1, 0, u"充气袋120x80", 0, "QUAV fill-material summary first airbag row changed"},
                {1, 1, nullptr, 4, "QUAV fill-material summary TKPA51862 120x80 count changed"},
                {1, 2, nullptr, 1, "QUAV fill-material summary TKPA63907 120x80 count changed"},
                {1, 3, nullptr, 5, "QUAV fill-material summary 120x80 sum changed"},
                {2, 0, u"充气袋100x200", 0, "QUAV fill-material summary second airbag row changed"},
                {2, 1, nullptr, 3, "QUAV fill-material summary TKPA51862 100x200 count changed"},
                {2, 2, nullptr, 0, "QUAV fill-material summary blank 100x200 count changed"},
                {2, 3, nullptr, 3, "QUAV fill-material summary 100x200 sum changed"},
                {3, 0, u"蜂窝块1层", 0, "QUAV fill-material summary first honeycomb row changed"},
                {4, 0, u"蜂窝块2层", 0, "QUAV fill-material summary second honeycomb row changed"},
                {5, 0, u"蜂窝块3层", 0, "QUAV fill-material summary third honeycomb row changed"},
                {6, 0, u"蜂窝块5层", 0, "QUAV fill-material summary fifth honeycomb row changed"},
                {4, 1, nullptr, 7, "QUAV fill-material summary TKPA51862 2-layer count changed"},
                {4, 2, nullptr, 5, "QUAV fill-material summary TKPA63907 2-layer count changed"},
                {4, 3, nullptr, 12, "QUAV fill-material summary 2-layer sum changed"},
            };
            for (const auto& c : cells) {
                const bool holds = c.text != nullptr ? y.getText(c.row, c.col) == c.text : y.getInt(c.row, c.col) == c.value;
                unitTestCheck(holds, c.message);
            }
        }
        fs::remove_all(folder);
        restore();
    } catch (...) {
        std::error_code ignored;
        // The error_code overload keeps a failed cleanup from throwing over the original
        // exception, which is rethrown after the globals are restored.
        fs::remove_all(folder, ignored);
        restore();
        throw;
    }
}
