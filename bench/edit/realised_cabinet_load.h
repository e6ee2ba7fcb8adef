#pragma once
// A 40' high cube (2352 x 12032 x 2698) realised with 40 blocks of 10
// furniture articles ("CABINET-A" .. "CABINET-J", four pallets each) in two
// sections of five articles; every pallet is taller than half the container,
// so each stands as a block of its own. `realised` says whether zBaMap took
// the requests. The profile, settings, container and receiver masters are put
// back at the end.
#include <cstdint>
#include <vector>

#include "../support/bench_world_restore.h"
#include "config/account_profile.h"
#include "config/settings.h"
#include "load/ctr_load.h"
#include "load/rcv_master.h"
#include "load/realise.h"
#include "masters/art_master.h"
#include "masters/ctr_master.h"
#include "masters/ctr_spec_master.h"
#include "selftest/test_worlds.h"
#include "solver/skeleton/global_resets.h"
#include "solver/stacks/ue_master.h"

class RealisedCabinetLoad {
public:
    RealisedCabinetLoad() {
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
    RealisedCabinetLoad(const RealisedCabinetLoad&) = delete;
    RealisedCabinetLoad& operator=(const RealisedCabinetLoad&) = delete;

    CtrLoad load;
    std::vector<int32_t> jas;
    bool realised = false;

private:
    BenchWorldRestore restore_;
};
