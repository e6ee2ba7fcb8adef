/*
 * Checks the replay record log: how record text is JSON-escaped, how each record line begins, how
 * notes become "# " lines, and what logSessionStart leaves in replay_log.txt, manifest.json, the
 * state folder and input_trace.txt. Fixture tests call begin() first so a bundle folder exists.
 * theSettings.ui.qReplayLog and gReplayCurrentShipmentId steer what gets written, and
 * gReplayStepCounter shows how many records were counted. Further cases cover records switched
 * off, appends that fail, and calls made with no session open.
 */
#include <gtest/gtest.h>

#include <regex>
#include <thread>

#include "session/bundle_files.h"
#include "session/replay_capture.h"
#include "session/replay_manifest.h"
#include "session/replay_record_log.h"
#include "session/replay_session_fixture.h"
#include "session/step_counters.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Matches the stamp text used in notes and records: a four-digit year, two-digit month and day, an
// underscore, then hours, minutes and seconds joined by colons. It has no anchors because it is
// spliced into larger patterns.
const char* const kStamp = R"(\d{4}-\d\d-\d\d_\d\d:\d\d:\d\d)";

TEST(ReplayRecordText, EscapesWhatJsonNeedsAndKeepsChineseLiteral) {
    struct Case {
        WStr in, out;
    };
    const Case cases[] = {
        {u"plain", u"plain"},
        {u"say \"hi\"", u"say \\\"hi\\\""},
        {u"C:\\data\\quav", u"C:\\\\data\\\\quav"},
        {u"a\tb", u"a\\tb"},
        {u"a\nb\rc", u"a\\nb\\rc"},
        {u"装箱图", u"装箱图"},
        {u"bell\u0007", u"bell\\u0007"},  // other controls: a strict reader still accepts the line
        {u"", u""},
    };
    // The UTF-8 form of the input is streamed so a failure names its case.
    for (const Case& c : cases) EXPECT_EQ(jsonEscapeText(c.in), c.out) << wstrToUtf8(c.in);
}

// The head is an unclosed object prefix in the order v, stepId, timestamp, type; the record writer
// appends its own members and the closing brace.
TEST(ReplayRecordText, TheHeadHasTheStepIdOnlyWhenNotZero) {
    // A step id of 0 leaves the stepId member out entirely.
    EXPECT_EQ(replayRecordHead(u"SessionStart", u"2025-05-30_08:15:00", 0),
              u"{\"v\":1,\"timestamp\":\"2025-05-30_08:15:00\",\"type\":\"SessionStart\"");
    EXPECT_EQ(replayRecordHead(u"UiOp", u"2025-05-30_08:15:00", 12),
              u"{\"v\":1,\"stepId\":12,\"timestamp\":\"2025-05-30_08:15:00\",\"type\":\"UiOp\"");
}

