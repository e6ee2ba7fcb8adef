/*
 * Exercises the G7 export, from its JSON request to the saved workbook. parseG7ExportRequest
 * checks the request field by field and turns it into container sizes, rows and blocks whose boxes
 * follow an orientation table. runG7Export wraps parsing, grouping and writing, and answers with a
 * JSON object whose state is "written", "invalid" or "error". groupG7ExportBlocks splits blocks
 * into groups along the container length, and runG7ExportCommand reads one bounded line from a
 * stream and writes one answer line. The building tests use a fixture that gives each test its own
 * temporary folder and restores what the export changes; the last test checks a workbook written
 * by a separate program and runs only when an environment variable names it.
 */
#include "runs/g7_export.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "config/account_profile.h"
#include "config/settings.h"
#include "core/text.h"
#include "masters/art_master.h"
#include "masters/ctr_fixture.h"
#include "masters/ctr_master.h"
#include "masters/masters_fixture.h"
#include "shipfiles/shipment_open.h"
#include "shipment/shipment.h"
#include "solver/recipes/box_type.h"
#include "support/layout_checker.h"
#include "support/scoped_state.h"
#include "workbook/exl.h"
#include "workbook/test_folder.h"

using nlohmann::json;
using testing::HasSubstr;

namespace {

// The request of the worked example: a 40' high cube, cartons A (upright
// only) and B, three blocks one behind the other along the length.
json sampleRequest(const std::string& path) {
    // Worked numbers: block 0 of A lies with L 600 across the width, W 400 along the length and H
    // 300 up, so 3 x 2 x 8 fills 1800 x 800 x 2400 and holds 48. Block 1 repeats it from 800.
    // Block 2 of B at orientation 1 spans 1800 x 1600 x 2500 from 1600 and holds 30, giving 126
    // cartons in three groups.
    json r = json::parse(R"({"path":"","language":"en",
        "container":{"height":2698,"length":12032,"width":2352},
        "rows":[{"cargo":"A","height":300,"width":400,"length":600,"upright_only":true},
                {"cargo":"B","height":500,"width":600,"length":800,"upright_only":false}],
        "blocks":[{"row":0,"orient":0,"pos":[0,0,0],"n":[3,2,8]},
                  {"row":0,"orient":0,"pos":[0,800,0],"n":[3,2,8]},
                  {"row":1,"orient":1,"pos":[0,1600,0],"n":[3,2,5]}]})");
    // The path is set after parsing so each test can point the request at its own file, or at an
    // empty path.
    r["path"] = path;
    return r;
}

// Builds one block entry with the request's key names: pos is the corner (across the width, along
// the length, up) and n the carton counts on those same axes.
json block(int row, int orient, std::vector<int> pos, std::vector<int> n) {
    return json{{"row", row}, {"orient", orient}, {"pos", pos}, {"n", n}};
}

// Everything the export changes in the process is put back afterwards:
// profile and masters (MastersTest), container rows and specs, settings.
class G7ExportTest : public MastersTest {
protected:
    G7ExportTest() : settings_(theSettings) {
        // The counter, together with the process id, gives each fixture its own folder, even when
        // several test processes share the temporary directory.
        static int serial = 0;
        folder_ = std::filesystem::temp_directory_path() /
                  ("vuzi_g7export_" + std::to_string(::getpid()) + "_" + std::to_string(++serial));
        // A folder with the same name left by an earlier run is emptied first, so its files cannot
        // be taken for the export's output.
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        // The profile starts from its default, so the checks below see only what the export set.
        theAccountProfile = AccountProfile();
    }
    ~G7ExportTest() override {
        // The error_code overload keeps the destructor from throwing when the folder cannot be
        // removed.
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    std::string path(const std::string& name) const { return (folder_ / name).string(); }

    CtrMastersScope ctrs_;
    ScopedRestore<Settings> settings_;
    std::filesystem::path folder_;
};

// Gives an empty string when the answer has no "error" key, as a written answer has none.
std::string errorOf(const std::string& answer) {
    const json a = json::parse(answer);
    return a.value("error", std::string());
}

// ---- Checking the request ------------------------------------------------

TEST(G7ExportRequestTest, WholeNumbersAreIntegersWithinTheRange) {
    const std::string message = "Carton height must be a whole number from 1 to 32767.";
    struct Case {
        json value;
        bool ok;
        int32_t expected;
    };
    // Only JSON integers count: 250u shows that unsigned values pass. 12.0, true, "12" and null
    // fail even though each could be read as a number, and the largest 64-bit unsigned value is
    // refused as out of range.
    const std::vector<Case> cases = {
        {json(1), true, 1},
        {json(32767), true, 32767},
        {json(250u), true, 250},
        {json(0), false, 0},
        {json(32768), false, 0},
        {json(-5), false, 0},
        {json(12.0), false, 0},
        {json(true), false, 0},
        {json("12"), false, 0},
        {json(nullptr), false, 0},
        {json(18446744073709551615u), false, 0},
    };
    for (const Case& c : cases) {
        if (c.ok) {
            EXPECT_EQ(wholeNumberInRange(c.value, 1, 32767, "Carton height"), c.expected) << c.value.dump();
            continue;
        }
        // A refused value must throw std::invalid_argument whose text is one fixed sentence naming
        // the field and the range.
        try {
            wholeNumberInRange(c.value, 1, 32767, "Carton height");
            ADD_FAILURE() << c.value.dump() << " was accepted";
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()), message) << c.value.dump();
        }
    }
}

