/*
 * Holds the global plan of shipments and the operations that create, find, switch, publish, save
 * and close its pages. Creating lookups go through kindMap, which checks the kind and lets
 * std::map::operator[] add day and page entries on demand. findPage is the non-creating
 * counterpart behind currentPageExists and switchPlanPage. New pages take their ids from
 * theInventoryLedger and their names from newShipmentName, which probes the file system.
 */
#include "load/shipment_plan.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "config/account_profile.h"
#include "core/date.h"
#include "core/std_errors.h"
#include "core/text.h"
#include "load/ua.h"
#include "masterdata/boot.h"
#include "masters/ctr_spec_master.h"
#include "orders/inventory_ledger.h"
#include "orders/stock_view.h"
#include "session/step_counters.h"
#include "shipfiles/shipment_save.h"
#include "solver/k7dpp/k7_latch.h"

ShipmentPlan theShipmentPlan;
uint32_t theShipmentNameCounter = 0;

namespace {

constexpr uint32_t kNameAttempts = 100000;

PlanKindPages& kindMap(int32_t kind) {
    // This is the only kind check before the fixed array is indexed; every creating accessor
    // passes through it.
    if (kind < 0 || kind >= ShipmentPlan::kKinds) throwInvalidArraySubscript();
    return theShipmentPlan.kinds[static_cast<size_t>(kind)];
}

// The page's shipment when it is registered; null otherwise (nothing is
// created).
Shipment* findPage(PageId id) {
    const int32_t kind = pageKind(id);
    if (kind >= ShipmentPlan::kKinds) return nullptr;
    PlanKindPages& days = theShipmentPlan.kinds[static_cast<size_t>(kind)];
    // Each level is searched with find, so a missing day or page gives null and no entry is made.
    const auto day = days.find(pageDay(id));
    if (day == days.end()) return nullptr;
    const auto page = day->second.find(id);
    return page == day->second.end() ? nullptr : &page->second;
}

// Nothing at the path: no status, or not found.
bool pathIsFree(const WStr& path) {
    std::error_code ec;
    // With the error_code overload, a failing status call yields file_type::none instead of
    // throwing, so a path whose status cannot be read also counts as free.
    const std::filesystem::file_status st = std::filesystem::status(std::filesystem::path(wstrToUtf8(path)), ec);
    return st.type() == std::filesystem::file_type::none || st.type() == std::filesystem::file_type::not_found;
}

WStr counterText(uint32_t n) {
    std::u16string digits = utf8ToWStr(std::to_string(n));
    // Pads to three digits: 7 gives "007", while 1234 stays "1234".
    if (digits.size() < 3) digits.insert(0, 3 - digits.size(), u'0');
    return digits;
}

}  // namespace

uint32_t ShipmentPlan::count() const {
    uint32_t n = 0;
    for (const PlanKindPages& days : kinds)
        for (const auto& [day, pages] : days) n += static_cast<uint32_t>(pages.size());
    return n;
}

void ShipmentPlan::clear() {
    for (PlanKindPages& days : kinds) days.clear();
    readMarks.clear();
}

Shipment& shipmentOfPage(PageId id) { return kindMap(pageKind(id))[pageDay(id)][id]; }

Shipment& currentShipment() { return shipmentOfPage(theCurrentPageId); }

CtrLoad& currentCtrLoad() { return currentShipment().load; }

PlanKindPages& pagesOfKind(int32_t kind) { return kindMap(kind); }

PlanDayPages& pagesOfDay(int32_t kind, int32_t day) { return kindMap(kind)[day]; }

bool currentPageExists() { return findPage(theCurrentPageId) != nullptr; }

bool switchPlanPage(PageId id) {
    if (findPage(id) == nullptr) return false;
    theCurrentPageId = id;
    return true;
}

