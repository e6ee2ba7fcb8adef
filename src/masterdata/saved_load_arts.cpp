/*
 * Finds the articles a saved load used and reads their saved rows. The data sheet yields, per
 * eight-digit article number, the set of unit piece counts: from JSON rows when cell (1,4) is 1,
 * else from a scan of all cells. Under the Chinese UI a load-plan sheet gives each article's name
 * and pieces per unit; readSavedArtsByLoadPlan joins both by article number and finds the
 * articles-sheet row with that name and piece count, quav names carrying an article-number prefix
 * being tried second. The sheet selection moves during the reads and is set back to the articles
 * sheet before rows are read.
 */
#include "masterdata/saved_load_arts.h"

#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

#include "config/account_profile.h"
#include "core/text.h"
#include "masters/art_master.h"
#include "workbook/exl.h"

namespace {

// The fallback scan covers at most 200000 rows and 64 columns.
constexpr int32_t kScanRows = 200000;
constexpr int32_t kScanCols = 64;

// Empty parts are kept: "a;;b" gives "a", "", "b"; a text without the separator, even an empty
// one, gives one part.
std::vector<WStr> splitAt(const WStr& text, char16_t sep) {
    std::vector<WStr> parts;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(sep, start);
        parts.push_back(text.substr(start, at == WStr::npos ? WStr::npos : at - start));
        if (at == WStr::npos) return parts;
        start = at + 1;
    }
}

bool eightDigits(const WStr& text) {
    // Leading zeros pass, so "00012345" is eight digits.
    if (text.size() != 8) return false;
    return std::all_of(text.begin(), text.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
}

// A whole number above 0 (digits only); nothing otherwise.
std::optional<int32_t> positiveWhole(const WStr& text) {
    // Nine digits at most keep v within int32 (999999999 at most); "000" passes the digit loop and
    // is refused as 0.
    if (text.empty() || text.size() > 9) return std::nullopt;
    int32_t v = 0;
    for (char16_t c : text) {
        if (c < u'0' || c > u'9') return std::nullopt;
        v = v * 10 + (c - u'0');
    }
    if (v <= 0) return std::nullopt;
    return v;
}

// An optional "-" and one or more decimal digits.
bool isWholeNumber(const WStr& text) {
    // A lone "-" is not a number.
    size_t i = !text.empty() && text[0] == u'-' ? 1 : 0;
    if (i >= text.size()) return false;
    for (; i < text.size(); ++i)
        if (text[i] < u'0' || text[i] > u'9') return false;
    return true;
}

bool blankRow(const Exl& book, int32_t row) {
    for (int32_t c = 0; c < 12; ++c)
        if (!book.isEnd(row, c)) return false;
    return true;
}

void scanLegacy(const Exl& book, std::map<WStr, std::set<int32_t>>& out) {
    const int32_t last = std::min(book.lastRow(), kScanRows - 1);
    for (int32_t r = 0; r <= last; ++r) {
        for (int32_t c = 0; c < kScanCols; ++c) {
            if (!book.hasData(r, c)) continue;
            if (const auto unit = parseUnitArtNcp(book.getText(r, c))) out[unit->first].insert(unit->second);
        }
        // From row 11 on, a blank row followed by five more blank rows ends the scan: rows 20 to
        // 25 all blank stop it at row 20.
        if (r >= 11 && blankRow(book, r)) {
            bool allBlank = true;
            for (int32_t k = r + 1; k <= r + 5 && k < kScanRows; ++k)
                if (!blankRow(book, k)) {
                    allBlank = false;
                    break;
                }
            if (allBlank) return;
        }
    }
}

int32_t savedPieces(const Exl& book, int32_t row, const SavedArtColumns& cols) {
    // Without a quantity column every row counts 0 pieces, which never equals a load-plan count,
    // since those are at least 1.
    return cols[kSavedQty] >= 0 ? book.getInt(row, cols[kSavedQty]) : 0;
}

}  // namespace

std::optional<std::pair<WStr, int32_t>> parseUnitArtNcp(const WStr& text) {
    if (text.find(u';') == WStr::npos) return std::nullopt;
    const std::vector<WStr> fields = splitAt(text, u';');
    if (fields.size() < 2) return std::nullopt;
    // Four fields carry the article in the second field, any other count in the first; the piece
    // count follows it, so "a;12345678;6;x" gives ("12345678", 6).
    const size_t artField = fields.size() == 4 ? 1 : 0;
    WStr art = fields[artField];
    const std::vector<WStr> pieces = splitAt(art, u'_');
    // "p_12345678" gives "12345678"; two or more underscores leave the field whole, and it then
    // fails the eight-digit test.
    if (pieces.size() == 2) art = pieces[1];
    if (!eightDigits(art) || artField + 1 >= fields.size()) return std::nullopt;
    const std::optional<int32_t> ncp = positiveWhole(fields[artField + 1]);
    if (!ncp) return std::nullopt;
    return std::make_pair(art, *ncp);
}

