/*
 * Tests runTwoDAlgoBench, a console benchmark that runs the floor algorithms named in its rows on
 * generated box mixes and prints a header, one row per algorithm and case, optional plan lines,
 * and a summary. The fixture captures stdout, injects the boot callback and checks the exit
 * status. The tests cover box generation, boot failure, row selection by algoFilterMode,
 * normalisation of the header values, and plan lines parsed back into boxes and checked by
 * layout::checkFloor. Each run must restore dpp.njdMax and leave theDppMemo empty.
 */
#include "solver/deck2d/algo_bench.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "solver/deck2d/deck_check.h"
#include "solver/k7dpp/dpp_fixture.h"

namespace {

class TwoDAlgoBenchTest : public DppWorld {
protected:
    // Runs the benchmark on the world (the boot only names the account) and
    // returns its console output.
    std::string run(TwoDAlgoBenchArgs args, int expectedStatus = 0, bool bootOk = true) {
        theAccountProfile.code = u"h7";
        testing::internal::CaptureStdout();
        const int status = runTwoDAlgoBench(args, [&](int32_t) { return bootOk; });
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(status, expectedStatus);
        return out;
    }
    // Collects every output line that contains the marker anywhere, in order.
    static std::vector<std::string> linesWith(const std::string& out, const std::string& what) {
        std::vector<std::string> lines;
        std::istringstream in(out);
        for (std::string line; std::getline(in, line);)
            if (line.find(what) != std::string::npos) lines.push_back(line);
        return lines;
    }
    // Small caps keep runs short; the filters select scenario 1 with 5 types, which gives one
    // case.
    static TwoDAlgoBenchArgs small(int32_t mode) {
        TwoDAlgoBenchArgs a;
        a.nodeCap = 3000;
        a.njdMax = 3;
        a.comboCap = 40;
        a.scenarioFilter = 1;
        a.nTypesFilter = 5;
        a.algoFilterMode = mode;
        return a;
    }
};

// 377 x 234 gives 88218, and ceil(348000 / 88218) is 4, since 3 boxes would cover only 264654. The
// boxes come in non-increasing order of count times area.
TEST_F(TwoDAlgoBenchTest, BoxesSpreadTheTargetAreaOverTheTypes) {
    const std::vector<BenchBox> boxes = makeBenchBoxes(Xz(1200, 1000), 5, 1);
    ASSERT_EQ(boxes.size(), 5u);
    const auto it = std::find_if(boxes.begin(), boxes.end(), [](const BenchBox& b) { return b.l == 377; });
    ASSERT_NE(it, boxes.end());
    EXPECT_EQ(it->w, 234);
    EXPECT_EQ(it->area, 88218);
    EXPECT_EQ(it->count, 4);  // ceil(348000 / 88218)
    for (size_t i = 1; i < boxes.size(); ++i)
        EXPECT_GE(int64_t{boxes[i - 1].count} * boxes[i - 1].area, int64_t{boxes[i].count} * boxes[i].area);
    // Doubled boxes that no longer fit the deck are left out.
    for (const BenchBox& b : makeBenchBoxes(Xz(600, 600), 10, 2)) EXPECT_LE(std::min(b.l, b.w), 600);
    EXPECT_TRUE(makeBenchBoxes(Xz(1200, 1000), 0, 1).empty());
}

// When boot fails, only one line is printed and no header or summary follows.
TEST_F(TwoDAlgoBenchTest, AFailedBootPrintsOneLineAndExitsWithTwo) {
    const std::string out = run(small(0), kTwoDBenchBootFailed, false);
    EXPECT_EQ(out, "[2dAlgoBenchmark] boot failed\n");
}

TEST_F(TwoDAlgoBenchTest, RowsPerCaseFollowTheAlgorithmFilter) {
    theSettings.dpp.njdMax.value = 4;
    struct Case {
        int32_t mode;
        std::vector<std::string> algos;
    };
    // Modes 0 and 2 run all three algorithms; mode 1 leaves out brute2d.
    for (const Case& c : {Case{0, {"dpp", "brute2dCtr2Dent", "brute2d"}}, Case{2, {"dpp", "brute2dCtr2Dent", "brute2d"}},
                          Case{1, {"dpp", "brute2dCtr2Dent"}}}) {
        const std::string out = run(small(c.mode));
        const std::vector<std::string> rows = linesWith(out, "[2dAlgoBenchmark] row");
        ASSERT_EQ(rows.size(), c.algos.size()) << out;
        for (size_t i = 0; i < rows.size(); ++i) {
            EXPECT_NE(rows[i].find(" case=pallet1200x1000_n5 deck=1200x1000 sizeScale=1 nTypes=5 "), std::string::npos);
            EXPECT_NE(rows[i].find(" algo=" + c.algos[i] + " "), std::string::npos) << rows[i];
        }
        // The first row, dpp's own, reports a deltaDpp of 0.
        EXPECT_NE(rows[0].find(" deltaDpp=0 "), std::string::npos) << rows[0];
        EXPECT_NE(out.find("[2dAlgoBenchmark] summary cases=1 rows=" + std::to_string(c.algos.size()) + "\n"),
                  std::string::npos);
        EXPECT_TRUE(linesWith(out, " plan ").empty());
        // njdMax is put back and the memo emptied.
        EXPECT_EQ(theSettings.dpp.njdMax.value, 4);
        EXPECT_EQ(theDppMemo.baseCount(), 0u);
    }
}

// Out-of-range arguments are replaced: nodeCap 0 prints 50000, comboCap -5 prints 200000, njdMax 9
// prints 7, and order 2 prints areaAsc. A type filter of 6 selects no case, so only the header and
// an empty summary appear.
TEST_F(TwoDAlgoBenchTest, HeaderShowsTheEffectiveValues) {
    TwoDAlgoBenchArgs a = small(1);
    a.nodeCap = 0;
    a.comboCap = -5;
    a.njdMax = 9;
    a.order = 2;
    a.nTypesFilter = 6;  // matches no mix size
    a.twoDentBeamWidth = 8;
    const std::string out = run(a);
    EXPECT_EQ(out,
              "\n[2dAlgoBenchmark] account=h7 nodeCap=50000 dppNjdMax=7 comboCap=200000 scenarioFilter=1 "
              "nTypesFilter=6 order=areaAsc twoDentBeamWidth=8 twoDentDepthParentCap=0 algoFilterMode=1\n"
              "[2dAlgoBenchmark] summary cases=0 rows=0\n");
}

// Plan lines give every placement; each plan is checked as a floor layout.
TEST_F(TwoDAlgoBenchTest, PlanLinesHoldCheckedLayouts) {
    // Modes 4 and 5 print one plan line per row, two in all; mode 3 prints none.
    for (int32_t mode : {4, 5, 3}) {
        const std::string out = run(small(mode));
        const std::vector<std::string> plans = linesWith(out, "[2dAlgoBenchmark] plan");
        ASSERT_EQ(plans.size(), mode == 3 ? 0u : 2u) << out;
        const std::vector<std::string> rows = linesWith(out, "[2dAlgoBenchmark] row");
        ASSERT_EQ(rows.size(), 2u);
        for (const std::string& plan : plans) {
            std::vector<layout::Box> boxes;
            // Each "@a,b,c,d" group becomes a Rect4 and a floor box, and each plan must form a
            // valid floor layout on the 1200 x 1000 deck.
            const std::regex rect("@(\\d+),(\\d+),(\\d+),(\\d+)");
            for (auto it = std::sregex_iterator(plan.begin(), plan.end(), rect); it != std::sregex_iterator(); ++it)
                boxes.push_back(layout::floorBox(Rect4(std::stoi((*it)[1]), std::stoi((*it)[2]), std::stoi((*it)[3]),
                                                       std::stoi((*it)[4]))));
            EXPECT_TRUE(layout::checkFloor(Xz(1200, 1000), boxes)) << plan;
        }
        // Mode 3 gives the beam search dpp's placed list, whole or nothing.
        if (mode == 3) {
            // The beam row's count must equal dpp's or be 0.
            const std::regex n(" n=(\\d+) ");
            std::smatch dpp;
            std::smatch beam;
            ASSERT_TRUE(std::regex_search(rows[0], dpp, n));
            ASSERT_TRUE(std::regex_search(rows[1], beam, n));
            EXPECT_TRUE(beam[1] == dpp[1] || beam[1] == "0") << rows[1];
        }
    }
}

}  // namespace
