/*
 * Tests how the replay engine reads UI operation records. decodeUiOp maps a record to an operation
 * name and an args object, and legacyOpOfVerb reads the legacy verb table backwards. UiOpReplay
 * answers look-ahead questions about the records after its cursor, which the two covering checks
 * use to match an operation against the edit records that follow it. replayOf builds records from
 * type names or raw text, so unreadable records can sit among them.
 */
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "session/ui_op_record.h"
#include "replay/engine/engine.h"

namespace {

using nlohmann::json;

// A cmd object with a text verb goes first: a known verb names the operation for any record type,
// and legacy.uiop. passes the rest through, even when empty. Command args are used only when they
// are a non-empty object; otherwise the record's args are used, or {} when those are no object.
// Otherwise op is read only from UiOp records, and verbs match whole and by case.
TEST(DecodeUiOp, TheCommandWinsOverTheOpMembers) {
    struct Case {
        const char* name;
        const char* record;
        std::optional<std::string> op;  // nullopt: no call
        const char* args;
    };
    const std::vector<Case> cases = {
        {"command verb over op", R"({"type":"UiOp","op":"ClickBlock","cmd":{"verb":"layout.selection.placement_point"}})",
         "ClickPlacementPoint", "{}"},
        {"legacy verb", R"({"type":"UiOp","cmd":{"verb":"legacy.uiop.SelectLayer","args":{"i":1}}})", "SelectLayer",
         R"({"i":1})"},
        {"legacy verb without a name", R"({"type":"UiOp","op":"X","cmd":{"verb":"legacy.uiop."}})", "", "{}"},
        {"empty command args take the record's",
         R"({"type":"UiOp","op":"X","args":{"a":2},"cmd":{"verb":"layout.selection.block","args":{}}})", "ClickBlock",
         R"({"a":2})"},
        {"command args that are not an object are passed over",
         R"({"type":"UiOp","args":{"a":2},"cmd":{"verb":"layout.selection.block","args":[1]}})", "ClickBlock",
         R"({"a":2})"},
        {"command args win when they hold something",
         R"({"type":"UiOp","args":{"a":2},"cmd":{"verb":"layout.selection.block","args":{"b":3}}})", "ClickBlock",
         R"({"b":3})"},
        {"record args that are no object with a command", R"({"cmd":{"verb":"layout.selection.block"},"args":null})",
         "ClickBlock", "{}"},
        {"the record type plays no part for a command",
         R"({"type":"CtrLoadEdit","cmd":{"verb":"layout.block.move","args":{"side":3}}})", "MoveSelectedStacks",
         R"({"side":3})"},
        {"a verb without a row falls back to op", R"({"type":"UiOp","op":"AddUnit","cmd":{"verb":"layout.unit.add"}})",
         "AddUnit", "{}"},
        {"an edit verb without a row and no op", R"({"type":"BaEdit","cmd":{"verb":"layout.layer.edit"}})",
         std::nullopt, ""},
        {"a verb that is not text", R"({"type":"UiOp","op":"ClickBlock","cmd":{"verb":5}})", "ClickBlock", "{}"},
        {"a command that is not an object", R"({"type":"UiOp","op":"ClickBlock","cmd":"x"})", "ClickBlock", "{}"},
        {"verbs compare whole and by case", R"({"type":"UiOp","op":"Y","cmd":{"verb":"Layout.Selection.Block"}})", "Y",
         "{}"},
        {"op without a command", R"({"type":"UiOp","op":"ToggleAnb","args":{"on":true}})", "ToggleAnb",
         R"({"on":true})"},
        {"op without args", R"({"type":"UiOp","op":"ToggleAnb"})", "ToggleAnb", "{}"},
        {"op of another record type", R"({"type":"PageChange","op":"ToggleAnb"})", std::nullopt, ""},
        {"no type", R"({"op":"ToggleAnb"})", std::nullopt, ""},
        {"op that is not text", R"({"type":"UiOp","op":3})", std::nullopt, ""},
        {"neither op nor command", R"({"type":"UiOp","args":{}})", std::nullopt, ""},
    };
    for (const Case& c : cases) {
        const std::optional<UiOpCall> call = decodeUiOp(json::parse(c.record));
        // ASSERT ends the whole test at the first presence mismatch, so *c.op is never read from a
        // nullopt.
        ASSERT_EQ(call.has_value(), c.op.has_value()) << c.name;
        if (!call) continue;
        EXPECT_EQ(call->op, *c.op) << c.name;
        EXPECT_EQ(call->args, json::parse(c.args)) << c.name;
    }
}

// On the op path, args must be absent or an object: null, an array, and even a string holding
// braces all get one fixed message. The command path, by contrast, passes over such args. uiOpArgs
// gives {} when args is absent and does not look at the type.
TEST(DecodeUiOp, UiOpArgsMustBeAnObject) {
    for (const char* record : {R"({"type":"UiOp","op":"ClickBlock","args":null})",
                               R"({"type":"UiOp","op":"ClickBlock","args":[1]})",
                               R"({"type":"UiOp","op":"ClickBlock","args":"{}"})"}) {
        try {
            decodeUiOp(json::parse(record));
            // This is reached only when decodeUiOp returns; an exception other than runtime_error
            // would escape and also fail the test.
            ADD_FAILURE() << record;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "UiOp args must be an object") << record;
        }
    }
    EXPECT_EQ(uiOpArgs(json::parse(R"({"type":"UiOp"})")), json::object());
    EXPECT_EQ(uiOpArgs(json::parse(R"({"args":{"k":[1]}})")), json::parse(R"({"k":[1]})"));
}

