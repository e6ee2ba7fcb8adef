#pragma once
// The section warnings scan: for every block of a saved shipment's load, the
// stop-order warnings of the load's block check (CtrLoad::checkStops, in the
// profile's UI language), the block's footprint and the section of each of
// its units. The report says where the sections come from: the receivers of
// an active order cut, or the section labels stored with the units alone.
//
//   shipment, openWarning (only when the open warned), qOrderCutValid,
//   sectionSource, nBa, nBaWarned (blocks with at least one warning),
//   blocks: per block in ascending id: iBlock (its place in the walk),
//   iibOpaque (its id), x0, x1, z0, z1, iSectionsFlat (sectionOfUa of every
//   unit in stored order, -1 for none), warnings
//
// Console line (standard output):
//   [SectionWarnings] <shipment> nBa=<n> nBaWarned=<n>
//
// Main thread only.
#include <cstdint>

#include <nlohmann/json.hpp>

#include "core/wstr.h"

struct CtrLoad;

// "derived from receiver" with an active order cut, else "stored labels
// only, no receiver to check them against".
const char* sectionSourceText(bool qOrderCutValid);

// The report of the load; an empty warning leaves its key out.
nlohmann::json sectionWarningsReport(const CtrLoad& load, const WStr& shipmentPath, const WStr& openWarning);

// Boots ("[ZTest]" on a failed boot), opens, writes the report and prints
// the line: true. False after a failed boot or open, with nothing written.
// A failed write throws std::runtime_error "Could not write JSON file: ...".
bool SectionWarnings(int32_t accountId, const WStr& shipmentPath, const WStr& reportPath);