TEST(G7ExportRequestTest, BlockBoxesFollowTheOrientationTable) {
    // Carton L 600, W 400, H 300 at (10, 20, 30), counts 1 x 2 x 3.
    struct Case {
        int orient;
        Cuboid box;
    };
    // Each box spans count times the oriented side on each axis. Orientation 3, for instance, puts
    // H 300 across, L 600 along and W 400 up, so the box ends at 10 + 300, 20 + 2 x 600 and 30 + 3
    // x 400.
    const std::vector<Case> cases = {
        {0, Cuboid(10, 20, 30, 610, 820, 930)},    // L W H
        {1, Cuboid(10, 20, 30, 410, 1220, 930)},   // W L H
        {2, Cuboid(10, 20, 30, 610, 620, 1230)},   // L H W
        {3, Cuboid(10, 20, 30, 310, 1220, 1230)},  // H L W
        {4, Cuboid(10, 20, 30, 410, 620, 1830)},   // W H L
        {5, Cuboid(10, 20, 30, 310, 820, 1830)},   // H W L
    };
    for (const Case& c : cases) {
        json r = sampleRequest("x.xlsx");
        r["blocks"] = json::array({block(0, c.orient, {10, 20, 30}, {1, 2, 3})});
        const G7ExportRequest q = parseG7ExportRequest(r.dump());
        ASSERT_EQ(q.blocks.size(), 1u);
        EXPECT_EQ(q.blocks[0].box, c.box) << "orient " << c.orient;
        EXPECT_EQ(q.blocks[0].n, (std::array<int16_t, 3>{1, 2, 3}));
        EXPECT_EQ(q.blocks[0].orient, c.orient);
        // cartons() is the product of the three counts, 1 x 2 x 3.
        EXPECT_EQ(q.blocks[0].cartons(), 6);
    }
    // The path becomes a UTF-16 string, and the container sizes are read from the keys width,
    // length and height.
    const G7ExportRequest q = parseG7ExportRequest(sampleRequest("/a/b.xlsx").dump());
    EXPECT_EQ(q.path, u"/a/b.xlsx");
    EXPECT_EQ(q.width, 2352);
    EXPECT_EQ(q.length, 12032);
    EXPECT_EQ(q.height, 2698);
    ASSERT_EQ(q.rows.size(), 2u);
    EXPECT_EQ(q.rows[1].cargo, u"B");
    EXPECT_EQ(q.rows[1].length, 800);
    EXPECT_EQ(q.rows[1].width, 600);
    EXPECT_EQ(q.rows[1].height, 500);
    EXPECT_TRUE(q.rows[0].uprightOnly);
    EXPECT_FALSE(q.rows[1].uprightOnly);
}

TEST(G7ExportRequestTest, OnlyZhSelectsChinese) {
    // The language must equal "zh" exactly: case and trailing blanks are not ignored, and any
    // other text, the empty one included, selects English.
    for (const auto& [language, chinese] :
         std::vector<std::pair<std::string, bool>>{{"zh", true}, {"en", false}, {"", false}, {"ZH", false}, {"zh ", false}}) {
        json r = sampleRequest("x.xlsx");
        r["language"] = language;
        EXPECT_EQ(parseG7ExportRequest(r.dump()).qChinese, chinese) << "'" << language << "'";
    }
}

