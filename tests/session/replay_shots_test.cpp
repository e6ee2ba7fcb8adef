/*
 * Tests when a replay step gets a screenshot: which operation names are skipped during and after
 * start-up, how free physical memory maps to a pressure level, how a shot's file is named and
 * listed in the bundle manifest, and which switches, step value or missing callback stop a
 * request. The fixture sends every capture to a recorder and every memory query to a member that
 * tests change between requests. Each request is therefore judged against the memory set just
 * before it.
 */
#include "session/replay_shots.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/debug_log.h"
#include "platform/path_text.h"
#include "session/replay_session_fixture.h"
#include "replay/recovery/session_records.h"
#include "session/ui_op_record.h"

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// Fills only the physical-memory figures; the page-file fields keep whatever MemoryStatus holds by
// default.
MemoryStatus memoryOf(int64_t totalMb, int64_t availMb) {
    MemoryStatus s;
    s.totalPhysMb = totalMb;
    s.availPhysMb = availMb;
    return s;
}

// A session with a fake screenshot callback that records the paths it is
// handed and a fake memory reader (plenty of memory unless a test says so).
class ReplayShotsTest : public ReplaySessionTest {
protected:
    void SetUp() override {
        ReplaySessionTest::SetUp();
        // The path is kept as an fs::path so tests can compare it with bundle paths built with the
        // / operator.
        gReplayShotCallback = [this](const WStr& path) { shots.push_back(pathFromText(path)); };
        // The reader returns the member at each call, so a test that changes memory between two
        // requests changes what the second one sees; the previous reader is kept for TearDown.
        savedReader_ = setReplayMemoryReader([this] { return memory; });
    }
    void TearDown() override {
        // Both hooks are undone before the base tear-down, so no later test captures into this
        // fixture's vector or reads its memory.
        gReplayShotCallback = nullptr;
        setReplayMemoryReader(savedReader_);
        ReplaySessionTest::TearDown();
    }

    std::vector<fs::path> shots;
    // 65536 MB with 40000 free sits far above the low threshold, so shots go through unless a test
    // lowers it.
    MemoryStatus memory = memoryOf(65536, 40000);

private:
    ReplayMemoryReader savedReader_;
};

}  // namespace

TEST(SkipsReplayShot, QuietOperationsAndTheStartUpPhase) {
    struct Case {
        const char16_t* op;
        bool startup, skips;
    };
    // Start-up skips NewShipment, the filter and display toggles, page switches and PreviewPlan,
    // but not ClickBlock. Hover and tooltip operations are skipped in either phase, while
    // lowercase hover is captured, so names are matched with their case.
    const Case cases[] = {
        {u"NewShipment", true, true},        {u"NewShipment", false, false},
        {u"UpdateArtFilters", true, true},   {u"ToggleOmsDisplay", true, true},
        {u"ToggleAncDisplay", true, true},   {u"SwitchShipmentPage", true, true},
        {u"SwitchShipmentPage", false, false}, {u"ClickBlock", true, false},
        {u"BlockHover", false, true},        {u"ShowTooltipNow", false, true},
        {u"PreviewPlan", true, true},        {u"hover", false, false},
    };
    for (const Case& c : cases) EXPECT_EQ(skipsReplayShot(c.op, c.startup), c.skips) << wstrToUtf8(c.op) << c.startup;
}

TEST(MemoryPressure, ThresholdsOfTheScreenshotRule) {
    struct Case {
        int64_t total, avail;
        int32_t level;
    };
    // A level is reached only strictly below its threshold: with 32768 MB, 4096 free is level 0
    // and 3000 is level 1, and 1500 is below 2048 and gives 2.
    const Case cases[] = {
        {8192, 2100, 0},  {8192, 2000, 1},  {8192, 1000, 2},    // L 2048 (raised), C 1024
        {16384, 2047, 1}, {16384, 1023, 2},                     // L 2048, C 1024
        {32768, 4096, 0}, {32768, 3000, 1}, {32768, 1500, 2},   // L 4096, C 2048
        {131072, 8192, 0}, {131072, 8191, 1}, {131072, 4095, 2},  // L 8192 (lowered), C 4096
    };
    for (const Case& c : cases) EXPECT_EQ(memoryPressureLevel(memoryOf(c.total, c.avail)), c.level) << c.total << " " << c.avail;
    // Zero page-file figures do not raise the level by themselves when physical memory is ample.
    MemoryStatus noPageFile = memoryOf(32768, 20000);
    noPageFile.totalPageMb = 0;
    noPageFile.availPageMb = 0;
    EXPECT_EQ(memoryPressureLevel(noPageFile), 0);
}

