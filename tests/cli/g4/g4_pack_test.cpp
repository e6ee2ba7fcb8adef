/*
 * Tests the line protocol that answers one packing request per line. g4PackAnswer turns six
 * required integers, plus optional count, anchor, upright and direction fields, into either one
 * JSON answer or one JSON error line, and runG4Pack streams a whole input through it. The fixture
 * sets the protocol up at depth 2 and, on teardown, clears the two masters and puts back the
 * settings. Most answers pass through answer(), which hands them to the independent checker before
 * parsing, so every layout a test inspects has already been checked as a legal packing. A limit no
 * load reaches stays in force unless a test drops it.
 */
#include "cli/g4/g4_protocol.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>

#include "cli/g4/g4_answer_checker.h"
#include "config/settings.h"
#include "solver/recipes/box_type.h"
#include "solver/stacks/d_master.h"
#include "support/scoped_state.h"
#include "support/source_dir.h"
#include "support/time_limit_bound.h"

namespace {

class G4Pack : public testing::Test {
protected:
    void SetUp() override { g4PackSetUp(2); }
    // Tests such as the depth tests call g4PackSetUp again or change settings. Restoring saved_
    // here, and clearing the masters, keeps those changes from reaching the next test.
    void TearDown() override {
        theTMaster.clear();
        theDMaster.reset();
        theSettings = saved_;
    }

    // The answer of one line, which must pass the checker.
    nlohmann::json answer(const std::string& line) {
        // The checker runs before parsing, so a failing answer is reported with its line and text.
        // The parse still runs afterwards and throws on text that is not JSON, including an empty
        // answer.
        const std::string text = g4PackAnswer(line);
        EXPECT_EQ(checkG4PackAnswer(line, text), "") << line << "\n" << text;
        return nlohmann::json::parse(text);
    }

