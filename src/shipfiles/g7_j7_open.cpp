/*
 * Detects and opens G7 shipment files and J7 pallet files. Detection selects the first data sheet
 * under the language's names and compares A1 with the data tags. openG7File reads the saved cargo
 * specs and then reconciles saved article versions with the article master. It reads the container
 * row and placement lists in one guarded step before touching the shipment's name and load.
 * openPalletFile checks the tag and the version, reads the plan aside, and then rebuilds the load
 * from it. A refusal sets openError in the UI language and returns false.
 */
#include "shipfiles/g7_j7_open.h"

#include <optional>

#include "config/account_profile.h"
#include "core/debug_log.h"
#include "core/text.h"
#include "core/workbook_manifest.h"
#include "masterdata/saved_art_versions.h"
#include "masterdata/saved_cargo_sheets.h"
#include "masters/art_master.h"
#include "masters/ctr_master.h"
#include "masters/ctr_spec_master.h"
#include "shipfiles/file_data_tags.h"
#include "shipfiles/g7_payload.h"
#include "shipfiles/pallet_file.h"
#include "shipment/shipment.h"
#include "solver/skeleton/global_resets.h"
#include "workbook/exl.h"

namespace {

WStr uiText(const char16_t* zh, const char16_t* en) { return theAccountProfile.chineseUi ? WStr(zh) : WStr(en); }

std::vector<WStr> dataSheetNames() {
    // A Chinese UI tries "数据" and then "data". An English UI tries only "data", so a sheet named
    // "数据" is not found there.
    if (theAccountProfile.chineseUi) return {u"数据", u"data"};
    return {u"data"};
}

// A1 of the data sheet found by the candidates; empty when the workbook does
// not open or has no such sheet.
std::optional<WStr> dataSheetTag(const WStr& path, const std::vector<WStr>& candidates) {
    Exl book(ExlRef(path, 0));
    if (!book.isOpen() || !selectFirstSheetNamed(book, candidates)) return std::nullopt;
    return book.getText(0, 0);
}

std::vector<uint32_t> scopeList(const CtrLoad& load) {
    // Returns a copy of the scoped article list, or an empty list when the scope has none.
    return load.articleScope.arts != nullptr ? *load.articleScope.arts : std::vector<uint32_t>();
}

// The first container specification of the pallet's length, width and
// height, else of its length and width; -1 when none.
int32_t palletCtrSpec(const PltSpec& spec) {
    const CtrSpecMaster& specs = theCtrSpecMaster;
    // Both loops stop at the smaller of count and the vector's size.
    for (uint32_t j = 0; j < specs.count && j < specs.specs.size(); ++j) {
        const CtrSpec& s = specs.specs[j];
        if (s.lx == spec.x && s.lz == spec.z && s.ly == spec.hMax) return static_cast<int32_t>(j);
    }
    for (uint32_t j = 0; j < specs.count && j < specs.specs.size(); ++j) {
        const CtrSpec& s = specs.specs[j];
        if (s.lx == spec.x && s.lz == spec.z) return static_cast<int32_t>(j);
    }
    return -1;
}

}  // namespace

std::vector<WStr> g7DataSheetNames() { return dataSheetNames(); }

std::vector<WStr> palletDataSheetNames() { return dataSheetNames(); }

bool isG7File(const WStr& path) {
    const std::optional<WStr> tag = dataSheetTag(path, g7DataSheetNames());
    // A file written under either tag is recognised.
    return tag && (*tag == kG7ShipmentTag || *tag == kG7ShipmentTagAlt);
}

bool isPalletFile(const WStr& path) {
    const std::optional<WStr> tag = dataSheetTag(path, palletDataSheetNames());
    return tag && *tag == kJ7PltLoadPlanTag;
}