TEST(G7ExportRequestTest, AcceptedEdgeCases) {
    // A block that fills the container exactly on an axis, cargo names that
    // differ only in case, a lying orientation on an upright-only row.
    struct Case {
        const char* what;
        std::function<void(json&)> edit;
    };
    // The limits are inclusive: 552 + 3 x 600 = 2352, 11232 + 2 x 400 = 12032 and 298 + 8 x 300 =
    // 2698 each end exactly on the wall. Cargo names are compared with case, and upright_only is
    // not checked against the block orientation while parsing.
    const std::vector<Case> cases = {
        {"x end at the width", [](json& r) { r["blocks"] = json::array({block(0, 0, {552, 0, 0}, {3, 1, 1})}); }},
        {"z end at the length", [](json& r) { r["blocks"] = json::array({block(0, 0, {0, 11232, 0}, {1, 2, 1})}); }},
        {"y end at the height", [](json& r) { r["blocks"] = json::array({block(0, 0, {0, 0, 298}, {1, 1, 8})}); }},
        {"A and a", [](json& r) { r["rows"][1]["cargo"] = "a"; }},
        {"orient 4 on an upright-only row", [](json& r) { r["blocks"] = json::array({block(0, 4, {0, 0, 0}, {1, 1, 1})}); }},
        {"other keys ignored", [](json& r) { r["note"] = "x"; r["rows"][0]["colour"] = 3; }},
    };
    for (const Case& c : cases) {
        json r = sampleRequest("x.xlsx");
        c.edit(r);
        EXPECT_NO_THROW(parseG7ExportRequest(r.dump())) << c.what;
    }
}

TEST(G7ExportRequestTest, TheFirstFailedCheckIsAnsweredInvalid) {
    struct Case {
        const char* what;
        std::function<void(json&)> edit;
        std::string error;  // the whole text, or a fragment of the JSON library's
        bool exact;
    };
    // Follows the keys into the request, treating a key that starts with a digit as an array
    // index, and stores the value at the end; the non-const operator[] creates an object key that
    // is missing.
    const auto set = [](std::vector<std::string> keys, json value) {
        return [keys, value](json& r) {
            json* at = &r;
            for (const std::string& k : keys) at = k[0] >= '0' && k[0] <= '9' ? &(*at)[std::stoul(k)] : &(*at)[k];
            *at = value;
        };
    };
    // Follows every key but the last in the same way, then erases the last key from the object it
    // reached.
    const auto drop = [](std::vector<std::string> keys) {
        return [keys](json& r) {
            json* at = &r;
            for (size_t i = 0; i + 1 < keys.size(); ++i)
                at = keys[i][0] >= '0' && keys[i][0] <= '9' ? &(*at)[std::stoul(keys[i])] : &(*at)[keys[i]];
            at->erase(keys.back());
        };
    };
    // 553 + 3 x 600 = 2353 is one past the 2352 width. In the case at {2000, 0, 0}, 2000 + 600
    // already passes the width before the zero count on the length axis is reached, so the checks
    // run axis by axis. A count of 1073741823 cartons of 600 mm is reported as outside, not
    // wrapped into range.
    const std::string inside = "The block must be inside the container.";
    const std::string threeNumbers = "Block pos and n must each have three numbers.";
    // Missing keys and wrong types surface as the JSON library's own messages. "height 0 before an
    // empty row list" shows the container is checked before the rows. A block's row must lie in 0
    // to rows - 1. The container ranges are 1 to 3200 high, 1 to 17300 long and 1 to 2650 wide.
    const std::vector<Case> cases = {
        {"request is an array", [](json& r) { r = json::array(); }, "cannot use at() with array", false},
        {"no path", drop({"path"}), "key 'path' not found", false},
        {"path a number", set({"path"}, 5), "type must be string, but is number", false},
        {"no language", drop({"language"}), "key 'language' not found", false},
        {"language null", set({"language"}, nullptr), "type must be string, but is null", false},
        {"container a number", set({"container"}, 3), "cannot use at() with number", false},
        {"no container height", drop({"container", "height"}), "key 'height' not found", false},
        {"height 3200.0", set({"container", "height"}, 3200.0),
         "Container height must be a whole number from 1 to 3200.", true},
        {"height 3201", set({"container", "height"}, 3201),
         "Container height must be a whole number from 1 to 3200.", true},
        {"height 0 before an empty row list",
         [](json& r) {
             r["container"]["height"] = 0;
             r["rows"] = json::array();
         },
         "Container height must be a whole number from 1 to 3200.", true},
        {"length 17301", set({"container", "length"}, 17301),
         "Container length must be a whole number from 1 to 17300.", true},
        {"width as text", set({"container", "width"}, "2352"),
         "Container width must be a whole number from 1 to 2650.", true},
        {"no rows", set({"rows"}, json::array()), "The request needs at least one row.", true},
        {"rows an object", set({"rows"}, json::object({{"a", 1}})), "The request needs at least one row.", true},
        {"row a number", set({"rows", "0"}, 5), "cannot use at() with number", false},
        {"cargo a number", set({"rows", "0", "cargo"}, 7), "type must be string, but is number", false},
        {"cargo empty", set({"rows", "0", "cargo"}, ""), "Each row needs a non-empty, distinct cargo name.", true},
        {"cargo twice", set({"rows", "1", "cargo"}, "A"), "Each row needs a non-empty, distinct cargo name.", true},
        {"carton height 32768", set({"rows", "0", "height"}, 32768),
         "Carton height must be a whole number from 1 to 32767.", true},
        {"carton width 0", set({"rows", "0", "width"}, 0), "Carton width must be a whole number from 1 to 32767.",
         true},
        {"carton length 1.5", set({"rows", "0", "length"}, 1.5),
         "Carton length must be a whole number from 1 to 32767.", true},
        {"upright_only as text", set({"rows", "0", "upright_only"}, "yes"), "type must be boolean, but is string",
         false},
        {"no upright_only", drop({"rows", "1", "upright_only"}), "key 'upright_only' not found", false},
        {"no blocks", set({"blocks"}, json::array()), "The request needs at least one block.", true},
        {"blocks null", set({"blocks"}, nullptr), "The request needs at least one block.", true},
        {"block row 2 of 2 rows", set({"blocks", "2", "row"}, 2), "Block row must be a whole number from 0 to 1.",
         true},
        {"orient 6", set({"blocks", "0", "orient"}, 6), "Block orientation must be a whole number from 0 to 5.", true},
        {"no n", drop({"blocks", "0", "n"}), "key 'n' not found", false},
        {"pos of two numbers", set({"blocks", "0", "pos"}, json::array({0, 0})), threeNumbers, true},
        {"n not an array", set({"blocks", "0", "n"}, 3), threeNumbers, true},
        {"position -1", set({"blocks", "0", "pos"}, json::array({-1, 0, 0})),
         "Block position must be a whole number from 0 to 1073741823.", true},
        {"count 0", set({"blocks", "0", "n"}, json::array({3, 0, 8})),
         "Block count must be a whole number from 1 to 1073741823.", true},
        {"count 2^30", set({"blocks", "0", "n"}, json::array({1073741824, 1, 1})),
         "Block count must be a whole number from 1 to 1073741823.", true},
        {"one past the width", [](json& r) { r["blocks"] = json::array({block(0, 0, {553, 0, 0}, {3, 1, 1})}); },
         inside, true},
        {"one past the length", [](json& r) { r["blocks"] = json::array({block(0, 0, {0, 11233, 0}, {1, 2, 1})}); },
         inside, true},
        {"one past the height", [](json& r) { r["blocks"] = json::array({block(0, 0, {0, 0, 299}, {1, 1, 8})}); },
         inside, true},
        {"outside on x decides before a bad count on z",
         [](json& r) { r["blocks"] = json::array({block(0, 0, {2000, 0, 0}, {1, 0, 1})}); }, inside, true},
        {"a huge count leaves the container, no wrap",
         [](json& r) { r["blocks"] = json::array({block(0, 0, {0, 0, 0}, {1073741823, 1, 1})}); }, inside, true},
    };
    // Each answer holds exactly two keys, state and error. Library messages are matched by
    // fragment because only that part of their wording is fixed here.
    for (const Case& c : cases) {
        json r = sampleRequest("x.xlsx");
        c.edit(r);
        const json answer = json::parse(runG7Export(r.dump()));
        EXPECT_EQ(answer.value("state", ""), "invalid") << c.what;
        EXPECT_EQ(answer.size(), 2u) << c.what;
        if (c.exact)
            EXPECT_EQ(answer.value("error", ""), c.error) << c.what;
        else
            EXPECT_THAT(answer.value("error", ""), HasSubstr(c.error)) << c.what;
    }
}

