/*
 * Rebuilds a reopened shipment's order context, and reads the manifest's saved route points.
 * restoreOrderContext reads the manifest, takes the data version from it for shipment kinds, picks
 * the order source and then takes one of two paths. Version 2 and up follows the SavedOrderContext
 * marker and builds a cut limited to the saved receiver keys; version 1 builds a cut over every
 * saved order. Restore carries the state of one call, and its fail() is the one place that chooses
 * between opening without context (false) and throwing.
 */
#include "shipfiles/order_context_restore.h"

#include <algorithm>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "config/account_profile.h"
#include "core/text.h"
#include "core/workbook_manifest.h"
#include "load/order_pack.h"
#include "orders/order_cut.h"
#include "orders/order_reader.h"
#include "orders/order_sheet.h"
#include "shipfiles/shipment_open.h"
#include "shipment/shipment.h"
#include "workbook/exl.h"

namespace {

WStr uiText(const char16_t* zh, const char16_t* en) { return theAccountProfile.chineseUi ? WStr(zh) : WStr(en); }

[[noreturn]] void throwUi(const char16_t* zh, const char16_t* en) {
    throw std::runtime_error(wstrToUtf8(uiText(zh, en)));
}

[[noreturn]] void throwIncomplete() {
    throwUi(u"打开装箱文件失败：保存的订单不完整或无效。",
            u"Open shipment failed: the saved orders are incomplete or invalid.");
}

[[noreturn]] void throwNoSavedOrders() {
    throwUi(u"打开装箱文件失败：未找到可用的已保存订单。", u"Open shipment failed: no usable saved orders were found.");
}

// One restore: the options, the file's version and the orders to read.
struct Restore {
    Shipment& shipment;
    const ShipmentOpenOptions& options;
    // Set from orderChoice 1: the orders come from options.newOrders as an order file, and only
    // then are the import counts filled.
    bool replace = false;
    bool strict = false;
    // Stays 1 when the workbook cannot be opened, is not a shipment kind or has no readable data
    // version.
    uint32_t version = 1;
    ExlRef orders;
    OrderImportCounts counts;

    // Not strict and a version below 3: the plan stays without order
    // context; otherwise the open fails.
    bool fail() const {
        // fail() never returns true: a strict open or a version 3 file always throws, so a
        // caller's "return r.fail()" yields false only for a lenient open of version 1 or 2.
        if (!strict && version < 3) return false;
        throwIncomplete();
    }

    OrderSheet& makeOrderSheet() {
        OrderSheet* sheet = replace ? OrderSheet::fromOrderFile(orders, shipment.tabId, true, &counts)
                                    : OrderSheet::fromShipmentFile(orders, shipment.tabId, version >= 3);
        // A strict open with no order rows throws here, before any cut is made.
        if (strict && sheet->rows.empty()) throwNoSavedOrders();
        return *sheet;
    }

    void reportImport() {
        const WStr summary = orderImportSummary(counts);
        if (!summary.empty()) addOpenWarning(shipment, summary);
    }

    // Binds the load to the cut and lets it restore its sections and units.
    bool bind(OrderCut& cut, const std::optional<std::vector<Rp>>& routePoints) {
        if (!cut.qValid()) return fail();
        // The cut is set on the load first because the restore call is given only the load and the
        // route points.
        shipment.load.setOrderCut(&cut);
        if (!restoreOrderContextByOrderCut(shipment.load, routePoints)) return fail();
        reportImport();
        return true;
    }
};

// A JSON number as the integer it reads as (a fraction truncated), a
// boolean as 0 or 1; other types throw the reader's type error.
int64_t jsonInteger(const nlohmann::json& value) {
    // So "v": true reads as 1 and "v": 1.9 truncates to 1; a string or null throws, which
    // readOrderRPs turns into false.
    if (value.is_boolean()) return value.get<bool>() ? 1 : 0;
    if (value.is_number_float()) return static_cast<int64_t>(value.get<double>());
    return value.get<int64_t>();
}

}  // namespace

std::vector<RcvUnitKey> distinctRcvKeys(const std::vector<std::vector<RcvUnitKey>>& routePoints) {
    std::vector<RcvUnitKey> keys;
    // A linear search keeps first-seen order: [[a, b], [b, c]] gives [a, b, c].
    for (const auto& rp : routePoints)
        for (const RcvUnitKey key : rp)
            if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
    return keys;
}

