// The placement levels of a load: which heights exist, and the state of
// each level (supports, obstacles, weight budget, candidate coordinates)
// before its grid is probed.
#include <algorithm>
#include <set>

#include "config/account_profile.h"
#include "core/id_count.h"
#include "core/std_errors.h"
#include "load/pv_set.h"
#include "masters/art_quantities.h"
#include "masters/ctr_spec.h"
#include "solver/blocks/b_layout.h"
#include "solver/blocks/block_type.h"

// A block without a block type has no top to stand on.
bool qFlatTop(const Ba& ba) { return ba.jb != kNoJb && B::qUniformBase(ba.b()); }

// The top is narrowed to int16, matching the level keys in rebuildPvsOf.
int16_t topHeightOf(const Ba& ba) { return static_cast<int16_t>(ba.cPos().y + ba.b().baseHeight); }

namespace {

// Keeps a large or very negative budget at the nearest int32 bound instead of wrapping.
int32_t clampToInt32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// The weight that may still go on a block's top: its first slot's remaining
// top load; a block type without slots bears nothing.
int64_t topLoadLeft(const B& b) { return B::slotCount(b) > 0 ? int64_t{B::firstSlotWv(b)} : 0; }

// Units of no article (placeholders) weigh nothing here, as in the load's
// own weight.
void addAll(JnMap& sum, const std::map<int32_t, int32_t>& more) {
    for (const auto& [ja, n] : more)
        if (ja >= 0) sum[static_cast<uint32_t>(ja)] += n;
}

void sortDistinct(std::vector<int16_t>& v) {
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
}

}  // namespace

// Above the floor, supports are the flat tops ending at exactly h. The budget is their remaining
// top load minus the base weight of each block above them. On the floor the whole container
// supports, and the budget is the weight limit minus the weight on floor blocks.
void rebuildPlacementState(PvSet& level, const Ctr& ctr, const BaMap& blocks, int16_t h) {
    level.ctr = ctr;
    level.y = h;
    level.supports.clear();
    level.levelBlocks.clear();
    level.obstacles = ctr.obstacleMap();
    level.xs.clear();
    level.zs.clear();
    const CtrSpec& spec = ctr.spec();
    if (h > 0) {
        int64_t budget = 0;
        std::set<uint32_t> onLevel;
        for (const auto& [id, ba] : blocks) {
            if (!qFlatTop(ba) || topHeightOf(ba) != h) continue;
            level.supports.push_back(ba.cPos().rect());
            budget += topLoadLeft(ba.b());
            for (uint32_t upper : ba.above) {
                // A block resting on several supports is counted once as an obstacle and in the
                // budget.
                if (!onLevel.insert(upper).second) continue;
                const Ba& up = mapAt(blocks, upper);
                level.levelBlocks.push_back(upper);
                level.obstacles[upper] = up.cPos().rect();
                // A block above without a block type subtracts no base weight.
                if (up.jb != kNoJb) budget -= B::baseWeight(up.b());
            }
        }
        level.weightBudget = clampToInt32(budget);
        for (const Rect4& r : level.supports) {
            level.xs.insert(level.xs.end(), {r.x0, r.x1});
            level.zs.insert(level.zs.end(), {r.z0, r.z1});
        }
    } else {
        level.supports = {Rect4(0, 0, spec.lx, spec.lz)};
        JnMap counts;
        std::set<uint32_t> floorBlocks;
        for (const auto& [id, ba] : blocks) {
            if (ba.cPos().y != 0) continue;
            floorBlocks.insert(id);
            level.levelBlocks.push_back(id);
            level.obstacles[id] = ba.cPos().rect();
            addAll(counts, ba.ncpByJa());
        }
        for (const auto& [id, ba] : blocks) {
            if (ba.cPos().y == 0) continue;
            // Only blocks resting directly on a floor block add to the floor's weight; blocks
            // higher up are not counted.
            if (std::any_of(ba.below.begin(), ba.below.end(), [&](uint32_t b) { return floorBlocks.count(b) != 0; }))
                addAll(counts, ba.ncpByJa());
        }
        level.weightBudget = clampToInt32(int64_t{ctr.effectiveWeightLimit()} -
                                          articleWeightSum(counts, theAccountProfile.artWeightMode));
        level.xs.insert(level.xs.end(), {0, spec.lx});
        level.zs.insert(level.zs.end(), {0, spec.lz});
        for (Len x : spec.xEdges()) level.xs.push_back(x);
        for (Len z : spec.zEdges()) level.zs.push_back(z);
        if (ctr.qDent != 0) {
            // The dent's x edge is dentW when the dent is at the right, otherwise lx minus dentW.
            level.xs.push_back(ctr.dent.qDentAtRight != 0 ? ctr.dent.dentW
                                                           : static_cast<int16_t>(spec.lx - ctr.dent.dentW));
            level.zs.insert(level.zs.end(), {ctr.dent.protrudeZ, ctr.dent.dentZ});
        }
    }
    // Obstacle edges join the candidate coordinates on every level, and are then sorted with
    // duplicates removed.
    for (const auto& [key, r] : level.obstacles) {
        level.xs.insert(level.xs.end(), {r.x0, r.x1});
        level.zs.insert(level.zs.end(), {r.z0, r.z1});
    }
    sortDistinct(level.xs);
    sortDistinct(level.zs);
    // Scope, grid and piece limits are emptied here; buildPvGrid fills them afterwards.
    level.scope = ArtJeList{};
    level.pvs.clear();
    level.maxNcp.clear();
}

void rebuildPvsOf(std::map<int16_t, PvSet>& levels, const Ctr& ctr, BaMap& blocks, const ArtJeList& scope) {
    // Height 0 always exists, plus one level for each distinct flat top height.
    std::set<int16_t> heights{0};
    for (const auto& [id, ba] : blocks)
        if (qFlatTop(ba)) heights.insert(topHeightOf(ba));
    // Blocks are relinked before any level is built, since the levels read each block's above and
    // below lists.
    baMapRelink(blocks);
    levels.clear();
    for (int16_t h : heights) {
        PvSet& level = levels[h];
        rebuildPlacementState(level, ctr, blocks, h);
        buildPvGrid(level, scope);
    }
}
