/*
 * Saves the sheet's three balance columns, resets them, and restores the saved copies when
 * destroyed, including during exception unwinding.
 */
#include "orders/order_sheet_balance_scope.h"

#include <utility>

#include "orders/order_sheet.h"

OrderSheetBalanceScope::OrderSheetBalanceScope(OrderSheet& sheet)
    : sheet_(sheet), bal_(sheet.bal), bal1_(sheet.bal1), bal2_(sheet.bal2) {
    sheet_.resetBal();
}

OrderSheetBalanceScope::~OrderSheetBalanceScope() {
    sheet_.bal = std::move(bal_);
    sheet_.bal1 = std::move(bal1_);
    sheet_.bal2 = std::move(bal2_);
}
