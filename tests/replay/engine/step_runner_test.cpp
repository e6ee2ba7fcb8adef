/*
 * Tests the replay runner that reads a replay log one record per line and applies each record as a
 * numbered step. UiOpReplay loads a file, keeps a cursor at the next record to apply, and runs
 * from there through run, replayAll, replayRecovery or a single step; each run returns a
 * ReplayRunResult with counts, per-step results and failure texts, and keeps it in runResult.
 * Comment and blank lines are not steps but still count toward the physical line number in failure
 * texts. The helpers recordStepId, recordTypeOf, qCtrLoadEditRecordType and replayStepFailureText
 * are tested on their own before the runner cases.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "config/account_profile.h"
#include "core/text.h"
#include "session/build_compare.h"
#include "replay/engine/engine.h"
#include "support/debug_log_capture.h"
#include "support/scoped_state.h"
#include "workbook/test_folder.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// A SessionStart whose account equals the profile set in SetUp, so the build check passes and
// later records count as inside a session.
const char* const kStart = R"({"type":"SessionStart","stepId":1,"account":"quav"})";

// A minimal record with only a type and a step id, e.g. rec("Bogus", 2) gives
// {"type":"Bogus","stepId":2}.
std::string rec(const std::string& type, int stepId) {
    return R"({"type":")" + type + R"(","stepId":)" + std::to_string(stepId) + "}";
}

// The step ids of the attempted steps in order, which shows both how ids were chosen and where a
// run stopped.
std::vector<int32_t> stepIdsOf(const ReplayRunResult& r) {
    std::vector<int32_t> ids;
    for (const ReplayStepResult& s : r.steps) ids.push_back(s.stepId);
    return ids;
}

// The running program: account quav at 5.4.6; each test loads its lines
// from a log file of its own.
class StepRunner : public ::testing::Test {
protected:
    // The build check compares the account code of a SessionStart with this profile, so every
    // runner test starts from account quav.
    void SetUp() override {
        theAccountProfile = AccountProfile();
        theAccountProfile.code = u"quav";
        theAccountProfile.version = u"5.4.6";
        theAccountProfile.title = u"Quav 装箱 5.4.6";
    }

    // Each call overwrites the same replay_log.txt, joining the lines with newlines; an ASSERT
    // here only leaves this helper, not the calling test.
    void loadLines(UiOpReplay& replay, const std::vector<std::string>& lines) {
        std::string bytes;
        for (const std::string& line : lines) bytes += line + "\n";
        writeText(folder_ / "replay_log.txt", bytes);
        ASSERT_TRUE(replay.load(utf8ToWStr((folder_ / "replay_log.txt").string())));
    }

    // Puts back the global profile that SetUp overwrote once the test ends.
    ScopedRestore<AccountProfile> profile_{theAccountProfile};
    TestFolder folder_;
};

// The record's stepId is used only when it is a JSON integer from 1 to INT32_MAX; zero, negatives,
// floats such as 7.0, strings, null, booleans and a missing key all fall back to the second
// argument.
TEST(RecordStepId, APositiveWholeNumberElseThePosition) {
    struct Case {
        const char* record;
        int32_t expected;
    };
    const std::vector<Case> cases = {
        {R"({"stepId":7})", 7},
        {R"({"stepId":0})", 4},
        {R"({"stepId":-2})", 4},
        {R"({"stepId":7.0})", 4},
        {R"({"stepId":"7"})", 4},
        {R"({"stepId":null})", 4},
        {R"({"stepId":true})", 4},
        {R"({})", 4},
        {R"({"stepId":2147483647})", 2147483647},
        // Beyond 32 bits the id would wrap into another step's id.
        {R"({"stepId":2147483648})", 4},
        {R"({"stepId":4294967297})", 4},
        {R"({"stepId":18446744073709551615})", 4},
        {R"({"stepId":-4294967295})", 4},
    };
    // A non-object record such as an array also falls back to the position passed in.
    for (const Case& c : cases) EXPECT_EQ(recordStepId(json::parse(c.record), 4), c.expected) << c.record;
    EXPECT_EQ(recordStepId(json::array({1}), 4), 4);
}

// recordTypeOf works on raw text: only a line that parses as an object with a string "type" yields
// that string, and broken JSON, empty text, arrays and non-string types give an empty result.
TEST(RecordTypeOf, TheStringTypeOrEmpty) {
    struct Case {
        const char* text;
        const char* type;
    };
    const std::vector<Case> cases = {
        {R"({"type":"UiOp"})", "UiOp"}, {R"({"type":5})", ""},        {R"({"op":"x"})", ""},
        {R"(["type"])", ""},             {R"({"type":"UiOp")", ""},    {"", ""},
        {R"({"type":"CaEdit","x":1})", "CaEdit"},
    };
    for (const Case& c : cases) EXPECT_EQ(recordTypeOf(c.text), c.type) << c.text;
}

// The match is exact and case-sensitive, and it accepts CaEdit as a second name for the block edit
// record.
TEST(QCtrLoadEditRecordType, BothNamesOfTheBlockEditRecord) {
    EXPECT_TRUE(qCtrLoadEditRecordType("CtrLoadEdit"));
    EXPECT_TRUE(qCtrLoadEditRecordType("CaEdit"));
    EXPECT_FALSE(qCtrLoadEditRecordType("BaEdit"));
    EXPECT_FALSE(qCtrLoadEditRecordType("ctrloadedit"));
    EXPECT_FALSE(qCtrLoadEditRecordType(""));
}

TEST(ReplayStepFailureText, PositionLineAndMessage) {
    EXPECT_EQ(replayStepFailureText(0, 1, std::runtime_error("boom")), u"Step 1 failed (file line 1): boom");
    EXPECT_EQ(replayStepFailureText(11999, 120345, std::runtime_error("x")),
              u"Step 12000 failed (file line 120345): x");
    EXPECT_EQ(replayStepFailureText(2, 5, std::runtime_error("箱 missing")), u"Step 3 failed (file line 5): 箱 missing");
}

// With run(false, false) the first failure ends the run: total still counts all three records, but
// only the failed one appears in steps, and the cursor stays on it because nothing was applied.
TEST_F(StepRunner, AUiOpBeforeSessionStartStopsTheRunAtItsFirstRecord) {
    UiOpReplay replay;
    loadLines(replay, {R"({"type":"UiOp","stepId":1,"op":"ClickBlock","args":{}})", rec("PageChange", 2), kStart});
    const ReplayRunResult r = replay.run(false, false);
    EXPECT_EQ(r.total, 3u);
    EXPECT_EQ(r.applied, 0u);
    EXPECT_EQ(r.failed, 1u);
    EXPECT_EQ(r.firstFailedIndex, 0);
    EXPECT_FALSE(r.recoveryMode);
    EXPECT_EQ(r.skipped, 0u);
    ASSERT_EQ(r.failures, std::vector<WStr>{u"Step 1 failed (file line 1): UiOp encountered before SessionStart"});
    EXPECT_EQ(r.lastError, r.failures[0]);
    ASSERT_EQ(r.steps.size(), 1u);
    EXPECT_FALSE(r.steps[0].ok);
    EXPECT_EQ(r.steps[0].error, r.failures[0]);
    EXPECT_TRUE(r.steps[0].status.empty());
    EXPECT_EQ(replay.cursor, 0u);
    EXPECT_FALSE(replay.sessionStarted);
}

// The step ids here are 1 (stepId 0 falls back to position 1), 2 (7.0 is not an integer), 12
// (kept) and 4 (missing); step and line are both one-based here since no line is skipped.
TEST_F(StepRunner, StepIdsComeFromTheRecordOrItsPosition) {
    UiOpReplay replay;
    loadLines(replay, {R"({"type":"SessionStart","stepId":0})", R"({"type":"PageChange","stepId":7.0})",
                       R"({"type":"PageChange","stepId":12})", R"({"type":"SessionEnd"})"});
    const ReplayRunResult r = replay.run(false, false);
    EXPECT_EQ(r.applied, 4u);
    EXPECT_EQ(stepIdsOf(r), (std::vector<int32_t>{1, 2, 12, 4}));
    for (size_t i = 0; i < r.steps.size(); ++i) {
        EXPECT_EQ(r.steps[i].step, i + 1);
        EXPECT_EQ(r.steps[i].line, static_cast<int32_t>(i + 1));
        EXPECT_TRUE(r.steps[i].ok);
    }
    EXPECT_TRUE(replay.sessionStarted);
    EXPECT_EQ(replay.cursor, 4u);
}

// replayRecovery finds the first SessionCrash after the cursor and leaves out the last UiOp before
// it together with everything after; total counts only the records before that cut, and skipped
// counts the records a failure left unattempted.
TEST_F(StepRunner, RecoveryRunsStopBeforeTheOperationThatCrashed) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        uint32_t total, applied, failed, skipped;
        bool stoppedBeforeCrash;
        std::vector<int32_t> stepIds;
        uint32_t cursorAfter;
    };
    const std::vector<Case> cases = {
        {"no crash", {kStart, rec("PageChange", 2)}, 2, 2, 0, 0, false, {1, 2}, 2},
        {"crash after a UI operation",
         {kStart, rec("PageChange", 2), R"({"type":"UiOp","stepId":3,"op":"ClickBlock"})", rec("SessionCrash", 4)},
         2, 2, 0, 0, true, {1, 2}, 2},
        {"the last UI operation before the crash is the one cut",
         {R"({"type":"UiOp","stepId":1,"op":"ClickBlock"})", rec("PageChange", 2),
          R"({"type":"UiOp","stepId":3,"op":"ClickBlock"})", rec("SessionCrash", 4), rec("PageChange", 5)},
         2, 0, 1, 1, true, {1}, 0},
        {"a crash with no UI operation before it covers everything",
         {kStart, rec("PageChange", 2), rec("SessionCrash", 3), rec("SessionEnd", 4)}, 4, 4, 0, 0, false,
         {1, 2, 3, 4}, 4},
        {"a UI operation after the crash only",
         {rec("SessionCrash", 1), R"({"type":"UiOp","stepId":2,"op":"ClickBlock"})"}, 2, 1, 1, 0, false, {1, 2}, 1},
        {"a failure in recovery leaves the rest not attempted",
         {kStart, rec("Bogus", 2), rec("PageChange", 3), rec("PageChange", 4)}, 4, 1, 1, 2, false, {1, 2}, 1},
    };
    // In recovery runs a failed step carries status "failed" and an applied one an empty status.
    for (const Case& c : cases) {
        UiOpReplay replay;
        loadLines(replay, c.lines);
        const ReplayRunResult r = replay.replayRecovery(false);
        EXPECT_TRUE(r.recoveryMode) << c.name;
        EXPECT_EQ(r.total, c.total) << c.name;
        EXPECT_EQ(r.applied, c.applied) << c.name;
        EXPECT_EQ(r.failed, c.failed) << c.name;
        EXPECT_EQ(r.skipped, c.skipped) << c.name;
        EXPECT_EQ(r.stoppedBeforeCrash, c.stoppedBeforeCrash) << c.name;
        EXPECT_EQ(stepIdsOf(r), c.stepIds) << c.name;
        EXPECT_EQ(replay.cursor, c.cursorAfter) << c.name;
        for (const ReplayStepResult& s : r.steps) EXPECT_EQ(s.status, s.ok ? u"" : u"failed") << c.name;
    }
}

// With the cursor at 3 only PageChange and SessionEnd are examined, so the crash at index 2 plays
// no part and nothing is cut.
TEST_F(StepRunner, RecoveryLooksOnlyAtTheRecordsFromTheCursorOn) {
    // The crash lies behind the cursor: the rest is replayed whole.
    UiOpReplay replay;
    loadLines(replay, {kStart, R"({"type":"UiOp","stepId":2,"op":"X"})", rec("SessionCrash", 3),
                       rec("PageChange", 4), rec("SessionEnd", 5)});
    replay.cursor = 3;
    const ReplayRunResult r = replay.replayRecovery(false);
    EXPECT_EQ(r.total, 2u);
    EXPECT_EQ(r.applied, 2u);
    EXPECT_FALSE(r.stoppedBeforeCrash);
}

// Only a string "account" that differs from the profile code fails, and case counts: "Quav" fails
// against "quav". Commit, dirty flag, title, time and version differences pass, as do a missing or
// non-string account.
TEST_F(StepRunner, OnlyADifferentAccountFailsTheBuildCheck) {
    const std::string runtime = wstrToUtf8(runtimeBuildInfoText());
    struct Case {
        std::string start;
        std::string error;  // empty: passes
    };
    // A failing message lists the mismatched keys, the identity fields of the record and then the
    // runtime build text.
    const std::vector<Case> cases = {
        {R"({"type":"SessionStart","account":"quav","accountVersion":"1.0","buildCommit":"abc","buildDirty":true,"appTitle":"old","buildTimeUtc":"2020"})",
         ""},
        {R"({"type":"SessionStart"})", ""},
        {R"({"type":"SessionStart","buildCommit":"zzz"})", ""},
        {R"({"type":"SessionStart","account":7})", ""},
        {R"({"type":"SessionStart","account":"h7","accountVersion":"2.1"})",
         R"(Step 1 failed (file line 1): SessionStart build mismatch: keys=["account"], replay={"account":"h7","accountVersion":"2.1"}, runtime=)" +
             runtime},
        {R"({"type":"SessionStart","account":"Quav","accountVersion":"5.4.6","appTitle":"箱"})",
         R"(Step 1 failed (file line 1): SessionStart build mismatch: keys=["account"], replay={"account":"Quav","accountVersion":"5.4.6","appTitle":"箱"}, runtime=)" +
             runtime},
    };
    for (const Case& c : cases) {
        UiOpReplay replay;
        loadLines(replay, {c.start});
        const ReplayRunResult r = replay.run(false, false);
        if (c.error.empty()) {
            EXPECT_EQ(r.applied, 1u) << c.start << " " << (r.failures.empty() ? "" : wstrToUtf8(r.failures[0]));
            EXPECT_TRUE(replay.sessionStarted) << c.start;
        } else {
            ASSERT_EQ(r.failed, 1u) << c.start;
            EXPECT_EQ(wstrToUtf8(r.failures[0]), c.error);
            EXPECT_FALSE(replay.sessionStarted) << c.start;
        }
    }
}

// Each SessionStart replaces recordedBuild with its identity fields of the expected JSON kind,
// keys sorted, dropping a numeric buildCommit or a string buildDirty; with none left the value is
// empty rather than an empty object.
TEST_F(StepRunner, SessionStartKeepsTheRecordedIdentityAndBundleVersion) {
    struct Case {
        std::string start;
        WStr recordedBuild;
        WStr bundleVersion;
    };
    // bundleVersion changes only when the record carries it as a string; the numeric 10 leaves the
    // 0.7 set before the run.
    const std::vector<Case> cases = {
        {R"({"type":"SessionStart","account":"quav","accountVersion":"5.4.6","appTitle":"t","buildCommit":5,"buildDirty":true,"buildTimeUtc":"2026","bundleVersion":"1.0"})",
         uR"({"account":"quav","accountVersion":"5.4.6","appTitle":"t","buildDirty":true,"buildTimeUtc":"2026"})", u"1.0"},
        {R"({"type":"SessionStart","buildDirty":"yes","bundleVersion":10})", u"", u"0.7"},
        {R"({"type":"SessionStart","buildCommit":"c1"})", uR"({"buildCommit":"c1"})", u"0.7"},
    };
    for (const Case& c : cases) {
        UiOpReplay replay;
        loadLines(replay, {c.start});
        replay.bundleVersion = u"0.7";
        replay.recordedBuild = u"stale";
        EXPECT_EQ(replay.run(false, false).applied, 1u) << c.start;
        EXPECT_EQ(replay.recordedBuild, c.recordedBuild) << c.start;
        EXPECT_EQ(replay.bundleVersion, c.bundleVersion) << c.start;
    }
}

TEST_F(StepRunner, EveryRecordTypeOfTheRunnerItselfAndItsFailures) {
    struct Case {
        std::string record;
        std::string messageStart;  // empty: applied
    };
    const std::vector<Case> cases = {
        {R"({"type":"SessionEnd"})", ""},
        {R"({"type":"PageChange","pageId":5})", ""},
        {R"({"type":"SessionCrash"})", ""},
        {R"({"type":"DisplayEnv","display":{"n":1}})", ""},
        {R"({"type":"Bogus"})", "Unsupported replay record type: Bogus"},
        {R"({"type":""})", "Unsupported replay record type: "},
        {R"({"type":"sessionstart"})", "Unsupported replay record type: sessionstart"},
        {R"({"stepId":2})", "[json.exception.out_of_range.403]"},
        {R"({"type":3})", "[json.exception.type_error.302]"},
        {R"({"type":"UiOp",)", "[json.exception.parse_error.101]"},
        {"{\"type\":\"SessionEnd\",\"note\":\"a\tb\"}", "[json.exception.parse_error.101]"},
    };
    for (const Case& c : cases) {
        UiOpReplay replay;
        loadLines(replay, {"# a comment first", c.record});
        const ReplayRunResult r = replay.run(false, false);
        if (c.messageStart.empty()) {
            EXPECT_EQ(r.applied, 1u) << c.record;
            continue;
        }
        ASSERT_EQ(r.failed, 1u) << c.record;
        const std::string prefix = "Step 1 failed (file line 2): ";
        const std::string text = wstrToUtf8(r.failures[0]);
        EXPECT_EQ(text.substr(0, prefix.size() + c.messageStart.size()), prefix + c.messageStart) << c.record;
    }
}

// A display that is an array, or no display at all, is still an applied step but leaves the last
// object in place; the kept text is the object re-serialized with sorted keys and no spaces.
TEST_F(StepRunner, DisplayEnvKeepsTheLastDisplayObject) {
    UiOpReplay replay;
    loadLines(replay, {R"({"type":"DisplayEnv","display":{"w":1920, "dpi":96}})", R"({"type":"DisplayEnv","display":[1]})",
                       R"({"type":"DisplayEnv"})"});
    EXPECT_EQ(replay.run(false, false).applied, 3u);
    EXPECT_EQ(replay.displayEnv, uR"({"dpi":96,"w":1920})");
}

TEST_F(StepRunner, AFailureNamesThePositionAndThePhysicalLine) {
    UiOpReplay replay;
    loadLines(replay, {"# session", kStart, "", rec("PageChange", 2), rec("Bogus", 3)});
    const ReplayRunResult r = replay.run(false, false);
    ASSERT_EQ(r.failures.size(), 1u);
    EXPECT_EQ(r.failures[0], u"Step 3 failed (file line 5): Unsupported replay record type: Bogus");
    ASSERT_EQ(r.steps.size(), 3u);
    EXPECT_EQ(r.steps[2].step, 3u);
    EXPECT_EQ(r.steps[2].stepId, 3);
    EXPECT_EQ(r.steps[2].line, 5);
    EXPECT_EQ(r.steps[0].line, 2);
}

// replayAll(true) goes on past a failure and leaves the cursor at the end; replayAll(false) stops
// and leaves the cursor on the failed record.
TEST_F(StepRunner, ContinueOnErrorDecidesWhetherTheRunGoesOn) {
    const std::vector<std::string> lines = {kStart, rec("Bogus", 2), rec("PageChange", 3)};
    {
        UiOpReplay replay;
        loadLines(replay, lines);
        const ReplayRunResult r = replay.replayAll(true);
        EXPECT_EQ(r.total, 3u);
        EXPECT_EQ(r.applied, 2u);
        EXPECT_EQ(r.failed, 1u);
        // firstFailedIndex is the index of the record in the whole file, not within the run: the
        // retry starting at cursor 1 also reports 1, and a run without failures reports -1.
        EXPECT_EQ(r.firstFailedIndex, 1);
        ASSERT_EQ(r.steps.size(), 3u);
        EXPECT_FALSE(r.steps[1].ok);
        EXPECT_EQ(r.steps[1].stepId, 2);
        EXPECT_TRUE(r.steps[1].status.empty());
        EXPECT_EQ(replay.cursor, 3u);
        // A run after a complete one covers nothing.
        const ReplayRunResult again = replay.replayAll(true);
        EXPECT_EQ(again.total, 0u);
        EXPECT_TRUE(again.steps.empty());
        EXPECT_EQ(again.firstFailedIndex, -1);
    }
    {
        UiOpReplay replay;
        loadLines(replay, lines);
        const ReplayRunResult r = replay.replayAll(false);
        EXPECT_EQ(r.applied, 1u);
        EXPECT_EQ(r.failed, 1u);
        EXPECT_EQ(r.steps.size(), 2u);
        EXPECT_EQ(replay.cursor, 1u);
        EXPECT_EQ(replay.runResult.failed, 1u);
        // The next run starts again with the failed record.
        const ReplayRunResult retry = replay.replayAll(true);
        EXPECT_EQ(retry.total, 2u);
        EXPECT_EQ(retry.applied, 1u);
        EXPECT_EQ(retry.failed, 1u);
        EXPECT_EQ(retry.firstFailedIndex, 1);
        EXPECT_EQ(replay.cursor, 3u);
    }
}

// The failed run logs its first failure, then step() retries the same record, since the cursor
// never moved, and logs it again under its own prefix.
TEST_F(StepRunner, FailuresOfRunsAndStepsGoToTheDebugLog) {
    DebugLogCapture log;
    UiOpReplay replay;
    loadLines(replay, {rec("Bogus", 1)});
    replay.run(false, false);
    EXPECT_FALSE(replay.step());
    EXPECT_EQ(log.messages(), (std::vector<std::string>{
                                  "Replay run failed: Step 1 failed (file line 1): Unsupported replay record type: Bogus",
                                  "Replay step failed: Step 1 failed (file line 1): Unsupported replay record type: Bogus",
                              }));
}

// step() applies the record under the cursor and moves the cursor only on success; it sets or
// clears runResult.lastError but leaves the counts and the steps list as the last run left them.
TEST_F(StepRunner, ASingleStepAppliesOneRecordAndTouchesNoCount) {
    UiOpReplay replay;
    loadLines(replay, {kStart, rec("Bogus", 2), rec("PageChange", 3)});
    std::vector<std::string> seen;
    // The observer is called only for applied steps, with an empty op for records other than UiOp,
    // so the Bogus record never reaches it.
    replay.stepObserver = [&](int32_t stepId, int32_t line, const std::string& type, const std::string& op) {
        seen.push_back(std::to_string(stepId) + "@" + std::to_string(line) + ":" + type + "/" + op);
    };
    replay.runResult.applied = 9;
    replay.runResult.lastError = u"old";

    EXPECT_TRUE(replay.step());
    EXPECT_EQ(replay.cursor, 1u);
    EXPECT_TRUE(replay.runResult.lastError.empty());
    EXPECT_TRUE(replay.sessionStarted);

    EXPECT_FALSE(replay.step());
    EXPECT_EQ(replay.cursor, 1u);
    EXPECT_EQ(replay.runResult.lastError, u"Step 2 failed (file line 2): Unsupported replay record type: Bogus");
    // currentType and currentStepId describe the last attempted record even when it failed.
    EXPECT_EQ(replay.currentType, "Bogus");
    EXPECT_EQ(replay.currentStepId, 2);

    // Moving the cursor by hand past the failed record is the way to go on stepping after it.
    replay.cursor = 2;
    EXPECT_TRUE(replay.step());
    EXPECT_TRUE(replay.runResult.lastError.empty());
    EXPECT_EQ(replay.runResult.applied, 9u);
    EXPECT_EQ(replay.runResult.failed, 0u);
    EXPECT_TRUE(replay.runResult.steps.empty());

    // Past the last record nothing happens.
    EXPECT_FALSE(replay.step());
    EXPECT_EQ(replay.cursor, 3u);
    EXPECT_TRUE(replay.runResult.lastError.empty());
    EXPECT_EQ(seen, (std::vector<std::string>{"1@1:SessionStart/", "3@3:PageChange/"}));
}

TEST_F(StepRunner, TheObserverSeesEveryAppliedStepAndCanStopTheRun) {
    UiOpReplay replay;
    loadLines(replay, {kStart, "", R"({"type":"PageChange","stepId":9})", rec("Bogus", 10), rec("SessionEnd", 11),
                       rec("SessionEnd", 12)});
    std::vector<std::string> seen;
    replay.stepObserver = [&](int32_t stepId, int32_t line, const std::string& type, const std::string&) {
        seen.push_back(std::to_string(stepId) + "@" + std::to_string(line) + ":" + type);
        if (stepId == 11) replay.stopRequested = true;
    };
    replay.stopRequested = true;  // a run clears a stale request first
    const ReplayRunResult r = replay.replayAll(true);
    EXPECT_EQ(seen, (std::vector<std::string>{"1@1:SessionStart", "9@3:PageChange", "11@5:SessionEnd"}));
    EXPECT_EQ(r.total, 5u);
    EXPECT_EQ(r.applied, 3u);
    EXPECT_EQ(r.failed, 1u);
    EXPECT_EQ(replay.cursor, 4u);
    EXPECT_EQ(r.skipped, 0u);  // counted in recovery runs only
}

// An exception from the observer turns an otherwise applied step into a failure carrying the
// exception text, and with continue off the cursor stays on that record.
TEST_F(StepRunner, AnObserverThatThrowsFailsItsStep) {
    UiOpReplay replay;
    loadLines(replay, {kStart, rec("PageChange", 2)});
    replay.stepObserver = [](int32_t stepId, int32_t, const std::string&, const std::string&) {
        if (stepId == 2) throw std::runtime_error("host refused");
    };
    const ReplayRunResult r = replay.replayAll(false);
    EXPECT_EQ(r.applied, 1u);
    ASSERT_EQ(r.failures.size(), 1u);
    EXPECT_EQ(r.failures[0], u"Step 2 failed (file line 2): host refused");
    EXPECT_EQ(replay.cursor, 1u);
}

// A line that does not parse is still loaded as a record and fails only when its turn comes, with
// the parser's message; its step id falls back to its position, 2.
TEST_F(StepRunner, ALoadedLineThatDidNotParseFailsWithTheParserMessage) {
    UiOpReplay replay;
    loadLines(replay, {kStart, "  {\"type\":\"PageChange\" \"stepId\":2}", rec("SessionEnd", 3)});
    const ReplayRunResult r = replay.replayAll(true);
    EXPECT_EQ(r.applied, 2u);
    ASSERT_EQ(r.failures.size(), 1u);
    const std::string text = wstrToUtf8(r.failures[0]);
    EXPECT_EQ(text.rfind("Step 2 failed (file line 2): [json.exception.parse_error.101] parse error", 0), 0u) << text;
    EXPECT_EQ(r.steps[1].stepId, 2);
}

}  // namespace
