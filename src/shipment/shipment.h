#pragma once
// The shipment document: one container load computed from an order workbook,
// its undo history and the unused-order baseline, the compute that fills it,
// the Anb solution memory and the receiver panel. Main thread only.
// Each group of members lives in the file its heading names.
#include <cstdint>
#include <vector>

#include "load/ctr.h"
#include "shipment/anb_memory.h"
#include "shipment/ctr_lit.h"

struct Shipment {
    // ---- Document, identity, history and confirmation (shipment/shipment.cpp)

    // ---- Compute and CsmMake (shipment/shipment_compute.cpp) ----------------

    // ---- Applying an order pack (shipment/apply_pack.cpp) --------------------

    // ---- Remaining order pallets (shipment/remaining_pallets.cpp) ------------

    // Unit-load family, after a pack was realised: tries the order's open
    // whole pallets one at a time in the section of their receiver (sections
    // in order, rows by ascending Orig_Date), each a full re-cook through
    // ApplyFk4Inputs, and keeps a pallet only when the new layout holds
    // exactly the requested pieces per section and every unit is bound to an
    // order row; a rejected trial is undone from a snapshot. After each kept
    // pallet the search starts again from the first section; it stops after
    // a pass that keeps nothing. Logs each kept pallet and the total.
    void fillRemainingOrderPallets();

    // ---- Compute telemetry and metrics (shipment/compute_telemetry.cpp) ------

    // ---- Container light records (shipment/ctr_lit.cpp) ----------------------

    // ---- Anb solution memory and history (shipment/anb_memory.cpp) -----------

    std::vector<AnbSolution> anbSolutions;  // oldest first, at most kAnbMemoryCap
    std::vector<CtrLit> anbHistory;         // inputs applied to a J7 load
    int32_t anbHistoryPos = 0;              // entries up to the inputs in force

    // After a successful cook with the given requests (requestsOfCtrLit of
    // the applied inputs): when the shipment has a load, its lights are
    // usable, it holds a block and its pieces per section are exactly the
    // requests, the layout is remembered: it replaces the layout of an entry
    // of the same container and request list, else it is appended (the
    // oldest entry dropped past kAnbMemoryCap).
    void rememberAnbSolution(const std::vector<JnMap>& requests);
    // After a failed cook: restores each remembered layout of the load's
    // container, those with the same request list first, newest first within
    // each group, and cooks the inputs on it. True at the first cook that
    // succeeds (the load and qHasCtrLoad then hold it); false when none
    // does, the load then holding the last failed attempt (unchanged when no
    // entry was tried).
    bool recallAnbSolution(const CtrLit& inputs, const std::vector<JnMap>& requests);
    void clearAnbSolutionMemory();
    // Empties the Anb history; position 0.
    void clearAnbHistory();
    // Records applied inputs (J7, from ApplyFk4Inputs): an empty history
    // first takes the load's present light options at position 1; the redo
    // branch is dropped; the inputs are appended unless sameAnbInputs with
    // the last entry.
    void recordAnbInputs(const CtrLit& inputs);
    // Steps back: false (nothing changed) at position 1 or below; otherwise
    // the position drops by one and out receives the entry before it.
    bool anbUndo(CtrLit& out);
    // Steps forward: false (nothing changed) at the last entry; otherwise out
    // receives the entry at the position and the position grows by one.
    bool anbRedo(CtrLit& out);
    // The panel's form of applying light inputs: ApplyFk4Inputs with the
    // container instance, the inputs, the two flags and the second attempt
    // allowed.
    void applyLightInputs(const Ctr& ctr, const CtrLit& inputs, bool qResetAnbSolutionMemory, bool recordHistory);

    // ---- Receiver selection (shipment/rcv_select.cpp) ------------------------

    // ---- 3-D EMF export (drawing/emf3d_page.cpp) ------------------------------
};
