// Writing the article sheet of a master data save: 1,000 H7 articles
// through writeMasterArticleSheet and 1,000 G7 cargos through
// writeMasterCargoSheet, each into a fresh workbook, save included.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "config/account_profile.h"
#include "core/text.h"
#include "masterdata/masterdata_sheet_writers.h"
#include "masters/art_master.h"
#include "solver/recipes/box_type.h"
#include "solver/skeleton/global_resets.h"
#include "workbook/exl.h"
#include "masterdata/article_sheets.h"
#include "masterdata/saved_art_specs.h"
#include "masterdata/saved_load_arts.h"
#include "masters/e_master.h"
#include "masters/ey.h"
#include "masters/pallet_columns.h"
#include "solver/stacks/d_master.h"

namespace {

constexpr int kArticles = 1000;

// The process id goes into the name so parallel benchmark processes write separate files; with pid
// 4321 and _articles.xlsx the file is vuzi_bench_4321_articles.xlsx in the temp folder.
WStr benchPath(const char* name) {
    return utf8ToWStr(
        (std::filesystem::temp_directory_path() / ("vuzi_bench_" + std::to_string(::getpid()) + name)).string());
}

// The profile is rebuilt before setUp, so nothing from an account used earlier carries over.
void useAccount(int32_t id) {
    theAccountProfile = AccountProfile();
    theAccountProfile.setUp(id, false);
}

void BM_WriteMasterArticleSheet(benchmark::State& state) {
    // The masters are reset before the articles are added and again after the run.
    resetAllMasters();
    useAccount(1);
    // Sizes cycle with the index: i = 750 gives 650 x 550 x 1050, with weight 20,750 and the fixed
    // 200,000 as the last argument.
    for (int i = 0; i < kArticles; ++i)
        theArtMaster.addCatalogArt(u"Wardrobe carton " + intText(i, false, 1), static_cast<int16_t>(600 + i % 700),
                                   static_cast<int16_t>(400 + i % 300), static_cast<int16_t>(300 + i % 900),
                                   20000 + i, 200000);
    const WStr path = benchPath("_articles.xlsx");
    for (auto _ : state) {
        // A new workbook is created and opened on every iteration, so the creation, the open, the
        // write and the save are all inside the timing.
        Exl::createNew(path, u"cargos");
        Exl book(ExlRef(path, 0));
        benchmark::DoNotOptimize(writeMasterArticleSheet(book, 0));
    }
    // The temp file is deleted after the loop.
    std::filesystem::remove(std::filesystem::path(wstrToUtf8(path)));
    resetAllMasters();
}
BENCHMARK(BM_WriteMasterArticleSheet)->Unit(benchmark::kMillisecond);

void BM_WriteMasterCargoSheet(benchmark::State& state) {
    resetAllMasters();
    // The T master is cleared on its own beside resetAllMasters, both here and at the end.
    theTMaster.clear();
    useAccount(2);
    // Every third article gets a weight of 0; the two flags follow i % 2 == 0 and i % 3 != 0, so i
    // = 3 gives weight 0, the first flag false and the second false, and i = 4 gives 15,004, true
    // and true.
    for (int i = 0; i < kArticles; ++i)
        theArtMaster.addWhatIfArt(u"Sofa box " + intText(i, false, 1), static_cast<int16_t>(600 + i % 700),
                                  static_cast<int16_t>(400 + i % 300), static_cast<int16_t>(300 + i % 900),
                                  i % 3 == 0 ? 0 : 15000 + i, i % 2 == 0, i % 3 != 0);
    const WStr path = benchPath("_cargos.xlsx");
    for (auto _ : state) {
        Exl::createNew(path, u"货物Cargo");
        Exl book(ExlRef(path, 0));
        benchmark::DoNotOptimize(writeMasterCargoSheet(book, true, 0));
    }
    std::filesystem::remove(std::filesystem::path(wstrToUtf8(path)));
    resetAllMasters();
    theTMaster.clear();
}
BENCHMARK(BM_WriteMasterCargoSheet)->Unit(benchmark::kMillisecond);

}  // namespace

// The artnos sheet of a unit-load shipment: 1,000 articles written, then
// read back from the saved workbook.

