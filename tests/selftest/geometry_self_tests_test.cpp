// The Geometry self-tests run as the program runs them, and the container
// spec and capacity operations they rest on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "masters/n3.h"
#include "support/self_test_run.h"

namespace {

TEST(GeometrySelfTests, BuiltGeometryTestsPassInTheirOrder) {
    const CliRun run = runSelfTests(u"geometry");
    const std::string& err = run.err;
    EXPECT_EQ(run.code, 0) << err;
    for (const char* name : {"CtrSpecHeightClassBoundaries", "N3RemainderPreservesCapacity",
                             "L2kZeroLengthCanonicalization"}) {
        EXPECT_NE(err.find(std::string("[UnitTest] Geometry/") + name + " PASS\n"), std::string::npos) << name;
    }
    EXPECT_EQ(err.find("FAIL"), std::string::npos) << err;
}

// Capacity and payload as (door, nose, middle), with whether it fits and the
// remainder when it does.
TEST(N3Test, FitsAndRemainderTakeTallerClassesFromLowerSlots) {
    struct Case {
        N3 capacity;
        N3 payload;
        bool fits;
        N3 rest;
    };
    const Case cases[] = {
        {{3, 2, 0}, {0, 0, 3}, true, {2, 0, 0}},
        {{3, 2, 4}, {1, 1, 2}, true, {2, 1, 2}},
        {{1, 2, 1}, {0, 3, 0}, true, {0, 0, 1}},
        {{2, 0, 5}, {0, 0, 7}, true, {0, 0, 0}},
        {{0, 2, 0}, {1, 0, 0}, false, {}},  // a door stack needs a door slot
        {{1, 0, 9}, {0, 2, 0}, false, {}},  // a nose stack cannot use a middle slot
        {{1, 1, 1}, {0, 0, 4}, false, {}},  // more than the total
    };
    for (const Case& c : cases) {
        EXPECT_EQ(N3::fits(c.capacity, c.payload), c.fits);
        if (!c.fits) continue;
        const N3 rest = N3::remainder(c.capacity, c.payload);
        EXPECT_TRUE(rest == c.rest) << int{rest.door} << " " << int{rest.nose} << " " << rest.middle;
        EXPECT_EQ(N3::total(rest), N3::total(c.capacity) - N3::total(c.payload));
    }
}

}  // namespace
