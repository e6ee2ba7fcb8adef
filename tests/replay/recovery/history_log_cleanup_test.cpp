// The history-log cleanup of a tmp folder: which roots it accepts, which
// entries are history logs, and how their age meets the retention.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "replay/recovery/history_log_cleanup.h"
#include "workbook/test_folder.h"
#include "workbook/zip/zip_archive.h"

namespace fs = std::filesystem;

namespace {

// Steps back whole 24-hour days on the file clock. For example, 10 gives a time 240 hours before
// now.
fs::file_time_type daysAgo(int days) { return fs::file_time_type::clock::now() - std::chrono::hours(24 * days); }

// A bundle folder holding manifest.json, every file and the folder itself
// written the given number of days ago.
void bundleFolder(const fs::path& folder, int days) {
    writeText(folder / "manifest.json", "{}");
    writeText(folder / "replay_log.txt", "log");
    // The folder is dated last because writing its files updates the folder's own time.
    for (const fs::path& p : {folder / "manifest.json", folder / "replay_log.txt", folder})
        fs::last_write_time(p, daysAgo(days));
}

// Only an archive that holds manifest.json counts as a history log. The one without it
// (not_a_bundle.zip) survives every cleanup below.
void archive(const fs::path& path, bool withManifest, int days) {
    ZipPartMap parts{{"replay_log.txt", "log"}};
    if (withManifest) parts["manifest.json"] = "{}";
    WStr error;
    ASSERT_TRUE(zipWriteParts(path, parts, error));
    fs::last_write_time(path, daysAgo(days));
}

TEST(HistoryLogCleanup, AcceptsOnlyARealFolderNamedTmp) {
    TestFolder t;
    fs::create_directories(t / "Tmp");
    fs::create_directories(t / "tmp2");
    fs::create_directories(t / "temp");
    fs::create_directories(t / "real");
    fs::create_directories(t / "links");
    // A link named tmp that points at a real folder is refused, so the root must be the folder
    // itself, not a link to it.
    fs::create_directory_symlink(t / "real", t / "links" / "tmp");
    fs::create_directories(t / "file");
    writeText(t / "file" / "tmp", "x");
    const struct {
        fs::path root;
        bool accepted;
    } cases[] = {
        {t / "Tmp", true},
        {(t / "Tmp").string() + "/", true},
        {(t / "Tmp").string() + "//", true},
        {t / "tmp2", false},
        {t / "temp", false},
        {t / "links" / "tmp", false},
        {t / "file" / "tmp", false},
        {t / "missing" / "tmp", false},
        {fs::path(), false},
    };
    for (const auto& c : cases) {
        std::error_code ec;
        // An empty path from checkTmpRoot means the root was refused. Every folder here is empty,
        // so even retention 0 removes nothing.
        EXPECT_EQ(!checkTmpRoot(c.root, ec).empty(), c.accepted) << c.root;
        const HistoryLogCleanupResult r = cleanupHistoryLogs(c.root, 0);
        EXPECT_EQ(r.accepted, c.accepted) << c.root;
        EXPECT_EQ(r.count, 0) << c.root;
    }
}

TEST(HistoryLogCleanup, RefusedRootLosesNothing) {
    TestFolder t;
    bundleFolder(t / "temp" / "old_bundle", 10);
    // With the root refused, a bundle 10 days old stays even at retention 0.
    const HistoryLogCleanupResult r = cleanupHistoryLogs(t / "temp", 0);
    EXPECT_FALSE(r.accepted);
    EXPECT_TRUE(fs::exists(t / "temp" / "old_bundle" / "manifest.json"));
}

TEST(HistoryLogCleanup, RemovesOnlyDueHistoryLogs) {
    TestFolder t;
    const fs::path tmp = t / "tmp";
    bundleFolder(tmp / "old_bundle", 10);
    bundleFolder(tmp / "yesterday", 1);
    bundleFolder(tmp / "old_but_touched", 10);
    // The age is taken from the newest entry below the bundle. The recent workbook keeps this
    // bundle, although the folder itself is re-dated to 10 days ago in the next line, since
    // writing the file had updated it.
    writeText(tmp / "old_but_touched" / "inputs" / "order.xlsx", "recent");  // newest entry below is recent
    fs::last_write_time(tmp / "old_but_touched", daysAgo(10));
    archive(tmp / "old_bundle2.ZIP", true, 10);
    archive(tmp / "not_a_bundle.zip", false, 10);
    writeText(tmp / "old_cache.bin", "cache");
    fs::last_write_time(tmp / "old_cache.bin", daysAgo(10));
    writeText(tmp / "cache" / "data.bin", "cache");  // a folder without manifest.json
    fs::last_write_time(tmp / "cache", daysAgo(10));

    // With 7 days' retention, only old_bundle and old_bundle2.ZIP are due, and the upper-case
    // extension is still matched. Yesterday's bundle and the touched bundle are too young, and the
    // entries without a manifest are not history logs.
    const HistoryLogCleanupResult plan = planHistoryLogCleanup(tmp, 7);
    EXPECT_TRUE(plan.accepted);
    EXPECT_EQ(plan.count, 2);
    EXPECT_EQ(plan.failures, 0);
    EXPECT_TRUE(fs::exists(tmp / "old_bundle"));  // planning removes nothing

    const HistoryLogCleanupResult done = cleanupHistoryLogs(tmp, 7);
    EXPECT_EQ(done.count, 2);
    EXPECT_EQ(done.failures, 0);
    EXPECT_FALSE(fs::exists(tmp / "old_bundle"));
    EXPECT_FALSE(fs::exists(tmp / "old_bundle2.ZIP"));
    for (const char* kept : {"yesterday", "old_but_touched", "not_a_bundle.zip", "old_cache.bin", "cache"})
        EXPECT_TRUE(fs::exists(tmp / kept)) << kept;

    // Clamped to 0, the retention also makes the two younger bundles due. The archive without a
    // manifest and the root itself stay.
    EXPECT_EQ(cleanupHistoryLogs(tmp, -5).count, 2);  // a negative retention is 0: every log goes
    EXPECT_FALSE(fs::exists(tmp / "yesterday"));
    EXPECT_FALSE(fs::exists(tmp / "old_but_touched"));
    EXPECT_TRUE(fs::exists(tmp / "not_a_bundle.zip"));
    EXPECT_TRUE(fs::exists(tmp));
}

TEST(HistoryLogCleanup, BundleHeldByARunningSessionStays) {
    TestFolder t;
    const fs::path tmp = t / "tmp";
    bundleFolder(tmp / "live_open", 10);
    writeText(tmp / "live_open" / "session.lock", "");
    // An exclusive non-blocking flock on session.lock is what marks the bundle as held by a
    // running session.
    const int fd = ::open((tmp / "live_open" / "session.lock").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    EXPECT_TRUE(isBundleLocked(tmp / "live_open"));
    EXPECT_EQ(planHistoryLogCleanup(tmp, 0).count, 0);
    EXPECT_EQ(cleanupHistoryLogs(tmp, 0).count, 0);
    EXPECT_TRUE(fs::exists(tmp / "live_open" / "manifest.json"));
    ::close(fd);
    EXPECT_FALSE(isBundleLocked(tmp / "live_open"));
    // Closing the descriptor releases the lock, and the same bundle is removed on the next run.
    EXPECT_EQ(cleanupHistoryLogs(tmp, 0).count, 1);
    EXPECT_FALSE(fs::exists(tmp / "live_open"));
}

}  // namespace
