#pragma once
// The world of the cook benchmarks: default settings with the given K7 mode,
// empty footprint masters and K7 tables, one 20' container; all put back
// after the run.
#include <cstdint>
#include <vector>

#include "config/settings.h"
#include "core/jn_list.h"
#include "masters/ctr_fixture.h"
#include "masters/dd_master.h"
#include "solver/k7dpp/dpp_memo.h"
#include "solver/k7dpp/k7_latch.h"
#include "solver/k7dpp/k7_table.h"
#include "solver/stacks/d_master.h"

// Settings, masters and the latch of one benchmark run, put back after it.
class CookWorld {
public:
    explicit CookWorld(uint8_t mode) : settings_(theSettings), latch_(theK7Latch) {
        theSettings = Settings();
        theSettings.dpp.kSteps.value = mode;
        theK7Latch = K7ModePair{mode, 10};
        theDMaster.reset();
        theDDMaster.clear();
        setCtrRows({ctrRow(u"20GP", 5900, 2350, 2390)});
        clear();
    }
    ~CookWorld() {
        clear();
        theDMaster.reset();
        theDDMaster.clear();
        theSettings = settings_;
        theK7Latch = latch_;
    }
    static void clear() {
        theK7SeedTable.clear();
        theDppMemo.reset();
    }
    // n carton types of furniture sizes, count units each.
    static const JnList* cartons(int n, int count) {
        static const int16_t sizes[][2] = {{1200, 800}, {1000, 600}, {800, 600}, {1100, 700},
                                           {900, 500},  {700, 400},  {1300, 900}, {600, 400}};
        std::vector<uint32_t> ids;
        for (int i = 0; i < n; ++i)
            ids.push_back(theDMaster.findOrAdd(OrientedFootprint(sizes[i][0], sizes[i][1], OrientSet(3))));
        return JnList::fromVectors(ids, std::vector<int32_t>(static_cast<size_t>(n), count));
    }

private:
    CtrMastersScope scope_;
    Settings settings_;
    K7ModePair latch_;
};
