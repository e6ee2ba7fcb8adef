/*
 * Holds the shipment document's own state: construction and reset, name, path, page and tab
 * identity, read-only views of the load, the undo history of ShipmentSnapshot entries, a held
 * state for confirmation, and the unused-order baseline. pushHistory drops the redo branch and
 * appends a snapshot of the current state; undo and redo restore entries around historyPos.
 * holdForConfirmation puts the live state in heldState and shows the committed entry until
 * resolveConfirmation restores or drops it. recordUnusedOrderBaseline stores, per order row, the
 * pieces loaded when it ran and makes that state the first history entry.
 */
#include "shipment/shipment.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <system_error>

#include "config/account_profile.h"
#include "config/settings.h"
#include "config/ui_switches.h"
#include "core/date.h"
#include "core/std_errors.h"
#include "core/text.h"
#include "orders/inventory_ledger.h"
#include "orders/order_cut.h"
#include "orders/order_sheet.h"
#include "platform/path_text.h"
#include "solver/skeleton/ba_map.h"
#include "solver/skeleton/ska.h"

// Starts at 0, so the first newTabId call gives 1.
int32_t theTabIdCounter = 0;

namespace {

// The load points to a valid cut whose sheet is the baseline's sheet.
bool baselineSheetActive(const Shipment& s) {
    // All four conditions must hold: a baseline, its sheet, a bound order cut, and that cut on the
    // baseline's sheet.
    if (s.baseline.empty() || s.baselineSheet == nullptr) return false;
    if (!s.load.qOrderCut()) return false;
    return s.load.orderCut->sheet == s.baselineSheet;
}

}  // namespace

// ---- ShipmentSnapshot ------------------------------------------------------

ShipmentSnapshot::ShipmentSnapshot(const Shipment& s)
    : qHasCtrLoad(s.qHasCtrLoad),
      dayShipment(s.dayShipment),
      loadState(s.load),
      pltPlan(s.pltPlan),
      sectionSets(s.load.sectionSets),
      packIndex(s.load.orderPackIndex),
      packDay(s.load.packShipDay),
      packOtd(s.load.packOtd),
      rpLists(s.load.rpLists) {
    // The same test as baselineSheetActive; when it fails the optional stays empty and restoreTo
    // leaves the shipment's Anb memory as it is.
    if (s.baselineSheet != nullptr && !s.baseline.empty() && s.load.qOrderCut() &&
        s.load.orderCut->sheet == s.baselineSheet)
        anbSolutions = s.anbSolutions;
}

void ShipmentSnapshot::restoreTo(Shipment& s) const {
    if (anbSolutions) s.anbSolutions = *anbSolutions;
    s.qHasCtrLoad = qHasCtrLoad;
    s.dayShipment = dayShipment;
    CtrLoadSnapshot copy = loadState;
    copy.restoreTo(s.load);
    s.pltPlan = pltPlan;
    s.load.sectionSets = sectionSets;
    s.load.orderPackIndex = packIndex;
    s.load.packShipDay = packDay;
    s.load.packOtd = packOtd;
    s.load.rpLists = rpLists;
    // Runs after the section sets, pack and route-point lists are back in place, because the
    // balances are derived from the restored load.
    s.load.reapplyBalances();
    s.load.refreshAfterEdit();
    if (qUnitLoadUi() && !s.load.qOrderCut()) s.load.refreshArticleScope(s.tabId);
}

// ---- Construction and reset ------------------------------------------------

Shipment::Shipment() { reset(); }

Shipment::Shipment(const Ctr& ctr) { resetWithCtr(ctr); }

Shipment::Shipment(const Ctr& ctr, const JnVec& units) : Shipment(ctr) {
    Ska ska;
    // An empty unit list applies a default-constructed skeleton.
    if (!units.empty()) ska = makeSka(load.ctr, units, false);
    load.applySka(ska);
    baMapSetSection(load.baMap, 0);
}

void Shipment::reset() {
    // This passes the load's own container; resetWithCtr copies it before assigning.
    resetWithCtr(load.ctr);
    routePoints.clear();
    rcvPanel.clear();
    pageId = 0;
    prevPageId = 0;
    spareList.clear();
    load.clear();
}

