#pragma once
// The section identity audit: how every unit of a saved shipment's load
// knows its section (stop) once the open has restored the order context.
// A unit is orderless when bound to no order row, stamped when it
// remembers a receiver unit key, whole when its variant is its unit entry's
// full one; its section is CtrLoad::sectionOfUa read as unsigned, in range
// below the load's section count (so "no section" is out of range).
//
//   account, file, formatVersion, nUa, openWarning (only when the open
//   warned), qMultiSection, qOrderCutValid, schemaVersion 1, sectionCount
//   afterRecovery   load-wide counts of every unit
//   stops           per section: iSection, rpSize and seven counters
//   extrasBucket    the out-of-range units: all, and byCause (bound to an
//                   order row / orderless and stamped / orderless,
//                   stampless with a stored section / ... without one), each
//                   {nUa, ncp, articles [{ja, ncp}] ascending by ja}
//
// A section count above 4096 is refused before anything is sized: it comes
// from a damaged stored section, not from the stops of one container.
//
// Console line (standard output):
//   [SectionIdentityAudit] <shipment> sectionCount=<n> nUa=<n> nExtras=<n>
//
// Main thread only.
#include <cstdint>

#include <nlohmann/json.hpp>

#include "core/wstr.h"

struct CtrLoad;
struct WorkbookManifest;

// The manifest's "ShipmentDataFormatVersion": 1 when it has no such value
// (or an empty one); the value when the whole text is an unsigned decimal
// number below 4294967295; -1 otherwise.
int64_t auditFormatVersion(const WorkbookManifest& manifest);

// The report of the load. formatVersion -1 is written as null; an empty
// warning leaves its key out. A section count above 4096 throws
// std::runtime_error "Section index out of range in <file>: <count>".
nlohmann::json sectionIdentityReport(const CtrLoad& load, const WStr& file, const WStr& openWarning,
                                     int64_t formatVersion);

// Boots ("[ZTest]" on a failed boot), opens, reads the workbook's manifest,
// writes the report and prints the line: true. False after a failed boot
// or open, with nothing written. A failed write throws std::runtime_error
// "Could not write JSON file: ...".
bool SectionIdentityAudit(int32_t accountId, const WStr& shipmentPath, const WStr& reportPath);
