#pragma once
// How the boot readers check a master data sheet's header row and key cells:
// the required column groups, the duplicate-header note, the unique key cell
// and the row error. Every failure is thrown as std::runtime_error with the
// master data failure frame (masterdata/error_texts.h); nothing is changed
// before the throw. Main thread only.
//
// A group is present when some header of row 0 contains one of its texts
// (case-sensitive); the leftmost such column is the group's column
// (findColContaining).
#include <cstdint>
#include <vector>

#include "core/wstr.h"
#include "workbook/exl_ref.h"

class Exl;

// One required column group: its name in messages ("Length/长") and the
// header texts it accepts.
struct HeaderGroup {
    WStr name;
    std::vector<WStr> headers;
};

// Checks every group in order and throws missingColumnsText naming every
// missing group, in group order ("missing required column(s): A, B").
void requireHeaderGroups(const ExlRef& ref, const WStr& sheetZh, const WStr& sheetEn,
                         const std::vector<WStr>& headerRow, const std::vector<HeaderGroup>& groups);

// The note for header texts that occur more than once in the row (exact
// comparison, empty texts skipped): each once, in UTF-16 order, joined by
// ", ", after the sheet's name and the explanation in the UI language.
// Empty when no text repeats.
WStr duplicateHeadersNote(const WStr& sheetZh, const WStr& sheetEn, const std::vector<WStr>& headerRow);
// Writes duplicateHeadersNote as a replay note when it is not empty. The tag
// names the calling reader ("Boot::ArticleMaster"). Never throws.
void noteDuplicateHeaders(const WStr& tag, const WStr& sheetZh, const WStr& sheetEn,
                          const std::vector<WStr>& headerRow);

// The key cell (row, col): an empty text fails with "must not be empty", a
// text already in `seen` with "must be unique"; otherwise it is appended to
// `seen`.
void checkUniqueKeyCell(Exl& book, const ExlRef& ref, const WStr& sheetZh, const WStr& sheetEn, int32_t row,
                        int32_t col, const WStr& columnLabel, std::vector<WStr>& seen);

// Throws the frame with the detail "row " + (row + 1) + ", " + label + ": " +
// detail: row 0 is the header, so the number is the spreadsheet's row.
[[noreturn]] void throwMasterdataRowError(const ExlRef& ref, const WStr& sheetZh, const WStr& sheetEn, int32_t row,
                                          const WStr& columnLabel, const WStr& detail);

// The largest size in millimetres a sheet cell may give (sizes are 16-bit).
inline constexpr int32_t kMaxSheetSizeMm = 32767;
