/*
 * Checks how a replay session is closed. On a clean close, updateReplaySessionStatus appends the
 * SessionEnd note and record, marks the manifest ended, packs the "_open" folder into a ".zip"
 * beside it and removes the folder. A crashed session is instead marked crashed and keeps its
 * folder without a SessionEnd. zipBundleFolder and archiveClosedBundle are also tested directly
 * for a failed pack, an existing archive and names without "_open". zipEntries reads an archive
 * back into a map from entry name to content for these checks.
 */
#include "session/replay_session_close.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "session/bundle_files.h"
#include "session/replay_record_log.h"
#include "session/replay_session_fixture.h"
#include "session/ui_op_record.h"
#include "workbook/zip/zip_archive.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// The entries of a zip file by name.
std::map<std::string, std::string> zipEntries(const fs::path& file) {
    // Returning an empty map on failure lets the caller's lookups fail as well, instead of the
    // helper stopping the test.
    std::map<std::string, std::string> out;
    ZipArchive archive;
    WStr error;
    if (!zipOpenFile(archive, file, error)) {
        ADD_FAILURE() << "not a zip: " << file;
        return out;
    }
    for (uint64_t i = 0; i < zipEntryCount(archive); ++i) {
        std::string name;
        bool folder = false;
        std::vector<uint8_t> bytes;
        // Entries whose info cannot be read, and folder entries, are skipped, so the map holds
        // files only.
        if (!zipEntryInfo(archive, i, name, folder) || folder) continue;
        EXPECT_EQ(zipReadEntry(archive, i, bytes), ZipEntryRead::ok) << name;
        out[name] = std::string(bytes.begin(), bytes.end());
    }
    return out;
}

// The session start and two UI operations are steps 1 to 3; the close adds SessionEnd as step 4.
TEST_F(ReplaySessionTest, ACleanCloseEndsTheSessionAndPacksTheBundle) {
    const fs::path dir = begin();
    logSessionStart(u"Test", u"src.xlsx");
    logUiOp(u"ToggleAnb", u"{}", u"", u"");
    logUiOp(u"Undo", u"{}", u"", u"");
    // The lock exists while the session is open but must be left out of the archive.
    ASSERT_TRUE(fs::exists(dir / "session.lock"));
    updateReplaySessionStatus();

    const std::string name = dir.filename().string();
    // The open name ends in "_open" (five characters); the archive name cuts that suffix and adds
    // ".zip".
    ASSERT_EQ(name.substr(name.size() - 5), "_open");
    const fs::path zip = dir.parent_path() / (name.substr(0, name.size() - 5) + ".zip");
    EXPECT_FALSE(fs::exists(dir));
    ASSERT_TRUE(fs::exists(zip));
    // After packing, gReplayBundleDir names the zip, gSessionClosed is set and gReplayLogPath is
    // empty.
    EXPECT_EQ(gReplayBundleDir, utf8ToWStr(zip.string()));
    EXPECT_TRUE(gSessionClosed);
    EXPECT_TRUE(gReplayLogPath.empty());

    const auto entries = zipEntries(zip);
    for (const char* part : {"manifest.json", "replay_log.txt", "setting.json", "debug.log", "input_trace.txt",
                             "state/0001_SessionStart_Test.json", "state/0002_UiOp_ToggleAnb.json",
                             "state/0003_UiOp_Undo.json", "state/0004_SessionEnd.json"})
        EXPECT_TRUE(entries.count(part)) << part;
    EXPECT_FALSE(entries.count("session.lock"));

    const json manifest = jsonOfText(entries.at("manifest.json"));
    EXPECT_EQ(manifest.at("sessionStatus"), "ended");
    EXPECT_EQ(manifest.at("stepCount"), 4);
    EXPECT_EQ(manifest.at("lastRecordType"), "SessionEnd");
    EXPECT_TRUE(manifest.at("closedAt").is_string());
    EXPECT_TRUE(manifest.at("sessionEndedAt").is_string());

    const std::vector<std::string> log = textLines(entries.at("replay_log.txt"));
    ASSERT_GE(log.size(), 2u);
    const std::string stamp = manifest.at("sessionEndedAt").get<std::string>();
    // The log ends with the "Session End" note and then the step-4 record, and both use the
    // manifest's sessionEndedAt stamp.
    EXPECT_EQ(log[log.size() - 2], "# " + stamp + ": Session End");
    EXPECT_EQ(log.back(), "{\"v\":1,\"stepId\":4,\"timestamp\":\"" + stamp + "\",\"type\":\"SessionEnd\"}");
    // The last record line keeps its newline.
    EXPECT_EQ(entries.at("replay_log.txt").back(), '\n');

    // A second close changes nothing.
    const std::string before = readText(zip);
    // Repeating the close leaves the archive byte for byte the same and keeps gReplayBundleDir on
    // it.
    updateReplaySessionStatus();
    EXPECT_EQ(readText(zip), before);
    EXPECT_EQ(gReplayBundleDir, utf8ToWStr(zip.string()));
}