TEST_F(ReplaySessionTest, NotesAreSplitIntoCommentLines) {
    struct Case {
        WStr text;
        std::vector<std::string> lines;
    };
    // Each newline-separated piece becomes "# " plus the piece. A trailing newline adds no extra
    // line, but an inner blank line gives a bare "# ". "\r\n" counts as one break, and empty text
    // writes nothing.
    const Case cases[] = {
        {u"a\n\nb\n", {"# a", "# ", "# b"}},
        {u"", {}},
        {u"one", {"# one"}},
        {u"x\r\ny", {"# x", "# y"}},
        {u"\n", {"# "}},
        {u"Excel文件：\nmasterdata.xlsx", {"# Excel文件：", "# masterdata.xlsx"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(wstrToUtf8(c.text));
        // Each case begins a new session, so every case reads its own fresh replay_log.txt;
        // lines() strips the byte-order mark that begin writes.
        begin();
        writeReplayNoteLines(c.text);
        EXPECT_EQ(lines(bundle() / "replay_log.txt"), c.lines);
    }
}

TEST_F(ReplaySessionTest, AReplayNoteIsStampedAndWrittenAlsoWithRecordsOff) {
    begin();
    // Records are switched off only after begin, yet the note below is still written.
    theSettings.ui.qReplayLog.value = false;
    replayNote(u"Boot::ExcelFiles", u"Excel文件：\na.xlsx");
    const auto got = lines(bundle() / "replay_log.txt");
    ASSERT_EQ(got.size(), 2u);
    // Only the first note line carries the stamp and ": " after "# "; the following lines carry
    // just "# ".
    EXPECT_TRUE(std::regex_match(got[0], std::regex(std::string("# ") + kStamp + ": Excel文件："))) << got[0];
    EXPECT_EQ(got[1], "# a.xlsx");
}

TEST_F(ReplaySessionTest, TheSessionStartRecordCarriesTheBuildAndTheSource) {
    const fs::path dir = begin();
    logSessionStart(u"Boot", u"inputs/masterdata_001.xlsx");

    const auto got = lines(dir / "replay_log.txt");
    ASSERT_EQ(got.size(), 2u);
    std::smatch note;
    // The note reads "# [stamp] Session Start: type - file". The capture group lifts the stamp so
    // the record on the next line can be checked against the same second.
    ASSERT_TRUE(std::regex_match(got[0], note,
                                 std::regex(std::string(R"(# \[()") + kStamp +
                                            R"()\] Session Start: Boot - inputs/masterdata_001\.xlsx)")))
        << got[0];
    const std::string stamp = note[1];
    // Members in their fixed order, no blanks.
    const std::string expectedStart = "{\"v\":1,\"stepId\":1,\"timestamp\":\"" + stamp +
                                      "\",\"type\":\"SessionStart\",\"sourceType\":\"Boot\","
                                      "\"sourceFile\":\"inputs/masterdata_001.xlsx\",\"bundleVersion\":\"1.1\","
                                      "\"account\":\"quav\",\"accountVersion\":\"5.4.6\","
                                      "\"appTitle\":\"Quav 装箱 5.4.6\",\"buildCommit\":\"" +
                                      buildCommitId() + "\",\"buildDirty\":false";
    // The fixed-order prefix is compared exactly, and then the tail. The build commit and build
    // time come from buildCommitId() and buildTimeUtc(), so the test does not hard-code them.
    EXPECT_EQ(got[1].substr(0, expectedStart.size()), expectedStart);
    EXPECT_EQ(got[1].substr(expectedStart.size()), ",\"buildTimeUtc\":\"" + buildTimeUtc() + "\"}");
    // Parsing the whole line proves the record is valid JSON as well as having the exact text.
    const json record = json::parse(got[1]);
    EXPECT_EQ(record["buildTimeUtc"], buildTimeUtc());

    // The record also updates the manifest: stepCount and lastStepId become 1, and the last record
    // fields take the type and the source type. lastShipmentId is absent because no shipment hook
    // is set here.
    const json m = manifestOnDisk();
    EXPECT_EQ(m["sourceType"], "Boot");
    EXPECT_EQ(m["sourceFile"], "inputs/masterdata_001.xlsx");
    EXPECT_EQ(m["stepCount"], 1);
    EXPECT_EQ(m["lastStepId"], 1);
    EXPECT_EQ(m["lastRecordType"], "SessionStart");
    EXPECT_EQ(m["lastRecordLabel"], "Boot");
    EXPECT_FALSE(m.contains("lastShipmentId"));
    ASSERT_EQ(m["states"].size(), 1u);
    // Snapshot names are the step id padded to four digits, then the record type and the label.
    EXPECT_EQ(m["states"][0]["bundlePath"], "state/0001_SessionStart_Boot.json");
    EXPECT_EQ(m["states"][0]["recordType"], "SessionStart");
    EXPECT_EQ(m["states"][0]["label"], "Boot");
    EXPECT_EQ(m["states"][0]["stepId"], 1);
    EXPECT_EQ(m["paths"]["inputTrace"], "input_trace.txt");

    // The state sidecar starts with the byte-order mark, so it is stripped before parsing.
    const std::string stateText = readText(dir / "state" / "0001_SessionStart_Boot.json");
    ASSERT_EQ(stateText.substr(0, 3), "\xEF\xBB\xBF");
    const json state = json::parse(stateText.substr(3));
    EXPECT_EQ(state["v"], 1);
    EXPECT_EQ(state["type"], "ReplayState");
    EXPECT_EQ(state["recordType"], "SessionStart");
    EXPECT_EQ(state["stepId"], 1);

    const auto trace = lines(dir / "input_trace.txt");
    ASSERT_EQ(trace.size(), 1u);
    // A trace line holds a 13-digit number, then "rec", the step id, the record type, " - " and
    // the same stamp as the record.
    EXPECT_TRUE(std::regex_match(trace[0], std::regex(R"(\d{13} rec 1 SessionStart - )" + stamp))) << trace[0];
}

// With records off, only the note is written. No step is counted, no state file or trace file
// appears, and the manifest still takes the source fields.
TEST_F(ReplaySessionTest, WithRecordsOffTheSessionStartLeavesOnlyItsNote) {
    const fs::path dir = begin();
    theSettings.ui.qReplayLog.value = false;
    logSessionStart(u"Boot", u"inputs/masterdata_001.xlsx");
    const auto got = lines(dir / "replay_log.txt");
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].rfind("# [", 0), 0u);
    EXPECT_EQ(gReplayStepCounter, 0u);
    const json m = manifestOnDisk();
    EXPECT_EQ(m["sourceType"], "Boot");  // the manifest fields are written all the same
    EXPECT_EQ(m["stepCount"], 0);
    EXPECT_FALSE(m.contains("lastStepId"));
    EXPECT_TRUE(fs::is_empty(dir / "state"));
    EXPECT_FALSE(fs::exists(dir / "input_trace.txt"));
}

