/*
 * Tests ComputeTelemetry's begin and end log lines: their text, that a scope left by an exception
 * logs an aborted end, and that close() or a repeated end writes nothing. The tests capture log
 * messages directly and also call the static endLine formatter with fixed numbers. The
 * replay-session tests read the lines back from the bundle's debug.log and input_trace.txt. They
 * check that nested scopes log independently and that the begin snapshot matches the end's
 * "before". They also check that nothing is written once the debug log and the input trace are
 * closed.
 */
#include "shipment/compute_telemetry.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "core/text.h"
#include "session/debug_log_file.h"
#include "session/input_trace.h"
#include "session/replay_session_fixture.h"
#include "support/debug_log_capture.h"

namespace {

// rfind starting at position 0 can only match at index 0, so this is a prefix test that never
// scans the rest of the string.
bool startsWith(const std::string& s, const std::string& p) { return s.rfind(p, 0) == 0; }
bool has(const std::string& s, const std::string& p) { return s.find(p) != std::string::npos; }

TEST(ComputeTelemetry, BeginAndEndLinesCarryNameDetailResultAndSnapshots) {
    DebugLogCapture log;
    {
        ComputeTelemetry t;
        t.begin(u"OrderCut::Cook", u"rqeCount=3");
        t.endOk(u"paretoCount=2");
        t.endOk(u"again");  // a second end writes nothing
    }
    const auto m = log.messages();
    ASSERT_EQ(m.size(), 2u);
    // The begin line lists name, then detail in braces, then a snapshot; the snapshot fields after
    // level are checked only for presence because their values depend on the machine.
    EXPECT_TRUE(startsWith(m[0], "ComputeTelemetry begin: name=OrderCut::Cook, detail={rqeCount=3}, snapshot={level="))
        << m[0];
    EXPECT_TRUE(has(m[0], ", peakWorkingSetMb=")) << m[0];
    EXPECT_TRUE(has(m[0], ", activeCpu=")) << m[0];
    EXPECT_TRUE(has(m[0], ", simdLevel=")) << m[0];
    EXPECT_TRUE(startsWith(m[1], "ComputeTelemetry end: name=OrderCut::Cook, status=ok, elapsedMs=")) << m[1];
    // " sec" closes the elapsed field, so detail, result, before and after must follow it in that
    // order.
    EXPECT_TRUE(has(m[1], " sec, detail={rqeCount=3}, result={paretoCount=2}, before={level=")) << m[1];
    EXPECT_TRUE(has(m[1], "}, after={level=")) << m[1];
}

// No end call is made; the scope's destructor, reached by stack unwinding, writes the second line
// with status=aborted.
TEST(ComputeTelemetry, AStepLeftByAnExceptionIsLoggedAsAborted) {
    DebugLogCapture log;
    try {
        ComputeTelemetry t;
        t.begin(u"OrderCut::SearchMore", u"");
        throw std::runtime_error("failed");
    } catch (const std::runtime_error&) {
    }
    const auto m = log.messages();
    ASSERT_EQ(m.size(), 2u);
    // An empty detail drops the detail field entirely rather than logging "detail={}".
    EXPECT_EQ(m[0].find("detail="), std::string::npos) << m[0];
    EXPECT_TRUE(startsWith(m[1], "ComputeTelemetry end: name=OrderCut::SearchMore, status=aborted, elapsedMs=")) << m[1];
    EXPECT_EQ(m[1].find("result={"), std::string::npos) << m[1];
    // The aborted end carries no result and, with the empty detail, no detail field either.
    EXPECT_EQ(m[1].find("detail={"), std::string::npos) << m[1];
}

// At 0 ms, elapsedMs is left empty while elapsed still reads 0.00 sec. At 1234 ms, elapsed is
// 1.234 s shown with two decimals as 1.23. Empty detail and result are omitted.
TEST(ComputeTelemetry, EndLineTexts) {
    struct Case {
        const char* name;
        int64_t ms;
        const char16_t* detail;
        const char16_t* result;
        const char16_t* expected;
    };
    const Case cases[] = {
        {"within the same millisecond", 0, u"", u"",
         u"ComputeTelemetry end: name=S, status=ok, elapsedMs=, elapsed=0.00 sec, before={B}, after={A}"},
        {"detail and result", 1234, u"d=1", u"r=2",
         u"ComputeTelemetry end: name=S, status=ok, elapsedMs=1234, elapsed=1.23 sec, detail={d=1}, result={r=2}, "
         u"before={B}, after={A}"},
    };
    // endLine is static, so the line text is checked without a log or a clock.
    for (const Case& k : cases)
        EXPECT_EQ(ComputeTelemetry::endLine(u"S", u"ok", k.ms, k.detail, k.result, u"B", u"A"), WStr(k.expected)) << k.name;
}

// close() before begin() leaves nothing to end, and the later endOk writes nothing either.
TEST(ComputeTelemetry, CloseWithoutBeginWritesNothing) {
    DebugLogCapture log;
    {
        ComputeTelemetry t;
        t.close();
        t.endOk(u"x");
    }
    EXPECT_TRUE(log.messages().empty());
}

}  // namespace

// ---- In an open replay session: the lines read back from debug.log ------------