std::map<WStr, std::set<int32_t>> savedLoadArtNcps(const Exl& book) {
    std::map<WStr, std::set<int32_t>> out;
    // When cell (1,4) is 1, cell (1,0) holds the row count n and rows 2 to n+1 each hold a JSON
    // object whose "uas" array lists unit texts.
    if (book.getInt(1, 4) == 1) {
        const int64_t n = book.getInt(1, 0);
        // The count comes from the file: the walk never passes the sheet's
        // last row, however large a damaged count is.
        const int64_t last = std::min<int64_t>(n + 1, book.lastRow());
        for (int64_t r = 2; r <= last; ++r) {
            const int32_t row = static_cast<int32_t>(r);
            if (!book.hasData(row, 0)) continue;
            const nlohmann::json doc = nlohmann::json::parse(wstrToUtf8(book.getText(row, 0)), nullptr, false);
            if (doc.is_discarded() || !doc.is_object()) continue;
            const auto uas = doc.find("uas");
            if (uas == doc.end() || !uas->is_array()) continue;
            for (const nlohmann::json& element : *uas) {
                if (!element.is_string()) continue;
                const WStr unitText = utf8ToWStr(element.get<std::string>());
                const std::vector<WStr> fields = splitAt(unitText, u';');
                const auto unit = parseUnitArtNcp(unitText);
                if (!unit) {
                    // A piece count field that is no number ends the row.
                    const size_t artField = fields.size() == 4 ? 1 : 0;
                    // "a;12345678;-3;b" is whole but not positive and is only skipped;
                    // "a;12345678;n;b" stops reading the row's remaining units.
                    if (fields.size() >= 2 && artField + 1 < fields.size() && !isWholeNumber(fields[artField + 1]))
                        break;
                    continue;
                }
                out[unit->first].insert(unit->second);
            }
        }
    }
    // The cell scan runs only when the JSON rows gave nothing, including when cell (1,4) is not 1.
    if (out.empty()) scanLegacy(book, out);
    return out;
}

std::optional<int32_t> firstNumberIn(const WStr& text) {
    size_t i = 0;
    while (i < text.size() && (text[i] < u'0' || text[i] > u'9')) ++i;
    if (i == text.size()) return std::nullopt;
    int64_t v = 0;
    // Skips to the first digit and reads that run, capped at INT32_MAX: "12 pcs" gives 12, "x-5"
    // gives 5, "abc" nothing.
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) v = std::min<int64_t>(v * 10 + (text[i] - u'0'), INT32_MAX);
    return static_cast<int32_t>(v);
}

namespace {

bool isLineEnd(wchar_t c) { return c == L'\n' || c == L'\r' || c == L'\u2028' || c == L'\u2029'; }

}  // namespace

std::optional<std::pair<WStr, WStr>> splitLoadPlanArtCell(const WStr& cell) {
    const std::wstring text = wstrToWide(cell);
    const size_t n = text.size();
    size_t i = 0;
    auto run = [&](bool (*in)(wchar_t)) {
        const size_t from = i;
        while (i < n && in(text[i])) ++i;
        return i - from;
    };
    run(isRegexBlank);
    // The cell reads: optional blanks, a leading digit run, blanks, exactly eight digits, blanks,
    // then the name; " 3  12345678  Chair " gives ("12345678", "Chair").
    if (run(isRegexDigit) == 0 || run(isRegexBlank) == 0) return std::nullopt;
    const size_t artFrom = i;
    // A run of nine digits fails here, as does a name glued to the number below.
    if (run(isRegexDigit) != 8) return std::nullopt;
    const size_t gapFrom = i;
    if (run(isRegexBlank) == 0) return std::nullopt;
    const std::wstring artNo = text.substr(artFrom, 8);
    if (i < n) {
        // The name runs to the last non-blank and holds no line end.
        size_t end = n;
        while (isRegexBlank(text[end - 1])) --end;
        for (size_t j = i; j < end; ++j)
            if (isLineEnd(text[j])) return std::nullopt;
        return std::pair{wideToWStr(artNo), wideToWStr(text.substr(i, end - i))};
    }
    // Only blanks follow the article number: the name is the last of them
    // that is not a line end, at least one blank staying before it.
    for (size_t j = n - 1; j > gapFrom; --j)
        if (!isLineEnd(text[j])) return std::pair{wideToWStr(artNo), wideToWStr(text.substr(j, 1))};
    return std::nullopt;
}

