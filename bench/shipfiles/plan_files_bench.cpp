// The drawing files of a shipment: makeEmfs on a 40' load of 60
// blocks, the plan alone (Arg 0) and the plan with the wider page (Arg 1,
// ZxtEmf qFullPage), with the bytes of each file written.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "../support/bench_world_restore.h"
#include "config/account_profile.h"
#include "config/settings.h"
#include "core/text.h"
#include "load/ctr_load.h"
#include "masters/ctr_master.h"
#include "masters/ctr_spec_master.h"
#include "selftest/test_worlds.h"
#include "shipfiles/plan_files.h"
#include "shipment/shipment.h"
#include "solver/skeleton/global_resets.h"

namespace {

// The block-model world, every master put back afterwards.
struct WorldScope {
    BenchWorldRestore restore;
    BTopologyFixture f = makeBModelTestWorld();
};

// 60 blocks (UTBASE on UTBASE) in rows across a 2352 x 12032 container.
void BM_MakeEmfs(benchmark::State& state) {
    WorldScope world;
    CtrSpec& spec = theCtrSpecMaster.specs[0];
    spec.lx = 2352;
    spec.lz = 12032;
    spec.ly = 2698;
    spec.lxDoor = 2352;
    spec.derive();
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("vuzi_bench_emfs_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    theAccountProfile.tmpDir = utf8ToWStr(dir.string() + "/");
    theAccountProfile.chineseUi = true;
    theAccountProfile.isUnitLoad = true;
    theSettings.gapFill.enabled = false;
    theSettings.zxtEmf.qFullPage.value = state.range(0) != 0;
    auto s = std::make_unique<Shipment>();
    s->shipmentName = u"bench";
    for (int i = 0; i < 60; ++i) {
        Ba ba = makeTestBaFromB(world.f.doubleBaseB());
        BTopologyFixture::bindUaJa(ba, 0);
        for (Ua& ua : ba.layout.uas) ua.iSection = 0;
        ba.moveBy(Xz(300 * (i % 6) + 200, 1100 * (i / 6)));
        s->load.baMap.emplace(ba.iib, ba);
    }
    for (auto _ : state) benchmark::DoNotOptimize(makeEmfs(*s));
    const auto bytes = [](const WStr& path) {
        std::error_code ec;
        const auto n = std::filesystem::file_size(std::filesystem::path(wstrToUtf8(path)), ec);
        return ec ? 0.0 : static_cast<double>(n);
    };
    state.counters["plan_bytes"] = bytes(planEmfPath(*s));
    state.counters["wider_bytes"] = bytes(widerEmfPath(*s));
    s.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_MakeEmfs)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
