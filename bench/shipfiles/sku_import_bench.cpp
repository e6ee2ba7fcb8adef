// SkuMaster::appendNewSkus of a quantity sheet of 1,000 new SKU rows into a
// master data "Skus" sheet of 20 rows; the target workbook is opened afresh
// (untimed) for every iteration, the source sheet once.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/text.h"
#include "shipfiles/sku_import.h"
#include "shipfiles/sku_master.h"
#include "solver/skeleton/global_resets.h"
#include "workbook/exl.h"

namespace fs = std::filesystem;

namespace {

// Nine column titles, one for each of the nine cells (columns 0 to 8) that writeSkus fills in
// every data row.
const std::vector<WStr> kHeader = {u"序号", u"产品名称", u"中文简称", u"长mm",    u"宽mm",
                                   u"高mm", u"每箱重量g", u"只平放",  u"出货箱数"};

// Creates a fresh one-sheet workbook with the header in row 0 and n rows below it. Row r = i + 1
// holds serial r, two names suffixed with the id text of first + i, length 400 + (first + i) %
// 800, fixed width, height and weight, a yes/no that alternates starting with yes, and 1 + i % 9
// boxes. For example, first 1001 and i 0 give length 400 + 201 = 601.
WStr writeSkus(const fs::path& file, int32_t first, int32_t n) {
    const WStr path = utf8ToWStr(file.string());
    Exl::createNew(path, u"Skus");
    Exl b(ExlRef(path, 0));
    b.setTextsFrom(0, 0, kHeader);
    for (int32_t i = 0; i < n; ++i) {
        const int32_t r = i + 1;
        const WStr id = intText(first + i, false, 1);
        b.setInt(r, 0, r);
        b.setText(r, 1, u"实木书柜 " + id);
        b.setText(r, 2, u"书柜" + id);
        b.setInt(r, 3, static_cast<int32_t>(400 + (first + i) % 800));
        b.setInt(r, 4, 400);
        b.setInt(r, 5, 300);
        b.setInt(r, 6, 12000);
        b.setYesNo(r, 7, (i % 2) == 0);
        b.setInt(r, 8, 1 + i % 9);
    }
    // Saved before returning so the later ExlRef opens read these rows from disk.
    b.save();
    return path;
}

void BM_AppendNewSkus1000(benchmark::State& state) {
    const fs::path folder = fs::temp_directory_path() / "vuzi_sku_import_bench";
    fs::create_directories(folder);
    // Starting from empty masters means readSkus leaves the master holding only the 20 rows of
    // masterdata.xlsx.
    resetAllMasters();
    const WStr master = writeSkus(folder / "masterdata.xlsx", 1, 20);
    // Ids 1001 to 2000 share none of the master's ids 1 to 20, which is what the check after the
    // loop expects.
    const WStr qty = writeSkus(folder / "sku_qty.xlsx", 1001, 1000);
    {
        // Scoped so this read handle ends before the loop opens the same file again as the target.
        const Exl b(ExlRef(master, 0));
        theSkuMaster.readSkus(b);
    }
    const Exl source(ExlRef(qty, 0));
    int32_t appended = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            // The target is opened inside the paused span and closed at the brace after
            // PauseTiming, so neither the open nor the close is timed.
            Exl target(ExlRef(master, 0));
            state.ResumeTiming();
            appended = theSkuMaster.appendNewSkus(source, target);
            benchmark::DoNotOptimize(appended);
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    // Only the last iteration's count is checked.
    if (appended != 1000) state.SkipWithError("the import did not append every row");
    resetAllMasters();
    std::error_code ec;
    // The error_code overload keeps a failed cleanup from throwing.
    fs::remove_all(folder, ec);
}

}  // namespace

BENCHMARK(BM_AppendNewSkus1000)->Unit(benchmark::kMillisecond);