namespace {

std::vector<Art> unitArticles() {
    // The thirteen header texts of the unit-load artnos sheet, from which the column slots are
    // found.
    const std::vector<WStr> headers = {u"货号",   u"中文简称", u"中文全称", u"英文全称", u"标托件数", u"标托长", u"标托宽",
                                       u"标托高", u"标托重",   u"承重",     u"托盘高",   u"托盘重",   u"托拆分"};
    // Both slot sets are reset before they are filled from the headers, so slots found for an
    // earlier sheet are gone.
    theArtColumns = ArtColumnSlots();
    findArtColumns(headers);
    thePalletColumns = PalletColumnSlots();
    readSplitPalletColumns(headers);
    std::vector<Art> arts;
    for (int i = 0; i < kArticles; ++i) {
        Art a;
        // Heights run from 600 to 1499; each article has a half-height sub-unit and a full-height
        // one.
        const int16_t h = static_cast<int16_t>(600 + i % 900);
        const std::vector<EySubUnit> subUnits = {{static_cast<int16_t>(h / 2), 12000, 2}, {h, 24000, 4}};
        // For i = 450 this interns height 1050 on an 850 x 1000 footprint, with sub-units {525,
        // 12000, 2} and {1050, 24000, 4}.
        a.je = theEMaster.intern(4, h, 24000, 100000, 150, 20000,
                                 OrientedFootprint(static_cast<int16_t>(800 + i % 400), 1000, OrientSet(3)), WStr(),
                                 subUnits);
        // Code texts run from 10230000 to 10230999.
        a.codeText = a.name = intText(10230000 + i, false, 1);
        a.shortName = u"Wardrobe " + intText(i, false, 1);
        a.fullNameCn = a.fullNameEn = a.shortName;
        a.ja = i;
        arts.push_back(a);
    }
    return arts;
}

void BM_WriteVamoArtsSheet(benchmark::State& state) {
    resetAllMasters();
    useAccount(0);
    const std::vector<Art> arts = unitArticles();
    const WStr path = benchPath("_artnos_w.xlsx");
    for (auto _ : state) {
        Exl::createNew(path, u"data");
        Exl book(ExlRef(path, 0));
        // The articles are written to the artnos sheet, not to the data sheet the workbook was
        // created with.
        book.selectSheet(u"artnos");
        benchmark::DoNotOptimize(writeAllVamoArts(book, arts));
    }
    std::filesystem::remove(std::filesystem::path(wstrToUtf8(path)));
    resetAllMasters();
}
BENCHMARK(BM_WriteVamoArtsSheet)->Unit(benchmark::kMillisecond);

void BM_ReadSavedArtSpecs(benchmark::State& state) {
    resetAllMasters();
    useAccount(0);
    const std::vector<Art> arts = unitArticles();
    const WStr path = benchPath("_artnos_r.xlsx");
    {
        Exl::createNew(path, u"data");
        Exl book(ExlRef(path, 0));
        book.selectSheet(u"artnos");
        writeAllVamoArts(book, arts);
    }
    for (auto _ : state) {
        std::vector<Art> read;
        benchmark::DoNotOptimize(readSavedArtSpecs(path, read));
        // Each pass must read all 1,000 written articles back.
        if (read.size() != arts.size()) state.SkipWithError("not every saved article was read");
    }
    std::filesystem::remove(std::filesystem::path(wstrToUtf8(path)));
    resetAllMasters();
}
BENCHMARK(BM_ReadSavedArtSpecs)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// A legacy data sheet of 2,000 rows, each with a block's cells and two unit
// texts, scanned for the articles of the saved load.
void BM_SavedLoadArtNcps(benchmark::State& state) {
    // Column 5 holds receiver;code;count;x and column 9 holds code;count; row 305 gives
    // R4;10230005;6;x and 10230105;3.
    const WStr path = benchPath("_data.xlsx");
    Exl::createNew(path, u"data");
    {
        Exl book(ExlRef(path, 0));
        for (int32_t r = 0; r < 2000; ++r) {
            book.setInt(r, 0, r);
            book.setInt(r, 1, 1200);
            book.setInt(r, 2, 1000);
            book.setText(r, 5, u"R" + intText(r % 7, false, 1) + u";" + intText(10230000 + r % 300, false, 1) +
                                   u";" + intText(1 + r % 6, false, 1) + u";x");
            book.setText(r, 9, intText(10230000 + r % 200, false, 1) + u";" + intText(2 + r % 4, false, 1));
        }
        book.save();
    }
    // One book, opened after the save, is reused by every timed scan.
    Exl book(ExlRef(path, 0));
    for (auto _ : state) {
        const auto ncps = savedLoadArtNcps(book);
        // Column 5 names the 300 codes 10230000 to 10230299, and the 200 codes of column 9 fall
        // inside that range, so 300 distinct articles are expected.
        if (ncps.size() != 300) state.SkipWithError("not every article of the load was found");
        benchmark::DoNotOptimize(ncps);
    }
    std::filesystem::remove(std::filesystem::path(wstrToUtf8(path)));
}
BENCHMARK(BM_SavedLoadArtNcps)->Unit(benchmark::kMillisecond);

}  // namespace
