/*
 * Normalises a path to one text form and records a file's write time and size, so a save can tell
 * whether the masterdata workbook changed since it was loaded.
 */
#include "masterdata/file_state.h"

#include <filesystem>
#include <system_error>

#include "platform/path_text.h"

namespace fs = std::filesystem;

FileStateSnapshot theMasterdataLoadSnapshot;

WStr normalisedPath(const WStr& path) {
    const fs::path p = pathFromText(path);
    std::error_code ec;
    // Absolute first: the weakly canonical form of a relative path whose
    // first part does not exist would stay relative.
    fs::path absolute = fs::absolute(p, ec);
    // A failing absolute() leaves the path as given.
    if (ec) absolute = p;
    ec.clear();
    const fs::path canonical = fs::weakly_canonical(absolute, ec);
    if (!ec) return pathText(canonical);
    // Only reached when weakly_canonical fails; lexical normalisation folds "." and ".." parts
    // without asking the disk.
    return pathText(absolute.lexically_normal());
}

FileStateSnapshot fileStateSnapshot(const WStr& path) {
    FileStateSnapshot s;
    s.path = normalisedPath(path);
    // Time and size are read through the path as given; only the stored path text is normalised.
    const fs::path p = pathFromText(path);
    std::error_code ec;
    const fs::file_time_type written = fs::last_write_time(p, ec);
    // On either read error the snapshot returns with valid still false.
    if (ec) return s;
    s.lastWriteTime = static_cast<int64_t>(written.time_since_epoch().count());
    const uintmax_t bytes = fs::file_size(p, ec);
    if (ec) return s;
    s.size = static_cast<int64_t>(bytes);
    s.valid = true;
    return s;
}
