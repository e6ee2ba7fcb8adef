#pragma once
// The shipment document: one container load computed from an order workbook,
// its undo history and the unused-order baseline, the compute that fills it,
// the Anb solution memory and the receiver panel. Main thread only.
// Each group of members lives in the file its heading names.
#include <cstdint>
#include <vector>

#include "shipment/compute_telemetry.h"
#include "shipment/rcv_select.h"

struct OrderCut;
struct OrderSheet;

struct Shipment {
    // ---- Document, identity, history and confirmation (shipment/shipment.cpp)

    // ---- Compute and CsmMake (shipment/shipment_compute.cpp) ----------------

    // ---- Applying an order pack (shipment/apply_pack.cpp) --------------------

    // ---- Remaining order pallets (shipment/remaining_pallets.cpp) ------------

    // ---- Compute telemetry and metrics (shipment/compute_telemetry.cpp) ------

    // Timings of the last compute and counters of the last receiver
    // selection; zeroed by CsmMake.
    ShipmentMetrics metrics;
    // One record per pass of the last compute.
    std::vector<FloorPlanAttempt> attempts;
    // The K7 kSteps mode of the kept result: 2 after construction and for
    // the first pass, 3 when the second pass was kept.
    uint8_t keptMode = 2;

    // ---- Container light records (shipment/ctr_lit.cpp) ----------------------

    // ---- Anb solution memory and history (shipment/anb_memory.cpp) -----------

    // ---- Receiver selection (shipment/rcv_select.cpp) ------------------------

    // The receiver panel: empty after construction, a reset and the start of
    // every CsmMake.
    CpRcvPanel rcvPanel;

    // The selection loop over a panel built by orderRcvUnits: marks the
    // prefix that reaches the target net volume, then cooks an order cut
    // over the marked receivers (cut mode 0, CP route points, shipping day
    // today + 2) and marks the next receiver while the best pack loads less
    // than the target. Sets the units' loaded volumes from the kept cut's
    // best pack, writes rcvUnits, rcvIterations and rcvIterationMs, and
    // registers the kept cut (only that one) in theOrderCutMaster. Runs in a
    // compute-telemetry scope "Shipment::CpRcvSelect"; the cook's exceptions
    // pass (the scope then ends "aborted" and nothing is registered).
    static OrderCut& CpRcvSelect(CpRcvPanel& panel, OrderSheet& sheet, ShipmentMetrics& metrics);
    // Computes the load again over exactly the marked receivers of an active
    // panel: resets the load's order context, cooks and registers a cut over
    // them, binds it and applies its best pack. Answers qHasCtrLoad after it;
    // false, changing nothing, for an inactive panel or no marked unit.
    bool CsmRecomputeCpRcvs();
    // Clears the panel; with "cpRcvAutoSelect" on and an order of at least
    // two keys on a CP route with more than one receiver, builds the panel
    // and answers CpRcvSelect's cut; otherwise (panel cleared again) the
    // plain OrderCut::make cut over all of the sheet's keys.
    OrderCut& chooseOrderCut(OrderSheet& sheet);

    // ---- 3-D EMF export (drawing/emf3d_page.cpp) ------------------------------
};
