/*
 * Checks resolveWorkbookCandidate against each arrangement of a masterdata.xlsx and masterdata.xls
 * in a scratch folder, and the status kind and blocking queries it reports. The folder is emptied
 * before the test and removed after it, on failure too; file times are set by hand to make one
 * file older or newer.
 */
#include "selftest/workbook_choice_tests.h"

#include <chrono>
#include <filesystem>
#include <system_error>

#include "config/workbook_entry.h"
#include "config/workbook_list.h"
#include "platform/path_text.h"
#include "selftest/test_files.h"
#include "selftest/unit_test_check.h"

namespace fs = std::filesystem;

namespace {

// The masterdata lookup passes true as its last argument; the template lookup in the test passes
// false and is the only one that refuses the lone .xls.
WorkbookEntry chooseMasterdata(const WStr& xlsx) { return resolveWorkbookCandidate(xlsx, u"主数据", u"masterdata", true); }

}  // namespace

void testExcelFileLegacyChoice() {
    const fs::path folder = "excel_file_choice_test";
    const fs::path xlsxPath = folder / "masterdata.xlsx";
    const fs::path xlsPath = folder / "masterdata.xls";
    const WStr xlsx = pathText(xlsxPath);
    const WStr xls = pathText(xlsPath);
    // Removes leftovers of an earlier run, so stray files cannot decide the choice.
    fs::remove_all(folder);
    fs::create_directories(folder);
    try {
        createTempFile(xlsx);
        WorkbookEntry c = chooseMasterdata(xlsx);
        unitTestCheck(c.resolvedPath == xlsx, "xlsx-only should select xlsx");
        unitTestCheck(c.kind == 0, "xlsx-only status changed");

        // Only the .xls remains, so the fallback path is taken.
        fs::remove(xlsxPath);
        createTempFile(xls);
        c = chooseMasterdata(xlsx);
        unitTestCheck(c.resolvedPath == xls, "xls-only should use legacy fallback");
        unitTestCheck(c.kind == 1, "xls fallback status changed");

        c = resolveWorkbookCandidate(xlsx, u"装箱图模板", u"shipment template", false);
        unitTestCheck(c.resolvedPath == xlsx, "xls-only template should keep xlsx path");
        unitTestCheck(c.kind == 5, "xls-only template should be blocked");
        unitTestCheck(c.isBlocked(), "unsupported template xls should block startup");

        createTempFile(xlsx);
        const fs::file_time_type now = fs::file_time_type::clock::now();
        // Two hours either way keeps the older and newer order clear whatever the time resolution
        // of the file system.
        fs::last_write_time(xlsPath, now - std::chrono::hours(2));
        fs::last_write_time(xlsxPath, now);
        c = chooseMasterdata(xlsx);
        unitTestCheck(c.resolvedPath == xlsx, "newer xlsx should stay selected");
        unitTestCheck(c.kind == 3, "older xls status changed");

        fs::last_write_time(xlsPath, now + std::chrono::hours(2));
        c = chooseMasterdata(xlsx);
        unitTestCheck(c.resolvedPath == xlsx, "newer xls should not silently replace xlsx");
        unitTestCheck(c.kind == 4, "newer xls should be a conflict");
        unitTestCheck(c.isXlsNewerBlocked(), "newer xls conflict query changed");
        unitTestCheck(c.isBlocked(), "newer xls conflict should block startup");
    } catch (...) {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
        throw;
    }
    fs::remove_all(folder);
}
