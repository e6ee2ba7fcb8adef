#include "drawing/block_order.h"

#include <gtest/gtest.h>

#include "solver/rows/loading_order.h"
#include "solver/skeleton/ba.h"
#include "solver/skeleton/ba_world.h"

namespace {

// Blocks of one sofa unit (900 mm high) at the given floor rectangle and
// height.
class BlockOrderTest : public BaWorld {
protected:
    uint32_t put(BaMap& map, int x0, int z0, int x1, int z1, int y) {
        const Ua u = unit(sofa);
        return baMapInsert(map, blockAt(layoutOf({ueOf(u)}, {u}),
                                        BlockPos{int16_t(x0), int16_t(z0), int16_t(x1), int16_t(z1), int16_t(y)}));
    }
};

TEST_F(BlockOrderTest, FloorOnlyIsTheLoadingOrder) {
    BaMap map;
    const uint32_t b = put(map, 1000, 1200, 2000, 2400, 0);
    const uint32_t a = put(map, 0, 0, 1000, 1200, 0);
    const uint32_t c = put(map, 1000, 0, 2000, 1200, 0);
    EXPECT_EQ(blockLoadingOrder(map), (std::vector<uint32_t>{a, c, b}));
    BaMap none;
    EXPECT_TRUE(blockLoadingOrder(none).empty());
}

TEST_F(BlockOrderTest, RaisedBlocksFollowTheirLastSupport) {
    BaMap map;
    const uint32_t left = put(map, 0, 0, 1000, 1200, 0);
    const uint32_t right = put(map, 1000, 0, 2000, 1200, 0);
    const uint32_t back = put(map, 0, 1200, 1000, 2400, 0);
    // Bridging left and right: listed after right, before back.
    const uint32_t bridge = put(map, 500, 0, 1500, 1200, 900);
    // Two on back, collected in one pass and ordered by loadingOrder.
    const uint32_t onBackFar = put(map, 0, 1800, 1000, 2400, 900);
    const uint32_t onBackNear = put(map, 0, 1200, 1000, 1800, 900);
    // On the bridge: the pass after the bridge's, still before back.
    const uint32_t onBridge = put(map, 500, 0, 1500, 1200, 1800);
    const std::vector<uint32_t> order = blockLoadingOrder(map);
    EXPECT_EQ(order, (std::vector<uint32_t>{left, right, bridge, onBridge, back, onBackNear, onBackFar}));
    EXPECT_EQ(map.at(bridge).below.size(), 2u);  // the supports were linked
}

TEST_F(BlockOrderTest, RaisedWithoutSupportIsABaseBlock) {
    BaMap map;
    const uint32_t floating = put(map, 0, 0, 1000, 1200, 500);
    const uint32_t floor = put(map, 1000, 0, 2000, 1200, 0);
    EXPECT_EQ(blockLoadingOrder(map), (std::vector<uint32_t>{floating, floor}));
}

}  // namespace