void Shipment::resetWithCtr(const Ctr& ctr) {
    qHasCtrLoad = false;
    shipmentName.clear();
    savedPath.clear();
    openWarning.clear();
    importWarning.clear();
    qSaveAsRequired = 0;
    clearHistory();
    anbSolutions.clear();
    anbHistory.clear();
    anbHistoryPos = 0;
    qWorkbookRecords = false;
    workbookRecords.clear();
    pltPlan = PltLoadPlan();
    const Ctr keep = ctr;  // ctr may be the load's own instance
    load.ctr = keep;
    dayShipment = today() + 2;
    tabId = 0;
}

void Shipment::clearLoad() {
    load.unbindAll();
    clearHistory();
    anbSolutions.clear();
    qHasCtrLoad = false;
    load.baMap.clear();
    load.flatLists.clear();
    load.ctrLit.reset();
    // The scope mode is reset only on the unit-load board.
    if (qUnitLoadUi()) load.scopeMode = 0;
    load.articleScope = ArtJeList();
    load.clearOrderContext();
}

// ---- Identity and page -----------------------------------------------------

WStr Shipment::title() const { return shipmentName.empty() ? pageIdText(pageId) : shipmentName; }

void Shipment::setName(const WStr& text) {
    shipmentName = text;
    const int32_t kind = pageKind(pageId);
    // Only pages of kind 2 or 3 have an inventory ledger entry that is renamed here.
    if (kind == 2 || kind == 3) theInventoryLedger.at(pageId).name = text;
}

void Shipment::setPath(const WStr& text) {
    qSaveAsRequired = 0;
    if (text.empty()) {
        savedPath.clear();
        return;
    }
    std::error_code ec;
    // The error_code overload does not throw; on failure the text is stored as given.
    const std::filesystem::path full = std::filesystem::absolute(pathFromText(text), ec);
    savedPath = ec ? text : utf8ToWStr(full.lexically_normal().string());
}

int32_t Shipment::newTabId() {
    // The counter stops at kMaxTabId, so every call after that gives 9999 and later tabs share the
    // id.
    if (theTabIdCounter < kMaxTabId) ++theTabIdCounter;
    tabId = theTabIdCounter;
    return theTabIdCounter;
}

void Shipment::setShipmentPage(PageId id) {
    prevPageId = pageId;
    pageId = id;
    dayShipment = pageDay(id);
    // The day of the page maps to its page number; a second page on the same day overwrites the
    // first.
    pagesByDay[dayShipment] = pageNumber(id);
    pageFlags[0][0] = pageKind(id) == 2 ? 1 : 0;
}

// ---- Read-only accessors ---------------------------------------------------

WStr Shipment::rcvListText() const {
    if (!load.orderSheet()) return WStr();
    const WStr keys = OrderSheet::rcvKeysText(load.boundReceivers());
    return routePoints.mode == 3 ? u"(" + keys + u")" : u"[" + keys + u"]";
}

int32_t Shipment::firstRcvIndex() const {
    // -1 when there is no section or the first section has no route point.
    if (load.rpLists.empty() || load.rpLists.front().empty()) return -1;
    return static_cast<int32_t>(RcvUnitKeys::rcvIndex(load.rpLists.front().front()));
}

int32_t Shipment::orderQtyToLoad() const {
    if (load.orderCut == nullptr) return 0;
    int64_t sum = 0;
    for (const auto& [rp, qty] : load.orderCut->rpManulToLoad())
        for (const auto& [ja, n] : qty) sum += n;
    // Summed in 64 bits, so the clamp holds the total to the int32 range instead of letting it
    // wrap.
    return static_cast<int32_t>(std::clamp<int64_t>(sum, 0, INT32_MAX));
}

std::vector<FlatItems> Shipment::flatListsInOrder() const {
    std::vector<std::pair<int16_t, const FlatItems*>> keyed;
    for (const FlatItems& list : load.flatLists)
        if (!list.empty()) keyed.emplace_back(flatItemsHead(list).z0, &list);
    // Stable, so lists with the same z keep their order in load.flatLists.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<FlatItems> out;
    out.reserve(keyed.size());
    for (const auto& k : keyed) out.push_back(*k.second);
    return out;
}

