/*
 * Checks logOpen and the debug log. It covers the layout of a new bundle folder, how the given
 * path splits into the tmp folder and the run stamp, and the keys and formatting of manifest.json.
 * It also covers the system facts, the exclusive lock on session.lock, distinct folders for
 * sessions begun in the same second, and a failed start that leaves no session at all. Each
 * begin() opens a new session and lets go of the previous session's lock and debug log; the
 * fixture's teardown closes the last one.
 */
#include <gtest/gtest.h>
#include <sys/file.h>
#include <fcntl.h>
#include <unistd.h>

#include <regex>
#include <stdexcept>

#include "core/debug_log.h"
#include "platform/process_memory.h"
#include "platform/system_facts.h"
#include "session/bundle_files.h"
#include "session/replay_capture.h"
#include "session/replay_manifest.h"
#include "session/replay_session_fixture.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The UTF-8 byte-order mark that the debug log, the record log and the manifest begin with.
const std::string kBom = "\xEF\xBB\xBF";

TEST_F(ReplaySessionTest, BeginCreatesTheOpenBundleWithItsFiles) {
    const fs::path dir = begin();
    // The run stamp is eight digits, an underscore and six digits.
    EXPECT_TRUE(std::regex_match(gRunStamp, std::regex(R"(\d{8}_\d{6})"))) << gRunStamp;
    // The folder name is the account code, the version with its dots removed (5.4.6 gives 546),
    // the run stamp and "_open".
    EXPECT_EQ(dir.filename().string(), "quav546_" + gRunStamp + "_open");
    EXPECT_TRUE(fs::equivalent(dir.parent_path(), folder / "tmp"));

    struct Entry {
        const char* name;
        bool isFolder;
        const char* content;  // exact bytes, or nullptr when not checked
    };
    // At begin the lock is empty, each log holds only the byte-order mark, and the four folders
    // are empty.
    const Entry entries[] = {
        {"manifest.json", false, nullptr}, {"setting.json", false, nullptr},
        {"session.lock", false, ""},       {"debug.log", false, "\xEF\xBB\xBF"},
        {"replay_log.txt", false, "\xEF\xBB\xBF"}, {"inputs", true, nullptr},
        {"outputs", true, nullptr},        {"shots", true, nullptr},
        {"state", true, nullptr},
    };
    for (const Entry& e : entries) {
        SCOPED_TRACE(e.name);
        ASSERT_TRUE(fs::exists(dir / e.name));
        EXPECT_EQ(fs::is_directory(dir / e.name), e.isFolder);
        if (e.isFolder) {
            EXPECT_TRUE(fs::is_empty(dir / e.name));
        }
        if (e.content) {
            EXPECT_EQ(readText(dir / e.name), e.content);
        }
    }
    // Exactly nine entries, so begin creates nothing beyond the table above.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 9);
    EXPECT_EQ(wstrToUtf8(gReplayLogPath), (dir / "replay_log.txt").string());
    EXPECT_EQ(gReplayStepCounter, 0u);
    // A new session starts in the startup phase with no steps counted.
    EXPECT_TRUE(gStartupPhase);
    // The settings snapshot is the settings of the session.
    const json snapshot = json::parse(readText(dir / "setting.json"));
    EXPECT_EQ(snapshot["UI"]["qReplayLog"], true);
}

// The boot appends "/" to a tmp folder text that already ends in one: the
// bundle still lies directly in the tmp folder.
TEST_F(ReplaySessionTest, ATmpFolderEndingInTwoSeparatorsStillHoldsTheBundle) {
    // Relative paths below resolve inside the test folder because it is made the working folder.
    WorkingFolderScope here(folder.path());
    struct Case {
        std::string given;    // the path handed to the session start
        std::string root;     // the folder that must hold the bundle
    };
    const std::string abs = (folder / "abs").string();
    // The last path part is the run stamp, and the text before it, with any run of trailing
    // separators dropped, is the tmp folder. A lone stamp puts the bundle in the working folder.
    const Case cases[] = {
        {"tmp//20250530_081500", "tmp"},
        {"tmp/20250530_081500", "tmp"},
        {abs + "//20250530_081500", abs},
        {abs + "///20250530_081500", abs},
        {"deep/er/tmp//20250530_081500", "deep/er/tmp"},
        {"20250530_081500", "."},  // no parent: the working folder
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        // Each logOpen begins a new session, replacing the bundle of the case before.
        logOpen(utf8ToWStr(c.given));
        ASSERT_FALSE(gReplayBundleDir.empty());
        // Absolute forms are compared because both the given root and the bundle may be relative.
        EXPECT_TRUE(fs::equivalent(fs::absolute(bundle()).parent_path(), fs::absolute(c.root)));
        EXPECT_TRUE(fs::exists(bundle() / "manifest.json"));
        EXPECT_TRUE(fs::is_directory(bundle() / "inputs"));
    }
}

