/*
 * Runs stepN0 over a table of steps on the small container. In each step, n units of an a by b
 * footprint (a across, b deep) go door-first or nose-first from a border. Each case gives the
 * expected feasibility, child border and annotation byte. In the table, small annotations count
 * door-zone units, while 64 and 128 appear for rows touching one or both corner castings.
 */
#include "solver/rows/n0_step.h"

#include <gtest/gtest.h>

#include <vector>

#include "masters/ctr_fixture.h"

namespace {

// The small container: lx 100, lz 200; corner castings 10 wide and 20 long;
// door frame 30 deep (door zone from 170), door opening 70, recesses 15.
class N0StepTest : public testing::Test {
protected:
    void SetUp() override { setCtrRows({smallCtrRow()}); }
    const CtrSpec& spec() const { return theCtrSpecMaster.at(0); }

    CtrMastersScope scope_;
};

// One stepN0 call and its expected outputs; a and b are the footprint's width and depth.
struct StepCase {
    const char* name;
    L2kBorder from;
    int a, b, n;
    bool doorFirst;
    bool feasible;
    L2kBorder child;
    int annotation;  // -1: left unchanged
};

TEST_F(N0StepTest, StepCases) {
    // From one band of depth 150, a 50-deep step ends at 200 = lz and is feasible, while 51 ends
    // at 201 and is rejected but still writes that child.
    const std::vector<StepCase> cases = {
        {"door-first, empty, wider than the door: flat behind the frame", L2kBorder{}, 80, 40, 2, true, true,
         L2kBorder{100, 70, 0, 70}, 2},
        {"door-first, empty, narrow row", L2kBorder{}, 40, 40, 3, true, true, L2kBorder{40, 40, 60, 0}, 3},
        {"nose-first, empty: one corner unit", L2kBorder{}, 40, 40, 2, false, true, L2kBorder{40, 40, 60, 0}, 64},
        {"nose-first, empty, reaching the far corner", L2kBorder{}, 95, 40, 2, false, true,
         L2kBorder{95, 40, 5, 0}, 128},
        {"nose-first, empty, one unit spanning both corners", L2kBorder{}, 95, 40, 1, false, true,
         L2kBorder{95, 40, 5, 0}, 64},
        {"door-first, one band, depth exactly the step: not deeper", L2kBorder{60, 50, 40, 0}, 20, 50, 2, true,
         true, L2kBorder{60, 50, 40, 50}, 2},
        {"door-first, one band, deeper", L2kBorder{60, 50, 40, 0}, 20, 60, 2, true, true,
         L2kBorder{35, 60, 65, 50}, 2},
        {"door-first, one band, on top", L2kBorder{60, 50, 40, 0}, 30, 20, 1, true, true,
         L2kBorder{30, 70, 70, 50}, 0},
        {"nose-first, one band, beside and deeper", L2kBorder{60, 50, 40, 0}, 30, 60, 1, false, true,
         L2kBorder{30, 60, 70, 50}, 64},
        {"nose-first, one band, beside into the far corner", L2kBorder{60, 50, 40, 0}, 35, 20, 1, false, true,
         L2kBorder{60, 50, 40, 20}, 64},
        {"nose-first, one band, on top", L2kBorder{60, 50, 40, 0}, 50, 20, 1, false, true,
         L2kBorder{50, 70, 50, 50}, 0},
        {"nose-first, two bands, a single unit widened past the dent goes on top",
         L2kBorder{60, 150, 40, 100}, 30, 30, 1, false, true, L2kBorder{45, 180, 55, 150}, 1},
        {"nose-first, two bands, on top but wider than the door: rejected", L2kBorder{20, 150, 80, 100}, 75, 30,
         1, false, false, kRejectedBorder, -1},
        {"nose-first, two bands, beyond the length: rejected", L2kBorder{60, 150, 40, 100}, 50, 60, 1, false,
         false, kRejectedBorder, -1},
        {"nose-first, one band, ending exactly at lz", L2kBorder{100, 150, 0, 0}, 50, 50, 1, false, true,
         L2kBorder{50, 200, 50, 150}, 0},
        {"nose-first, one band, one millimetre past lz", L2kBorder{100, 150, 0, 0}, 50, 51, 1, false, false,
         L2kBorder{50, 201, 50, 150}, -1},
        {"door-first, two bands, beside into the nose zone", L2kBorder{60, 170, 40, 160}, 30, 25, 1, true, true,
         L2kBorder{30, 185, 70, 170}, 64},
        {"door-first, two bands, on top across both corners", L2kBorder{60, 170, 40, 160}, 95, 20, 2, true, true,
         L2kBorder{95, 190, 5, 170}, 128},
    };
    for (const StepCase& c : cases) {
        // Both outputs start as sentinels, so the check shows whether stepN0 wrote them. Rejected
        // cases expect the annotation left at 99, while the child is written either way, as
        // kRejectedBorder or as the overshooting border.
        L2kBorder child{1, 2, 3, 4};
        uint8_t annotation = 99;
        const bool ok = stepN0(spec(), c.from, DV(0, 0, c.n), Xz(c.a, c.b), c.doorFirst, child, annotation);
        EXPECT_EQ(ok, c.feasible) << c.name;
        EXPECT_EQ(child, c.child) << c.name;
        EXPECT_EQ(annotation, c.annotation < 0 ? 99 : c.annotation) << c.name;
    }
}

// The door-zone count is capped at 63, the most that stays under the 64 bit.
TEST_F(N0StepTest, DoorCountIsHeldBelowTheNoseBits) {
    L2kBorder child;
    uint8_t annotation = 0;
    // 70 door-zone units would run into the nose bits; they count 63.
    ASSERT_TRUE(stepN0(spec(), L2kBorder{}, DV(0, 0, 70), Xz(40, 10), true, child, annotation));
    EXPECT_EQ(annotation, 63);
}

}  // namespace
