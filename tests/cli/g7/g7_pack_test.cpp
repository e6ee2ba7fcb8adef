/*
 * Tests the G7 pack entry point end to end: most tests build a request as JSON text, pass it to
 * callG7Pack, check the answer against the request with checkG7PackAnswer, and then read the
 * answer's state, rows and blocks. The G7PackTest fixture holds a G7SolveStateRestore, so the
 * profile, settings and type tables a solve changes are put back after each test. Some tests call
 * packSequential directly to show which requests the sequential strategy alone cannot load. Others
 * cover time limits, concurrent calls, the answer checker itself and the line protocol.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/g7/g7_answer_checker.h"
#include "cli/g7/g7_pack.h"
#include "cli/g7/g7_solve_state.h"
#include "config/account_profile.h"
#include "config/settings.h"
#include "core/orientation.h"
#include "solver/recipes/box_type.h"
#include "solver/recipes/dr_memo.h"
#include "solver/recipes/single_container.h"
#include "solver/stacks/d_master.h"
#include "support/time_limit_bound.h"

namespace {

// Requests that pin an answer carry a time limit no load reaches: without one
// the search has a second, and a busy machine would answer "time_limit".
const std::string kExample = withG7TimeLimit(
    R"({"container":{"length":12032,"width":2352,"height":2698},"rows":[{"cargo":"A","length":600,"width":400,)"
    R"("height":300,"upright_only":true,"quantity":100}]})",
    vuzi_test::kLimitNoLoadReachesMs);

// The cargo is written between quotes without escaping, so it must not contain a quote or a
// backslash.
std::string row(const std::string& cargo, int l, int w, int h, bool upright, int q) {
    return "{\"cargo\":\"" + cargo + "\",\"length\":" + std::to_string(l) + ",\"width\":" + std::to_string(w) +
           ",\"height\":" + std::to_string(h) + ",\"upright_only\":" + (upright ? "true" : "false") +
           ",\"quantity\":" + std::to_string(q) + "}";
}

// The width comes before the length in the arguments, but the length is written first in the
// container object. The default time limit is the same one kExample carries.
std::string requestOf(int width, int length, int height, const std::vector<std::string>& rows,
                      int timeLimitMs = vuzi_test::kLimitNoLoadReachesMs) {
    std::string s = "{\"container\":{\"length\":" + std::to_string(length) + ",\"width\":" + std::to_string(width) +
                    ",\"height\":" + std::to_string(height) + "},\"rows\":[";
    // Rows are joined with a comma before every row except the first.
    for (size_t i = 0; i < rows.size(); ++i) s += (i ? "," : "") + rows[i];
    s += "]";
    s += ",\"time_limit_ms\":" + std::to_string(timeLimitMs);
    return s + "}";
}

// The process-wide state a solve leaves behind, put back after each test.
class G7PackTest : public testing::Test {
protected:
    // Returns the answer text, or an empty string when the entry point gave none.
    static std::string call(const std::string& text, int32_t* code = nullptr) { return callG7Pack(text, code); }

    // Solves, checks the answer against the request, and returns its state.
    static std::string solvedState(const std::string& text, long long* cartons = nullptr) {
        int32_t code = -1;
        const std::string answer = call(text, &code);
        // Any return code other than 0 fails the test and prints the answer.
        EXPECT_EQ(code, 0) << answer;
        EXPECT_EQ(checkG7PackAnswer(text, answer, cartons), "") << answer;
        // The parse throws if the answer is not JSON, and at throws if it has no "state", so
        // either one fails the test with an exception.
        return nlohmann::json::parse(answer).at("state");
    }

private:
    // Constructed before each test body, it copies the settings and profile; its destructor runs
    // after the test and also clears theTMaster and theDMaster.
    G7SolveStateRestore restore_;
};

TEST_F(G7PackTest, ExampleRequestLoadsAllHundredCartons) {
    long long cartons = 0;
    // kExample asks for 100 upright cartons of 600x400x300, so a complete load reports 100.
    EXPECT_EQ(solvedState(kExample, &cartons), "complete");
    EXPECT_EQ(cartons, 100);
    const std::string answer = call(kExample);
    EXPECT_EQ(checkG7PackAnswer(kExample, answer), "");
    const nlohmann::json a = nlohmann::json::parse(answer);
    EXPECT_EQ(a["rows"], nlohmann::json::parse(R"([{"cargo":"A","requested":100,"loaded":100}])"));
    long long sum = 0;
    // A block holds n[0]*n[1]*n[2] cartons, so n = [1,2,1] is two. The blocks must add up to the
    // 100 requested, and every block must be in section 0.
    for (const auto& b : a["blocks"]) {
        sum += b["n"][0].get<long long>() * b["n"][1].get<long long>() * b["n"][2].get<long long>();
        EXPECT_EQ(b["section"], 0);
    }
    EXPECT_EQ(sum, 100);
}

TEST_F(G7PackTest, SolvingPutsTheStateIntoTheG7Configuration) {
    // Each of these is set to the opposite of what a G7 solve sets, so each expectation below
    // shows that the solve changed it.
    theAccountProfile.isDorvek = true;
    theAccountProfile.thinCartonSearch = false;
    theSettings.spaceFillMode = 1;
    theSettings.t.setComputeMode(1);
    EXPECT_EQ(solvedState(kExample), "complete");
    EXPECT_TRUE(theAccountProfile.isG7);
    EXPECT_FALSE(theAccountProfile.isDorvek);
    EXPECT_TRUE(theAccountProfile.thinCartonSearch);
    EXPECT_EQ(theSettings.spaceFillMode, 0);
    EXPECT_EQ(theSettings.t.computeMode, 0);
    EXPECT_EQ(theSettings.spaceFillDepth, 2);  // one request: the automatic depth
    // The one row of kExample interns exactly one type.
    EXPECT_EQ(theTMaster.size(), 1u);
}

TEST_F(G7PackTest, RejectionsAndResultCodes) {
    // Without an answer pointer the call returns 1 and solves nothing.
    EXPECT_EQ(g7PackRequest(kExample.c_str(), nullptr), 1);
    // The pointer starts as a non-null junk value, so the test shows the entry point overwrites it
    // with a string that the caller frees with std::free.
    char* answer = reinterpret_cast<char*>(0x1);
    EXPECT_EQ(g7PackRequest(nullptr, &answer), 1);
    ASSERT_NE(answer, nullptr);
    EXPECT_STREQ(answer, R"({"state":"invalid","error":"The request is missing."})");
    std::free(answer);

    int32_t code = -1;
    // Empty text is not valid JSON and returns code 1.
    EXPECT_EQ(call("", &code), R"({"state":"invalid","error":"The request is not valid JSON."})");
    EXPECT_EQ(code, 1);
    // A request without a container is rejected before its rows are looked at.
    EXPECT_EQ(call(R"({"rows":[]})"), R"({"state":"invalid","error":"The request needs a container object."})");
    // Quotes in the message are escaped inside the JSON string.
    EXPECT_EQ(g7InvalidAnswer("a \"b\""), R"({"state":"invalid","error":"a \"b\""})");
}

// One row's fields, in the order row() takes them.
struct Carton {
    const char* cargo;
    int l, w, h;
    bool upright;
    int q;
};

std::vector<std::string> rowsOf(const std::vector<Carton>& cartons) {
    std::vector<std::string> rows;
    for (const Carton& c : cartons) rows.push_back(row(c.cargo, c.l, c.w, c.h, c.upright, c.q));
    return rows;
}

// Requests of furniture cartons for a 40' high-cube that no sequence of
// full-width slabs along the length holds.
const std::vector<std::vector<Carton>> kThinCartonRequests = {
    {{"CABINET", 971, 861, 755, true, 45}, {"WARDROBE", 1369, 379, 816, true, 67}},
    {{"SHELF", 1208, 412, 282, true, 136}, {"BENCH", 1425, 406, 574, true, 57}, {"TOP", 1816, 655, 120, true, 133}},
    {{"DESK", 1547, 385, 452, true, 53}, {"ARMCHAIR", 976, 885, 746, true, 22}, {"DRESSER", 997, 662, 427, true, 50},
     {"STOOL", 577, 386, 549, false, 117}},
    {{"HEADBOARD", 2099, 563, 888, true, 10}, {"SLAT", 640, 314, 122, true, 467}, {"PANEL", 1111, 839, 114, true, 107},
     {"DESK", 1547, 385, 452, true, 42}, {"ARMCHAIR", 976, 885, 746, true, 17}},
    {{"SIDEBOARD", 1034, 635, 543, false, 16}, {"BEDSIDE", 1816, 629, 189, true, 26}, {"DRAWER", 797, 499, 134, true, 107},
     {"BEDFRAME", 2015, 706, 136, true, 29}, {"TABLETOP", 2190, 753, 146, false, 23}, {"CHAIR", 1343, 402, 335, true, 31},
     {"SOFA", 1785, 762, 716, false, 5}, {"DOOR", 1309, 568, 171, false, 45}, {"ARMCHAIR", 1059, 852, 582, true, 10},
     {"PLANK", 995, 617, 97, false, 96}},
};

// The sequential strategy alone, in the G7 configuration a solve sets up.
bool sequentialLoads(const std::vector<Carton>& cartons) {
    // Sets by hand the profile and settings that a G7 solve sets, and clears the type table so
    // that only these cartons' types exist. Each dimension fits in int16_t.
    theAccountProfile.isG7 = true;
    theAccountProfile.isDorvek = false;
    theSettings.spaceFillMode = 0;
    theSettings.t.setComputeMode(0);
    theTMaster.clear();
    TRequests requests;
    for (const Carton& c : cartons)
        requests.emplace_back(theTMaster.internSize(static_cast<int16_t>(c.l), static_cast<int16_t>(c.w),
                                                    static_cast<int16_t>(c.h), orientSetFor(c.upright)),
                              c.q);
    // The corners give width 2352, length 12032 and height 2698, the same container that
    // requestOf(2352, 12032, 2698, ...) describes.
    const Cuboid space(0, 0, 0, 2352, 12032, 2698);
    // The fill depth is set from the space and the requests before packing. A non-empty result
    // from packSequential counts as loaded.
    autoFillDepth(space, requests);
    return !packSequential(space, requests).empty();
}

TEST_F(G7PackTest, RowsOfFurnitureCartonsThatNeedTheThinCartonSearchAreAllLoaded) {
    for (const auto& cartons : kThinCartonRequests) {
        // Each request must fail with the sequential strategy alone and still end "complete" with
        // the full solve.
        EXPECT_FALSE(sequentialLoads(cartons)) << cartons.size() << " rows";
        const std::string text = requestOf(2352, 12032, 2698, rowsOf(cartons));
        EXPECT_EQ(solvedState(text), "complete") << text;
    }
}

// The counterpart: rows that the sequential strategy loads by itself, and that the full solve also
// loads completely.
TEST_F(G7PackTest, RowsThatFitOneAfterAnotherAreAllLoaded) {
    const std::vector<std::vector<Carton>> requests = {
        {{"SOFA", 2100, 950, 850, true, 20}, {"TOP", 1600, 900, 120, false, 60}},
        {{"BED", 2000, 1000, 300, false, 30}, {"DOOR", 2100, 800, 60, false, 80}, {"CHAIR", 600, 550, 900, true, 40}},
    };
    for (const auto& cartons : requests) {
        EXPECT_TRUE(sequentialLoads(cartons));
        EXPECT_EQ(solvedState(requestOf(2352, 12032, 2698, rowsOf(cartons))), "complete");
    }
}

TEST_F(G7PackTest, OverFullRequestIsNotLoaded) {
    // 4000 cartons of 0.24 m³ make 960 m³, against about 33.2 m³ in a 2352x5898x2393 container.
    // The second request also overfills: 50 x 0.24 + 30 x 1.2 = 48 m³.
    const std::string text = requestOf(2352, 5898, 2393, {row("A", 800, 600, 500, true, 4000)});
    EXPECT_EQ(solvedState(text), "not_loaded");
    const std::string two =
        requestOf(2352, 5898, 2393, {row("A", 800, 600, 500, true, 50), row("B", 1200, 1000, 1000, false, 30)});
    EXPECT_EQ(solvedState(two), "not_loaded");
}

TEST_F(G7PackTest, CartonLargerThanTheContainerIsNotLoaded) {
    // 6000 is longer than every side of the container (at most 5898), so no orientation fits. The
    // row is still listed, with 0 loaded and no blocks.
    const std::string text = requestOf(2352, 5898, 2393, {row("BIG", 6000, 2400, 2400, false, 1)});
    EXPECT_EQ(solvedState(text), "not_loaded");
    EXPECT_EQ(call(text), R"({"state":"not_loaded","rows":[{"cargo":"BIG","requested":1,"loaded":0}],"blocks":[]})");
}

TEST_F(G7PackTest, OneMillisecondEndsInTimeLimitPromptly) {
    const std::string text = requestOf(2352, 12032, 2698, rowsOf(kThinCartonRequests.back()), 1);
    // Each call on a fresh thread, so that nothing the thread counted before
    // shortens the search. The first call also builds the footprint tables
    // of the request's types, which stay for the process; the budget starts
    // after the types are interned, and the second call shows its reach.
    for (int call = 0; call < 2; ++call) {
        std::string state;
        int64_t ms = 0;
        // ms measures only the solve inside the fresh thread; join waits for it before the state
        // is read.
        std::thread([&] { ms = vuzi_test::elapsedMsOf([&] { state = solvedState(text); }); }).join();
        EXPECT_EQ(state, "time_limit") << call;
        // Only the second call's time is bounded, because the first also pays for building the
        // footprint tables.
        if (call == 1) {
            EXPECT_LT(ms, vuzi_test::timeLimitBoundMs(1));
        }
    }
}

// Making the box types counts against the request's own budget: twenty
// thousand different sizes cannot all be made in 10 ms, so the request ends
// in "time_limit" soon after its limit, with nothing loaded.
TEST_F(G7PackTest, MoreSizesThanTheBudgetMakesEndInTimeLimit) {
    std::vector<std::string> rows;
    // Length 20 + i%100, width 20 + i/100%100 and height 20 + i/10000 encode each i below 20000 as
    // a different size. For example, i = 19999 gives 119x119x21. Upright-only alternates from row
    // to row.
    for (int i = 0; i < 20000; ++i)
        rows.push_back(row("S" + std::to_string(i), 20 + i % 100, 20 + i / 100 % 100, 20 + i / 10000, i % 2 == 0, 1));
    const std::string text = requestOf(2352, 12032, 2698, rows, 10);
    std::string answer;
    const int64_t ms = vuzi_test::elapsedMsOf([&] { answer = call(text); });
    EXPECT_EQ(checkG7PackAnswer(text, answer), "");
    const nlohmann::json a = nlohmann::json::parse(answer);
    EXPECT_EQ(a["state"], "time_limit");
    EXPECT_EQ(a["rows"].size(), 20000u);
    EXPECT_EQ(a["rows"][19999], nlohmann::json::parse(R"({"cargo":"S19999","requested":1,"loaded":0})"));
    EXPECT_TRUE(a["blocks"].empty());
    // Types are interned one by one until the budget runs out, so fewer than 20000 exist.
    EXPECT_LT(theTMaster.size(), 20000u) << "the types past the budget are not made";
    // The limit and reading the request, some fifty times over.
    EXPECT_LT(ms, vuzi_test::timeLimitBoundMs(10 + 100));
}

// A G7 solve counts directly and never reads the footprint table of an
// upright type: making the type leaves the table empty, and the solve too.
TEST_F(G7PackTest, UprightTypesLeaveTheirFootprintTablesUnfilled) {
    // The one type of kExample is upright only; jdr indexes its entry in theDrMemo.
    EXPECT_EQ(solvedState(kExample), "complete");
    ASSERT_EQ(theTMaster.size(), 1u);
    const T& t = theTMaster.at(0);
    ASSERT_GE(t.jdr, 0);
    EXPECT_EQ(theDrMemo.at(static_cast<uint32_t>(t.jdr)).heldBytes(), 0);
    EXPECT_EQ(theDrMemo.at(static_cast<uint32_t>(t.jdr)).filledCells(), 0u);
}

TEST_F(G7PackTest, CargoEscapesComeBackAsUtf8) {
    const std::string text = requestOf(1000, 1000, 1000,
                                       {R"({"cargo":"caf\u00e9","length":500,"width":500,"height":500,"upright_only":false,"quantity":2})"});
    const std::string answer = call(text);
    EXPECT_EQ(checkG7PackAnswer(text, answer), "");
    EXPECT_NE(answer.find("\"rows\":[{\"cargo\":\"caf\xc3\xa9\""), std::string::npos) << answer;
    EXPECT_NE(answer.find("\"cargo\":\"caf\xc3\xa9\"}]}"), std::string::npos) << answer;
}

TEST_F(G7PackTest, ConcurrentCallsAnswerAsCallsOneAfterAnother) {
    // The list mixes complete, not_loaded, thin-carton and unparseable requests.
    const std::vector<std::string> texts = {
        kExample,
        requestOf(2352, 12032, 2698, {row("SOFA", 2100, 950, 850, true, 20), row("TOP", 1600, 900, 120, false, 60)}),
        requestOf(2352, 5898, 2393, {row("A", 800, 600, 500, true, 4000)}),
        requestOf(2352, 12032, 2698, rowsOf(kThinCartonRequests[0])),
        "not json",
    };
    // Each text is first answered alone, in order, to give the reference answers.
    std::vector<std::string> sequential;
    for (const std::string& t : texts) {
        sequential.push_back(call(t));
        // "not json" has no request for the checker to read, so only its answer text is compared
        // later.
        if (t != "not json") {
            EXPECT_EQ(checkG7PackAnswer(t, sequential.back()), "") << t;
        }
    }

    constexpr size_t kThreads = 4;
    std::vector<std::vector<std::string>> answers(kThreads);
    std::vector<std::thread> threads;
    for (size_t k = 0; k < kThreads; ++k) {
        // Thread k goes through the list twice, starting at text k, so the threads run different
        // requests at the same time.
        threads.emplace_back([&, k] {
            for (size_t r = 0; r < 2; ++r)
                for (size_t i = 0; i < texts.size(); ++i) answers[k].push_back(call(texts[(i + k) % texts.size()]));
        });
    }
    for (std::thread& t : threads) t.join();
    // Answer j of thread k is text (j%5 + k)%5. For example, k = 1 and j = 6 gives text 2.
    for (size_t k = 0; k < kThreads; ++k)
        for (size_t j = 0; j < answers[k].size(); ++j)
            EXPECT_EQ(answers[k][j], sequential[(j % texts.size() + k) % texts.size()]) << k << " " << j;
}

TEST(G7AnswerChecker, RefusesBrokenAnswers) {
    // Two upright 500x400x300 cartons in a 1000 cube. The good block holds them as n = [1,2,1],
    // filling 500x800x300.
    const std::string req = requestOf(1000, 1000, 1000, {row("A", 500, 400, 300, true, 2)});
    const std::string head = R"({"state":"complete","rows":[{"cargo":"A","requested":2,"loaded":2}],"blocks":[)";
    const std::string good = R"({"section":0,"spc":[0,0,0,500,800,300],"orient":0,"unit":[500,400,300],"n":[1,2,1],"cargo":"A"})";
    EXPECT_EQ(checkG7PackAnswer(req, head + good + "]}"), "");
    const std::vector<std::string> broken = {
        // overlapping pieces
        R"({"section":0,"spc":[0,0,0,500,400,300],"orient":0,"unit":[500,400,300],"n":[1,1,1],"cargo":"A"},)"
        R"({"section":0,"spc":[0,0,0,500,400,300],"orient":0,"unit":[500,400,300],"n":[1,1,1],"cargo":"A"})",
        // lying although upright only
        R"({"section":0,"spc":[0,0,0,500,600,400],"orient":2,"unit":[500,300,400],"n":[1,2,1],"cargo":"A"})",
        // outside the container
        R"({"section":0,"spc":[600,0,0,1100,800,300],"orient":0,"unit":[500,400,300],"n":[1,2,1],"cargo":"A"})",
        // one carton short
        R"({"section":0,"spc":[0,0,0,500,400,300],"orient":0,"unit":[500,400,300],"n":[1,1,1],"cargo":"A"})",
    };
    // Each broken answer breaks a single rule, and every one must get a non-empty message.
    for (const std::string& b : broken) EXPECT_NE(checkG7PackAnswer(req, head + b + "]}"), "") << b;
    // The rows are empty although the request has a row.
    EXPECT_NE(checkG7PackAnswer(req, R"({"rows":[],"state":"complete","blocks":[]})"), "");
}

TEST_F(G7PackTest, LineProtocolAnswersEveryLine) {
    // The empty line is answered as invalid JSON rather than skipped. The trailing \r does not
    // make the last line invalid JSON, so it gets the container error instead.
    std::istringstream in(kExample + "\n\n{\"rows\":[]}\r\n");
    std::vector<std::string> out;
    runG7PackLines(in, [&](const std::string& a) { out.push_back(a); });
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(checkG7PackAnswer(kExample, out[0]), "");
    EXPECT_EQ(out[1], R"({"state":"invalid","error":"The request is not valid JSON."})");
    EXPECT_EQ(out[2], R"({"state":"invalid","error":"The request needs a container object."})");
}

}  // namespace
