#pragma once
// The two memories a shipment keeps for the cargo-request (Anb) panel.
//
// The Anb solution memory holds up to kAnbMemoryCap layouts that delivered
// exactly the cargo requests they were cooked for, oldest first. When a
// later cook of the panel's inputs fails, the shipment restarts the cook from
// a remembered layout of the same container (Ctr::operator==): first the
// entries whose requests equal the inputs' (newest first), then the others
// (newest first). Each entry holds a full copy of the load's blocks, so the
// memory costs up to 32 layouts.
//
// The Anb history is the sequence of light options applied to a pallet
// (J7) load, with a position that counts the entries up to and including the
// options in force; undo and redo step through it and hand the options back
// for the caller to apply.
//
// Request lists are one map per section, article index -> pieces, as
// requestsOfCtrLit gives them. Both memories live in the Shipment
// (shipment.h: rememberAnbSolution, recallAnbSolution, anbUndo, anbRedo).
// Main thread only.
#include <cstddef>
#include <map>
#include <vector>

#include "core/id_count.h"
#include "load/ctr.h"
#include "load/ctr_load.h"
#include "shipment/ctr_lit.h"

// The most entries the Anb solution memory keeps; the oldest goes first.
inline constexpr size_t kAnbMemoryCap = 32;

// One remembered layout: the container it was made in, the requests that
// produced it and the load's container, blocks, flat lists and lights.
struct AnbSolution {
    Ctr ctr;
    std::vector<JnMap> requests;
    CtrLoadSnapshot layout;
};

// Request lists equal as they stand: the same number of sections and equal
// maps section by section (zero counts count; no padding).
bool sameRequestLists(const std::vector<JnMap>& a, const std::vector<JnMap>& b);

// Per-section piece maps of a load (ncpByJaPerSection, requestsFromLayout)
// as request maps; counts are carried over as they are.
std::vector<JnMap> requestMapsOf(const std::vector<std::map<int32_t, int32_t>>& perSection);

// Two light options the Anb history takes for the same inputs: the same
// qOk, the same number of sections, and section by section equal requests
// and equal option bytes (lights and names do not count).
bool sameAnbInputs(const CtrLit& a, const CtrLit& b);
