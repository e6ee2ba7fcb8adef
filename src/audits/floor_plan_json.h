#pragma once
// The floor plan of a saved shipment as one JSON file: the usable geometry of
// the load's container, its nose obstacle, the load's section count and
// order-cut state, and every placed block with its footprint, base height,
// orientation and the sections of its units. The row planner's
// qualification (writeQualificationReport) reads this file back, so its key
// names, value types and nulls are a contract:
//
//   schemaVersion 1, file, account (UTF-8 texts)
//   ctrSpec       {jCtrSpec (unsigned), lx, lz, dxDoor, dzDoor, lxDoor,
//                  dxCorner, xClearanceReq}  (16-bit millimetres)
//   noseSection   {protrudeW, protrudeZ, dentW, dentZ, qDentAtRight}, or
//                 null when the container has no nose obstacle
//   sectionCount  (unsigned), qOrderCutValid
//   openWarning   only when the open warned
//   bas           per block in ascending id: iib, jb, jd (unsigned), x0, z0,
//                 x1, z1, y0, orient, nUa, iSections (the distinct sections
//                 of its units in first-seen order, null for "no section")
//
// Console line (standard output):
//   [FloorPlanJson] <shipment> lx=<lx> lz=<lz> nBa=<blocks>
//
// Main thread only.
#include <cstdint>

#include <nlohmann/json.hpp>

#include "core/wstr.h"

struct CtrLoad;

// The document of the load; xClearanceReq is the settings' x clearance.
// Reads theAccountProfile's code. An empty warning leaves its key out.
nlohmann::json floorPlanDocument(const CtrLoad& load, const WStr& file, const WStr& openWarning);

// Boots the account, opens the shipment, writes the document to outPath and
// prints the console line: true. False when the boot or the open failed (see
// audits/audit_shipment.h; nothing is written). A failed write throws
// std::runtime_error "Could not write JSON file: <path>".
bool FloorPlanJson(int32_t accountId, const WStr& shipmentPath, const WStr& outPath);
