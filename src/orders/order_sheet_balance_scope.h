#pragma once
// A scope over an order sheet's balances: on creation it copies the three
// balance columns and resets the sheet (OrderSheet::resetBal: every row's
// balance becomes its full quantity, 0 for synthetic rows); when it ends,
// normally or by an exception, it writes the copied columns back, so the
// sheet leaves the scope exactly as it entered. The sheet must outlive the
// scope. Not copyable. Main thread only.
#include <cstdint>
#include <vector>

struct OrderSheet;

class OrderSheetBalanceScope {
public:
    explicit OrderSheetBalanceScope(OrderSheet& sheet);
    ~OrderSheetBalanceScope();
    OrderSheetBalanceScope(const OrderSheetBalanceScope&) = delete;
    OrderSheetBalanceScope& operator=(const OrderSheetBalanceScope&) = delete;

private:
    OrderSheet& sheet_;
    std::vector<int32_t> bal_;
    std::vector<int32_t> bal1_;
    std::vector<int32_t> bal2_;
};
