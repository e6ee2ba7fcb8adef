/*
 * Checks that session records (page changes, the display environment and UI operations) reach the
 * replay log of a session bundle as note lines and JSON records, and that the manifest follows
 * them. The fixture swaps in a collector that returns a fixed display object, so results do not
 * depend on the machine's screens, and puts the previous collector back at teardown. Each test
 * calls begin() to open a session and get its bundle folder. It then reads replay_log.txt line by
 * line and the manifest on disk.
 */
#include "replay/recovery/session_records.h"

#include <gtest/gtest.h>

#include "platform/path_text.h"
#include "session/display_env.h"
#include "session/replay_fork.h"
#include "session/replay_session_fixture.h"
#include "session/ui_op_record.h"

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// Puts the real display collector back when a test replaced it.
class SessionRecordsTest : public ReplaySessionTest {
protected:
    // The saved collector goes back before the base teardown runs. A collector that a test
    // installed, a null one included, therefore does not carry over into the next test.
    void TearDown() override {
        setDisplayEnvCollector(saved_);
        ReplaySessionTest::TearDown();
    }
    // A member initializer runs at construction, before SetUp, so the fake is already in place
    // when a test calls begin(). saved_ keeps the collector that the setter returned as the
    // previous one.
    DisplayEnvCollector saved_ = setDisplayEnvCollector([] { return fakeDisplay(); });

    // scalePct here is what the DisplayEnv note line shows as "scale 100%". The keys are in sorted
    // order, the order nlohmann::json keeps for objects.
    static json fakeDisplay() { return json::parse(R"({"dpi":{"scalePct":100,"x":96,"y":96},"monitorCount":0})"); }
};

}  // namespace

// Each page change writes a heading note, a timestamp note and then its record, so two changes
// give six lines.
TEST_F(SessionRecordsTest, APageChangeWritesTwoNoteLinesAndItsRecord) {
    const auto dir = begin();
    // The title's quotes stay as they are in the note heading and are escaped only inside the JSON
    // record.
    logPageChange(u"FK4", u"Shipment \"A\"");
    // With the Chinese UI on, the second heading uses the Chinese wording; the record itself does
    // not change language.
    theAccountProfile.chineseUi = true;
    logPageChange(u"FK5", u"装箱");
    const std::vector<std::string> log = lines(dir / "replay_log.txt");
    ASSERT_EQ(log.size(), 6u);
    const json first = json::parse(log[2]);
    const std::string stamp = first.at("timestamp");
    EXPECT_EQ(log[0], "# === Page [Shipment \"A\"] ===");
    // The timestamp note repeats the record's own timestamp exactly, so the expected text is built
    // from the parsed record.
    EXPECT_EQ(log[1], "# " + stamp);
    EXPECT_EQ(log[2], "{\"v\":1,\"stepId\":1,\"timestamp\":\"" + stamp +
                          "\",\"type\":\"PageChange\",\"page\":\"FK4\",\"pageTitle\":\"Shipment \\\"A\\\"\"}");
    EXPECT_EQ(log[3], "# === 页面 [装箱] ===");
    // The manifest keeps the last record: its label is the page code (FK5), not the title.
    // stepCount counts both records.
    const json manifest = manifestOnDisk();
    EXPECT_EQ(manifest.at("lastRecordType"), "PageChange");
    EXPECT_EQ(manifest.at("lastRecordLabel"), "FK5");
    EXPECT_EQ(manifest.at("stepCount"), 2);
    EXPECT_TRUE(fs::is_empty(dir / "state"));  // no snapshot for a page change
}

