#pragma once
// Placement points and placement levels of a load: the records the selection
// state (ui_state.h) keeps and looks points up in. A level holds, at one
// height, the places where a footprint can be put by hand.
//
// A PvSet is a plain value; ids (iipv) come from the block-id serial
// (nextIib) and change whenever a level's grid is rebuilt. Main thread only.
#include <cstdint>
#include <map>
#include <vector>

#include "core/geometry.h"
#include "load/ctr.h"

// A place on one level: (x, z), the corner into which a placed footprint
// extends, and the level height y.
struct PlacementPoint {
    int16_t x = 0;
    int16_t z = 0;
    Corner corner;
    int16_t y = 0;

    bool operator==(const PlacementPoint&) const = default;
};

// One stored point: the point, its id, the free corners of its grid point in
// probe order, and per article of the level's scope how many units fit there
// (0 none).
struct PvRecord {
    PlacementPoint point;
    uint32_t iipv = 0;
    std::vector<Corner> freeCorners;
    std::map<int32_t, uint8_t> ncpByJa;
};

// One placement level. A default level: a blank container, y 0, nothing else.
struct PvSet {
    Ctr ctr;
    int16_t y = 0;
    std::vector<Rect4> supports;
    int32_t weightBudget = 0;  // grams
    std::vector<uint32_t> levelBlocks;
    std::map<uint32_t, Rect4> obstacles;
    std::vector<int16_t> xs;  // candidate coordinates, ascending, distinct
    std::vector<int16_t> zs;
    // The load's article scope, referenced.
    const std::vector<uint32_t>* articles = nullptr;
    const std::vector<uint32_t>* articleEs = nullptr;
    const std::vector<uint32_t>* articleDs = nullptr;
    std::map<uint32_t, PvRecord> pvs;
    std::map<int32_t, uint8_t> maxNcp;  // ja -> the largest count over the points

    // Ids of the points where at least one article fits, ascending.
    std::vector<uint32_t> usablePvIds() const {
        std::vector<uint32_t> ids;
        for (const auto& [id, rec] : pvs)
            for (const auto& [ja, n] : rec.ncpByJa)
                if (n != 0) {
                    ids.push_back(id);
                    break;
                }
        return ids;
    }
};
