#include "orders/plan/plan_workbook.h"

#include <stdexcept>

#include "core/date.h"
#include "load/shipment_plan.h"
#include "orders/inventory_ledger.h"

WStr writeShipmentPlanTemplate(int64_t) { throw std::logic_error("not built yet"); }

WStr writeDayShipmentPlan(int64_t) { throw std::logic_error("not built yet"); }

void openPlanShipmentsFromToday() {
    const int32_t from = today();
    for (int32_t kind = 0; kind < InventoryLedger::kKinds; ++kind)
        for (const auto& [day, pages] : theInventoryLedger.movements[static_cast<size_t>(kind)]) {
            if (day < from) continue;
            for (const auto& [id, movement] : pages) {
                Shipment& s = shipmentOfPage(id);
                if (s.load.qPlanPageRead != 0) continue;
                s.pageId = id;
                s.readPlanPageFile();
                s.load.qPlanPageRead = 1;
            }
        }
}
