#include "audits/audit_shipment.h"

#include <exception>
#include <stdexcept>

#include "core/text.h"
#include "masterdata/boot.h"
#include "platform/console.h"
#include "shipfiles/shipment_open.h"
#include "shipment/shipment.h"

bool bootAuditAccount(int32_t accountId, const char* tag) {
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

AuditShipment::AuditShipment() = default;
AuditShipment::~AuditShipment() = default;

bool AuditShipment::bootAndOpen(int32_t accountId, const WStr& path, const char* tag) {
    if (!bootAuditAccount(accountId, tag)) return false;
    // Made after the boot: a new shipment's load takes the booted masters.
    shipment_ = std::make_unique<Shipment>();
    if (shipment_->open(path, ShipmentOpenOptions())) return true;
    console::errLine(shipmentOpenFailureLine(path, shipment_->openError));
    console::flush();
    return false;
}

const CtrLoad& AuditShipment::load() const { return shipment_->load; }

const WStr& AuditShipment::openWarning() const { return shipment_->openWarning; }
