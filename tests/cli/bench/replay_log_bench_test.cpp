/*
 * Runs the replay log benchmark in a scratch working folder and checks its JSON report, the replay
 * log it leaves inside the closed bundle's zip, and that the settings, account profile and replay
 * switch are put back. The fixture's run captures both streams around any body returning an exit
 * code, and closedLog finds the zip from the report's bundleDir. Further tests cover the iteration
 * and payload limits, which fail with code 2 before anything is written, the command line's
 * argument forms, and directorySizeBytes.
 */
#include "cli/bench/replay_log_bench.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "cli/run_cli.h"
#include "session/replay_session_fixture.h"
#include "support/scoped_state.h"
#include "workbook/zip/zip_archive.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Exit code and captured streams of one run; out holds the JSON report on success.
struct BenchRun {
    int code = 0;
    std::string out;
    std::string err;
};

// The benchmark, run in the test's folder as its working folder.
class ReplayLogBenchTest : public ReplaySessionTest {
protected:
    // The working folder scope makes relative paths such as tmp land in the test folder and is
    // undone when run returns; body's return value becomes the exit code.
    template <class F>
    BenchRun run(F&& body) {
        WorkingFolderScope cwd(folder.path());
        BenchRun r;
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        r.code = body();
        r.out = testing::internal::GetCapturedStdout();
        r.err = testing::internal::GetCapturedStderr();
        return r;
    }

    // replay_log.txt of the closed bundle: the archive beside the folder.
    std::string closedLog(const json& doc) const {
        // A relative bundleDir is resolved against the test folder, not the process's current
        // folder, which the run scope has already restored.
        fs::path dir(doc.at("bundleDir").get<std::string>());
        if (dir.is_relative()) dir = folder.path() / dir;
        const std::string name = dir.filename().string();
        // The zip name is the folder name without its last five characters plus .zip, in the same
        // parent; the folder itself must be gone once the session is closed.
        const fs::path zip = dir.parent_path() / (name.substr(0, name.size() - 5) + ".zip");
        ZipArchive archive;
        WStr error;
        std::string text;
        EXPECT_TRUE(zipOpenFile(archive, zip, error)) << zip;
        EXPECT_TRUE(zipReadPartText(archive, "replay_log.txt", text, error));
        EXPECT_FALSE(fs::exists(dir));
        return text;
    }
};

