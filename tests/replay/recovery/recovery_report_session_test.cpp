// A bundle that the program's own session writer leaves is what the
// compatibility report calls recovery-ready, and a change to it is seen.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "replay/recovery/recovery_report.h"
#include "session/replay_capture.h"
#include "session/replay_record_log.h"
#include "session/replay_session_fixture.h"
#include "session/ui_op_record.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Turns the path's narrow string into WStr through UTF-8, as the report function takes text paths.
WStr text(const fs::path& p) { return utf8ToWStr(p.string()); }

class RecordedBundleReportTest : public ReplaySessionTest {
protected:
    // Opens a session, records its start on a small order file, captures that
    // file and records one UI operation; returns the replay log.
    fs::path record() {
        // The replay log is on and shots are off for the recording made below.
        theSettings.ui.qReplayLog.value = true;
        theSettings.ui.qReplayLogShots.value = false;
        writeText(folder / "order.xlsx", "x");
        const fs::path dir = begin();
        logSessionStart(u"UnitTest", text(folder / "order.xlsx"));
        captureReplayInput(text(folder / "order.xlsx"), u"order");
        logUiOp(u"ToggleAnb", u"{\"visible\":true}", u"Toggle ANB", u"Toggle ANB");
        // The session stays open, so the report judges the folder exactly as a live session writes
        // it.
        return dir / "replay_log.txt";
    }
    static json reportOf(const fs::path& log) {
        return json::parse(wstrToUtf8(replayCompatibilityReport(text(log))));
    }
};

TEST_F(RecordedBundleReportTest, AnOpenSessionsBundleIsRecoveryReady) {
    const fs::path log = record();
    const json r = reportOf(log);
    EXPECT_EQ(r.at("outcome"), "verifiedRecoveryReady") << r.dump();
    EXPECT_EQ(r.at("errors"), json::array());
    EXPECT_EQ(r.at("warnings"), json::array());
    EXPECT_EQ(r.at("capturedInputCount"), 1);
    // The bundle comes from the running build, so the recorded and current build info match.
    EXPECT_EQ(r.at("exactSourceReproducible"), true);
}

TEST_F(RecordedBundleReportTest, AChangedByteInTheCapturedCopyIsAHashMismatch) {
    const fs::path log = record();
    const json manifest = manifestOnDisk();
    // bundlePath in the manifest is relative to the bundle folder.
    const fs::path copy = log.parent_path() / manifest.at("inputs").at(0).at("bundlePath").get<std::string>();
    ASSERT_EQ(readText(copy), "x");
    // Changing one byte is enough, because the report compares the copy's digest with the one
    // recorded in the manifest.
    writeText(copy, "y");
    const json r = reportOf(log);
    EXPECT_EQ(r.at("outcome"), "unsupportedBundle");
    EXPECT_EQ(r.at("errors"), json::array({"input_bundle_hash_mismatch"}));
}

TEST_F(RecordedBundleReportTest, AnotherAccountInTheManifestIsAFatalBuildMismatch) {
    const fs::path log = record();
    json manifest = manifestOnDisk();
    manifest["account"] = "other";
    // Only the manifest changes. The account is a fatal build key, so the result is an error, not
    // a warning.
    writeText(log.parent_path() / "manifest.json", manifest.dump());
    const json r = reportOf(log);
    EXPECT_EQ(r.at("outcome"), "unsupportedBundle");
    EXPECT_EQ(r.at("errors"), json::array({"build_fatal_mismatch"}));
}

}  // namespace
