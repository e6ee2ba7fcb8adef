/*
 * Checks a saved shipment workbook and then loads it into an existing Shipment. G7 files and J7
 * pallet files are dispatched to their own readers first; every other open runs checkShipmentFile,
 * then reads the name and ship day, reconciles saved article versions, compares the container
 * (H7), reads the load, rebuilds light requests, restores the order context, and resets baseline
 * and history. Every refusal sets openError and returns false before the load is read, while
 * remarks accumulate in openWarning through addOpenWarning. The order choice in the options
 * decides the tab the load is read into, whether the baseline is cleared and whether a save-as is
 * forced.
 */
#include "shipfiles/shipment_open.h"

#include <exception>
#include <stdexcept>
#include <utility>

#include "config/account_profile.h"
#include "core/debug_log.h"
#include "core/id_count.h"
#include "core/text.h"
#include "core/workbook_manifest.h"
#include "masterdata/saved_art_versions.h"
#include "masters/saved_ctr.h"
#include "shipfiles/g7_j7_open.h"
#include "shipfiles/file_manifest.h"
#include "shipfiles/order_context_restore.h"
#include "shipment/shipment.h"
#include "workbook/exl.h"

namespace {

WStr uiText(const char16_t* zh, const char16_t* en) { return theAccountProfile.chineseUi ? WStr(zh) : WStr(en); }

void logBlocked(const WStr& message) { debugLog(u"Shipment open blocked: " + message); }

// The manifest of a unit-load shipment written by this system.
bool isVamoShipmentManifest(const WorkbookManifest& manifest) {
    return manifest.isKind(u"Shipment", u"VAMO", u"UnitLoad");
}

// The first cell whose whole text is "发货日" (rows and columns 0..100) of
// the first sheet; the date in the cell to its right. 0 without the label.
int32_t savedShipDay(const WStr& path) {
    // Sheet 0 is searched for an exact match on the label, not containment.
    Exl book(ExlRef(path, 0));
    const ExlPos label = book.findCellExact(u"发货日", 100, 100);
    if (label.isUnset()) return 0;
    return book.getDate(label.row, label.col + 1);
}

// Per section, the article counts the load's units hold, as light requests.
std::vector<JnMap> sectionRequests(const CtrLoad& load) {
    std::vector<JnMap> out;
    // Produces one map per section in section order; counts of the same article within a section
    // are summed under its uint32_t key.
    for (const auto& section : load.ncpByJaPerSection()) {
        JnMap map;
        for (const auto& [ja, n] : section) map[static_cast<uint32_t>(ja)] += n;
        out.push_back(std::move(map));
    }
    return out;
}

}  // namespace

std::vector<WStr> shipmentDataSheetNames() {
    if (theAccountProfile.isH7 || theAccountProfile.isJ7) return {u"data", u"数据"};
    return {u"data"};
}

ShipmentFileCheck checkShipmentFile(const WStr& path) {
    ShipmentFileCheck check;
    Exl book(ExlRef(path, 0));
    if (!book.isOpen()) {
        check.error = uiText(u"打开装箱文件失败：无法读取此 Excel 文件。",
                             u"Open shipment failed: this Excel file could not be read.");
        logBlocked(check.error);
        return check;
    }
    const bool unitLoad = theAccountProfile.isUnitLoad;
    // The version check applies only to unit-load accounts whose manifest is of the VAMO shipment
    // kind; other manifests pass without one.
    if (unitLoad) {
        const WorkbookManifest manifest = WorkbookManifest::read(book);
        if (isVamoShipmentManifest(manifest)) {
            uint32_t version = 1;
            if (!manifest.shipmentDataFormatVersion(version)) {
                check.error = uiText(u"打开装箱文件失败：文件格式版本标记无效。",
                                     u"Open shipment failed: the file-format version marker is invalid.");
                logBlocked(check.error);
                return check;
            }
            // Versions 1 to 4 pass, so a file of version 5 is blocked. Its log line names the
            // version number instead of the user message.
            if (version > 4) {
                check.error =
                    uiText(u"打开装箱文件失败：此文件由更新版本的Halvoran装箱软件保存，请先升级软件。",
                           u"Open shipment failed: this file was saved by a newer Halvoran version. Upgrade the "
                           u"application first.");
                debugLog(u"Shipment open blocked: unsupported VAMO shipment data format " +
                         utf8ToWStr(std::to_string(version)));
                return check;
            }
        }
    }
    // The first candidate name that any sheet contains wins, and its first matching sheet is the
    // data sheet.
    for (const WStr& name : shipmentDataSheetNames()) {
        const std::vector<int32_t> found = book.sheetsNamed(name);
        if (!found.empty()) {
            check.dataSheet = found.front();
            break;
        }
    }
    if (check.dataSheet < 0) {
        // Sheet 0 is inspected only to tell an order file apart from a file that is not a shipment
        // file at all.
        book.selectSheetIndex(0);
        check.error = isOrderSheet(book)
                          ? uiText(u"打开装箱文件失败：这是订单文件，请使用“按订单文件装箱”导入。",
                                   u"Open shipment failed: this is an order file. Use Load by Order File.")
                          : uiText(u"打开装箱文件失败：没有找到 data 工作表，此文件不是Halvoran保存的装箱文件。",
                                   u"Open shipment failed: data sheet was not found. This is not a saved Halvoran "
                                   u"shipment file.");
        logBlocked(check.error);
        return check;
    }
    // Non-unit-load files end here with qHasSavedOrders false.
    if (!unitLoad) return check;
    const WorkbookManifest manifest = WorkbookManifest::read(book);
    uint32_t version = 1;
    // From format version 2 the manifest's SavedOrderContext marker decides. Anything other than
    // "0" counts as having orders, but only "0" and "1" are valid, so a marker of "2" yields true
    // together with an orderContextError.
    if (isVamoShipmentManifest(manifest) && manifest.shipmentDataFormatVersion(version) && version >= 2) {
        const WStr marker = manifest.value(u"SavedOrderContext");
        check.qHasSavedOrders = marker != u"0";
        if (marker != u"0" && marker != u"1")
            check.orderContextError = uiText(u"打开装箱文件失败：文件中的订单信息标记无效。",
                                             u"Open shipment failed: the saved order-context marker is invalid.");
        return check;
    }
    // Older or non-manifest files count as having saved orders when the orders sheet has data in
    // cell (1, 0).
    const std::vector<int32_t> orders = book.sheetsNamed(u"orders");
    if (!orders.empty()) {
        book.selectSheetIndex(orders.front());
        check.qHasSavedOrders = book.hasData(1, 0);
    }
    return check;
}

