/*
 * Finds and removes expired replay history logs lying directly inside a folder named tmp.
 * planHistoryLogCleanup and cleanupHistoryLogs both go through dueLogs, which accepts the root
 * with checkTmpRoot and then selects entries with listExpiredHistoryLogs. isHistoryLog decides
 * what counts, and newestWriteTime gives each entry's age. The plan only counts what the cleanup
 * would remove at that moment. Every file-system call uses an error_code overload, and failures
 * are added to the result's failures count.
 */
#include "replay/recovery/history_log_cleanup.h"

#include <cerrno>
#include <chrono>
#include <string>

namespace fs = std::filesystem;

namespace {

// Only ASCII letters are lowered, so "TMP" and "Tmp" match, while "tmp2" or "tmp.old" do not.
bool isTmpName(const fs::path& name) {
    std::string text = name.string();
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text == "tmp";
}

// A history log when it is a bundle folder no session holds, or a zipped
// bundle; links and other kinds are passed over without a failure.
bool isHistoryLog(const fs::directory_entry& entry, bool& isFolder, int32_t& failures) {
    std::error_code ec;
    // symlink_status describes the entry itself, so a link to a bundle folder is never followed or
    // chosen.
    const fs::file_status status = entry.symlink_status(ec);
    if (ec) {
        ++failures;
        return false;
    }
    if (fs::is_symlink(status)) return false;
    if (fs::is_directory(status)) {
        isFolder = true;
        // A failed existence query is counted as a failure, while a folder that simply lacks
        // manifest.json is skipped without one.
        const bool hasManifest = fs::exists(entry.path() / "manifest.json", ec);
        if (ec) {
            ++failures;
            return false;
        }
        return hasManifest && !isBundleLocked(entry.path());
    }
    isFolder = false;
    return fs::is_regular_file(status) && isZippedBundle(entry.path());
}

}  // namespace

fs::path checkTmpRoot(const fs::path& root, std::error_code& ec) {
    if (root.empty()) return {};
    fs::path p = fs::absolute(root, ec);
    if (ec) return {};
    p = p.lexically_normal();
    // A trailing separator leaves an empty last name, so "/a/tmp/" steps up to "/a/tmp"; a path
    // equal to its own parent, the file-system root, has no name and is refused.
    while (p.filename().empty()) {
        const fs::path q = p.parent_path();
        if (q == p) return {};
        p = q;
    }
    if (!isTmpName(p.filename())) return {};
    // symlink_status also refuses a link named tmp, even one pointing to a folder.
    const fs::file_status status = fs::symlink_status(p, ec);
    if (ec) return {};
    if (fs::is_symlink(status) || !fs::is_directory(status)) return {};
    return p;
}

std::vector<HistoryLogEntry> listExpiredHistoryLogs(const fs::path& root, int32_t days, int32_t& failures) {
    if (days < 0) days = 0;
    const fs::file_time_type now = fs::file_time_type::clock::now();
    // Cutoff in file-clock ticks: days 7 gives now less 168 hours, and an entry is due only when
    // its newest write is strictly earlier. The int64 product keeps a large days value from
    // overflowing int.
    const int64_t cutoff =
        std::chrono::duration_cast<fs::file_time_type::duration>(
            (now - std::chrono::hours(int64_t{24} * days)).time_since_epoch())
            .count();
    std::vector<HistoryLogEntry> due;
    std::error_code ec;
    // With skip_permission_denied, an unreadable root gives an empty walk instead of an error.
    fs::directory_iterator it(root, fs::directory_options::skip_permission_denied, ec);
    if (ec) {
        ++failures;
        return due;
    }
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        // An increment error ends the walk and is counted once, after the loop.
        if (ec) break;
        HistoryLogEntry entry{it->path(), false};
        if (!isHistoryLog(*it, entry.isFolder, failures)) continue;
        int64_t ticks = 0;
        // Entries whose time cannot be read are skipped; newestWriteTime counts that failure
        // itself.
        if (!newestWriteTime(entry, ticks, failures)) continue;
        if (days == 0 || ticks < cutoff) due.push_back(entry);
    }
    if (ec) ++failures;
    return due;
}

namespace {

// The due history logs of an accepted root, r.accepted set; nothing for a
// refused root.
std::vector<HistoryLogEntry> dueLogs(const fs::path& root, int32_t days, HistoryLogCleanupResult& r) {
    std::error_code ec;
    const fs::path accepted = checkTmpRoot(root, ec);
    if (accepted.empty()) return {};
    r.accepted = true;
    return listExpiredHistoryLogs(accepted, days, r.failures);
}

}  // namespace

HistoryLogCleanupResult planHistoryLogCleanup(const fs::path& root, int32_t days) {
    HistoryLogCleanupResult r;
    r.count = static_cast<int32_t>(dueLogs(root, days, r).size());
    return r;
}

HistoryLogCleanupResult cleanupHistoryLogs(const fs::path& root, int32_t days) {
    HistoryLogCleanupResult r;
    for (const HistoryLogEntry& entry : dueLogs(root, days, r)) {
        std::error_code ec;
        bool removed = fs::remove(entry.path, ec);
        // fs::remove deletes only an empty folder; a full one fails with ENOTEMPTY or EEXIST
        // depending on the system, and remove_all then takes the whole tree. Its error value is
        // uintmax_t(-1).
        if (entry.isFolder && ec && (ec.value() == ENOTEMPTY || ec.value() == EEXIST)) {
            ec.clear();
            removed = fs::remove_all(entry.path, ec) != static_cast<std::uintmax_t>(-1) && !ec;
        }
        // A removal with no error that removed nothing (the entry was already gone) counts as
        // neither a removal nor a failure.
        if (ec)
            ++r.failures;
        else if (removed)
            ++r.count;
    }
    return r;
}
