#pragma once
// Rows of the printed load plan's cargo table. The first printed page is rows
// 0 to 52; when the share QR block takes the bottom of that page, table rows
// that would run into it move to page 2 (from row 53, after a manual page
// break) and take the look of the template's table row there.
//
// Both records only point at the workbook; they live for one sheet write.
// Main thread only.
#include <array>
#include <cstdint>

#include "workbook/exl.h"

// Rows on one printed load-plan page; page i starts at row i x 53.
inline constexpr int32_t kPlanPageRows = 53;

// Hands out the table's rows one after another from the start row.
struct PlanRowCursor {
    bool qPageBreak = false;  // the QR block is placed: rows stop at the limit
    int32_t row = 0;          // the next row to hand out
    int32_t limitRow = kPlanPageRows;  // the QR label row
    Exl* exl = nullptr;

    PlanRowCursor(Exl& workbook, int32_t startRow, int32_t limit, bool pageBreak)
        : qPageBreak(pageBreak), row(startRow), limitRow(limit), exl(&workbook) {}

    // The page check, then the row: with the switch on and the row at or
    // past the limit but still on page 1, the row becomes 53 and a manual
    // page break is added before it (once, since the row is then past 52).
    // Returns that row and moves on by one.
    int32_t next();
};

// Gives rows moved to page 2 the four cell styles of the template's first
// table row, in the table's four columns.
struct PlanRowStyler {
    bool qPageBreak = false;
    Exl* exl = nullptr;
    int32_t col = 1;
    std::array<ExlStyle, 4> styles{};

    PlanRowStyler(Exl& workbook, int32_t tableCol, const std::array<ExlStyle, 4>& tableStyles, bool pageBreak)
        : qPageBreak(pageBreak), exl(&workbook), col(tableCol), styles(tableStyles) {}

    // With the switch on and the row below the first page (above 52): the
    // styles on (row, col) ... (row, col + 3). Otherwise nothing.
    void apply(int32_t row) const;
};
