#include "solver/k7dpp/side_avoid_fix.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dpp_fixture.h"
#include "solver/k7dpp/k7_lookups.h"

namespace {

class SideAvoidFixTest : public DppWorld {};

// The layout of a floor solution carries the side gaps its rows left. On the
// plain 20' floor (2350 wide) a carton that lies only 1200 across and 800
// deep stands one to a row: the first row at the nose from x 0, the second
// on top of it at z 800, which leaves the floor beside the first row, x 1200
// to the far wall and 800 deep, empty. A single carton leaves no gap. The
// first row sets the dent side, so both dent sides give the same layout.
TEST_F(SideAvoidFixTest, TheLayoutCarriesTheSideGapsOfItsRows) {
    const uint32_t a = carton(1200, 800, 1);
    struct Case {
        std::string name;
        int32_t count;
        std::vector<Rect4> dvs;
        std::vector<Rect4> gaps;
    };
    const std::vector<Case> cases = {
        {"two rows of one", 2, {Rect4(0, 0, 1200, 800), Rect4(0, 800, 1200, 1600)}, {Rect4(1200, 0, 2350, 800)}},
        {"one carton", 1, {Rect4(0, 0, 1200, 800)}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Jjk7 h = djk7(list({a}, {c.count}), k7Root(0, false), spec().floorArea);
        ASSERT_FALSE(qK7Empty(h));
        ASSERT_FALSE(k7Solutions(h).empty());
        for (size_t i = 0; i < k7Solutions(h).size(); ++i) {
            for (uint8_t side = 0; side < 2; ++side) {
                SCOPED_TRACE("solution " + std::to_string(i) + ", dent side " + std::to_string(side));
                const DjLayout l = djLayoutOf(h + static_cast<uint32_t>(i), side);
                EXPECT_EQ(l.sideGaps, c.gaps);
                EXPECT_EQ(DvFootprint::rects(l.dvs), c.dvs);
                Extraction floor;
                floor.footprints = l.dvs;
                EXPECT_TRUE(checkFloor(floor, 0, c.count));
            }
        }
    }
}

}  // namespace