TEST(G7ExportRequestTest, NotJsonAndBadBytesAreAnsweredAsValidJson) {
    // The empty text, an unclosed object, bytes that are not UTF-8, and text after a whole object
    // all fail parsing, and the answer must still parse as JSON.
    for (const std::string& text : {std::string(), std::string("{"), std::string("\xff\xfe"), std::string("{} x")}) {
        const std::string answer = runG7Export(text);
        json parsed;
        ASSERT_NO_THROW(parsed = json::parse(answer)) << answer;
        EXPECT_EQ(parsed.value("state", ""), "invalid");
        EXPECT_THAT(parsed.value("error", ""), HasSubstr("parse error"));
    }
}

TEST(G7ExportRequestTest, ArticleTotalsPastThe32BitRangeAreRefused) {
    // Cartons of 1 mm in a container of 2650 x 17300 x 3200: one block can
    // hold 1.47e11 of them, far past what an article count holds.
    const auto request = [](std::vector<json> blocks, int rows) {
        // With 1 mm cartons, each count equals the block's size in millimetres, so counts reach
        // billions while the block still fits the largest container.
        json r = json::parse(R"({"path":"x.xlsx","language":"en",
            "container":{"height":3200,"length":17300,"width":2650}})");
        r["rows"] = json::array();
        for (int i = 0; i < rows; ++i)
            r["rows"].push_back(
                {{"cargo", std::string(1, static_cast<char>('A' + i))}, {"height", 1}, {"width", 1}, {"length", 1},
                 {"upright_only", false}});
        r["blocks"] = blocks;
        return r.dump();
    };
    struct Case {
        const char* what;
        std::string text;
        std::string error;
    };
    const std::string tooMany = kG7ExportTooManyCartonsText;
    const std::string pastTheExport = "The request has more than 200000 cartons; the export takes at most 200000.";
    // 2650 x 17300 x 3200, and 2048 x 16384 x 64 = 2^31, each pass what a 32-bit count holds, so
    // they get the too-many text. 2048 x 16383 x 64 = 2^31 - 2^17 still fits and is refused only
    // by the 200000 limit. The two-block case sums to 2.2e9 yet gets the carton limit, which fits
    // a running total checked block by block.
    const std::vector<Case> cases = {
        {"one block of 1.47e11", request({block(0, 0, {0, 0, 0}, {2650, 17300, 3200})}, 1), tooMany},
        {"one block of 2^31",
         request({block(0, 0, {0, 0, 0}, {2048, 16384, 64})}, 1), tooMany},
        // The first block alone is past what the export draws.
        {"two blocks of one row, 1e9 + 1.2e9",
         request({block(0, 0, {0, 0, 0}, {1000, 1000, 1000}), block(0, 0, {1000, 0, 0}, {1000, 1000, 1200})}, 1),
         pastTheExport},
        // Each row's count fits its article; the request is past what the
        // export draws.
        {"the same blocks on two rows",
         request({block(0, 0, {0, 0, 0}, {1000, 1000, 1000}), block(1, 0, {1000, 0, 0}, {1000, 1000, 1200})}, 2),
         pastTheExport},
        {"one block of 2^31 - 2^17", request({block(0, 0, {0, 0, 0}, {2048, 16383, 64})}, 1), pastTheExport},
    };
    for (const Case& c : cases) EXPECT_EQ(errorOf(runG7Export(c.text)), c.error) << c.what;
}