TEST_F(ReplayShotsTest, AUiOperationIsCapturedUnderItsStepAndListedAsQueued) {
    const fs::path dir = begin();
    logUiOp(u"NewShipment", u"", u"", u"");  // start-up phase: none
    // The display-environment record ends the start-up phase, so the same NewShipment that was
    // skipped above is captured next.
    logDisplayEnv();
    logUiOp(u"NewShipment", u"", u"", u"");
    logUiOp(u"Click Block·1", u"", u"", u"");
    ASSERT_EQ(shots.size(), 2u);
    // A name is the step padded to four digits, then the record type and the label, with the space
    // and the middle dot each turned into an underscore.
    EXPECT_EQ(shots[0], dir / "shots" / "0003_UiOp_NewShipment.png");
    EXPECT_EQ(shots[1], dir / "shots" / "0004_UiOp_Click_Block_1.png");
    const json manifest = manifestOnDisk();
    EXPECT_EQ(manifest.at("captureShots"), true);
    ASSERT_EQ(manifest.at("shots").size(), 2u);
    const json& entry = manifest.at("shots")[1];
    EXPECT_EQ(entry.at("recordType"), "UiOp");
    EXPECT_EQ(entry.at("label"), "Click Block·1");
    EXPECT_EQ(entry.at("stepId"), 4);
    // bundlePath is relative to the bundle folder, while label keeps the raw text.
    EXPECT_EQ(entry.at("bundlePath"), "shots/0004_UiOp_Click_Block_1.png");
    EXPECT_EQ(entry.at("captureMode"), "queued");
}

TEST_F(ReplayShotsTest, AFiveDigitStep) {
    const fs::path dir = begin();
    requestReplayShot(u"UiOp", u"ClickBlock", 10000);
    ASSERT_EQ(shots.size(), 1u);
    // The padding is a minimum width: step 10000 keeps all five digits.
    EXPECT_EQ(shots[0], dir / "shots" / "10000_UiOp_ClickBlock.png");
}

TEST_F(ReplayShotsTest, NothingWithoutTheSwitchesACallbackOrAStep) {
    begin();
    // Each request below lacks exactly one condition, and that condition is restored before the
    // next request, so any single one is enough to block a shot.
    theSettings.ui.qReplayLogShots.value = false;
    requestReplayShot(u"UiOp", u"A", 1);
    theSettings.ui.qReplayLogShots.value = true;
    requestReplayShot(u"UiOp", u"A", 0);
    gReplayLogOff = true;
    requestReplayShot(u"UiOp", u"A", 1);
    gReplayLogOff = false;
    // std::exchange hands back the callback so it can be put back after the request.
    const auto callback = std::exchange(gReplayShotCallback, nullptr);
    requestReplayShot(u"UiOp", u"A", 1);
    gReplayShotCallback = callback;
    EXPECT_TRUE(shots.empty());
    EXPECT_TRUE(manifestOnDisk().at("shots").empty());
}

// Low memory suppresses every request; the first one of the session is
// noted once in the debug log and once as a capture issue.
TEST_F(ReplayShotsTest, TwoSuppressionsGiveOneDebugLineAndOneIssue) {
    const fs::path dir = begin();
    // 3000 of 32768 MB is the low level and 1500 is the critical one; both requests are dropped.
    memory = memoryOf(32768, 3000);
    requestReplayShot(u"UiOp", u"A", 1);
    memory = memoryOf(32768, 1500);
    requestReplayShot(u"UiOp", u"B", 2);
    EXPECT_TRUE(shots.empty());
    // Closing the log flushes it, so the file read next holds every line written so far.
    closeDebugLog();
    const std::string debug = readText(dir / "debug.log");
    size_t count = 0;
    // The search starts at the full message of the first, low-level suppression, then counts any
    // later line with the shorter prefix; a line for the critical request would raise the count.
    for (size_t at = debug.find("Replay screenshots suppressed by memory pressure: level=low, availPhysMb=3000");
         at != std::string::npos; at = debug.find("Replay screenshots suppressed", at + 1))
        ++count;
    EXPECT_EQ(count, 1u) << debug;
    const json issues = manifestOnDisk().at("captureIssues");
    size_t suppressed = 0;
    for (const json& issue : issues)
        if (issue.dump().find("shot_suppressed_low_memory") != std::string::npos) ++suppressed;
    EXPECT_EQ(suppressed, 1u) << issues.dump();
    // Once memory recovers, the next request is captured, so suppression does not stick for the
    // session.
    memory = memoryOf(32768, 20000);
    requestReplayShot(u"UiOp", u"C", 3);
    EXPECT_EQ(shots.size(), 1u);
}
