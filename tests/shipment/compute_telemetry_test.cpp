#include "shipment/compute_telemetry.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "core/text.h"
#include "support/debug_log_capture.h"

namespace {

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
    EXPECT_TRUE(startsWith(m[0], "ComputeTelemetry begin: name=OrderCut::Cook, detail={rqeCount=3}, snapshot={level="))
        << m[0];
    EXPECT_TRUE(has(m[0], ", peakWorkingSetMb=")) << m[0];
    EXPECT_TRUE(has(m[0], ", activeCpu=")) << m[0];
    EXPECT_TRUE(has(m[0], ", simdLevel=")) << m[0];
    EXPECT_TRUE(startsWith(m[1], "ComputeTelemetry end: name=OrderCut::Cook, status=ok, elapsedMs=")) << m[1];
    EXPECT_TRUE(has(m[1], " sec, detail={rqeCount=3}, result={paretoCount=2}, before={level=")) << m[1];
    EXPECT_TRUE(has(m[1], "}, after={level=")) << m[1];
}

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
    EXPECT_EQ(m[0].find("detail="), std::string::npos) << m[0];
    EXPECT_TRUE(startsWith(m[1], "ComputeTelemetry end: name=OrderCut::SearchMore, status=aborted, elapsedMs=")) << m[1];
    EXPECT_EQ(m[1].find("result={"), std::string::npos) << m[1];
    EXPECT_EQ(m[1].find("detail={"), std::string::npos) << m[1];
}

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
    for (const Case& k : cases)
        EXPECT_EQ(ComputeTelemetry::endLine(u"S", u"ok", k.ms, k.detail, k.result, u"B", u"A"), WStr(k.expected)) << k.name;
}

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
