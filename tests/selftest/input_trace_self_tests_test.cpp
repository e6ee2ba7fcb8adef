// The input-trace self-tests run as the program runs them; their frame puts
// back what it changes, and their readers refuse what a broken trace holds.
#include "selftest/input_trace_tests.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "config/account_profile.h"
#include "config/settings.h"
#include "session/replay_session_state.h"
#include "selftest/input_trace_session.h"
#include "support/scoped_state.h"
#include "support/self_test_run.h"
#include "support/thrown_text.h"
#include "workbook/test_folder.h"

namespace {

namespace fs = std::filesystem;

// Gives the current system-clock time as decimal milliseconds since the epoch, moved by shiftMs.
// Each trace line below starts with such a stamp, so the stamps stay close to the reader's own
// clock.
std::string utcMsText(int64_t shiftMs = 0) {
    const int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
    return std::to_string(now + shiftMs);
}

TEST(InputTraceSelfTests, TheSevenTestsWithBodiesPassInTheirOrder) {
    expectSelfTestsPassInOrder(u"InputTrace", "Replay",
                               {"InputTraceLineFormat", "InputTraceComputeMarks", "InputTraceFollowsReplayLogSetting",
                                "InputTraceClosedBeforePackaging", "InputTracePulseThinning",
                                "InputTraceMouseMoveWindow", "InputTraceStatesAcrossOpens"});
}

TEST(InputTraceSelfTests, ReadingTheLinesOfAGoodTraceGivesTheirBodies) {
    TestFolder folder;
    const std::string now = utcMsText();
    // The last stamp is 86399000 ms back, one second short of a day, and is still accepted. The
    // middle body holds non-ASCII UTF-8 bytes that must come back unchanged.
    writeText(folder / "t.txt", now + " rec 1 SessionStart - 2025-05-30_08:15:00\n" + now + " mark \xE4\xB8\xAD\n" +
                                    utcMsText(-86399000) + " pulse 0x113\n");
    // The reader returns each body without its stamp, the single space after it and the newline.
    EXPECT_EQ(readInputTraceLines(folder / "t.txt"),
              (std::vector<std::string>{"rec 1 SessionStart - 2025-05-30_08:15:00", "mark \xE4\xB8\xAD", "pulse 0x113"}));
    // An empty file is no error; it gives no lines.
    writeText(folder / "empty.txt", "");
    EXPECT_TRUE(readInputTraceLines(folder / "empty.txt").empty());
}

TEST(InputTraceSelfTests, ReadingTheLinesRefusesABrokenTraceWithTheLine) {
    TestFolder folder;
    const std::string now = utcMsText();
    // These two stamps lie 500 ms beyond a day from now on either side, unlike the 86399000 ms one
    // above, so both are refused as stamps.
    const std::string old = utcMsText(-86400500);
    const std::string ahead = utcMsText(86400500);
    const struct {
        std::string bytes;
        std::string failure;
    } cases[] = {
        {now + " a\n" + now + " b", "every input trace line ends with a newline"},
        {now + " a\n\n", "a trace line starts with <utc_ms>: "},
        {now.substr(1) + " a\n", "a trace line starts with <utc_ms>: " + now.substr(1) + " a"},
        {now + "0 a\n", "a trace line starts with <utc_ms>: " + now + "0 a"},
        {now + "\ta\n", "a trace line starts with <utc_ms>: " + now + "\ta"},
        {"x" + now.substr(1) + " a\n", "a trace line starts with <utc_ms>: x" + now.substr(1) + " a"},
        {old + " old\n", "a trace line starts with <utc_ms>: " + old + " old"},
        {ahead + " ahead\n", "a trace line starts with <utc_ms>: " + ahead + " ahead"},
        {now + " a\tb\n", "no control character in a trace line: " + now + " a\tb"},
        {now + " a\x7f\n", "no control character in a trace line: " + now + " a\x7f"},
        {now + " a\r\n", "no control character in a trace line: " + now + " a\r"},
    };
    for (const auto& c : cases) {
        writeText(folder / "t.txt", c.bytes);
        // Only a prefix of the message, as long as the expected text, is compared, so anything the
        // reader adds after the quoted line does not matter.
        EXPECT_EQ(runtimeErrorText([&] { readInputTraceLines(folder / "t.txt"); }).substr(0, c.failure.size()), c.failure)
            << c.bytes;
    }
    // A missing file fails while opening, before any line is read, with the file reader's own
    // message.
    EXPECT_EQ(runtimeErrorText([&] { readInputTraceLines(folder / "missing.txt"); }), "failed to open file for reading");
}

TEST(InputTraceSelfTests, ARecLineNeedsItsPrefixAndA19ByteTime) {
    const std::string time = "2025-05-30_08:15:00";
    EXPECT_NO_THROW(expectRecLine("rec 5 UiOp ToggleAnb " + time, 5, "UiOp", "ToggleAnb"));
    EXPECT_NO_THROW(expectRecLine("rec 12 SessionEnd - " + time, 12, "SessionEnd", "-"));
    // Each body breaks one part of the shape "rec", step, kind, label, 19-byte time. The error
    // quotes the expected shape and the whole body.
    const char* bad[] = {
        "rec 5 UiOp ToggleAnb 2025-05-30_08:15:0",    // time one byte short
        "rec 5 UiOp ToggleAnb 2025-05-30_08:15:000",  // one byte long
        "rec 6 UiOp ToggleAnb 2025-05-30_08:15:00",   // other step
        "rec 5 UiOp - 2025-05-30_08:15:00",           // no label
        "rec 5 UaEdit ToggleAnb 2025-05-30_08:15:00",
        "mark rec 5 UiOp ToggleAnb 2025-05-30_08:15",
    };
    for (const char* body : bad)
        EXPECT_EQ(runtimeErrorText([&] { expectRecLine(body, 5, "UiOp", "ToggleAnb"); }),
                  std::string("expected rec 5 UiOp ToggleAnb <gTime()>, got ") + body);
}

TEST(InputTraceSelfTests, TheFramePutsBackWhatItChangesAlsoWhenTheBodyThrows) {
    TestFolder root;
    // The cwd scope and the two ScopedRestore guards put back the working folder, profile and
    // settings after this test. The replay-log switch is reset by hand at the end.
    WorkingFolderScope cwd(root.path());
    ScopedRestore<AccountProfile> profile(theAccountProfile);
    ScopedRestore<Settings> settings(theSettings);
    theAccountProfile = AccountProfile();
    theAccountProfile.code = u"kept";
    theSettings.ui.qReplayLog.value = false;
    theSettings.ui.qReplayLogShots.value = true;
    setReplayLogOff(true);
    // A leftover file under "frame" shows whether the session empties its folder before the body
    // runs.
    writeText(fs::path("frame") / "left_over.txt", "x");
    // Both passes, normal and throwing, must give the same picture. Inside the body there is
    // account 1, replay log on, shots off and the switch cleared. Afterwards the folder is gone
    // and the earlier values are back.
    for (const bool throws : {false, true}) {
        bool ran = false;
        const std::string what = runtimeErrorText([&] {
            withInputTraceTestSession("frame", [&](const fs::path& folder) {
                ran = true;
                EXPECT_FALSE(fs::exists(folder / "left_over.txt")) << "the folder is emptied first";
                EXPECT_EQ(theAccountProfile.accountId, 1);
                EXPECT_TRUE(theSettings.ui.qReplayLog.value);
                EXPECT_FALSE(theSettings.ui.qReplayLogShots.value);
                EXPECT_FALSE(isReplayLogOff());
                fs::create_directories(folder);
                // The body writes the file again, so the second pass also proves the folder is
                // emptied on entry and removed on exit.
                writeText(folder / "left_over.txt", "x");
                if (throws) throw std::runtime_error("the body failed");
            });
        });
        EXPECT_TRUE(ran);
        EXPECT_EQ(what, throws ? "the body failed" : "");
        EXPECT_FALSE(fs::exists("frame")) << "the folder goes afterwards";
        EXPECT_EQ(theAccountProfile.code, u"kept");
        EXPECT_FALSE(theSettings.ui.qReplayLog.value);
        EXPECT_TRUE(theSettings.ui.qReplayLogShots.value);
        EXPECT_TRUE(isReplayLogOff());
    }
    // setReplayLogOff is a process-wide switch that the ScopedRestore guards do not cover, so it
    // is cleared here.
    setReplayLogOff(false);
}

TEST(InputTraceSelfTests, CountingFilesTakesOnlyFilesDirectlyInside) {
    TestFolder folder;
    // A missing folder counts as zero files rather than failing.
    EXPECT_EQ(countFolderFiles(folder / "missing"), 0u);
    writeText(folder / "a.txt", "a");
    writeText(folder / "b.zip", "b");
    writeText(folder / "sub" / "c.txt", "c");
    // countFolderFiles skips the file in sub, while snapshotFileSizes, keyed by full path,
    // includes it with its size in bytes.
    EXPECT_EQ(countFolderFiles(folder.path()), 2u);
    EXPECT_EQ(snapshotFileSizes(folder.path()),
              (std::map<fs::path, uintmax_t>{{folder / "a.txt", 1}, {folder / "b.zip", 1}, {folder / "sub" / "c.txt", 1}}));
}

TEST(InputTraceSelfTests, ARunThatMissedItsWindowIsRunAgainAndTheLastIsChecked) {
    int runs = 0;
    std::vector<bool> conclusive;
    // A 5 ms spin against a 3 ms window always misses. Every attempt is inconclusive except the
    // last, which is taken as conclusive anyway; the five-entry list together with the runs check
    // shows kTimedAttempts is five.
    TraceTiming::runAttempts([&](TraceTiming& timing) {
        ++runs;
        timing.start();
        spinWaitMs(5);
        EXPECT_FALSE(timing.within(3));
        conclusive.push_back(timing.conclusive());
    });
    EXPECT_EQ(runs, TraceTiming::kTimedAttempts);
    EXPECT_EQ(conclusive, (std::vector<bool>{false, false, false, false, true}));

    runs = 0;
    // An attempt inside its 60000 ms window is conclusive at once, so runAttempts stops after one
    // run.
    TraceTiming::runAttempts([&](TraceTiming& timing) {
        ++runs;
        timing.start();
        EXPECT_TRUE(timing.within(60000));
        EXPECT_TRUE(timing.conclusive());
    });
    EXPECT_EQ(runs, 1) << "a run inside its windows decides";
}

TEST(InputTraceSelfTests, ASpinWaitIsNeverShorterThanAsked) {
    const auto start = std::chrono::steady_clock::now();
    spinWaitMs(20);
    // steady_clock cannot go back, so the elapsed time must be at least the 20 ms asked for.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(20));
}

}  // namespace
