// The printed load plan end to end: a copy of the built-in unit-load
// template opened, writeLoadPlanSheets (title, header, the cargo table of
// 40 single-unit blocks in 4 sections, the plan drawing, and with Arg 1 the
// share QR picture) and the workbook saved. Reports the saved bytes.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "../support/bench_world_restore.h"
#include "config/account_profile.h"
#include "config/settings.h"
#include "core/text.h"
#include "load/ctr_load.h"
#include "masters/ctr_master.h"
#include "masters/ctr_spec_master.h"
#include "selftest/test_worlds.h"
#include "shipfiles/load_plan_sheet.h"
#include "shipment/shipment.h"
#include "solver/skeleton/global_resets.h"
#include "solver/stacks/ep_memo.h"
#include "solver/stacks/stack_element.h"
#include "workbook/builtin_workbook_table.h"
#include "workbook/builtin_workbooks.h"
#include "workbook/exl.h"

namespace {

// The block-model world, every master put back afterwards.
struct WorldScope {
    // Declared before the fixture, so it is built before makeBModelTestWorld runs and destroyed
    // after the fixture, putting every master back last.
    BenchWorldRestore restore;
    BTopologyFixture f = makeBModelTestWorld();
};

// Scans the built-in workbook table, matching by normalised path so differently written keys can
// still match; the first match's payload is base64-decoded, and an unknown key gives an empty
// vector.
std::vector<uint8_t> templateBytes(const WStr& key) {
    uint64_t count = 0;
    const BuiltinWorkbookEntry* table = builtinWorkbookTable(count);
    for (uint64_t i = 0; i < count; ++i)
        if (normaliseWorkbookPath(table[i].pathKey) == normaliseWorkbookPath(key)) return base64Decode(table[i].payload);
    return {};
}

void BM_WriteLoadPlanSheets(benchmark::State& state) {
    WorldScope world;
    // The process id in the folder name keeps two benchmark processes running at once from sharing
    // a scratch folder.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("vuzi_bench_plan_sheet_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    theAccountProfile.tmpDir = utf8ToWStr(dir.string() + "/");
    theAccountProfile.chineseUi = true;
    theAccountProfile.isUnitLoad = true;
    theSettings.gapFill.enabled = false;
    theSettings.zxtEmf.qEmf3d.value = false;
    // Arg 0 runs without the share QR picture and Arg 1 with it.
    theSettings.zxtEmf.qShareQr.value = state.range(0) != 0;
    theSettings.zxtEmf.shareViewerHost.value = u"share.vuzi.example";
    auto s = std::make_unique<Shipment>();
    s->shipmentName = u"bench";
    s->dayShipment = 20000;
    const int32_t jues[] = {world.f.jueBase, world.f.jueTop, world.f.jueTiny, world.f.jueTinyAlt};
    // Forty blocks cycle through the four jue ids; i % 10 picks the column at 600 steps and i / 10
    // both the row at 400 steps and the section, so i = 23 goes to section 2, moved by (1800,
    // 800).
    for (uint32_t i = 0; i < 40; ++i) {
        Ba ba = makeTestBaFromB(B(theEpMemo.intern({makeJje(kJjeUe, static_cast<uint32_t>(jues[i % 4]))})));
        BTopologyFixture::bindUaJa(ba, static_cast<int32_t>(i / 10));
        ba.moveBy(Xz(static_cast<int16_t>((i % 10) * 600), static_cast<int16_t>((i / 10) * 400)));
        // Starting at 1, iib is the map key, so each block gets its own entry.
        ba.iib = i + 1;
        s->load.baMap.emplace(ba.iib, ba);
    }
    const std::vector<uint8_t> bytes = templateBytes(u"data/vamo0/cn.qp.xlsx");
    const std::filesystem::path path = dir / "plan.xlsx";
    for (auto _ : state) {
        // Truncating and rewriting the copy each iteration makes every save start from the
        // template, not from the previous iteration's output.
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        Exl book(ExlRef(utf8ToWStr(path.string()), 0));
        writeLoadPlanSheets(*s, book);
        benchmark::DoNotOptimize(book.save());
    }
    std::error_code ec;
    // Reports the size of the file written by the last iteration.
    state.counters["saved_bytes"] = static_cast<double>(std::filesystem::file_size(path, ec));
    s.reset();
    std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_WriteLoadPlanSheets)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