TEST_F(ReplaySessionTest, ACrashedSessionKeepsItsOpenFolderWithoutSessionEnd) {
    const fs::path dir = begin();
    // There is no session start here, so this single UI operation is step 1.
    logUiOp(u"ToggleAnb", u"{}", u"", u"");
    gSessionCrashed = true;
    updateReplaySessionStatus();
    // A crash keeps the folder under its open name but still removes the lock file.
    ASSERT_TRUE(fs::is_directory(dir));
    EXPECT_FALSE(fs::exists(dir / "session.lock"));
    EXPECT_EQ(gReplayBundleDir, utf8ToWStr(dir.string()));
    const json manifest = manifestOnDisk();
    EXPECT_EQ(manifest.at("sessionStatus"), "crashed");
    EXPECT_EQ(manifest.at("stepCount"), 1);
    EXPECT_FALSE(manifest.contains("sessionEndedAt"));
    for (const std::string& line : lines(dir / "replay_log.txt"))
        EXPECT_EQ(line.find("SessionEnd"), std::string::npos) << line;
}

TEST_F(ReplaySessionTest, WithRecordsOffTheCloseWritesOnlyTheNote) {
    const fs::path dir = begin();
    // Records are switched off after begin, so the close writes only its note and stepCount stays
    // 0, but the bundle is still packed.
    theSettings.ui.qReplayLog.value = false;
    updateReplaySessionStatus();
    const std::string name = dir.filename().string();
    const fs::path zip = dir.parent_path() / (name.substr(0, name.size() - 5) + ".zip");
    const auto entries = zipEntries(zip);
    const std::vector<std::string> log = textLines(entries.at("replay_log.txt"));
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].rfind("# ", 0), 0u);
    // ": Session End" is 13 characters, the end of the note line.
    EXPECT_EQ(log[0].substr(log[0].size() - 13), ": Session End");
    EXPECT_EQ(jsonOfText(entries.at("manifest.json")).at("stepCount"), 0);
}

TEST_F(ReplaySessionTest, ABundleThatCannotBePackedTakesItsClosedName) {
    const fs::path root = folder / "bundles";
    fs::create_directories(root / "a_open");
    // A folder without any file cannot be packed, and no archive is left behind.
    EXPECT_FALSE(zipBundleFolder(root / "a_open", root / "a.zip"));  // no file to pack
    EXPECT_FALSE(fs::exists(root / "a.zip"));

    gReplayBundleDir = utf8ToWStr((root / "a_open").string());
    // When packing fails, archiveClosedBundle renames the folder to drop "_open" and points
    // gReplayBundleDir at the new name.
    archiveClosedBundle();
    EXPECT_TRUE(fs::is_directory(root / "a"));
    EXPECT_FALSE(fs::exists(root / "a_open"));
    EXPECT_EQ(gReplayBundleDir, utf8ToWStr((root / "a").string()));

    // A name without "_open" stays as it is.
    fs::create_directories(root / "plain");
    gReplayBundleDir = utf8ToWStr((root / "plain").string());
    archiveClosedBundle();
    EXPECT_TRUE(fs::is_directory(root / "plain"));
    EXPECT_EQ(gReplayBundleDir, utf8ToWStr((root / "plain").string()));
}

TEST_F(ReplaySessionTest, PackingReplacesAnOlderArchiveAndLeavesTheLockOut) {
    const fs::path root = folder / "bundles";
    // Writing into b_open creates the folder tree, including the nested inputs folder.
    writeText(root / "b_open" / "manifest.json", "{}");
    writeText(root / "b_open" / "session.lock", "");
    writeText(root / "b_open" / "inputs" / "x.xlsx", "xx");
    writeText(root / "b.zip", "old");
    // The stale "old" archive is replaced. The lock is left out, and nested files get "/"-joined
    // entry names.
    ASSERT_TRUE(zipBundleFolder(root / "b_open", root / "b.zip"));
    const auto entries = zipEntries(root / "b.zip");
    EXPECT_EQ(entries, (std::map<std::string, std::string>{{"inputs/x.xlsx", "xx"}, {"manifest.json", "{}"}}));
}

TEST_F(ReplaySessionTest, ACloseWithoutASessionWritesNothing) {
    // With no session, only gSessionClosed changes and nothing is written.
    updateReplaySessionStatus();
    EXPECT_TRUE(gSessionClosed);
    EXPECT_TRUE(gReplayBundleDir.empty());
    EXPECT_TRUE(fs::is_empty(folder.path()));
}

}  // namespace
