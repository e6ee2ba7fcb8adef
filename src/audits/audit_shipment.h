#pragma once
// The steps every audit over a saved shipment shares: boot the account,
// open the shipment workbook with the default open options and, for the
// audits that write one JSON report, write it and print their console line.
// The boot of the benchmarks is here too.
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
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "core/wstr.h"
#include "load/load_sheet.h"

struct CtrLoad;
struct Shipment;

// Boots the account and reports a failed boot under the tag ("[ZTest]",
// "[FloorPlanJson]", ...): true when booted.
bool bootAuditAccount(int32_t accountId, const char* tag);

// Boots the account for a benchmark or profile, which carries on after a
// failed boot: a boot that throws is reported as "[VuziCli] " and its text
// ("[VuziCli] initSolver failed" for anything but a std::exception) and
// counts as failed; the error stream is flushed after any failure. True
// when booted.
bool bootBenchAccount(int32_t accountId);

class AuditShipment {
public:
    AuditShipment();
    ~AuditShipment();
    AuditShipment(const AuditShipment&) = delete;
    AuditShipment& operator=(const AuditShipment&) = delete;

    // Boot, then open; false after either failure was reported. An open
    // that throws leaves with its text naming the file
    // (openShipmentNamingFile), for the command's guard to report.
    bool bootAndOpen(int32_t accountId, const WStr& path, const char* tag);

    // After a true bootAndOpen only.
    Shipment& shipment() { return *shipment_; }
    const CtrLoad& load() const;
    // The open's warning; empty when there is none.
    const WStr& openWarning() const;

private:
    std::unique_ptr<Shipment> shipment_;
};

// What an audit that writes one JSON report makes of the opened load (its
// open warning given, empty when there is none): the report, and the
// figures its console line shows after the shipment's path (" nBa=3 ...").
using AuditReportMaker = std::function<nlohmann::json(const CtrLoad& load, const WStr& openWarning)>;
using AuditLineFigures = std::function<WStr(const CtrLoad& load, const nlohmann::json& report)>;

// The whole run of such an audit: boot and open (AuditShipment::bootAndOpen
// under bootTag), make the report, write it as a JSON file at reportPath
// (writeJsonFile, whose failures throw), then print
// "<lineTag> <shipmentPath><figures>" on standard output and flush. False
// after a failed boot or open, which writes and prints nothing more.
bool writeShipmentAuditReport(int32_t accountId, const WStr& shipmentPath, const WStr& reportPath,
                              const char* bootTag, const AuditReportMaker& makeReport, const char16_t* lineTag,
                              const AuditLineFigures& figures);

// Sections an audit sizes a list by: -1 (none) and 0 to 4095, the sections a
// load may hold. A section past them is refused with throwSectionOutOfRange
// (load/load_sheet.h): std::runtime_error "Section index out of range in
// <path>: <value>".
inline constexpr int64_t kAuditSectionLimit = kSectionLimit;
