/*
 * Drives the line-based serve loop and its edit handlers with JSON request text, and pins the
 * exact answer lines they write. Helpers build request lines around a shared one-block document
 * and split the loop's output into lines. Most tests feed text through runServeLoop; others call
 * the g4.edit handlers directly, either to compare them with the loop or to reach cases the loop
 * does not route. The ServeLoop fixture holds a load guard and a footprint-master reset for the
 * whole of each test, and one test drops and restores the guard to reach the time budgets. A soak
 * test streams generated requests through one loop and samples resident memory to check that
 * requests do not accumulate.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "cli/serve/serve.h"
#include "core/time_budget.h"
#include "solver/stacks/d_master_fixture.h"
#include "support/time_limit_bound.h"

using nlohmann::json;

namespace {

// Runs one whole input through the loop and returns its answer lines. The check below passes only
// when every answer, the last one included, ends with a line feed; an empty output also passes.
std::vector<std::string> serve(const std::string& input) {
    std::istringstream in(input);
    std::ostringstream out;
    runServeLoop(in, out);
    std::vector<std::string> lines;
    std::istringstream answers(out.str());
    for (std::string line; std::getline(answers, line);) lines.push_back(line);
    EXPECT_TRUE(out.str().empty() || out.str().back() == '\n');
    return lines;
}

// Sends one line and expects exactly one answer line. When no answer came it returns an empty
// string, so the caller's comparison fails instead of reading past the end.
std::string serveOne(const std::string& line) {
    const std::vector<std::string> out = serve(line + "\n");
    EXPECT_EQ(out.size(), 1u);
    return out.empty() ? "" : out[0];
}

// The message the loop gives for any line it cannot take as a request, whatever method that line
// named, as the error table shows.
const char kAssessBad[] = "The request is not valid JSON for g4.edit.assess.";

// id is spliced in as raw JSON text, so callers pass "null" or "5", not a quoted string.
std::string badAssess(const char* id) {
    return std::string(R"({"error":"bad_request","id":)") + id + R"(,"message":")" + kAssessBad + "\"}";
}

// One 600 x 400 x 350 carton in the corner of a 2352 x 12032 x 2698 space. kSig repeats its one
// block so that commands can address it.
const char kDoc[] =
    R"({"space":[2352,12032,2698],"types":[{"l":600,"w":400,"h":350,"orients":"all"}],)"
    R"("blocks":[{"spc":[0,0,0,600,400,350],"orient":0,"n":[1,1,1],"jt":0}]})";
const char kSig[] = R"({"spc":[0,0,0,600,400,350],"orient":0,"n":[1,1,1],"jt":0})";

// id and rest are both raw JSON fragments. rest, when not empty, follows a comma, so request("1",
// "ping", "") gives {"id":1,"method":"ping"}.
std::string request(const std::string& id, const std::string& method, const std::string& rest) {
    return "{\"id\":" + id + ",\"method\":\"" + method + "\"" + (rest.empty() ? "" : "," + rest) + "}";
}

// Fills intern footprints of their own: the footprint master is emptied
// after each test.
// The handlers' own budgets are five seconds: the answers pinned here are
// the engine's, whatever the machine's load. A test of those budgets ends
// this one while it runs.
class ServeLoop : public testing::Test {
protected:
    // Built in place when the fixture is constructed, so every test starts under it.
    // SpentBudgetsAnswerTimeLimit resets it and emplaces it again.
    std::optional<vuzi_test::LimitNoLoadReaches> unhurried_{std::in_place};

private:
    // Lives as long as the test, so the footprint master is emptied when the fixture is destroyed.
    DMasterResetScope dMaster_;
};

// A fixture name of its own for the soak, with the same guard and reset, so the soak can be
// selected or filtered on its own.
class ServeLoopSoak : public ServeLoop {};

TEST(ServeHandshake, IsTheFixedText) {
    const std::string h = healthJson();
    EXPECT_EQ(h, R"({"ok":true,"service":"Vuzi","core":"VuziCore","apiVersion":1})");
    // The handshake is 61 bytes, with no spaces and no line feed.
    EXPECT_EQ(h.size(), 61u);
}

TEST_F(ServeLoop, Ping) {
    EXPECT_EQ(serveOne(R"({"id":43,"method":"ping"})"), R"({"id":43,"ok":true,"serve":"vuzi.serve.v1"})");
    // A request without an id is answered with id null.
    EXPECT_EQ(serveOne(R"({"method":"ping"})"), R"({"id":null,"ok":true,"serve":"vuzi.serve.v1"})");
    // The id is echoed as a JSON value, not as text: its keys come back sorted, the é is kept and
    // the extra field x is ignored.
    EXPECT_EQ(serveOne(R"({"method":"ping","id":{"b":[1,"é"],"a":2},"x":1})"),
              R"({"id":{"a":2,"b":[1,"é"]},"ok":true,"serve":"vuzi.serve.v1"})");
    EXPECT_EQ(serveOne(R"({"id":"s","method":"ping"})"), R"({"id":"s","ok":true,"serve":"vuzi.serve.v1"})");
}

TEST_F(ServeLoop, ErrorTable) {
    const std::string unknown7 = R"({"error":"unknown_method","id":7,"message":"The requested method is not supported."})";
    // A line that is not one JSON object with a string method gets the assess bad_request,
    // carrying the id only when the object parsed. Trailing text or a comment after the object
    // voids the id. A string method must match exactly, so a change of case or a trailing space
    // gives unknown_method. Documents and commands that parse but break the engine's rules get
    // codes of their own.
    const std::pair<std::string, std::string> cases[] = {
        {"not json", badAssess("null")},
        {"", badAssess("null")},
        {"[1,2]", badAssess("null")},
        {R"({"id":5})", badAssess("5")},
        {R"({"id":5,"method":3})", badAssess("5")},
        {R"({"id":5,"method":"ping"} x)", badAssess("null")},
        {R"({"id":5,"method":"ping"} // note)", badAssess("null")},
        {R"({"id":7,"method":"Ping"})", unknown7},
        {R"({"id":7,"method":"ping "})", unknown7},
        {R"({"id":7,"method":"g4.edit.nothing"})", unknown7},
        {request("8", "g4.edit.assess", R"("doc":{})"), badAssess("8")},
        {request("9", "g4.edit.capabilities", std::string(R"("doc":)") + kDoc + R"(,"selection":{"sig":)" + kSig + R"(,"i":0})"),
         R"({"error":"bad_request","id":9,"message":"The request is not valid JSON for g4.edit.capabilities."})"},
        {request("10", "g4.edit.anchors", R"("doc":5)"),
         R"({"error":"bad_request","id":10,"message":"The request is not valid JSON for g4.edit.anchors."})"},
        {request("11", "g4.edit.anchors", R"("doc":{"space":[1,1,1],"types":[],"blocks":[]})"),
         R"({"error":"bad_type","id":11,"message":"jt names no carton type."})"},
        {request("12", "g4.edit.assess",
                 std::string(R"("doc":)") + kDoc + R"(,"cmd":{"kind":"move","sig":{"spc":[1,0,0,601,400,350],"orient":0,"n":[1,1,1],"jt":0}})"),
         R"({"error":"block_not_found","id":12,"message":"The addressed block was not found."})"},
        {request("13", "g4.edit.assess",
                 std::string(R"("doc":)") + kDoc + R"(,"cmd":{"kind":"split","i":0,"sig":)" + kSig + R"(,"range":[0,0,0,1,0,0]})"),
         R"({"error":"bad_range","id":13,"message":"The selected range is outside the addressed block."})"},
        {request("14", "g4.edit.assess",
                 R"("doc":{"space":[9,9,9],"types":[{"l":1,"w":1,"h":1,"orients":"all"}],"blocks":[{"spc":[0,0,0,2,1,1],"orient":0,"n":[1,1,1],"jt":0}]},"cmd":{"kind":"assess"})"),
         R"({"error":"block_not_grid","id":14,"message":"The addressed document contains a block that is not an exact carton grid."})"},
        {request("15", "g4.edit.assess",
                 R"("doc":{"space":[9,9,9],"types":[],"blocks":[{"spc":[0,0,0,1,1,1],"orient":0,"n":[1,1,1],"jt":0}]},"cmd":{"kind":"assess"})"),
         R"({"error":"bad_type","id":15,"message":"A block refers to a cargo type that is not in the document."})"},
        {request("16", "g4.edit.assess",
                 std::string(R"("doc":)") + kDoc + R"(,"cmd":{"kind":"grow","i":0,"sig":)" + kSig + R"(,"steps":0})"),
         R"({"error":"bad_steps","id":16,"message":"The edit request could not be assessed."})"},
    };
    // Each line goes through the loop on its own, and the failing line is printed with any
    // mismatch.
    for (const auto& [line, answer] : cases) EXPECT_EQ(serveOne(line), answer) << line;
}

TEST_F(ServeLoop, AssessAnswersTheDocumentAndItsFingerprint) {
    const json a = json::parse(
        serveOne(request("7", "g4.edit.assess", std::string(R"("doc":)") + kDoc + R"(,"cmd":{"kind":"assess"})")));
    EXPECT_EQ(a["id"], 7);
    EXPECT_EQ(a["status"], "legal");
    EXPECT_EQ(a["violations"], json::array());
    EXPECT_TRUE(a["i_result"].is_null());
    EXPECT_EQ(a["doc"]["blocks"][0]["unit"], json::parse("[600,400,350]"));
    // The fingerprint text is pinned, so a different hash of this document fails here.
    EXPECT_EQ(a["fingerprint"], "aad1b61e");  // 2865870366
    // Keys come out sorted and compact.
    const std::string text = serveOne(request("7", "g4.edit.assess", std::string(R"("doc":)") + kDoc + R"(,"cmd":{"kind":"assess"})"));
    // rfind with position 0 matches only at the start, so this asserts a prefix: doc sorts first,
    // and each block gains a unit field of its carton size.
    EXPECT_EQ(text.rfind(R"({"doc":{"blocks":[{"jt":0,"n":[1,1,1],"orient":0,"spc":[0,0,0,600,400,350],"unit":[600,400,350]}])", 0), 0u);
    // No space anywhere means the answer is written compact.
    EXPECT_EQ(text.find(' '), std::string::npos);
}

TEST_F(ServeLoop, CapabilitiesAndAnchorsAnswers) {
    const json c = json::parse(serveOne(request(
        "42", "g4.edit.capabilities",
        std::string(R"("doc":)") + kDoc + R"(,"selection":{"range":[0,0,0,0,0,0],"sig":)" + kSig + R"(,"i":0})")));
    EXPECT_EQ(c["id"], 42);
    EXPECT_EQ(c["faces"].size(), 6u);
    EXPECT_EQ(c["orientations"].size(), 6u);
    EXPECT_EQ(c["delete"]["status"], "legal");
    EXPECT_FALSE(c.contains("doc"));
    // The block sits at x = 0 and holds one carton along x. Its face 0 reports both grow and
    // shrink refused, with zero rows.
    EXPECT_EQ(c["faces"][0].dump(),
              R"({"axis":"x","grow":{"rows":0,"status":"refused"},"outer":true,"shrink":{"rows":0,"status":"refused"},"side":0})");

    // The space's corner [0,0,0] is the first anchor. Each placement vertex carries a trial add,
    // whose spc appears only when that add is not refused.
    const json a = json::parse(serveOne(request("3", "g4.edit.anchors", std::string(R"("doc":)") + kDoc)));
    EXPECT_EQ(a["anchors"][0], json::parse("[0,0,0]"));
    ASSERT_FALSE(a["pvs"].empty());
    const json& pv = a["pvs"][0];
    EXPECT_TRUE(pv.contains("add") && pv.contains("edge") && pv.contains("open") && pv.contains("pos") &&
                pv.contains("rows") && pv.contains("support"));
    bool sawRefused = false, sawEdge = false;
    for (const json& p : a["pvs"]) {
        if (p["add"]["status"] == "refused") {
            sawRefused = true;
            EXPECT_FALSE(p["add"].contains("spc"));
        } else {
            EXPECT_EQ(p["add"]["spc"].size(), 6u);
        }
        if (!p["edge"].is_null()) sawEdge = true;
    }
    (void)sawRefused;
    // At least one vertex must report a non-null edge.
    EXPECT_TRUE(sawEdge);
}

TEST_F(ServeLoop, CapabilitiesOfABlockAgainstTheFarWall) {
    // The block fills x from 1000 to 1800 in a space 1800 wide, and holds 2 x 2 x 1 cartons of 400
    // x 300 x 200.
    const json k = json::parse(
        R"({"id":42,"method":"g4.edit.capabilities","doc":{"space":[1800,1600,900],)"
        R"("types":[{"l":400,"w":300,"h":200,"orients":"all"}],"blocks":[{"spc":[1000,900,0,1800,1500,200],)"
        R"("orient":0,"n":[2,2,1],"jt":0}]},"selection":{"i":0,"sig":{"spc":[1000,900,0,1800,1500,200],)"
        R"("orient":0,"n":[2,2,1],"jt":0},"range":[0,0,0,1,1,0]}})");
    const json t = json::parse(serveOne(k.dump()));
    // On the far x face (side 1), grow is refused and shrink by one row is legal, because the
    // block has two rows along x.
    EXPECT_EQ(t["faces"][1], json::parse(R"({"axis":"x","side":1,"outer":true,"grow":{"rows":0,"status":"refused"},)"
                                         R"("shrink":{"rows":1,"status":"legal"}})"));
    // Orientation 1 puts 300 along x and 400 along z. From the block's low corner, two 400 units
    // along z would run from 900 to 1700, past the space's 1600, which agrees with the refusal.
    EXPECT_EQ(t["orientations"][1],
              json::parse(R"({"orient":1,"unit":[300,400,200],"n":[2,2,1],"status":"refused"})"));
    EXPECT_EQ(t["delete"]["status"], "legal");
    struct Change {
        void (*apply)(json&);
        const char* error;
    };
    // Each change breaks one rule of an otherwise valid request: a range end of 2 in a block two
    // cartons long along x, a sig corner that matches no block, a jt that names no type, a count
    // of 1 across 800 mm of 400 mm cartons, and a selection with no range.
    const Change changes[] = {
        {[](json& r) { r["selection"]["range"][3] = 2; }, "bad_range"},
        {[](json& r) { r["selection"]["sig"]["spc"][0] = 999; }, "block_not_found"},
        {[](json& r) { r["doc"]["blocks"][0]["jt"] = 8; }, "bad_type"},
        {[](json& r) { r["doc"]["blocks"][0]["n"][0] = 1; }, "block_not_grid"},
        {[](json& r) { r["selection"].erase("range"); }, "bad_request"},
    };
    // The handler is called directly on a fresh copy, so each change is tested alone.
    for (const Change& c : changes) {
        json copy = k;
        c.apply(copy);
        EXPECT_EQ(json::parse(g4EditCapabilities(copy.dump()))["error"], c.error) << copy.dump();
    }
}

TEST_F(ServeLoop, FillAnswersAndErrors) {
    // A 600 x 400 x 350 space for 100 mm cubes, with one cube already placed at x 200, z 100.
    json o = json::parse(
        R"({"id":81,"method":"g4.edit.fill","jt":0,"add_limit":5,"doc":{"space":[600,400,350],)"
        R"("types":[{"l":100,"w":100,"h":100,"orients":"all"}],"blocks":[{"spc":[200,100,0,300,200,100],)"
        R"("orient":0,"n":[1,1,1],"jt":0}]}})");
    // Assessing the same document gives the block as written back, for comparison with the fill's
    // first block.
    const json a = json::parse(g4EditAssess(json{{"id", 80}, {"method", "g4.edit.assess"}, {"doc", o["doc"]},
                                                 {"cmd", {{"kind", "assess"}}}}.dump()));
    const json b = json::parse(serveOne(o.dump()));
    EXPECT_EQ(b["id"], 81);
    EXPECT_EQ(b["status"], "legal");
    EXPECT_EQ(b["added_count"], 5);
    // i_result is 1, one past the index 0 of the existing block. Further down it is null when
    // nothing is added.
    EXPECT_EQ(b["i_result"], 1);
    EXPECT_EQ(b["doc"]["blocks"][0], a["doc"]["blocks"][0]);
    const G4FillResult direct = g4FillSolve(g4EditDocRead(o["doc"]), 0, 5);
    // The loop's fingerprint equals that of the fill engine run directly on the same document,
    // type and limit.
    EXPECT_EQ(b["fingerprint"], fingerprintText(direct.doc.fingerprint()));

    o.erase("add_limit");
    const json f = json::parse(g4EditFill(o.dump()));
    // With no limit, the space holds 6 x 4 x 3 = 72 cubes, since 350 of height leaves room for 3
    // layers. The fill therefore adds 71 beside the one already placed.
    EXPECT_EQ(f["added_count"], 71);
    o["doc"] = f["doc"];
    // Filling the full document again adds nothing: i_result is null, and doc and fingerprint are
    // unchanged.
    const json g = json::parse(g4EditFill(o.dump()));
    EXPECT_EQ(g["added_count"], 0);
    EXPECT_TRUE(g["i_result"].is_null());
    EXPECT_EQ(g["doc"], f["doc"]);
    EXPECT_EQ(g["fingerprint"], f["fingerprint"]);

    json bad = o;
    bad["jt"] = 1;
    EXPECT_EQ(g4EditFill(bad.dump()),
              R"({"error":"bad_type","id":81,"message":"A block refers to a cargo type that is not in the document."})");
    // add_limit must be a JSON integer. Negatives, fractions, strings, 2.0 written as a float, and
    // 1073741824 and above are all bad_request, while 1073741823 below is accepted.
    for (const json& limit : {json(-1), json(1.5), json("2"), json(2147483647), json(1073741824), json(2.0)}) {
        bad = o;
        bad["add_limit"] = limit;
        EXPECT_EQ(g4EditFill(bad.dump()),
                  R"({"error":"bad_request","id":81,"message":"The request is not valid JSON for g4.edit.fill."})")
            << limit;
    }
    bad = o;
    bad["add_limit"] = 1073741823;
    EXPECT_EQ(json::parse(g4EditFill(bad.dump()))["added_count"], 0);
    bad = o;
    bad.erase("doc");
    EXPECT_EQ(json::parse(g4EditFill(bad.dump()))["error"], "bad_request");
    json dup = o;
    // The duplicated block overlaps its twin, so the fill answers the refused assessment and adds
    // nothing.
    dup["doc"]["blocks"].push_back(dup["doc"]["blocks"][0]);
    const json h = json::parse(g4EditFill(dup.dump()));
    EXPECT_EQ(h["status"], "refused");
    EXPECT_EQ(h["added_count"], 0);
    // Unit fields are set on the expected blocks as the written document carries them. The compare
    // then shows that the refused fill returns its input as read and written back.
    dup["doc"]["blocks"][0]["unit"] = {100, 100, 100};
    dup["doc"]["blocks"][1]["unit"] = {100, 100, 100};
    EXPECT_EQ(json::parse(h["doc"].dump()), json::parse(g4EditDocWrite(g4EditDocRead(dup["doc"])).dump()));
    EXPECT_EQ(json::parse(g4EditFill("not json"))["error"], "bad_request");
    // The fill handler compares the method as a JSON value.
    EXPECT_EQ(json::parse(g4EditFill(R"({"id":1,"method":3})"))["error"], "unknown_method");
}

TEST_F(ServeLoop, FillThroughTheLoopMatchesTheHandler) {
    // An empty 400 mm cube of space has room for 4 x 4 x 4 = 64 cubes of 100 mm, of which the
    // limit of 7 is filled.
    const std::string s =
        R"({"id":91,"method":"g4.edit.fill","jt":0,"add_limit":7,"doc":{"space":[400,400,400],)"
        R"("types":[{"l":100,"w":100,"h":100,"orients":"all"}],"blocks":[]}})";
    json r = json::parse(s);
    r["id"] = 92;
    r["add_limit"] = -1;
    // Three lines go through one loop: a fill, the same fill with a limit of -1, and a ping. They
    // are answered in that order.
    const std::vector<std::string> out = serve(s + "\n" + r.dump() + "\n" + R"({"id":93,"method":"ping"})" + "\n");
    ASSERT_EQ(out.size(), 3u);
    // Each answer from the loop is, byte for byte, what the handler gives for the same line.
    EXPECT_EQ(out[0], g4EditFill(s));
    EXPECT_EQ(json::parse(out[0])["added_count"], 7);
    EXPECT_EQ(out[1], g4EditFill(r.dump()));
    EXPECT_EQ(json::parse(out[1])["error"], "bad_request");
    EXPECT_EQ(out[2], R"({"id":93,"ok":true,"serve":"vuzi.serve.v1"})");
}

TEST_F(ServeLoop, HandlersApplyTheirOwnMethodRules) {
    // The assess handler with a number as method: its bad_request.
    EXPECT_EQ(g4EditAssess(R"({"id":1,"method":2})"), badAssess("1"));
    // A handler given another method's name answers unknown_method.
    EXPECT_EQ(g4EditCapabilities(R"({"id":1,"method":"g4.edit.assess"})"),
              R"({"error":"unknown_method","id":1,"message":"The requested method is not supported."})");
    // With no method parsed, the anchors handler names its own method in the bad_request message.
    // The loop instead uses the assess message.
    EXPECT_EQ(g4EditAnchors("not json"),
              R"({"error":"bad_request","id":null,"message":"The request is not valid JSON for g4.edit.anchors."})");
}

TEST_F(ServeLoop, EveryLineGetsOneAnswerInOrder) {
    // Five lines: a ping, garbage, a line holding only a carriage return, a ping ended by CR LF,
    // and a ping with no final line feed.
    const std::vector<std::string> out =
        serve("{\"id\":1,\"method\":\"ping\"}\nnot json\n\r\n{\"id\":2,\"method\":\"ping\"}\r\n{\"id\":3,\"method\":\"ping\"}");
    ASSERT_EQ(out.size(), 5u);
    EXPECT_EQ(out[0], R"({"id":1,"ok":true,"serve":"vuzi.serve.v1"})");
    EXPECT_EQ(out[1], badAssess("null"));
    // A line of only a carriage return is not skipped as blank; it gets an answer of its own.
    EXPECT_EQ(out[2], badAssess("null"));
    EXPECT_EQ(out[3], R"({"id":2,"ok":true,"serve":"vuzi.serve.v1"})");  // the carriage return is white space
    EXPECT_EQ(out[4], R"({"id":3,"ok":true,"serve":"vuzi.serve.v1"})");  // no final line feed
    // Empty input yields no answer at all.
    EXPECT_TRUE(serve("").empty());
}

TEST_F(ServeLoop, OverlongLineIsSkippedAndServingGoesOn) {
    // The pad alone is kServeMaxLineBytes long, so the line passes the limit by its 31-byte prefix
    // plus the two closing bytes.
    std::string input = R"({"id":1,"method":"ping","pad":")";
    input.append(kServeMaxLineBytes, 'x');
    input += "\"}\n{\"id\":2,\"method\":\"ping\"}\n";
    const std::vector<std::string> out = serve(input);
    ASSERT_EQ(out.size(), 2u);
    // The overlong line is answered as a bad_request with id null, since its id is never read, and
    // the next line is still served.
    EXPECT_EQ(out[0], badAssess("null"));
    EXPECT_EQ(out[1], R"({"id":2,"ok":true,"serve":"vuzi.serve.v1"})");
    // A line just at the limit is still read.
    std::string atLimit = R"({"id":3,"method":"ping","pad":")";
    // The 31 bytes of prefix and the 2 closing bytes are left out of the pad, so the line is
    // exactly kServeMaxLineBytes long.
    atLimit.append(kServeMaxLineBytes - atLimit.size() - 2, 'y');
    atLimit += "\"}";
    ASSERT_EQ(atLimit.size(), kServeMaxLineBytes);
    EXPECT_EQ(serveOne(atLimit), R"({"id":3,"ok":true,"serve":"vuzi.serve.v1"})");
}

TEST_F(ServeLoop, DeepNestingIsABadRequestNotACrash) {
    // A million nested arrays as the id must come back as a bad_request, while 100 levels parse
    // and are echoed.
    const int depth = 1000000;
    const std::string deep = R"({"method":"ping","id":)" + std::string(depth, '[') + std::string(depth, ']') + "}";
    EXPECT_EQ(serveOne(deep), badAssess("null"));
    const std::string fine = R"({"method":"ping","id":)" + std::string(100, '[') + std::string(100, ']') + "}";
    EXPECT_EQ(json::parse(serveOne(fine))["ok"], true);
    // Brackets inside strings do not count.
    const std::string quoted = R"({"method":"ping","id":")" + std::string(1000, '[') + R"(\"["})";
    EXPECT_EQ(json::parse(serveOne(quoted))["ok"], true);
}

// --- bounds: block limit, listed overlaps, time budgets ---

// A document of `count` copies of the one block of kDoc.
std::string twinsDoc(size_t count) {
    // Every copy has the same spc, so every pair of the count blocks overlaps, giving count x
    // (count - 1) / 2 pairs.
    json doc = json::parse(kDoc);
    const json block = doc["blocks"][0];
    doc["blocks"] = json::array();
    for (size_t k = 0; k < count; ++k) doc["blocks"].push_back(block);
    return doc.dump();
}

TEST_F(ServeLoop, DocumentsPastTheBlockLimitAreRefusedByEveryMethod) {
    EXPECT_EQ(g4EditBlockLimitMessage(), "The document has more than 5000 blocks; the edit service takes at most 5000.");
    // One block past kG4EditMaxBlocks, that is 5001, is refused by each of the four methods with
    // the same message.
    const std::string tooMany = std::string(R"("doc":)") + twinsDoc(kG4EditMaxBlocks + 1);
    const std::string refusal =
        R"({"error":"bad_request","id":4,"message":"The document has more than 5000 blocks; the edit service takes at most 5000."})";
    const std::string lines[] = {
        request("4", "g4.edit.assess", tooMany + R"(,"cmd":{"kind":"assess"})"),
        request("4", "g4.edit.anchors", tooMany),
        request("4", "g4.edit.capabilities", tooMany + R"(,"selection":{"range":[0,0,0,0,0,0],"sig":)" + kSig + R"(,"i":0})"),
        request("4", "g4.edit.fill", tooMany + R"(,"jt":0)"),
    };
    // Only the first 40 characters of the long line go into a failure message.
    for (const std::string& line : lines) EXPECT_EQ(serveOne(line), refusal) << line.substr(0, 40);

    // At the limit the document is served: every pair of its twins overlaps.
    const json a = json::parse(
        serveOne(request("5", "g4.edit.assess", std::string(R"("doc":)") + twinsDoc(kG4EditMaxBlocks) +
                                                    R"(,"cmd":{"kind":"assess"})")));
    EXPECT_EQ(a["status"], "refused");
    // 5000 twins overlap in 5000 x 4999 / 2 = 12,497,500 pairs, and all of them are counted.
    EXPECT_EQ(a["overlap_count"], uint64_t{5000} * 4999 / 2);
    // Only 1000 violations are listed, in pair order: block 0 against blocks 1 to 1000.
    ASSERT_EQ(a["violations"].size(), 1000u);
    EXPECT_EQ(a["violations"][0], json::parse(R"({"code":"overlap","i":0,"j":1})"));
    EXPECT_EQ(a["violations"][999], json::parse(R"({"code":"overlap","i":0,"j":1000})"));
}

// Under the cap the answer has no count: it is the answer the method always
// gave; past it "overlap_count" comes between "id" and "status".
TEST_F(ServeLoop, OverlapCountOnlyPastTheCap) {
    const std::string under = serveOne(
        request("6", "g4.edit.assess", std::string(R"("doc":)") + twinsDoc(45) + R"(,"cmd":{"kind":"assess"})"));
    // 45 twins give 45 x 44 / 2 = 990 pairs, under the cap of 1000, so every pair is listed and no
    // count is written.
    EXPECT_EQ(under.find("overlap_count"), std::string::npos);
    EXPECT_EQ(json::parse(under)["violations"].size(), 990u);
    const std::string over = serveOne(
        request("6", "g4.edit.assess", std::string(R"("doc":)") + twinsDoc(46) + R"(,"cmd":{"kind":"assess"})"));
    // 46 twins give 46 x 45 / 2 = 1035 pairs, and the count's key sorts between id and status.
    EXPECT_NE(over.find(R"("id":6,"overlap_count":1035,"status":"refused","violations":[)"), std::string::npos);
    // The fill of such a layout answers its refused assessment, counted too.
    const json f = json::parse(serveOne(request("7", "g4.edit.fill", std::string(R"("doc":)") + twinsDoc(46) + R"(,"jt":0)")));
    EXPECT_EQ(f["status"], "refused");
    EXPECT_EQ(f["overlap_count"], 1035);
    EXPECT_EQ(f["violations"].size(), 1000u);
}

// Strips on the floor with room for a carton between each two: many
// placement vertices, each with its trial adds.
std::string stripsRequest(const char* method, int strips, const std::string& rest) {
    // Strips 1 mm wide at even x leave a 1 mm gap between each two for the upright 1 x 12000 x 10
    // carton. 100 strips cover x from 0 to 199 of the 20000 width.
    json doc = json::parse(R"({"space":[20000,12032,2698],"types":[{"l":1,"w":12000,"h":10,"orients":"upright"}]})");
    doc["blocks"] = json::array();
    for (int k = 0; k < strips; ++k)
        doc["blocks"].push_back(json{{"spc", {2 * k, 0, 0, 2 * k + 1, 12000, 10}}, {"orient", 0}, {"n", {1, 1, 1}}, {"jt", 0}});
    return request("8", method, std::string(R"("doc":)") + doc.dump() + rest);
}

// A spent budget stops every method inside its loops: the answer is the
// error "time_limit", and the next request is served.
TEST_F(ServeLoop, SpentBudgetsAnswerTimeLimit) {
    const std::string timeLimit = R"({"error":"time_limit","id":8,"message":"The edit request ran past its time budget."})";
    const std::string anchors = stripsRequest("g4.edit.anchors", 100, R"(,"jt":0)");
    const std::string caps = stripsRequest(
        "g4.edit.capabilities", 100,
        R"(,"selection":{"range":[0,0,0,0,0,0],"sig":{"spc":[0,0,0,1,12000,10],"orient":0,"n":[1,1,1],"jt":0},"i":0})");
    const std::string fill = stripsRequest("g4.edit.fill", 100, R"(,"jt":0)");
    const std::string assess = stripsRequest("g4.edit.assess", 100, R"(,"cmd":{"kind":"assess"})");
    // Served under the guard first, so it can be compared once the budgets have been tried.
    const std::string served = g4EditAnchors(anchors);
    EXPECT_TRUE(json::parse(served).contains("pvs"));
    // Dropping the guard lets the handlers' budgets take effect.
    unhurried_.reset();
    {
        // A caller's budget governs the handlers' own.
        TimeBudget spent(-1);
        // A budget of -1 is spent before any work starts, so each handler stops with time_limit.
        EXPECT_EQ(g4EditAnchors(anchors), timeLimit);
        EXPECT_EQ(g4EditCapabilities(caps), timeLimit);
        EXPECT_EQ(g4EditFill(fill), timeLimit);
        EXPECT_EQ(g4EditAssess(assess), timeLimit);
    }
    // With the guard back, the same requests succeed, and the anchors answer equals the earlier
    // one, so the stopped runs changed nothing that later requests see.
    unhurried_.emplace();
    EXPECT_EQ(json::parse(g4EditAssess(assess))["status"], "legal");
    EXPECT_EQ(g4EditAnchors(anchors), served);
}

// --- soak: many mixed requests through one loop, in one process ---

long residentKb() {
    // VmRSS in this Linux status file gives resident memory in kB. stol skips the spaces after the
    // colon and stops at " kB". The function returns -1 when the file or the line is absent.
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

// Hands out request lines one by one and notes the process's memory when
// `sampleAt` lines have been answered (the loop reads line n + 1 only after
// answering line n).
class RequestSource : public std::streambuf {
public:
    RequestSource(int total, int sampleAt) : total_(total), sampleAt_(sampleAt) {}
    long memoryAtSample = -1;

protected:
    int_type underflow() override {
        if (next_ == total_) return traits_type::eof();
        if (next_ == sampleAt_) memoryAtSample = residentKb();
        line_ = lineFor(next_++);
        setg(line_.data(), line_.data(), line_.data() + line_.size());
        // Every line ends with a line feed, so line_[0] exists.
        return traits_type::to_int_type(line_[0]);
    }

private:
    static std::string lineFor(int k) {
        const std::string id = std::to_string(k);
        const std::string doc = std::string(R"("doc":)") + kDoc;
        // Twenty kinds of request repeat as k grows. Each k gives a new id and varies the numbers
        // in the request.
        switch (k % 20) {
            case 0: return request(id, "ping", "") + "\n";
            case 1:
            case 11: return request(id, "g4.edit.assess", doc + R"(,"cmd":{"kind":"assess"})") + "\n";
            case 2: return request(id, "g4.edit.assess", doc + R"(,"cmd":{"kind":"add","pos":[600,0,0]})") + "\n";
            case 12:
                return request(id, "g4.edit.assess", doc + R"(,"cmd":{"kind":"grow","i":0,"sig":)" + kSig +
                                                         R"(,"axis":"z","steps":)" + std::to_string(1 + k % 7) + "}") +
                       "\n";
            case 3:
                return request(id, "g4.edit.assess",
                               doc + R"(,"cmd":{"kind":"move","i":0,"sig":)" + kSig + R"(,"dxz":[100,)" +
                                   std::to_string(k % 500) + "]}") +
                       "\n";
            case 13:
                return request(id, "g4.edit.assess",
                               doc + R"(,"cmd":{"kind":"split","i":0,"sig":)" + kSig + R"(,"range":[0,0,0,0,0,0]})") +
                       "\n";
            case 4:
            case 14:
                return request(id, "g4.edit.capabilities",
                               doc + R"(,"selection":{"range":[0,0,0,0,0,0],"sig":)" + kSig + R"(,"i":0})") +
                       "\n";
            case 5:
            case 15: return request(id, "g4.edit.anchors", doc + R"(,"jt":0)") + "\n";
            case 6: return "not json " + id + "\n";
            // The document is left open with up to 299 unclosed brackets at the line's end, so it
            // is never valid JSON.
            case 16: return "{\"method\":\"g4.edit.fill\",\"id\":" + id + ",\"doc\":[" + std::string(k % 300, '[') + "\n";
            case 7: return request(id, "g4.edit.unknown", "") + "\n";
            case 17: return "\n";
            // A command kind that is not known.
            case 8: return request(id, "g4.edit.assess", doc + R"(,"cmd":{"kind":"Tip"})") + "\n";
            case 18:
                // Twins past the cap of listed overlaps.
                return request(id, "g4.edit.assess",
                               std::string(R"("doc":)") + twinsDoc(46 + k % 13) + R"(,"cmd":{"kind":"assess"})") +
                       "\n";
            case 9:
                // Upright cartons of 17 lengths in turn, one more than the
                // fills keep footprint tables for.
                return request(id, "g4.edit.fill",
                               R"("jt":0,"add_limit":)" + std::to_string(k % 40) +
                                   R"(,"doc":{"space":[1200,1600,700],"types":[{"l":)" +
                                   std::to_string(300 + (k / 20) % 17) +
                                   R"(,"w":400,"h":350,"orients":"upright"}],"blocks":[]})") +
                       "\n";
            // Cases 10 and 19 land here.
            default:
                // Cartons of a new size nearly every time, in all six
                // orientations: each fill searches counts no fill before it
                // searched.
                return request(id, "g4.edit.fill",
                               R"("jt":0,"add_limit":)" + std::to_string(k % 60) +
                                   R"(,"doc":{"space":[1200,1600,900],"types":[{"l":)" + std::to_string(180 + k % 97) +
                                   R"(,"w":)" + std::to_string(140 + k % 89) + R"(,"h":)" + std::to_string(120 + k % 83) +
                                   R"(,"orients":"all"}],"blocks":[]})") +
                       "\n";
        }
    }

    int total_;
    int sampleAt_;
    int next_ = 0;
    std::string line_;
};

// Parses each answer line as it is written; keeps nothing else.
class AnswerCheck : public std::streambuf {
public:
    // lines counts each line feed written; valid counts the lines whose text parsed as JSON.
    int lines = 0;
    int valid = 0;

protected:
    // No put area is set, so every character written arrives here one at a time.
    int_type overflow(int_type c) override {
        // An eof call must not report failure, so not_eof is returned.
        if (c == traits_type::eof()) return traits_type::not_eof(c);
        if (c == '\n') {
            ++lines;
            // accept checks the syntax without building a document, which keeps the checker's own
            // memory flat.
            if (json::accept(line_)) ++valid;
            line_.clear();
        } else {
            line_.push_back(static_cast<char>(c));
        }
        return c;
    }

private:
    std::string line_;
};

// Every method, fills of ever new carton sizes, overlaps past the cap and
// garbage, through one loop: after the first tenth of the requests the
// process no longer grows. VUZI_SERVE_SOAK sets the number of requests
// (10000 unless set; 100000 for a long soak by hand).
TEST_F(ServeLoopSoak, MixedRequestsKeepMemoryFlat) {
    int total = 10000;
    // The count is overridden only by a value of 100 or more; otherwise the default of 10000
    // stands.
    if (const char* text = std::getenv("VUZI_SERVE_SOAK"); text != nullptr && std::atoi(text) >= 100)
        total = std::atoi(text);
    // Memory is sampled once a tenth of the requests have been answered.
    RequestSource source(total, total / 10);
    AnswerCheck check;
    std::istream in(&source);
    std::ostream out(&check);
    runServeLoop(in, out);
    const long atEnd = residentKb();
    // One answer per request, each valid JSON, garbage and empty lines included.
    EXPECT_EQ(check.lines, total);
    EXPECT_EQ(check.valid, total);
    ASSERT_GT(source.memoryAtSample, 0);
    // Nothing is carried from one request to the next.
    std::cout << "[ soak     ] " << total << " requests: " << source.memoryAtSample << " kB after " << total / 10
              << ", " << atEnd << " kB at the end\n";
    // Resident memory at the end may exceed the sample by at most 2048 kB.
    EXPECT_LE(atEnd, source.memoryAtSample + 2048)
        << "after " << total / 10 << ": " << source.memoryAtSample << " kB, end: " << atEnd;
}

}  // namespace
