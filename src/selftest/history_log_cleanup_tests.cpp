/*
 * Tests history-log cleanup in a scratch folder. A tmp folder is filled with a new and a
 * four-day-old bundle folder, an old bundle archive and an old non-log cache file. A 3-day cleanup
 * is planned and run, then a 0-day cleanup, and each time the test checks which entries are gone
 * and which remain. Cleanup rooted at a folder not named tmp must be refused and must delete
 * nothing. The whole scratch tree is removed when the test ends, also when a check throws.
 */
#include "selftest/history_log_cleanup_tests.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "core/clock.h"
#include "core/wstr.h"
#include "replay/recovery/history_log_cleanup.h"
#include "selftest/unit_test_check.h"
#include "workbook/zip/zip_archive.h"

namespace fs = std::filesystem;

namespace {

// Binary mode writes the bytes unchanged; trunc overwrites any earlier content.
void writeNarrow(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// Two bundle folders (one made four days old), a four-day-old bundle archive
// and a four-day-old cache file in root/tmp.
void writeTmpFixture(const fs::path& tmp) {
    fs::create_directories(tmp / "old_log");
    fs::create_directories(tmp / "new_log");
    writeNarrow(tmp / "old_log" / "manifest.json", "{}");
    writeNarrow(tmp / "old_log" / "replay_log.txt", "old");
    writeNarrow(tmp / "new_log" / "manifest.json", "{}");
    writeNarrow(tmp / "new_log" / "replay_log.txt", "new");
    WStr error;
    unitTestCheck(zipWriteParts(tmp / "old_log.zip", ZipPartMap{{"manifest.json", "{}"}, {"replay_log.txt", "old"}},
                                error),
                  "history-log cleanup fixture zip should be writable");
    writeNarrow(tmp / "old_cache.bin", "cache");
    // Four days is past the 3-day retention used below, so every entry given this time counts as
    // old.
    const fs::file_time_type old = fs::file_time_type::clock::now() - std::chrono::hours(4 * 24);
    // The folder's own time is set after its files were written, since adding files into a folder
    // changes its time.
    for (const fs::path& p : {tmp / "old_log" / "manifest.json", tmp / "old_log" / "replay_log.txt", tmp / "old_log",
                              tmp / "old_log.zip", tmp / "old_cache.bin"})
        fs::last_write_time(p, old);
}

void checkCleanup(const fs::path& root) {
    const fs::path tmp = root / "tmp";
    writeTmpFixture(tmp);

    // A 3-day plan counts 2: the old folder and the old archive. new_log is within retention, and
    // old_cache.bin is not a log.
    const HistoryLogCleanupResult plan = planHistoryLogCleanup(tmp, 3);
    unitTestCheck(plan.accepted, "history-log cleanup should accept a directory named tmp");
    unitTestCheck(plan.count == 2, "history-log cleanup plan should count an old bundle folder and archive");
    unitTestCheck(cleanupHistoryLogs(tmp, 3).count == 2, "history-log cleanup should remove both planned logs");
    unitTestCheck(!fs::exists(tmp / "old_log"), "old history-log folder should be removed atomically");
    unitTestCheck(!fs::exists(tmp / "old_log.zip"), "old history-log archive should be removed");
    unitTestCheck(fs::exists(tmp / "new_log"), "history logs inside retention should remain");
    unitTestCheck(fs::exists(tmp / "old_cache.bin"), "automatic history-log cleanup should not remove other tmp caches");

    // Only new_log is left, so a 0-day plan and cleanup each count 1.
    unitTestCheck(planHistoryLogCleanup(tmp, 0).count == 1, "zero-day cleanup should plan every history log");
    unitTestCheck(cleanupHistoryLogs(tmp, 0).count == 1, "zero-day cleanup should remove every history log");
    unitTestCheck(!fs::exists(tmp / "new_log"), "zero-day cleanup should remove the recent history log");
    unitTestCheck(fs::exists(tmp / "old_cache.bin"), "zero-day history-log cleanup should retain non-log tmp contents");
    unitTestCheck(fs::exists(tmp), "history-log cleanup should preserve the tmp root directory");

    writeNarrow(root / "outside.txt", "outside");
    // A root named otherwise is refused, so outside.txt must survive.
    unitTestCheck(!cleanupHistoryLogs(root, 0).accepted, "tmp cleanup should reject a root not named tmp");
    unitTestCheck(fs::exists(root / "outside.txt"), "rejected tmp cleanup should not delete files");
}

}  // namespace

void testHistoryLogCleanupPlanAndRetention() {
    // The root name carries the steady clock in nanoseconds, so separate runs do not share a
    // folder.
    const fs::path root = fs::temp_directory_path() / ("qx5_tmp_cleanup_" + std::to_string(steadyNowNs()));
    // The destructor removes the whole tree even when checkCleanup throws. The error_code overload
    // keeps a failed removal from throwing out of the destructor.
    struct RemoveRoot {
        fs::path path;
        ~RemoveRoot() {
            std::error_code ignored;
            fs::remove_all(path, ignored);
        }
    } removeRoot{root};
    checkCleanup(root);
}
