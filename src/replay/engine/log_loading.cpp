// Loading a replay_log.txt into the engine: the whole file is read at once,
// cut at line feeds, and every line that begins with "{" becomes one record.
// Record text is repaired (older logs wrote some numbers without a value),
// the identity of a SessionStart of the running account is brought up to the
// running program, and the record is kept as compact JSON; a line that does
// not parse is kept as it stands and fails only when its step runs. A
// record's value is parsed from its text when it is first read and kept for
// the reads after it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "config/account_profile.h"
#include "core/nesting_depth.h"
#include "core/text.h"
#include "platform/path_text.h"
#include "session/bundle_paths.h"
#include "session/bundle_version.h"
#include "session/replay_bundle_input.h"
#include "replay/engine/engine.h"

using nlohmann::json;

namespace {

std::wstring wideOfUtf8(const std::string& text) { return wstrToWide(utf8ToWStr(text)); }
std::string utf8OfWide(const std::wstring& text) { return wstrToUtf8(wideToWStr(text)); }

// One repair: a member key that older logs wrote without its number.
struct LineRepair {
    std::string key;       // the quoted key, as it stands in the line
    std::wstring wideKey;  // the same in wide text
};

const std::vector<LineRepair>& lineRepairs() {
    static const std::vector<LineRepair> repairs = [] {
        std::vector<LineRepair> list;
        for (const char* name : {"sheetIndex", "ncp", "horizontal", "vertical", "orderPackIndex"}) {
            const std::string key = std::string("\"") + name + "\"";
            list.push_back({key, wideOfUtf8(key)});
        }
        return list;
    }();
    return repairs;
}

// The repairs and the version search work on wide text and read its blanks
// ("\s") and digits ("\d") through the regular expression library's own
// character classes, so that they find exactly what the expressions
// "key\s*:\s*(?=[,}])" and "(\d+(?:\.\d+)+)" would. They scan by hand: the
// library's matcher recurses once per character a repetition takes, and a
// line of a few ten thousand blanks or digits would run the stack out.
//
// Every place where the key stands with no value after it (blanks, a colon,
// blanks, then a comma or a closing brace) becomes the key, a colon and 0;
// the comma or brace stays. Places are taken from the left, each search going
// on after the last place repaired. False when there was none.
bool repairMissingValues(std::wstring& text, const std::wstring& key) {
    auto skipBlanks = [&](size_t i) {
        while (i < text.size() && isRegexBlank(text[i])) ++i;
        return i;
    };
    std::wstring repaired;
    size_t copied = 0;
    bool any = false;
    for (size_t at = text.find(key); at != std::wstring::npos;) {
        size_t i = skipBlanks(at + key.size());
        if (i < text.size() && text[i] == L':') {
            i = skipBlanks(i + 1);
            if (i < text.size() && (text[i] == L',' || text[i] == L'}')) {
                repaired.append(text, copied, at - copied).append(key).append(L":0");
                copied = i;
                any = true;
                at = text.find(key, i);
                continue;
            }
        }
        at = text.find(key, at + 1);
    }
    if (!any) return false;
    repaired.append(text, copied);
    text.swap(repaired);
    return true;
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

// Whether the text's arrays and objects nest no deeper than kMaxNestingDepth
// levels (the outermost is level 1). One pass that steps over strings; for
// text the JSON parser accepts, the count is the nesting of what it builds.
bool nestsWithinBound(std::string_view text) {
    int32_t depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                ++i;  // the escaped character, a quote among them
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            if (++depth > kMaxNestingDepth) return false;
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return true;
}

// The record kept for one line: its repaired, normalised compact JSON, or
// the line itself when that cannot be made. Its value is left to the first
// read: a log's records all held as values at once cost far more memory and
// time than their texts.
ReplayRecord recordOfLine(const std::string& line) {
    try {
        json record = parseReplayRecord(repairLegacyReplayLine(line));
        normalizeSessionStart(record);
        return replayRecordOf(record.dump());
    } catch (const std::exception&) {
        return replayRecordOf(line);
    }
}

// Every byte of the file in one read. False when it does not open as a
// regular file or its size cannot be told. A folder or a device may open
// here, and a named pipe would wait for a writer: the file is opened without
// waiting and its kind checked before anything is read.
bool readWholeFile(const WStr& path, std::string& buffer) {
    const int fd = ::open(pathFromText(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat info {};
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size >= 0;
    if (ok) {
        try {
            buffer.resize(static_cast<size_t>(info.st_size));
        } catch (const std::exception&) {
            ok = false;
        }
    }
    if (ok) {
        size_t done = 0;
        while (done < buffer.size()) {
            const ssize_t n = ::read(fd, buffer.data() + done, buffer.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
        buffer.resize(done);
    }
    ::close(fd);
    return ok;
}

}  // namespace

json parseReplayRecord(const std::string& text) {
    if (!nestsWithinBound(text))
        throw std::runtime_error("record nests deeper than " + std::to_string(kMaxNestingDepth) + " levels");
    return json::parse(text);
}

std::shared_ptr<const json> recordValue(const ReplayRecord& record) {
    if (!record.value) record.value = std::make_shared<const json>(parseReplayRecord(record.text));
    return record.value;
}

ReplayRecord replayRecordOf(std::string text) { return ReplayRecord{std::move(text), nullptr}; }

std::string repairLegacyReplayLine(const std::string& line) {
    if (!hasColonWithoutValue(line)) return line;
    std::string text = line;
    for (const LineRepair& repair : lineRepairs()) {
        if (!mayLackValue(text, repair.key)) continue;
        std::wstring wide = wideOfUtf8(text);
        if (!repairMissingValues(wide, repair.wideKey)) continue;
        text = utf8OfWide(wide);
    }
    return text;
}

std::optional<std::string> versionInTitle(const std::string& title) {
    const std::wstring wide = wideOfUtf8(title);
    const size_t n = wide.size();
    // The first run of digits that a dot and a digit follow starts the
    // version; a run that none follows starts none, nor does any digit in it.
    for (size_t i = 0; i < n; ++i) {
        if (!isRegexDigit(wide[i])) continue;
        const size_t start = i;
        while (i < n && isRegexDigit(wide[i])) ++i;
        size_t end = i;
        while (end + 1 < n && wide[end] == L'.' && isRegexDigit(wide[end + 1])) {
            end += 2;
            while (end < n && isRegexDigit(wide[end])) ++end;
        }
        if (end > i) return utf8OfWide(wide.substr(start, end - start));
    }
    return std::nullopt;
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
        // The manifest is read only when it is a regular file.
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