TEST(G7ExportRequestTest, RequestsPastWhatTheExportDrawsAreRefused) {
    // Rows of 1 mm cubes. Blocks side by side across the width form one
    // group; blocks one behind the other, 100 mm apart, one group each.
    const auto request = [](int rows, int blocks, std::vector<int> n, bool alongTheLength = false) {
        // The text is built by hand; the names R0, R1, ... keep every cargo name distinct.
        std::string text = R"({"path":"x.xlsx","language":"en",)"
                           R"("container":{"height":3200,"length":17300,"width":2650},"rows":[)";
        for (int i = 0; i < rows; ++i)
            text += (i ? ",{" : "{") + std::string(R"("cargo":"R)") + std::to_string(i) +
                    R"(","height":1,"width":1,"length":1,"upright_only":false})";
        text += R"(],"blocks":[)";
        for (int i = 0; i < blocks; ++i)
            text += (i ? "," : "") +
                    block(0, 0, alongTheLength ? std::vector<int>{0, i * 100, 0} : std::vector<int>{i, 0, 0}, n).dump();
        return text + "]}";
    };
    const std::string limit = "The request has more than ";
    struct Case {
        const char* what;
        std::string text;
        std::string error;  // empty: accepted
    };
    // Counts at a limit pass and one past it fails: 100 x 100 x 20 = 200000 but x 21 = 210000. Two
    // blocks of 1 x 1000 x 100 give 200000, and of 1 x 1001 x 100 give 200200. Only R0 is used, so
    // 5000 rows with 2000 blocks stay acceptable.
    const std::vector<Case> cases = {
        {"5000 rows and 2000 blocks", request(5000, 2000, {1, 1, 1}), ""},
        {"5001 rows", request(5001, 1, {1, 1, 1}), limit + "5000 rows; the export takes at most 5000."},
        {"2001 blocks", request(1, 2001, {1, 1, 1}), limit + "2000 blocks; the export takes at most 2000."},
        {"200000 cartons in one block", request(1, 1, {100, 100, 20}), ""},
        {"210000 cartons in one block", request(1, 1, {100, 100, 21}),
         limit + "200000 cartons; the export takes at most 200000."},
        {"200000 cartons over two blocks", request(1, 2, {1, 1000, 100}), ""},
        {"200200 cartons over two blocks", request(1, 2, {1, 1001, 100}),
         limit + "200000 cartons; the export takes at most 200000."},
        {"100 groups along the length", request(1, 100, {1, 1, 1}, true), ""},
        {"101 groups along the length", request(1, 101, {1, 1, 1}, true),
         limit + "100 groups along the length; the export takes at most 100."},
    };
    for (const Case& c : cases) {
        // Accepted cases are only parsed, so no workbook is built for these large requests.
        if (c.error.empty()) {
            G7ExportRequest q;
            EXPECT_NO_THROW(q = parseG7ExportRequest(c.text)) << c.what;
        } else {
            EXPECT_EQ(errorOf(runG7Export(c.text)), c.error) << c.what;
        }
    }
}

