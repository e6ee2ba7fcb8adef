/*
 * Builds the receiver panel of an order on a CP route and picks the receivers its order cut
 * covers. chooseOrderCut clears the panel, and only for a CP route with more than one receiver
 * does it call orderRcvUnits, which sets the panel's sheet and folds the keys into units sorted
 * largest volume first. CpRcvSelect then marks a volume prefix with selectRcvUnitsByVolume and
 * re-cooks cookMarkedCut, adding one receiver per round, until the best pack reaches the target or
 * every unit is marked. CsmRecomputeCpRcvs later cooks the current marks again and binds the
 * result to the load. selectedRcvKeys and setLoadedVolumes read the sheet pointer, so they need
 * orderRcvUnits to have run first.
 */
#include "shipment/rcv_select.h"

#include <algorithm>
#include <map>
#include <stdexcept>

#include "config/account_profile.h"
#include "config/settings.h"
#include "core/clock.h"
#include "core/date.h"
#include "core/debug_log.h"
#include "core/text.h"
#include "load/current_page.h"
#include "masters/art_master.h"
#include "orders/order_cut.h"
#include "orders/order_sheet.h"
#include "shipment/compute_telemetry.h"
#include "shipment/shipment.h"

namespace {

// Text of a count or index for the log and telemetry texts below.
WStr num(int64_t v) { return intText64(v, false, 1); }

// The CP section-sequence mode of the route points.
constexpr uint8_t kCpMode = 3;
// Pack policy: the largest loaded volume.
constexpr int32_t kLargestPack = 1;

// Checked before every theArtMaster.at call, so a row with a negative or too large article index
// is skipped instead of looked up.
bool articleKnown(int32_t ja) { return ja >= 0 && ja < static_cast<int32_t>(theArtMaster.arts.size()); }

// The cut over the marked receivers: cut mode 0, CP route points whatever
// the marked keys alone would give, shipping day today + 2; cooked.
OrderCut cookMarkedCut(const CpRcvPanel& panel, OrderSheet& sheet) {
    // The keys are read from the panel's marks on each call, so every cook sees the receivers
    // marked since the previous one; an exception from Cook leaves the function and no cut is
    // returned.
    OrderCut cut(&sheet, selectedRcvKeys(panel), 0, kCpMode, today() + 2);
    cut.Cook();
    return cut;
}

// The order list of the cut's best pack, empty without a pack.
OrderPairList bestOrderList(OrderCut& cut, int32_t best) {
    // packIndex gives a negative index when there is no pack; the empty list then sets every
    // unit's loadedVolume to 0.
    if (best < 0) return {};
    return cut.pack(best).orderList;
}

}  // namespace

// ---- The panel's records ------------------------------------------------------

void CpRcvPanel::clear() {
    orderSheet = nullptr;
    balanceKind = 0;
    units.clear();
    missingVfrSource = false;
}

int64_t CpRcvPanel::totalVolume() const {
    int64_t sum = 0;
    for (const CpRcvUnit& u : units) sum += u.prelimVolume;
    return sum;
}

int32_t CpRcvPanel::selectedCount() const {
    return static_cast<int32_t>(std::count_if(units.begin(), units.end(), [](const CpRcvUnit& u) { return u.selected; }));
}

bool CpRcvPanel::qAllSelected() const {
    // std::all_of answers true on an empty range, so a panel without units counts as all selected.
    return std::all_of(units.begin(), units.end(), [](const CpRcvUnit& u) { return u.selected; });
}

bool CpRcvPanel::selectNext() {
    // The first unmarked unit in panel order. After a prefix selection this is the largest
    // receiver not yet taken; if setSelectedByCode left a gap, the earliest gap is filled first.
    for (CpRcvUnit& u : units)
        if (!u.selected) {
            u.selected = true;
            return true;
        }
    return false;
}

bool CpRcvPanel::setSelectedByCode(const WStr& code, bool flag) {
    for (CpRcvUnit& u : units)
        if (u.code == code) {
            u.selected = flag;
            return true;
        }
    return false;
}

