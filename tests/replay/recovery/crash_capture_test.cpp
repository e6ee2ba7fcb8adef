/*
 * Exercises crash capture: tryMiniDump opens a dump file and runs a CrashDumpWriter on its
 * descriptor, and writeMiniDump makes a "diagnostic" attempt with the stack and then, if that
 * fails, a "fallback" attempt without it. crashReplaySession writes crash_result.json, the dump, a
 * SessionCrash record and manifest changes into the open session bundle, and it closes the session
 * without packing the folder. CrashCaptureTest builds on the ReplaySessionTest fixture and resets
 * the injected dump writer and screenshot callback after each test. failingWith builds a writer
 * that writes some bytes and then fails, so the tests can show that a failed attempt leaves no
 * partial file.
 */
#include "replay/recovery/crash_capture.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include "platform/path_text.h"
#include "session/replay_session_close.h"
#include "session/replay_session_fixture.h"
#include "session/ui_op_record.h"

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// Puts the crash record writer and the crash screenshot callback back.
class CrashCaptureTest : public ReplaySessionTest {
protected:
    // Both hooks are process-wide. Clearing them before the base teardown keeps a failing writer
    // or a screenshot callback from reaching the next test's crash.
    void TearDown() override {
        setCrashDumpWriter(nullptr);
        gCrashShotCallback = nullptr;
        ReplaySessionTest::TearDown();
    }
    // Reads the result through bundle(), which still names the "_open" folder after a crash, so no
    // packed archive has to be opened.
    json crashResult() const { return jsonOfText(readText(bundle() / "crash_result.json")); }
};

// The writer puts "partial" and its terminating zero (sizeof gives 8 bytes) into the file before
// returning the error. A test that then finds no file shows the failed attempt removed what it had
// written. The stack flag is ignored, so both the diagnostic and the fallback attempt fail the
// same way.
CrashDumpWriter failingWith(int error) {
    return [error](int fd, bool) {
        const char bytes[] = "partial";
        (void)::write(fd, bytes, sizeof bytes);
        return error;
    };
}

}  // namespace

TEST(TryMiniDump, AMissingFolderFailsTheOpen) {
    TestFolder folder;
    WStr used = u"none";
    WStr error;
    const fs::path path = folder / "missing" / "crash.dmp";
    // The folder "missing" does not exist, so the open fails and the writer never runs. The
    // message carries the label, the stage and the open's error number, and used keeps "none"
    // because it is set only on success.
    EXPECT_FALSE(tryMiniDump(path, u"diagnostic", true, crashRecordWriter(u"e", u""), used, error));
    EXPECT_EQ(error, u"diagnostic open failed: 2");
    EXPECT_EQ(used, u"none");
    EXPECT_FALSE(fs::exists(path));
}

TEST(TryMiniDump, AWriterFailingWith8LeavesNoFile) {
    TestFolder folder;
    WStr used;
    WStr error;
    const fs::path path = folder / "crash.dmp";
    // Here the open succeeds, and the writer's return value 8 ends up after "write failed:".
    EXPECT_FALSE(tryMiniDump(path, u"diagnostic", true, failingWith(8), used, error));
    EXPECT_EQ(error, u"diagnostic write failed: 8");
    EXPECT_FALSE(fs::exists(path));
}

TEST(WriteMiniDump, TheFallbackFollowsAFailedDiagnosticAttempt) {
    TestFolder folder;
    const fs::path path = folder / "crash.dmp";
    int calls = 0;
    // Fails only the call with the stack, so a success needs exactly two calls: first withStack
    // true, then false.
    const CrashDumpWriter onlyWithoutStack = [&calls](int fd, bool withStack) {
        ++calls;
        if (withStack) return 5;
        return ::write(fd, "ok", 2) == 2 ? 0 : 5;
    };
    WStr type;
    // Starts as "old" to show that a successful write clears the error.
    WStr error = u"old";
    EXPECT_TRUE(writeMiniDump(path, onlyWithoutStack, type, error));
    EXPECT_EQ(type, u"fallback");
    EXPECT_TRUE(error.empty());
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(readText(path), "ok");

    // Both attempts fail with 28, and only the fallback's error is kept. The "ok" dump from the
    // call above is gone as well, so a failure leaves no file at the path.
    EXPECT_FALSE(writeMiniDump(path, failingWith(28), type, error));
    EXPECT_EQ(error, u"fallback write failed: 28");
    EXPECT_FALSE(fs::exists(path));
}

