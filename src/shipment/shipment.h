#pragma once
// The shipment document: one container load computed from an order workbook,
// its undo history and the unused-order baseline, the compute that fills it,
// the Anb solution memory and the receiver panel. Main thread only.
// Each group of members lives in the file its heading names.

struct Shipment {
    // ---- Document, identity, history and confirmation (shipment/shipment.cpp)

    // ---- Compute and CsmMake (shipment/shipment_compute.cpp) ----------------

    // ---- Applying an order pack (shipment/apply_pack.cpp) --------------------

    // ---- Remaining order pallets (shipment/remaining_pallets.cpp) ------------

    // ---- Compute telemetry and metrics (shipment/compute_telemetry.cpp) ------

    // ---- Container light records (shipment/ctr_lit.cpp) ----------------------

    // ---- Anb solution memory and history (shipment/anb_memory.cpp) -----------

    // ---- Receiver selection (shipment/rcv_select.cpp) ------------------------

    // ---- 3-D EMF export (drawing/emf3d_page.cpp) ------------------------------
};
