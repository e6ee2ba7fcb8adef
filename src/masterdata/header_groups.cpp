/*
 * Checks the header row and key cells of a master data sheet for the boot readers. Required groups
 * are all tested before one throw, repeated headers only become a replay note, and key cells are
 * checked against the keys the caller has gathered so far. Each failure text is built through
 * missingColumnsText or masterdataReadFailure, so it carries the master data frame.
 */
#include "masterdata/header_groups.h"

#include <algorithm>
#include <set>

#include "config/account_profile.h"
#include "core/text.h"
#include "masterdata/error_texts.h"
#include "masterdata/replay_notes.h"
#include "workbook/exl.h"

void requireHeaderGroups(const ExlRef& ref, const WStr& sheetZh, const WStr& sheetEn,
                         const std::vector<WStr>& headerRow, const std::vector<HeaderGroup>& groups) {
    std::vector<WStr> missing;
    for (const HeaderGroup& group : groups) {
        // A group is missing only when no header cell contains any of its texts; the loop does not
        // stop at the first miss, so every missing name appears in one message.
        if (findColContaining(headerRow, group.headers) < 0) missing.push_back(group.name);
    }
    if (!missing.empty()) throwRuntimeError(missingColumnsText(ref, sheetZh, sheetEn, missing));
}

WStr duplicateHeadersNote(const WStr& sheetZh, const WStr& sheetEn, const std::vector<WStr>& headerRow) {
    std::set<WStr> seen;
    std::set<WStr> duplicates;  // std::less on u16string: UTF-16 code-unit order
    for (const WStr& header : headerRow) {
        if (header.empty()) continue;
        // insert reports false for a header already seen; a header repeated three times is still
        // listed once because duplicates is a set.
        if (!seen.insert(header).second) duplicates.insert(header);
    }
    if (duplicates.empty()) return WStr();
    const WStr list = joinWithCommas(std::vector<WStr>(duplicates.begin(), duplicates.end()));
    if (theAccountProfile.chineseUi) {
        return sheetZh + u"表头重复（读取按最先一列，其余忽略；请改名或移除多余列）：" + list;
    }
    return sheetEn + u" duplicate header(s) (first column is used, the rest are ignored; rename or remove the extras): " +
           list;
}

void noteDuplicateHeaders(const WStr& tag, const WStr& sheetZh, const WStr& sheetEn,
                          const std::vector<WStr>& headerRow) {
    const WStr note = duplicateHeadersNote(sheetZh, sheetEn, headerRow);
    if (!note.empty()) masterdataNote(tag, note);
}

void checkUniqueKeyCell(Exl& book, const ExlRef& ref, const WStr& sheetZh, const WStr& sheetEn, int32_t row,
                        int32_t col, const WStr& columnLabel, std::vector<WStr>& seen) {
    const WStr key = book.getText(row, col);
    if (key.empty()) throwMasterdataRowError(ref, sheetZh, sheetEn, row, columnLabel, u"must not be empty");
    // Exact text comparison by linear search, so keys that differ only in case both pass.
    if (std::find(seen.begin(), seen.end(), key) != seen.end()) {
        throwMasterdataRowError(ref, sheetZh, sheetEn, row, columnLabel, u"must be unique");
    }
    // Only a key that passed both checks is recorded.
    seen.push_back(key);
}

void throwMasterdataRowError(const ExlRef& ref, const WStr& sheetZh, const WStr& sheetEn, int32_t row,
                             const WStr& columnLabel, const WStr& detail) {
    // The row is widened to int64_t before adding 1; sheet row 4 gives "row 5, <label>: must be
    // unique".
    const WStr reason = u"row " + utf8ToWStr(std::to_string(int64_t{row} + 1)) + u", " + columnLabel + u": " + detail;
    throwRuntimeError(masterdataReadFailure(ref, sheetZh, sheetEn, reason));
}