// ---- History ---------------------------------------------------------------

void Shipment::pushHistory() {
    // Drops the redo branch. For example, with 5 entries and historyPos 3, indices 3 and 4 go, one
    // snapshot is appended, and historyPos becomes 4. The clamp keeps an out-of-range position
    // from giving a bad iterator.
    history.erase(history.begin() + std::clamp<int32_t>(historyPos, 0, static_cast<int32_t>(history.size())),
                  history.end());
    history.emplace_back(*this);
    historyPos = static_cast<int32_t>(history.size());
}

void Shipment::undo() {
    if (!canUndo()) return;
    // The current state is entry historyPos - 1, so the state before it is historyPos - 2.
    const ShipmentSnapshot entry = history[static_cast<size_t>(historyPos - 2)];
    entry.restoreTo(*this);
    --historyPos;
}

void Shipment::redo() {
    if (!canRedo()) return;
    // The entry just after the current state.
    const ShipmentSnapshot entry = history[static_cast<size_t>(historyPos)];
    entry.restoreTo(*this);
    ++historyPos;
}

void Shipment::clearHistory() {
    history.clear();
    historyPos = 0;
    // The baseline and the held state go with the history, because the baseline's state is itself
    // a history entry.
    baselineSheet = nullptr;
    baseline.clear();
    heldState.reset();
}

// ---- Confirmation ----------------------------------------------------------

void Shipment::holdForConfirmation() {
    heldState.emplace(*this);
    // The state is put aside first, so on an empty history heldState is already set when vectorAt
    // throws.
    const ShipmentSnapshot committed = vectorAt(history, static_cast<size_t>(static_cast<int64_t>(historyPos) - 1));
    committed.restoreTo(*this);
    postAlt();
}

void Shipment::resolveConfirmation(bool accept) {
    if (accept && heldState) {
        // Accepting makes the held state the new committed state, so the unused-order baseline no
        // longer applies; a rejection only drops the held state.
        baseline.clear();
        const ShipmentSnapshot held = *heldState;
        held.restoreTo(*this);
        postAlt();
    }
    heldState.reset();
}

// ---- Unused-order baseline -------------------------------------------------

void Shipment::recordUnusedOrderBaseline() {
    // The history is cleared even on the early return, so no old baseline survives.
    clearHistory();
    if (!theAccountProfile.isUnitLoad || !load.qHasOrderCut()) return;
    OrderSheet* sheet = load.orderCut->sheet;
    baselineSheet = sheet;
    const std::map<int32_t, int32_t> loaded = load.ncpByJo();
    for (uint32_t i = 0; i < sheet->rows.size(); ++i) {
        const OrderRow& row = sheet->rows[i];
        // Synthetic rows are never stored in the baseline.
        if (row.qSynthetic) continue;
        const auto it = loaded.find(static_cast<int32_t>(i));
        const int32_t n = it == loaded.end() ? 0 : it->second;
        // Only rows loaded short of their quantity are stored, holding the pieces loaded. For
        // example, qty 10 with 4 loaded stores 4; qty 10 with 10 loaded stores nothing.
        if (n < row.qty) baseline[i] = n;
    }
    // The baseline state becomes the first history entry only when some row is short.
    if (!baseline.empty()) pushHistory();
}

bool Shipment::qUsesMoreOfBaseline() const {
    if (!baselineSheetActive(*this)) return false;
    const std::map<int32_t, int32_t> loaded = load.ncpByJo();
    for (const auto& [row, qty] : baseline) {
        const auto it = loaded.find(static_cast<int32_t>(row));
        // A baseline row missing from the current load counts as not using more.
        if (it != loaded.end() && it->second > qty) return true;
    }
    return false;
}

bool Shipment::qBaselineHasRemainder() const {
    if (!baselineSheetActive(*this)) return false;
    const std::vector<int32_t>& bal = baselineSheet->bal;
    for (const auto& [row, qty] : baseline)
        if (row < bal.size() && bal[row] >= 1) return true;
    return false;
}
