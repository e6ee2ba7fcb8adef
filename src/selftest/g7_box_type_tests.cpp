/*
 * Checks that the floor flag of a deduplicated box type is an OR over every cargo row mapped to
 * it. Two identical cartons with opposite "Heavy First" values are written to a fresh workbook in
 * both row orders and read back through the cargo-sheet reader. Each time, the shared type must
 * end with the flag set. The test runs on a freshly set up profile 2 with settings loaded from its
 * data folder.
 */
#include "selftest/g7_box_type_tests.h"

#include <filesystem>
#include <vector>

#include "config/account_profile.h"
#include "config/settings.h"
#include "core/text.h"
#include "masterdata/article_sheets.h"
#include "masters/art_master.h"
#include "masters/pallet_columns.h"
#include "platform/path_text.h"
#include "selftest/unit_test_check.h"
#include "solver/recipes/box_type.h"
#include "solver/skeleton/global_resets.h"
#include "workbook/exl.h"

namespace {

// Two identical cartons "A1" and "A2" in a new workbook <folder>/<name>.xlsx
// (sheet "cargos", English article headers and "Heavy First"), read back as
// cargo rows; answers the floor flag of the box type the two share.
bool writeL1CargoWorkbook(const std::filesystem::path& folder, const std::string& name, bool first, bool second) {
    const WStr path = utf8ToWStr((folder / (name + ".xlsx")).string());
    unitTestCheck(Exl::createNew(path, u"cargos"), "failed to create L1 workbook");
    {
        // The workbook is opened in its own scope, so this handle is gone before the reader opens
        // the same file below.
        Exl book(ExlRef(path, 0));
        std::vector<WStr> header = articleColumnHeaders(false);
        header.push_back(u"Heavy First");
        book.setRowTexts(0, header);
        const int32_t heavyCol = book.findTextColumn(heavyFirstSynonyms(), 0, 100).value_or(-1);
        const bool flags[] = {first, second};
        // Rows 1 and 2 differ only in article code and flag, so every other column is equal and
        // the two dedupe to one box type.
        for (int32_t r = 1; r <= 2; ++r) {
            book.setText(r, 0, r == 1 ? u"A1" : u"A2");
            book.setInt(r, 1, 1000);
            book.setInt(r, 2, 800);
            book.setInt(r, 3, 600);
            book.setThousandths(r, 4, 10);
            book.setInt(r, 5, 0);
            book.setYesNo(r, heavyCol, flags[r - 1]);
        }
        unitTestCheck(book.save(), "failed to create L1 workbook");
    }
    // Masters are emptied before each read, so the second call's box type cannot inherit a flag
    // set by the first call.
    theTMaster.clear();
    resetAllMasters();
    Exl book(ExlRef(path, 0));
    std::vector<Art> rows;
    readG7CargoSheet(book, rows);
    unitTestCheck(rows.size() == 2 && rows[0].jt == rows[1].jt,
                  "L1: identical-carton articles must share one deduped T");
    // The flag is read from the shared type after both rows were processed, so it reflects their
    // combination rather than the last row alone.
    return theTMaster.at(static_cast<uint32_t>(rows[0].jt)).qBaseDorVek != 0;
}

}  // namespace

void testG7QBaseDorVekOrAccumulatesOnSharedT() {
    const AccountProfile savedProfile = theAccountProfile;
    const Settings savedSettings = theSettings;
    const std::filesystem::path folder = "g7_qbasedorvek_l1_test";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const auto restore = [&] {
        resetAllMasters();
        theTMaster.clear();
        theAccountProfile = savedProfile;
        theSettings = savedSettings;
    };
    // On failure the state is put back and the folder removed quietly through an error code, then
    // the exception is rethrown so the check's sentence reaches the caller.
    try {
        theAccountProfile = AccountProfile();
        theAccountProfile.setUp(2, false);
        theSettings = Settings();
        theSettings.load(theAccountProfile.dataDir);
        unitTestCheck(writeL1CargoWorkbook(folder, "true_then_false", true, false),
                      "L1: a floor requirement must survive a later non-floor row on the shared carton");
        unitTestCheck(writeL1CargoWorkbook(folder, "false_then_true", false, true),
                      "L1: a later floor row must set the shared carton's floor requirement");
    } catch (...) {
        restore();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
        throw;
    }
    restore();
    std::filesystem::remove_all(folder);
}