TEST_F(ReplaySessionTest, StepIdsFollowTheRecordsAndTheShipmentHookNamesTheLastShipment) {
    const fs::path dir = begin();
    // The hook is consulted when records are written; the manifest keeps the id it returned for
    // the last one.
    gReplayCurrentShipmentId = [] { return WStr(u"SH-0042"); };
    logSessionStart(u"Boot", u"a.xlsx");
    logSessionStart(u"Reload", u"b.xlsx");
    // Cleared here because the fixture's teardown does not reset this hook.
    gReplayCurrentShipmentId = nullptr;
    const auto got = lines(dir / "replay_log.txt");
    // Each session start writes a note and then a record, so the records sit at indices 1 and 3.
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(json::parse(got[1])["stepId"], 1);
    EXPECT_EQ(json::parse(got[3])["stepId"], 2);
    const json m = manifestOnDisk();
    EXPECT_EQ(m["stepCount"], 2);
    EXPECT_EQ(m["lastRecordLabel"], "Reload");
    EXPECT_EQ(m["lastShipmentId"], "SH-0042");
    EXPECT_EQ(m["states"].size(), 2u);
    EXPECT_TRUE(fs::exists(dir / "state" / "0002_SessionStart_Reload.json"));
}

TEST_F(ReplaySessionTest, AFailingAppendIsOneCaptureIssueForTheWholeSession) {
    const fs::path dir = begin();
    fs::remove(dir / "replay_log.txt");
    // Removing the log file and putting a folder under the same name makes every later append
    // fail.
    fs::create_directory(dir / "replay_log.txt");  // appends now fail
    for (int i = 0; i < 3; ++i) writeReplayNoteLines(u"lost");
    logSessionStart(u"Boot", u"a.xlsx");
    const json m = manifestOnDisk();
    EXPECT_EQ(m["captureIncomplete"], true);
    // Three lost notes and one lost record still give a single issue entry, and captureIncomplete
    // turns true.
    ASSERT_EQ(m["captureIssues"].size(), 1u);
    EXPECT_EQ(m["captureIssues"][0]["issue"], "replay_log_write_error");
    // The detail is the log path in its native string form.
    EXPECT_EQ(m["captureIssues"][0]["detail"], (dir / "replay_log.txt").string());
    EXPECT_TRUE(std::regex_match(m["captureIssues"][0]["observedAt"].get<std::string>(), std::regex(kStamp)));
}

TEST_F(ReplaySessionTest, WithoutASessionNothingIsWrittenAnywhere) {
    // No begin() has run, so there is no bundle. The working folder is the empty test folder, so
    // any stray relative write would show up in it.
    WorkingFolderScope here(folder.path());
    logSessionStart(u"Boot", u"a.xlsx");
    replayNote(u"initSolver", u"Version: x");
    updateReplayStepCounters(u"UiOp", u"", 3, true);
    // With no session, writeReplayState returns an empty path and the step counter stays at 0.
    EXPECT_TRUE(writeReplayState(u"UiOp", u"", 3).empty());
    EXPECT_TRUE(fs::is_empty(folder.path()));
    EXPECT_EQ(gReplayStepCounter, 0u);
}

TEST_F(ReplaySessionTest, StateSnapshotNamesFollowStepTypeAndLabel) {
    begin();
    struct Case {
        WStr type, label;
        uint32_t step;
        std::string path;
    };
    // An empty label drops its part and the underscore before it. A step above 9999 simply takes
    // more digits. In "Move 装箱" the space and each of the two CJK characters become "_", giving
    // "Move___".
    const Case cases[] = {
        {u"UiOp", u"ClickBlock", 3, "state/0003_UiOp_ClickBlock.json"},
        {u"UaEdit", u"", 7, "state/0007_UaEdit.json"},
        {u"UiOp", u"Move 装箱", 10000, "state/10000_UiOp_Move___.json"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(wstrToUtf8(writeReplayState(c.type, c.label, c.step)), c.path);
        EXPECT_TRUE(fs::exists(bundle() / c.path)) << c.path;
    }
    // Step 0 yields no snapshot and an empty path.
    EXPECT_TRUE(writeReplayState(u"UiOp", u"x", 0).empty());
}

}  // namespace