TEST_F(ReplaySessionTest, ANewManifestHoldsExactlyTheBeginKeys) {
    begin();
    const json m = manifestOnDisk();
    std::vector<std::string> keys;
    for (auto it = m.begin(); it != m.end(); ++it) keys.push_back(it.key());
    // The manifest's keys iterate in sorted order, so this sorted list checks for both missing and
    // extra keys.
    const std::vector<std::string> expected = {
        "account",      "accountVersion", "appTitle",   "buildCommit",          "buildDirty",
        "buildTimeUtc", "bundleVersion",  "captureIncomplete", "captureIssues", "captureShots",
        "createdAt",    "inputs",         "outputs",    "paths",                "recoveryCapabilities",
        "sessionId",    "sessionStatus",  "shots",      "states",               "stepCount",
        "system"};
    EXPECT_EQ(keys, expected);
    EXPECT_EQ(m["account"], "quav");
    EXPECT_EQ(m["accountVersion"], "5.4.6");
    EXPECT_EQ(m["appTitle"], "Quav 装箱 5.4.6");
    EXPECT_EQ(m["buildDirty"], false);
    // The build commit is 40 lowercase hex digits, and the build time uses the ISO form ending in
    // Z, unlike the underscore stamp of createdAt.
    EXPECT_TRUE(std::regex_match(m["buildCommit"].get<std::string>(), std::regex("[0-9a-f]{40}")));
    EXPECT_TRUE(std::regex_match(m["buildTimeUtc"].get<std::string>(),
                                 std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ)")));
    EXPECT_EQ(m["bundleVersion"], "1.1");
    EXPECT_EQ(m["captureIncomplete"], false);
    EXPECT_EQ(m["captureShots"], true);
    EXPECT_TRUE(std::regex_match(m["createdAt"].get<std::string>(), std::regex(R"(\d{4}-\d\d-\d\d_\d\d:\d\d:\d\d)")));
    EXPECT_EQ(m["sessionId"], gRunStamp);
    EXPECT_EQ(m["sessionStatus"], "open");
    EXPECT_EQ(m["stepCount"], 0);
    for (const char* array : {"captureIssues", "inputs", "outputs", "shots", "states"}) {
        EXPECT_EQ(m[array], json::array()) << array;
    }
    // At begin the paths hold no inputTrace entry; that entry appears once the first record is
    // written.
    EXPECT_EQ(m["paths"], (json{{"replayLog", "replay_log.txt"},
                                {"debugLog", "debug.log"},
                                {"settings", "setting.json"},
                                {"shots", "shots"},
                                {"state", "state"}}));
    EXPECT_EQ(m["recoveryCapabilities"], (json{{"capturedInputs", true},
                                               {"contentVersionedInputs", true},
                                               {"outputCapture", true},
                                               {"stateSidecars", true}}));
}

TEST_F(ReplaySessionTest, TheManifestFileIsIndentedSortedUtf8WithAByteOrderMark) {
    begin();
    const std::string text = readText(bundle() / "manifest.json");
    // The file opens with the byte-order mark and "{" on its own line, and it ends with "}" and a
    // newline.
    ASSERT_EQ(text.substr(0, 5), kBom + "{\n");
    EXPECT_EQ(text.substr(text.size() - 2), "}\n");
    // Line ends are bare "\n", never "\r\n".
    EXPECT_EQ(text.find("\r"), std::string::npos);
    EXPECT_NE(text.find("\n  \"account\": \"quav\",\n"), std::string::npos);
    EXPECT_NE(text.find("\n    \"replayLog\": \"replay_log.txt\""), std::string::npos);  // two blanks a level
    EXPECT_NE(text.find("\"appTitle\": \"Quav 装箱 5.4.6\""), std::string::npos);    // not escaped
    // Top-level keys come out in ascending byte order.
    std::vector<std::string> keys;
    // Only keys indented by exactly two blanks are matched, which picks out the top level alone.
    const std::regex key("\n  \"([^\"]+)\":");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), key); it != std::sregex_iterator(); ++it)
        keys.push_back((*it)[1]);
    // 21 matches agree with the key count checked in the test above.
    EXPECT_EQ(keys.size(), 21u);
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
}