// ---- Groups along the length -----------------------------------------------

TEST(G7ExportGroupsTest, BlocksGroupByStartAlongTheLength) {
    // Only the extent along the length, the second coordinate pair, differs between blocks; the
    // result lists indices into the input.
    const auto blocksOf = [](std::vector<std::pair<int16_t, int16_t>> zs) {
        std::vector<G7ExportBlock> out;
        for (const auto& [z0, z1] : zs) {
            G7ExportBlock b;
            b.box = Cuboid(0, z0, 0, 100, z1, 100);
            out.push_back(b);
        }
        return out;
    };
    using Groups = std::vector<std::vector<size_t>>;
    struct Case {
        const char* what;
        std::vector<std::pair<int16_t, int16_t>> zs;
        Groups groups;
    };
    // Blocks are taken in order of their start, with equal starts kept in input order. A block
    // joins the open group while its start is below the furthest end reached so far. A start equal
    // to that end, as 600 after 0 to 600, opens a new group; in the long-block case, 500 < 1000
    // keeps the group open.
    const std::vector<Case> cases = {
        {"two side by side, then one behind", {{0, 600}, {0, 600}, {600, 1200}}, {{0, 1}, {2}}},
        {"overlapping ranges", {{0, 600}, {300, 900}}, {{0, 1}}},
        {"listed from the door", {{600, 1200}, {0, 600}, {0, 600}}, {{1, 2}, {0}}},
        {"equal starts keep their order", {{0, 300}, {0, 600}, {0, 100}}, {{0, 1, 2}}},
        {"sorted by start", {{0, 600}, {700, 900}, {600, 700}}, {{0}, {2}, {1}}},
        {"a long block holds the group open", {{0, 1000}, {200, 400}, {500, 900}, {1000, 1200}}, {{0, 1, 2}, {3}}},
        {"a gap opens a group", {{100, 200}, {300, 400}}, {{0}, {1}}},
    };
    for (const Case& c : cases) EXPECT_EQ(groupG7ExportBlocks(blocksOf(c.zs)), c.groups) << c.what;
}

// ---- Building and saving ---------------------------------------------------

TEST_F(G7ExportTest, TheWorkedRequestSavesAWorkbookThatOpensInsideTheContainer) {
    const std::string file = path("plan.mrwd.xlsx");
    // The keys come out sorted, as the JSON library's default object keeps them, so the whole
    // answer text can be compared.
    EXPECT_EQ(runG7Export(sampleRequest(file).dump()), R"({"cartons":126,"groups":3,"state":"written"})");
    ASSERT_TRUE(std::filesystem::exists(file));
    // The export switches the process to a G7 container account in English and sets the temporary
    // folder to the workbook's folder with a trailing slash.
    EXPECT_EQ(theAccountProfile.code, u"g7desktop");
    EXPECT_TRUE(theAccountProfile.isG7);
    EXPECT_TRUE(theAccountProfile.isContainerEdition);
    EXPECT_FALSE(theAccountProfile.chineseUi);
    EXPECT_EQ(theAccountProfile.title, u"Halvoran G7");
    EXPECT_EQ(theAccountProfile.tmpDir, utf8ToWStr(folder_.string()) + u"/");
    ASSERT_EQ(theCtrMaster.count, 1u);
    // The container master holds one row named length x width x height. The volume is compared in
    // 64 bits, since 12032 x 2352 x 2698 = 76351414272 exceeds 32 bits.
    EXPECT_EQ(theCtrMaster.row(0).id, u"12032x2352x2698");
    EXPECT_EQ(theCtrMaster.row(0).vol, 12032LL * 2352 * 2698);
    EXPECT_EQ(theCtrMaster.row(0).wv, 26000000);

    {
        // The book is destroyed at the end of this block, before the same file is opened again as
        // a shipment.
        Exl book(ExlRef(utf8ToWStr(file), 0));
        EXPECT_EQ(book.currentSheetName(), u"Load Plan");
    }
    Shipment opened;
    ASSERT_TRUE(openShipment(opened, utf8ToWStr(file))) << wstrToUtf8(opened.openError);
    // The shipment name is the file name without ".mrwd.xlsx".
    EXPECT_EQ(opened.name(), u"plan");
    EXPECT_EQ(opened.load.flatLists.size(), 3u);
    // There is one flat list per group; the check takes the container as a cuboid of width, length
    // and height, plus the expected carton count.
    EXPECT_TRUE(layout::checkFlatLists(Cuboid(0, 0, 0, 2352, 12032, 2698), opened.load.flatLists, 126));
}