    // Member initialisers run when the fixture is constructed, before SetUp, so this copy holds
    // the settings as they were before this test's own g4PackSetUp.
    Settings saved_ = theSettings;
    // A line's own budget is three seconds: the answers pinned here are the
    // search's, whatever the machine's load. Only the test of that budget
    // ends this one.
    std::optional<vuzi_test::LimitNoLoadReaches> unhurried_{std::in_place};
};

TEST_F(G4Pack, SixSizesOnlyTakeTheDefaults) {
    // The first two input values come back swapped in the echoed space, so the first value is the
    // z size. The single block is the whole 2400 x 1200 x 1000 space as a grid: 2400/400 = 6,
    // 1200/300 = 4 and 1000/200 = 5, which gives 120 boxes.
    const std::string text = g4PackAnswer("1200 2400 1000 400 300 200");
    EXPECT_EQ(text,
              "{\"max_count\":120,\"loaded_count\":120,\"space\":[2400,1200,1000],\"box\":[400,300,200],"
              "\"anchor\":{\"to_front\":1,\"to_left\":1,\"to_bottom\":1},\"upright_only\":false,"
              "\"load_direction\":\"legacy\",\"depth\":2,\"blocks\":[{\"spc\":[0,0,0,2400,1200,1000],\"orient\":0,"
              "\"unit\":[400,300,200],\"n\":[6,4,5]}]}\n");
    EXPECT_EQ(checkG4PackAnswer("1200 2400 1000 400 300 200", text), "");
}

TEST_F(G4Pack, ErrorLinesInOrderByteForByte) {
    const std::string dim =
        "{\"error\":\"dimension_limit\",\"message\":\"G4 exact placed layout accepts dimensions 1..32000 mm; larger "
        "inputs require the labelled MCP/API fallback.\"}\n";
    const std::string cnt =
        "{\"error\":\"count_limit\",\"message\":\"G4 exact placed layout skips requested counts above 1000000000 to "
        "avoid 32-bit count overflow.\"}\n";
    const std::string opt =
        "{\"error\":\"invalid_option\",\"message\":\"upright_only must be 0 or 1 and load_direction must be "
        "0..3.\"}\n";
    // Several cases share one of the three texts, and each case holds a reference to that text.
    const struct {
        const char* line;
        const std::string& expected;
    } cases[] = {
        {"0 100 100 10 10 10", dim},
        {"100 100 32001 10 10 10", dim},
        {"100 100 100 10 -1 10 2000000000 1 1 0 7", dim},  // the first failing check decides
        {"100 100 100 10 10 10 1000000001", cnt},
        {"100 100 100 10 10 10 1000000001 1 1 0 2", cnt},
        {"100 100 100 10 10 10 0 1 1 0 2", opt},
        {"100 100 100 10 10 10 0 1 1 0 0 -1", opt},
        {"100 100 100 10 10 10 0 1 1 0 0 4", opt},
    };
    // The third case fails three checks at once: a box size of -1, a count of 2000000000 and a
    // direction of 7. It still gets the dimension error, so dimensions are checked before counts,
    // and counts before options.
    for (const auto& c : cases) EXPECT_EQ(g4PackAnswer(c.line), c.expected) << c.line;
}

// A line without six leading integers gets an empty string rather than an error line. runG4Pack
// therefore writes nothing for such a line.
TEST_F(G4Pack, LinesWithoutSixIntegersGetNoAnswer) {
    for (const char* line : {"", "   ", "100 100 100 10 10", "100 100 100 10 10 x", "abc 1 2 3 4 5"})
        EXPECT_EQ(g4PackAnswer(line), "") << line;
}

TEST_F(G4Pack, OptionalFieldsStopAtTheFirstNonInteger) {
    // The "x" ends reading, so the trailing "0 0 0 1 2" is never seen and every optional field
    // keeps its default.
    const auto j = answer("1200 2400 1000 400 300 200 x 0 0 0 1 2");
    EXPECT_EQ(j["loaded_count"], j["max_count"]);
    EXPECT_EQ(j["anchor"]["to_front"], 1);
    EXPECT_EQ(j["anchor"]["to_left"], 1);
    EXPECT_EQ(j["upright_only"], false);
    EXPECT_EQ(j["load_direction"], "legacy");
}

// Traced from the table: a count of zero or less gives the maximum without resolving. A count from
// 1 to max is kept and resolves, and a count above max falls back to max without resolving. With
// max 0, a count of 0 is treated as at max and resolves.
TEST_F(G4Pack, RequestedCountAndTheResolveRule) {
    const struct {
        int64_t count, max, n;
        bool resolve;
    } cases[] = {{0, 10, 10, false}, {-5, 10, 10, false}, {3, 10, 3, true},
                 {10, 10, 10, true}, {11, 10, 10, false}, {0, 0, 0, true}};
    for (const auto& c : cases) {
        const auto [n, resolve] = g4RequestedCount(c.count, c.max);
        EXPECT_EQ(n, c.n);
        EXPECT_EQ(resolve, c.resolve);
    }
}

// With direction 0 the two legacy flags choose the record. Directions 1 to 3 are pinned here only
// with both flags 0. Any direction outside 0..3, such as 9, is named legacy.
TEST_F(G4Pack, AnchorRecordsAndDirectionNames) {
    EXPECT_EQ(g4PackAnchorRecord(0, 1, 1), (SideTriple{{2, 1, 4}}));
    EXPECT_EQ(g4PackAnchorRecord(0, 0, 0), (SideTriple{{3, 0, 4}}));
    EXPECT_EQ(g4PackAnchorRecord(1, 0, 0), (SideTriple{{2, 4, 0}}));
    EXPECT_EQ(g4PackAnchorRecord(2, 0, 0), (SideTriple{{4, 2, 0}}));
    EXPECT_EQ(g4PackAnchorRecord(3, 0, 0), (SideTriple{{0, 2, 4}}));
    EXPECT_STREQ(g4LoadDirectionName(0), "legacy");
    EXPECT_STREQ(g4LoadDirectionName(1), "front");
    EXPECT_STREQ(g4LoadDirectionName(2), "bottom");
    EXPECT_STREQ(g4LoadDirectionName(3), "right");
    EXPECT_STREQ(g4LoadDirectionName(9), "legacy");
}

TEST_F(G4Pack, CountAtMaxResolvesAndAboveMaxKeepsTheMaximumLayout) {
    const std::string base = "2000 2352 1000 600 400 300";
    const auto full = answer(base);
    const int64_t max = full["max_count"];
    // Guarding max > 0 keeps max + 1 a real count above the maximum and 17 a meaningful partial
    // count.
    ASSERT_GT(max, 0);
    const auto above = answer(base + " " + std::to_string(max + 1));
    EXPECT_EQ(above["loaded_count"], max);
    EXPECT_EQ(above["blocks"], full["blocks"]);
    const auto at = answer(base + " " + std::to_string(max));
    EXPECT_EQ(at["loaded_count"], max);
    const auto part = answer(base + " 17");
    EXPECT_EQ(part["loaded_count"], 17);
}

TEST_F(G4Pack, LoadDirectionOverridesTheLegacyFlags) {
    // The fields after the six sizes are: count 50, to_front 0, to_left 1, an always-zero field,
    // upright 0 and direction 2. The echoed anchor therefore comes from the direction and not from
    // the flags given.
    const auto j = answer("3000 2352 2393 600 400 300 50 0 1 0 0 2");
    EXPECT_EQ(j["anchor"]["to_front"], 1);
    EXPECT_EQ(j["anchor"]["to_left"], 0);
    EXPECT_EQ(j["load_direction"], "bottom");
    EXPECT_EQ(j["loaded_count"], 50);
    // Filled from the floor up: every block touches the floor or stands on
    // the ones below.
    int64_t lowest = 1 << 20;
    for (const auto& b : j["blocks"]) lowest = std::min<int64_t>(lowest, b["spc"][2]);
    EXPECT_EQ(lowest, 0);
}

TEST_F(G4Pack, LegacyAnchorPushesTheTrimmedLoadToItsCorner) {
    // to_front 0 and to_left 0: the count is measured from the z-high face
    // and pushed against x-low.
    const auto j = answer("5000 2352 2393 600 400 300 20 0 0");
    int64_t maxZ = 0, minX = 1 << 20;
    for (const auto& b : j["blocks"]) {
        maxZ = std::max<int64_t>(maxZ, b["spc"][4]);
        minX = std::min<int64_t>(minX, b["spc"][0]);
    }
    EXPECT_EQ(maxZ, 5000);
    EXPECT_EQ(minX, 0);
}

TEST_F(G4Pack, UprightOnlyKeepsTheHeightVertical) {
    const auto j = answer("4000 2352 2393 600 400 300 0 1 1 0 1");
    EXPECT_EQ(j["upright_only"], true);
    // Upright-only answers are held to orientations 0 and 1.
    for (const auto& b : j["blocks"]) EXPECT_LE(b["orient"].get<int>(), 1);
}

// An unset variable or a value from 0 to 3 is accepted silently. Anything else, whether too large,
// negative or not a number, falls back to depth 2 and writes a warning to standard error.
TEST_F(G4Pack, DepthFromTheEnvironment) {
    const struct {
        const char* value;
        uint8_t depth;
        bool warns;
    } cases[] = {{nullptr, 2, false}, {"0", 0, false}, {"3", 3, false}, {"1", 1, false},
                 {"200", 2, true},    {"-1", 2, true}, {"4", 2, true},  {"deep", 2, true}};
    for (const auto& c : cases) {
        ScopedEnv env("G4_DEPTH", c.value);
        testing::internal::CaptureStderr();
        EXPECT_EQ(g4PackDepthFromEnv(), c.depth) << (c.value ? c.value : "unset");
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(!err.empty(), c.warns) << err;
    }
}

// g4PackSetUp changes the depth inside the test, and TearDown restores the settings afterwards.
// The second line of each round adds a partial count of 33 with direction 3.
TEST_F(G4Pack, EveryDepthAnswersThroughTheChecker) {
    for (uint8_t depth : {0, 1, 2, 3}) {
        g4PackSetUp(depth);
        const auto j = answer("2400 2352 1200 600 400 300 0");
        EXPECT_EQ(j["depth"], depth);
        answer("2400 2352 1200 600 400 300 33 0 1 0 0 3");
    }
}

TEST_F(G4Pack, GeneratedLinesPassTheChecker) {
    // The fixed seed makes the 60 lines the same on every run. Counts from -2 to 60 mix the
    // resolve-to-max case with partial counts, and the fourth optional field is always 0.
    std::mt19937 rng(20261214);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int i = 0; i < 60; ++i) {
        std::ostringstream line;
        line << pick(200, 3000) << ' ' << pick(200, 2400) << ' ' << pick(200, 2500) << ' ' << pick(50, 900) << ' '
             << pick(50, 700) << ' ' << pick(50, 600) << ' ' << pick(-2, 60) << ' ' << pick(0, 1) << ' '
             << pick(0, 1) << " 0 " << pick(0, 1) << ' ' << pick(0, 3);
        answer(line.str());
    }
}

