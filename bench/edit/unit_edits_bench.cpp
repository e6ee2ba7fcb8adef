// A unit edit on a 40' high cube (2352 x 12032 x 2698) holding 40 blocks of
// 10 furniture articles in two sections (each pallet taller than half the
// container, so every pallet stands as a block of its own): the article of
// one block's only unit changed back and forth between two cabinets of
// nearly the same footprint, each change applied, refitted and followed by
// the after-edit pass.
#include <benchmark/benchmark.h>

#include <iterator>
#include <vector>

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

class CabinetLoad {
public:
    CabinetLoad() {
        makeBModelTestWorld();
        setTestCtrDims(2352, 12032, 2698);
        for (int32_t i = 0; i < 10; ++i)
            jas.push_back(static_cast<int32_t>(
                addTestPallet(u"CABINET-" + WStr(1, static_cast<char16_t>(u'A' + i)), static_cast<int16_t>(760 + 10 * i),
                              600, static_cast<int16_t>(1500 + 50 * i), 150000, 0, 4)));
        theArtMaster.refresh();
        theUeMaster.cook();
        std::vector<JnMap> requests(2);
        for (int32_t i = 0; i < 10; ++i)
            requests[static_cast<size_t>(i / 5)][static_cast<uint32_t>(jas[static_cast<size_t>(i)])] = 4;
        load.ctr = Ctr(0, 26000000, int64_t{0});
        realised = load.zBaMap(requests);
    }
    ~CabinetLoad() {
        resetAllMasters();
        theRcvMaster = rcv_;
        theCtrSpecMaster = specs_;
        theCtrMaster = ctrs_;
        theSettings = settings_;
        theAccountProfile = profile_;
    }
    CabinetLoad(const CabinetLoad&) = delete;
    CabinetLoad& operator=(const CabinetLoad&) = delete;

    CtrLoad load;
    std::vector<int32_t> jas;
    bool realised = false;

private:
    AccountProfile profile_ = theAccountProfile;
    Settings settings_ = theSettings;
    CtrMaster ctrs_ = theCtrMaster;
    CtrSpecMaster specs_ = theCtrSpecMaster;
    RcvMaster rcv_ = theRcvMaster;
};

void BM_DoUaEditArticleChange40(benchmark::State& state) {
    CabinetLoad w;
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
