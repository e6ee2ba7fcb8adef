/*
 * Hands out cargo-table rows, jumping to row 53 with one page break once the QR limit is reached,
 * and styles the rows moved there.
 */
#include "shipfiles/plan_rows.h"

int32_t PlanRowCursor::next() {
    if (qPageBreak && row >= limitRow && row < kPlanPageRows) {
        row = kPlanPageRows;
        exl->addRowBreak(kPlanPageRows);
    }
    return row++;
}

void PlanRowStyler::apply(int32_t row) const {
    if (!qPageBreak || row < kPlanPageRows) return;
    for (int32_t i = 0; i < 4; ++i) exl->applyStyle(row, col + i, styles[static_cast<size_t>(i)]);
}
