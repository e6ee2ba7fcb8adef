// The forklift gate: an upper grid may be forked onto a base grid when one
// of its orientations fits the base's extent with as many units across.
#include <gtest/gtest.h>

#include <stdexcept>

#include "solver/stacks/d_master.h"
#include "solver/stacks/d_master_fixture.h"

namespace {

class ForkliftGateTest : public DMasterFixture {
protected:
    static const D& grid(uint32_t base, uint32_t nL, uint32_t nW, uint8_t set) {
        return theDMaster.get(theDMaster.gridOf(CompositeKey::of(base, nL, nW, OrientSet(set))));
    }
};

TEST_F(ForkliftGateTest, TheCountAcrossDecidesWhenTheUpperFits) {
    const uint32_t unit = plain(300, 100, 1);  // lies only lengthwise
    const uint32_t top = plain(100, 100, 1);
    const D& base = grid(unit, 2, 3, 1);  // 600 x 300, three across
    EXPECT_TRUE(D::forkliftGate(base, 0, grid(top, 1, 3, 1)));   // 100 x 300, three across
    EXPECT_FALSE(D::forkliftGate(base, 0, grid(top, 1, 2, 1)));  // fits, but two across
    EXPECT_FALSE(D::forkliftGate(base, 0, grid(unit, 1, 4, 1)));  // three across would be needed, and too wide
    EXPECT_FALSE(D::forkliftGate(base, 0, grid(top, 7, 3, 1)));  // three across, but longer than the base
}

TEST_F(ForkliftGateTest, TheUpperMayTurnToMatchTheBase) {
    const uint32_t top = plain(200, 100, 3);
    const D& base = grid(plain(300, 100, 1), 2, 3, 1);  // 600 x 300 three across; turned 300 x 600 two across
    // 3 x 1: 600 x 100 one across, or turned 100 x 600, deeper than the base.
    EXPECT_FALSE(D::forkliftGate(base, 0, grid(top, 3, 1, 3)));
    // 1 x 3: 200 x 300 three across.
    EXPECT_TRUE(D::forkliftGate(base, 0, grid(top, 1, 3, 3)));
    // On the turned base: 1 x 3 is three or one across; 2 x 1 turned is
    // 100 x 400 two across.
    EXPECT_FALSE(D::forkliftGate(base, 1, grid(top, 1, 3, 3)));
    EXPECT_TRUE(D::forkliftGate(base, 1, grid(top, 2, 1, 3)));
}

TEST_F(ForkliftGateTest, AnOrientationBeyondTheTwoUprightOnesIsRefused) {
    const D& base = grid(plain(300, 100, 1), 2, 3, 1);
    EXPECT_THROW(D::forkliftGate(base, 2, base), std::out_of_range);
}

}  // namespace
