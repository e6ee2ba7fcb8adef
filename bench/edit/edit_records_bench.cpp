// CtrLoadEdit::toJson of a ten-block selection with its anchors filled, as an
// edit hands it to the replay log: ten positions and ten block signatures of
// four-layer blocks (a base carrying an Eq of two members, one with a unit on
// top), plus a move to a side.
#include <benchmark/benchmark.h>

#include "config/account_profile.h"
#include "config/settings.h"
#include "edit/edit_records.h"
#include "masters/ctr_master.h"
#include "masters/ctr_spec_master.h"
#include "selftest/test_worlds.h"

namespace {

void BM_CtrLoadEditToJsonTenBlocks(benchmark::State& state) {
    const AccountProfile savedProfile = theAccountProfile;
    const Settings savedSettings = theSettings;
    const CtrMaster savedCtrs = theCtrMaster;
    const CtrSpecMaster savedSpecs = theCtrSpecMaster;
    const BTopologyFixture f = makeBModelTestWorld();
    CtrLoadEdit edit;
    for (int i = 0; i < 10; ++i) {
        Ba ba = makeTestBaFromB(f.topEqMemberStackB());
        BTopologyFixture::bindUaJa(ba, i);
        ba.pos() = BlockPos{static_cast<int16_t>(300 * (i % 2)), static_cast<int16_t>(100 * (i / 2)),
                            static_cast<int16_t>(300 * (i % 2) + 300), static_cast<int16_t>(100 * (i / 2) + 100), 0};
        edit.iibsSelect.insert(static_cast<int32_t>(ba.iib));
        edit.blockPositionsSelect.push_back(ba.cPos());
        edit.blockSigsSelect.emplace_back(ba);
    }
    edit.moveToSide = 1;
    size_t chars = 0;
    for (auto _ : state) {
        const WStr json = edit.toJson();
        chars = json.size();
        benchmark::DoNotOptimize(json.data());
    }
    state.counters["chars"] = static_cast<double>(chars);
    theAccountProfile = savedProfile;
    theSettings = savedSettings;
    theCtrMaster = savedCtrs;
    theCtrSpecMaster = savedSpecs;
}
BENCHMARK(BM_CtrLoadEditToJsonTenBlocks)->Unit(benchmark::kMicrosecond);

}  // namespace
