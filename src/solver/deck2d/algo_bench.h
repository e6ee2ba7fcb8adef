#pragma once
// The 2-D algorithm benchmark: compares the deck algorithms on generated box
// mixes. For every scenario (a deck) and mix size it registers box types as
// footprints, runs dpp as the baseline and then each selected algorithm on
// the same request, and prints one line per algorithm with its statistics,
// optionally followed by its placements.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/geometry.h"
#include "core/wstr.h"
#include "solver/deck2d/two_d_algo.h"

struct BenchScenario {
    WStr name;
    Xz deck;
    int32_t sizeScale = 1;
};

struct BenchBox {
    int16_t l = 0;
    int16_t w = 0;
    uint32_t jd = 0;
    int32_t count = 0;
    int32_t area = 0;  // the D's footprint area
};

// The benchmark's arguments as the command line gives them, in order.
struct TwoDAlgoBenchArgs {
    int32_t account = 0;
    int32_t nodeCap = 0;
    int32_t njdMax = 0;
    int32_t comboCap = 0;
    int32_t scenarioFilter = 0;
    int32_t nTypesFilter = 0;
    int32_t order = 0;
    int32_t twoDentBeamWidth = 0;
    int32_t twoDentDepthParentCap = 0;
    int32_t algoFilterMode = 0;
};

// Boots the account's solver state; false when it cannot.
using TwoDBenchBoot = std::function<bool(int32_t account)>;

inline constexpr int kTwoDBenchBootFailed = 2;

const std::vector<BenchScenario>& benchScenarios();

// For the first nTypes (0..10) base sizes scaled by sizeScale: the D of the
// footprint (turning about the vertical allowed) found or added, with a count
// that spreads about 145 % of the deck area evenly over the types (1..32);
// types that fit the deck in no orientation left out. Sorted by count x area,
// then area, both descending, then jd.
std::vector<BenchBox> makeBenchBoxes(Xz deck, int32_t nTypes, int32_t sizeScale);

// The row line of one algorithm's result on a case.
std::string printBenchRow(const std::string& caseName, const BenchScenario& scenario,
                          const std::vector<BenchBox>& boxes, uint8_t algo, const TwoDResult& r, int32_t baseArea);
std::string printBenchPlan(const std::string& caseName, uint8_t algo, const std::vector<BenchBox>& boxes,
                           const TwoDResult& r);
std::string printBenchCounts(const std::vector<BenchBox>& boxes, const TwoDResult& r);

// Puts the saved njdMax back and empties the DPP memo.
void restoreBenchSettings(int32_t savedNjdMax);

// Runs the benchmark on the console: 0 when it ran, kTwoDBenchBootFailed when
// the boot failed (the one line "[2dAlgoBenchmark] boot failed" printed).
int runTwoDAlgoBench(const TwoDAlgoBenchArgs& args, const TwoDBenchBoot& boot);
