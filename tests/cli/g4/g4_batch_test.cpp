#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>

#include "cli/g4/g4_protocol.h"
#include "cli/run_cli.h"
#include "platform/console.h"
#include "support/fill_witness.h"
#include "support/layout_checker.h"
#include "support/time_limit_bound.h"

namespace {

// What the batch writes for the input. The groups are counted under a limit
// no load reaches, so the counts pinned here are the search's whatever the
// machine's load; with groupBudgets, under the batch's own budget of each
// group instead.
std::string batch(const std::string& input, bool groupBudgets = false) {
    std::optional<vuzi_test::LimitNoLoadReaches> unhurried;
    if (!groupBudgets) unhurried.emplace();
    std::istringstream in(input);
    testing::internal::CaptureStdout();
    EXPECT_EQ(g4Batch(in), 0);
    return testing::internal::GetCapturedStdout();
}

TEST(G4Batch, AnswersEachGroupOfSixWithFourCounts) {
    EXPECT_EQ(batch("2400 1200 1000 400 300 200\n"), "120 120 120 120\n");
    // Every one of those 120 is a carton of a real 6 x 4 x 5 grid.
    const Cuboid space = Cuboid::fromSize(2400, 1200, 1000);
    EXPECT_TRUE(layout::check({space, {{Xzy(400, 300, 200), OrientSet(63), 120}}, 120},
                              layout::gridOfUnits(space, Xzy(400, 300, 200))));
    // Line breaks are blanks; twelve numbers make two answers; a trailing
    // group of fewer than six is ignored.
    EXPECT_EQ(batch("1100 1000 100\n600 500 100 1000 1000 1000 300 200 100 7 8\n"), "2 3 3 3\n150 165 166 166\n");
    EXPECT_TRUE(fillwitness::isPacking(Xzy(1100, 1000, 100), Xzy(600, 500, 100), 3, 1));
    EXPECT_TRUE(fillwitness::isPacking(Xzy(1000, 1000, 1000), Xzy(300, 200, 100), 166, 2));
    EXPECT_EQ(batch(""), "");
}

TEST(G4Batch, StopsAtTheFirstValueThatIsNoInteger) {
    EXPECT_EQ(batch("2400 1200 1000 400 300 200 2400 x 1000 400 300 200\n"), "120 120 120 120\n");
    // "2.5" reads as 2, then ".5" ends the input.
    EXPECT_EQ(batch("2400 1200 1000 400 300 2.5 2400 1200 1000 400 300 200\n"), "12000 12000 12000 12000\n");
    EXPECT_EQ(batch("99999999999999999999 1 1 1 1 1\n"), "");
}

// Values are cut to 16 bits: a space of 67936 is 2400.
TEST(G4Batch, ValuesAreCutToSixteenBits) {
    EXPECT_EQ(batch("67936 1200 1000 400 300 200\n"), "120 120 120 120\n");
    EXPECT_EQ(batch("2400 1200 1000 65936 300 200\n"), "120 120 120 120\n");
}

// A box size that is not positive after the cut would divide by zero: the
// group gets one error line and the next group is answered.
TEST(G4Batch, BoxSizesOutsideTheSixteenBitRangeAreRefused) {
    const std::string error = "{\"error\":\"invalid_option\",\"message\":\"box sizes must be 1 to 32767 mm.\"}\n";
    for (const char* size : {"0", "40000", "65536", "-5"}) {
        EXPECT_EQ(batch(std::string("2400 1200 1000 400 ") + size + " 200 2400 1200 1000 400 300 200\n"),
                  error + "120 120 120 120\n")
            << size;
    }
    // A space of 0 holds nothing; it is answered.
    EXPECT_EQ(batch("0 1200 1000 400 300 200\n"), "0 0 0 0\n");
}

// A space size past 32767 is negative after the cut: it holds no box, along
// any of the three axes, and never a negative count.
TEST(G4Batch, SpacesNegativeAfterTheCutHoldNothing) {
    for (const char* group : {"40000 1200 1000 400 300 200", "1200 40000 1000 400 300 200",
                              "1200 1000 40000 400 300 200", "-2400 1200 1000 400 300 200"}) {
        EXPECT_EQ(batch(std::string(group) + "\n"), "0 0 0 0\n") << group;
    }
}

// Small boxes in a 40' space keep the two-cut search busy far past the line
// budget: the group answers "time_limit" and the next group is answered.
TEST(G4Batch, AGroupThatRunsOutOfTimeAnswersTimeLimit) {
    EXPECT_EQ(batch("12032 2352 2698 7 11 13\n2400 1200 1000 400 300 200\n", true),
              "{\"error\":\"time_limit\",\"message\":\"G4 box counts ran past their time budget of 3000 ms for this "
              "group.\"}\n120 120 120 120\n");
}

TEST(G4Batch, ErrorLines) {
    console::flush();  // what earlier tests left in an unsynchronised stream
    testing::internal::CaptureStdout();
    g4PackError("count_limit", "too many.");
    console::flush();  // standard output may be unsynchronised by an earlier command
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "{\"error\":\"count_limit\",\"message\":\"too many.\"}\n");
}

}  // namespace