void CpRcvPanel::setLoadedVolumes(const OrderPairList& orderList) {
    // Reset first, so repeated calls do not add up and units with no rows in the list end at 0.
    for (CpRcvUnit& u : units) u.loadedVolume = 0;
    if (orderSheet == nullptr) return;
    for (const auto& [row, pieces] : orderList) {
        if (row >= orderSheet->rows.size()) continue;
        const OrderRow& r = orderSheet->rows[row];
        if (r.rcvKey == kNoRcvUnitKey || !articleKnown(r.ja)) continue;
        // Units are matched by receiver index and not by key, so a receiver's normal and E keys
        // add into the same unit.
        const auto rcv = static_cast<int32_t>(RcvUnitKeys::rcvIndex(r.rcvKey));
        const auto unit = std::find_if(units.begin(), units.end(), [rcv](const CpRcvUnit& u) { return u.rcvIndex == rcv; });
        if (unit == units.end()) continue;
        const Art& art = theArtMaster.at(r.ja);
        // Multiplied before dividing, in 64 bits. For example, 12 pieces of an article with unit
        // volume 60000 mm3 and 6 pieces per unit add 12 × 60000 / 6 = 120000 mm3; the remainder of
        // each pair is dropped.
        unit->loadedVolume += int64_t{pieces} * art.volWt().volume / gArtNcp(art);
    }
}

int32_t selectRcvUnitsByVolume(CpRcvPanel& panel, int64_t target) {
    // Every mark and loaded volume is cleared first, so earlier manual marks do not survive a new
    // selection.
    for (CpRcvUnit& u : panel.units) {
        u.selected = false;
        u.loadedVolume = 0;
    }
    // Without a volume source for some article, the prelim volumes cannot be trusted, so every
    // unit is marked.
    if (panel.missingVfrSource) {
        for (CpRcvUnit& u : panel.units) u.selected = true;
        return static_cast<int32_t>(panel.units.size());
    }
    int64_t sum = 0;
    int32_t marked = 0;
    // The check comes after marking, so the unit that crosses the target is included. For example,
    // with volumes 6, 3, 2 and 1 m3 and a target of 8 m3, the sum is 6 and then 9, so 2 units are
    // marked. A target of 0 or less marks one unit, and an empty panel gives 0.
    for (CpRcvUnit& u : panel.units) {
        u.selected = true;
        ++marked;
        sum += u.prelimVolume;
        if (sum >= target) break;
    }
    return marked;
}

// ---- Building, keys and text --------------------------------------------------

void orderRcvUnits(CpRcvPanel& panel, OrderSheet& sheet, int32_t balanceKind) {
    // Set before anything else, because selectedRcvKeys and setLoadedVolumes dereference it.
    panel.orderSheet = &sheet;
    panel.balanceKind = balanceKind;
    panel.units.clear();
    panel.missingVfrSource = false;
    // std::map keeps the receivers in ascending index, which is the order units are built in
    // before the final sort.
    std::map<uint32_t, std::vector<RcvUnitKey>> byReceiver;
    for (RcvUnitKey k : sheet.rcvKeys) byReceiver[RcvUnitKeys::rcvIndex(k)].push_back(k);
    const bool omsVolumes = theAccountProfile.artVolumeMode == 1;
    for (auto& [rcvIndex, keys] : byReceiver) {
        // Normal keys come before E keys, then by key value. The first key, whose name becomes the
        // unit's code, is therefore a normal key whenever the receiver has one.
        std::stable_sort(keys.begin(), keys.end(), [](RcvUnitKey a, RcvUnitKey b) {
            if (RcvUnitKeys::qE(a) != RcvUnitKeys::qE(b)) return !RcvUnitKeys::qE(a);
            return a < b;
        });
        CpRcvUnit unit;
        unit.code = RcvUnitKeys::rcvName(keys.front());
        unit.rcvIndex = static_cast<int32_t>(rcvIndex);
        unit.keys = keys;
        const VolWt need = sheet.wholeUnitVolWt(keys, balanceKind);
        unit.prelimVolume = need.volume;
        unit.prelimWeight = need.weight;
        OrderRowList rows;
        for (RcvUnitKey k : keys) {
            // Keys absent from rowsByRcv add no rows; a unit with no rows at all keeps both dates
            // at 0.
            const auto it = sheet.rowsByRcv.find(k);
            if (it != sheet.rowsByRcv.end()) rows.insert(rows.end(), it->second.begin(), it->second.end());
        }
        if (!rows.empty()) {
            unit.firstOrigDate = sheet.earliestOrigDate(rows);
            unit.lastOrigDate = sheet.latestOrigDate(rows);
        }
        // The flag applies to the whole panel and is never cleared inside the loop, so one article
        // without qVolOwn under any unit forces selectRcvUnitsByVolume to mark every unit.
        if (omsVolumes)
            for (RcvUnitKey k : keys) {
                const auto it = sheet.byRcvJa.find(k);
                if (it == sheet.byRcvJa.end()) continue;
                for (const auto& entry : it->second)
                    if (articleKnown(entry.first) && !theArtMaster.at(entry.first).qVolOwn)
                        panel.missingVfrSource = true;
            }
        panel.units.push_back(std::move(unit));
    }
    // For example, volumes A 5, B 5 and C 7 give the order C, A, B. The stable sort plus the code
    // tie-break makes the order the same on every run.
    std::stable_sort(panel.units.begin(), panel.units.end(), [](const CpRcvUnit& a, const CpRcvUnit& b) {
        if (a.prelimVolume != b.prelimVolume) return a.prelimVolume > b.prelimVolume;
        return a.code < b.code;
    });
}