// Every table pair must map back from its verb. Any text that starts exactly with legacy.uiop.
// maps to its remainder, and only the first prefix is stripped. A trailing blank, a different case
// or a verb outside the table gives nullopt.
TEST(LegacyOpOfVerb, TheVerbTableReadBackwards) {
    for (const auto& [op, verb] : legacyUiOpVerbs()) EXPECT_EQ(legacyOpOfVerb(verb), op) << verb;
    struct Case {
        const char* verb;
        std::optional<std::string> op;
    };
    const std::vector<Case> cases = {
        {"legacy.uiop.SelectLayer", "SelectLayer"},
        {"legacy.uiop.", ""},
        {"legacy.uiop.legacy.uiop.X", "legacy.uiop.X"},
        {"legacy.uiop", std::nullopt},
        {"Legacy.uiop.X", std::nullopt},
        {"layout.unit.add", std::nullopt},
        {"layout.layer.edit", std::nullopt},
        {"", std::nullopt},
        {"layout.selection.block ", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(legacyOpOfVerb(c.verb), c.op) << c.verb;
}

// An engine whose current record is the first of `types` (each given as a
// record type, or as whole record text when it begins with "{" or "[").
UiOpReplay replayOf(const std::vector<std::string>& types, uint32_t cursor = 0) {
    UiOpReplay replay;
    // rfind at position 0 tests only the first character, so "{broken" and "[1]" are kept as raw
    // text and plain names are wrapped into a type object.
    for (const std::string& t : types)
        replay.records.push_back(
            replayRecordOf((t.rfind('{', 0) == 0 || t.rfind('[', 0) == 0) ? t : R"({"type":")" + t + "\"}"));
    // The cursor is not checked against the record count; the queries treat a cursor past the end
    // as having nothing after it.
    replay.cursor = cursor;
    return replay;
}

// Only PageChange and DisplayEnv are passed over, and each one still uses a step of the window, so
// one PageChange needs window 2. Any other record that is not the wanted type ends the search with
// false. That includes another UiOp, UaEdit, SessionEnd, unreadable text, a non-text type or a
// non-object. Window 0 never finds anything.
TEST(UiOpLookAhead, FollowedByPassesOverOperationsAndMarkersWithinTheWindow) {
    struct Case {
        std::vector<std::string> records;  // the first is the current one
        const char* wanted;
        uint32_t window;
        bool expected;
    };
    const std::vector<Case> cases = {
        {{"UiOp", "BaEdit"}, "BaEdit", 1, true},
        {{"UiOp", "PageChange", "BaEdit"}, "BaEdit", 1, false},
        {{"UiOp", "PageChange", "BaEdit"}, "BaEdit", 2, true},
        {{"UiOp", "PageChange", "DisplayEnv", "BaEdit"}, "BaEdit", 3, true},
        {{"UiOp", "PageChange", "DisplayEnv", "UiOp", "BaEdit"}, "BaEdit", 3, false},
        {{"UiOp", "UaEdit", "BaEdit"}, "BaEdit", 3, false},
        {{"UiOp", "SessionEnd", "BaEdit"}, "BaEdit", 3, false},
        {{"UiOp", "{broken", "BaEdit"}, "BaEdit", 3, false},
        {{"UiOp", R"({"type":7})", "BaEdit"}, "BaEdit", 3, false},
        {{"UiOp", "[1]", "BaEdit"}, "BaEdit", 3, false},
        {{"UiOp", "UiOp"}, "UiOp", 1, true},
        {{"UiOp", "BaEdit"}, "BaEdit", 0, false},
        {{"UiOp"}, "BaEdit", 3, false},
        {{"UiOp", "PageChange"}, "BaEdit", 3, false},
    };
    for (const Case& c : cases) {
        const UiOpReplay replay = replayOf(c.records);
        EXPECT_EQ(replay.followedBy(c.wanted, c.window), c.expected)
            << c.wanted << " within " << c.window << " after " << c.records.size() - 1 << " records";
    }
}

// The search starts after the cursor, so the BaEdit at index 0 is never seen.
TEST(UiOpLookAhead, TheCurrentRecordIsTheOneAtTheCursor) {
    const UiOpReplay replay = replayOf({"BaEdit", "UiOp", "PageChange", "BaEdit"}, 1);
    EXPECT_FALSE(replay.followedBy("PageChange", 0));
    EXPECT_TRUE(replay.followedBy("PageChange", 1));
    EXPECT_TRUE(replay.followedBy("BaEdit", 2));
    // At the last record every query answers false.
    const UiOpReplay atEnd = replayOf({"UiOp", "BaEdit", "UiOp"}, 2);
    EXPECT_FALSE(atEnd.followedBy("BaEdit", 3));
    EXPECT_FALSE(atEnd.followedByInsertingCtrLoadEdit(2));
    EXPECT_FALSE(atEnd.nextUiOpIs("ClickBlock"));
    EXPECT_FALSE(uiOpCoveredByEditRecord("AddUnit", atEnd));
    EXPECT_FALSE(clickCoveredByFollowingRecords("ClickPlacementPoint", atEnd));
    // A cursor past the records is no error.
    const UiOpReplay past = replayOf({"UiOp"}, 5);
    EXPECT_FALSE(past.followedBy("UiOp", 3));
    EXPECT_FALSE(past.nextUiOpIs("UiOp"));
}

// After markers, the first CtrLoadEdit or CaEdit within the window decides the answer: it counts
// when it carries edit.uaToInsert or the layout.block.create command shown. A block edit that
// inserts nothing, a BaEdit or a UiOp ends the search. A UaEdit with uaToInsert does not count.
TEST(UiOpLookAhead, FollowedByInsertingEditAsksTheFirstBlockEdit) {
    const std::string inserting = R"({"type":"CtrLoadEdit","edit":{"placementPoint":3,"uaToInsert":{"ja":1}}})";
    const std::string insertingOld = R"({"type":"CaEdit","edit":{"uaToInsert":{"ja":1}}})";
    const std::string insertingCmd =
        R"({"type":"CtrLoadEdit","cmd":{"verb":"layout.block.create","target":{"placementPoint":{"iipv":3}},"args":{"ua":{"ja":1,"ncp":2}}}})";
    const std::string moving = R"({"type":"CtrLoadEdit","edit":{"moveToSide":1}})";
    struct Case {
        std::vector<std::string> records;  // the first is the current one
        uint32_t window;
        bool expected;
    };
    const std::vector<Case> cases = {
        {{"UiOp", inserting}, 1, true},
        {{"UiOp", insertingOld}, 1, true},
        {{"UiOp", insertingCmd}, 1, true},
        {{"UiOp", "PageChange", inserting}, 2, true},
        {{"UiOp", "UiOp", "DisplayEnv", inserting}, 2, false},
        {{"UiOp", moving, inserting}, 2, false},
        {{"UiOp", "BaEdit", inserting}, 2, false},
        {{"UiOp", "{oops", inserting}, 2, false},
        {{"UiOp", R"({"type":"UaEdit","edit":{"uaToInsert":{}}})"}, 1, false},
        {{"UiOp", inserting}, 0, false},
        {{"UiOp"}, 2, false},
    };
    // The cases carry no name, so a failure reports the case's index.
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(replayOf(cases[i].records).followedByInsertingCtrLoadEdit(cases[i].window), cases[i].expected)
            << "case " << i;
}

// Only the record right after the cursor is decoded, so a known verb in a CtrLoadEdit record
// matches. An op in a PageChange record, args that make decoding throw, or unparsable text all
// answer false instead of raising.
TEST(UiOpLookAhead, NextUiOpIsDecodesOnlyTheNextRecord) {
    struct Case {
        std::string next;
        const char* op;
        bool expected;
    };
    const std::vector<Case> cases = {
        {R"({"type":"UiOp","op":"ClickBlock"})", "ClickBlock", true},
        {R"({"type":"UiOp","op":"ClickBlock"})", "ClickPlacementPoint", false},
        {R"({"type":"CtrLoadEdit","cmd":{"verb":"layout.selection.block"}})", "ClickBlock", true},
        {R"({"type":"PageChange","op":"ClickBlock"})", "ClickBlock", false},
        {R"({"type":"UiOp","op":"ClickBlock","args":null})", "ClickBlock", false},
        {R"({"type":"UiOp","op":"ClickBlock")", "ClickBlock", false},
    };
    for (const Case& c : cases) {
        const UiOpReplay replay = replayOf({"UiOp", c.next});
        EXPECT_EQ(replay.nextUiOpIs(c.op), c.expected) << c.next << " / " << c.op;
    }
    // Only the record right after counts.
    EXPECT_FALSE(replayOf({"UiOp", "PageChange", R"({"type":"UiOp","op":"ClickBlock"})"}).nextUiOpIs("ClickBlock"));
}

// Each covered operation needs its own edit type as the very next record, with no marker between.
// AddUnit and DeleteSelectedUnit need BaEdit, the SetSelectedUnit operations need UaEdit, and
// ClickPlacementPoint and the stack operations take the block edit types paired here. Names
// compare by case, and ClickBlock and ChangeSelectedDistance are not covered by a CtrLoadEdit.
TEST(UiOpLookAhead, OperationsCoveredByTheEditRecordRightAfterThem) {
    struct Case {
        const char* op;
        std::vector<std::string> following;
        bool covered;
    };
    const std::vector<Case> cases = {
        {"AddUnit", {"BaEdit"}, true},
        {"DeleteSelectedUnit", {"BaEdit"}, true},
        {"AddUnit", {"PageChange", "BaEdit"}, false},
        {"AddUnit", {"UaEdit"}, false},
        {"SetSelectedUnitArticle", {"UaEdit"}, true},
        {"SetSelectedUnitQty", {"UaEdit"}, true},
        {"SetSelectedUnitReceiver", {"UaEdit"}, true},
        {"SetSelectedUnitSection", {"UaEdit"}, true},
        {"SetSelectedUnitQty", {"BaEdit"}, false},
        {"ClickPlacementPoint", {"CtrLoadEdit"}, true},
        {"MoveSelectedStacks", {"CaEdit"}, true},
        {"DuplicateSelectedStacks", {"CtrLoadEdit"}, true},
        {"DeleteSelectedStacks", {"CaEdit"}, true},
        {"RotateSelectedStacks", {"CtrLoadEdit"}, true},
        {"RotateSelectedStacks", {"DisplayEnv", "CtrLoadEdit"}, false},
        {"MoveSelectedStacks", {"BaEdit"}, false},
        {"ClickBlock", {"CtrLoadEdit"}, false},
        {"ChangeSelectedDistance", {"CtrLoadEdit"}, false},
        {"addunit", {"BaEdit"}, false},
        {"AddUnit", {}, false},
    };
    for (const Case& c : cases) {
        std::vector<std::string> records = {"UiOp"};
        records.insert(records.end(), c.following.begin(), c.following.end());
        // records always holds the current UiOp, so 1 % records.size() stays in range; with
        // nothing following, 1 % 1 = 0 prints that UiOp.
        EXPECT_EQ(uiOpCoveredByEditRecord(c.op, replayOf(records)), c.covered) << c.op << " then " << records[1 % records.size()];
    }
}

// Only ClickPlacementPoint can be covered. It is covered when the next record decodes to
// ClickBlock or another placement point click, when a BaEdit comes within three records across
// markers, or when a unit-inserting block edit comes within two. Any other operation or a UaEdit
// next leaves it uncovered.
TEST(UiOpLookAhead, APlacementPointClickCarriedByTheRecordsAfterIt) {
    struct Case {
        const char* name;
        const char* op;
        std::vector<std::string> following;
        bool covered;
    };
    const std::vector<Case> cases = {
        {"a block click next", "ClickPlacementPoint", {R"({"type":"UiOp","op":"ClickBlock"})"}, true},
        {"another point click next", "ClickPlacementPoint",
         {R"({"type":"UiOp","cmd":{"verb":"layout.selection.placement_point"}})"}, true},
        {"a layer edit within three", "ClickPlacementPoint", {"PageChange", "DisplayEnv", "BaEdit"}, true},
        {"a layer edit after three", "ClickPlacementPoint", {"PageChange", "DisplayEnv", "UiOp", "BaEdit"}, false},
        {"another operation next", "ClickPlacementPoint", {R"({"type":"UiOp","op":"SelectLayer"})"}, false},
        {"a unit edit next", "ClickPlacementPoint", {"UaEdit", "BaEdit"}, false},
        {"a block edit inserting a unit within two", "ClickPlacementPoint",
         {"PageChange", R"({"type":"CtrLoadEdit","edit":{"uaToInsert":{"ja":1}}})"}, true},
        {"a block edit inserting a unit after two", "ClickPlacementPoint",
         {"PageChange", "DisplayEnv", R"({"type":"CtrLoadEdit","edit":{"uaToInsert":{"ja":1}}})"}, false},
        {"a block edit inserting nothing", "ClickPlacementPoint", {R"({"type":"CtrLoadEdit","edit":{"delete":1}})"},
         false},
        {"nothing after it", "ClickPlacementPoint", {}, false},
        {"other operations are never covered here", "ClickBlock", {R"({"type":"UiOp","op":"ClickBlock"})"}, false},
        {"nor a layer edit after another operation", "AddUnit", {"BaEdit"}, false},
    };
    for (const Case& c : cases) {
        std::vector<std::string> records = {"UiOp"};
        records.insert(records.end(), c.following.begin(), c.following.end());
        EXPECT_EQ(clickCoveredByFollowingRecords(c.op, replayOf(records)), c.covered) << c.name;
    }
}

}  // namespace
