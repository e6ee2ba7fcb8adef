/*
 * Removes, opens and cleans path texts, passing each path through pathFromText before the
 * standard-library call.
 */
#include "core/file_functions.h"

#include <filesystem>
#include <system_error>

#include "core/text.h"
#include "platform/path_text.h"

bool removeFile(const WStr& path) {
    if (path.empty()) return false;
    std::error_code ec;
    // The error_code overload reports failure in ec rather than throwing, so any error returns
    // false.
    return std::filesystem::remove(pathFromText(path), ec) && !ec;
}

std::FILE* openFile(const WStr& path, const WStr& mode) {
    return std::fopen(pathFromText(path).c_str(), wstrToUtf8(mode).c_str());
}

WStr collapseBackslashes(const WStr& path) {
    WStr out;
    out.reserve(path.size());
    for (const char16_t c : path) {
        // Only the first backslash of each run is kept.
        if (c == u'\\' && !out.empty() && out.back() == u'\\') continue;
        out += c;
    }
    return out;
}
