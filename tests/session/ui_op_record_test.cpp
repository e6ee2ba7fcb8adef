/*
 * Tests how a legacy UI operation becomes a versioned command and how logUiOp records it.
 * convertLegacyUiOp looks the name up in a fixed verb table, keeps a JSON object of arguments and
 * lifts selected argument keys into a target. parseJsonOr turns argument text into JSON, or into a
 * fallback when parsing fails. The fixture tests then check the line written to replay_log.txt,
 * the state files, the manifest counters and the input trace. They also check that nothing is
 * recorded when records are off or no session was begun.
 */
#include "session/ui_op_record.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "session/replay_record_log.h"
#include "session/replay_session_fixture.h"

using nlohmann::json;

namespace {

TEST(UiOpCommand, ConvertsTheOperationNameAndLiftsTheSelection) {
    struct Case {
        const char* what;
        WStr op;
        WStr args;
        std::string command;
    };
    // Keys in the expected strings come out sorted, as a default nlohmann::json object keeps them.
    // The target takes only anchor keys: iib, blockPos and blockSig for a block, the five shipment
    // keys but not x, slotPath but not iib for a layer, and even a null signature. A name missing
    // from the table, or differing only in case, gets legacy.uiop. plus the name in UTF-8.
    // Arguments that are an array, a number or broken text become an empty object, and the verb is
    // still looked up.
    const std::vector<Case> cases = {
        {"the benchmark's operation", u"ToggleAnb", u"{\"visible\":true,\"i\":0,\"payload\":\"\"}",
         R"({"args":{"i":0,"payload":"","visible":true},"target":{},"v":1,"verb":"article.toggle_anb"})"},
        {"ClickBlock keeps iib alone in the target", u"ClickBlock", u"{\"iib\":4,\"shift\":true}",
         R"({"args":{"iib":4,"shift":true},"target":{"block":{"iib":4}},"v":1,"verb":"layout.selection.block"})"},
        {"ClickBlock with every anchor", u"ClickBlock",
         u"{\"iib\":4,\"blockPos\":{\"x0\":0},\"blockSig\":[1]}",
         R"({"args":{"blockPos":{"x0":0},"blockSig":[1],"iib":4},"target":{"block":{"blockPos":{"x0":0},"blockSig":[1],"iib":4}},"v":1,"verb":"layout.selection.block"})"},
        {"SwitchShipmentPage without its members", u"SwitchShipmentPage", u"{\"page\":3}",
         R"({"args":{"page":3},"target":{},"v":1,"verb":"shipment.switch_page"})"},
        {"SwitchShipmentPage with its members", u"SwitchShipmentPage",
         u"{\"jim\":1,\"kim\":2,\"dayShipment\":3,\"shipmentId\":\"S\",\"pageTitle\":\"P\",\"x\":0}",
         R"({"args":{"dayShipment":3,"jim":1,"kim":2,"pageTitle":"P","shipmentId":"S","x":0},"target":{"shipment":{"dayShipment":3,"jim":1,"kim":2,"pageTitle":"P","shipmentId":"S"}},"v":1,"verb":"shipment.switch_page"})"},
        {"ClickPlacementPoint", u"ClickPlacementPoint", u"{\"iipv\":7,\"placementPointSig\":null}",
         R"({"args":{"iipv":7,"placementPointSig":null},"target":{"placementPoint":{"iipv":7,"placementPointSig":null}},"v":1,"verb":"layout.selection.placement_point"})"},
        {"SelectLayer", u"SelectLayer", u"{\"slotPath\":{\"segs\":[]},\"iib\":2}",
         R"({"args":{"iib":2,"slotPath":{"segs":[]}},"target":{"layer":{"slotPath":{"segs":[]}}},"v":1,"verb":"layout.selection.layer"})"},
        {"a name the table does not hold", u"Frobnicate", u"{\"iib\":4}",
         R"({"args":{"iib":4},"target":{},"v":1,"verb":"legacy.uiop.Frobnicate"})"},
        {"names are compared with their case", u"clickblock", u"{\"iib\":4}",
         R"({"args":{"iib":4},"target":{},"v":1,"verb":"legacy.uiop.clickblock"})"},
        {"a non-ASCII name", u"点击", u"",
         "{\"args\":{},\"target\":{},\"v\":1,\"verb\":\"legacy.uiop.\xE7\x82\xB9\xE5\x87\xBB\"}"},
        {"arguments that are an array", u"ClickBlock", u"[1,2]",
         R"({"args":{},"target":{},"v":1,"verb":"layout.selection.block"})"},
        {"arguments that are not JSON", u"ClickBlock", u"{iib:4",
         R"({"args":{},"target":{},"v":1,"verb":"layout.selection.block"})"},
        {"a number as arguments", u"Undo", u"5", R"({"args":{},"target":{},"v":1,"verb":"layout.undo"})"},
        {"no arguments", u"Reset3dView", u"", R"({"args":{},"target":{},"v":1,"verb":"view.3d.reset"})"},
    };
    // dump() gives the compact form, so whitespace in the argument text cannot affect the
    // comparison.
    for (const Case& c : cases) EXPECT_EQ(convertLegacyUiOp(c.op, c.args).dump(), c.command) << c.what;
}

TEST(UiOpCommand, EveryNameAndEveryVerbOccursOnce) {
    // The table is an ordered sequence of name and verb pairs, indexed by position below.
    const auto& table = legacyUiOpVerbs();
    // The count pins the table size, so adding or removing an operation must update it.
    EXPECT_EQ(table.size(), 121u);
    std::set<std::string> names, verbs;
    for (const auto& [name, verb] : table) {
        // insert(...).second is false for a repeat, so a duplicated name or verb fails and prints
        // its text.
        EXPECT_TRUE(names.insert(name).second) << name;
        EXPECT_TRUE(verbs.insert(verb).second) << verb;
        // A verb maps back to its name: no verb of the table looks like
        // the fallback of a name it does not hold.
        EXPECT_NE(verb.rfind("legacy.uiop.", 0), 0u) << verb;
    }
    // The first, eightieth and last entries fix the order as well as the contents.
    EXPECT_EQ(table.front(), (std::pair<std::string, std::string>{"NewShipment", "shipment.new"}));
    EXPECT_EQ(table[79], (std::pair<std::string, std::string>{"ToggleAnb", "article.toggle_anb"}));
    EXPECT_EQ(table.back(), (std::pair<std::string, std::string>{"Reset3dView", "view.3d.reset"}));
}

TEST(UiOpCommand, ParseJsonOrFallsBackOnAnyFailure) {
    const json fallback = json{{"f", 1}};
    // Empty text, a truncated object and a trailing comment all give the fallback, so the parser
    // accepts neither comments nor partial input.
    EXPECT_EQ(parseJsonOr(u"", fallback), fallback);
    EXPECT_EQ(parseJsonOr(u"{", fallback), fallback);
    EXPECT_EQ(parseJsonOr(u"[1] // c", fallback), fallback);
    EXPECT_EQ(parseJsonOr(u"[1]", fallback), json::array({1}));
    // UTF-16 input is converted, so the JSON string holds the UTF-8 bytes of the same character.
    EXPECT_EQ(parseJsonOr(u"\"\u4E2D\"", fallback), json("\xE4\xB8\xAD"));
}

TEST_F(ReplaySessionTest, AUiOpRecordCarriesItsArgsVerbatimAndItsCommand) {
    const auto dir = begin();
    // The arguments carry extra spaces and the summaries carry a quote, a tab and non-ASCII text,
    // to show what is kept verbatim and what is escaped.
    logUiOp(u"ClickBlock", u"{ \"iib\" : 4 }", u"Click \"A\"\tnow", u"点击");
    logUiOp(u"ToggleAnb", u"", u"", u"");
    const std::vector<std::string> log = lines(dir / "replay_log.txt");
    ASSERT_EQ(log.size(), 2u);
    // The timestamp varies, so it is read back from the line and spliced into the expected text.
    const std::string stamp = json::parse(log[0]).at("timestamp").get<std::string>();
    // Fields keep a fixed order rather than a sorted one: args is copied as written, with its
    // spaces, while cmd is the compact, key-sorted conversion.
    EXPECT_EQ(log[0], "{\"v\":1,\"stepId\":1,\"timestamp\":\"" + stamp +
                          "\",\"type\":\"UiOp\",\"op\":\"ClickBlock\",\"args\":{ \"iib\" : 4 },\"cmd\":"
                          R"({"args":{"iib":4},"target":{"block":{"iib":4}},"v":1,"verb":"layout.selection.block"})"
                          ",\"summary_en\":\"Click \\\"A\\\"\\tnow\",\"summary_zh\":\"\xE7\x82\xB9\xE5\x87\xBB\"}");
    const std::string stamp2 = json::parse(log[1]).at("timestamp").get<std::string>();
    // Empty arguments are written as {}, and empty summaries leave both summary keys out.
    EXPECT_EQ(log[1], "{\"v\":1,\"stepId\":2,\"timestamp\":\"" + stamp2 +
                          "\",\"type\":\"UiOp\",\"op\":\"ToggleAnb\",\"args\":{},\"cmd\":"
                          R"({"args":{},"target":{},"v":1,"verb":"article.toggle_anb"})"
                          "}");
    const json manifest = manifestOnDisk();
    EXPECT_EQ(manifest.at("stepCount"), 2);
    EXPECT_EQ(manifest.at("lastRecordType"), "UiOp");
    EXPECT_EQ(manifest.at("lastRecordLabel"), "ToggleAnb");
    ASSERT_EQ(manifest.at("states").size(), 2u);
    // Each record gets one state file, named with the four-digit step, the type and the operation.
    EXPECT_TRUE(std::filesystem::exists(dir / "state" / "0001_UiOp_ClickBlock.json"));
    EXPECT_TRUE(std::filesystem::exists(dir / "state" / "0002_UiOp_ToggleAnb.json"));
    const std::string trace = readText(dir / "input_trace.txt");
    // The trace line pairs the step and operation with the same timestamp as the log record.
    EXPECT_NE(trace.find("rec 1 UiOp ClickBlock " + stamp), std::string::npos) << trace;
}

TEST_F(ReplaySessionTest, WithRecordsOffAUiOpWritesNothingAtAll) {
    const auto dir = begin();
    // Records are switched off after the session begins, so the bundle exists but stays empty.
    theSettings.ui.qReplayLog.value = false;
    logUiOp(u"ToggleAnb", u"{}", u"x", u"y");
    EXPECT_TRUE(lines(dir / "replay_log.txt").empty());
    // The step counter does not advance either, so no step id is spent on a record that was not
    // written.
    EXPECT_EQ(gReplayStepCounter, 0u);
    EXPECT_EQ(manifestOnDisk().at("stepCount"), 0);
    EXPECT_FALSE(std::filesystem::exists(dir / "state" / "0001_UiOp_ToggleAnb.json"));
}

TEST_F(ReplaySessionTest, WithoutASessionAUiOpTakesNoStep) {
    // No begin() here: the call must neither count a step nor create a bundle folder.
    logUiOp(u"ToggleAnb", u"{}", u"x", u"y");
    EXPECT_EQ(gReplayStepCounter, 0u);
    EXPECT_TRUE(gReplayBundleDir.empty());
}

}  // namespace
