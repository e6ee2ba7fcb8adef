/*
 * Binds container units to order rows by moving pieces in and out of the sheet's bal column; every
 * null reference answers defaultOrderRow.
 */
#include "orders/order_ref.h"

#include "orders/order_sheet.h"

const OrderRow& defaultOrderRow() {
    static const OrderRow row;
    return row;
}

bool OrderRef::isNull() const { return sheet == nullptr || iRow == 0xFFFFFFFFu || iRow >= sheet->nRow; }

void OrderRef::clear() {
    sheet = nullptr;
    iRow = 0xFFFFFFFFu;
}

void OrderRef::set(OrderSheet* s, uint32_t i) {
    sheet = s;
    iRow = i;
}

void OrderRef::bind(OrderSheet* s, uint32_t i, int32_t q) {
    // bal's size is checked too, so a bal shorter than nRow clears instead of writing past its
    // end.
    if (s == nullptr || i == 0xFFFFFFFFu || i >= s->nRow || i >= s->bal.size()) {
        clear();
        return;
    }
    set(s, i);
    s->bal[i] -= q;
}

void OrderRef::release(int32_t q) {
    // A null reference changes no balance but is still cleared.
    if (!isNull() && iRow < sheet->bal.size()) sheet->bal[iRow] += q;
    clear();
}

const OrderRow& OrderRef::row() const {
    if (isNull() || iRow >= sheet->rows.size()) return defaultOrderRow();
    return sheet->rows[iRow];
}
