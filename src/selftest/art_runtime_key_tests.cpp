/*
 * Writes a two-row cargo or article workbook for each of four editions (H7, G7, J7 and unit load),
 * reads it back through that edition's sheet reader, and checks the runtime keys and
 * catalog-scoped lookups of the rows read. Each Section holds a file and sheet name, a step that
 * sets account-profile flags, a writer, a reader, and the KeyRule that picks the key check.
 * runSection resets the test masters, applies the profile, creates and fills the workbook, saves
 * and closes it, and only then reopens it to read. testArtRuntimeKeys runs the sections in order
 * inside one scratch folder that it clears first and removes at the end, also when a section
 * throws.
 */
#include "selftest/art_runtime_key_tests.h"

#include <filesystem>
#include <functional>
#include <vector>

#include "config/account_profile.h"
#include "masterdata/article_sheets.h"
#include "masters/art_master.h"
#include "masters/pallet_columns.h"
#include "platform/path_text.h"
#include "selftest/masterdata_checks.h"
#include "selftest/test_worlds.h"
#include "selftest/unit_test_check.h"
#include "workbook/exl.h"

namespace fs = std::filesystem;

namespace {

// generated selects expectGeneratedArtKeys and artNo selects expectArtNoMirrorKeys in runSection.
enum class KeyRule { generated, artNo };

// One edition's round trip; profile runs right after resetTestMasters and before the workbook is
// written or read.
struct Section {
    const char* file;
    const char16_t* sheet;
    const char* createFailure;
    KeyRule rule;
    std::function<void()> profile;
    std::function<void(Exl&)> write;
    std::function<void(Exl&, std::vector<Art>&)> read;
};

// Header in row 0, data in rows 1 and 2; every row gets capacity 100 in thousandths and split text
// "1", and the grams field is written with setMmAsM.
void writeH7(Exl& b) {
    b.setTextsFrom(0, 0, {u"Name", u"Length", u"Width", u"Height", u"Weight", u"Capacity", u"Split"});
    const struct {
        const char16_t* name;
        int16_t l, w, h;
        int32_t grams;
    } rows[] = {{u"CargoA", 1000, 800, 600, 10}, {u"CargoB", 1200, 700, 500, 11}};
    // r runs 1..2, so rows[r - 1] puts the first entry in sheet row 1, just below the header.
    for (int32_t r = 1; r <= 2; ++r) {
        const auto& x = rows[r - 1];
        b.setText(r, 0, x.name);
        b.setShort(r, 1, x.l);
        b.setShort(r, 2, x.w);
        b.setShort(r, 3, x.h);
        b.setMmAsM(r, 4, x.grams);
        b.setThousandths(r, 5, 100);
        b.setText(r, 6, u"1");
    }
}

// Headers come from articleColumnHeaders(false); column 5 holds the upright value, 0 for BoxA and
// 1 for BoxB.
void writeG7(Exl& b) {
    b.setTextsFrom(0, 0, articleColumnHeaders(false));
    const struct {
        const char16_t* name;
        int16_t l, w, h;
        int32_t grams, upright;
    } rows[] = {{u"BoxA", 1000, 800, 600, 10, 0}, {u"BoxB", 1200, 700, 500, 11, 1}};
    for (int32_t r = 1; r <= 2; ++r) {
        const auto& x = rows[r - 1];
        b.setText(r, 0, x.name);
        b.setShort(r, 1, x.l);
        b.setShort(r, 2, x.w);
        b.setShort(r, 3, x.h);
        b.setMmAsM(r, 4, x.grams);
        b.setInt(r, 5, x.upright);
    }
}

void writeJ7(Exl& b) {
    b.setTextsFrom(0, 0, {u"产品名称", u"中文简称", u"Length", u"Width", u"Height"});
    const struct {
        const char16_t *full, *shortName;
        int16_t l, w, h;
    } rows[] = {{u"PalletA Full", u"PalletA", 1000, 800, 600}, {u"PalletB Full", u"PalletB", 1200, 700, 500}};
    for (int32_t r = 1; r <= 2; ++r) {
        const auto& x = rows[r - 1];
        b.setText(r, 0, x.full);
        b.setText(r, 1, x.shortName);
        b.setShort(r, 2, x.l);
        b.setShort(r, 3, x.w);
        b.setShort(r, 4, x.h);
    }
}

// Column 0 holds the article number as text; pallet height 145 and pallet weight 20 are the same
// for both rows.
void writeUnitLoad(Exl& b) {
    b.setTextsFrom(0, 0, {u"Art_No", u"Name", u"Qty", u"Length", u"Width", u"Height", u"Weight", u"Capacity",
                          u"Pallet Height", u"Pallet Weight", u"Split"});
    const struct {
        const char16_t *number, *name;
        int16_t qty, l, w, h;
        int32_t grams;
    } rows[] = {{u"58294035", u"Chair", 8, 1000, 800, 600, 10}, {u"58294036", u"Table", 9, 1200, 700, 500, 11}};
    for (int32_t r = 1; r <= 2; ++r) {
        const auto& x = rows[r - 1];
        b.setText(r, 0, x.number);
        b.setText(r, 1, x.name);
        b.setShort(r, 2, x.qty);
        b.setShort(r, 3, x.l);
        b.setShort(r, 4, x.w);
        b.setShort(r, 5, x.h);
        b.setMmAsM(r, 6, x.grams);
        b.setThousandths(r, 7, 100);
        b.setShort(r, 8, 145);
        b.setMmAsM(r, 9, 20);
        b.setText(r, 10, u"1");
    }
}

// Texts of row 0 from column 0 on, the header row that the readers map their columns from.
std::vector<WStr> headerTexts(Exl& b) { return b.getTexts(0, 0); }

void runSection(const fs::path& folder, const Section& s) {
    resetTestMasters();
    s.profile();
    const WStr path = pathText(folder / s.file);
    // The createNew result goes to unitTestCheck with the section's own failure message.
    unitTestCheck(Exl::createNew(path, s.sheet), s.createFailure);
    {
        // Scoped so the writing Exl is saved and destroyed before a second Exl opens the same file
        // for reading.
        Exl book(ExlRef(path, 0));
        s.write(book);
        book.save();
    }
    Exl book(ExlRef(path, 0));
    std::vector<Art> read;
    s.read(book, read);
    // rule picks the key check; rows of both kinds then go through expectCatalogScopedArtLookups.
    if (s.rule == KeyRule::generated)
        expectGeneratedArtKeys(read);
    else
        expectArtNoMirrorKeys(read);
    expectCatalogScopedArtLookups(read);
}

}  // namespace

