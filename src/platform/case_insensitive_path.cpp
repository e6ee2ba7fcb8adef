/*
 * Resolves a path whose exact spelling does not exist by scanning its parent folder for an entry
 * equal to its last name under ASCII case folding. The WStr overload converts through pathFromText
 * and pathText and hands the work to the path overload.
 */
#include "platform/case_insensitive_path.h"

#include <optional>
#include <string>
#include <system_error>

#include "platform/path_text.h"

namespace fs = std::filesystem;

namespace {

bool existsNoFollow(const fs::path& path) {
    std::error_code ec;
    const fs::file_status st = fs::symlink_status(path, ec);
    // A failed status query gives type none, so the path counts as missing. A dangling link counts
    // as present because links are not followed.
    return st.type() != fs::file_type::not_found && st.type() != fs::file_type::none;
}

char foldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalsFolded(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (foldAscii(a[i]) != foldAscii(b[i])) return false;
    }
    return true;
}

}  // namespace

fs::path resolvePathCaseInsensitive(const fs::path& path) {
    if (path.empty() || existsNoFollow(path)) return path;
    // For "a/b/" the filename is empty, so "b" is matched in "a", and an empty element is appended
    // afterwards to restore the separator.
    const bool trailingSeparator = !path.has_filename() && path.has_relative_path();
    const fs::path base = trailingSeparator ? path.parent_path() : path;
    const std::string wanted = base.filename().string();
    if (wanted.empty() || wanted == "." || wanted == "..") return path;
    const fs::path folder = base.parent_path();

    std::error_code ec;
    fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec);
    if (ec) return path;
    std::optional<std::string> best;
    for (const fs::directory_entry& entry : it) {
        const std::string name = entry.path().filename().string();
        // Among several matches the lowest name in byte order wins, so the result does not depend
        // on directory order.
        if (equalsFolded(name, wanted) && (!best || name < *best)) best = name;
    }
    if (!best) return path;
    fs::path found = folder / *best;
    if (trailingSeparator) found /= "";
    return found;
}

WStr resolvePathCaseInsensitive(const WStr& path) {
    const fs::path p = pathFromText(path);
    const fs::path resolved = resolvePathCaseInsensitive(p);
    // An unchanged path returns the caller's own text, keeping its separators as written.
    return resolved == p ? path : pathText(resolved);
}