// A second call in the same session writes nothing, so there is one note line and one record.
TEST_F(SessionRecordsTest, TheDisplayEnvironmentIsRecordedOncePerSession) {
    const auto dir = begin();
    // The startup phase is on right after begin(), and recording the display environment ends it.
    EXPECT_TRUE(gStartupPhase);
    logDisplayEnv();
    logDisplayEnv();
    const std::vector<std::string> log = lines(dir / "replay_log.txt");
    ASSERT_EQ(log.size(), 2u);
    const json record = json::parse(log[1]);
    // The note line is the timestamp, the record type and the scale percent taken from the display
    // object.
    EXPECT_EQ(log[0], "# " + record.at("timestamp").get<std::string>() + ": DisplayEnv, scale 100%");
    EXPECT_EQ(record.at("type"), "DisplayEnv");
    EXPECT_EQ(record.at("stepId"), 1);
    EXPECT_EQ(record.at("display"), fakeDisplay());
    EXPECT_EQ(manifestOnDisk().at("displayEnv"), fakeDisplay());
    EXPECT_FALSE(gStartupPhase);
    EXPECT_TRUE(fs::is_empty(dir / "state"));
}

// null, {} and [] each count as no display. Nothing is written, the logged flag stays false and
// the startup phase stays on. The later real object still gets stepId 1, so the skipped calls used
// up no step ids.
TEST_F(SessionRecordsTest, AnEmptyDisplayObjectDoesNotCount) {
    const auto dir = begin();
    for (const char* empty : {"null", "{}", "[]"}) {
        setDisplayEnvCollector([empty] { return json::parse(empty); });
        logDisplayEnv();
        EXPECT_FALSE(gDisplayEnvLogged) << empty;
    }
    EXPECT_TRUE(lines(dir / "replay_log.txt").empty());
    EXPECT_TRUE(gStartupPhase);
    setDisplayEnvCollector([] { return fakeDisplay(); });
    logDisplayEnv();
    EXPECT_TRUE(gDisplayEnvLogged);
    EXPECT_EQ(json::parse(lines(dir / "replay_log.txt").at(1)).at("stepId"), 1);
}

// The collector is cleared before begin() so that the session does not record the fake.
// displayEnvJson() then yields the full object, virtualDesktop included. The dump compares exact
// text, with keys in sorted order.
TEST_F(SessionRecordsTest, TheRealDisplayObjectIsRecorded) {
    setDisplayEnvCollector(nullptr);
    const auto dir = begin();
    setDisplayEnvCollector([] { return displayEnvJson(); });
    logDisplayEnv();
    EXPECT_EQ(manifestOnDisk().at("displayEnv").dump(),
              R"({"dpi":{"scalePct":100,"x":96,"y":96},"monitorCount":0,)"
              R"("virtualDesktop":{"height":0,"left":0,"top":0,"width":0}})");
}

// A record after armReplayFork lands in the fork with the step after the
// fork step.
TEST_F(SessionRecordsTest, ARecordAfterAnArmedForkLandsInTheFork) {
    // UI operations write no note lines here, so the source log holds exactly three records, A to
    // C, at steps 1 to 3.
    const auto dir = begin();
    logUiOp(u"A", u"", u"", u"");
    logUiOp(u"B", u"", u"", u"");
    logUiOp(u"C", u"", u"", u"");
    const WStr sourceLog = gReplayLogPath;
    // The fork is armed at step 2 of the source log. Arming alone leaves the current bundle in
    // place, as the next check shows.
    armReplayFork(sourceLog, 2);
    EXPECT_EQ(gReplayBundleDir, pathText(dir));
    // This first record after arming opens the fork as a new bundle beside the source. It copies
    // the source records up to step 2 and then writes D as step 3.
    logUiOp(u"D", u"", u"", u"");
    const fs::path fork = bundle();
    ASSERT_NE(fork, dir);
    EXPECT_EQ(fork.parent_path(), dir.parent_path());
    // The fork is spent once the record has landed, so a later record does not fork again.
    EXPECT_FALSE(gPendingFork.armed);
    const std::vector<std::string> log = lines(fork / "replay_log.txt");
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(json::parse(log[1]).at("op"), "B");
    EXPECT_EQ(json::parse(log[2]).at("op"), "D");
    EXPECT_EQ(json::parse(log[2]).at("stepId"), 3);
    EXPECT_EQ(lines(dir / "replay_log.txt").size(), 3u);  // the source is only read
}
