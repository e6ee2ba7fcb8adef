/*
 * Queries and updates a load's ties to an order sheet through its cut pointer. Pieces by order row
 * come from baMapNcpByJo, where row -1 gathers units bound to no row. Calls that need a cut return
 * empty or do nothing without one.
 */
#include "load/order_context.h"

#include "orders/order_cut.h"
#include "orders/order_sheet.h"

void CtrLoad::setOrderCut(OrderCut* cut) { orderCut = cut; }

std::map<int32_t, int32_t> CtrLoad::ncpByJo() const { return baMapNcpByJo(baMap); }

std::vector<std::pair<int32_t, int32_t>> CtrLoad::loadedJos() const {
    std::vector<std::pair<int32_t, int32_t>> out;
    for (const auto& [row, ncp] : ncpByJo())
        if (row != -1) out.emplace_back(row, ncp);
    return out;
}

std::map<int32_t, int32_t> CtrLoad::unboundNcpByJa() const { return baMapUnboundNcpByJa(baMap); }

std::vector<RcvUnitKey> CtrLoad::boundReceivers() const {
    if (!qOrderCut()) return {};
    return orderCut->sheet->rcvKeysOfRows(ncpByJo());
}

void CtrLoad::unbindAll() {
    if (!qOrderCut()) return;
    // Each unit's section is stored in a first pass while every unit is still bound, so
    // sectionOfUa still sees the bindings; only the second pass unbinds.
    for (auto& [iib, ba] : baMap)
        for (Ua& ua : ba.layout.uas) ua.iSection = sectionOfUa(ua);
    for (auto& [iib, ba] : baMap)
        for (Ua& ua : ba.layout.uas) ua.unbindOrderRow();
}