std::optional<LoadPlanArtLine> parseLoadPlanArtLine(const Exl& book, int32_t row) {
    if (book.isEnd(row, 1)) return std::nullopt;
    const auto cell = splitLoadPlanArtCell(book.getText(row, 1));
    if (!cell) return std::nullopt;
    const std::optional<int32_t> units = firstNumberIn(book.getText(row, 3));
    const std::optional<int32_t> pieces = firstNumberIn(book.getText(row, 4));
    // Pieces per unit is integer division: 26 pieces over 4 units give 6; 3 over 4 give 0 and the
    // line is refused.
    if (!units || !pieces || *units <= 0 || *pieces / *units <= 0) return std::nullopt;
    return LoadPlanArtLine{cell->first, cell->second, *pieces / *units};
}

std::map<WStr, LoadPlanArtLine> readLoadPlanArtLines(Exl& book) {
    std::map<WStr, LoadPlanArtLine> out;
    if (!theAccountProfile.chineseUi) return out;
    const std::vector<int32_t> sheets = book.sheetsNamed(u"装箱图");
    if (sheets.empty()) return out;
    book.selectSheetIndex(sheets.front());
    for (int32_t r = 0; r < 2000; ++r)
        if (const auto line = parseLoadPlanArtLine(book, r)) out[line->artNo] = *line;
    return out;
}

WStr stripArtNoPrefix(const WStr& shortName, const LoadPlanArtLine& line) {
    if (!theAccountProfile.isQuav || line.artNo.size() <= 3) return WStr();
    // Only the last four characters of the article number form the prefix: for "12345678", "5678 -
    // Chair" strips to "Chair", the blanks and "-" being skipped.
    const WStr tail = line.artNo.size() >= 4 ? line.artNo.substr(line.artNo.size() - 4) : line.artNo;
    if (shortName.compare(0, tail.size(), tail) != 0 || shortName.size() < tail.size()) return WStr();
    size_t i = tail.size();
    while (i < shortName.size() &&
           (shortName[i] == u' ' || shortName[i] == u'-' || shortName[i] == u'_' || shortName[i] == u'\u3000'))
        ++i;
    return shortName.substr(i);
}

std::optional<int32_t> findSavedArtRowByName(const Exl& book, const SavedArtColumns& cols,
                                             const LoadPlanArtLine& line) {
    const int32_t nameCol = cols[kSavedShortName];
    if (nameCol < 0) return std::nullopt;
    std::optional<int32_t> found;
    for (int32_t r = 1; book.hasData(r, nameCol); ++r) {
        if (book.getText(r, nameCol) != line.name || savedPieces(book, r, cols) != line.ncp) continue;
        // Two rows with the same name and pieces make the match ambiguous, and none is returned.
        if (found) return std::nullopt;
        found = r;
    }
    return found;
}

std::optional<int32_t> findSavedArtRowByPrefixedName(const Exl& book, const SavedArtColumns& cols,
                                                     const LoadPlanArtLine& line) {
    if (!theAccountProfile.isQuav) return std::nullopt;
    const int32_t nameCol = cols[kSavedShortName];
    if (nameCol < 0) return std::nullopt;
    // The first pass needs the stripped name to equal the load-plan name, the second takes any row
    // with a non-empty stripped name; each pass succeeds only with exactly one candidate row.
    for (int pass = 0; pass < 2; ++pass) {
        std::optional<int32_t> found;
        int32_t count = 0;
        for (int32_t r = 1; book.hasData(r, nameCol); ++r) {
            if (savedPieces(book, r, cols) != line.ncp) continue;
            const WStr stripped = stripArtNoPrefix(book.getText(r, nameCol), line);
            if (stripped.empty() || (pass == 0 && stripped != line.name)) continue;
            found = r;
            ++count;
        }
        if (count == 1) return found;
    }
    return std::nullopt;
}

bool readSavedArtsByLoadPlan(Exl& book, const SavedArtColumns& cols, std::vector<Art>& arts) {
    // The articles sheet is remembered because reading the load plan and the data sheet changes
    // the selection.
    const int32_t artnos = book.sheetIndex();
    const std::map<WStr, LoadPlanArtLine> lines = readLoadPlanArtLines(book);
    if (lines.empty()) return false;
    const std::vector<int32_t> data = book.sheetsNamed(u"data");
    if (data.empty()) return false;
    book.selectSheetIndex(data.front());
    const std::map<WStr, std::set<int32_t>> load = savedLoadArtNcps(book);
    if (load.empty()) return false;
    // The row finders and the row reader read the selected sheet, so the articles sheet must be
    // selected again first.
    book.selectSheetIndex(artnos);
    bool added = false;
    for (const auto& [artNo, ncps] : load) {
        const auto line = lines.find(artNo);
        // Load articles missing from the load plan are skipped.
        if (line == lines.end()) continue;
        std::optional<int32_t> row = findSavedArtRowByName(book, cols, line->second);
        if (!row) row = findSavedArtRowByPrefixedName(book, cols, line->second);
        if (row && readSavedArtRow(book, *row, cols, artNo, arts)) added = true;
    }
    return added;
}
