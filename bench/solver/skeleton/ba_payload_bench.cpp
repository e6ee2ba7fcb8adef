// A load of 500 blocks in the data sheet of a shipment workbook: writing the
// payload rows into an open workbook, and reading them back from the saved
// file (each read parses the JSON, reads the unit texts and re-interns the
// stack elements and block types, which are warm after the first pass).
// Each block is a sofa pallet carrying a grid of two chairs.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

#include "core/text.h"
#include "masters/art_master.h"
#include "masters/e_master.h"
#include "solver/blocks/b_memo.h"
#include "solver/skeleton/ba_payload.h"
#include "solver/skeleton/global_resets.h"
#include "solver/stacks/e8_memo.h"
#include "solver/stacks/ep_memo.h"
#include "solver/stacks/ue_master.h"
#include "workbook/exl.h"

namespace {

constexpr int32_t kBlocks = 500;

// Adds a catalog article of footprint l x w and interns an element with the same 900, 40000 and
// 1000000 figures; rebinding the article to that element and refreshing must happen before
// theUeMaster.cook() in makeLoad.
int32_t article(const WStr& name, int16_t l, int16_t w) {
    const int32_t ja = theArtMaster.addCatalogArt(name, l, w, 900, 40000, 1000000);
    const int32_t je =
        theEMaster.intern(1, 900, 40000, 1000000, 0, 0, OrientedFootprint(l, w, OrientSet(3)), u"1", {});
    theArtMaster.rebindJe(ja, je);
    theArtMaster.refresh();
    return ja;
}

// Builds a Ua for article ja and sets its section; makeLoad gives each block's units the section i
// % 4, so sections run 0, 1, 2, 3, 0, ...
Ua unitOf(int32_t ja, int32_t section) {
    Ua ua(ja, 1, -1, nullptr);
    ua.iSection = section;
    return ua;
}

// Resets every master first so the interned ids start fresh. Blocks lie two across, at x = 0 or
// 1200, and z steps 1000 per pair, wrapping at 30000. For example, block 7 gets x = 1200 and z = 3
// * 1000 = 3000, and blocks 60 and 61 land on the same places as blocks 0 and 1.
BaMap makeLoad() {
    resetAllMasters();
    const int32_t sofa = article(u"三人沙发", 1200, 1000);
    const int32_t chair = article(u"餐椅", 1200, 1000);
    theUeMaster.cook();
    BaMap map;
    for (int32_t i = 0; i < kBlocks; ++i) {
        const Ua s = unitOf(sofa, i % 4), c = unitOf(chair, i % 4);
        // The chair grid is interned in the E8 memo. The sofa unit and that grid form the stack,
        // which is interned in the Ep memo and then the B memo; uas lists the sofa and two chair
        // units.
        const Jje grid = makeJje(kJjeE8, theE8Memo.intern(c.jue, Nlwh(1, 1, 2), 3));
        BLayout layout(theBMemo.intern(B(theEpMemo.intern({makeJje(kJjeUe, s.jue), grid}))));
        layout.uas = {s, c, c};
        const int16_t x = static_cast<int16_t>((i % 2) * 1200), z = static_cast<int16_t>((i / 2) * 1000 % 30000);
        // The footprint is tagged with the interned block's jdBase, so it is read after the block
        // memo intern.
        const uint32_t jd = theBMemo.at(layout.jb).jdBase;
        baMapInsert(map, Ba(layout, DvFootprint::fromTaggedRect(jd, BlockPos{x, z, static_cast<int16_t>(x + 1200),
                                                                             static_cast<int16_t>(z + 1000), 0})));
    }
    return map;
}

// The process id in the file name keeps two runs at once from writing the same scratch workbook.
WStr scratchBook() {
    return utf8ToWStr((std::filesystem::temp_directory_path() / ("vuzi_bamap_bench_" + std::to_string(::getpid()) +
                                                                 ".xlsx"))
                          .string());
}

// Every pass writes the same map at row 1, column 0 of one open sheet; the workbook is not saved
// here, so only the write into memory is timed.
void BM_BaMapWrite500(benchmark::State& state) {
    const BaMap map = makeLoad();
    const WStr path = scratchBook();
    if (!Exl::createNew(path, u"data")) state.SkipWithError("no scratch workbook");
    Exl sheet(ExlRef(path, 0));
    for (auto _ : state) writeBaMap(sheet, 1, 0, map, {});
    state.SetItemsProcessed(state.iterations() * kBlocks);
    // The scratch file is removed and all masters are reset so later benchmarks start from an
    // empty world.
    std::filesystem::remove(wstrToUtf8(path));
    resetAllMasters();
}
BENCHMARK(BM_BaMapWrite500)->Unit(benchmark::kMillisecond);

void BM_BaMapRead500(benchmark::State& state) {
    const BaMap map = makeLoad();
    const WStr path = scratchBook();
    if (!Exl::createNew(path, u"data")) state.SkipWithError("no scratch workbook");
    {
        Exl sheet(ExlRef(path, 0));
        writeBaMap(sheet, 1, 0, map, {});
        if (!sheet.save()) state.SkipWithError("the workbook did not save");
    }
    const Exl sheet(ExlRef(path, 0));
    for (auto _ : state) {
        const BaMap back = readBaMap(sheet, 1, 0);
        // A read that returns a different number of blocks marks the run as failed instead of
        // reporting its time.
        if (back.size() != map.size()) state.SkipWithError("a block went missing");
        benchmark::DoNotOptimize(back.size());
    }
    state.SetItemsProcessed(state.iterations() * kBlocks);
    std::filesystem::remove(wstrToUtf8(path));
    resetAllMasters();
}
BENCHMARK(BM_BaMapRead500)->Unit(benchmark::kMillisecond);

}  // namespace
