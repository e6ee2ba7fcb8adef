/*
 * Tests how UiOpReplay loads a replay log. The file is cut into lines, and comments, blanks and
 * lines not starting with a brace are skipped but still counted. Each record line is repaired,
 * parsed under a depth limit, normalised and written back as compact JSON, or kept as written when
 * it does not parse. The LogLoading fixture sets a fixed running account profile, restores the
 * earlier one afterwards, and writes each log into its own TestFolder. Free tests cover
 * repairLegacyReplayLine, versionInTitle, normalizeSessionStart and replayRecordOf directly, and
 * the load tests check that those steps reach the stored text. Cases with 50,000–100,000
 * characters check that nothing recurses per character or per level, and the pipe tests use a
 * timeout so that a blocked open fails rather than hangs.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <optional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "config/account_profile.h"
#include "core/text.h"
#include "replay/engine/engine.h"
#include "support/scoped_state.h"
#include "workbook/test_folder.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The three-byte UTF-8 byte-order mark. The cases below show the loader drops it at the start of
// any line, not only at the start of the file.
const std::string kBom = "\xEF\xBB\xBF";

// load takes a WStr, so the native narrow path is passed through UTF-8. On the POSIX systems these
// tests rely on (mkfifo, open), that narrow form is the bytes as stored.
WStr pathW(const fs::path& p) { return utf8ToWStr(p.string()); }

// The texts of the loaded records, in order.
std::vector<std::string> textsOf(const UiOpReplay& replay) {
    // Copies each kept text so that a whole sequence, including its order and count, compares in
    // one EXPECT_EQ.
    std::vector<std::string> texts;
    for (const ReplayRecord& record : replay.records) texts.push_back(record.text);
    return texts;
}

// The running program: account quav at version 5.4.6.
class LogLoading : public ::testing::Test {
protected:
    // normalizeSessionStart compares records against this account code and version, and writes
    // this title into a garbled or empty appTitle. Every expected SessionStart value below depends
    // on these three fields.
    void SetUp() override {
        theAccountProfile = AccountProfile();
        theAccountProfile.code = u"quav";
        theAccountProfile.version = u"5.4.6";
        theAccountProfile.title = u"Quav 装箱 5.4.6";
    }

    // Writes the bytes as the log and loads it.
    bool loadBytes(UiOpReplay& replay, const std::string& bytes) {
        // Each call overwrites the same file, so a loop of cases can reuse one fixture.
        writeText(logFile(), bytes);
        // The result is the load's own flag: false for no record line or no readable file (see the
        // tests below).
        return replay.load(pathW(logFile()));
    }
    // The manifest is looked up beside this file, so manifest.json in folder_ belongs to this log.
    fs::path logFile() const { return folder_ / "replay_log.txt"; }

    // Member initialisers run when the fixture is built, before SetUp. So this snapshots the
    // global as it was before SetUp changed it, and puts it back when the fixture is destroyed.
    ScopedRestore<AccountProfile> profile_{theAccountProfile};
    TestFolder folder_;
};

TEST_F(LogLoading, LinesAreCutAtLineFeedsAndCountedWhateverTheyHold) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> records;
        std::vector<int32_t> lines;
    };
    const std::vector<Case> cases = {
        {"bare line feeds", "{\"a\":1}\n{\"b\":2}\n", {"{\"a\":1}", "{\"b\":2}"}, {1, 2}},
        {"windows line ends", "{\"a\":1}\r\n{\"b\":2}\r\n", {"{\"a\":1}", "{\"b\":2}"}, {1, 2}},
        {"last line without a line feed", "{\"a\":1}\n{\"b\":2}", {"{\"a\":1}", "{\"b\":2}"}, {1, 2}},
        {"a byte-order mark at the start", kBom + "{\"a\":1}\n", {"{\"a\":1}"}, {1}},
        {"a byte-order mark on a later line", "{\"a\":1}\n" + kBom + "{\"b\":2}\n", {"{\"a\":1}", "{\"b\":2}"}, {1, 2}},
        {"a line that is only a byte-order mark", kBom + "\n" + kBom + "\r\n{\"a\":1}\n", {"{\"a\":1}"}, {3}},
        {"comments and blank lines counted",
         "# 2026-01-01_10:00:00 session\n\n   \n# note\n{\"a\":1}\n",
         {"{\"a\":1}"},
         {5}},
        {"leading blanks before the brace", "  \t{\"a\":1}\n", {"{\"a\":1}"}, {1}},
        {"text that does not begin with a brace", "x{\"a\":1}\n[1,2]\n{\"b\":2}\n", {"{\"b\":2}"}, {3}},
        {"blank lines at the end", "{\"a\":1}\n\n\n", {"{\"a\":1}"}, {1}},
        {"only one carriage return is cut", "{bad}\r\r\n{\"b\":2}", {"{bad}\r", "{\"b\":2}"}, {1, 2}},
    };
    // A fresh engine per case, so no records carry over from the case before.
    for (const Case& c : cases) {
        UiOpReplay replay;
        EXPECT_TRUE(loadBytes(replay, c.bytes)) << c.name;
        EXPECT_EQ(textsOf(replay), c.records) << c.name;
        // recordLines runs parallel to records and holds 1-based file line numbers.
        EXPECT_EQ(replay.recordLines, c.lines) << c.name;
    }
}

TEST_F(LogLoading, RecordsAreKeptAsCompactJsonInKeyOrder) {
    UiOpReplay replay;
    ASSERT_TRUE(loadBytes(replay,
                          "{ \"type\" : \"UiOp\", \"op\":\"ClickBlock\",\n"
                          "{\"z\": [1, 2.5, true], \"a\": {\"y\":\"箱\", \"b\": null}}\n"));
    // The first line is not JSON (cut by the line feed) and stays as it is.
    ASSERT_EQ(replay.records.size(), 2u);
    // The line feed cuts this object short, so it does not parse and keeps its spaces as written.
    EXPECT_EQ(replay.records[0].text, "{ \"type\" : \"UiOp\", \"op\":\"ClickBlock\",");
    // nlohmann's default object type is a sorted map, so the dump lists keys alphabetically at
    // every depth ("a" before "z", "b" before "y"). It has no spaces and writes the non-ASCII
    // character unescaped.
    EXPECT_EQ(replay.records[1].text, "{\"a\":{\"b\":null,\"y\":\"箱\"},\"z\":[1,2.5,true]}");
}

// A record's value is what its kept text parses into (the repaired,
// normalised record), made at the first read and the same value at every read
// after it; a line that does not parse has none, and each read says why.
TEST_F(LogLoading, ARecordsValueIsItsTextParsedOnce) {
    UiOpReplay replay;
    ASSERT_TRUE(loadBytes(replay,
                          "{ \"type\":\"UiOp\", \"op\":\"SetArtQty\", \"args\":{\"ncp\": }}\n"
                          "{\"type\":\"SessionStart\",\"account\":\"quav\",\"appTitle\":\"\",\"accountVersion\":\"\"}\n"
                          "{\"v\":123456789012345678901234567890, \"w\":-0.5}\n"
                          "{\"ncp\": ,oops}\n"));
    ASSERT_EQ(replay.records.size(), 4u);
    // The integer too large for 64 bits parses as the double 1.2345678901234568e29. The empty
    // SessionStart fields take the running version and title from SetUp.
    const json expected[] = {
        {{"type", "UiOp"}, {"op", "SetArtQty"}, {"args", {{"ncp", 0}}}},
        {{"type", "SessionStart"}, {"account", "quav"}, {"appTitle", "Quav 装箱 5.4.6"}, {"accountVersion", "5.4.6"}},
        {{"v", 1.2345678901234568e29}, {"w", -0.5}},
    };
    for (size_t i = 0; i < 3; ++i) {
        // A null value before any read shows that loading stores text only and parsing happens on
        // demand.
        EXPECT_EQ(replay.records[i].value, nullptr) << "no value before the first read, " << i;
        const std::shared_ptr<const json> value = recordValue(replay.records[i]);
        ASSERT_NE(value, nullptr) << i;
        EXPECT_EQ(*value, expected[i]) << i;
        // The kept text parses back to the same value, so the stored compact text round-trips.
        EXPECT_EQ(*value, json::parse(replay.records[i].text)) << i;
        // The same shared_ptr comes back, not an equal copy, so the value is cached after the
        // first read.
        EXPECT_EQ(recordValue(replay.records[i]), value) << "parsed once, " << i;
    }
    EXPECT_EQ(replay.records[3].text, "{\"ncp\": ,oops}");
    // A failing line throws at each read and never caches anything, so each read reports the
    // reason again.
    EXPECT_THROW(recordValue(replay.records[3]), json::parse_error);
    EXPECT_THROW(recordValue(replay.records[3]), json::parse_error);
    EXPECT_EQ(replay.records[3].value, nullptr);
}

// A run lets go of each value once it has passed its record.
TEST_F(LogLoading, ARunLetsGoOfTheValuesItHasPassed) {
    UiOpReplay replay;
    // Two SessionEnd records apply and the unknown "Bogus" type fails. The failing record must
    // release its value too.
    ASSERT_TRUE(loadBytes(replay, "{\"type\":\"SessionEnd\"}\n{\"type\":\"SessionEnd\"}\n{\"type\":\"Bogus\"}\n"));
    const ReplayRunResult result = replay.replayAll(true);
    EXPECT_EQ(result.applied, 2u);
    EXPECT_EQ(result.failed, 1u);
    // Every record, including the failed one, ends with no cached value after the run.
    for (const ReplayRecord& record : replay.records) EXPECT_EQ(record.value, nullptr) << record.text;
}

TEST_F(LogLoading, ALineThatDoesNotParseIsKeptAsWrittenBeforeRepair) {
    // The carriage return and the byte-order mark go; the repair of the
    // empty "ncp" does not reach the stored text.
    UiOpReplay replay;
    // The byte-order mark and CR are removed before storing. The line still fails after the "ncp"
    // repair, so the stored text is the pre-repair form.
    ASSERT_TRUE(loadBytes(replay, kBom + "{\"ncp\": ,oops}\r\n" + "{\"type\":\"SessionEnd\"}\n"));
    ASSERT_EQ(replay.records.size(), 2u);
    EXPECT_EQ(replay.records[0].text, "{\"ncp\": ,oops}");
    EXPECT_EQ(replay.records[1].text, "{\"type\":\"SessionEnd\"}");
    EXPECT_EQ(replay.recordLines, (std::vector<int32_t>{1, 2}));
}

TEST_F(LogLoading, ALineWithRawControlCharactersOrBadUtf8IsKeptRaw) {
    // A raw tab inside a JSON string and an invalid UTF-8 byte pair both make parsing fail, so
    // each line must come back byte for byte.
    const std::vector<std::string> lines = {
        std::string("{\"a\":\"tab\there\"}"),
        std::string("{\"a\":\"\xC3\x28\"}"),
    };
    for (const std::string& line : lines) {
        UiOpReplay replay;
        ASSERT_TRUE(loadBytes(replay, line + "\n"));
        ASSERT_EQ(replay.records.size(), 1u);
        EXPECT_EQ(replay.records[0].text, line);
    }
}

TEST_F(LogLoading, NoRecordLineOrNoFileGivesFalseAndAnEmptyEngine) {
    // Empty, blanks, a comment, a lone mark, a mark with CRLF and blanks, and a line starting with
    // '[' each hold no record.
    const std::vector<std::string> contents = {"", "\n\n", "# only a comment\n", kBom, kBom + "\r\n  \n", "[1]\n"};
    for (const std::string& bytes : contents) {
        UiOpReplay replay;
        // Stale records and cursor are set first, so the test shows a failed load still clears
        // them.
        replay.records = {replayRecordOf("{\"left\":1}")};
        replay.cursor = 4;
        EXPECT_FALSE(loadBytes(replay, bytes)) << bytes;
        EXPECT_TRUE(replay.records.empty());
        EXPECT_TRUE(replay.recordLines.empty());
        EXPECT_EQ(replay.cursor, 0u);
    }
    UiOpReplay replay;
    EXPECT_FALSE(replay.load(pathW(folder_ / "missing.txt")));
    // A directory opens as a path but yields no lines, so it also gives false.
    EXPECT_FALSE(replay.load(pathW(folder_.path())));  // a folder holds no records
}

TEST_F(LogLoading, ALoadStartsFromScratchButKeepsTheHostHooks) {
    UiOpReplay replay;
    int observed = 0;
    // The two host hooks are the only state that is expected to survive a load; every field set
    // below is expected to be reset.
    replay.stepObserver = [&](int32_t, int32_t, const std::string&, const std::string&) { ++observed; };
    replay.hostOpHandler = [](const std::string&, const json&) { return true; };
    replay.cursor = 3;
    replay.runResult.applied = 5;
    replay.runResult.firstFailedIndex = 2;
    replay.sessionStarted = true;
    replay.orderFile = u"o.xlsx";
    replay.orderSheetIndex = 2;
    replay.skuQtyFile = u"s.xlsx";
    replay.skuQtySheetIndex = 1;
    replay.recordedBuild = u"{}";
    replay.bundleVersion = u"9.9";
    replay.displayEnv = u"{}";
    replay.currentType = "UiOp";
    replay.lastOp = "ClickBlock";
    replay.currentStepId = 7;
    replay.pageMap[5] = 6;

    // The load succeeds on a single SessionEnd line, so the resets below happen on the success
    // path.
    ASSERT_TRUE(loadBytes(replay, "{\"type\":\"SessionEnd\"}\n"));
    EXPECT_EQ(replay.cursor, 0u);
    EXPECT_EQ(replay.runResult.applied, 0u);
    // -1 is the "no failure yet" value of firstFailedIndex.
    EXPECT_EQ(replay.runResult.firstFailedIndex, -1);
    EXPECT_FALSE(replay.sessionStarted);
    EXPECT_TRUE(replay.orderFile.empty());
    EXPECT_EQ(replay.orderSheetIndex, 0);
    EXPECT_TRUE(replay.skuQtyFile.empty());
    EXPECT_EQ(replay.skuQtySheetIndex, 0);
    EXPECT_TRUE(replay.recordedBuild.empty());
    EXPECT_TRUE(replay.bundleVersion.empty());  // a loose log has no manifest
    EXPECT_TRUE(replay.displayEnv.empty());
    EXPECT_TRUE(replay.currentType.empty());
    EXPECT_TRUE(replay.lastOp.empty());
    EXPECT_EQ(replay.currentStepId, 0);
    EXPECT_TRUE(replay.pageMap.empty());
    ASSERT_TRUE(replay.stepObserver);
    ASSERT_TRUE(replay.hostOpHandler);
    // logPath records the loaded path, which later failure messages and manifest lookup can rely
    // on.
    EXPECT_EQ(replay.logPath, pathW(logFile()));
}

TEST_F(LogLoading, TheBundleVersionComesFromTheManifestBesideTheLog) {
    struct Case {
        std::string manifest;  // empty: no manifest
        WStr version;
    };
    // bundleVersion must be a JSON string; a number, a missing key or broken JSON gives an empty
    // version. A byte-order mark before the manifest is allowed.
    const std::vector<Case> cases = {
        {"{\"bundleVersion\":\"1.1\",\"status\":\"open\"}", u"1.1"},
        {kBom + "{\"bundleVersion\":\"1.0\"}", u"1.0"},
        {"{\"bundleVersion\":11}", u""},
        {"{\"status\":\"open\"}", u""},
        {"{broken", u""},
        {"", u""},
        // A manifest nested 100,000 levels deep is read and let go without
        // a walk that takes a level of the stack per level.
        {"{\"bundleVersion\":\"1.1\",\"x\":" + std::string(100000, '[') + std::string(100000, ']') + "}", u"1.1"},
    };
    for (const Case& c : cases) {
        // A fresh folder per case keeps one case's manifest away from the next case.
        TestFolder bundle;
        // An empty string means no file is written at all, not an empty manifest.
        if (!c.manifest.empty()) writeText(bundle / "manifest.json", c.manifest);
        writeText(bundle / "replay_log.txt", "{\"type\":\"SessionEnd\"}\n");
        UiOpReplay replay;
        ASSERT_TRUE(replay.load(pathW(bundle / "replay_log.txt"))) << c.manifest.substr(0, 80);
        EXPECT_EQ(replay.bundleVersion, c.version) << c.manifest.substr(0, 80);
    }
}

TEST_F(LogLoading, ARelativePathIsResolvedAgainstTheWorkingFolder) {
    writeText(folder_ / "logs" / "replay_log.txt", "{\"type\":\"SessionEnd\"}\n");
    // Relative load paths resolve against this working folder for the scope's lifetime.
    WorkingFolderScope here(folder_.path());
    UiOpReplay replay;
    ASSERT_TRUE(replay.load(u"logs/replay_log.txt"));
    // weakly_canonical resolves symlinks and dot parts, so the comparison holds even if the
    // temporary folder's path passes through a symlink.
    EXPECT_EQ(fs::path(wstrToUtf8(replay.logPath)),
              fs::weakly_canonical(folder_.path() / "logs" / "replay_log.txt"));
}

TEST(RepairLegacyReplayLine, EmptyNumbersBecomeZeroAndNothingElseChanges) {
    struct Case {
        std::string line;
        std::string repaired;
    };
    // Only sheetIndex, ncp, horizontal, vertical and orderPackIndex are repaired, and only when
    // the key matches exactly and its value is empty up to a comma or closing brace. The repaired
    // place loses its blanks around the colon ("ncp" :<tab>, becomes "ncp":0). Untouched places
    // such as "ncp" :3 keep theirs.
    const std::vector<Case> cases = {
        {R"({"args":{"sheetIndex": }})", R"({"args":{"sheetIndex":0}})"},
        {R"({"args":{"sheetIndex":,"file":"o.xlsx"}})", R"({"args":{"sheetIndex":0,"file":"o.xlsx"}})"},
        {R"({"ncp":3,"ja":1})", R"({"ncp":3,"ja":1})"},
        {R"({"ncp" :	,"ja":1})", R"({"ncp":0,"ja":1})"},
        {R"({"horizontal":,"vertical":})", R"({"horizontal":0,"vertical":0})"},
        {R"({"orderPackIndex"  :  })", R"({"orderPackIndex":0})"},
        {R"({"a":{"ncp":},"b":{"ncp":}})", R"({"a":{"ncp":0},"b":{"ncp":0}})"},
        // Other keys, values present, or a key not followed by comma or
        // brace stay as they are.
        {R"({"count":,"x":1})", R"({"count":,"x":1})"},
        {R"({"sheetIndex":"2"})", R"({"sheetIndex":"2"})"},
        {R"({"ncp": ])", R"({"ncp": ])"},
        {R"({"xncp":})", R"({"xncp":})"},
        {R"({"name":"装箱","ncp":})", R"({"name":"装箱","ncp":0})"},
        {"", ""},
        // Long runs of blanks on either side of the colon: each blank is one
        // more step of the search, never one more level of the stack.
        {"{\"ncp\"" + std::string(50000, ' ') + ":}", R"({"ncp":0})"},
        {"{\"vertical\":" + std::string(50000, '\t') + ",\"x\":1}", R"({"vertical":0,"x":1})"},
        {"{\"ncp\"" + std::string(50000, ' ') + ":" + std::string(50000, '\n') + "3}",
         "{\"ncp\"" + std::string(50000, ' ') + ":" + std::string(50000, '\n') + "3}"},
        // Every blank counts, and each place is repaired on its own.
        {"{\"sheetIndex\"\v\f\r:\t\n }", R"({"sheetIndex":0})"},
        {R"({"ncp":,"ncp":,"ncp" :3,"ncp" : })", R"({"ncp":0,"ncp":0,"ncp" :3,"ncp":0})"},
    };
    // The substring keeps failure messages short for the 50,000-character cases.
    for (const Case& c : cases) EXPECT_EQ(repairLegacyReplayLine(c.line), c.repaired) << c.line.substr(0, 80);
}

TEST_F(LogLoading, RepairedLinesParseAndAreStoredWithTheirZeros) {
    UiOpReplay replay;
    ASSERT_TRUE(loadBytes(replay,
                          "{\"type\":\"UiOp\",\"op\":\"SelectOrderFile\",\"args\":{\"file\":\"o.xlsx\",\"sheetIndex\": }}\n"
                          "{\"type\":\"UiOp\",\"op\":\"SetArtQty\",\"args\":{\"ncp\":3}}\n"));
    // The repaired zero shows up in the compact, key-sorted text, unlike a line that still fails
    // after repair.
    EXPECT_EQ(replay.records[0].text,
              "{\"args\":{\"file\":\"o.xlsx\",\"sheetIndex\":0},\"op\":\"SelectOrderFile\",\"type\":\"UiOp\"}");
    EXPECT_EQ(replay.records[1].text, "{\"args\":{\"ncp\":3},\"op\":\"SetArtQty\",\"type\":\"UiOp\"}");
}

TEST(VersionInTitle, TheFirstDottedNumber) {
    struct Case {
        std::string title;
        std::optional<std::string> version;
    };
    // A version is digits, then one or more dot-plus-digits groups, and the first such run wins.
    // Letters after it end it ("10.0b" gives "10.0"), and a double dot stops it ("1.2..3" gives
    // "1.2"). A dot needs a digit on both sides ("3." and ".5" give nothing), and dash-separated
    // numbers never count.
    const std::vector<Case> cases = {
        {"Quav 装箱 3.4.14", "3.4.14"},
        {"v5.4 build 7.1.2", "5.4"},
        {"1.2.3.4", "1.2.3.4"},
        {"release 10.0b", "10.0"},
        {"3. and 4", std::nullopt},
        {".5", std::nullopt},
        {"version 12", std::nullopt},
        {"", std::nullopt},
        {"2026-01-01 x9.9", "9.9"},
        {"1.2..3", "1.2"},
        // Long runs of digits and of dotted parts, searched without a level
        // of the stack per character.
        {std::string(100000, '7') + ".2 x", std::string(100000, '7') + ".2"},
        {"v" + std::string(100000, '7') + " 1.0", "1.0"},
        {[] {
             // Builds "build " followed by 50,000 "1." groups and an "x"; the trailing dot has no
             // digit after it.
             std::string t = "build ";
             for (int i = 0; i < 50000; ++i) t += "1.";
             return t + "x";
         }(),
         [] {
             std::string v;
             for (int i = 0; i < 50000; ++i) v += "1.";
             // The version drops that trailing dot, so it is 50,000 ones joined by 49,999 dots.
             v.pop_back();
             return v;
         }()},
    };
    for (const Case& c : cases) EXPECT_EQ(versionInTitle(c.title), c.version) << c.title.substr(0, 80);
}

TEST_F(LogLoading, SessionStartIdentityIsBroughtUpToTheRunningProgram) {
    const std::string running = "Quav 装箱 5.4.6";
    struct Case {
        const char* name;
        json record;
        json expected;
    };
    // A non-text identity member leaves the record untouched, and so does any type other than
    // SessionStart. A version found in the title fills accountVersion. With none found, the
    // running account (matched case-sensitively) takes the running version. The running title
    // replaces appTitle only for the running account at the running version, when the title is
    // empty, missing, or holds one of æ, é, å or ç.
    const std::vector<Case> cases = {
        {"version from the title comes first",
         {{"type", "SessionStart"}, {"account", "quav"}, {"accountVersion", ""}, {"appTitle", "Quav 3.4.14"}},
         {{"type", "SessionStart"}, {"account", "quav"}, {"accountVersion", "3.4.14"}, {"appTitle", "Quav 3.4.14"}}},
        {"no version anywhere takes the running one",
         {{"type", "SessionStart"}, {"account", "quav"}, {"appTitle", "Quav"}},
         {{"type", "SessionStart"}, {"account", "quav"}, {"accountVersion", "5.4.6"}, {"appTitle", "Quav"}}},
        {"a garbled title of the running version",
         {{"type", "SessionStart"}, {"account", "quav"}, {"accountVersion", "5.4.6"}, {"appTitle", "Quav \u00e6\u00a3 5.4.6"}},
         {{"type", "SessionStart"}, {"account", "quav"}, {"accountVersion", "5.4.6"}, {"appTitle", running}}},
        {"each of the four garbling letters: e acute",
         {{"type", "SessionStart"}, {"account", "quav"}, {"accountVersion", "5.4.6"}, {"appTitle", "x\u00e9"}},
         {{"type", "SessionStart"}, {"account", "quav"}, {"accountVersion", "5.4.6"}, {"appTitle", running}}},
        {"a ring",
         {{"type", "SessionStart"}, {"account", "quav"}, {"accountVersion", "5.4.6"}, {"appTitle", "\u00e5"}},
         {{"type", "SessionStart"}, {"account", "quav"}, {"accountVersion", "5.4.6"}, {"appTitle", running}}},
        {"c cedilla",
         {{"type", "SessionStart"}, {"account", "quav"}, {"accountVersion", "5.4.6"}, {"appTitle", "\u00e7"}},
         {{"type", "SessionStart"}, {"account", "quav"}, {"accountVersion", "5.4.6"}, {"appTitle", running}}},
        {"another Latin letter is no sign",
         {{"type", "SessionStart"}, {"account", "quav"}, {"accountVersion", "5.4.6"}, {"appTitle", "\u00fc"}},
         {{"type", "SessionStart"}, {"account", "quav"}, {"accountVersion", "5.4.6"}, {"appTitle", "\u00fc"}}},
        {"an empty title of the running version",
         {{"type", "SessionStart"}, {"account", "quav"}, {"accountVersion", "5.4.6"}, {"appTitle", ""}},
         {{"type", "SessionStart"}, {"account", "quav"}, {"accountVersion", "5.4.6"}, {"appTitle", running}}},
        {"a missing title of the running account and no version",
         {{"type", "SessionStart"}, {"account", "quav"}},
         {{"type", "SessionStart"}, {"account", "quav"}, {"accountVersion", "5.4.6"}, {"appTitle", running}}},
        {"a garbled title of another version stays",
         {{"type", "SessionStart"}, {"account", "quav"}, {"accountVersion", "5.4.5"}, {"appTitle", "\u00e6"}},
         {{"type", "SessionStart"}, {"account", "quav"}, {"accountVersion", "5.4.5"}, {"appTitle", "\u00e6"}}},
        {"another account keeps its title and takes its title's version",
         {{"type", "SessionStart"}, {"account", "h7"}, {"appTitle", "H7 \u00e6 2.1"}},
         {{"type", "SessionStart"}, {"account", "h7"}, {"accountVersion", "2.1"}, {"appTitle", "H7 \u00e6 2.1"}}},
        {"no account: only the version from the title",
         {{"type", "SessionStart"}, {"appTitle", "\u00e6 5.4.6"}},
         {{"type", "SessionStart"}, {"accountVersion", "5.4.6"}, {"appTitle", "\u00e6 5.4.6"}}},
        {"account case matters",
         {{"type", "SessionStart"}, {"account", "QUAV"}, {"accountVersion", "5.4.6"}, {"appTitle", ""}},
         {{"type", "SessionStart"}, {"account", "QUAV"}, {"accountVersion", "5.4.6"}, {"appTitle", ""}}},
        {"other record types are left alone",
         {{"type", "UiOp"}, {"account", "quav"}, {"appTitle", "\u00e6 1.2"}},
         {{"type", "UiOp"}, {"account", "quav"}, {"appTitle", "\u00e6 1.2"}}},
        {"an identity member that is not text leaves the record as recorded",
         {{"type", "SessionStart"}, {"account", "quav"}, {"accountVersion", 546}, {"appTitle", "\u00e6 1.2"}},
         {{"type", "SessionStart"}, {"account", "quav"}, {"accountVersion", 546}, {"appTitle", "\u00e6 1.2"}}},
    };
    for (const Case& c : cases) {
        json record = c.record;
        // Works on the record in place, so each case copies its input first.
        normalizeSessionStart(record);
        EXPECT_EQ(record, c.expected) << c.name;
    }
}

TEST_F(LogLoading, LoadingNormalisesSessionStartRecords) {
    UiOpReplay replay;
    // Both lines go through the same normalisation as normalizeSessionStart during load.
    ASSERT_TRUE(loadBytes(replay,
                          "{\"type\":\"SessionStart\",\"account\":\"quav\",\"appTitle\":\"\xC3\xA6\xC2\xA3 3.4.14\"}\n"
                          "{\"type\":\"SessionStart\",\"account\":\"h7\",\"appTitle\":\"\xC3\xA6\"}\n"));
    // The title's version 3.4.14 fills accountVersion. It is not the running version, so the
    // garbled title stays.
    EXPECT_EQ(replay.records[0].text,
              "{\"account\":\"quav\",\"accountVersion\":\"3.4.14\",\"appTitle\":\"\xC3\xA6\xC2\xA3 3.4.14\","
              "\"type\":\"SessionStart\"}");
    // Another account with no version in its title gains no accountVersion; only its key order
    // changes.
    EXPECT_EQ(replay.records[1].text, "{\"account\":\"h7\",\"appTitle\":\"\xC3\xA6\",\"type\":\"SessionStart\"}");
}

// A log of lines that would take one level of the stack per character or
// per level of nesting, if read that way, loads; the repaired line parses.
TEST_F(LogLoading, ALineOfFiftyThousandBlanksIsRepaired) {
    UiOpReplay replay;
    // Repair handles 50,000 blanks before the colon. The parsed value is dumped again, so the
    // blanks do not reach the kept text.
    ASSERT_TRUE(loadBytes(replay, "{\"ncp\"" + std::string(50000, ' ') + ":}\n{\"type\":\"SessionEnd\"}\n"));
    EXPECT_EQ(textsOf(replay), (std::vector<std::string>{"{\"ncp\":0}", "{\"type\":\"SessionEnd\"}"}));
    EXPECT_EQ(replay.recordLines, (std::vector<int32_t>{1, 2}));
}

// The record {"type":"X","v":[[...]]} with the given number of levels (the
// record itself is the first), written with blanks so that the kept text
// shows whether it was written back compactly.
std::string nestedRecord(int levels, const std::string& blank) {
    // For example, levels 3 with a blank of " " gives {"type":"X", "v": [ [ ]]}, and with "" it
    // gives {"type":"X","v":[[]]}, which equals the compact dump.
    const int arrays = levels - 1;
    std::string text = "{\"type\":\"X\"," + blank + "\"v\":" + blank;
    for (int i = 0; i < arrays; ++i) text += "[" + blank;
    for (int i = 0; i < arrays; ++i) text += "]";
    return text + "}";
}

TEST_F(LogLoading, ARecordNestedDeeperThanSixtyFourLevelsIsKeptAsWritten) {
    struct Case {
        int levels;
        bool compact;  // written back as compact JSON, else kept as written
    };
    // 64 levels is the deepest that parses and is compacted; 65 is kept as written. 100,000 checks
    // that the depth check does not recurse per level.
    for (const Case& c : std::vector<Case>{{2, true}, {64, true}, {65, false}, {100000, false}}) {
        const std::string line = nestedRecord(c.levels, " ");
        UiOpReplay replay;
        ASSERT_TRUE(loadBytes(replay, line + "\n{\"type\":\"SessionEnd\"}\n")) << c.levels;
        ASSERT_EQ(replay.records.size(), 2u) << c.levels;
        EXPECT_EQ(replay.records[0].text, c.compact ? nestedRecord(c.levels, "") : line) << c.levels;
        EXPECT_EQ(replay.records[1].text, "{\"type\":\"SessionEnd\"}") << c.levels;
        EXPECT_EQ(replay.recordLines, (std::vector<int32_t>{1, 2})) << c.levels;
    }
    // Brackets inside a text do not nest, after an escaped quote neither.
    const std::string text = "\"" + std::string(100, '[') + "\\\"" + std::string(100, '{') + "\"";
    UiOpReplay replay;
    ASSERT_TRUE(loadBytes(replay, "{\"v\": " + text + "}\n"));
    // The depth stays at 1, so the record parses and is compacted; the blank after the colon is
    // gone.
    EXPECT_EQ(textsOf(replay), std::vector<std::string>{"{\"v\":" + text + "}"});
}

// A record made from text alone reads the value parsing gives, or fails to.
TEST(ReplayRecordOf, ReadsAsAStepWould) {
    // A record built from text alone is read exactly as a loaded one would be.
    EXPECT_EQ(*recordValue(replayRecordOf("{\"type\":\"SessionEnd\", \"n\":[1]}")),
              (json{{"type", "SessionEnd"}, {"n", {1}}}));
    EXPECT_ANY_THROW(recordValue(replayRecordOf("{\"type\":")));
    // The 64-level limit also applies to reads, not only to loading.
    EXPECT_ANY_THROW(recordValue(replayRecordOf(nestedRecord(65, ""))));  // deeper than 64 levels
    EXPECT_ANY_THROW(recordValue(replayRecordOf("{\"v\":1e400}")));       // a number past the double range
}

TEST_F(LogLoading, AStepOfARecordNestedTooDeepFailsWithItsReason) {
    UiOpReplay replay;
    ASSERT_TRUE(loadBytes(replay, "# deep\n" + nestedRecord(100000, "") + "\n"));
    const ReplayRunResult result = replay.replayAll(true);
    EXPECT_EQ(result.applied, 0u);
    ASSERT_EQ(result.failures.size(), 1u);
    // The reason text comes from the depth check, and the step and file line numbers differ by the
    // skipped comment.
    EXPECT_EQ(wstrToUtf8(result.failures[0]), "Step 1 failed (file line 2): record nests deeper than 64 levels");
}

// Loads the log on a thread of its own and waits up to ten seconds for it
// (a load takes milliseconds). A load that waits on a named pipe instead is
// a failure: the pipes are then opened for writing and closed again, which
// ends the wait, so that the test ends rather than hanging.
std::optional<bool> loadWithin(UiOpReplay& replay, const fs::path& log, const std::vector<fs::path>& pipes) {
    std::promise<bool> loaded;
    std::future<bool> done = loaded.get_future();
    // The lambda captures by reference. That holds only because the thread is always joined below
    // before this function returns.
    std::thread loader([&] { loaded.set_value(replay.load(pathW(log))); });
    // Ten seconds is far above a normal load, so a timeout means the loader is blocked.
    const bool inTime = done.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    if (!inTime) {
        for (const fs::path& pipe : pipes) {
            // A non-blocking write-only open of a FIFO succeeds only while a reader has it open,
            // which lets a reader blocked in its open continue. Closing it then gives that reader
            // end-of-file. A negative fd means no reader was waiting and is ignored.
            const int fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) ::close(fd);
        }
    }
    // Joining is required even after a timeout, since destroying a joinable std::thread calls
    // std::terminate.
    loader.join();
    // nullopt marks a timeout, so a blocked load fails the EXPECT instead of passing as false.
    if (!inTime) return std::nullopt;
    return done.get();
}

TEST_F(LogLoading, ANamedPipeOrADeviceInPlaceOfTheLogIsNoLog) {
    const fs::path pipe = folder_ / "pipe" / "replay_log.txt";
    fs::create_directories(pipe.parent_path());
    // A FIFO stands where the log file would be. Opening it for reading with no writer would
    // block.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const fs::path device = folder_ / "device" / "replay_log.txt";
    fs::create_directories(device.parent_path());
    // /dev/zero is a character device that never reaches end-of-file, so reading it to the end
    // would never finish.
    fs::create_symlink("/dev/zero", device);

    for (const fs::path& log : {pipe, device}) {
        UiOpReplay replay;
        replay.records = {replayRecordOf("{\"left\":1}")};
        // Both must give false promptly and clear the stale record.
        EXPECT_EQ(loadWithin(replay, log, {pipe}), std::optional<bool>(false)) << log;
        EXPECT_TRUE(replay.records.empty()) << log;
    }
    // The load must leave the FIFO in place rather than replace or remove it.
    EXPECT_TRUE(fs::is_fifo(pipe));
}

TEST_F(LogLoading, ANamedPipeInPlaceOfTheManifestGivesNoBundleVersion) {
    const fs::path pipe = folder_ / "manifest.json";
    // Here the manifest, not the log, is a FIFO that would block a plain read.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    writeText(logFile(), "{\"type\":\"SessionEnd\"}\n");
    UiOpReplay replay;
    // A preset version shows the load clears bundleVersion even when the manifest cannot be read.
    replay.bundleVersion = u"9.9";
    // The log itself is ordinary, so the load still succeeds.
    EXPECT_EQ(loadWithin(replay, logFile(), {pipe}), std::optional<bool>(true));
    EXPECT_TRUE(replay.bundleVersion.empty());
    EXPECT_EQ(textsOf(replay), std::vector<std::string>{"{\"type\":\"SessionEnd\"}"});
}

}  // namespace
