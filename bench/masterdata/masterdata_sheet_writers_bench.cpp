// Writing the article sheet of a master data save: 1,000 H7 articles
// through writeMasterArticleSheet and 1,000 G7 cargos through
// writeMasterCargoSheet, each into a fresh workbook, save included.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "config/account_profile.h"
#include "core/text.h"
#include "masterdata/masterdata_sheet_writers.h"
#include "masters/art_master.h"
#include "solver/recipes/box_type.h"
#include "solver/skeleton/global_resets.h"
#include "workbook/exl.h"

namespace {

constexpr int kArticles = 1000;

WStr benchPath(const char* name) {
    return utf8ToWStr(
        (std::filesystem::temp_directory_path() / ("vuzi_bench_" + std::to_string(::getpid()) + name)).string());
}

void useAccount(int32_t id) {
    theAccountProfile = AccountProfile();
    theAccountProfile.setUp(id, false);
}

void BM_WriteMasterArticleSheet(benchmark::State& state) {
    resetAllMasters();
    useAccount(1);
    for (int i = 0; i < kArticles; ++i)
        theArtMaster.addCatalogArt(u"Wardrobe carton " + intText(i, false, 1), static_cast<int16_t>(600 + i % 700),
                                   static_cast<int16_t>(400 + i % 300), static_cast<int16_t>(300 + i % 900),
                                   20000 + i, 200000);
    const WStr path = benchPath("_articles.xlsx");
    for (auto _ : state) {
        Exl::createNew(path, u"cargos");
        Exl book(ExlRef(path, 0));
        benchmark::DoNotOptimize(writeMasterArticleSheet(book, 0));
    }
    std::filesystem::remove(std::filesystem::path(wstrToUtf8(path)));
    resetAllMasters();
}
BENCHMARK(BM_WriteMasterArticleSheet)->Unit(benchmark::kMillisecond);

void BM_WriteMasterCargoSheet(benchmark::State& state) {
    resetAllMasters();
    theTMaster.clear();
    useAccount(2);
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
