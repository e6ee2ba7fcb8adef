/*
 * Checks the replay-bundle fixture builders. It covers the default version and the fixed member
 * set of a test manifest, how an order input and first state are appended, and the files a
 * recovery-candidate bundle and a crashed bundle leave on disk, read back as JSON and raw bytes.
 * The manifest tests work on JSON in memory, while the bundle tests write under their own
 * TestFolder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "core/sha256.h"
#include "session/replay_manifest.h"
#include "selftest/replay_bundle_fixtures.h"
#include "selftest/test_files.h"
#include "workbook/test_folder.h"

namespace fs = std::filesystem;

namespace {

// The six build members each test manifest copies from replayBuildInfo. The size check below
// counts on exactly six.
const char* const kBuildMembers[] = {"account", "accountVersion", "appTitle", "buildCommit", "buildDirty",
                                     "buildTimeUtc"};

// An empty version text gives 1.1, and any other text, even one that is not a version, is kept as
// given.
TEST(MakeReplayTestManifest, VersionDefaultsToTheRuntimeOnesAndOtherTextsStay) {
    struct Case {
        const char* given;
        const char* want;
    } const cases[] = {{"", "1.1"}, {"1.0", "1.0"}, {"not a version", "not a version"}};
    for (const Case& c : cases) EXPECT_EQ(makeReplayTestManifest(c.given).at("bundleVersion"), c.want) << c.given;
}

// A test manifest holds no session members. Those appear only in the bundles the writers below
// produce.
TEST(MakeReplayTestManifest, CarriesTheRunningBuildAndNoSessionMember) {
    const nlohmann::json m = makeReplayTestManifest("");
    const nlohmann::json build = replayBuildInfo();
    for (const char* key : kBuildMembers) EXPECT_EQ(m.at(key), build.at(key)) << key;
    EXPECT_EQ(m.at("recoveryCapabilities"),
              nlohmann::json({{"capturedInputs", true},
                              {"contentVersionedInputs", true},
                              {"stateSidecars", true},
                              {"outputCapture", true}}));
    EXPECT_EQ(m.at("captureIncomplete"), false);
    for (const char* key : {"captureIssues", "inputs", "outputs", "states"})
        EXPECT_EQ(m.at(key), nlohmann::json::array()) << key;
    for (const char* key : {"sessionId", "sessionStatus", "createdAt", "lastRecordAt", "stepCount", "paths",
                            "system", "captureShots", "shots"})
        EXPECT_FALSE(m.contains(key)) << key;
    // The version and capabilities, the six build members and the five capture members.
    EXPECT_EQ(m.size(), 2u + 6u + 5u);
}

// Starting from an empty object, the call creates both the inputs and states arrays. It records
// one order input with a fixed digest and one state entry for the first step.
TEST(AddOrderInputToManifest, CreatesMissingArraysAndRecordsThePlaceholderDigest) {
    nlohmann::json m = nlohmann::json::object();
    addOrderInputToManifest(m);
    ASSERT_EQ(m.at("inputs").size(), 1u);
    const nlohmann::json& in = m.at("inputs")[0];
    EXPECT_EQ(in.at("kind"), "order");
    EXPECT_EQ(in.at("originalPath"), "C:/client/order.xlsx");
    EXPECT_EQ(in.at("bundlePath"), "inputs/order.xlsx");
    EXPECT_EQ(in.at("sha256"), "2d711642b726b04401627ca9fbac32f5c8530fb1903cc4db02258717921a4881");
    EXPECT_EQ(m.at("states"), nlohmann::json::parse(R"([{"bundlePath":"state/000001_SessionStart.json"}])"));
}

// The open bundle holds exactly three files: manifest.json, the order input with the single byte
// x, and replay_log.txt. The manifest's input digest is the real SHA-256 of that byte.
TEST(WriteRecoveryCandidateBundle, WritesTheThreeFilesOfAnOpenLog) {
    TestFolder root;
    const fs::path bundle = root / "runs" / "open_log";
    writeRecoveryCandidateBundle(bundle, "open");
    const nlohmann::json m = readJsonFile(bundle / "manifest.json");
    EXPECT_EQ(m.at("sessionId"), "open_log");
    EXPECT_EQ(m.at("sessionStatus"), "open");
    EXPECT_EQ(m.at("bundleVersion"), "1.1");
    EXPECT_EQ(m.at("createdAt"), "2026-06-19 00:00:00");
    EXPECT_EQ(m.at("lastRecordAt"), "2026-06-19 00:00:01");
    EXPECT_EQ(m.at("stepCount"), 2);
    const std::string order = readTestFileBytes(bundle / "inputs" / "order.xlsx");
    EXPECT_EQ(order, "x");
    EXPECT_EQ(m.at("inputs")[0].at("sha256"), sha256Hex(order));
    // The state file named in the manifest is listed but never written.
    EXPECT_FALSE(fs::exists(bundle / m.at("states")[0].at("bundlePath").get<std::string>()));
    EXPECT_EQ(readTestFileBytes(bundle / "replay_log.txt"),
              "{\"type\":\"SessionStart\",\"stepId\":1,\"stateFingerprint\":{\"mode\":\"noShipment\"}}\n"
              "{\"type\":\"SessionCrash\",\"stepId\":2,\"stateFingerprint\":{\"mode\":\"noShipment\"}}\n");
    // Files are counted at every depth, so any extra file written anywhere in the bundle fails the
    // count.
    size_t files = 0;
    for (const auto& e : fs::recursive_directory_iterator(bundle)) files += e.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 3u);
    EXPECT_EQ(readTestFileBytes(bundle / "manifest.json").back(), '\n');
}

// A name with a slash becomes nested folders under the root. The crashed bundle has no sessionId
// or stepCount, empty inputs and states, and a log holding only a SessionStart record without a
// fingerprint.
TEST(WriteCrashedTestBundle, NestedNameGivesACrashedBundleWithoutSessionMembers) {
    TestFolder root;
    const fs::path bundle = writeCrashedTestBundle(root.path(), u"run_dev/inner_open");
    EXPECT_EQ(bundle, root.path() / "run_dev" / "inner_open");
    const nlohmann::json m = readJsonFile(bundle / "manifest.json");
    EXPECT_EQ(m.at("sessionStatus"), "crashed");
    EXPECT_FALSE(m.contains("sessionId"));
    EXPECT_FALSE(m.contains("stepCount"));
    EXPECT_EQ(m.at("inputs"), nlohmann::json::array());
    EXPECT_EQ(m.at("states"), nlohmann::json::array());
    EXPECT_EQ(readTestFileBytes(bundle / "inputs" / "order.xlsx"), "x");
    EXPECT_EQ(readTestFileBytes(bundle / "replay_log.txt"), "{\"type\":\"SessionStart\",\"stepId\":1}\n");
}

}  // namespace