std::vector<RcvUnitKey> selectedRcvKeys(const CpRcvPanel& panel) {
    std::vector<RcvUnitKey> out;
    if (panel.orderSheet == nullptr) return out;
    std::vector<int32_t> marked;
    for (const CpRcvUnit& u : panel.units)
        if (u.selected) marked.push_back(u.rcvIndex);
    // Sorted so that binary_search below can find each marked receiver.
    std::sort(marked.begin(), marked.end());
    // The output follows the sheet's key order, not the panel's, and holds every key (normal and
    // E) of each marked receiver.
    for (RcvUnitKey k : panel.orderSheet->rcvKeys)
        if (std::binary_search(marked.begin(), marked.end(), static_cast<int32_t>(RcvUnitKeys::rcvIndex(k))))
            out.push_back(k);
    return out;
}

WStr rcvUnitsText(const CpRcvPanel& panel) {
    WStr text = u"rcvUnits=" + num(static_cast<int64_t>(panel.units.size())) + u", selected=" +
                num(panel.selectedCount()) + u", missingVfrSource=" + yesNoText(panel.missingVfrSource) + u", units=[";
    for (const CpRcvUnit& u : panel.units)
        text += u.code + (u.selected ? u"*" : u"") + u":" + m3Text(u.prelimVolume, 2) + u"/" +
                m3Text(u.loadedVolume, 2) + u" ";
    return text + u"]";
}

// ---- The shipment's selection ---------------------------------------------------

OrderCut& Shipment::CpRcvSelect(CpRcvPanel& panel, OrderSheet& sheet, ShipmentMetrics& metrics) {
    const int64_t target = theSettings.shipmentReq.targetNetVolume();
    ComputeTelemetry t;
    t.begin(u"Shipment::CpRcvSelect", u"account=" + theAccountProfile.code + u", targetM3=" + m3Text(target, 2) +
                                          u", rcvUnits=" + num(static_cast<int64_t>(panel.units.size())) +
                                          u", prelimM3=" + m3Text(panel.totalVolume(), 2) +
                                          u", missingVfrSource=" + yesNoText(panel.missingVfrSource));
    // The marked count it returns is not used; the loop below reads the marks directly.
    selectRcvUnitsByVolume(panel, target);
    metrics.rcvUnits = static_cast<int32_t>(panel.units.size());
    OrderCut cut;
    int32_t best = -1;
    int64_t loaded = 0;
    bool hitTarget = false;
    int32_t i = 0;
    // Each round cooks the whole cut over all receivers marked so far. The loop ends at the target
    // or when selectNext finds nothing left to mark, so it runs at most units.size() minus the
    // initial prefix, plus one, rounds.
    for (;;) {
        ++i;
        const uint64_t start = steadyNow();
        // Each round replaces the previous cut, so only the last one is kept and later registered.
        cut = cookMarkedCut(panel, sheet);
        metrics.rcvIterations = i;
        metrics.rcvIterationMs.push_back(msSince(start));
        best = cut.packIndex(kLargestPack);
        loaded = best < 0 ? 0 : cut.pack(best).vfr();
        hitTarget = loaded >= target;
        // hitTarget is tested first, so a cut that already reaches the target never marks another
        // receiver.
        if (hitTarget || !panel.selectNext()) break;
        debugLog(u"Shipment::CpRcvSelect shortfall: iteration=" + num(i) + u", loadedM3=" + m3Text(loaded, 2) +
                 u" below targetM3=" + m3Text(target, 2) + u", adding the next receiver");
    }
    // The loaded volumes come from the final cut, and they are set before the move below leaves
    // cut empty.
    panel.setLoadedVolumes(bestOrderList(cut, best));
    t.end(u"iterations=" + num(i) + u", selected=" + num(panel.selectedCount()) + u"/" +
          num(static_cast<int64_t>(panel.units.size())) + u", loadedM3=" + m3Text(loaded, 2) + u", hitTarget=" +
          yesNoText(hitTarget) + u", " + rcvUnitsText(panel));
    t.close();
    // The returned reference is to the registered cut; the local cut is moved from.
    return registerOrderCut(std::move(cut));
}

