// Block positions and piece counts read back out of an edit record's change
// texts, for records that lack the anchor member itself. A position is
// written "(x0,z0,y)", a block list "[...]" of such groups, a piece count
// "x" followed by digits. Only ASCII characters are looked for, so the words
// around the numbers (English or Chinese) play no part.
#include <cstdlib>
#include <cwctype>
#include <string>

#include "core/text.h"
#include "replay/engine/engine.h"
#include "session/replay_record_keys.h"

namespace {

bool isTextSpace(char16_t c) { return std::iswspace(static_cast<wint_t>(c)) != 0; }

bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// The record's text member as UTF-16; empty when absent or no JSON string.
std::optional<WStr> summaryText(const nlohmann::json& record, const char* key) {
    if (!record.is_object()) return std::nullopt;
    const auto it = record.find(key);
    if (it == record.end() || !it->is_string()) return std::nullopt;
    return utf8ToWStr(it->get_ref<const std::string&>());
}

// The group between "(" and ")": exactly three comma-separated numbers.
std::optional<BlockPos> positionGroup(const WStr& inner) {
    if (inner.empty()) return std::nullopt;
    const size_t c1 = inner.find(u',');
    if (c1 == WStr::npos || c1 + 1 >= inner.size()) return std::nullopt;
    const size_t c2 = inner.find(u',', c1 + 1);
    if (c2 == WStr::npos || inner.find(u',', c2 + 1) != WStr::npos) return std::nullopt;
    const std::optional<int16_t> x0 = parseTextInt(inner.substr(0, c1));
    const std::optional<int16_t> z0 = parseTextInt(inner.substr(c1 + 1, c2 - c1 - 1));
    const std::optional<int16_t> y = parseTextInt(inner.substr(c2 + 1));
    if (!x0 || !z0 || !y) return std::nullopt;
    BlockPos pos;
    pos.x0 = *x0;
    pos.z0 = *z0;
    pos.y = *y;
    return pos;
}

}  // namespace

std::optional<int16_t> parseTextInt(const WStr& text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && isTextSpace(text[begin])) ++begin;
    while (end > begin && isTextSpace(text[end - 1])) --end;
    if (begin == end) return std::nullopt;
    // Anything past ASCII can never be part of the number: it stops the
    // conversion just as it would on the wide text.
    std::string narrow;
    narrow.reserve(end - begin);
    for (size_t i = begin; i < end; ++i) narrow.push_back(text[i] < 0x80 ? static_cast<char>(text[i]) : '\x7f');
    char* stop = nullptr;
    const long value = std::strtol(narrow.c_str(), &stop, 10);
    if (stop != narrow.c_str() + narrow.size()) return std::nullopt;
    // The low 16 bits, read as signed: no range check.
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<unsigned long>(value) & 0xFFFFu));
}

std::vector<BlockPos> textPositions(const WStr& text) {
    std::vector<BlockPos> found;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] != u'(') {
            ++i;
            continue;
        }
        if (i + 1 >= text.size()) break;
        const size_t close = text.find(u')', i + 1);
        if (close == WStr::npos) break;
        if (const std::optional<BlockPos> pos = positionGroup(text.substr(i + 1, close - i - 1))) {
            found.push_back(*pos);
            i = close + 1;
        } else {
            ++i;
        }
    }
    return found;
}

std::vector<BlockPos> bracketedTextPositions(const WStr& text) {
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != u'[') continue;
        if (i + 1 >= text.size()) return {};
        const size_t close = text.find(u']', i + 1);
        if (close == WStr::npos) return {};
        std::vector<BlockPos> inner = textPositions(text.substr(i + 1, close - i - 1));
        if (!inner.empty()) return inner;
    }
    return {};
}

std::optional<BlockPos> firstTextPos(const WStr& text) {
    const std::vector<BlockPos> bracketed = bracketedTextPositions(text);
    if (!bracketed.empty()) return bracketed.front();
    const std::vector<BlockPos> all = textPositions(text);
    if (!all.empty()) return all.front();
    return std::nullopt;
}

std::optional<int16_t> textUnitCount(const WStr& text) {
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if ((text[i] != u'x' && text[i] != u'X') || !isDigit(text[i + 1])) continue;
        size_t end = i + 1;
        while (end < text.size() && isDigit(text[end])) ++end;
        const std::optional<int16_t> count = parseTextInt(text.substr(i + 1, end - i - 1));
        if (count && *count > 0) return count;
    }
    return std::nullopt;
}

std::optional<BlockPos> summaryBlockPos(const nlohmann::json& record) {
    for (const char* key : {record_key::kSummaryEn, record_key::kSummaryZh})
        if (const std::optional<WStr> text = summaryText(record, key))
            if (std::optional<BlockPos> pos = firstTextPos(*text)) return pos;
    return std::nullopt;
}

std::vector<BlockPos> summaryBlockPositions(const nlohmann::json& record) {
    for (const char* key : {record_key::kSummaryEn, record_key::kSummaryZh})
        if (const std::optional<WStr> text = summaryText(record, key)) {
            std::vector<BlockPos> positions = bracketedTextPositions(*text);
            if (!positions.empty()) return positions;
        }
    return {};
}

std::optional<int16_t> summaryUnitCount(const nlohmann::json& record) {
    for (const char* key : {record_key::kSummaryEn, record_key::kSummaryZh})
        if (const std::optional<WStr> text = summaryText(record, key))
            if (std::optional<int16_t> count = textUnitCount(*text)) return count;
    return std::nullopt;
}
