/*
 * Checks logForkBundle, which starts a new open bundle next to a finished one and keeps its
 * records, state files and manifest up to a chosen step. The running session then moves into the
 * new bundle, so later records continue from that step. armReplayFork only records a pending
 * request. A failed fork must leave the session, its lock and the folder tree as they were.
 */
#include "session/replay_fork.h"

#include <gtest/gtest.h>

#include "platform/path_text.h"
#include "session/bundle_files.h"
#include "session/bundle_probes.h"
#include "replay/recovery/leftover_bundles.h"
#include "session/replay_session_close.h"
#include "session/replay_session_fixture.h"
#include "session/ui_op_record.h"

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

class ReplayForkTest : public ReplaySessionTest {
protected:
    // A finished bundle "source_open" in folder/tmp: a log of records with
    // step ids 1 to 3 (and notes), inputs, three state files, its settings
    // snapshot and a manifest naming it.
    fs::path writeSource(bool withSettings) {
        const fs::path source = folder / "tmp" / "source_open";
        fs::create_directories(source / "inputs" / "sub");
        fs::create_directories(source / "state");
        writeText(source / "inputs" / "sub" / "order.xlsx", "x");
        writeText(source / "replay_log.txt",
                  "\xEF\xBB\xBF# note\n{\"v\":1,\"stepId\":1,\"type\":\"SessionStart\"}\r\n\n"
                  "{\"v\":1,\"stepId\":2,\"type\":\"UiOp\"}\n# between\n{\"v\":1,\"stepId\":3,\"type\":\"UiOp\"}\n"
                  "{\"v\":1,\"stepId\":1,\"type\":\"UiOp\"}\n");
        for (const char* name : {"0001_SessionStart.json", "0002_UiOp.json", "0003_UiOp.json", "notes.json"})
            writeText(source / "state" / name, "{}");
        if (withSettings) writeText(source / "setting.json", "{}");
        json manifest = {{"sessionStatus", "ended"},
                         {"stepCount", 3},
                         {"paths", {{"settings", "setting.json"}, {"inputTrace", "input_trace.txt"}}},
                         {"states", json::array({{{"stepId", 1}}, {{"stepId", 2}}, {{"stepId", 3}}, {{"x", 1}}})}};
        writeText(source / "manifest.json", manifest.dump());
        return source;
    }
};

}  // namespace

TEST_F(ReplayForkTest, AForkKeepsTheStepsUpToItsStepAndGoesOnFromThere) {
    const fs::path startup = begin();
    const fs::path source = writeSource(true);
    const WStr forkLog = logForkBundle(pathText(source / "replay_log.txt"), 2);
    ASSERT_FALSE(forkLog.empty());
    const fs::path fork = pathFromText(forkLog).parent_path();
    EXPECT_EQ(fork.parent_path(), source.parent_path());
    EXPECT_EQ(fork.filename().string().substr(fork.filename().string().size() - 5), "_open");
    // Cutting at step 2 keeps the note that follows it, drops the blank line, and turns CRLF into
    // LF. It stops before step 3, so the later stepId 1 record is dropped too.
    EXPECT_EQ(readText(fork / "replay_log.txt"),
              "\xEF\xBB\xBF# note\n{\"v\":1,\"stepId\":1,\"type\":\"SessionStart\"}\n"
              "{\"v\":1,\"stepId\":2,\"type\":\"UiOp\"}\n# between\n");
    EXPECT_TRUE(fs::exists(fork / "inputs" / "sub" / "order.xlsx"));
    // Only state files numbered up to the fork step are copied, so notes.json is left behind.
    EXPECT_TRUE(fs::exists(fork / "state" / "0002_UiOp.json"));
    EXPECT_FALSE(fs::exists(fork / "state" / "0003_UiOp.json"));
    EXPECT_FALSE(fs::exists(fork / "state" / "notes.json"));
    EXPECT_TRUE(fs::exists(fork / "setting.json"));

    const json manifest = manifestOnDisk();
    EXPECT_EQ(manifest.at("stepCount"), 2);
    EXPECT_EQ(manifest.at("forkedAtStep"), 2);
    EXPECT_EQ(manifest.at("forkedFrom"), "source_open");
    EXPECT_EQ(manifest.at("sessionStatus"), "open");
    EXPECT_EQ(manifest.at("sessionId"), gRunStamp);
    // The state entry without a stepId is dropped. The inputTrace path is dropped too, until the
    // fork writes a trace of its own.
    EXPECT_EQ(manifest.at("states"), json::array({{{"stepId", 1}}, {{"stepId", 2}}}));
    EXPECT_EQ(manifest.at("paths"), json({{"settings", "setting.json"}}));

    // The earlier session's trace ends with the fork mark; its lock is gone
    // and the fork holds its own, so a sweep packs the earlier bundle only.
    const std::string trace = readText(startup / "input_trace.txt");
    EXPECT_EQ(trace.substr(trace.find("mark ")), "mark fork " + fork.filename().string() + "\n");
    EXPECT_FALSE(fs::exists(startup / "session.lock"));
    EXPECT_TRUE(isBundleLocked(fork));

    // New records continue numbering from the fork step, 3 and 4, after the four kept lines. They
    // go to the fork's log and trace, and the earlier startup trace stays as it was.
    logUiOp(u"NewOp", u"{}", u"", u"");
    logUiOp(u"NewOp2", u"{}", u"", u"");
    const std::vector<std::string> log = lines(fork / "replay_log.txt");
    // The four kept lines, then the two new records.
    ASSERT_EQ(log.size(), 6u) << readText(fork / "replay_log.txt");
    EXPECT_EQ(json::parse(log[4]).at("stepId"), 3);
    EXPECT_EQ(json::parse(log[5]).at("stepId"), 4);
    EXPECT_EQ(readText(startup / "input_trace.txt"), trace);
    EXPECT_TRUE(fs::exists(fork / "input_trace.txt"));
    EXPECT_EQ(manifestOnDisk().at("paths").at("inputTrace"), "input_trace.txt");

    // The locked fork is kept. The startup bundle folder is gone, and the finished source appears
    // as source.zip.
    archiveLeftoverBundles(pathText(folder / "tmp"), WStr());
    EXPECT_TRUE(fs::exists(fork));
    EXPECT_FALSE(fs::exists(startup));
    EXPECT_TRUE(fs::exists(folder / "tmp" / "source.zip"));
}

