/*
 * Exercises replayCompatibilityReport, which reads a replay log's bundle folder and manifest and
 * returns one JSON object as text. The object has an outcome (verifiedRecoveryReady, reviewOnly,
 * developerReplayOnly or unsupportedBundle), ordered errors and warnings, and flags and counts.
 * RecoveryReportTest fixes the account profile and writes a bundle that passes every check: bundle
 * version 1.1, every capability declared, the running build's info, one order input with a
 * matching SHA-256 digest, and one state entry. Each case then changes the manifest or the files
 * and checks the result. Other tests cover version parsing, the input audit, copy paths that leave
 * the bundle, the early returns, a failure caught inside the report, and the report-writing
 * helpers.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "config/account_profile.h"
#include "core/sha256.h"
#include "core/text.h"
#include "replay/recovery/recovery_report.h"
#include "session/replay_manifest.h"
#include "support/scoped_state.h"
#include "workbook/test_folder.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

WStr text(const fs::path& p) { return utf8ToWStr(p.string()); }

// The log holds just this one SessionStart line.
const char* const kStartLine = R"({"type":"SessionStart","stateFingerprint":{"mode":"noShipment"}})";

// A bundle folder as a session of the running build leaves it: one order
// workbook captured with its digest, one state sidecar, every capability
// declared, nothing incomplete.
class RecoveryReportTest : public testing::Test {
protected:
    void SetUp() override {
        // The profile is set before completeManifest copies replayBuildInfo. The report's appTitle
        // matches this title, as ACompleteBundleOfTheRunningBuild checks.
        theAccountProfile = AccountProfile();
        theAccountProfile.code = u"quav";
        theAccountProfile.version = u"5.4.6";
        theAccountProfile.title = u"Quav 装箱 5.4.6";
    }

    // The folder name ends in "_open", as a session's bundle folder does.
    fs::path bundle() const { return folder / "quav546_20250530_081500_open"; }
    fs::path log() const { return bundle() / "replay_log.txt"; }

    static json input(const std::string& name, const std::string& bytes) {
        // The digest is taken over the given bytes, so a copy that holds those bytes passes the
        // hash check.
        return {{"kind", "order"},
                {"originalPath", "C:/client/" + name},
                {"bundlePath", "inputs/" + name},
                {"sha256", sha256Hex(bytes)}};
    }
    static json completeManifest() {
        json m = json::object();
        m["bundleVersion"] = "1.1";
        m["recoveryCapabilities"] = {{"capturedInputs", true},
                                     {"contentVersionedInputs", true},
                                     {"outputCapture", true},
                                     {"stateSidecars", true}};
        const json build = replayBuildInfo();
        // Copies every member of the running build's info to the manifest's top level, so the
        // build comparison finds no difference.
        for (auto it = build.begin(); it != build.end(); ++it) m[it.key()] = it.value();
        m["captureIncomplete"] = false;
        m["captureIssues"] = json::array();
        m["inputs"] = json::array({input("order.xlsx", "order bytes")});
        m["outputs"] = json::array();
        // Only the entry is listed, and no sidecar file is written, yet the bundle is still judged
        // ready.
        m["states"] = json::array({{{"bundlePath", "state/000001_SessionStart.json"}}});
        m["sessionStatus"] = "open";
        return m;
    }
    // Writes the bundle; the copies of the inputs hold the bytes their
    // digests were taken of.
    void writeBundle(const json& manifest) const {
        writeText(bundle() / "inputs" / "order.xlsx", "order bytes");
        writeText(bundle() / "manifest.json", manifest.dump(2));
        writeText(log(), std::string(kStartLine) + "\n");
    }
    json reportOf(const WStr& path) const { return json::parse(wstrToUtf8(replayCompatibilityReport(path))); }
    json report() const { return reportOf(text(log())); }

    TestFolder folder;

private:
    // Puts the global profile back after each test, so the profile set in SetUp does not reach
    // other tests.
    ScopedRestore<AccountProfile> profile_{theAccountProfile};
};

// The expected errors of the last case show the order of the checks: version, capabilities, build,
// capture, inputs, then states.
TEST_F(RecoveryReportTest, EachVerdictWithItsCodesInTheOrderOfTheChecks) {
    using Change = std::function<void(json&, const fs::path&)>;
    struct Case {
        const char* name;
        Change change;
        const char* outcome;
        std::vector<std::string> errors;
        std::vector<std::string> warnings;
    };
    // A capture issue that names its kind, as the report reads it from the "issue" member.
    const auto issue = [](const char* name) { return json{{"issue", name}, {"detail", "unit test"}}; };
    const std::vector<Case> cases = {
        {"complete", [](json&, const fs::path&) {}, "verifiedRecoveryReady", {}, {}},
        {"another app title", [](json& m, const fs::path&) { m["appTitle"] = "Other"; }, "reviewOnly", {},
         {"build_mismatch"}},
        {"another commit", [](json& m, const fs::path&) { m["buildCommit"] = "0000000"; }, "reviewOnly", {},
         {"build_mismatch"}},
        {"another account", [](json& m, const fs::path&) { m["account"] = "other"; }, "unsupportedBundle",
         {"build_fatal_mismatch"}, {}},
        {"no build members",
         [](json& m, const fs::path&) {
             for (const char* k :
                  {"account", "accountVersion", "appTitle", "buildCommit", "buildDirty", "buildTimeUtc"})
                 m.erase(k);
         },
         "unsupportedBundle", {"build_info_missing"}, {}},
        {"older version", [](json& m, const fs::path&) { m["bundleVersion"] = "1.0"; }, "unsupportedBundle",
         {"bundle_version_incompatible"}, {}},
        {"no version", [](json& m, const fs::path&) { m.erase("bundleVersion"); }, "unsupportedBundle",
         {"bundle_version_missing"}, {}},
        {"version as a number", [](json& m, const fs::path&) { m["bundleVersion"] = 1.1; }, "unsupportedBundle",
         {"bundle_version_missing"}, {}},
        {"capability not declared",
         [](json& m, const fs::path&) {
             m["recoveryCapabilities"].erase("stateSidecars");
             m["recoveryCapabilities"]["capturedInputs"] = false;
         },
         "unsupportedBundle",
         {"recovery_capability_not_declared:capturedInputs", "recovery_capability_not_declared:stateSidecars"}, {}},
        {"capabilities as text", [](json& m, const fs::path&) { m["recoveryCapabilities"] = "all"; },
         "unsupportedBundle", {"recovery_capabilities_missing"}, {}},
        {"shot issue", [&](json& m, const fs::path&) {
             m["captureIncomplete"] = true;
             m["captureIssues"].push_back(issue("shot_suppressed_low_memory"));
         }, "reviewOnly", {}, {"capture_incomplete_noncritical"}},
        {"output issue, capture complete", [&](json& m, const fs::path&) {
             m["captureIssues"].push_back(issue("output_copy_error"));
         }, "reviewOnly", {}, {"capture_incomplete_noncritical"}},
        {"critical issue", [&](json& m, const fs::path&) {
             m["captureIncomplete"] = true;
             m["captureIssues"].push_back(issue("replay_log_write_error"));
             m["captureIssues"].push_back(issue("shot_suppressed_low_memory"));
         }, "unsupportedBundle", {"capture_incomplete"}, {}},
        {"incomplete without an issue", [](json& m, const fs::path&) { m["captureIncomplete"] = true; },
         "unsupportedBundle", {"capture_incomplete"}, {}},
        {"unnamed issues are critical", [](json& m, const fs::path&) {
             m["captureIssues"] = json::array({json{{"detail", "x"}}, "shot_text"});
         }, "unsupportedBundle", {"capture_incomplete"}, {}},
        {"incomplete flag as text", [](json& m, const fs::path&) { m["captureIncomplete"] = "true"; },
         "verifiedRecoveryReady", {}, {}},
        {"no state", [](json& m, const fs::path&) { m["states"] = json::array(); }, "unsupportedBundle",
         {"state_sidecars_missing"}, {}},
        {"no inputs", [](json& m, const fs::path&) { m.erase("inputs"); }, "unsupportedBundle",
         {"captured_inputs_missing", "input_content_versioning_incomplete"}, {"manifest_missing_inputs"}},
        {"a changed copy",
         [](json&, const fs::path& b) { writeText(b / "inputs" / "order.xlsx", "order byteS"); },
         "unsupportedBundle", {"input_bundle_hash_mismatch"}, {}},
        {"a copy without digest", [](json& m, const fs::path&) { m["inputs"][0].erase("sha256"); },
         "unsupportedBundle", {"input_content_versioning_incomplete"}, {"input_missing_sha256"}},
        {"an input missing at capture", [](json& m, const fs::path&) {
             m["inputs"].push_back({{"kind", "masterdata"}, {"originalPath", "data/quav/m.xlsx"}, {"missing", true}});
         }, "unsupportedBundle", {"input_missing_at_capture"}, {}},
        {"copy and hash errors", [](json& m, const fs::path&) {
             m["inputs"].push_back({{"kind", "masterdata"}, {"copyError", true}, {"hashError", true},
                                    {"hashMismatch", true}});
         }, "unsupportedBundle", {"input_copy_error", "input_hash_error", "input_hash_mismatch_at_capture"}, {}},
        {"an input without a copy", [](json& m, const fs::path&) {
             m["inputs"].push_back({{"kind", "masterdata"}, {"bundlePath", ""}});
             m["inputs"].push_back("not an entry");
         }, "reviewOnly", {}, {"input_without_bundle_file"}},
        {"one of three copies deleted", [](json& m, const fs::path& b) {
             writeText(b / "inputs" / "a.xlsx", "a");
             m["inputs"].push_back(input("a.xlsx", "a"));
             m["inputs"].push_back(input("gone.xlsx", "gone"));
         }, "unsupportedBundle", {"input_bundle_file_missing", "input_content_versioning_incomplete"}, {}},
        {"every check at once", [&](json& m, const fs::path& b) {
             fs::remove(b / "inputs" / "order.xlsx");
             m["bundleVersion"] = "1.0";
             m.erase("recoveryCapabilities");
             m["account"] = "other";
             m["captureIncomplete"] = true;
             m["captureIssues"].push_back(issue("replay_log_write_error"));
             m["states"] = json::array();
             m["inputs"].push_back({{"kind", "masterdata"}});
         },
         "unsupportedBundle",
         {"bundle_version_incompatible", "recovery_capabilities_missing", "build_fatal_mismatch", "capture_incomplete",
          "input_bundle_file_missing", "input_content_versioning_incomplete", "state_sidecars_missing"},
         {"input_without_bundle_file"}},
    };
    // Each case starts from an empty folder with the complete bundle written, so a file change
    // lands on top of it. The changed manifest is then written again.
    for (const Case& c : cases) {
        fs::remove_all(bundle());
        json manifest = completeManifest();
        writeBundle(manifest);
        c.change(manifest, bundle());
        writeText(bundle() / "manifest.json", manifest.dump(2));
        const json r = report();
        EXPECT_EQ(r.at("outcome"), c.outcome) << c.name;
        EXPECT_EQ(r.at("errors"), json(c.errors)) << c.name;
        EXPECT_EQ(r.at("warnings"), json(c.warnings)) << c.name;
    }
}

TEST_F(RecoveryReportTest, ACompleteBundleOfTheRunningBuild) {
    writeBundle(completeManifest());
    const json r = report();
    EXPECT_EQ(r.at("message"),
              "The bundle has the required manifest, captured inputs, version, build, and state checks for user-side "
              "recovery.");
    EXPECT_EQ(r.at("bundleDir"), fs::weakly_canonical(bundle()).string());
    EXPECT_EQ(r.at("sourceReplayFile"), fs::weakly_canonical(log()).string());
    EXPECT_EQ(r.at("recordedBundleVersion"), "1.1");
    EXPECT_EQ(r.at("recordedBuildInfo"), replayBuildInfo());
    EXPECT_EQ(r.at("currentBuildInfo"), replayBuildInfo());
    EXPECT_EQ(r.at("exactSourceReproducible"), true);
    EXPECT_EQ(r.at("buildCompatible"), true);
    // These capabilities are not the declared ones: outputCapture comes out false here, while the
    // manifest declares it true.
    EXPECT_EQ(r.at("capabilities"), json::parse(R"({"capturedInputs":true,"contentVersionedInputs":true,)"
                                                R"("outputCapture":false,"stateSidecars":true})"));
    EXPECT_EQ(r.at("inputCount"), 1);
    EXPECT_EQ(r.at("capturedInputCount"), 1);
    EXPECT_EQ(r.at("stateSidecarCount"), 1);
    EXPECT_EQ(r.at("outputCount"), 0);
    EXPECT_EQ(r.at("captureIncomplete"), false);
    EXPECT_FALSE(r.contains("bundleVersionError"));
    EXPECT_FALSE(r.contains("exception"));
    // Compact, keys in byte order at every level, non-ASCII unescaped.
    const std::string raw = wstrToUtf8(replayCompatibilityReport(text(log())));
    // The raw text equals a plain dump: compact, with keys sorted by nlohmann::json's default
    // object map.
    EXPECT_EQ(raw, r.dump());
    EXPECT_NE(raw.find("\"appTitle\":\"Quav 装箱 5.4.6\""), std::string::npos);
    std::vector<std::string> keys;
    // ordered_json keeps the keys in the order they appear in the text, so the order can be
    // compared below.
    const nlohmann::ordered_json inTextOrder = nlohmann::ordered_json::parse(raw);
    for (const auto& member : inTextOrder.items()) keys.push_back(member.key());
    const std::vector<std::string> expected = {
        "betaRecoveryContract", "buildCompatible", "buildFatalMismatchKeys", "buildMismatchKeys", "bundleDir",
        "bundleRecognized", "bundleVersionCompatible", "capabilities", "capabilitiesDeclared", "captureIncomplete",
        "captureIssues", "capturedInputCount", "currentBuildInfo", "currentBundleVersion",
        "declaredRecoveryCapabilities", "developerBundleVersionCompatible", "errors", "exactSourceReproducible",
        "inputCount", "inputIssues", "manifestReadable", "message", "outcome", "outputCount", "recordedBuildInfo",
        "recordedBundleVersion", "replayFileExists", "sourceReplayFile", "stateSidecarCount", "type",
        "userRecoveryRequiresCurrentBundleVersion", "v", "warnings"};
    EXPECT_EQ(keys, expected);
}

TEST_F(RecoveryReportTest, VersionAndBuildMembers) {
    struct Case {
        const char* version;
        bool developer;
        bool recovery;
        const char* recoveryError;   // "" when absent
        const char* developerError;  // "" when absent
    };
    // The runtime version is 1.1. An older minor version passes for developer replay only, while
    // user recovery needs the exact version. A newer minor version, another major version and text
    // that does not parse fail both checks, each with its own message.
    const std::vector<Case> cases = {
        {"1.0", true, false, "Replay recovery requires the current bundle version: recorded=1.0, runtime=1.1", ""},
        {"2.0", false, false, "Replay recovery requires the current bundle version: recorded=2.0, runtime=1.1",
         "Replay bundle major version mismatch: recorded=2.0, runtime=1.1"},
        {"1.2", false, false, "Replay recovery requires the current bundle version: recorded=1.2, runtime=1.1",
         "Replay bundle minor version is newer than runtime: recorded=1.2, runtime=1.1"},
        {"x", false, false, "Replay recovery bundle version parse failed: recorded=x, runtime=1.1",
         "Replay bundle version parse failed: recorded=x, runtime=1.1"},
    };
    for (const Case& c : cases) {
        json manifest = completeManifest();
        manifest["bundleVersion"] = c.version;
        writeBundle(manifest);
        const json r = report();
        EXPECT_EQ(r.at("recordedBundleVersion"), c.version);
        EXPECT_EQ(r.at("developerBundleVersionCompatible"), c.developer) << c.version;
        EXPECT_EQ(r.at("bundleVersionCompatible"), c.recovery) << c.version;
        // The error members are absent when there is no error, so the empty-string default stands
        // for "absent".
        EXPECT_EQ(r.value("bundleVersionError", ""), c.recoveryError) << c.version;
        EXPECT_EQ(r.value("developerBundleVersionError", ""), c.developerError) << c.version;
    }
    // Another app title: a warning; the lists name it, the exact build fails.
    json manifest = completeManifest();
    manifest["appTitle"] = "Other";
    writeBundle(manifest);
    json r = report();
    EXPECT_EQ(r.at("buildMismatchKeys"), json::array({"appTitle"}));
    EXPECT_EQ(r.at("buildFatalMismatchKeys"), json::array());
    EXPECT_EQ(r.at("buildCompatible"), true);
    // Any differing key makes the exact build fail, but only a fatal key such as account makes the
    // build incompatible.
    EXPECT_EQ(r.at("exactSourceReproducible"), false);
    manifest["account"] = "other";
    writeBundle(manifest);
    r = report();
    // The mismatch keys are listed in sorted order.
    EXPECT_EQ(r.at("buildMismatchKeys"), json::array({"account", "appTitle"}));
    EXPECT_EQ(r.at("buildFatalMismatchKeys"), json::array({"account"}));
    EXPECT_EQ(r.at("buildCompatible"), false);
}

TEST_F(RecoveryReportTest, TheInputAuditCountsAndListsItsIssues) {
    json manifest = completeManifest();
    writeText(bundle() / "inputs" / "a.xlsx", "a");
    writeText(bundle() / "inputs" / "b.xlsx", "b");
    manifest["inputs"].push_back(input("a.xlsx", "a"));
    manifest["inputs"].push_back(input("b.xlsx", "b"));
    // An input missing at capture, with an empty original path and no copy.
    manifest["inputs"].push_back({{"kind", "masterdata"}, {"originalPath", ""}, {"missing", true}});
    writeBundle(manifest);
    fs::remove(bundle() / "inputs" / "b.xlsx");
    writeText(bundle() / "inputs" / "a.xlsx", "A");
    const json r = report();
    // inputCount counts all four entries, and capturedInputCount counts the three that name a
    // bundle copy, whether or not that copy is still there.
    EXPECT_EQ(r.at("inputCount"), 4);
    EXPECT_EQ(r.at("capturedInputCount"), 3);
    EXPECT_EQ(r.at("capabilities").at("capturedInputs"), true);
    EXPECT_EQ(r.at("capabilities").at("contentVersionedInputs"), false);  // b was never digested
    // Issues follow the input order. An empty or absent originalPath or bundlePath is left out, as
    // in the last entry.
    EXPECT_EQ(r.at("inputIssues"), json::parse(R"([
        {"issue":"input_bundle_hash_mismatch","kind":"order","originalPath":"C:/client/a.xlsx",
         "bundlePath":"inputs/a.xlsx"},
        {"issue":"input_bundle_file_missing","kind":"order","originalPath":"C:/client/b.xlsx",
         "bundlePath":"inputs/b.xlsx"},
        {"issue":"input_missing_at_capture","kind":"masterdata"}])"));
    // The per-input codes come in the order they were found, and the versioning error is added
    // after them.
    EXPECT_EQ(r.at("errors"), json::parse(R"(["input_bundle_hash_mismatch","input_bundle_file_missing",)"
                                          R"("input_missing_at_capture","input_content_versioning_incomplete"])"));
}

TEST_F(RecoveryReportTest, ACopyPathOutsideTheBundleOrNotAFileIsAMissingCopy) {
    // Each names bytes whose digest it records, so only the path decides.
    writeText(folder / "outside.xlsx", "outside");
    // Each path either leaves the bundle or names something that is no regular file inside it: a
    // parent step, a backslash form, an absolute path, a drive-relative path, a folder, or a
    // device. The digest is that of the outside file's bytes, so only refusing the path can turn
    // this into a missing copy.
    const std::vector<std::string> paths = {"../outside.xlsx", "inputs/../../outside.xlsx", "..\\outside.xlsx",
                                            (folder / "outside.xlsx").string(), "C:outside.xlsx", "inputs",
                                            "/dev/zero", "../../../../../../../../dev/zero"};
    for (const std::string& path : paths) {
        json manifest = completeManifest();
        manifest["inputs"] = json::array(
            {{{"kind", "order"}, {"bundlePath", path}, {"sha256", sha256Hex(std::string("outside"))}}});
        writeBundle(manifest);
        const json r = report();
        EXPECT_EQ(r.at("errors"),
                  json::parse(R"(["input_bundle_file_missing","input_content_versioning_incomplete"])"))
            << path;
        // The entry still counts as captured, because it names a copy.
        EXPECT_EQ(r.at("capturedInputCount"), 1) << path;
    }
}

TEST_F(RecoveryReportTest, EarlyEnds) {
    // No path: every member keeps its first value.
    json r = reportOf(u"");
    EXPECT_EQ(r.at("outcome"), "unsupportedBundle");
    EXPECT_EQ(r.at("message"), "No replay log was provided.");
    EXPECT_EQ(r.at("errors"), json::array({"replay_file_empty"}));
    EXPECT_EQ(r.at("captureIncomplete"), true);
    EXPECT_EQ(r.at("sourceReplayFile"), "");
    // With no manifest read, the recorded version stays null.
    EXPECT_EQ(r.at("recordedBundleVersion"), nullptr);
    for (const char* flag : {"replayFileExists", "bundleRecognized", "manifestReadable", "bundleVersionCompatible",
                             "developerBundleVersionCompatible", "buildCompatible", "exactSourceReproducible",
                             "capabilitiesDeclared"})
        EXPECT_EQ(r.at(flag), false) << flag;
    // These members are set on every report, even after an early return.
    EXPECT_EQ(r.at("betaRecoveryContract"), true);
    EXPECT_EQ(r.at("userRecoveryRequiresCurrentBundleVersion"), true);
    EXPECT_EQ(r.at("currentBundleVersion"), "1.1");
    EXPECT_FALSE(r.contains("bundleDir"));

    r = reportOf(text(folder / "no" / "such" / "replay_log.txt"));
    EXPECT_EQ(r.at("errors"), json::array({"replay_file_missing"}));
    EXPECT_EQ(r.at("message"), "The replay log file is missing.");
    // The path is made absolute with weakly_canonical even though the file does not exist.
    EXPECT_EQ(r.at("sourceReplayFile"), (fs::weakly_canonical(folder.path()) / "no/such/replay_log.txt").string());

    // A log with no manifest beside it is treated as a loose log: a warning, no error, and
    // developer replay only.
    writeText(folder / "loose" / "replay_log.txt", std::string(kStartLine) + "\n");
    r = reportOf(text(folder / "loose" / "replay_log.txt"));
    EXPECT_EQ(r.at("outcome"), "developerReplayOnly");
    EXPECT_EQ(r.at("warnings"), json::array({"loose_replay_log"}));
    EXPECT_EQ(r.at("errors"), json::array());
    EXPECT_EQ(r.at("replayFileExists"), true);
    EXPECT_EQ(r.at("bundleRecognized"), false);

    writeText(folder / "bad" / "replay_log.txt", std::string(kStartLine) + "\n");
    // "{" followed by a newline does not parse, so the folder is recognised as a bundle but its
    // manifest is unreadable.
    writeText(folder / "bad" / "manifest.json", "{\n");
    r = reportOf(text(folder / "bad" / "replay_log.txt"));
    EXPECT_EQ(r.at("outcome"), "unsupportedBundle");
    EXPECT_EQ(r.at("message"), "The replay bundle manifest could not be read.");
    EXPECT_EQ(r.at("errors"), json::array({"manifest_parse_failed"}));
    EXPECT_EQ(r.at("bundleRecognized"), true);
    EXPECT_EQ(r.at("manifestReadable"), false);
    EXPECT_EQ(r.at("bundleDir"), (fs::weakly_canonical(folder.path()) / "bad").string());
}

TEST_F(RecoveryReportTest, AFailureInsideEndsInTheReportNotAnException) {
    json manifest = completeManifest();
    // A number where the issue name is expected makes the check fail while the report is being
    // built. The failure is caught and turned into the outcome below.
    manifest["captureIssues"] = json::array({json{{"issue", 5}}});
    writeBundle(manifest);
    const json r = report();
    EXPECT_EQ(r.at("outcome"), "unsupportedBundle");
    EXPECT_EQ(r.at("message"), "The recovery compatibility report failed.");
    EXPECT_EQ(r.at("errors"), json::array({"compatibility_report_exception"}));
    EXPECT_TRUE(r.at("exception").is_string());
    // What was set before the failure stays.
    EXPECT_EQ(r.at("manifestReadable"), true);
    EXPECT_EQ(r.at("buildCompatible"), true);
}

TEST(RecoveryCapabilities, DeclaredCapabilitiesAgainstTheRuntimes) {
    struct Case {
        const char* manifest;
        bool declared;
        std::vector<std::string> errors;
    };
    const std::vector<Case> cases = {
        {R"({"recoveryCapabilities":{"capturedInputs":true,"contentVersionedInputs":true,"outputCapture":true,)"
         R"("stateSidecars":true}})", true, {}},
        {R"({"recoveryCapabilities":{"capturedInputs":true,"contentVersionedInputs":true,"outputCapture":true}})",
         true, {"recovery_capability_not_declared:stateSidecars"}},
        {R"({"recoveryCapabilities":{"capturedInputs":1,"contentVersionedInputs":"true","outputCapture":false,)"
         R"("stateSidecars":true,"extra":false}})",
         true,
         {"recovery_capability_not_declared:capturedInputs", "recovery_capability_not_declared:contentVersionedInputs",
          "recovery_capability_not_declared:outputCapture"}},
        {R"({"recoveryCapabilities":"all"})", false, {"recovery_capabilities_missing"}},
        {R"({})", false, {"recovery_capabilities_missing"}},
        {R"([])", false, {"recovery_capabilities_missing"}},
    };
    for (const Case& c : cases) {
        // The check appends to an existing errors list, so the report is set up with an empty one.
        json report = {{"errors", json::array()}};
        const json manifest = json::parse(c.manifest);
        checkRecoveryCapabilities(manifest, report);
        EXPECT_EQ(report.at("capabilitiesDeclared"), c.declared) << c.manifest;
        EXPECT_EQ(report.at("errors"), json(c.errors)) << c.manifest;
        // The declared object is copied as written, including the extra key and any non-boolean
        // values.
        if (c.declared) { EXPECT_EQ(report.at("declaredRecoveryCapabilities"), manifest.at("recoveryCapabilities")); }
    }
}

TEST(ReportWriters, ListsAreMadeByTheirFirstAppend) {
    json report = json::object();
    // The first append creates the list, and a repeated value is added again.
    appendJsonText(report, "warnings", "a");
    appendJsonText(report, "warnings", "a");
    // Only the string members that are not empty are copied into the issue. The empty originalPath
    // and the numeric bundlePath are dropped, and the issue code is also appended to errors.
    addInputIssue(report, "input_copy_error", json{{"kind", "order"}, {"originalPath", ""}, {"bundlePath", 3}});
    setReportOutcome(report, "reviewOnly", "m");
    EXPECT_EQ(report, json::parse(R"({"warnings":["a","a"],)"
                                  R"("inputIssues":[{"issue":"input_copy_error","kind":"order"}],)"
                                  R"("errors":["input_copy_error"],"outcome":"reviewOnly","message":"m"})"));
    // Only a boolean true in an object counts. The text "true", the number 1, an array and a
    // missing key all give false.
    EXPECT_TRUE(jsonFlag(json{{"k", true}}, "k"));
    EXPECT_FALSE(jsonFlag(json{{"k", "true"}}, "k"));
    EXPECT_FALSE(jsonFlag(json{{"k", 1}}, "k"));
    EXPECT_FALSE(jsonFlag(json::array({true}), "k"));
    EXPECT_FALSE(jsonFlag(json::object(), "k"));
}

}  // namespace
