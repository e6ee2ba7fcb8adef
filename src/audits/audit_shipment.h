#pragma once
// The first two steps every audit over a saved shipment shares: boot the
// account, then open the shipment workbook with the default open options.
// The shipment lives in the AuditShipment, so the load an audit reads stays
// valid until the audit returns.
//
// Failures, each on the error stream:
//   a boot that fails       "<tag> initSolver failed"; when the boot threw,
//                           then "[VuziCli] " and its text on the next line
//   an open that fails      "[VuziCli] ", the shipment's open error and
//                           the file (shipmentOpenFailureLine)
// and the audit answers false (exit code 4 under the command line). An
// exception of the open itself passes to the caller.
//
// Main thread only (the boot rewrites the process-wide masters).
#include <cstdint>
#include <memory>
#include <string>

#include "core/wstr.h"
#include "load/load_sheet.h"

struct CtrLoad;
struct Shipment;

// Boots the account and reports a failed boot under the tag ("[ZTest]",
// "[FloorPlanJson]", ...): true when booted.
bool bootAuditAccount(int32_t accountId, const char* tag);

class AuditShipment {
public:
    AuditShipment();
    ~AuditShipment();
    AuditShipment(const AuditShipment&) = delete;
    AuditShipment& operator=(const AuditShipment&) = delete;

    // Boot, then open; false after either failure was reported.
    bool bootAndOpen(int32_t accountId, const WStr& path, const char* tag);

    // After a true bootAndOpen only.
    Shipment& shipment() { return *shipment_; }
    const CtrLoad& load() const;
    // The open's warning; empty when there is none.
    const WStr& openWarning() const;

private:
    std::unique_ptr<Shipment> shipment_;
};

// Sections an audit sizes a list by: -1 (none) and 0 to 4095, the sections a
// load may hold. A section past them is refused with throwSectionOutOfRange
// (load/load_sheet.h): std::runtime_error "Section index out of range in
// <path>: <value>".
inline constexpr int64_t kAuditSectionLimit = kSectionLimit;
