#pragma once
// The load the edit benchmarks work on: a 40' high cube with 40 blocks of two
// units of the first of 10 cabinet articles (two across, twenty along from
// the nose, 1000 x 600 each), the 10 articles in scope. With two sections
// the first twenty blocks are section 0 and the rest section 1, else all are
// section 0. `selected` is block 21, the right-hand one in the middle of the
// length. Placement levels built; masters reset again at the end.
#include <cstdint>
#include <vector>

#include "../masters/cabinet_articles.h"
#include "../masters/high_cube_spec.h"
#include "load/ctr_load.h"
#include "solver/blocks/b_memo.h"
#include "solver/skeleton/global_resets.h"
#include "solver/stacks/ep_memo.h"

struct CabinetLoad {
    CtrLoad load;
    uint32_t selected = 0;

    explicit CabinetLoad(bool twoSections) {
        resetAllMasters();
        highCube();
        const std::vector<uint32_t> arts = addCabinetArticles(10, 40, 20, 40);
        load = CtrLoad();
        load.ctr = Ctr(0, Ctr::kDefaultWeight, 0);
        load.articleScope = artJeListOf(arts);
        const int32_t ja0 = static_cast<int32_t>(arts[0]);
        const E& e = theEMaster.at(theArtMaster.at(ja0).je);
        const auto full = static_cast<uint8_t>(e.jueByVariant.size() - 1);
        const Jje unit = makeJje(kJjeUe, static_cast<uint32_t>(e.jueDefault));
        const uint32_t jb = theBMemo.intern(B(theEpMemo.intern({unit, unit})));
        for (int16_t i = 0; i < 40; ++i) {
            const auto x = static_cast<int16_t>(i % 2 * 1000), z = static_cast<int16_t>(i / 2 * 600);
            BLayout layout(jb);
            for (Ua& ua : layout.uas) {
                ua = Ua(ja0, full, -1, nullptr);
                ua.iSection = twoSections && i >= 20 ? 1 : 0;
            }
            const BlockPos pos{x, z, static_cast<int16_t>(x + 1000), static_cast<int16_t>(z + 600), 0};
            const uint32_t iib =
                baMapInsert(load.baMap, Ba(layout, DvFootprint::fromTaggedRect(theBMemo.at(jb).jdBase, pos)));
            if (i == 21) selected = iib;
        }
        load.rebuildPvs();
    }
    ~CabinetLoad() { resetAllMasters(); }
    CabinetLoad(const CabinetLoad&) = delete;
    CabinetLoad& operator=(const CabinetLoad&) = delete;
};