TEST_F(G7ExportTest, ArticlesAreMadeForUsedRowsInOrderOfFirstUse) {
    json r = sampleRequest(path("three.mrwd.xlsx"));
    // Row C, index 2, is used first, A second and B never. The counts are 1 + 2 + 1 x 1 x 2 = 5,
    // and the extents 0 to 300, 400 to 800 and 800 to 1300 along the length give three groups.
    r["rows"].push_back({{"cargo", "C"}, {"height", 200}, {"width", 300}, {"length", 500}, {"upright_only", true}});
    r["blocks"] = json::array({block(2, 0, {0, 0, 0}, {1, 1, 1}), block(0, 0, {0, 400, 0}, {2, 1, 1}),
                               block(2, 1, {0, 800, 0}, {1, 1, 2})});
    const json answer = json::parse(runG7Export(r.dump()));
    EXPECT_EQ(answer, json::parse(R"({"cartons":5,"groups":3,"state":"written"})"));
    // B gets no article because no block uses it.
    ASSERT_EQ(theArtMaster.arts.size(), 2u);
    const struct {
        const char16_t* name;
        int32_t artNo;
        int16_t l, w, h;
        bool upright;
    } expected[] = {{u"C", 1, 500, 300, 200, true}, {u"A", 2, 600, 400, 300, true}};
    for (int32_t ja = 0; ja < 2; ++ja) {
        const Art& art = theArtMaster.at(ja);
        EXPECT_EQ(art.name, expected[ja].name);
        EXPECT_EQ(art.fullNameCn, expected[ja].name);
        EXPECT_EQ(art.nArtNo, expected[ja].artNo);
        ASSERT_GE(art.jt, 0);
        const T& t = theTMaster.at(static_cast<uint32_t>(art.jt));
        EXPECT_EQ(t.l, expected[ja].l);
        EXPECT_EQ(t.w, expected[ja].w);
        EXPECT_EQ(t.h, expected[ja].h);
        EXPECT_EQ(t.gUprightOnly(), expected[ja].upright);
    }
}

TEST_F(G7ExportTest, ChineseRequestsNameTheFirstSheetInChinese) {
    // The file name holds non-ASCII characters and a space, both of which must survive into the
    // shipment name.
    json r = sampleRequest(path("计划 A.mrwd.xlsx"));
    r["language"] = "zh";
    EXPECT_EQ(json::parse(runG7Export(r.dump())).value("state", ""), "written");
    EXPECT_TRUE(theAccountProfile.chineseUi);
    EXPECT_EQ(theAccountProfile.title, u"Halvoran装箱 G7");
    Exl book(ExlRef(utf8ToWStr(path("计划 A.mrwd.xlsx")), 0));
    EXPECT_EQ(book.currentSheetName(), u"货物清单");
    Shipment opened;
    ASSERT_TRUE(openShipment(opened, utf8ToWStr(path("计划 A.mrwd.xlsx")))) << wstrToUtf8(opened.openError);
    EXPECT_EQ(opened.name(), u"计划 A");
}

TEST_F(G7ExportTest, AnEmptyPathIsAnErrorAfterTheMastersWereBuilt) {
    // An empty path passes parsing and fails only at writing. By then the container and article
    // masters and the account code are set, while the temporary folder stays empty.
    EXPECT_EQ(runG7Export(sampleRequest("").dump()),
              R"({"error":"The workbook could not be written.","state":"error"})");
    EXPECT_EQ(theCtrMaster.count, 1u);
    EXPECT_EQ(theArtMaster.arts.size(), 2u);
    EXPECT_EQ(theAccountProfile.code, u"g7desktop");
    EXPECT_TRUE(theAccountProfile.tmpDir.empty());
}

TEST_F(G7ExportTest, AWorkbookThatCannotBeCreatedIsAnError) {
    // A plain file where the folder should be makes creating the workbook fail.
    writeText(folder_ / "file", "a file where a folder should be");
    const json answer = json::parse(runG7Export(sampleRequest(path("file/plan.mrwd.xlsx")).dump()));
    EXPECT_EQ(answer, json::parse(R"({"error":"The workbook could not be written.","state":"error"})"));
    // The temporary folder is still set from the path before the write fails.
    EXPECT_EQ(theAccountProfile.tmpDir, utf8ToWStr(path("file")) + u"/");
}

// ---- The command: one bounded line in, one answer line out ------------------