bool Shipment::CsmRecomputeCpRcvs() {
    // Nothing is touched before this check, so an inactive panel or one with no marks leaves the
    // load as it was.
    if (!rcvPanel.qActive() || rcvPanel.selectedCount() == 0) return false;
    const int64_t target = theSettings.shipmentReq.targetNetVolume();
    ComputeTelemetry t;
    t.begin(u"Shipment::CsmRecomputeCpRcvs", u"selected=" + num(rcvPanel.selectedCount()) + u"/" +
                                                 num(static_cast<int64_t>(rcvPanel.units.size())));
    // The old units, article scope and order context are dropped before the new cut is bound.
    load.clearStopWarnings();
    load.unbindAll();
    load.articleScope = ArtJeList();
    load.clearOrderContext();
    // qActive has already checked that orderSheet is not null.
    OrderCut cooked = cookMarkedCut(rcvPanel, *rcvPanel.orderSheet);
    const int32_t best = cooked.packIndex(kLargestPack);
    const int64_t loaded = best < 0 ? 0 : cooked.pack(best).vfr();
    // Done before the move on the next line, while cooked still holds its packs.
    rcvPanel.setLoadedVolumes(bestOrderList(cooked, best));
    OrderCut& cut = registerOrderCut(std::move(cooked));
    load.setOrderCut(&cut);
    std::map<Rp, std::map<int32_t, int32_t>> sets;
    // The cut's article keys are narrowed to int32 to fit the load's section-set map.
    for (const auto& [rp, quantities] : cut.rpManulToLoad())
        for (const auto& [ja, n] : quantities) sets[rp][static_cast<int32_t>(ja)] = n;
    load.setSectionSets(sets);
    load.ctr = cut.ctr;
    // Only a real pack is applied and records the current page; with no pack the shipment is
    // marked as having no load.
    if (best >= 0) {
        UseOrderPackIndex(best);
        qHasCtrLoad = true;
        pageId = theCurrentPageId;
    } else {
        qHasCtrLoad = false;
    }
    t.end(u"qHasCtrLoad=" + yesNoText(qHasCtrLoad) + u", loadedM3=" + m3Text(loaded, 2) + u", targetM3=" +
          m3Text(target, 2) + u", " + rcvUnitsText(rcvPanel));
    t.close();
    return qHasCtrLoad;
}

OrderCut& Shipment::chooseOrderCut(OrderSheet& sheet) {
    rcvPanel.clear();
    // The selection needs the setting and at least two keys; the keys are copied into a vector to
    // build the route points.
    if (theSettings.shipmentReq.cpRcvAutoSelect.value && sheet.rcvKeys.size() >= 2) {
        const RoutePoints rp(std::vector<RcvUnitKey>(sheet.rcvKeys.begin(), sheet.rcvKeys.end()));
        // Only the CP section-sequence mode builds a panel; other modes fall through to the plain
        // cut.
        if (rp.mode == kCpMode) {
            orderRcvUnits(rcvPanel, sheet, 0);
            if (rcvPanel.units.size() > kMaxCpRcvUnits) {
                // Every receiver the loop adds costs a cook of the whole cut
                // so far: past this count the selection would run for minutes.
                const WStr text = u"Shipment::CsmMake failed: a CP order may name at most " +
                                  num(static_cast<int64_t>(kMaxCpRcvUnits)) + u" receivers; this one names " +
                                  num(static_cast<int64_t>(rcvPanel.units.size())) + u".";
                // Cleared before throwing, so the panel does not keep the oversized unit list.
                rcvPanel.clear();
                debugLog(text);
                throw std::runtime_error(wstrToUtf8(text));
            }
            // One unit means all keys belong to one receiver, for example a receiver and its E
            // twin; that case clears the panel and takes the plain cut.
            if (rcvPanel.units.size() > 1) return CpRcvSelect(rcvPanel, sheet, metrics);
            rcvPanel.clear();
        }
    }
    // The cut over every key of the sheet, used whenever no selection ran.
    return OrderCut::make(sheet);
}
