/*
 * Answers housekeeping questions with POSIX open, flock and stat for the lock test and raw times,
 * std::filesystem with error codes for the folder walk, and the project's zip reader for archive
 * detection. Path identity goes through pathCompareKey.
 */
#include "session/bundle_probes.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <string>

#include "core/wstr.h"
#include "session/bundle_paths.h"
#include "workbook/zip/zip_archive.h"

namespace fs = std::filesystem;

bool isBundleLocked(const fs::path& folder) {
    const fs::path lock = folder / "session.lock";
    const int fd = ::open(lock.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    // A non-blocking shared request fails with EWOULDBLOCK only while an exclusive flock is held
    // on the file elsewhere; success or any other failure reports not held.
    const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);  // also lets go of a shared lock taken just now
    return held;
}

bool isZippedBundle(const fs::path& path) {
    std::string extension = path.extension().string();
    for (char& c : extension) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    if (extension != ".zip") return false;
    ZipArchive archive;
    WStr error;
    if (!zipOpenFile(archive, path, error)) return false;
    return zipHasPart(archive, "manifest.json");
}

bool newestWriteTime(const HistoryLogEntry& entry, int64_t& ticks, int32_t& errors) {
    std::error_code ec;
    const fs::file_time_type own = fs::last_write_time(entry.path, ec);
    if (ec) {
        ticks = std::numeric_limits<int64_t>::min();
        ++errors;
        return false;
    }
    // These are file_time_type clock ticks, not the 100 ns ticks of lastWriteTicks, so the two
    // kinds of value cannot be mixed.
    ticks = own.time_since_epoch().count();
    if (!entry.isFolder) return true;
    fs::recursive_directory_iterator it(entry.path, fs::directory_options::skip_permission_denied, ec);
    if (ec) {
        ++errors;
        return false;
    }
    // increment(ec) is used because ++ would throw; an error from it or from last_write_time
    // breaks the loop and is counted once below.
    for (; it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (ec) break;
        const fs::file_time_type t = fs::last_write_time(it->path(), ec);
        if (ec) break;
        ticks = std::max<int64_t>(ticks, t.time_since_epoch().count());
    }
    if (ec) {
        ++errors;
        return false;
    }
    return true;
}

bool samePath(const std::filesystem::path& a, const std::filesystem::path& b) {
    if (a.empty() || b.empty()) return false;
    return pathCompareKey(a) == pathCompareKey(b);
}

bool sameFileName(const std::filesystem::path& a, const std::filesystem::path& b) {
    const std::filesystem::path nameA = a.filename();
    const std::filesystem::path nameB = b.filename();
    return !nameA.empty() && !nameB.empty() && nameA.native() == nameB.native();
}

bool lastWriteTicks(const std::filesystem::path& path, int64_t& ticks) {
    // 100-nanosecond ticks between 1601-01-01 and 1970-01-01 (UTC).
    constexpr int64_t kTicksTo1970 = 116444736000000000LL;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    // Example: st_mtim of 1 s and 500 ns gives 116444736000000000 + 10000000 + 5 =
    // 116444736010000005; nanoseconds below one tick are dropped.
    ticks = kTicksTo1970 + static_cast<int64_t>(st.st_mtim.tv_sec) * 10000000LL + st.st_mtim.tv_nsec / 100;
    return true;
}