TEST_F(G4Pack, ProtocolAnswersEachLineAndFlushes) {
    // Five lines produce three outputs. The blank line and "short 1" get nothing, "1 1 1 1 1 0"
    // has a box size of 0 and gets dimension_limit, and the last line asks for 7.
    std::istringstream in("1200 2400 1000 400 300 200\n\nshort 1\n1 1 1 1 1 0\n1200 2400 1000 400 300 200 7\n");
    std::ostringstream out;
    runG4Pack(in, out);
    std::istringstream lines(out.str());
    std::string first, second, third, extra;
    std::getline(lines, first);
    std::getline(lines, second);
    std::getline(lines, third);
    EXPECT_NE(first.find("\"max_count\":120"), std::string::npos);
    EXPECT_NE(second.find("dimension_limit"), std::string::npos);
    EXPECT_NE(third.find("\"loaded_count\":7"), std::string::npos);
    EXPECT_FALSE(std::getline(lines, extra));
}

TEST_F(G4Pack, ShippedSampleLinesPassTheChecker) {
    std::ifstream in(std::string(VUZI_SOURCE_DIR) + "/data/g4-pack/furniture_cartons.txt");
    ASSERT_TRUE(in);
    std::string line;
    int answered = 0;
    while (std::getline(in, line)) {
        // Lines that the protocol leaves unanswered, such as comments or blanks, are skipped. Each
        // answered line is computed twice: once here and once inside answer().
        if (g4PackAnswer(line).empty()) continue;
        answer(line);
        ++answered;
    }
    EXPECT_EQ(answered, 10);
}

