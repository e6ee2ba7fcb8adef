// Comparing a unit-load shipment's saved articles with the catalog when it is
// opened: 1,000 saved articles, a saved load naming each with one piece
// count, and a catalog in which every other article has a taller unit.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "config/account_profile.h"
#include "core/text.h"
#include "masterdata/article_sheets.h"
#include "masterdata/saved_art_specs.h"
#include "masterdata/saved_art_versions.h"
#include "masters/art_master.h"
#include "masters/e_master.h"
#include "masters/pallet_columns.h"
#include "solver/skeleton/global_resets.h"
#include "solver/stacks/d_master.h"
#include "workbook/exl.h"

namespace {

constexpr int kArticles = 1000;

// The saved copy and the catalog copy of an article are built here, so they can differ only in the
// height passed in.
Art unitArticle(int i, int16_t height) {
    Art a;
    a.je = theEMaster.intern(4, height, 24000, 100000, 150, 20000,
                             OrientedFootprint(static_cast<int16_t>(800 + i % 400), 1000, OrientSet(3)), u"1", {});
    a.codeText = a.name = intText(10230000 + i, false, 1);
    a.nArtNo = a.nArtKey = 10230000 + i;
    a.shortName = u"Wardrobe " + intText(i, false, 1);
    a.fullNameCn = a.fullNameEn = a.shortName;
    return a;
}

void BM_CollectVamoSavedArtVersions(benchmark::State& state) {
    resetAllMasters();
    theAccountProfile = AccountProfile();
    theAccountProfile.setUp(0, false);
    const std::vector<WStr> headers = {u"货号",   u"中文简称", u"中文全称", u"英文全称", u"标托件数",
                                       u"标托长", u"标托宽",   u"标托高",   u"标托重",   u"承重",
                                       u"托盘高", u"托盘重",   u"托拆分"};
    theArtColumns = ArtColumnSlots();
    // The slots are filled from the headers before any article sheet is written.
    findArtColumns(headers);
    thePalletColumns = PalletColumnSlots();
    readSplitPalletColumns(headers);
    std::vector<Art> saved;
    for (int i = 0; i < kArticles; ++i) {
        saved.push_back(unitArticle(i, static_cast<int16_t>(600 + i % 900)));
        // Odd articles are 10 taller in the catalog than in the saved copy: i = 1 is saved at 601
        // and current at 611, so 500 of the 1,000 differ.
        Art current = unitArticle(i, static_cast<int16_t>(600 + i % 900 + (i % 2 ? 10 : 0)));
        // Only the catalog copy gets an index.
        current.ja = i;
        theArtMaster.append(current);
    }
    // Dependents are cooked after all 1,000 articles are appended.
    cookArticleDependents();
    const WStr path = utf8ToWStr(
        (std::filesystem::temp_directory_path() / ("vuzi_bench_" + std::to_string(::getpid()) + "_versions.xlsx"))
            .string());
    {
        Exl::createNew(path, u"data");
        Exl book(ExlRef(path, 0));
        // The saved load on the data sheet names each article once with a piece count of 4, for
        // example 10230007;4.
        for (int i = 0; i < kArticles; ++i) book.setText(i, 0, intText(10230000 + i, false, 1) + u";4");
        // The artnos sheet gets the saved copies, whose heights are the older ones.
        book.selectSheet(u"artnos");
        writeAllVamoArts(book, saved);
    }
    for (auto _ : state) {
        // Exactly the 500 odd articles whose heights changed should be reported.
        const SavedArtVersions versions = collectVamoSavedArtVersions(path, false);
        if (versions.entries.size() != kArticles / 2) state.SkipWithError("every other article should differ");
        benchmark::DoNotOptimize(versions);
    }
    std::filesystem::remove(std::filesystem::path(wstrToUtf8(path)));
    resetAllMasters();
}
BENCHMARK(BM_CollectVamoSavedArtVersions)->Unit(benchmark::kMillisecond);

}  // namespace
