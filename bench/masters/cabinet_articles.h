#pragma once
// Catalogue articles "cabinet 0" .. "cabinet n-1" for the benchmarks: one
// piece each that may stand turned, the first 1000 x 600 x 800, each later
// one shorter by dl, narrower by dw and higher than 300 by dh per index;
// 30 kg, 800 kg top load. The units are cooked. Answers the articles.
#include <cstdint>
#include <string>
#include <vector>

#include "core/text.h"
#include "masters/art_master.h"
#include "masters/e_master.h"
#include "solver/stacks/d_master.h"
#include "solver/stacks/ue_master.h"

inline std::vector<uint32_t> addCabinetArticles(int n, int dl, int dw, int dh) {
    std::vector<uint32_t> arts;
    for (int i = 0; i < n; ++i) {
        const auto l = static_cast<int16_t>(i == 0 ? 1000 : 900 - dl * i);
        const auto w = static_cast<int16_t>(i == 0 ? 600 : 560 - dw * i);
        const auto h = static_cast<int16_t>(i == 0 ? 800 : 300 + dh * i);
        const WStr name = u"cabinet " + utf8ToWStr(std::to_string(i));
        const int32_t ja = theArtMaster.addCatalogArt(name, l, w, h, 30000, 800000);
        const int32_t je = theEMaster.intern(1, h, 30000, 800000, 0, 0, OrientedFootprint(l, w, OrientSet(3)), u"1", {});
        theArtMaster.rebindJe(ja, je);
        theArtMaster.refresh();
        arts.push_back(static_cast<uint32_t>(ja));
    }
    theUeMaster.cook();
    return arts;
}