TEST_F(ReplaySessionTest, TheSystemRecordReadsTheMachine) {
    begin();
    const json system = manifestOnDisk()["system"];
    const SystemMemory memory = readSystemMemory();
    ASSERT_TRUE(memory.ok);
    // Total memory is compared with readSystemMemory, while available memory is only bounded
    // because it can change between the two reads.
    EXPECT_EQ(system["ramTotalMB"], memory.totalPhysMb);
    EXPECT_LE(system["ramAvailMB"].get<int64_t>(), memory.totalPhysMb);
    EXPECT_GE(system["ramLoadPct"].get<int64_t>(), 0);
    EXPECT_LE(system["ramLoadPct"].get<int64_t>(), 100);
    // The core count must equal logicalProcessorCount().
    EXPECT_EQ(system["cpuLogicalCores"], logicalProcessorCount());
    EXPECT_GT(system["diskTotalMB"].get<int64_t>(), 0);
    EXPECT_LE(system["diskFreeMB"].get<int64_t>(), system["diskTotalMB"].get<int64_t>());
    EXPECT_FALSE(system.contains("gpu"));  // no display
}

TEST_F(ReplaySessionTest, CaptureShotsStartsFromTheScreenshotSetting) {
    // captureShots is taken from qReplayLogShots at begin, and the settings snapshot records the
    // same value.
    theSettings.ui.qReplayLogShots.value = false;
    begin();
    EXPECT_EQ(manifestOnDisk()["captureShots"], false);
    EXPECT_EQ(json::parse(readText(bundle() / "setting.json"))["UI"]["qReplayLogShots"], false);
}

TEST_F(ReplaySessionTest, WithTheReplayLogOffThereIsNoLockAndNoRecordLog) {
    // With gReplayLogOff set, begin takes no lock (gSessionLock stays -1) and makes no record log.
    // The manifest and the debug log are still created.
    gReplayLogOff = true;
    const fs::path dir = begin();
    EXPECT_FALSE(fs::exists(dir / "session.lock"));
    EXPECT_FALSE(fs::exists(dir / "replay_log.txt"));
    EXPECT_TRUE(gReplayLogPath.empty());
    EXPECT_EQ(gSessionLock, -1);
    EXPECT_TRUE(fs::exists(dir / "manifest.json"));
    EXPECT_EQ(readText(dir / "debug.log"), kBom);
}

TEST_F(ReplaySessionTest, TheLockExcludesOthersAndGoesWithTheNextSession) {
    const fs::path first = begin();
    const int other = ::open((first / "session.lock").c_str(), O_RDWR);
    ASSERT_GE(other, 0);
    // A second descriptor's non-blocking exclusive flock must fail while the session holds the
    // lock.
    EXPECT_NE(::flock(other, LOCK_EX | LOCK_NB), 0);  // held by the session
    ::close(other);

    // The next begin removes the first lock file and creates its own.
    const fs::path second = begin();
    EXPECT_NE(first, second);
    EXPECT_FALSE(fs::exists(first / "session.lock"));
    EXPECT_TRUE(fs::exists(second / "session.lock"));
}

// Two sessions begun within one second (two processes of one account, or
// two boots in a row) never share a folder: the second would truncate the
// first one's logs.
TEST_F(ReplaySessionTest, ASecondSessionNeverWritesIntoTheFirstOnesFolder) {
    const fs::path first = begin();
    debugLog(u"first session line");
    const std::string firstLog = readText(first / "debug.log");
    std::vector<fs::path> later;
    // Three more sessions begun right away still get distinct folders in the same tmp folder.
    for (int i = 0; i < 3; ++i) later.push_back(begin());
    for (const fs::path& dir : later) {
        EXPECT_NE(dir, first);
        EXPECT_EQ(dir.parent_path(), first.parent_path());
        // A repeated stamp is told apart by a "-" and a number before "_open".
        EXPECT_TRUE(std::regex_match(dir.filename().string(), std::regex(R"(quav546_\d{8}_\d{6}(-\d+)?_open)")))
            << dir;
    }
    EXPECT_NE(later[0], later[1]);
    EXPECT_NE(later[1], later[2]);
    EXPECT_EQ(readText(first / "debug.log"), firstLog);  // kept, and no line of the later sessions
    EXPECT_NE(firstLog.find("first session line"), std::string::npos);
}