bool openG7File(Shipment& shipment, const WStr& path) {
    std::vector<Art> savedCargo;
    // Without the saved cargo sheet the open is refused before the master or the shipment changes.
    if (!readG7SavedCargoSpecs(path, savedCargo)) {
        shipment.openError = uiText(u"打开装箱文件失败：缺少 G7 产品资料表。",
                                    u"Open shipment failed: missing saved G7 cargo sheet.");
        return false;
    }
    shipment.savedArtVersions = collectG7SavedArtVersions(path);
    if (shipment.savedArtVersions.any()) debugLog(shipment.savedArtVersions.reportText());
    int32_t readTab = 0;
    // When no saved versions differ, articles new by code are appended to the master. Dependents
    // are recomputed only if something was appended.
    if (!shipment.savedArtVersions.any()) {
        if (theArtMaster.anyNewByCode(savedCargo)) {
            theArtMaster.appendNewByCode(savedCargo);
            cookArticleDependents();
        }
    } else {
        // A tab id is assigned when the shipment has none, so the tab-local versions have a tab to
        // apply to.
        if (shipment.tabId == 0) shipment.newTabId();
        if (!applyG7SavedArtVersions(path, shipment.savedArtVersions, shipment.tabId)) {
            shipment.openError = uiText(u"打开装箱文件失败：当前 masterdata 与保存文件不同，且 G7 "
                                        u"文件内保存的货物资料暂时不能全部切换为本标签页版本。",
                                        u"Open shipment failed: current masterdata differs from the saved G7 file and "
                                        u"the saved-cargo tab-local fallback could not apply all rows.");
            debugLog(u"Shipment open blocked: " + shipment.openError);
            return false;
        }
        // readTab stays 0 without saved versions. Otherwise the placement lists and the article
        // scope are read against this tab.
        readTab = shipment.tabId;
        shipment.openWarning = shipment.savedArtVersions.userWarningText();
        if (!shipment.openWarning.empty()) debugLog(u"Shipment open warning: " + shipment.openWarning);
    }

    Exl book(ExlRef(path, 0));
    if (!selectFirstSheetNamed(book, g7DataSheetNames())) {
        shipment.openError = uiText(u"打开装箱文件失败：缺少 G7 数据表。",
                                    u"Open shipment failed: missing saved G7 data sheet.");
        return false;
    }
    // The payload is read whole before anything is changed: a refused one
    // leaves the shipment's name and load and the container master as they
    // were.
    std::optional<CtrRow> saved;
    FlatLists lists;
    try {
        saved = readG7ContainerRow(book);
        lists = readG7PlacementLists(book, readTab);
    } catch (const G7PayloadError& e) {
        shipment.openError = uiText(u"打开装箱文件失败：G7 数据表中的装箱方案无效（", u"Open shipment failed: the saved G7 "
                                    u"loading plan is invalid (") +
                             utf8ToWStr(e.what()) + uiText(u"）。", u").");
        debugLog(u"Shipment open blocked: " + shipment.openError);
        return false;
    }
    // The name comes from C1 of the data sheet.
    shipment.setName(book.getText(0, 2));

    Ctr ctr;
    ctr.read(book, 1);
    if (saved) {
        // An identical container row in the master is reused. Otherwise the saved row is appended
        // as a runtime row and the master synced. The spec is set only for a row index inside the
        // master.
        int32_t row = theCtrMaster.findSameRow(*saved);
        if (row < 0) {
            row = theCtrMaster.appendRuntimeRow(*saved);
            ctrMasterSync();
        }
        if (row >= 0 && static_cast<uint32_t>(row) < theCtrMaster.count)
            ctr.setSpec(theCtrMaster.rows[static_cast<size_t>(row)].jCtrSpec);
    }

    shipment.load.clear();
    shipment.load.ctr = ctr;
    shipment.load.flatLists = std::move(lists);
    shipment.load.refreshArticleScope(readTab);
    // The container's requests are the per-article counts found in the flat lists.
    JnMap counts = flatLoadNcpByJa(shipment.load.flatLists);
    shipment.load.ctrLit.setRequests(std::vector<JnMap>{counts});
    shipment.qHasCtrLoad = flatListsHasLoad(shipment.load.flatLists);
    shipment.load.ctrLit.syncArticles(scopeList(shipment.load));
    // Cached views of the previous load are discarded.
    shipment.load.viewCache.reset();
    return true;
}

bool openPalletFile(Shipment& shipment, const WStr& path) {
    Exl book(ExlRef(path, 0));
    WorkbookManifest::read(book);
    if (!selectFirstSheetNamed(book, palletDataSheetNames())) {
        shipment.openError = uiText(u"打开打托文件失败：缺少 J7 数据表。",
                                    u"Open pallet file failed: missing J7 data sheet.");
        return false;
    }
    if (book.getText(0, 0) != kJ7PltLoadPlanTag) {
        shipment.openError = uiText(u"打开打托文件失败：数据表不是 J7 打托格式。",
                                    u"Open pallet file failed: data sheet is not J7 pallet format.");
        return false;
    }
    // B1 must hold version 1.
    if (book.getUInt(0, 1) != 1) {
        shipment.openError = uiText(u"打开打托文件失败：暂不支持此 J7 数据版本。",
                                    u"Open pallet file failed: unsupported J7 data version.");
        return false;
    }
    // Name and plan are read aside: a file without a pallet load leaves the
    // shipment as it was.
    const WStr name = book.getText(0, 2);
    PltLoadPlan plan = readJ7PltLoadPlan(book);
    if (plan.isEmpty()) {
        shipment.openError = uiText(u"打开打托文件失败：文件中没有打托方案。",
                                    u"Open pallet file failed: no pallet load plan was saved.");
        return false;
    }
    shipment.setName(name);
    shipment.pltPlan = std::move(plan);

    shipment.load.clear();
    // Without a matching container spec, the load keeps the container it was cleared to.
    const int32_t j = palletCtrSpec(shipment.pltPlan.spec);
    if (j >= 0) {
        const int32_t cap = shipment.pltPlan.spec.weightCap;
        // A weight cap of 0 or less falls back to CtrLoad::kDefaultWeight.
        Ctr ctr(j, cap > 0 ? cap : CtrLoad::kDefaultWeight, 0);
        ctr.setHeightOverride(shipment.pltPlan.spec.hMax);
        shipment.load.ctr = ctr;
    }
    // The pallet load lives in baMap; flat lists are emptied.
    shipment.load.baMap = shipment.pltPlan.displayBaMap();
    shipment.load.flatLists.clear();

    // The requests are the plan's SKU quantities summed per article. The article list follows the
    // map's order.
    const JnMap counts = artQtyFromSkuQty(shipment.pltPlan.qtyBySku());
    shipment.load.ctrLit.setRequests(std::vector<JnMap>{counts});
    // The plan was checked to be non-empty, so a load is always present here.
    shipment.qHasCtrLoad = true;
    std::vector<uint32_t> arts;
    for (const auto& [ja, n] : counts) arts.push_back(ja);
    shipment.load.ctrLit.syncArticles(arts);
    shipment.load.setArticleScope(arts);
    // The refresh comes last, after the container, baMap, requests and scope are all set.
    shipment.load.refreshAfterEdit();
    return true;
}
