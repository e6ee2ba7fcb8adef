/*
 * Locates and reads replay bundles: a path is first normalized, a file's folder counts as a bundle
 * only when it holds manifest.json, and that manifest is read as bytes without a leading
 * byte-order mark and parsed as JSON. The JSON accessors turn a missing or non-string member into
 * an empty string, not an error.
 */
#include "session/bundle_paths.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

#include <nlohmann/json.hpp>

#include "core/text.h"

namespace fs = std::filesystem;

fs::path normalizeReplayPath(const fs::path& path) {
    std::error_code ec;
    fs::path canonical = fs::weakly_canonical(path, ec);
    if (!ec) return canonical;
    fs::path absolute = fs::absolute(path, ec);
    if (!ec) return absolute;
    return path;
}

fs::path bundleDirOf(const fs::path& file) {
    const fs::path folder = file.parent_path();
    if (folder.empty()) return {};
    return fs::exists(folder / "manifest.json") ? folder : fs::path();
}

std::string readFileText(const fs::path& path) {
    // Only a regular file is read: a named pipe would wait for a writer and a
    // device might never end.
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) throw std::runtime_error("Cannot open file");
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open()) throw std::runtime_error("Cannot open file");
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The size test guards the compare, so a file of one or two bytes comes back as it is, and a
    // file holding only the three mark bytes comes back empty.
    if (bytes.size() > 2 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) bytes.erase(0, 3);
    return bytes;
}

bool loadJsonFile(const fs::path& path, nlohmann::json& value) {
    try {
        // Parsing into a local and moving it only on success leaves the caller's value untouched;
        // readFileText's runtime_error and the parser's exceptions both end in the catch.
        nlohmann::json parsed = nlohmann::json::parse(readFileText(path));
        value = std::move(parsed);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool readBundleManifest(const fs::path& fileInBundle, nlohmann::json& value) {
    const fs::path folder = bundleDirOf(fileInBundle);
    if (folder.empty()) return false;
    return loadJsonFile(folder / "manifest.json", value);
}

std::string jsonStringMember(const nlohmann::json& value, const char* key) {
    if (!value.is_object()) return {};
    const auto it = value.find(key);
    if (it == value.end() || !it->is_string()) return {};
    return it->get<std::string>();
}

WStr jsonStringMemberW(const nlohmann::json& value, const char* key) {
    return utf8ToWStr(jsonStringMember(value, key));
}

std::filesystem::path pathCompareKey(const std::filesystem::path& path) {
    std::string text = normalizeReplayPath(path).string();
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return std::filesystem::path(text);
}

WStr crashCodeHex(uint64_t code) {
    if (code == 0) return WStr();
    char text[24];
    // 24 bytes hold "0x", the at most 16 hex digits of a 64-bit value and the terminator.
    std::snprintf(text, sizeof text, "0x%llX", static_cast<unsigned long long>(code));
    return utf8ToWStr(text);
}
