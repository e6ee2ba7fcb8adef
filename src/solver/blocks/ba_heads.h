#pragma once
// Block heads from a floor layout: the chosen floor's DVs and its Br become
// the heads of the load's blocks (a fresh block id, the block type on the DV
// and the DV's placement), with the two views the callers need and the
// resting relation between two heads.
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "core/geometry.h"
#include "solver/blocks/br.h"
#include "solver/rows/row_plan.h"
#include "solver/skeleton/ba_head.h"

// A placed block as the plan lists it: its origin, floor orientation and type.
struct PlacedB {
    Xzy origin;
    uint8_t orientation = 0;
    int32_t jb = 0;

    bool operator==(const PlacedB&) const = default;
};

// One head per DV in DV order. Each bc's blocks (tallest first) go to the
// DVs of its jd, the highest zone cap first. A DV that no bc covers keeps a
// blank head (jb 0, jd all ones) with its own id. A non-empty bc that holds
// another number of blocks than the floor has DVs of its jd belongs to
// another floor: refused (none).
std::optional<std::vector<BaHead>> baHeadsFromDvs(int32_t jCtrSpec, const std::vector<DvFootprint>& dvs,
                                                  const Br& br);
// By block id; a repeated id keeps the later head.
std::map<uint32_t, BaHead> placementMapOf(const std::vector<BaHead>& heads);
std::vector<PlacedB> placedBsOf(const std::vector<BaHead>& heads);
// a stands on b: b's base is uniform, a's base y is b's base y plus b's base
// height, and their floor rectangles overlap.
bool qSitsOn(const BaHead& a, const BaHead& b);
// Records the resting relation of a and b (whichever way it holds) in both.
void linkSupport(BaHead& a, BaHead& b);