bool WorkbookManifest::readOrderRPs(std::vector<std::vector<uint32_t>>& routePoints) const {
    // Every false return leaves routePoints empty: the early ones because of this clear, the later
    // ones by clearing before they return.
    routePoints.clear();
    if (value(u"OrderRPsFormatVersion") != u"1") return false;
    const WStr text = value(u"OrderRPs");
    if (text.empty()) return false;
    try {
        const nlohmann::json root = nlohmann::json::parse(wstrToUtf8(text));
        if (!root.is_object() || jsonInteger(root.at("v")) != 1) return false;
        const nlohmann::json& rps = root.at("rps");
        if (!rps.is_array() || rps.empty()) return false;
        for (const nlohmann::json& point : rps) {
            if (!point.is_array() || point.empty()) {
                routePoints.clear();
                return false;
            }
            std::vector<uint32_t> keys;
            for (const nlohmann::json& entry : point) {
                if (!entry.is_object()) {
                    routePoints.clear();
                    return false;
                }
                const nlohmann::json& rcv = entry.at("rcv");
                const nlohmann::json& state = entry.at("state");
                if (!rcv.is_string() || !state.is_boolean()) {
                    routePoints.clear();
                    return false;
                }
                const WStr name = utf8ToWStr(rcv.get<std::string>());
                if (name.empty()) {
                    routePoints.clear();
                    return false;
                }
                const RcvUnitKey key = RcvUnitKeys::make(name, state.get<bool>());
                if (std::find(keys.begin(), keys.end(), key) != keys.end()) {
                    routePoints.clear();
                    return false;
                }
                keys.push_back(key);
            }
            // Equality is order-sensitive: [a, b] after [a, b] is rejected, but [b, a] after [a,
            // b] is kept.
            if (std::find(routePoints.begin(), routePoints.end(), keys) != routePoints.end()) {
                routePoints.clear();
                return false;
            }
            routePoints.push_back(std::move(keys));
        }
    } catch (const std::exception&) {
        routePoints.clear();
        return false;
    }
    return true;
}

bool restoreOrderContext(Shipment& shipment, const WStr& path, const ShipmentOpenOptions& options) {
    Restore r{shipment, options, options.orderChoice == 1, options.qStrict(), 1, ExlRef(), OrderImportCounts()};

    WorkbookManifest manifest;
    {
        Exl book(ExlRef(path, 0));
        if (book.isOpen()) manifest = WorkbookManifest::read(book);
    }
    if (manifest.isKind(u"Shipment", u"VAMO", u"UnitLoad")) {
        uint32_t version = 1;
        r.version = manifest.shipmentDataFormatVersion(version) ? version : 1;
    }
    r.orders = r.replace ? options.newOrders : ExlRef::fromSheetName(path, u"orders");

    if (r.replace) {
        // The replacement file is checked before the marker, so an invalid one throws even on a
        // lenient open.
        const WStr failure = checkOrderFile(r.orders, shipment.tabId, true);
        if (!failure.empty())
            throw std::runtime_error(wstrToUtf8(
                uiText(u"打开装箱文件失败：新订单文件无效。", u"Open shipment failed: the new order file is invalid.") +
                u"\n" + failure));
    }

    if (r.version >= 2) {
        const WStr marker = manifest.value(u"SavedOrderContext");
        // Marker "0" means no saved context: a strict open throws through fail(), and any other
        // open, version 3 included, returns false without a warning.
        if (marker == u"0") {
            if (r.strict) r.fail();
            return false;
        }
        if (marker == u"1") {
            std::vector<std::vector<uint32_t>> routePoints;
            if (!manifest.readOrderRPs(routePoints)) {
                // Damaged route points are fatal for strict opens and for version 3; otherwise a
                // warning is added and fail() returns false.
                if (r.strict || r.version >= 3)
                    throwUi(u"打开装箱文件失败：保存的箱段和收货人信息无效。",
                            u"Open shipment failed: the saved section and receiver information is invalid.");
                addOpenWarning(shipment, uiText(u"文件的箱段/收货人数据无效；已按仅装箱图方式打开。",
                                                u"The saved section/receiver data is invalid; the loading plan was "
                                                u"opened without order context."));
                return r.fail();
            }
            const std::vector<RcvUnitKey> keys = distinctRcvKeys(routePoints);
            OrderSheet& sheet = r.makeOrderSheet();
            // Keys of the route points that the orders lack are registered on the sheet, so the
            // cut can hold every saved key.
            sheet.ensureRcvKeys(keys);
            OrderCut& cut = OrderCut::makeForKeys(sheet, keys);
            return r.bind(cut, std::vector<Rp>(routePoints.begin(), routePoints.end()));
        }
        // Any other marker, a missing one included: the warning is added only where fail() will
        // return false rather than throw.
        if (!r.strict && r.version < 3)
            addOpenWarning(shipment, uiText(u"文件的订单装箱上下文标记无效；已按仅装箱图方式打开。",
                                            u"The saved order-context marker is invalid; the loading plan was opened "
                                            u"without order context."));
        return r.fail();
    }

    // Version 1 files have no marker; a saved orders sheet without rows ends here (a strict open
    // throws), while a replacement file was already checked by checkOrderFile.
    if (!r.replace && readOrderRows(r.orders, shipment.tabId, true, nullptr).empty()) {
        if (r.strict) throwNoSavedOrders();
        return false;
    }
    OrderSheet& sheet = r.makeOrderSheet();
    OrderCut& cut = OrderCut::make(sheet);
    // Without saved route points the load restores its context from the whole-sheet cut alone.
    return r.bind(cut, std::nullopt);
}