WStr newShipmentName() {
    const WStr day = dayTextYYMMDD(today());
    Shipment probe;  // one default shipment, renamed per attempt
    // Every attempt advances the global counter, so a name tried once is not offered again while
    // the process runs.
    for (uint32_t attempt = 0; attempt < kNameAttempts; ++attempt) {
        ++theShipmentNameCounter;
        const WStr name = day + u"-" + counterText(theShipmentNameCounter);
        probe.setName(name);
        if (pathIsFree(defaultSavePath(probe))) return name;
    }
    // The counter minus the attempts plus one is the first number this call tried: with the
    // counter at 100005 after the last failure, the range starts at 006.
    throw std::runtime_error("no free shipment name: " + std::to_string(kNameAttempts) + " names from " +
                             wstrToUtf8(day) + "-" + wstrToUtf8(counterText(theShipmentNameCounter - kNameAttempts + 1)) +
                             " are taken in the output folder " + wstrToUtf8(theAccountProfile.outputDir));
}

PageId newPlanPage() {
    const PageId id = theInventoryLedger.newUnitQtyPageId();
    // The page becomes current before it is created, so currentShipment refers to it even if
    // newShipmentName below throws.
    theCurrentPageId = id;
    Shipment& s = shipmentOfPage(id);
    s.newTabId();
    if (theAccountProfile.isH7) s.load.rescopeArticlesToTab(s.tabId);
    s.pageId = id;
    s.setPath(WStr());
    s.setName(newShipmentName());
    return id;
}

PageId publishToNewPage(Shipment&& shipment, int32_t kind) {
    const PageId id = theInventoryLedger.newPageId(shipment.dayShipment, kind);
    Shipment& s = shipmentOfPage(id);
    // The shipment is moved over the freshly created default shipment; the tab id and page set
    // afterwards replace the moved-in values.
    s = std::move(shipment);
    s.newTabId();
    s.setShipmentPage(id);
    s.postAlt();
    saveFile(s);
    return id;
}

void closePlanPage(PageId id) {
    const int32_t kind = pageKind(id);
    // The check comes before any change, so a bad kind leaves the maps and the ledger untouched.
    if (kind >= ShipmentPlan::kKinds) throwInvalidArraySubscript();
    if (kind > 1) {
        PlanKindPages& days = kindMap(kind);
        const auto day = days.find(pageDay(id));
        // An emptied day entry stays in the kind's map.
        if (day != days.end()) day->second.erase(id);
        theShipmentPlan.readMarks.erase(id);
    }
    theInventoryLedger.remove(id);
    if (theAccountProfile.qInventoryConstraint && kind <= 2) {
        theWMS.cook();
        if (kind == 2) theOWR.cookXgr();
    }
}

void runOrderLoadOnCurrentPage(const ExlRef& orderSheet) { currentShipment().compute(orderSheet); }

void saveDayShipments() {
    // The day entries are created through kindMap(2); pages are visited in day order, then page-id
    // order.
    for (auto& [day, pages] : kindMap(2))
        for (auto& [id, s] : pages) {
            theCurrentPageId = id;
            if (!s.load.baMap.empty()) saveFile(s);
            // The flag is set even on a page with an empty block map, which was not saved.
            s.pageFlags[0][1] = 1;
        }
}

void reapplyPlanContainerSpecs() {
    for (PlanKindPages& days : theShipmentPlan.kinds)
        for (auto& [day, pages] : days)
            for (auto& [id, s] : pages)
                if (s.load.ctr.jCtrSpec >= 0 && static_cast<size_t>(s.load.ctr.jCtrSpec) < theCtrSpecMaster.specs.size())
                    s.load.ctr.setSpec(s.load.ctr.jCtrSpec);
}

void registerShipmentPlanHooks() {
    // The function-local static registers the K7 hook once, however often this function is called.
    static const bool latchListener = (registerK7ModeChangeHook(reapplyPlanContainerSpecs), true);
    (void)latchListener;
    Boot::setPlanShipmentSource([](const Boot::PlanShipmentLoadVisitor& visit) {
        for (auto& [day, pages] : theShipmentPlan.kinds[4])
            for (auto& [id, s] : pages) visit(theShipmentPlan.readMarks[id]);
    });
    // This calls currentCtrLoad, which creates the current page when it is absent; value_or turns
    // an empty answer into null.
    setUaOrderSheetSource([]() -> OrderSheet* { return currentCtrLoad().orderSheet().value_or(nullptr); });
    // The replay manifest's "lastShipmentId": the current page's shipment,
    // never a page made for the asking.
    gReplayCurrentShipmentId = []() -> WStr { return currentPageExists() ? currentShipment().name() : WStr(); };
}