// No begin() here, so a fork also works without a startup session.
TEST_F(ReplayForkTest, AMissingSettingsSnapshotDropsItsKey) {
    const fs::path source = writeSource(false);
    const WStr forkLog = logForkBundle(pathText(source / "replay_log.txt"), 2);
    ASSERT_FALSE(forkLog.empty());
    const fs::path fork = pathFromText(forkLog).parent_path();
    EXPECT_FALSE(fs::exists(fork / "setting.json"));
    EXPECT_FALSE(manifestOnDisk().at("paths").contains("settings"));
}

// Two forks of one account within one second take two folders.
TEST_F(ReplayForkTest, TwoForksInOneSecondTakeTwoFolders) {
    // Forking at 1 keeps the note and the first record, which is 2 lines. Forking at 2 keeps 4.
    const fs::path source = writeSource(true);
    const WStr first = logForkBundle(pathText(source / "replay_log.txt"), 1);
    const WStr second = logForkBundle(pathText(source / "replay_log.txt"), 2);
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    EXPECT_NE(first, second);
    EXPECT_EQ(lines(pathFromText(first)).size(), 2u);
    EXPECT_EQ(lines(pathFromText(second)).size(), 4u);
}

// A fork that fails leaves the session as it was and no folder behind.
TEST_F(ReplayForkTest, AFailedForkLeavesNothingBehind) {
    const fs::path startup = begin();
    const fs::path source = writeSource(true);
    struct Case {
        const char* name;
        std::string manifest;  // empty: no manifest file
        bool removeLog;
    };
    const Case cases[] = {
        {"no manifest", "", false},
        {"manifest not JSON", "{", false},
        {"manifest not an object", "[1,2]", false},
        {"no source log", R"({"stepCount":3})", true},
    };
    // The manifest is removed at the start of each pass, so a case with an empty manifest string
    // really has no manifest file. The log removed by the last case is never needed again.
    for (const Case& c : cases) {
        fs::remove(source / "manifest.json");
        if (!c.manifest.empty()) writeText(source / "manifest.json", c.manifest);
        if (c.removeLog) fs::remove(source / "replay_log.txt");
        const WStr before = gReplayBundleDir;
        EXPECT_TRUE(logForkBundle(pathText(source / "replay_log.txt"), 2).empty()) << c.name;
        EXPECT_EQ(gReplayBundleDir, before) << c.name;
        size_t folders = 0;
        for (const auto& entry : fs::directory_iterator(folder / "tmp"))
            if (entry.is_directory()) ++folders;
        // Exactly two folders remain in tmp, showing that no half-built fork folder was left
        // behind.
        EXPECT_EQ(folders, 2u) << c.name;  // the startup bundle and the source
    }
    EXPECT_TRUE(fs::exists(startup / "session.lock"));
    EXPECT_EQ(gReplayStepCounter, 0u);
}

// Arming creates no folder. With replay records turned off, logUiOp does not trigger the fork, so
// it stays armed. The request is reset at the end so it cannot leak into later tests.
TEST_F(ReplayForkTest, ArmingAloneCreatesNothing) {
    begin();
    const fs::path source = writeSource(true);
    armReplayFork(pathText(source / "replay_log.txt"), 2);
    EXPECT_TRUE(gPendingFork.armed);
    size_t folders = 0;
    for (const auto& entry : fs::directory_iterator(folder / "tmp"))
        if (entry.is_directory()) ++folders;
    EXPECT_EQ(folders, 2u);
    // With records off the armed fork waits for a recorded operation.
    theSettings.ui.qReplayLog.value = false;
    logUiOp(u"X", u"", u"", u"");
    EXPECT_TRUE(gPendingFork.armed);
    gPendingFork = ReplayForkRequest();
}
