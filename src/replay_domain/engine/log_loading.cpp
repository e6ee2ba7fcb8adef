// Loading a replay_log.txt into the engine: the whole file is read at once,
// cut at line feeds, and every line that begins with "{" becomes one record.
// Record text is repaired (older logs wrote some numbers without a value),
// the identity of a SessionStart of the running account is brought up to the
// running program, and the record is kept as compact JSON; a line that does
// not parse is kept as it stands and fails only when its step runs.
#include <sys/stat.h>

#include <cstdio>
#include <regex>
#include <string>
#include <string_view>

#include "config/account_profile.h"
#include "core/text.h"
#include "platform/path_text.h"
#include "replay/bundle_version.h"
#include "replay/replay_bundle_input.h"
#include "replay_domain/engine/engine.h"

using nlohmann::json;

namespace {

std::wstring wideOfUtf8(const std::string& text) { return wstrToWide(utf8ToWStr(text)); }
std::string utf8OfWide(const std::wstring& text) { return wstrToUtf8(wideToWStr(text)); }

// One repair: a member key that older logs wrote without its number, and
// the expression that finds it with nothing but blanks before the next
// comma or closing brace.
struct LineRepair {
    std::string key;          // the quoted key, as it stands in the line
    std::wregex pattern;
    std::wstring replacement;  // the quoted key, a colon and 0
};

const std::vector<LineRepair>& lineRepairs() {
    static const std::vector<LineRepair> repairs = [] {
        std::vector<LineRepair> list;
        for (const char* name : {"sheetIndex", "ncp", "horizontal", "vertical", "orderPackIndex"}) {
            const std::string key = std::string("\"") + name + "\"";
            const std::wstring wideKey = wideOfUtf8(key);
            list.push_back({key, std::wregex(wideKey + L"\\s*:\\s*(?=[,}])", std::regex::ECMAScript),
                            wideKey + L":0"});
        }
        return list;
    }();
    return repairs;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Blanks as the repair expressions may see them: a byte beyond ASCII might
// start a wide blank.
bool mayBeBlank(char c) { return isBlank(c) || static_cast<unsigned char>(c) >= 0x80; }

// Whether some colon has no value after it (blanks, then a comma or a
// closing brace): the one shape every repair needs. One pass over the line,
// so that the lines of a long log that need no repair cost little.
bool hasColonWithoutValue(const std::string& text) {
    for (size_t at = text.find(':'); at != std::string::npos; at = text.find(':', at + 1)) {
        size_t i = at + 1;
        while (i < text.size() && mayBeBlank(text[i])) ++i;
        if (i < text.size() && (text[i] == ',' || text[i] == '}')) return true;
    }
    return false;
}

// Whether the key stands somewhere with no value after it: blanks, a colon,
// blanks, then a comma or a closing brace. A cheap look at the narrow text
// that never misses a place the repair expression would match, so that most
// lines skip the expression and their conversion to wide text.
bool mayLackValue(const std::string& text, const std::string& key) {
    for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) {
        size_t i = at + key.size();
        while (i < text.size() && mayBeBlank(text[i])) ++i;
        if (i >= text.size() || text[i] != ':') continue;
        ++i;
        while (i < text.size() && mayBeBlank(text[i])) ++i;
        if (i < text.size() && (text[i] == ',' || text[i] == '}')) return true;
    }
    return false;
}

// A string member's text; nullopt when the member is there but holds no
// string, "" when it is missing.
std::optional<std::string> stringMember(const json& record, const char* key) {
    const auto it = record.find(key);
    if (it == record.end()) return std::string();
    if (!it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

// Titles written through a wrong code page carry these Latin-1 letters in
// place of Chinese characters.
bool titleLooksGarbled(const std::string& title) {
    for (char16_t c : utf8ToWStr(title)) {
        if (c == u'\u00E5' || c == u'\u00E6' || c == u'\u00E7' || c == u'\u00E9') return true;
    }
    return false;
}

// The record kept for one line: its repaired, normalised compact JSON, or
// the line itself when that cannot be made.
std::string recordOfLine(const std::string& line) {
    try {
        json record = json::parse(repairLegacyReplayLine(line));
        normalizeSessionStart(record);
        return record.dump();
    } catch (const std::exception&) {
        return line;
    }
}

// Every byte of the file in one read. False when it does not open as a
// file or its size cannot be told (a folder opens on this system but has no
// size to read).
bool readWholeFile(const WStr& path, std::string& buffer) {
    std::FILE* file = std::fopen(pathFromText(path).c_str(), "rb");
    if (file == nullptr) return false;
    struct stat info {};
    bool ok = ::fstat(::fileno(file), &info) == 0 && S_ISREG(info.st_mode) && std::fseek(file, 0, SEEK_END) == 0;
    const long size = ok ? std::ftell(file) : -1;
    ok = ok && size >= 0;
    if (ok) {
        std::rewind(file);
        try {
            buffer.resize(static_cast<size_t>(size));
        } catch (const std::exception&) {
            ok = false;
        }
    }
    if (ok) buffer.resize(size > 0 ? std::fread(buffer.data(), 1, buffer.size(), file) : 0);
    std::fclose(file);
    return ok;
}

}  // namespace

std::string repairLegacyReplayLine(const std::string& line) {
    if (!hasColonWithoutValue(line)) return line;
    std::string text = line;
    for (const LineRepair& repair : lineRepairs()) {
        if (!mayLackValue(text, repair.key)) continue;
        const std::wstring wide = wideOfUtf8(text);
        if (!std::regex_search(wide, repair.pattern)) continue;
        text = utf8OfWide(std::regex_replace(wide, repair.pattern, repair.replacement));
    }
    return text;
}

std::optional<std::string> versionInTitle(const std::string& title) {
    static const std::wregex version(L"(\\d+(?:\\.\\d+)+)", std::regex::ECMAScript);
    const std::wstring wide = wideOfUtf8(title);
    std::wsmatch match;
    if (!std::regex_search(wide, match, version)) return std::nullopt;
    return utf8OfWide(match[1].str());
}

void normalizeSessionStart(json& record) {
    if (!record.is_object()) return;
    const auto type = record.find("type");
    if (type == record.end() || !type->is_string() || type->get<std::string>() != "SessionStart") return;

    // A member of another kind than text is left as recorded, and so is the
    // rest of the identity.
    const std::optional<std::string> account = stringMember(record, "account");
    const std::optional<std::string> appTitle = stringMember(record, "appTitle");
    std::optional<std::string> accountVersion = stringMember(record, "accountVersion");
    if (!account || !appTitle || !accountVersion) return;

    if (accountVersion->empty()) {
        if (const std::optional<std::string> found = versionInTitle(*appTitle)) {
            accountVersion = *found;
            record["accountVersion"] = *found;
        }
    }

    const std::string runningCode = wstrToUtf8(theAccountProfile.code);
    const std::string runningVersion = wstrToUtf8(theAccountProfile.version);
    if (account->empty() || *account != runningCode) return;
    if (accountVersion->empty()) {
        accountVersion = runningVersion;
        record["accountVersion"] = runningVersion;
    }
    if (*accountVersion == runningVersion && (appTitle->empty() || titleLooksGarbled(*appTitle))) {
        record["appTitle"] = wstrToUtf8(theAccountProfile.title);
    }
}

bool UiOpReplay::load(const WStr& path) {
    records.clear();
    recordLines.clear();
    cursor = 0;
    runResult = ReplayRunResult();
    sessionStarted = false;

    // A path whose existence cannot be told is kept as given; opening it
    // below then fails.
    try {
        logPath = resolveReplayInputPath(WStr(), path);
    } catch (const std::exception&) {
        logPath = path;
    }

    orderFile.clear();
    orderSheetIndex = 0;
    skuQtyFile.clear();
    skuQtySheetIndex = 0;
    recordedBuild.clear();
    try {
        bundleVersion = manifestBundleVersion(logPath);
    } catch (const std::exception&) {
        bundleVersion.clear();
    }
    displayEnv.clear();
    currentType.clear();
    lastOp.clear();
    currentStepId = 0;
    pageMap.clear();

    std::string buffer;
    if (!readWholeFile(logPath, buffer)) return false;

    const std::string_view all(buffer);
    int32_t lineNumber = 0;
    size_t start = 0;
    while (start < all.size()) {
        size_t end = all.find('\n', start);
        if (end == std::string_view::npos) end = all.size();
        std::string_view line = all.substr(start, end - start);
        start = end + 1;

        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        ++lineNumber;
        if (line.size() >= 3 && line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);

        size_t first = 0;
        while (first < line.size() && isBlank(line[first])) ++first;
        if (first == line.size() || line[first] != '{') continue;

        records.push_back(recordOfLine(std::string(line)));
        recordLines.push_back(lineNumber);
    }
    return !records.empty();
}