TEST_F(ReplayLogBenchTest, WritesTheRecordsClosesTheSessionAndReportsInKeyOrder) {
    const BenchRun r = run([] { return ReplayLogBench(3, 4); });
    ASSERT_EQ(r.code, 0) << r.err;
    const json doc = json::parse(r.out);
    const std::vector<std::string> keys = {"account",  "bundleBytes", "bundleDir",   "closeMs",
                                           "iterations", "opMsAvg",   "opMsTotal",   "opsPerSec",
                                           "payloadBytes", "replayLogBytes", "type"};
    // Each key is searched from just after the previous match, so the keys must appear in this
    // order, which is alphabetical; the newline and two-space indent match only top-level keys of
    // the pretty-printed report.
    size_t at = 0;
    for (const std::string& key : keys) {
        const size_t found = r.out.find("\n  \"" + key + "\": ", at);
        ASSERT_NE(found, std::string::npos) << key << " in\n" << r.out;
        at = found + 1;
    }
    // Equal sizes mean the report has no key beyond these eleven.
    EXPECT_EQ(doc.size(), keys.size());
    EXPECT_EQ(doc.at("account"), "quav");
    EXPECT_EQ(doc.at("type"), "ReplayLogBench");
    EXPECT_EQ(doc.at("iterations"), 3);
    EXPECT_EQ(doc.at("payloadBytes"), 4);
    const double total = doc.at("opMsTotal").get<double>();
    EXPECT_DOUBLE_EQ(doc.at("opMsAvg").get<double>(), total / 3);
    // opsPerSec is iterations per second from the total in milliseconds, with 0 when the total is
    // 0 instead of a division by zero.
    if (total > 0)
        EXPECT_DOUBLE_EQ(doc.at("opsPerSec").get<double>(), 3 * 1000.0 / total);
    else
        EXPECT_EQ(doc.at("opsPerSec").get<double>(), 0.0);
    EXPECT_GE(doc.at("closeMs").get<double>(), 0.0);

    const std::string log = closedLog(doc);
    EXPECT_EQ(doc.at("replayLogBytes").get<uint64_t>(), log.size());
    // The bundle size must exceed the log alone.
    EXPECT_GT(doc.at("bundleBytes").get<uint64_t>(), log.size());
    // SessionStart, three UI operations, SessionEnd; the records' args are
    // valid JSON counting from 0.
    std::vector<json> records;
    size_t start = 3;  // after the byte-order mark
    while (start < log.size()) {
        const size_t end = log.find('\n', start);
        const std::string line = log.substr(start, end - start);
        // Only lines starting with { are records; other lines of the log are skipped.
        if (line.rfind("{", 0) == 0) records.push_back(json::parse(line));
        start = end + 1;
    }
    ASSERT_EQ(records.size(), 5u);
    EXPECT_EQ(records.front().at("type"), "SessionStart");
    EXPECT_EQ(records.front().at("sourceType"), "ReplayLogBench");
    EXPECT_EQ(records.front().at("sourceFile"), "VuziCli synthetic UI operation cadence");
    for (int i = 0; i < 3; ++i) {
        const json& op = records[static_cast<size_t>(i) + 1];
        EXPECT_EQ(op.at("type"), "UiOp");
        // Step ids run 2, 3 and 4 for the three operations; args.i counts from 0 and the payload
        // is payloadBytes copies of x.
        EXPECT_EQ(op.at("stepId"), i + 2);
        EXPECT_EQ(op.at("op"), "ToggleAnb");
        EXPECT_EQ(op.at("args"), (json{{"visible", true}, {"i", i}, {"payload", "xxxx"}}));
        EXPECT_EQ(op.at("cmd").at("verb"), "article.toggle_anb");
        EXPECT_EQ(op.at("summary_en"), "Benchmark toggle ANB");
        EXPECT_EQ(op.at("summary_zh"), "Benchmark toggle ANB");
    }
    EXPECT_EQ(records.back().at("type"), "SessionEnd");
}

// The settings and the replay switch are set to chosen values before the snapshot, so the checks
// see whether the run restores exactly these.
TEST_F(ReplayLogBenchTest, PutsTheProfileTheSettingsAndTheReplaySwitchBack) {
    theSettings.ui.qReplayLog.value = false;
    theSettings.ui.qReplayLogShots.value = true;
    theSettings.dpp.kSteps.value = 5;
    const Settings settings = theSettings;
    const AccountProfile profile = theAccountProfile;
    setReplayLogOff(true);
    const BenchRun r = run([] { return ReplayLogBench(1, 0); });
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(theSettings == settings);
    EXPECT_EQ(theAccountProfile.code, profile.code);
    EXPECT_EQ(theAccountProfile.accountId, profile.accountId);
    EXPECT_EQ(theAccountProfile.isQuav, profile.isQuav);
    EXPECT_EQ(theAccountProfile.isUnitLoad, profile.isUnitLoad);
    EXPECT_EQ(theAccountProfile.title, profile.title);
    EXPECT_EQ(theAccountProfile.version, profile.version);
    EXPECT_EQ(theAccountProfile.tmpDir, profile.tmpDir);
    EXPECT_EQ(theAccountProfile.outputDir, profile.outputDir);
    EXPECT_EQ(theAccountProfile.chineseUi, profile.chineseUi);
    // The replay switch turned off before the run is still off after it.
    EXPECT_TRUE(isReplayLogOff());
    // One iteration: the average is the total; the payload is empty.
    const json doc = json::parse(r.out);
    EXPECT_EQ(doc.at("opMsAvg"), doc.at("opMsTotal"));
    // With payloadBytes 0 the payload arg is the empty string.
    EXPECT_NE(closedLog(doc).find("\"payload\":\"\"}"), std::string::npos);
}