namespace {

namespace fs = std::filesystem;

// The debug.log lines of the bundle that carry the text, from the text on.
std::vector<std::string> telemetryLines(const fs::path& bundle) {
    std::vector<std::string> out;
    for (const std::string& line : ReplaySessionTest::lines(bundle / "debug.log")) {
        // Cutting at "ComputeTelemetry " drops whatever the log writes before the message, so the
        // tests can compare from the message's start.
        const size_t at = line.find("ComputeTelemetry ");
        if (at != std::string::npos) out.push_back(line.substr(at));
    }
    return out;
}

// The mark lines of the bundle's input trace, without their time numbers.
std::vector<std::string> traceMarks(const fs::path& bundle) {
    std::vector<std::string> out;
    for (const std::string& line : ReplaySessionTest::lines(bundle / "input_trace.txt")) {
        const size_t at = line.find(" mark ");
        // at + 1 skips the space before "mark", and the time numbers before it are dropped.
        if (at != std::string::npos) out.push_back(line.substr(at + 1));
    }
    return out;
}

// The snapshot text between the braces after the key, as logged.
std::string braced(const std::string& line, const std::string& key) {
    const size_t open = line.find(key + "={");
    if (open == std::string::npos) return "";
    // The + 2 skips "={". For key "snapshot" and text "snapshot={level=3, x}", the result is
    // "level=3, x", up to the first closing brace.
    const size_t from = open + key.size() + 2;
    return line.substr(from, line.find('}', from) - from);
}

class ComputeTelemetryInASession : public ReplaySessionTest {};

// The inner scope begins and aborts inside the outer one, so its two lines fall between the outer
// begin and the outer end.
TEST_F(ComputeTelemetryInASession, ScopesWriteTheirLinesIntoTheSessionsDebugLog) {
    const fs::path dir = begin();
    {
        ComputeTelemetry outer;
        outer.begin(u"Shipment::CsmMake", u"file=order.xlsx, sheetName=week");
        {
            // Nested scopes are independent: this one is left by an exception.
            try {
                ComputeTelemetry inner;
                inner.begin(u"Shipment::UseOrderPackIndex", u"");
                throw std::runtime_error("no pack");
            } catch (const std::runtime_error&) {
            }
        }
        // end() logs status=ok, like endOk in the earlier tests.
        outer.end(u"qHasCtrLoad=YES");
    }
    const std::vector<std::string> m = telemetryLines(dir);
    ASSERT_EQ(m.size(), 4u);
    EXPECT_TRUE(startsWith(m[0], "ComputeTelemetry begin: name=Shipment::CsmMake, detail={file=order.xlsx, "
                                 "sheetName=week}, snapshot={level="))
        << m[0];
    EXPECT_TRUE(startsWith(m[1], "ComputeTelemetry begin: name=Shipment::UseOrderPackIndex, snapshot={level="))
        << m[1];
    EXPECT_TRUE(startsWith(m[2], "ComputeTelemetry end: name=Shipment::UseOrderPackIndex, status=aborted, elapsedMs="))
        << m[2];
    EXPECT_FALSE(has(m[2], "result={")) << m[2];
    EXPECT_FALSE(has(m[2], "detail={")) << m[2];
    EXPECT_TRUE(startsWith(m[3], "ComputeTelemetry end: name=Shipment::CsmMake, status=ok, elapsedMs=")) << m[3];
    EXPECT_TRUE(has(m[3], " sec, detail={file=order.xlsx, sheetName=week}, result={qHasCtrLoad=YES}, before={level="))
        << m[3];
    // The begin line's snapshot is the end line's "before".
    EXPECT_EQ(braced(m[0], "snapshot"), braced(m[3], "before"));
    // Every snapshot carries the processor facts of this machine.
    for (const std::string& line : m) {
        EXPECT_TRUE(has(line, ", peakWorkingSetMb=")) << line;
        EXPECT_TRUE(has(line, ", logicalCpu=")) << line;
        EXPECT_FALSE(has(line, "simdLevel=0")) << line;  // an x86-64 processor has SSE2 at least
    }
    // The input trace gets one mark per logged line, with only name and, on end, status.
    EXPECT_EQ(traceMarks(dir), (std::vector<std::string>{
                                   "mark compute begin name=Shipment::CsmMake",
                                   "mark compute begin name=Shipment::UseOrderPackIndex",
                                   "mark compute end name=Shipment::UseOrderPackIndex status=aborted",
                                   "mark compute end name=Shipment::CsmMake status=ok",
                               }));
}

TEST_F(ComputeTelemetryInASession, AStepWithinOneMillisecondLogsAnEmptyElapsedCount) {
    const fs::path dir = begin();
    // Retried until a scope opens and ends within the same millisecond; a
    // busy machine may need a few tries.
    std::string line;
    // The loop stops at the first end line with an empty elapsedMs, or after 50 tries.
    for (int attempt = 0; attempt < 50 && line.empty(); ++attempt) {
        const size_t before = telemetryLines(dir).size();
        {
            ComputeTelemetry t;
            t.begin(u"Quick", u"");
            t.end(u"");
        }
        const std::vector<std::string> m = telemetryLines(dir);
        // Each try must add exactly one begin line and one end line, whatever its timing.
        ASSERT_EQ(m.size(), before + 2);
        // "elapsedMs=, " appears only when begin and end fell in the same millisecond.
        if (has(m.back(), "elapsedMs=, ")) line = m.back();
    }
    ASSERT_FALSE(line.empty());
    EXPECT_TRUE(startsWith(line, "ComputeTelemetry end: name=Quick, status=ok, elapsedMs=, elapsed=0.00 sec, before={"))
        << line;
}

TEST_F(ComputeTelemetryInASession, WithoutAnOpenSessionNothingIsWritten) {
    const fs::path dir = begin();
    // Both the debug log and the input trace are closed, so the scope has no session to write
    // into.
    closeDebugLog();
    closeInputTrace();
    {
        ComputeTelemetry t;
        t.begin(u"AfterTheClose", u"");
        t.end(u"x");
    }
    // The lines read here are those the file kept on disk, written before it was closed.
    for (const std::string& line : lines(dir / "debug.log")) EXPECT_FALSE(has(line, "AfterTheClose")) << line;
}

}  // namespace
