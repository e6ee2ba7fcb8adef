#include <gtest/gtest.h>

#include "solver/rows/profile.h"

namespace {

TEST(Profile, RunCountStopsAtTheFirstEmptyBand) {
    EXPECT_EQ(Profile::runCount(Profile{0, 5, 10, 5, 0, 0}), 0);
    EXPECT_EQ(Profile::runCount(Profile{10, 5, 0, 0, 7, 7}), 1);
    EXPECT_EQ(Profile::runCount(Profile{10, 5, 20, 0, 0, 0}), 2);
    EXPECT_EQ(Profile::runCount(Profile{10, 5, 20, 0, 5, 9}), 3);
    EXPECT_EQ(Profile::width(Profile{10, 5, 20, 0, 5, 9}), 35);
}

TEST(Profile, ReversedKeepsTheZeroTail) {
    EXPECT_EQ(Profile::reversed(Profile{10, 1, 20, 2, 30, 3}), (Profile{30, 3, 20, 2, 10, 1}));
    EXPECT_EQ(Profile::reversed(Profile{10, 1, 20, 2, 0, 0}), (Profile{20, 2, 10, 1, 0, 0}));
    EXPECT_EQ(Profile::reversed(Profile{}), Profile{});
}

TEST(Profile, CoversComparesDepthsAcrossTheWidth) {
    struct Case {
        Profile p, other;
        bool covers;
    };
    const Case cases[] = {
        {{100, 50, 0, 0, 0, 0}, {100, 50, 0, 0, 0, 0}, true},
        {{100, 50, 0, 0, 0, 0}, {40, 0, 20, 51, 40, 0}, false},
        {{40, 10, 20, 60, 40, 10}, {40, 0, 20, 60, 40, 0}, true},
        {{40, 10, 20, 60, 40, 10}, {39, 0, 22, 60, 39, 0}, false},  // the shadow is 1 wider on each side
        {{50, 30, 50, 80, 0, 0}, {60, 30, 40, 80, 0, 0}, true},
        {{50, 30, 50, 80, 0, 0}, {40, 30, 60, 80, 0, 0}, false},
        {{100, 0, 0, 0, 0, 0}, {}, true},  // nothing to cover
    };
    for (const Case& c : cases) EXPECT_EQ(Profile::covers(c.p, c.other), c.covers);
}

}  // namespace
