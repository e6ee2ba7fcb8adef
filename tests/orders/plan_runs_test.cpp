/*
 * Checks that resetShipmentCaches empties the floor-plan table theK7ETable, theK7DTable and both
 * block memos, and raises the reset counter by one. It also checks that the same container can
 * then be started again. Each test first calls qCanStart on one pallet of article 0 so the caches
 * hold entries. The table key pairs that pallet's je list with the container's k7Seed, and the
 * reset leaves the seed alone.
 */
#include "orders/plan_runs.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/id_count.h"
#include "core/jn_list.h"
#include "masters/art_quantities.h"
#include "solver/blocks/etob_memo.h"
#include "solver/blocks/etobb_memo.h"
#include "solver/k7dpp/djk7.h"
#include "solver/k7dpp/flatten.h"
#include "solver/k7dpp/k7_latch.h"
#include "solver/k7dpp/k7_lookups.h"
#include "solver/skeleton/ska.h"
#include "support/world_state_scope.h"

namespace {

using ShipmentCachesTest = BModelWorldTest;

// UTBASE is article 0 of the world.
const std::vector<JnMap> kOnePallet{JnMap{{0, 1}}};

TEST_F(ShipmentCachesTest, TheResetDropsTheFloorPlansAndTheMemosTheyWereBuiltFrom) {
    const Ctr c = ctrOfSpec(0, Ctr::kDefaultWeight);
    const FlattenKey key(jeListOfJaMap(kOnePallet[0]), c.k7Seed);
    // The start is what fills the caches; without it the emptiness checks after the reset would
    // say nothing.
    ASSERT_TRUE(qCanStart(c, kOnePallet));
    ASSERT_TRUE(theK7ETable.contains(key));
    EXPECT_GT(theEtoBMemo.size() + theEtoBBMemo.size(), 0u);
    // Taken before the reset so the counter can be shown to grow by exactly one.
    const int32_t resets = k7ResetCount();

    resetShipmentCaches();

    EXPECT_FALSE(theK7ETable.contains(key));
    EXPECT_EQ(k7ETableCount(), 0u);
    EXPECT_EQ(theK7DTable.count(), 0u);
    EXPECT_EQ(theEtoBMemo.size(), 0u);
    EXPECT_EQ(theEtoBBMemo.size(), 0u);
    EXPECT_EQ(k7ResetCount(), resets + 1);
}

// The container keeps its seed, so the same start is planned again from empty caches.
TEST_F(ShipmentCachesTest, AContainerStartsAgainAfterTheReset) {
    const Ctr c = ctrOfSpec(0, Ctr::kDefaultWeight);
    ASSERT_TRUE(qCanStart(c, kOnePallet));
    resetShipmentCaches();
    // Same container and pallet, so the key rebuilt from the unchanged seed must appear in the
    // refilled table.
    EXPECT_TRUE(qCanStart(c, kOnePallet));
    EXPECT_TRUE(theK7ETable.contains(FlattenKey(jeListOfJaMap(kOnePallet[0]), c.k7Seed)));
}

}  // namespace
