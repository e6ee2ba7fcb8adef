/*
 * Checks how a recorded build identity, given as JSON text, is compared with the running one. Four
 * comparisons are covered: the fatal, diagnostic and exact lists of mismatching keys, single-key
 * comparison, exact match, and the rule for the dirty flag. The tests also cover pulling identity
 * members out of a manifest, lenient parsing of a JSON array, and the runtime identity text. The
 * cases show that the fatal list names only a different account, the diagnostic list adds version,
 * title, commit and a non-boolean dirty flag, and the exact list also names keys the recorded text
 * lacks; buildTimeUtc is never listed. Empty or unreadable text gives the single key buildInfo in
 * the exact list and nothing in the other two.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/text.h"
#include "session/build_compare.h"
#include "session/replay_manifest.h"

namespace {

using nlohmann::json;

// The running identity passed as the second argument in every case of the first test.
const char* const kRunning =
    R"({"account":"quav","accountVersion":"5.4.6","appTitle":"Quav 5.4.6","buildCommit":"abc1234",)"
    R"("buildDirty":false,"buildTimeUtc":"2025-05-30T06:15:00Z"})";

// An object that lacks keys shows them only in the exact list. For example, the
// account-and-version-only text lists appTitle, buildCommit and buildDirty there. A JSON array
// lists all five identity keys.
TEST(BuildMismatchKeys, TheThreeListsOfEachRecordedIdentity) {
    struct Case {
        const char* name;
        const char* recorded;
        const char16_t* fatal;
        const char16_t* diagnostic;
        const char16_t* exact;
    };
    const std::vector<Case> cases = {
        {"same account, newer version, title and commit",
         R"({"account":"quav","accountVersion":"5.4.2","appTitle":"Quav 5.4.2","buildCommit":"0ff1ce0",)"
         R"("buildDirty":false,"buildTimeUtc":"2025-05-30T06:15:00Z"})",
         u"[]", u"[\"accountVersion\",\"appTitle\",\"buildCommit\"]",
         u"[\"accountVersion\",\"appTitle\",\"buildCommit\"]"},
        {"another account",
         R"({"account":"forp","accountVersion":"5.4.6","appTitle":"Quav 5.4.6","buildCommit":"abc1234",)"
         R"("buildDirty":false})",
         u"[\"account\"]", u"[\"account\"]", u"[\"account\"]"},
        {"only account and version, both equal", R"({"account":"quav","accountVersion":"5.4.6"})", u"[]", u"[]",
         u"[\"appTitle\",\"buildCommit\",\"buildDirty\"]"},
        {"empty", "", u"[]", u"[]", u"[\"buildInfo\"]"},
        {"not JSON", "{account:quav", u"[]", u"[]", u"[\"buildInfo\"]"},
        {"dirty flag as text",
         R"({"account":"quav","accountVersion":"5.4.6","appTitle":"Quav 5.4.6","buildCommit":"abc1234",)"
         R"("buildDirty":"false"})",
         u"[]", u"[\"buildDirty\"]", u"[\"buildDirty\"]"},
        {"only the build time differs",
         R"({"account":"quav","accountVersion":"5.4.6","appTitle":"Quav 5.4.6","buildCommit":"abc1234",)"
         R"("buildDirty":false,"buildTimeUtc":"2026-01-01T00:00:00Z"})",
         u"[]", u"[]", u"[]"},
        {"not an object", R"(["quav"])", u"[]", u"[]",
         u"[\"account\",\"accountVersion\",\"appTitle\",\"buildCommit\",\"buildDirty\"]"},
    };
    const WStr running = utf8ToWStr(kRunning);
    for (const Case& c : cases) {
        const WStr recorded = utf8ToWStr(c.recorded);
        EXPECT_EQ(fatalBuildMismatchKeys(recorded, running), c.fatal) << c.name;
        EXPECT_EQ(diagnosticBuildMismatchKeys(recorded, running), c.diagnostic) << c.name;
        EXPECT_EQ(exactBuildMismatchKeys(recorded, running), c.exact) << c.name;
    }
    // An empty running text is read like an empty recorded one.
    EXPECT_EQ(fatalBuildMismatchKeys(running, u""), u"[]");
    // The exact list names buildInfo whichever of the two texts is empty.
    EXPECT_EQ(exactBuildMismatchKeys(running, u""), u"[\"buildInfo\"]");
}

// compareBuildKey appends the key to keys when the values differ. NaN against a number counts as
// equal, but NaN against the string "3" is listed, and 1 equals 1.0. A key missing from the
// running object is listed only when missingCounts is true, and so is a recorded value that is not
// an object.
TEST(CompareBuildKey, NaNAgainstANumberIsEqual) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        json recorded;
        json running;
        bool missingCounts;
        bool listed;
    };
    const std::vector<Case> cases = {
        {{{"k", nan}}, {{"k", 3}}, false, false},
        {{{"k", 2.5}}, {{"k", nan}}, false, false},
        {{{"k", nan}}, {{"k", "3"}}, false, true},
        {{{"k", 1}}, {{"k", 1.0}}, false, false},
        {{{"k", 1}}, {{"k", 2}}, false, true},
        {{{"k", 1}}, json::object(), false, false},
        {{{"k", 1}}, json::object(), true, true},
        {json::array(), {{"k", 1}}, true, true},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        json keys = json::array();
        compareBuildKey(cases[i].recorded, cases[i].running, "k", keys, cases[i].missingCounts);
        EXPECT_EQ(keys.size(), cases[i].listed ? 1u : 0u) << "case " << i;
    }
}

// An exact match needs all five members equal and both dirty flags to be the boolean false. That
// is why a dirty build never matches even itself, and a text with no flag never matches either.
TEST(ExactBuildMatch, IdenticalFiveMembersAndTwoCleanBuilds) {
    const char* const clean = R"({"account":"forp","accountVersion":"3.4.14","appTitle":"FORP 3.4.14",)"
                              R"("buildCommit":"abc","buildDirty":false})";
    const char* const dirty = R"({"account":"forp","accountVersion":"3.4.14","appTitle":"FORP 3.4.14",)"
                              R"("buildCommit":"abc","buildDirty":true})";
    const char* const otherTitle = R"({"account":"forp","accountVersion":"3.4.14","appTitle":"FORP",)"
                                   R"("buildCommit":"abc","buildDirty":false})";
    const char* const noFlag =
        R"({"account":"forp","accountVersion":"3.4.14","appTitle":"FORP 3.4.14","buildCommit":"abc"})";
    struct Case {
        const char* recorded;
        const char* running;
        bool exact;
    };
    const std::vector<Case> cases = {
        {clean, clean, true},   {clean, dirty, false}, {dirty, dirty, false}, {otherTitle, clean, false},
        {noFlag, noFlag, false}, {"", clean, false},    {clean, "{", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(exactBuildMatch(utf8ToWStr(c.recorded), utf8ToWStr(c.running)), c.exact)
            << c.recorded << " / " << c.running;
}

// Only the boolean false counts as clean. The text "false", the number 0, a missing key and a
// non-object are all treated as dirty or unknown.
TEST(BuildDirtyOrUnknown, OnlyTheBooleanFalseIsClean) {
    EXPECT_FALSE(buildDirtyOrUnknown(json{{"buildDirty", false}}));
    EXPECT_TRUE(buildDirtyOrUnknown(json{{"buildDirty", true}}));
    EXPECT_TRUE(buildDirtyOrUnknown(json{{"buildDirty", "false"}}));
    EXPECT_TRUE(buildDirtyOrUnknown(json{{"buildDirty", 0}}));
    EXPECT_TRUE(buildDirtyOrUnknown(json::object()));
    EXPECT_TRUE(buildDirtyOrUnknown(json::array()));
}

// Keeps only the identity members that are present and copies their values without checking them,
// so "odd" passes through. Other manifest members are dropped, and anything that is not an object
// gives an empty object.
TEST(ExtractBuildInfo, TheSixIdentityMembersOnly) {
    const json manifest = json::parse(R"({"account":"quav","appTitle":"Quav","buildDirty":"odd","buildTimeUtc":"t",)"
                                      R"("bundleVersion":"1.1","inputs":[],"sessionStatus":"open"})");
    EXPECT_EQ(extractBuildInfo(manifest),
              json::parse(R"({"account":"quav","appTitle":"Quav","buildDirty":"odd","buildTimeUtc":"t"})"));
    EXPECT_EQ(extractBuildInfo(json::array({manifest})), json::object());
    EXPECT_EQ(extractBuildInfo(json("quav")), json::object());
}

// Any text that does not parse to a JSON array gives an empty array, including objects, a bare
// string, null and broken text.
TEST(ParseJsonArrayOrEmpty, AnArrayOrNothing) {
    EXPECT_EQ(parseJsonArrayOrEmpty(u"[\"account\",1]"), json::parse(R"(["account",1])"));
    for (const char16_t* other : {u"", u"{}", u"\"account\"", u"[", u"null"})
        EXPECT_EQ(parseJsonArrayOrEmpty(other), json::array()) << wstrToUtf8(other);
}

// The runtime text is the compact dump of replayBuildInfo and holds six members; the bundle
// version is reported separately.
TEST(RuntimeBuildInfoText, TheCompactIdentityAndTheBundleVersion) {
    EXPECT_EQ(runtimeBuildInfoText(), utf8ToWStr(replayBuildInfo().dump()));
    EXPECT_EQ(json::parse(wstrToUtf8(runtimeBuildInfoText())).size(), 6u);
    EXPECT_EQ(replayBundleVersionText(), u"1.1");
}

}  // namespace
