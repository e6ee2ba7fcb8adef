/*
 * Tests the input trace that a recording session writes as input_trace.txt in its bundle folder.
 * Each line is a 13-digit time, a blank and a text made by traceMark, traceRecord or
 * writeInputTrace. Only the session's thread writes, only while qReplayLog is on, and a new
 * session or closeInputTrace ends the current file. A write failure is noted in debug.log rather
 * than as a capture issue.
 */
#include <gtest/gtest.h>

#include <regex>
#include <thread>

#include "session/input_trace.h"
#include "session/replay_manifest.h"
#include "session/replay_record_log.h"
#include "session/replay_session_fixture.h"

namespace {

namespace fs = std::filesystem;

// The texts of the trace lines, without their time numbers.
std::vector<std::string> traceTexts(const fs::path& file) {
    // Every line is expected to start with exactly thirteen digits before the first blank; the
    // rest is returned.
    std::vector<std::string> out;
    for (const std::string& line : ReplaySessionTest::lines(file)) {
        const size_t blank = line.find(' ');
        EXPECT_TRUE(std::regex_match(line.substr(0, blank), std::regex(R"(\d{13})"))) << line;
        out.push_back(line.substr(blank + 1));
    }
    return out;
}

// Tab, newline and DEL become '?', and an empty action name is written as "-". The 400-byte mark
// shows that the whole line, time included, is capped at 255 bytes.
TEST_F(ReplaySessionTest, TraceLinesAreMadeSafeAndShort) {
    const fs::path dir = begin();
    traceMark(u"crash\tin\nwork\x7f");
    traceRecord(4, u"UaEdit", u"", u"2025-05-30_08:15:00");
    traceRecord(5, u"UiOp", u"ClickBlock", u"2025-05-30_08:15:01");
    const std::string longText(400, 'x');
    traceMark(utf8ToWStr(longText));
    const auto texts = traceTexts(dir / "input_trace.txt");
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0], "mark crash?in?work?");
    EXPECT_EQ(texts[1], "rec 4 UaEdit - 2025-05-30_08:15:00");
    EXPECT_EQ(texts[2], "rec 5 UiOp ClickBlock 2025-05-30_08:15:01");
    // Number, blank and text are cut after 255 bytes.
    EXPECT_EQ(lines(dir / "input_trace.txt")[3].size(), 255u);
    // No byte-order mark in the trace.
    EXPECT_EQ(readText(dir / "input_trace.txt").substr(0, 2), "17");
}

TEST_F(ReplaySessionTest, MouseMovesAreThinnedUntilAnotherLineComes) {
    const fs::path dir = begin();
    // The last argument of writeInputTrace is the length of the text. Three quick moves leave one
    // line, and the record line lets the next move through at once.
    for (int i = 0; i < 3; ++i) writeInputTrace(1, "move", 4);  // well within 100 ms
    traceRecord(1, u"UiOp", u"Drag", u"2025-05-30_08:15:00");
    writeInputTrace(1, "move", 4);
    writeInputTrace(0, "msg 0x201 0x1", 13);
    EXPECT_EQ(traceTexts(dir / "input_trace.txt"),
              (std::vector<std::string>{"move", "rec 1 UiOp Drag 2025-05-30_08:15:00", "move", "msg 0x201 0x1"}));
}

// The mark from another thread and the one made while qReplayLog is off leave no file at all, so
// the file appears only with the first accepted line.
TEST_F(ReplaySessionTest, OnlyTheSessionsThreadTracesAndOnlyWhileRecording) {
    const fs::path dir = begin();
    std::thread other([] { traceMark(u"from another thread"); });
    other.join();
    theSettings.ui.qReplayLog.value = false;
    traceMark(u"records off");
    EXPECT_FALSE(fs::exists(dir / "input_trace.txt"));
    theSettings.ui.qReplayLog.value = true;
    traceMark(u"on again");
    EXPECT_EQ(traceTexts(dir / "input_trace.txt"), (std::vector<std::string>{"mark on again"}));
}

// Opening a second session moves tracing to the new folder and leaves the first trace with its one
// line; after closeInputTrace nothing more is written.
TEST_F(ReplaySessionTest, ASecondSessionEndsTheFirstTrace) {
    const fs::path first = begin();
    traceMark(u"one");
    const fs::path second = begin();
    traceMark(u"two");
    EXPECT_EQ(traceTexts(first / "input_trace.txt"), (std::vector<std::string>{"mark one"}));
    EXPECT_EQ(traceTexts(second / "input_trace.txt"), (std::vector<std::string>{"mark two"}));
    closeInputTrace();
    traceMark(u"after the close");
    EXPECT_EQ(traceTexts(second / "input_trace.txt"), (std::vector<std::string>{"mark two"}));
}

// A directory in place of the file makes every open fail; three lost lines produce a single note
// naming the path and error number, and the manifest's captureIssues stays empty.
TEST_F(ReplaySessionTest, ATraceThatCannotBeWrittenIsNotedOnceInTheDebugLog) {
    const fs::path dir = begin();
    fs::create_directory(dir / "input_trace.txt");  // the file cannot be opened
    traceMark(u"lost");
    traceRecord(1, u"UiOp", u"A", u"2025-05-30_08:15:00");
    traceRecord(2, u"UiOp", u"B", u"2025-05-30_08:15:00");
    const std::string log = readText(dir / "debug.log");
    const std::string note = "Input trace: " + (dir / "input_trace.txt").string() +
                             " could not be written (error 21); some of its lines were dropped; later failures are "
                             "not noted.";
    const size_t at = log.find(note);
    ASSERT_NE(at, std::string::npos) << log;
    EXPECT_EQ(log.find(note, at + 1), std::string::npos);
    EXPECT_EQ(manifestOnDisk()["captureIssues"], nlohmann::json::array());  // no capture issue
}

}  // namespace