TEST(G7ExportLineTest, ALineIsReadUpToItsLineFeedWithinTheBound) {
    struct Case {
        std::string input;
        bool ok;
        std::string line;
        std::string next;  // what the following read gives
    };
    // With a bound of 4, a line of four bytes is accepted with or without its line feed. A fifth
    // byte makes the read fail with an empty line, and the rest of that line is skipped, so the
    // next read starts after it. An empty input reads as one empty line.
    const std::vector<Case> cases = {
        {"abc\nrest", true, "abc", "rest"},
        {"abcd", true, "abcd", ""},
        {"abcd\n", true, "abcd", ""},
        {"abcde\nnext", false, "", "next"},
        {"", true, "", ""},
        {"\nx", true, "", "x"},
    };
    for (const Case& c : cases) {
        std::istringstream in(c.input);
        // Starting from "old" shows that the line is replaced, and that it is cleared on failure.
        std::string line = "old";
        EXPECT_EQ(readG7ExportLine(in, line, 4), c.ok) << c.input;
        EXPECT_EQ(line, c.line) << c.input;
        std::string next;
        readG7ExportLine(in, next, 4);
        EXPECT_EQ(next, c.next) << c.input;
    }
}

// A stream of n bytes "x" made as they are read.
class RepeatBuf : public std::streambuf {
public:
    explicit RepeatBuf(size_t n) : left_(n) {}

protected:
    // Each call hands out up to 64 KiB of 'x' and never a line feed, so an input past the bound
    // can be read without holding all of it in memory.
    int_type underflow() override {
        if (left_ == 0) return traits_type::eof();
        const size_t n = std::min(left_, sizeof(chunk_));
        std::fill(chunk_, chunk_ + n, 'x');
        left_ -= n;
        // The get area covers only the n bytes just filled, and the first of them is returned as
        // the next character, as underflow requires.
        setg(chunk_, chunk_, chunk_ + n);
        return traits_type::to_int_type(chunk_[0]);
    }

private:
    size_t left_;
    char chunk_[1 << 16];
};

TEST(G7ExportLineTest, ARequestPast64MiBIsRefusedUnread) {
    // One byte more than kG7ExportMaxRequestBytes, with no line feed, must be refused; the command
    // still returns 0 and writes one answer line.
    RepeatBuf buf(kG7ExportMaxRequestBytes + 1);
    std::istream in(&buf);
    std::ostringstream out;
    EXPECT_EQ(runG7ExportCommand(in, out), 0);
    EXPECT_EQ(out.str(), "{\"error\":\"The request is too large.\",\"state\":\"invalid\"}\n");
}

TEST(G7ExportLineTest, AnEmptyInputIsAnsweredInvalid) {
    // An empty stream reads as an empty line, which fails JSON parsing; the answer still ends in a
    // line feed.
    std::istringstream in("");
    std::ostringstream out;
    EXPECT_EQ(runG7ExportCommand(in, out), 0);
    ASSERT_FALSE(out.str().empty());
    EXPECT_EQ(out.str().back(), '\n');
    const json answer = json::parse(out.str());
    EXPECT_EQ(answer.value("state", ""), "invalid");
    EXPECT_THAT(answer.value("error", ""), HasSubstr("parse error"));
}

}  // namespace

namespace {

// The workbook that the program wrote for the check (VUZI_G7_EXPORT_WORKBOOK),
// opened in this process as a G7 account opens a saved shipment (its
// container master holds a container of that size): its flat lists hold the
// request's cartons inside the container.
class G7ExportInterop : public MastersTest {
protected:
    CtrMastersScope ctrs_;
};

TEST_F(G7ExportInterop, TheProgramsWorkbookOpensInsideTheContainer) {
    // The test skips unless VUZI_G7_EXPORT_WORKBOOK names a workbook.
    const char* file = std::getenv("VUZI_G7_EXPORT_WORKBOOK");
    if (file == nullptr) GTEST_SKIP() << "run by g7_export_check.py, which names the program's workbook";
    // The workbook comes from another process, so the account and a container row of the sample
    // size are set here by hand, not by runG7Export.
    useAccount(u"g7");
    theAccountProfile.chineseUi = false;
    setCtrRows({ctrRow(u"40H", 12032, 2352, 2698)});
    Shipment opened;
    ASSERT_TRUE(openShipment(opened, utf8ToWStr(file))) << wstrToUtf8(opened.openError);
    EXPECT_EQ(opened.name(), u"plan");
    EXPECT_EQ(opened.load.flatLists.size(), 3u);
    // Three groups and 126 cartons, as in the worked request, must lie inside the 2352 x 12032 x
    // 2698 container.
    EXPECT_TRUE(layout::checkFlatLists(Cuboid(0, 0, 0, 2352, 12032, 2698), opened.load.flatLists, 126));
}

}  // namespace
