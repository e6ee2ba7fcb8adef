#include "workbook/builtin_workbooks.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "core/sha256.h"
#include "platform/path_text.h"
#include "workbook/builtin_workbook_table.h"
#include "workbook/zip/atomic_save.h"
#include "workbook/zip/file_bytes.h"

namespace {

int base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// The number of bytes base64Decode makes of the text.
uint64_t base64DecodedSize(std::string_view text) {
    uint64_t digits = 0;
    for (char c : text) {
        if (c == '=') break;
        if (base64Value(c) >= 0) ++digits;
    }
    return digits * 6 / 8;
}

// True when a regular file at path holds the entry's bytes: their size, then
// their digest. A cache file left short by an interrupted write, or changed
// since, fails; a file of another size is not read at all.
bool cacheFileMatches(const std::filesystem::path& path, const BuiltinWorkbookEntry& entry) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return false;
    const uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec || size != base64DecodedSize(entry.payload)) return false;
    std::vector<uint8_t> bytes;
    WStr error;
    if (!readFileBytes(path, bytes, error)) return false;
    return sha256Hex(bytes.data(), bytes.size()) == entry.tag;
}

// Anything stands at the path, or whether it does cannot be told (a link is
// not followed); false only when the path or a folder above it is missing.
bool entryStands(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found;
}

}  // namespace

bool externalExcelTemplatesOn() {
    const char* value = std::getenv("QX5_EXTERNAL_EXCEL_TEMPLATES");
    return value != nullptr && value[0] != '\0' && value[0] != '0';
}

WStr resolveWorkbookTemplate(const WStr& path) {
    if (path.empty() || externalExcelTemplatesOn()) return path;
    return materializeBuiltinWorkbook(path);
}

WStr materializeBuiltinWorkbook(const WStr& path) {
    if (path.empty()) return path;
    const WStr norm = normaliseWorkbookPath(path);
    const WStr folded = foldWorkbookPath(path);
    uint64_t count = 0;
    const BuiltinWorkbookEntry* table = builtinWorkbookTable(count);
    for (uint64_t i = 0; i < count; ++i) {
        const BuiltinWorkbookEntry& entry = table[i];
        const WStr cache = builtinWorkbookCachePath(foldWorkbookPath(entry.pathKey), entry.tag);
        if (norm != normaliseWorkbookPath(entry.pathKey) && folded != cache) continue;
        // The first matching entry decides.
        const std::filesystem::path cacheFile = pathFromText(cache);
        if (cacheFileMatches(cacheFile, entry)) return cache;
        if (writeFileCreatingFolders(cache, base64Decode(entry.payload))) return cache;
        // Another run in the same working folder may have written it meanwhile.
        if (cacheFileMatches(cacheFile, entry)) return cache;
        // Something that cannot be replaced stands there (a folder, a pipe, a
        // file that cannot be read in a folder that cannot be written): its
        // path comes back, so that the opener reports the file that failed
        // rather than the account's own path, which may never have existed.
        return entryStands(cacheFile) ? cache : path;
    }
    return path;
}

WStr foldWorkbookPath(const WStr& path) {
    WStr folded = path;
    for (char16_t& c : folded) {
        if (c == u'\\') {
            c = u'/';
        } else if (c >= u'A' && c <= u'Z') {
            c = static_cast<char16_t>(c - u'A' + u'a');
        }
    }
    return folded;
}

WStr normaliseWorkbookPath(const WStr& path) {
    const WStr folded = foldWorkbookPath(path);
    // The last two parts, passing over empty ones and ".".
    WStr tail;
    int parts = 0;
    size_t end = folded.size();
    while (parts < 2 && end > 0) {
        const size_t slash = folded.rfind(u'/', end - 1);
        const size_t start = slash == WStr::npos ? 0 : slash + 1;
        const WStr part = folded.substr(start, end - start);
        if (!part.empty() && part != u".") {
            tail = parts == 0 ? part : part + u"/" + tail;
            ++parts;
        }
        if (slash == WStr::npos) break;
        end = slash;
    }
    return tail;
}

WStr builtinWorkbookCachePath(const WStr& foldedKey, std::string_view tag) {
    WStr name = foldedKey;
    for (char16_t& c : name) {
        if (c == u' ' || c == u'/' || c == u':' || c == u'\\') c = u'_';
    }
    WStr cache = u"tmp/builtin_workbooks/" + name + u"_";
    for (char c : tag.substr(0, 12)) cache.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
    return cache + u".xlsx";
}

std::vector<uint8_t> base64Decode(std::string_view text) {
    std::vector<uint8_t> bytes;
    bytes.reserve(text.size() / 4 * 3 + 3);
    uint32_t buffer = 0;
    int bits = 0;
    for (char c : text) {
        if (c == '=') break;
        const int value = base64Value(c);
        if (value < 0) continue;
        buffer = (buffer << 6) | static_cast<uint32_t>(value);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes.push_back(static_cast<uint8_t>(buffer >> bits));
            buffer &= (1u << bits) - 1;
        }
    }
    return bytes;
}

bool writeFileCreatingFolders(const WStr& path, const std::vector<uint8_t>& bytes) {
    WStr error;
    return saveFileAtomic(pathFromText(path), bytes.data(), bytes.size(), error);
}