void addOpenWarning(Shipment& shipment, const WStr& text) {
    if (!shipment.openWarning.empty()) shipment.openWarning += u"\n";
    shipment.openWarning += text;
    debugLog(u"Shipment open warning: " + text);
}

bool openShipment(Shipment& shipment, const WStr& path) { return openShipment(shipment, path, ShipmentOpenOptions{}); }

bool openShipment(Shipment& shipment, const WStr& path, const ShipmentOpenOptions& options) {
    const AccountProfile& profile = theAccountProfile;
    // Outcomes and saved versions from a previous open are cleared first, so nothing stale remains
    // after a refusal.
    shipment.openError.clear();
    shipment.openWarning.clear();
    shipment.savedArtVersions = SavedArtVersions();

    if (profile.isG7) {
        if (isG7File(path)) return openG7File(shipment, path);
        shipment.openError = uiText(u"打开装箱文件失败：此文件不是Halvoran装箱 G7 保存的装箱文件。",
                                    u"Open shipment failed: this is not a shipment file saved by the English "
                                    u"Halvoran G7.");
        logBlocked(shipment.openError);
        return false;
    }
    // A J7 file that is not a pallet file continues on the common unit-load and H7 path.
    if (profile.isJ7 && isPalletFile(path)) return openPalletFile(shipment, path);

    const ShipmentFileCheck check = checkShipmentFile(path);
    shipment.openError = check.error;
    if (!shipment.openError.empty()) return false;
    // An invalid order-context marker blocks only a strict open that does not ignore orders (order
    // choice 2).
    if (options.orderChoice != 2 && options.qStrict()) {
        shipment.openError = check.orderContextError;
        if (!shipment.openError.empty()) return false;
    }

    WStr savedName;
    {
        // A data sheet named in the workbook whose part cannot be read holds
        // no plan to open: the file is refused, not read as an empty load.
        Exl book(ExlRef(path, check.dataSheet));
        if (!book.isOpen()) {
            shipment.openError = uiText(u"打开装箱文件失败：无法读取此 Excel 文件。",
                                        u"Open shipment failed: this Excel file could not be read.");
            logBlocked(shipment.openError);
            return false;
        }
        savedName = book.getText(0, 0);
    }
    // The name is assigned only after the data sheet has been read successfully. The ship day
    // comes from sheet 0, and 0 means no label was found.
    shipment.dayShipment = savedShipDay(path);
    shipment.shipmentName = std::move(savedName);

    const bool h7 = profile.isH7;
    const bool unitLoad = profile.isUnitLoad;
    shipment.savedArtVersions =
        h7 ? collectH7SavedArtVersions(path) : collectVamoSavedArtVersions(path, options.orderChoice == 0);
    int32_t readTab = 0;
    if (shipment.savedArtVersions.any()) {
        debugLog(shipment.savedArtVersions.reportText());
        // Saved article versions are applied tab-locally, so a tab id is created when none exists,
        // and the load is then read against that tab.
        if (shipment.tabId == 0) shipment.newTabId();
        const bool applied = h7 ? applyH7SavedArtVersions(path, shipment.savedArtVersions, shipment.tabId)
                                : applyVamoSavedArtVersions(path, shipment.savedArtVersions, shipment.tabId);
        if (!applied) {
            shipment.openError =
                h7 ? uiText(u"打开装箱文件失败：当前 masterdata 与保存文件不同，且 H7 "
                            u"文件内保存的货物资料暂时不能全部切换为本标签页版本。",
                            u"Open shipment failed: current masterdata differs from the saved H7 file and "
                            u"the saved-article tab-local fallback could not apply all rows.")
                   : uiText(u"打开装箱文件失败：当前 masterdata "
                            u"与保存文件不同，且文件内保存的产品资料暂时不能全部切换为本标签页版本。",
                            u"Open shipment failed: current masterdata differs from the saved file and the "
                            u"saved-article tab-local fallback could not apply all rows.");
            logBlocked(shipment.openError);
            return false;
        }
        readTab = shipment.tabId;
        // Assignment is used here because openWarning is still empty at this point; later remarks
        // append to it.
        shipment.openWarning = shipment.savedArtVersions.userWarningText();
        if (!shipment.openWarning.empty()) debugLog(u"Shipment open warning: " + shipment.openWarning);
    }

    if (h7) {
        const ContainerCheck ctrCheck = ContainerCheck::fromFile(path);
        if (ctrCheck.qDiffers()) {
            debugLog(ctrCheck.reportText());
            const WStr warning = ctrCheck.warningText();
            if (!warning.empty()) addOpenWarning(shipment, warning);
        }
    }

    // A replacement or ignore open on a unit-load account also reads into its own tab, even when
    // no saved versions applied.
    if (unitLoad && options.orderChoice != 0) {
        if (shipment.tabId == 0) shipment.newTabId();
        readTab = shipment.tabId;
    }
    // readTab stays 0 unless one of the two tab cases above set it.
    shipment.load.readFile(path, readTab);
    // The reopened plan is the shipment's load as a compute leaves it.
    shipment.qHasCtrLoad = !shipment.load.baMap.empty();
    shipment.load.ctrLit.setRequests(sectionRequests(shipment.load));

    // The order context is restored for every open except a unit-load open that ignores orders. A
    // false result is only logged, and the open carries on with the loaded plan alone.
    if (!(unitLoad && options.orderChoice == 2)) {
        if (!restoreOrderContext(shipment, path, options))
            debugLog(u"Shipment open: saved order context not restored; using loaded-only fallback");
    }
    // Without an order cut, a unit-load article scope is rebuilt from the tab; the lights always
    // follow the scope afterwards.
    if (unitLoad && !shipment.load.qOrderCut()) shipment.load.refreshArticleScope(shipment.tabId);
    shipment.load.syncLightsToScope();

    shipment.recordUnusedOrderBaseline();
    // The baseline just recorded is discarded for a replacement or ignore open, or when the saved
    // orders were confirmed. History gains an entry only when it is empty.
    if (options.orderChoice != 0 || options.savedChoice == 1) shipment.baseline.clear();
    if (shipment.history.empty()) shipment.pushHistory();

    if (unitLoad && options.orderChoice != 0) {
        // With no saved path, the next saveFile falls back to defaultSavePath, so the opened file
        // itself is not overwritten.
        shipment.savedPath.clear();
        shipment.qSaveAsRequired = 2;
    }
    if (unitLoad && shipment.load.qOrderCut() && options.qStrict()) {
        int64_t unbound = 0;
        // For example, unbound counts of 3 and 2 give a warning that starts with 5. Sums of 0 add
        // no warning.
        for (const auto& [ja, n] : shipment.load.unboundNcpByJa()) unbound += n;
        if (unbound > 0)
            addOpenWarning(shipment,
                           intText(static_cast<int32_t>(unbound), false, 1) +
                               uiText(u"件已装货物未匹配到订单，仍保留在装箱方案中，可通过货数装箱或手动调整处理。",
                                      u" loaded pieces have no matching orders. They remain in the loading plan for "
                                      u"ANB or manual adjustment."));
    }
    return true;
}

