/*
 * Shares the boot-then-open steps of the shipment audits. bootAuditAccount and bootBenchAccount
 * wrap initSolver and turn its failure into error-stream lines. AuditShipment::bootAndOpen boots
 * first and only then makes the shipment it opens. writeShipmentAuditReport chains that with the
 * caller's report maker, the JSON writer and the console line. The opened shipment is owned by the
 * AuditShipment, so the load reference handed to both callbacks stays valid for the whole of
 * writeShipmentAuditReport.
 */
#include "audits/audit_shipment.h"

#include <exception>
#include <stdexcept>

#include "core/text.h"
#include "masterdata/boot.h"
#include "platform/console.h"
#include "runs/json_file.h"
#include "shipfiles/shipment_open.h"
#include "shipment/shipment.h"

bool bootAuditAccount(int32_t accountId, const char* tag) {
    // The exception text is kept and printed only after the tag line, so a thrown boot shows the
    // tag first and its cause beneath it. A boot that returns false without throwing leaves reason
    // empty and prints only the tag line.
    std::string reason;
    bool booted = false;
    try {
        booted = initSolver(static_cast<uint32_t>(accountId));
    } catch (const std::exception& e) {
        reason = e.what();
    }
    if (booted) return true;
    console::errLine(std::string(tag) + " initSolver failed");
    if (!reason.empty()) console::errLine("[VuziCli] " + reason);
    console::flush();
    return false;
}

bool bootBenchAccount(int32_t accountId) {
    // Unlike bootAuditAccount, the catch-all turns any thrown value into a failed boot, so a
    // benchmark never leaves through the boot.
    try {
        return initSolver(static_cast<uint32_t>(accountId));
    } catch (const std::exception& e) {
        console::errLine("[VuziCli] " + std::string(e.what()));
    } catch (...) {
        console::errLine(std::string("[VuziCli] initSolver failed"));
    }
    console::flush();
    return false;
}

AuditShipment::AuditShipment() = default;
AuditShipment::~AuditShipment() = default;

bool AuditShipment::bootAndOpen(int32_t accountId, const WStr& path, const char* tag) {
    if (!bootAuditAccount(accountId, tag)) return false;
    // Made after the boot: a new shipment's load takes the booted masters.
    shipment_ = std::make_unique<Shipment>();
    if (openShipmentNamingFile(*shipment_, path)) return true;
    console::errLine(shipmentOpenFailureLine(path, shipment_->openError));
    console::flush();
    return false;
}

const CtrLoad& AuditShipment::load() const { return shipment_->load; }

const WStr& AuditShipment::openWarning() const { return shipment_->openWarning; }

bool writeShipmentAuditReport(int32_t accountId, const WStr& shipmentPath, const WStr& reportPath,
                              const char* bootTag, const AuditReportMaker& makeReport, const char16_t* lineTag,
                              const AuditLineFigures& figures) {
    AuditShipment audit;
    if (!audit.bootAndOpen(accountId, shipmentPath, bootTag)) return false;
    // The report is built before anything is written, so an exception from makeReport leaves no
    // file and no console line.
    const nlohmann::json report = makeReport(audit.load(), audit.openWarning());
    writeJsonFile(reportPath, report);
    console::outLine(WStr(lineTag) + u" " + shipmentPath + figures(audit.load(), report));
    console::flush();
    return true;
}
