/*
 * Tests the gate that decides whether a recorded replay bundle may be replayed or recovered. A
 * version text is parsed as two whole numbers, compared against the runtime version 1.1 under a
 * looser rule for developer replay and an exact one for recovery, and read from the manifest.json
 * that sits beside replay_log.txt. The manifest check also refuses bundles recorded on the retired
 * DualIntegerLatticeV1 geometry, whether the marker is in the manifest or in the log's first
 * SessionStart record, and words that refusal in the account's language. Named pipes in place of
 * the files show that the gate does not wait on a read.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "config/account_profile.h"
#include "core/text.h"
#include "session/bundle_version.h"
#include "support/scoped_state.h"
#include "workbook/test_folder.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Bundle paths are handed to the gate as WStr, so each filesystem path is converted through its
// UTF-8 spelling.
WStr text(const fs::path& p) { return utf8ToWStr(p.string()); }

// The refusal text for a retired-geometry bundle when the account UI is English; kRetiredZh below
// is the one expected with chineseUi set.
const WStr kRetiredEn =
    u"Replay bundle uses the retired DualIntegerLatticeV1 geometry; replay it with its originating build and migrate "
    u"source inputs.";
const WStr kRetiredZh =
    u"回放包由已停用的 0.1 英寸计算网格版本录制（DualIntegerLatticeV1），其坐标是网格刻度而不是毫米；请用录制它的那个版本回放。";

// A first log record carrying the retired geometry marker; kMillimetreStart is the same record
// without it, which the gate accepts.
const char* const kRetiredStart =
    R"({"v":1,"stepId":1,"type":"SessionStart","sourceType":"noShipment","lengthQuantization":"DualIntegerLatticeV1"})";
const char* const kMillimetreStart = R"({"v":1,"stepId":1,"type":"SessionStart","sourceType":"noShipment"})";

// Leading zeros, a leading '+' and leading blanks are accepted, while a trailing blank, a minus
// sign, a second point, a missing part or a value above 2147483647 makes ok false. Example:
// "2147483648.0" fails only because its major part overflows int32_t.
TEST(ParseBundleVersion, WholeNumbersJoinedByTheFirstPoint) {
    struct Case {
        const char* text;
        bool ok;
        int32_t major;
        int32_t minor;
    };
    const std::vector<Case> cases = {
        {"1.1", true, 1, 1},     {"1.10", true, 1, 10},  {"01.2", true, 1, 2},     {"+1.1", true, 1, 1},
        {" 1.1", true, 1, 1},    {"01.01", true, 1, 1},  {"0.0", true, 0, 0},      {"", false, 0, 0},
        {"1", false, 0, 0},      {"1.", false, 0, 0},    {".1", false, 0, 0},      {"a.1", false, 0, 0},
        {"1.x", false, 0, 0},    {"1 .1", false, 0, 0},  {"1.1.0", false, 0, 0},   {"1.-1", false, 0, 0},
        {"-1.0", false, 0, 0},   {"99999999999.1", false, 0, 0}, {"2147483648.0", false, 0, 0},
        {"1.1 ", false, 0, 0},   {"+.1", false, 0, 0},
    };
    for (const Case& c : cases) {
        const BundleVersion v = parseBundleVersion(c.text);
        EXPECT_EQ(v.ok, c.ok) << '"' << c.text << '"';
        // Major and minor are only defined for accepted texts, so failures are checked on ok
        // alone.
        if (c.ok) {
            EXPECT_EQ(v.major, c.major) << c.text;
            EXPECT_EQ(v.minor, c.minor) << c.text;
        }
    }
    // The largest 32-bit number still fits.
    EXPECT_TRUE(parseBundleVersion("2147483647.0").ok);
}

// With the runtime at 1.1, developer replay accepts the same major with an equal or older minor,
// so "1.0" passes; recovery accepts only a version numerically equal to 1.1, so "01.01" passes but
// "1.0" does not. Both messages quote the recorded text verbatim, and a parse failure gets its own
// wording in each.
TEST(BundleVersionRules, DeveloperReplayAndUserRecoveryAgainstTheRuntimeVersion) {
    struct Case {
        const char* recorded;
        const char16_t* developer;  // empty: accepted
        const char16_t* recovery;
    };
    const std::vector<Case> cases = {
        {"1.1", u"", u""},
        {"01.01", u"", u""},
        {"1.0", u"", u"Replay recovery requires the current bundle version: recorded=1.0, runtime=1.1"},
        {"1.2", u"Replay bundle minor version is newer than runtime: recorded=1.2, runtime=1.1",
         u"Replay recovery requires the current bundle version: recorded=1.2, runtime=1.1"},
        {"2.1", u"Replay bundle major version mismatch: recorded=2.1, runtime=1.1",
         u"Replay recovery requires the current bundle version: recorded=2.1, runtime=1.1"},
        {"2.0", u"Replay bundle major version mismatch: recorded=2.0, runtime=1.1",
         u"Replay recovery requires the current bundle version: recorded=2.0, runtime=1.1"},
        {"0.9", u"Replay bundle major version mismatch: recorded=0.9, runtime=1.1",
         u"Replay recovery requires the current bundle version: recorded=0.9, runtime=1.1"},
        {"11", u"Replay bundle version parse failed: recorded=11, runtime=1.1",
         u"Replay recovery bundle version parse failed: recorded=11, runtime=1.1"},
        {"1.a", u"Replay bundle version parse failed: recorded=1.a, runtime=1.1",
         u"Replay recovery bundle version parse failed: recorded=1.a, runtime=1.1"},
        {"1.1.0", u"Replay bundle version parse failed: recorded=1.1.0, runtime=1.1",
         u"Replay recovery bundle version parse failed: recorded=1.1.0, runtime=1.1"},
        {"-1.1", u"Replay bundle version parse failed: recorded=-1.1, runtime=1.1",
         u"Replay recovery bundle version parse failed: recorded=-1.1, runtime=1.1"},
        {"", u"Replay bundle version parse failed: recorded=, runtime=1.1",
         u"Replay recovery bundle version parse failed: recorded=, runtime=1.1"},
    };
    // Each check runs against a message preset to "kept" to prove that an accepted version leaves
    // the caller's text untouched.
    for (const Case& c : cases) {
        // A message is written on refusal only.
        WStr developer = u"kept";
        WStr recovery = u"kept";
        const bool developerOk = checkReplayBundleVersion(c.recorded, developer);
        const bool recoveryOk = checkRecoveryBundleVersion(c.recorded, recovery);
        // An empty expected text means acceptance, so the returned flag is compared against that
        // emptiness.
        EXPECT_EQ(developerOk, WStr(c.developer).empty()) << c.recorded;
        EXPECT_EQ(developer, developerOk ? WStr(u"kept") : WStr(c.developer)) << c.recorded;
        EXPECT_EQ(recoveryOk, WStr(c.recovery).empty()) << c.recorded;
        EXPECT_EQ(recovery, recoveryOk ? WStr(u"kept") : WStr(c.recovery)) << c.recorded;
    }
}

// The version is looked up in manifest.json beside the given log; a leading UTF-8 byte-order mark
// is skipped, while a missing manifest, a numeric version, unparseable JSON or an empty path all
// give an empty text.
TEST(ManifestBundleVersion, TheRecordedTextOrNothing) {
    TestFolder folder;
    writeText(folder / "loose" / "replay_log.txt", "");
    writeText(folder / "text" / "replay_log.txt", "");
    writeText(folder / "text" / "manifest.json", "\xEF\xBB\xBF{\"bundleVersion\":\"1.0\"}");
    writeText(folder / "number" / "replay_log.txt", "");
    writeText(folder / "number" / "manifest.json", R"({"bundleVersion":1.1})");
    writeText(folder / "broken" / "replay_log.txt", "");
    writeText(folder / "broken" / "manifest.json", "{");
    EXPECT_EQ(manifestBundleVersion(text(folder / "text" / "replay_log.txt")), u"1.0");
    EXPECT_EQ(manifestBundleVersion(text(folder / "loose" / "replay_log.txt")), u"");
    EXPECT_EQ(manifestBundleVersion(text(folder / "number" / "replay_log.txt")), u"");
    EXPECT_EQ(manifestBundleVersion(text(folder / "broken" / "replay_log.txt")), u"");
    EXPECT_EQ(manifestBundleVersion(u""), u"");
}

// Runs each gate test on a default account profile; profile_ puts the global profile back when the
// test ends, so chineseUi changes do not leak into other tests.
class ReplayGateTest : public testing::Test {
protected:
    void SetUp() override { theAccountProfile = AccountProfile(); }

    // A bundle of the manifest text and log lines; returns its log's path.
    WStr bundle(const std::string& name, const std::string& manifest, const std::vector<std::string>& lines) const {
        // An empty manifest text writes no manifest, leaving a loose log with nothing beside it.
        if (!manifest.empty()) writeText(folder / name / "manifest.json", manifest);
        return log(name, lines);
    }
    WStr log(const std::string& name, const std::vector<std::string>& lines) const {
        std::string body;
        // Each line gets a trailing newline, so the last record is complete.
        for (const std::string& line : lines) body += line + "\n";
        writeText(folder / name / "replay_log.txt", body);
        return text(folder / name / "replay_log.txt");
    }

    TestFolder folder;

private:
    ScopedRestore<AccountProfile> profile_{theAccountProfile};
};

// A loose log has no manifest to check, so only its geometry decides. The same retired log is
// refused twice to show the text follows chineseUi at call time, and acceptance resets the message
// to empty rather than keeping "old".
TEST_F(ReplayGateTest, ALooseLogOnTheRetiredGeometryIsRefusedInTheAccountsLanguage) {
    const WStr retired = log("retired", {kRetiredStart});
    const WStr millimetres = log("mm", {kMillimetreStart});
    WStr message = u"old";
    EXPECT_FALSE(checkReplayBundleManifest(retired, message));
    EXPECT_EQ(message, kRetiredEn);
    theAccountProfile.chineseUi = true;
    EXPECT_FALSE(checkReplayBundleManifest(retired, message));
    EXPECT_EQ(message, kRetiredZh);
    EXPECT_TRUE(checkReplayBundleManifest(millimetres, message));
    EXPECT_EQ(message, u"");
    EXPECT_TRUE(checkReplayBundleManifest(u"", message));
}

TEST_F(ReplayGateTest, ABundleNeedsAReadableManifestWithATextVersion) {
    struct Case {
        const char* name;
        std::string manifest;
        std::vector<std::string> lines;
        bool accepted;
        WStr message;  // "@" stands for the manifest's path
    };
    // A manifest must be a JSON object whose bundleVersion is a string; a number, or an object
    // wrapped in an array, counts as missing. The developer version rule applies, so "1.0" is
    // accepted and "1.2" refused.
    const std::vector<Case> cases = {
        {"current", R"({"bundleVersion":"1.1"})", {kMillimetreStart}, true, u""},
        {"older", R"({"bundleVersion":"1.0"})", {kMillimetreStart}, true, u""},
        {"newer", R"({"bundleVersion":"1.2"})", {kMillimetreStart}, false,
         u"Replay bundle minor version is newer than runtime: recorded=1.2, runtime=1.1"},
        {"broken", "{\n", {kMillimetreStart}, false, u"@"},
        {"noversion", R"({"inputs":[]})", {kMillimetreStart}, false, u"Replay bundle manifest missing bundleVersion"},
        {"number", R"({"bundleVersion":1.1})", {kMillimetreStart}, false,
         u"Replay bundle manifest missing bundleVersion"},
        {"array", R"([{"bundleVersion":"1.1"}])", {kMillimetreStart}, false,
         u"Replay bundle manifest missing bundleVersion"},
        {"manifestretired", R"({"bundleVersion":"1.1","lengthQuantization":"DualIntegerLatticeV1"})",
         {kMillimetreStart}, false, kRetiredEn},
        {"logretired", R"({"bundleVersion":"1.1"})", {kRetiredStart}, false, kRetiredEn},
        // The version is asked before the geometry.
        {"retirednoversion", R"({"lengthQuantization":"DualIntegerLatticeV1"})", {kMillimetreStart}, false,
         u"Replay bundle manifest missing bundleVersion"},
    };
    for (const Case& c : cases) {
        const WStr path = bundle(c.name, c.manifest, c.lines);
        WStr message = u"old";
        EXPECT_EQ(checkReplayBundleManifest(path, message), c.accepted) << c.name;
        // The parse-failure message carries the manifest's path as weakly_canonical gives it, so
        // the expectation is built the same way instead of being written out.
        const WStr expected = c.message == u"@"
            ? u"Replay bundle manifest parse failed: " + text(fs::weakly_canonical(folder / c.name / "manifest.json"))
            : c.message;
        EXPECT_EQ(message, expected) << c.name;
    }
}

// A log or a manifest that is a named pipe is not read (a read would wait
// for a writer that never comes): a loose log passes the gate for the loader
// to refuse, a bundle's manifest fails as unreadable.
TEST_F(ReplayGateTest, ANamedPipeInPlaceOfTheLogOrTheManifestIsNotWaitedFor) {
    fs::create_directories(folder / "loose");
    // A FIFO with owner-only permissions in place of the log; opening it for reading would block
    // until a writer appeared.
    ASSERT_EQ(::mkfifo((folder / "loose" / "replay_log.txt").c_str(), 0600), 0);
    WStr message = u"old";
    // The gate lets the loose pipe through with an empty message, and the geometry probe reports
    // it as not retired instead of reading it.
    EXPECT_TRUE(checkReplayBundleManifest(text(folder / "loose" / "replay_log.txt"), message));
    EXPECT_EQ(message, u"");
    EXPECT_FALSE(usesRetiredLattice(folder / "loose" / "replay_log.txt"));

    fs::create_directories(folder / "piped");
    // Here the manifest is the pipe and the log is an ordinary file, so the manifest is reported
    // like unparseable JSON.
    ASSERT_EQ(::mkfifo((folder / "piped" / "manifest.json").c_str(), 0600), 0);
    const WStr path = log("piped", {kMillimetreStart});
    EXPECT_FALSE(checkReplayBundleManifest(path, message));
    EXPECT_EQ(message, u"Replay bundle manifest parse failed: " +
                           text(fs::weakly_canonical(folder / "piped" / "manifest.json")));
}

// Probes the log itself: a UTF-8 byte-order mark, CRLF line ends and a missing final newline are
// all tolerated. Only lines beginning with "{" count towards the limit of 64, whether or not they
// parse, and the first SessionStart among them decides. The marker must be that exact string on a
// SessionStart record.
TEST(UsesRetiredLattice, OnlyTheFirstSessionStartAmongTheFirst64RecordLinesDecides) {
    TestFolder folder;
    const auto write = [&](const std::string& name, const std::string& body) {
        writeText(folder / name, body);
        return folder / name;
    };
    const std::string uiOp = R"({"type":"UiOp","op":"ToggleAnb"})";
    std::string sixtyThree;
    // Sixty-three counted lines alternating unparseable "{not json" with a UiOp record, so a
    // SessionStart placed next is the 64th counted line and one more UiOp pushes it to the 65th.
    for (int i = 0; i < 63; ++i) sixtyThree += (i % 2 ? uiOp : std::string("{not json")) + "\n";
    struct Case {
        const char* name;
        std::string body;
        bool retired;
    };
    const std::vector<Case> cases = {
        {"marker", std::string(kRetiredStart) + "\n", true},
        {"no marker", std::string(kMillimetreStart) + "\n", false},
        {"bom and crlf", "\xEF\xBB\xBF" + std::string(kRetiredStart) + "\r\n", true},
        {"no final line end", kRetiredStart, true},
        {"the 64th record line is seen", sixtyThree + kRetiredStart + "\n", true},
        {"the 65th record line is not", sixtyThree + uiOp + "\n" + kRetiredStart + "\n", false},
        // Lines that do not begin with "{" are not counted.
        {"other lines do not count", sixtyThree + "\n \n[1]\nx\n" + kRetiredStart + "\n", true},
        {"first SessionStart decides", std::string(kMillimetreStart) + "\n" + kRetiredStart + "\n", false},
        {"first SessionStart decides the other way", std::string(kRetiredStart) + "\n" + kMillimetreStart + "\n",
         true},
        {"marker as a number", R"({"type":"SessionStart","lengthQuantization":1})" "\n", false},
        {"marker on another record", R"({"type":"UiOp","lengthQuantization":"DualIntegerLatticeV1"})" "\n", false},
        {"empty", "", false},
    };
    // Every case overwrites the same log.txt, so no case sees another's body.
    for (const Case& c : cases) EXPECT_EQ(usesRetiredLattice(write("log.txt", c.body)), c.retired) << c.name;
    // A file that does not exist is reported as not retired.
    EXPECT_FALSE(usesRetiredLattice(folder / "missing.txt"));
}

}  // namespace