bool openShipmentNamingFile(Shipment& shipment, const WStr& path) {
    try {
        return openShipment(shipment, path);
    } catch (const std::exception& e) {
        const WStr text = utf8ToWStr(e.what());
        // A text that already names the path is rethrown unchanged; any other text is wrapped so
        // that the message names the file.
        if (!path.empty() && text.find(path) != WStr::npos) throw;
        throw std::runtime_error(wstrToUtf8(shipmentOpenFailureText(path, text)));
    }
}

WStr openShipmentOrFailureLine(Shipment& shipment, const WStr& path) {
    try {
        // A false result without an exception is reported from shipment.openError.
        if (openShipmentNamingFile(shipment, path)) return WStr();
    } catch (const std::exception& e) {
        // A plan that cannot be read fails the open as a refused file does;
        // the text names the file.
        return u"[VuziCli] " + utf8ToWStr(e.what());
    }
    return shipmentOpenFailureLine(path, shipment.openError);
}

WStr shipmentOpenFailureText(const WStr& path, const WStr& openError) {
    // For example, an English error followed by " File: " and the path as given.
    return openError + uiText(u"文件：", u" File: ") + path;
}

WStr shipmentOpenFailureLine(const WStr& path, const WStr& openError) {
    return u"[VuziCli] " + shipmentOpenFailureText(path, openError);
}