// A bad root gives a clear error and leaves nothing half-made: no session,
// no new folder, and every writer inert.
TEST_F(ReplaySessionTest, ARootThatCannotBeAFolderFailsWithoutAnySessionLeft) {
    const fs::path before = begin();  // an earlier session, still open
    writeText(folder / "blocker", "a file where the tmp folder should be");
    const std::string given = (folder / "blocker" / "tmp").string() + "//20250530_081500";
    try {
        // The failing start throws std::runtime_error. Its message begins with "CreateDirectoryW
        // failed: " and the folder that could not be made, and it includes the error code.
        logOpen(utf8ToWStr(given));
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        const std::string message = e.what();
        EXPECT_EQ(message.rfind("CreateDirectoryW failed: " + (folder / "blocker" / "tmp").string(), 0), 0u)
            << message;
        EXPECT_NE(message.find(", error=20"), std::string::npos) << message;  // ENOTDIR
    }
    // The failure also ends the earlier session: there is no bundle and no record log, the debug
    // log is closed and no lock is held.
    EXPECT_TRUE(gReplayBundleDir.empty());
    EXPECT_TRUE(gReplayLogPath.empty());
    EXPECT_FALSE(theDebugLog.is_open());
    EXPECT_EQ(gSessionLock, -1);
    EXPECT_EQ(readText(folder / "blocker"), "a file where the tmp folder should be");
    // The earlier session gets nothing more either.
    const std::string earlierLog = readText(before / "debug.log");
    debugLog(u"after the failed start");
    // With no session, captureReplayInput returns the path it was given and copies nothing into
    // inputs.
    EXPECT_EQ(captureReplayInput(utf8ToWStr((folder / "blocker").string()), u"masterdata"),
              utf8ToWStr((folder / "blocker").string()));
    // The line logged after the failure reaches neither debug log.
    EXPECT_EQ(readText(before / "debug.log"), earlierLog);
    EXPECT_TRUE(fs::is_empty(before / "inputs"));
}

TEST_F(ReplaySessionTest, DebugLogStartsWithTheMarkAndTakesStampedLines) {
    const fs::path dir = begin();
    debugLog(u"Excel文件：\ndata/quav/masterdata.xlsx");
    const std::string log = readText(dir / "debug.log");
    ASSERT_EQ(log.substr(0, 3), kBom);
    // A debug line is the stamp, ": " and the text verbatim, inner newline included, followed by
    // one newline.
    const std::regex expected(
        "\xEF\xBB\xBF"
        R"(\d{4}-\d\d-\d\d_\d\d:\d\d:\d\d: Excel文件：\ndata/quav/masterdata\.xlsx\n)");
    EXPECT_TRUE(std::regex_match(log, expected)) << log;
    // The next session's log is its own; the first one gets no more lines.
    const fs::path next = begin();
    debugLog(u"second");
    // Once the next session begins, the first log stays exactly as it was.
    EXPECT_EQ(readText(dir / "debug.log"), log);
    EXPECT_NE(readText(next / "debug.log").find(": second\n"), std::string::npos);
}

TEST_F(ReplaySessionTest, ADebugLogThatCannotBeOpenedWritesNothing) {
    // The open fails when the parent folder is missing, and the folder is not created.
    EXPECT_FALSE(openDebugLog(folder / "missing" / "debug.log"));
    EXPECT_FALSE(theDebugLog.is_open());
    EXPECT_TRUE(theDebugLog.fail());
    // While the stream is failed, debugLog writes nothing.
    debugLog(u"lost");
    EXPECT_FALSE(fs::exists(folder / "missing"));
    // A later successful open clears the fail state and writes the byte-order mark.
    EXPECT_TRUE(openDebugLog(folder / "debug.log"));
    EXPECT_FALSE(theDebugLog.fail());
    EXPECT_EQ(readText(folder / "debug.log"), kBom);
}

}  // namespace
