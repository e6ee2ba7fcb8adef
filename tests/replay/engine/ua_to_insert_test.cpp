/*
 * Checks readUaToInsert, which turns a uaToInsert value into an unbound unit plus an optional jo,
 * and uses the record's summary texts when ncp is absent. It also checks bindUaToInsert, which
 * binds that row later. The tests rewrite the variant table in theEMaster to show the unrecorded
 * jue comes from the current split rule. The expected refusal texts fix the order in which faults
 * are reported.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "load/load_world.h"
#include "masters/e_master.h"
#include "replay/engine/engine.h"
#include "solver/stacks/ue_master.h"
#include "support/thrown_text.h"

using nlohmann::json;

namespace {

// The block-model world's articles: 0 UTBASE, 1 UTTOP, 2 UTTOPSPLIT ("1+1"
// of 20 pieces: 10 or 20), 3 UTTOPSPLITASYM ("5+2" of 70 pieces: 20, 50 or
// 70), 4 UTTINY, 5 UTTINYALT; the whole units hold one piece but for the
// two split articles.
class UaToInsertTest : public LoadWorldTest {
protected:
    // The table is edited in place in the global master, so a test can repoint or shorten a split
    // rule before a read.
    std::vector<int32_t>& table(int32_t je) { return theEMaster.es[static_cast<size_t>(je)].jueByVariant; }
    // For UTTOPSPLIT this is the 20-piece entry, and for UTTOPSPLITASYM the 70-piece one; neither
    // has a fixture field of its own.
    int32_t fullJue(int32_t je) { return gDefaultJue(je); }

    // The text of the refusal, or "" when the read succeeds.
    std::string refusal(const json& value, const json& record = json::object()) {
        // With the default empty record, no summary text can supply a missing ncp.
        return exceptionText([&] { readUaToInsert(load, record, value); });
    }

    // The same load is passed to every read and bind in a test, so a bind's effect shows in
    // sheet.bal.
    CtrLoad load;
};

}  // namespace

// Every successful read gives qComplete 1, an unbound unit, rememberedRow -1, kNoRcvUnitKey and no
// jo, and iSection stays -1 unless one is given. Without ncp the count comes from summary_en
// first, so x10 picks the half unit over the Chinese x20.
TEST_F(UaToInsertTest, ReadsTheUnitOfArticleAndPieces) {
    struct Case {
        const char* name;
        json value;
        json record;
        int32_t jue;
        int32_t ja;
        int32_t iSection;
    };
    const int32_t splitFull = fullJue(f.jeTopSplit);
    const Case cases[] = {
        {"whole unit", {{"ja", 1}, {"ncp", 1}}, json::object(), f.jueTop, 1, -1},
        {"half of 1+1", {{"ja", 2}, {"ncp", 10}}, json::object(), f.jueTopSplit1, 2, -1},
        {"whole of 1+1", {{"ja", 2}, {"ncp", 20}}, json::object(), splitFull, 2, -1},
        {"five of 5+2", {{"ja", 3}, {"ncp", 50}}, json::object(), f.jueTopSplitHigh, 3, -1},
        {"two of 5+2", {{"ja", 3}, {"ncp", 20}}, json::object(), f.jueTopSplitLow, 3, -1},
        {"last article", {{"ja", 5}, {"ncp", 1}}, json::object(), f.jueTinyAlt, 5, -1},
        {"section kept", {{"ja", 1}, {"ncp", 1}, {"iSection", 4}}, json::object(), f.jueTop, 1, 4},
        {"section 0", {{"ja", 1}, {"ncp", 1}, {"iSection", 0}}, json::object(), f.jueTop, 1, 0},
        {"count from the English text",
         {{"ja", 2}},
         {{"summary_en", "Add artno UTTOPSPLIT x10 above (1st layer)"}, {"summary_zh", "x20"}},
         f.jueTopSplit1,
         2,
         -1},
        {"count from the Chinese text", {{"ja", 2}}, {{"summary_zh", "添加 x20"}}, splitFull, 2, -1},
        {"recorded jue that agrees", {{"ja", 3}, {"ncp", 50}, {"jue", f.jueTopSplitHigh}}, json::object(),
         f.jueTopSplitHigh, 3, -1},
    };
    for (const Case& c : cases) {
        const UaToInsert got = readUaToInsert(load, c.record, c.value);
        EXPECT_EQ(got.ua.jue, static_cast<uint32_t>(c.jue)) << c.name;
        EXPECT_EQ(got.ua.ja, c.ja) << c.name;
        EXPECT_EQ(got.ua.iSection, c.iSection) << c.name;
        EXPECT_EQ(got.ua.qComplete, 1) << c.name;
        EXPECT_TRUE(got.ua.qUnbound()) << c.name;
        EXPECT_EQ(got.ua.rememberedRow, -1) << c.name;
        EXPECT_EQ(got.ua.mSectionRqe, kNoRcvUnitKey) << c.name;
        EXPECT_FALSE(got.jo.has_value()) << c.name;
    }
}

// Each expected text names the earliest failing check, and the last two cases hold several faults
// but expect only the first. An ncp of 0 counts as missing, and summary counts that are skipped
// (x0, or x40000 after wrapping) do not fill it in. A jo is refused before enterOrderCut has run.
TEST_F(UaToInsertTest, RefusesInTheOrderOfItsChecks) {
    // This is the smallest jue past the top of the range; 0 is refused at the bottom.
    const uint32_t pastEntries = theUeMaster.size();
    struct Case {
        const char* name;
        json value;
        json record;
        std::string expected;
    };
    const Case cases[] = {
        {"no object", json::array({1, 1}), json::object(), "BaEdit invalid uaToInsert"},
        {"no ja", {{"ncp", 1}}, json::object(), "BaEdit uaToInsert missing ja"},
        {"ja the article count", {{"ja", 6}, {"ncp", 1}}, json::object(), "BaEdit uaToInsert invalid ja"},
        {"ja -1 as 32 bits", {{"ja", 4294967295u}, {"ncp", 1}}, json::object(), "BaEdit uaToInsert invalid ja"},
        {"ja -1", {{"ja", -1}, {"ncp", 1}}, json::object(), "BaEdit uaToInsert invalid ja"},
        {"ncp 0 is missing", {{"ja", 1}, {"ncp", 0}}, json::object(), "BaEdit uaToInsert missing ncp"},
        {"no ncp, no texts", {{"ja", 1}}, json::object(), "BaEdit uaToInsert missing ncp"},
        {"no ncp, texts without a count", {{"ja", 1}}, {{"summary_en", "x0"}, {"summary_zh", "x40000"}},
         "BaEdit uaToInsert missing ncp"},
        {"ncp of no variant", {{"ja", 2}, {"ncp", 15}}, json::object(),
         "BaEdit uaToInsert ncp does not map to current split rule"},
        {"jue 0", {{"ja", 1}, {"ncp", 1}, {"jue", 0}}, json::object(), "BaEdit uaToInsert invalid jue"},
        {"jue past the entries", {{"ja", 1}, {"ncp", 1}, {"jue", pastEntries}}, json::object(),
         "BaEdit uaToInsert invalid jue"},
        {"jue of another article", {{"ja", 0}, {"ncp", 1}, {"jue", f.jueTop}}, json::object(),
         "BaEdit uaToInsert jue does not match ja"},
        {"jue of another count", {{"ja", 2}, {"ncp", 20}, {"jue", f.jueTopSplit1}}, json::object(),
         "BaEdit uaToInsert jue does not match ncp"},
        {"section -1", {{"ja", 1}, {"ncp", 1}, {"iSection", -1}}, json::object(),
         "BaEdit uaToInsert invalid iSection"},
        {"jo -1", {{"ja", 1}, {"ncp", 1}, {"jo", -1}}, json::object(), "BaEdit uaToInsert invalid jo"},
        {"jo without an order cut", {{"ja", 1}, {"ncp", 1}, {"jo", 0}}, json::object(),
         "BaEdit uaToInsert jo requires orderSheet"},
        {"the first of several faults", {{"ja", 99}, {"iSection", -1}, {"jo", -1}}, json::object(),
         "BaEdit uaToInsert invalid ja"},
        {"section checked before the row", {{"ja", 1}, {"ncp", 1}, {"iSection", -2}, {"jo", -1}}, json::object(),
         "BaEdit uaToInsert invalid iSection"},
    };
    for (const Case& c : cases) EXPECT_EQ(refusal(c.value, c.record), c.expected) << c.name;
}

// Members of the wrong JSON type are not turned into BaEdit refusals. The library's type error
// reaches the caller, so only its fixed prefix is checked.
TEST_F(UaToInsertTest, AWronglyTypedMemberFailsWithTheLibraryTypeError) {
    for (const json& value : {json{{"ja", "1"}, {"ncp", 1}}, json{{"ja", 1}, {"ncp", nullptr}},
                              json{{"ja", 1}, {"ncp", 1}, {"iSection", "A"}}}) {
        const std::string text = refusal(value);
        EXPECT_NE(text.find("type must be number, but is "), std::string::npos) << value.dump() << ": " << text;
    }
}

// Without a recorded jue, the entry at the piece count's step is refused when it belongs to
// another count or article, is 0, or is past the entries. A recorded jue does not depend on that
// table, so wholeWithJue still reads after each change. After the table is shortened, 10 pieces
// still map.
TEST_F(UaToInsertTest, TheCurrentSplitRuleDecidesAnUnrecordedEntry) {
    const int32_t splitFull = fullJue(f.jeTopSplit);
    const json whole = {{"ja", 2}, {"ncp", 20}};
    const json wholeWithJue = {{"ja", 2}, {"ncp", 20}, {"jue", splitFull}};

    // The 20-piece step now names the half unit's entry.
    table(f.jeTopSplit)[2] = f.jueTopSplit1;
    EXPECT_EQ(refusal(whole), "BaEdit uaToInsert ncp maps to inconsistent jue");
    EXPECT_EQ(readUaToInsert(load, json::object(), wholeWithJue).ua.jue, static_cast<uint32_t>(splitFull));

    // An entry of another article.
    table(f.jeTopSplit)[2] = f.jueTop;
    EXPECT_EQ(refusal(whole), "BaEdit uaToInsert ncp maps to inconsistent jue");

    table(f.jeTopSplit)[2] = 0;
    EXPECT_EQ(refusal(whole), "BaEdit uaToInsert ncp maps to invalid jue");
    table(f.jeTopSplit)[2] = static_cast<int32_t>(theUeMaster.size());
    EXPECT_EQ(refusal(whole), "BaEdit uaToInsert ncp maps to invalid jue");

    // The table ends before the step.
    table(f.jeTopSplit).resize(2);
    EXPECT_EQ(refusal(whole), "BaEdit uaToInsert ncp does not map to current split rule");
    EXPECT_EQ(readUaToInsert(load, json::object(), {{"ja", 2}, {"ncp", 10}}).ua.jue,
              static_cast<uint32_t>(f.jueTopSplit1));
    EXPECT_EQ(readUaToInsert(load, json::object(), wholeWithJue).ua.jue, static_cast<uint32_t>(splitFull));
}

// The read accepts jo 7 on a three-row sheet and changes no balance. Only bindUaToInsert takes one
// from the row, 100 to 99 in row 1, and a row out of range binds nothing without throwing.
TEST_F(UaToInsertTest, TheOrderRowIsBoundOnlyWhenAsked) {
    // This must come first, because a read that carries a jo is refused without an order cut.
    enterOrderCut(load);
    UaToInsert unit = readUaToInsert(load, json::object(), {{"ja", 1}, {"ncp", 1}, {"jo", 1}});
    ASSERT_EQ(unit.jo, 1);
    EXPECT_TRUE(unit.ua.qUnbound());
    EXPECT_EQ(sheet.bal, (std::vector<int32_t>{100, 100, 100}));

    bindUaToInsert(load, unit);
    EXPECT_EQ(unit.ua.jo(), 1);
    EXPECT_EQ(sheet.bal, (std::vector<int32_t>{100, 99, 100}));

    // A row past the sheet leaves the unit unbound and every row as it was.
    UaToInsert past = readUaToInsert(load, json::object(), {{"ja", 1}, {"ncp", 1}, {"jo", 7}});
    bindUaToInsert(load, past);
    EXPECT_TRUE(past.ua.qUnbound());
    EXPECT_EQ(sheet.bal, (std::vector<int32_t>{100, 99, 100}));

    // No row: nothing to bind.
    UaToInsert none = readUaToInsert(load, json::object(), {{"ja", 1}, {"ncp", 1}});
    bindUaToInsert(load, none);
    EXPECT_TRUE(none.ua.qUnbound());
    EXPECT_EQ(sheet.bal, (std::vector<int32_t>{100, 99, 100}));
}

// With no jue given, 70 pieces of UTTOPSPLITASYM derive the whole-unit entry. A given jue is
// returned when it fits the count and raises runtime_error when it does not.
TEST_F(UaToInsertTest, AnUnrecordedJueIsDerivedAndChecked) {
    EXPECT_EQ(uaToInsertJue(json::object(), 3, 70), static_cast<uint32_t>(fullJue(f.jeTopSplitAsym)));
    EXPECT_EQ(uaToInsertJue(json{{"jue", f.jueTopSplitLow}}, 3, 20), static_cast<uint32_t>(f.jueTopSplitLow));
    EXPECT_EQ(runtimeErrorText([&] { uaToInsertJue(json{{"jue", f.jueTopSplitLow}}, 3, 50); }),
              "BaEdit uaToInsert jue does not match ncp");
}