TEST(CrashRecordWriter, TheDiagnosticRecordHoldsTheStack) {
    TestFolder folder;
    WStr type;
    WStr error;
    // The non-ASCII error text checks that the record is written as UTF-8.
    ASSERT_TRUE(writeMiniDump(folder / "crash.dmp", crashRecordWriter(u"boom 站", u"0xC0000005"), type, error));
    EXPECT_EQ(type, u"diagnostic");
    const std::string text = readText(folder / "crash.dmp");
    EXPECT_NE(text.find("pid: " + std::to_string(::getpid()) + "\n"), std::string::npos);
    EXPECT_NE(text.find("error: boom 站\n"), std::string::npos);
    EXPECT_NE(text.find("address: 0xC0000005\n"), std::string::npos);
    EXPECT_NE(text.find("stack:\n"), std::string::npos);
    // "stack:\n" is 7 bytes long, so anything past it means at least one frame line follows.
    EXPECT_GT(text.size(), text.find("stack:\n") + 7);  // at least one frame
}

TEST_F(CrashCaptureTest, ACrashRecordsTheResultAndClosesTheSessionOpen) {
    const fs::path dir = begin();
    logUiOp(u"ClickBlock", u"{}", u"", u"");
    // 3221225477 written in hex is 0xC0000005, which is the text the result stores as
    // exceptionAddress.
    crashReplaySession(u"access \"violation\"", 3221225477ull, u"frame 1\nframe 2");
    EXPECT_TRUE(gSessionClosed);
    EXPECT_EQ(bundle(), dir);  // not packed: the folder keeps "_open"
    EXPECT_TRUE(fs::exists(dir / "crash.dmp"));

    const std::string raw = readText(dir / "crash_result.json");
    // The result file starts with the UTF-8 byte-order mark and ends with a newline.
    EXPECT_EQ(raw.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_EQ(raw.back(), '\n');
    const json result = crashResult();
    EXPECT_EQ(result.at("v"), 1);
    EXPECT_EQ(result.at("type"), "CrashResult");
    EXPECT_EQ(result.at("status"), "crash");
    EXPECT_EQ(result.at("sessionId"), gRunStamp);
    EXPECT_EQ(result.at("error"), "access \"violation\"");
    // The crash takes the step after the single UI operation, which is 2, the same number as in
    // the state sidecar name 0002_SessionCrash.json.
    EXPECT_EQ(result.at("stepId"), 2);
    EXPECT_EQ(result.at("exceptionAddress"), "0xC0000005");
    EXPECT_EQ(result.at("exceptionStackTrace"), "frame 1\nframe 2");
    EXPECT_EQ(result.at("crashDump"), "crash.dmp");
    EXPECT_EQ(result.at("crashDumpType"), "diagnostic");
    EXPECT_EQ(result.at("crashDumpBytes"), fs::file_size(dir / "crash.dmp"));
    EXPECT_EQ(result.at("crashResult"), "crash_result.json");
    // Without a screenshot callback and without a dump error, these members are left out instead
    // of being written empty.
    EXPECT_FALSE(result.contains("crashShot"));
    EXPECT_FALSE(result.contains("crashDumpError"));

    const json manifest = manifestOnDisk();
    EXPECT_EQ(manifest.at("sessionStatus"), "crashed");
    EXPECT_EQ(manifest.at("crashError"), "access \"violation\"");
    EXPECT_EQ(manifest.at("stepCount"), 2);
    EXPECT_EQ(manifest.at("paths").at("crashDump"), "crash.dmp");
    EXPECT_EQ(manifest.at("paths").at("crashResult"), "crash_result.json");
    EXPECT_TRUE(fs::exists(dir / "state" / "0002_SessionCrash.json"));

    const std::vector<std::string> log = lines(dir / "replay_log.txt");
    // One line comes before the crash. The crash adds a readable "#" line and then the JSON
    // record, and both use the same timestamp.
    ASSERT_EQ(log.size(), 3u);
    const json record = json::parse(log[2]);
    EXPECT_EQ(log[1], "# " + record.at("timestamp").get<std::string>() + ": Session Crash: access \"violation\"");
    EXPECT_EQ(record.at("type"), "SessionCrash");
    EXPECT_EQ(record.at("error"), "access \"violation\"");
    // A crashed session gets no SessionEnd record.
    for (const std::string& line : log) EXPECT_EQ(line.find("SessionEnd"), std::string::npos);
    const std::string trace = readText(dir / "input_trace.txt");
    EXPECT_LT(trace.find("mark crash"), trace.find("rec 2 SessionCrash"));

    // A second report and a close change nothing.
    crashReplaySession(u"again", 1, WStr());
    // Once the session is closed by the crash, another report and logClose add no log lines and
    // neither pack nor remove the folder.
    logClose();
    EXPECT_EQ(lines(dir / "replay_log.txt").size(), 3u);
    EXPECT_TRUE(fs::exists(dir));
}

TEST_F(CrashCaptureTest, BothAttemptsFailingLeaveNoDumpAndTheFallbackError) {
    const fs::path dir = begin();
    // The injected writer serves both attempts, so the diagnostic and the fallback attempt both
    // fail with 8.
    setCrashDumpWriter(failingWith(8));
    crashReplaySession(u"boom", 0, WStr());
    EXPECT_FALSE(fs::exists(dir / "crash.dmp"));
    const json result = crashResult();
    EXPECT_EQ(result.at("crashDumpError"), "fallback write failed: 8");
    EXPECT_FALSE(result.contains("crashDump"));
    // An address of 0 and an empty stack are left out of the result.
    EXPECT_FALSE(result.contains("exceptionAddress"));
    EXPECT_FALSE(result.contains("exceptionStackTrace"));
    const json paths = manifestOnDisk().at("paths");
    EXPECT_TRUE(paths.contains("crashResult"));
    EXPECT_FALSE(paths.contains("crashDump"));
}

TEST_F(CrashCaptureTest, AHostsScreenshotIsNamedWhenItWasWritten) {
    const fs::path dir = begin();
    logUiOp(u"A", u"", u"", u"");
    // The callback receives the planned shot path as text. crashShot is recorded only because the
    // file then exists.
    gCrashShotCallback = [](const WStr& path) { writeText(pathFromText(path), "png"); };
    crashReplaySession(u"boom", 0, WStr());
    // The shot name uses the crash's step number, 0002, as the state sidecar does.
    EXPECT_TRUE(fs::exists(dir / "shots" / "0002_Crash_AppException.png"));
    EXPECT_EQ(crashResult().at("crashShot"), "shots/0002_Crash_AppException.png");
    EXPECT_EQ(manifestOnDisk().at("paths").at("crashShot"), "shots/0002_Crash_AppException.png");
}

TEST(CrashCapture, WithoutASessionNothingIsWritten) {
    TestFolder folder;
    const fs::path cwd = fs::current_path();
    // The working directory is moved into the empty test folder, so a write relative to it would
    // show up in the check below.
    fs::current_path(folder.path());
    writeCrashResult(u"boom", u"stamp", 0, CrashInfo());
    fs::current_path(cwd);
    EXPECT_TRUE(fs::is_empty(folder.path()));
}
