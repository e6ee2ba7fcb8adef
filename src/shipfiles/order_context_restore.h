#pragma once
// The order context of a reopened unit-load shipment: the saved orders (the
// workbook's "orders" sheet, or a replacement order workbook) become a new
// OrderSheet, the route points saved in the manifest ("OrderRPs", flagged by
// "SavedOrderContext") a new OrderCut, and the load is bound to it and
// restores its section route points and unit bindings. Where the saved
// context is missing or damaged the plan opens without order context (a
// non-strict open of a version 1 or 2 file) or the restore throws
// (restoreOrderContext).
//
// The manifest's route points are read by WorkbookManifest::readOrderRPs
// (core/workbook_manifest.h, defined here): an object {"rps": [...], "v": 1}
// with one array per route point, each an array of {"rcv": name, "state":
// E-variant bit}. Reading registers unknown receiver names in theRcvMaster,
// even when the read fails later. Main thread only.
#include <vector>

#include "core/wstr.h"
#include "load/rcv_unit_key.h"

struct Shipment;
struct ShipmentOpenOptions;

// After the open read the load: rebuilds the shipment's order context from
// the saved orders or the options' replacement orders. True: bound to a
// new order cut; false: the plan stays without order context. Throws
// std::runtime_error (UI language) where the context must not be lost.
bool restoreOrderContext(Shipment& shipment, const WStr& path, const ShipmentOpenOptions& options);

// Every key of the route points once, in first-seen order (route points in
// order, keys in order).
std::vector<RcvUnitKey> distinctRcvKeys(const std::vector<std::vector<RcvUnitKey>>& routePoints);
