#pragma once
// The order binding of one unit of a container load: an order sheet and a
// row index. A reference is null when it names no sheet, its row is -1 or
// the row is not below the sheet's row count (nRow at its last rebuild).
// Binding takes pieces off the row's open quantity (the sheet's bal column),
// releasing gives them back; neither checks that the balance stays
// non-negative. The sheet is not owned; sheets live until the process ends.
#include <cstdint>

#include "load/rcv_unit_key.h"
#include "orders/order_row.h"

struct OrderSheet;

// The row an unbound reference answers: every field at its default
// (rcvKey -1).
const OrderRow& defaultOrderRow();

struct OrderRef {
    OrderSheet* sheet = nullptr;
    uint32_t iRow = 0xFFFFFFFFu;  // -1: none

    bool isNull() const;
    // No sheet, row -1; no balance changes.
    void clear();
    // Names the row; no balance changes.
    void set(OrderSheet* s, uint32_t i);
    // A row of -1 or not below the sheet's nRow clears the reference and
    // changes nothing else; otherwise names the row and takes q pieces off
    // its bal.
    void bind(OrderSheet* s, uint32_t i, int32_t q);
    // A non-null reference gives q pieces back to its row's bal; then clear.
    void release(int32_t q);
    // The referenced row, or defaultOrderRow() when null.
    const OrderRow& row() const;
    // The referenced row's receiver unit key; kNoRcvUnitKey when null.
    RcvUnitKey rcvKey() const { return row().rcvKey; }

    bool operator==(const OrderRef&) const = default;
};
