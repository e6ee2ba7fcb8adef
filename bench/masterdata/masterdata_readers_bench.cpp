// The boot readers' hot spots: the required-group check over a full header
// row, and the milk-run lookups of the container load over the 53 quav
// routes.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "config/account_profile.h"
#include "core/text.h"
#include "load/rcv_master.h"
#include "masterdata/header_groups.h"
#include "masterdata/header_synonyms.h"
#include "masterdata/milk_run_master.h"

namespace {

// 100 headers; the eleven unit-load groups are met only in the last
// columns, so every group scans the row nearly to its end.
void BM_RequireHeaderGroups100Columns(benchmark::State& state) {
    // 89 filler headers come first, so the eleven wanted ones sit in columns 89 to 99 of a
    // 100-column row.
    std::vector<WStr> row;
    for (int i = 0; i < 89; ++i) row.push_back(u"备注列" + utf8ToWStr(std::to_string(i)));
    for (const char16_t* h : {u"货号", u"中文简称", u"标托件数", u"标托长", u"标托宽", u"标托高", u"标托重", u"承重",
                              u"托盘高", u"托盘重", u"拆托"}) {
        row.push_back(h);
    }
    // Each group pairs a display name with the headers that satisfy it; the first two list theirs
    // inline, the other nine take them from the shared header helpers.
    const std::vector<HeaderGroup> groups = {
        {u"Art_No/货号", {u"货号", u"artno", u"Art_No"}},
        {u"Name/货名", {u"中文简称", u"Name", u"VAMO_Desc", u"货名", u"产品名称"}},
        {u"整托件数/Qty", ulQtyHeaders()},
        {u"Length/长", ulLengthHeaders()},
        {u"Width/宽", ulWidthHeaders()},
        {u"Height/高", ulHeightHeaders()},
        {u"Weight/重", ulWeightHeaders()},
        {u"Capacity/承重", ulCapacityHeaders()},
        {u"Pallet Height/托盘高", palletHeightHeaders()},
        {u"Pallet Weight/托盘重", palletWeightHeaders()},
        {u"Split/拆托", splitRuleHeaders()},
    };
    const ExlRef ref(u"masterdata.xlsx", 0);
    for (auto _ : state) {
        // The check gives back nothing to keep, so the ClobberMemory after it serves as the
        // barrier.
        requireHeaderGroups(ref, u"产品表", u"article master", row, groups);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RequireHeaderGroups100Columns);

// 53 routes written as store numbers: 19 with two stops, 21 with three, seven with four, five with
// five and one with six; the last is 689, 610, 638, 603.
const std::vector<std::vector<int>> kRuns = {
    {236, 639}, {236, 603}, {236, 675}, {610, 236}, {610, 639}, {610, 603}, {610, 638}, {610, 675}, {610, 689},
    {638, 639}, {638, 603}, {638, 236}, {639, 603}, {675, 639}, {675, 603}, {689, 639}, {689, 603}, {689, 638},
    {689, 675}, {236, 603, 639}, {610, 638, 675}, {610, 639, 603}, {610, 675, 639}, {610, 675, 603},
    {610, 638, 639}, {610, 638, 603}, {610, 638, 236}, {638, 603, 639}, {675, 639, 603}, {689, 610, 638},
    {689, 638, 675}, {689, 639, 603}, {689, 610, 639}, {689, 675, 639}, {689, 610, 603}, {689, 675, 603},
    {689, 610, 675}, {689, 638, 639}, {689, 638, 603}, {689, 638, 236}, {689, 610, 638, 675, 603, 639},
    {610, 638, 675, 603, 639}, {689, 638, 675, 603, 639}, {689, 610, 638, 603, 639}, {689, 610, 638, 675, 639},
    {610, 638, 675, 639}, {689, 638, 675, 639}, {689, 610, 638, 639}, {689, 610, 638, 675, 603},
    {610, 638, 675, 603}, {689, 638, 675, 603}, {689, 610, 638, 675}, {689, 610, 638, 603},
};

// Store 236 becomes the text 236-STO.
WStr sto(int store) { return utf8ToWStr(std::to_string(store)) + u"-STO"; }

struct QuavRoutes {
    MilkRunMaster master;
    std::vector<RcvUnitKey> lastRoute;   // the 53rd route, tail first
    std::vector<RcvUnitKey> notListed;   // a set no route holds
    // Default member initializers run before the constructor body, so these copies hold the
    // globals as they were before the body clears them; the destructor writes them back.
    RcvMaster saved = theRcvMaster;
    AccountProfile profile = theAccountProfile;

    QuavRoutes() {
        theRcvMaster = RcvMaster();
        theAccountProfile = AccountProfile();
        for (const std::vector<int>& run : kRuns) {
            std::vector<WStr> route;
            for (int store : run) route.push_back(sto(store));
            master.routes.push_back(route);
        }
        // The last run is walked in reverse, which gives the keys 603, 638, 610, 689.
        for (auto it = kRuns.back().rbegin(); it != kRuns.back().rend(); ++it) {
            lastRoute.push_back(RcvUnitKeys::make(sto(*it), false));
        }
        // All seven store numbers of the table in one set; no route in kRuns has more than six
        // stops.
        for (int store : {638, 689, 675, 610, 236, 603, 639}) notListed.push_back(RcvUnitKeys::make(sto(store), false));
    }
    ~QuavRoutes() {
        theRcvMaster = saved;
        theAccountProfile = profile;
    }
};

void BM_MilkRunFindRouteLastOf53(benchmark::State& state) {
    // The fixture is built before the timed loop, so setting up the 53 routes is left out of the
    // measurement.
    QuavRoutes q;
    for (auto _ : state) benchmark::DoNotOptimize(q.master.findRoute(q.lastRoute));
}
BENCHMARK(BM_MilkRunFindRouteLastOf53);

void BM_MilkRunFindRouteNotListed(benchmark::State& state) {
    QuavRoutes q;
    // The lookup key is a set that equals none of the stored routes.
    for (auto _ : state) benchmark::DoNotOptimize(q.master.findRoute(q.notListed));
}
BENCHMARK(BM_MilkRunFindRouteNotListed);

void BM_MilkRunSequencesForLastOf53(benchmark::State& state) {
    QuavRoutes q;
    // sequencesFor gets the same tail-first stops as the findRoute benchmark above.
    for (auto _ : state) benchmark::DoNotOptimize(q.master.sequencesFor(q.lastRoute));
}
BENCHMARK(BM_MilkRunSequencesForLastOf53);

}  // namespace