TEST_F(ReplayLogBenchTest, AFailureIsReportedWithCode2AndTheStateRestored) {
    // A file named tmp blocks the folder the run needs, so it fails; no report is printed and the
    // switch is not left off.
    writeText(folder / "tmp", "a file where the folder should be");
    const Settings settings = theSettings;
    const BenchRun r = run([] { return ReplayLogBench(2, 1); });
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(r.out.empty()) << r.out;
    EXPECT_EQ(r.err.rfind("[VuziCli] replay log benchmark failed: ", 0), 0u) << r.err;
    EXPECT_TRUE(theSettings == settings);
    EXPECT_FALSE(isReplayLogOff());
}

// Each failing case trips one limit, payloadBytes above 4096 or iterations above 2000, with its
// own message; payloadBytes of exactly 4096 goes through.
TEST_F(ReplayLogBenchTest, CountsPastTheLimitsFailBeforeASessionOpens) {
    struct Case {
        int32_t iterations;
        int32_t payloadBytes;
        const char* error;  // empty: the run goes through
    };
    const Case cases[] = {
        {1, 2000000000, "[VuziCli] replay log benchmark failed: payloadBytes may be at most 4096\n"},
        {100000000, 1, "[VuziCli] replay log benchmark failed: iterations may be at most 2000\n"},
        {2001, 0, "[VuziCli] replay log benchmark failed: iterations may be at most 2000\n"},
        {1, 4097, "[VuziCli] replay log benchmark failed: payloadBytes may be at most 4096\n"},
        {1, 4096, ""},
    };
    for (const Case& c : cases) {
        const Settings settings = theSettings;
        const BenchRun r = run([&] { return ReplayLogBench(c.iterations, c.payloadBytes); });
        // An empty error text marks the case that must succeed.
        if (*c.error == 0) {
            EXPECT_EQ(r.code, 0) << r.err;
            continue;
        }
        EXPECT_EQ(r.code, 2) << c.iterations;
        EXPECT_EQ(r.err, c.error);
        EXPECT_TRUE(r.out.empty()) << r.out;
        // No tmp folder means the limits were checked before the run created anything.
        EXPECT_FALSE(std::filesystem::exists(folder / "tmp")) << c.iterations;
        EXPECT_TRUE(theSettings == settings);
    }
}

// A missing payload takes 512, 0 iterations becomes 1, a negative payload becomes 0 and arguments
// after the second are ignored.
TEST_F(ReplayLogBenchTest, TheCommandLineFormsSetIterationsAndPayload) {
    struct Case {
        std::vector<WStr> args;
        int iterations;
        int payloadBytes;
    };
    const std::vector<Case> cases = {
        {{u"5"}, 5, 512},
        {{u"0"}, 1, 512},
        {{u"10", u"-5"}, 10, 0},
        {{u"2", u"3", u"ignored"}, 2, 3},
    };
    for (const Case& c : cases) {
        std::vector<WStr> argv = {u"VuziCli", u"--replay-log-bench"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        const BenchRun r = run([&] { return runCli(static_cast<int>(argv.size()), argv.data()); });
        ASSERT_EQ(r.code, 0) << r.err;
        const json doc = json::parse(r.out);
        EXPECT_EQ(doc.at("iterations"), c.iterations);
        EXPECT_EQ(doc.at("payloadBytes"), c.payloadBytes);
    }
}

// Only regular files count: 5 + 3 + 1 = 9 bytes for the folder and 4 for sub; a missing path and a
// path that is a file both give 0.
TEST(DirectorySize, SumsRegularFilesBelowTheFolder) {
    TestFolder folder;
    EXPECT_EQ(directorySizeBytes(folder / "missing"), 0u);
    writeText(folder / "a.txt", "12345");
    writeText(folder / "sub" / "b.txt", "123");
    writeText(folder / "sub" / "deeper" / "c.txt", "1");
    EXPECT_EQ(directorySizeBytes(folder.path()), 9u);
    EXPECT_EQ(directorySizeBytes(folder / "sub"), 4u);
    EXPECT_EQ(directorySizeBytes(folder / "a.txt"), 0u);
}

}  // namespace
