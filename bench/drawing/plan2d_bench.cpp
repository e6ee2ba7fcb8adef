// The 2-D load plan: fitting one label font (fitPlanFont on the pinned font
// file), placing the labels of 40 honeycomb clusters among 200 placed labels
// (drawFillLabels' candidate search), and drawing the whole plan of a 40'
// load of 60 blocks (drawLoadPlan2d, plan page and wider page) into
// metafiles, with the bytes written.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

#include "../support/bench_world_restore.h"
#include "config/account_profile.h"
#include "config/settings.h"
#include "core/text.h"
#include "drawing/plan2d.h"
#include "drawing/plan_canvas.h"
#include "drawing/plan_fill.h"
#include "drawing/plan_font.h"
#include "edit/gap_view.h"
#include "load/ctr_load.h"
#include "masters/ctr_master.h"
#include "masters/ctr_spec_master.h"
#include "selftest/test_worlds.h"
#include "solver/blocks/b_memo.h"
#include "solver/skeleton/global_resets.h"
#include "solver/stacks/ep_memo.h"
#include "solver/stacks/stack_element.h"

namespace {

// The block-model world, every master put back afterwards.
struct WorldScope {
    BenchWorldRestore restore;
    BTopologyFixture f = makeBModelTestWorld();
};

std::filesystem::path scratch(const char* name) {
    return std::filesystem::temp_directory_path() / (std::string("vuzi_bench_") + std::to_string(::getpid()) + name);
}

void BM_FitPlanFont(benchmark::State& state) {
    PlanCanvas canvas(1000, 1000);
    canvas.open(utf8ToWStr(scratch("_fit.emf").string()));
    const WStr text = u"(UTTOPx3,UTTINYALTx3) 横 3列x2排;";
    for (auto _ : state) {
        const uint32_t font = fitPlanFont(canvas.dc.get(), text, 27, 120, 40, 0);
        canvas.dc->deleteObject(font);
    }
    canvas.dc.reset();
}
BENCHMARK(BM_FitPlanFont);

void BM_DrawFillLabels(benchmark::State& state) {
    GapFillResult view;
    // 40 clusters of two touching stacks each, in a grid over the floor.
    for (int i = 0; i < 40; ++i) {
        const int x = 300 * (i % 8);
        const int z = 1000 + 1200 * (i / 8);
        view.honeycombs[static_cast<uint32_t>(i)] = {
            {HoneycombPlacement{0, 3, 2, Cuboid(x, z, 0, x + 280, z + 60, 500)},
             HoneycombPlacement{0, 2, 2, Cuboid(x, z + 40, 500, x + 280, z + 100, 1000)}}};
    }
    std::vector<PageRect> placed;
    for (int i = 0; i < 200; ++i) placed.push_back(PageRect{(i % 20) * 50, (i / 20) * 250, (i % 20) * 50 + 45, (i / 20) * 250 + 30});
    const auto path = scratch("_fill.emf");
    for (auto _ : state) {
        state.PauseTiming();
        PlanCanvas canvas(1015, 2500);
        canvas.transform = Proj2d(0.1f, Xz(0, 0), false);
        canvas.open(utf8ToWStr(path.string()));
        canvas.labelRects = placed;
        state.ResumeTiming();
        drawFillLabels(canvas, view, 24);
        state.PauseTiming();
        canvas.dc.reset();
        state.ResumeTiming();
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_DrawFillLabels)->Unit(benchmark::kMillisecond);

// 60 blocks (UTBASE on UTBASE) in rows across a 2352 x 12032 container.
void BM_DrawLoadPlan2d(benchmark::State& state) {
    WorldScope world;
    CtrSpec& spec = theCtrSpecMaster.specs[0];
    spec.lx = 2352;
    spec.lz = 12032;
    spec.ly = 2698;
    spec.lxDoor = 2352;
    spec.derive();
    CtrLoad load;
    for (int i = 0; i < 60; ++i) {
        Ba ba = makeTestBaFromB(world.f.doubleBaseB());
        BTopologyFixture::bindUaJa(ba, 0);
        for (Ua& ua : ba.layout.uas) ua.iSection = 0;
        ba.moveBy(Xz(300 * (i % 6) + 200, 1100 * (i / 6)));
        load.baMap.emplace(ba.iib, ba);
    }
    load.computeWallMarks();
    const bool wide = state.range(0) != 0;
    const auto path = scratch("_plan.emf");
    for (auto _ : state) {
        PlanCanvas canvas(wide ? 2030 : 1015, 2500);
        canvas.open(utf8ToWStr(path.string()));
        drawLoadPlan2d(canvas, load, wide, true, false);
    }
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
    std::filesystem::remove(path);
}
BENCHMARK(BM_DrawLoadPlan2d)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