TEST_F(G4Pack, WorstLinesTheLimitsAllowAnswerWithin64BitCounts) {
    // One-millimetre boxes: the unit totals pass 32 bits and are written whole.
    const auto cube = answer("32000 32000 32000 1 1 1");
    EXPECT_EQ(cube["max_count"], int64_t{32000} * 32000 * 32000);
    const auto box40 = answer("12032 2352 2698 1 1 1 999999999 0 0 0 0 0");
    EXPECT_EQ(box40["max_count"], int64_t{12032} * 2352 * 2698);
    EXPECT_EQ(box40["loaded_count"], 999999999);
    answer("32000 32000 32000 1 1 1 1000000000 1 1 0 1 3");
}

TEST_F(G4Pack, ALineThatRunsOutOfTimeAnswersTimeLimit) {
    // Small odd boxes in a 40' space keep the deep search busy far past the
    // line's budget.
    unhurried_.reset();
    g4PackSetUp(3);
    EXPECT_EQ(g4PackAnswer("12032 2352 2698 7 11 13"),
              "{\"error\":\"time_limit\",\"message\":\"G4 exact placed layout ran past its time budget of 3000 ms "
              "for this line.\"}\n");
}

TEST_F(G4Pack, CheckerCatchesBrokenAnswers) {
    // Each change below must be caught. A loaded_count one too high is caught, and so is a
    // duplicated block overlapping its original. Shifting a block by 2400 pushes it past the x
    // size of 2352. Orientation 4 is outside what an upright line allows, and the space echo is
    // changed.
    const std::string line = "2000 2352 1000 600 400 300 0 1 1 0 1";
    const auto good = answer(line);
    ASSERT_GE(good["blocks"].size(), 1u);
    auto broken = [&](auto change) {
        nlohmann::json j = good;
        change(j);
        return checkG4PackAnswer(line, j.dump());
    };
    EXPECT_NE(broken([](nlohmann::json& j) { j["loaded_count"] = j["loaded_count"].get<int64_t>() + 1; }), "");
    EXPECT_NE(broken([](nlohmann::json& j) { j["blocks"].push_back(j["blocks"][0]); }), "");
    EXPECT_NE(broken([](nlohmann::json& j) {
                  auto& spc = j["blocks"][0]["spc"];
                  spc[0] = spc[0].get<int>() + 2400;
                  spc[3] = spc[3].get<int>() + 2400;
              }),
              "");
    EXPECT_NE(broken([](nlohmann::json& j) { j["blocks"][0]["orient"] = 4; }), "");
    EXPECT_NE(broken([](nlohmann::json& j) { j["space"][0] = 1; }), "");
    // The good answer loads the maximum, but a request for 5 must load exactly 5.
    EXPECT_NE(checkG4PackAnswer("2000 2352 1000 600 400 300 5 1 1 0 1", good.dump()), "");  // five asked, all given
}

}  // namespace
