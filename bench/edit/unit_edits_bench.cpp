// A unit edit on a 40' high cube (2352 x 12032 x 2698) holding 40 blocks of
// 10 furniture articles in two sections (each pallet taller than half the
// container, so every pallet stands as a block of its own): the article of
// one block's only unit changed back and forth between two cabinets of
// nearly the same footprint, each change applied, refitted and followed by
// the after-edit pass.
#include <benchmark/benchmark.h>

#include <iterator>
#include <vector>

#include "realised_cabinet_load.h"
#include "config/account_profile.h"
#include "config/settings.h"
#include "edit/unit_edits.h"
#include "load/rcv_master.h"
#include "masters/art_master.h"
#include "masters/ctr_master.h"
#include "masters/ctr_spec_master.h"
#include "selftest/test_worlds.h"
#include "solver/skeleton/global_resets.h"
#include "solver/stacks/ue_master.h"

namespace {

void BM_DoUaEditArticleChange40(benchmark::State& state) {
    RealisedCabinetLoad w;
    if (!w.realised) state.SkipWithError("the load was not realised");
    state.counters["blocks"] = static_cast<double>(w.load.baMap.size());
    const uint32_t iib = std::next(w.load.baMap.begin(), static_cast<long>(w.load.baMap.size() / 2))->first;
    const SlotPath bottom = SlotPath::of(kSegEpElement, 0);
    const int32_t first = w.load.baMap.at(iib).cUaAt(bottom).ja;
    // The cabinet next to it in the list: 10 mm longer or shorter, 50 mm
    // taller or lower.
    int32_t other = w.jas[0] == first ? w.jas[1] : w.jas[0];
    for (size_t i = 1; i < w.jas.size(); ++i)
        if (w.jas[i] == first) other = w.jas[i - 1];
    int64_t applied = 0;
    for (auto _ : state) {
        const int32_t now = w.load.baMap.at(iib).cUaAt(bottom).ja;
        const int32_t target = now == first ? other : first;
        w.load.uiState.select({iib}, {bottom});
        w.load.uiState.replaceChoices = {{target, gArtFullVariant(theArtMaster.at(target))}};
        UaEdit e;
        e.iibSelect = static_cast<int32_t>(iib);
        e.jpathSelect = bottom;
        e.newJa = target;
        applied += w.load.doUaEdit(e, 0, 0).status == kEditApplied ? 1 : 0;
    }
    state.counters["applied"] = static_cast<double>(applied);
}
BENCHMARK(BM_DoUaEditArticleChange40)->Unit(benchmark::kMillisecond);

}  // namespace
