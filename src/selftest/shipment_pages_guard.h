#pragma once
// A self-test scope that borrows the plan pages: it copies theShipmentPlan
// (every kind's pages with their shipments) and theCurrentPageId when it
// starts and puts both back when it ends, also when the test throws.
// Main thread only.
#include "load/shipment_plan.h"

class ShipmentPagesGuard {
public:
    ShipmentPagesGuard() : savedPlan_(theShipmentPlan), savedPage_(theCurrentPageId) {}
    ~ShipmentPagesGuard() {
        theShipmentPlan = savedPlan_;
        theCurrentPageId = savedPage_;
    }
    ShipmentPagesGuard(const ShipmentPagesGuard&) = delete;
    ShipmentPagesGuard& operator=(const ShipmentPagesGuard&) = delete;

private:
    ShipmentPlan savedPlan_;
    PageId savedPage_;
};
