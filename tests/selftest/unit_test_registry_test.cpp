/*
 * Checks the shape of the program's self-test registry: how many blocks and tests it holds, the
 * test count of each category, which blocks are groups, where named tests sit in run order, and
 * that every test has a body. The registry is a list of blocks, each with a category, a group flag
 * and tests that carry a name and a body pointer. Run order is the order of the blocks, then the
 * order of the tests inside each block. The hard-coded counts and positions are tied to one
 * another, so adding, moving or renaming a test means updating several of them together.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "selftest/unit_test_registry.h"

namespace {

// Where a test sits in the whole run, and the category of the block that holds it.
struct Position {
    int32_t index;  // run position from 1
    std::string category;
};

// Walks every block in run order and numbers each test from 1 across block boundaries, so the
// first test of the second block follows on from the last test of the first. If a name appears
// twice, emplace keeps its first position; the next test fails on such a duplicate anyway.
std::map<std::string, Position> positions() {
    std::map<std::string, Position> out;
    int32_t index = 0;
    for (const UnitTestBlock& block : unitTestRegistry()) {
        for (const UnitTestEntry& test : block.tests) out.emplace(test.name, Position{++index, block.category});
    }
    return out;
}

// A name inserted a second time makes insert return false, so any duplicate name is reported with
// " twice".
TEST(UnitTestRegistry, HoldsTheNamedTestsOnceEachInThirtyNineBlocks) {
    const auto& blocks = unitTestRegistry();
    EXPECT_EQ(blocks.size(), 39u);
    size_t total = 0;
    std::set<std::string> names;
    for (const UnitTestBlock& block : blocks) {
        EXPECT_FALSE(block.tests.empty()) << block.category;
        for (const UnitTestEntry& test : block.tests) {
            ++total;
            EXPECT_TRUE(names.insert(test.name).second) << test.name << " twice";
        }
    }
    EXPECT_EQ(total, 728u);
    EXPECT_STREQ(blocks.front().tests.front().name, "Base32");
    EXPECT_STREQ(blocks.front().category, "Core");
    EXPECT_STREQ(blocks.back().tests.back().name, "RcvMasterReloadKeepsCountryPerReceiver");
    EXPECT_STREQ(blocks.back().category, "Masterdata");
}

// Counts are summed per category, because one category can span several blocks. For example,
// Edit's 126 is its two group blocks of 34 and 78 plus 14 more from other blocks, and BModel's 55
// is its 35-test group plus 20 elsewhere.
TEST(UnitTestRegistry, CategoriesHoldTheirTestCounts) {
    const std::map<std::string, size_t> expected = {
        {"Core", 22},       {"LowLevel", 25},   {"Length", 7},           {"LoadPlanShare", 17}, {"Replay", 39},
        {"Viz3d", 6},       {"S8Edit", 30},     {"S8EditFill", 11},      {"AutoColor", 7},      {"Geometry", 10},
        {"SideAvoid", 22},  {"Dpp", 30},        {"LkN", 40},             {"J7", 25},            {"BModel", 55},
        {"EtoBCensus", 2},  {"TransitionFork", 46}, {"Edit", 126},      {"Viz2d", 14},         {"ReplayEdit", 24},
        {"Masterdata", 49}, {"G7", 38},         {"OrderCut", 13},        {"CpRcvSelect", 9},    {"ExcelIO", 17},
        {"Shipment", 26},   {"SavedOrderSnapshot", 18}};
    std::map<std::string, size_t> counts;
    for (const UnitTestBlock& block : unitTestRegistry()) counts[block.category] += block.tests.size();
    EXPECT_EQ(counts, expected);
}

// Compared as an ordered list, so the six groups must also appear in this run order; Edit is
// listed twice because it has two separate group blocks.
TEST(UnitTestRegistry, GroupBlocksAreTheSixThatSetTheirOwnCategory) {
    std::vector<std::pair<std::string, size_t>> groups;
    for (const UnitTestBlock& block : unitTestRegistry()) {
        if (block.group) groups.emplace_back(block.category, block.tests.size());
    }
    const std::vector<std::pair<std::string, size_t>> expected = {
        {"Replay", 39}, {"LkN", 40}, {"TransitionFork", 46}, {"BModel", 35}, {"Edit", 34}, {"Edit", 78}};
    EXPECT_EQ(groups, expected);
}

// Positions run across all blocks. SIMD is at 164 under Core even though Core's first block ends
// at 21, because a later block also carries the Core category.
TEST(UnitTestRegistry, TestsSitAtTheirRunPositions) {
    const auto at = positions();
    struct Case {
        const char* name;
        int32_t index;
        const char* category;
    };
    const Case cases[] = {
        {"Base32", 1, "Core"},
        {"ShipmentRuntimeTabId", 21, "Core"},
        {"QuantBasicInit", 22, "LowLevel"},
        {"FreeNotInMapErasesAbsentKeys", 46, "LowLevel"},
        {"ExactLengthBoundaryConversions", 47, "Length"},
        {"ContainerLengthFieldClassifications", 53, "Length"},
        {"SIMD", 164, "Core"},
        {"CtrSpecHeightClassBoundaries", 170, "Geometry"},
        {"LkNEmbeddingRoundTrip", 216, "LkN"},
        {"ReplayBaEditResolvesEqMemberAnchors", 521, "ReplayEdit"},
        {"QuavChineseReceiverShipsTwoWorkdaysAhead", 726, "Shipment"},
        {"RcvMasterReloadKeepsCountryPerReceiver", 728, "Masterdata"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(at.count(c.name)) << c.name;
        EXPECT_EQ(at.at(c.name).index, c.index) << c.name;
        EXPECT_EQ(at.at(c.name).category, c.category) << c.name;
    }
}

// Only names that are both in this set and in the registry are checked; a name in the set that the
// registry lacks passes silently.
TEST(UnitTestRegistry, TheBuiltCoreLowLevelAndLengthTestsHaveBodies) {
    const std::set<std::string> built = {
        "AccountKeyParsing", "AccountOutputFlags", "SettingsInitRestoresDeclaredDefaults",
        "ZxtEmfDefaultsAndOverrides", "GapFillBackdoorRowDefaultsAndOverrides", "DateTextWithWeekday",
        "LongBaseUnitBroadwisePolicy", "JJvhPacking", "QuantBasicInit", "XzyCountSaturates", "VolWtEquality",
        "VolWtParetoMoreOrEqual", "VolWtParetoLessOrEqual", "VolWtParetoMore", "VolWtArithmetic", "VolWtValid",
        "RateConstructionAndFloat", "RateComparison", "RateMakeRate", "RatePrecision", "LRangeCoverPoint",
        "LRangeCoverRange", "LRangeClash", "LRangeGetMid", "LRangeDistance", "LRangeOverlap", "LRangeComparison",
        "NcpStepToWholePallets", "Serialize", "FreeNotInMapErasesAbsentKeys", "ExactLengthBoundaryConversions", "LengthBoundarySignedAndInvalidInput",
        "StableInchLengthFormatting", "StableSignedCoordinateAndEndpointFormatting",
        "LengthUnitMetadataAndSetting", "ContainerLengthFieldClassifications", "SIMD"};
    for (const UnitTestBlock& block : unitTestRegistry()) {
        for (const UnitTestEntry& test : block.tests) {
            if (built.count(test.name)) {
                EXPECT_NE(test.body, nullptr) << test.name;
            }
        }
    }
}

// An empty expected list means any registered test whose body is null fails this check and is
// listed by name.
TEST(UnitTestRegistry, TheTestsStillWithoutBodyAreExactlyTheseInRunOrder) {
    // Every registered self-test has its body now; the runner still counts
    // one without a body as skipped (UnitTestRunner's stand-in registry).
    const std::vector<std::string> expected = {};
    std::vector<std::string> without;
    for (const UnitTestBlock& block : unitTestRegistry()) {
        for (const UnitTestEntry& test : block.tests) {
            if (test.body == nullptr) without.push_back(test.name);
        }
    }
    EXPECT_EQ(without, expected);
}

}  // namespace
