#pragma once
// The balance columns of an order sheet and the lists that name rows with
// pieces. The operations themselves are members of OrderSheet
// (orders/order_sheet.h); their bodies live in order_balances.cpp (balances,
// groups and row choice) and order_lists.cpp (route-point quantities, order
// lists and the shipping day).
//
// Balance modes (int32): 0 selects bal, 1 bal1, 2 bal2; any other value
// selects bal. Quantities are pieces; a whole unit is the article's pieces
// per unit (gArtNcp), and "units" always means whole units, pieces / ncp by
// integer division.
#include <cstdint>
#include <utility>
#include <vector>

// (row index, pieces)
using OrderPair = std::pair<uint32_t, int32_t>;
using OrderPairList = std::vector<OrderPair>;

namespace BalMode {
inline constexpr int32_t kBal = 0;
inline constexpr int32_t kBal1 = 1;
inline constexpr int32_t kBal2 = 2;
}  // namespace BalMode