void testArtRuntimeKeys() {
    const fs::path folder = "art_runtime_key_test";
    // Removes anything left from an earlier run before the folder is created fresh.
    fs::remove_all(folder);
    fs::create_directories(folder);
    // The profile lambdas capture this reference and set flags directly on the shared account
    // profile.
    AccountProfile& p = theAccountProfile;
    const std::vector<Section> sections = {
        {"h7.xlsx", u"cargos", "failed to create H7 art-key workbook", KeyRule::generated,
         [&p] {
             // H7 also needs the weight and capacity columns that writeH7 fills.
             p.isH7 = p.isContainerEdition = p.needWeightColumn = p.needCapacityColumn = true;
         },
         writeH7,
         [](Exl& b, std::vector<Art>& rows) {
             // Split and pallet columns are located from the header row before the sheet itself is
             // read.
             readSplitPalletColumns(headerTexts(b));
             readH7ArtSheet(b, rows);
         }},
        {"g7.xlsx", u"cargos", "failed to create G7 art-key workbook", KeyRule::generated,
         [&p] { p.isG7 = p.isContainerEdition = true; }, writeG7,
         [](Exl& b, std::vector<Art>& rows) { readG7CargoSheet(b, rows); }},
        {"j7.xlsx", u"cargos", "failed to create J7 art-key workbook", KeyRule::artNo, [&p] { p.isJ7 = true; },
         writeJ7,
         [](Exl& b, std::vector<Art>& rows) {
             // J7 and unit load first map the article columns from the headers, then the split and
             // pallet columns.
             const std::vector<WStr> headers = headerTexts(b);
             findArtColumns(headers);
             readSplitPalletColumns(headers);
             readJ7SkusSheet(b, rows);
         }},
        {"vamo.xlsx", u"articles", "failed to create VAMO art-key workbook", KeyRule::artNo,
         [&p] {
             p.isUnitLoad = p.needWeightColumn = p.needCapacityColumn = p.needPalletHeightColumn =
                 p.needPalletWeightColumn = p.needSplitColumns = true;
         },
         writeUnitLoad,
         [](Exl& b, std::vector<Art>& rows) {
             const std::vector<WStr> headers = headerTexts(b);
             findArtColumns(headers);
             readSplitPalletColumns(headers);
             readUnitLoadArtSheet(b, rows);
         }},
    };
    // On any throw the error_code overload of remove_all cleans up without throwing over the first
    // exception, which is then rethrown.
    try {
        for (const Section& s : sections) runSection(folder, s);
    } catch (...) {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
        throw;
    }
    fs::remove_all(folder);
}
