/*
 * Turns texts into paths by rewriting each backslash as "/", so "a\b" equals "a/b"; wide texts
 * pass through UTF-8.
 */
#include "platform/path_text.h"

#include <algorithm>

#include "core/text.h"

std::filesystem::path pathFromText(const std::string& utf8) {
    std::string s = utf8;
    std::replace(s.begin(), s.end(), '\\', '/');
    return std::filesystem::path(s);
}

std::filesystem::path pathFromText(const WStr& text) {
    return pathFromText(wstrToUtf8(text));
}

WStr pathText(const std::filesystem::path& path) {
    return utf8ToWStr(path.string());
}
