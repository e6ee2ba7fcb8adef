#include "shipfiles/shipment_save.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "config/account_profile.h"
#include "config/settings.h"
#include "core/length.h"
#include "core/text.h"
#include "drawing/custom_sheets.h"
#include "drawing/load_figures.h"
#include "masterdata/error_texts.h"
#include "masterdata/saved_art_specs.h"
#include "masterdata/saved_cargo_sheets.h"
#include "masterdata/saved_orders.h"
#include "masters/art_master.h"
#include "masters/ctr_master.h"
#include "masters/ctr_spec.h"
#include "masters/saved_ctr.h"
#include "orders/order_cut.h"
#include "orders/order_report.h"
#include "orders/order_sheet.h"
#include "platform/path_text.h"
#include "session/replay_capture.h"
#include "shipfiles/file_manifest.h"
#include "shipfiles/g7_workbook.h"
#include "shipfiles/load_plan_sheet.h"
#include "shipfiles/pallet_file.h"
#include "shipfiles/plan_files.h"
#include "shipment/shipment.h"
#include "workbook/builtin_workbooks.h"
#include "workbook/exl.h"

namespace {

namespace fs = std::filesystem;

WStr pick(const char16_t* zh, const char16_t* en) { return theAccountProfile.chineseUi ? WStr(zh) : WStr(en); }

// Something exists at the path; a lookup that fails counts as nothing.
bool somethingAt(const WStr& path) {
    std::error_code ec;
    const bool there = fs::exists(pathFromText(path), ec);
    return !ec && there;
}

size_t fileNameStart(const WStr& path) {
    const size_t slash = path.find_last_of(u"/\\");
    return slash == WStr::npos ? 0 : slash + 1;
}

[[noreturn]] void throwSaveFailure(const Exl& book, const WStr& path, const char16_t* prefixZh,
                                   const char16_t* prefixEn) {
    const WStr reason = book.hasWriter() ? book.writerError() : WStr();
    throwRuntimeError(shipmentSaveErrorText(prefixZh, prefixEn, path, reason));
}

std::vector<std::pair<uint32_t, int32_t>> loadedRows(const CtrLoad& load) {
    std::vector<std::pair<uint32_t, int32_t>> rows;
    for (const auto& [row, pieces] : load.loadedJos()) rows.emplace_back(static_cast<uint32_t>(row), pieces);
    return rows;
}

// The articles a unit-load workbook saves: the load's article scope, plus
// the article of every order row when the load belongs to an order cut;
// ascending, each once.
std::vector<int32_t> savedArticles(const CtrLoad& load) {
    std::set<int32_t> jas;
    if (load.articleScope.arts != nullptr)
        for (uint32_t ja : *load.articleScope.arts) jas.insert(static_cast<int32_t>(ja));
    if (load.qOrderCut() && load.orderCut->sheet != nullptr)
        for (const OrderRow& row : load.orderCut->sheet->rows)
            if (row.ja >= 0) jas.insert(row.ja);
    return {jas.begin(), jas.end()};
}

// The order sheets of a load in a valid order cut; the map the "orders"
// sheet returns (order row -> saved row) for the data sheet.
std::map<int32_t, int32_t> writeOrderSheets(Exl& book, const Shipment& shipment) {
    std::map<int32_t, int32_t> rowMap;
    const CtrLoad& load = shipment.load;
    if (load.orderCut == nullptr || !load.orderCut->qValid()) return rowMap;
    const OrderSheet& sheet = *load.orderCut->sheet;
    const std::vector<std::pair<uint32_t, int32_t>> loaded = loadedRows(load);
    const std::map<int32_t, int32_t> unbound = load.unboundNcpByJa();

    book.selectSheetIndex(book.sheetIndexOf(u"orders"));
    for (const auto& [row, position] :
         writeLoadedOrdersReport(sheet, book, loaded, unbound, shipment.dayShipment, false))
        rowMap[static_cast<int32_t>(row)] = position;

    if (theAccountProfile.isForp || theAccountProfile.isGort) {
        book.selectSheetIndex(book.sheetIndexOf(u"OrderUsage"));
        writeOrderUsage(sheet, book, loaded);
    }
    if (theSettings.zxtEmf.qOrderLoaded.value) {
        book.selectSheet(u"OrderLoaded");
        writeLoadedOrdersReport(sheet, book, loaded, unbound, shipment.dayShipment, true);
    }
    return rowMap;
}

}  // namespace

WStr shipmentSaveErrorText(const WStr& prefixZh, const WStr& prefixEn, const WStr& path, const WStr& reason) {
    const bool zh = theAccountProfile.chineseUi;
    WStr text = (zh ? prefixZh : prefixEn) + (zh ? u"\n文件：" : u"\nFile: ") + path;
    if (!reason.empty()) text += (zh ? u"\n原因：" : u"\nReason: ") + reason;
    return text;
}

WStr copySuffix(int32_t n) {
    const WStr digits = utf8ToWStr(std::to_string(n));
    return n >= 0 && n < 10 ? u"_0" + digits : u"_" + digits;
}

std::pair<WStr, WStr> splitShipmentFileName(const WStr& path) {
    const WStr name = path.substr(fileNameStart(path));
    static const WStr kShipmentExt = u".mrwd.xlsx";
    if (name.size() >= kShipmentExt.size() && name.compare(name.size() - kShipmentExt.size(), WStr::npos, kShipmentExt) == 0)
        return {name.substr(0, name.size() - kShipmentExt.size()), kShipmentExt};
    const size_t dot = name.rfind(u'.');
    const bool onlyDots = name.find_first_not_of(u'.') == WStr::npos;
    if (dot == WStr::npos || dot == 0 || onlyDots) return {name, kShipmentExt};
    return {name.substr(0, dot), name.substr(dot)};
}

WStr firstFreeShipmentPath(const WStr& path) {
    if (path.empty()) return path;
    if (!somethingAt(path)) return path;
    const auto [stem, extension] = splitShipmentFileName(path);
    const WStr folder = path.substr(0, fileNameStart(path));
    for (int32_t n = 2; n <= 99999; ++n) {
        const WStr candidate = folder + stem + copySuffix(n) + extension;
        if (!somethingAt(candidate)) return candidate;
    }
    return path;
}

namespace {

// A free name beside target for the new workbook while it is written: the
// target's file name + ".tmp_" + n + ".xlsx" (the workbook layer opens .xlsx
// names only). Empty when none of n = 1 .. 99,999 is free.
fs::path newWorkbookSibling(const fs::path& target) {
    const std::string file = target.filename().string();
    for (int n = 1; n <= 99999; ++n) {
        const fs::path candidate = target.parent_path() / (file + ".tmp_" + std::to_string(n) + ".xlsx");
        std::error_code ec;
        if (fs::symlink_status(candidate, ec).type() == fs::file_type::not_found) return candidate;
    }
    return {};
}

// A new workbook of one sheet, written by write and saved at path: the
// workbook is made under a name of its own beside path and saved over path
// in one atomic step, so that path keeps what it held until the save
// succeeds, and the made file is removed whatever happens. False, with
// nothing written, when path is no .xlsx name, names something that is not
// a regular file, or the workbook cannot be made. What write throws goes on.
bool saveNewWorkbook(const WStr& path, const WStr& firstSheetName, const std::function<void(Exl&)>& write) {
    const WStr extension = extAfterLastDot(path);
    if (extension != u"xlsx" && extension != u"XLSX") return false;
    const fs::path target = pathFromText(path);
    std::error_code ec;
    const fs::file_status standing = fs::status(target, ec);
    if (fs::exists(standing) && !fs::is_regular_file(standing)) return false;
    const fs::path made = newWorkbookSibling(target);
    if (made.empty() || !Exl::createNew(pathText(made), firstSheetName)) return false;
    struct Remove {
        const fs::path& file;
        ~Remove() {
            std::error_code ignored;
            fs::remove(file, ignored);
        }
    } remove{made};
    Exl book(ExlRef(pathText(made), 0));
    book.setPath(path);
    write(book);
    return true;
}

}  // namespace

WStr h7ArticlesSheetName() { return pick(u"货物规格", u"artnos"); }

WStr saveFile(Shipment& shipment) {
    return saveFileTo(shipment, shipment.savedPath.empty() ? defaultSavePath(shipment) : shipment.savedPath);
}

WStr defaultSavePath(const Shipment& shipment) { return basePath(shipment) + u".mrwd.xlsx"; }

WStr saveFileTo(Shipment& shipment, const WStr& path) {
    if (path.empty()) return WStr();
    const AccountProfile& profile = theAccountProfile;

    if (profile.isG7) {
        const bool saved = saveNewWorkbook(path, pick(u"货物清单", u"Load Plan"), [&](Exl& book) {
            writeG7Sheets(book, shipment);
            if (!book.save()) throwSaveFailure(book, path, kShipmentSavePrefixZh, kShipmentSavePrefixEn);
        });
        return saved ? path : WStr();
    }

    if (profile.isJ7) {
        if (shipment.pltPlan.pltLoads.empty()) return WStr();
        const bool saved = saveNewWorkbook(path, palletSheetName(0), [&](Exl& book) {
            for (size_t i = 0; i < shipment.pltPlan.pltLoads.size(); ++i)
                writeJ7PalletSheet(book, shipment, static_cast<int32_t>(i));
            writeJ7DataSheet(book, shipment);
            writeJ7PltLoadPlanManifest(book, shipment);
            if (!book.save()) throwSaveFailure(book, path, kPalletSavePrefixZh, kPalletSavePrefixEn);
        });
        return saved ? path : WStr();
    }

    // Unit-load and H7: the account's template, written to the path.
    const WStr templatePath = resolveWorkbookTemplate(profile.shipmentTemplatePath);
    captureReplayInput(templatePath, u"shipment_template");
    const ExlRef templateRef(templatePath, 0);
    requireSaveTemplate(templateRef, u"装箱图模板", u"shipment template");
    Exl book(templateRef);
    if (profile.isUnitLoad && book.sheetCount() < 3)
        throwRuntimeError(missingSheetText(templateRef, u"装箱图模板", u"shipment template", u"sheet 1/2/3"));
    book.setPath(path);

    book.selectSheetIndex(0);
    writeLoadPlanSheets(shipment, book);

    book.selectSheetIndex(1);
    book.setText(0, 0, manifestShipmentId(shipment.name()));

    if (profile.isH7) {
        book.selectSheet(h7ArticlesSheetName());
        std::vector<int32_t> jas;
        for (const auto& [ja, pieces] : ncpByJa(shipment.load)) jas.push_back(static_cast<int32_t>(ja));
        writeH7ArtsSheet(book, theArtMaster.arts, jas, kUnitMm);
        WStr containersSheet;
        const int32_t row = shipment.load.ctr.spec().jRow;
        if (row >= 0 && row < static_cast<int32_t>(theCtrMaster.rows.size())) {
            writeCtrSheet(book, theCtrMaster.row(row));
            containersSheet = book.currentSheetName();
        }
        writeH7ShipmentManifest(book, shipment.name(), containersSheet);
    }

    WStr articlesSheet;
    if (profile.isUnitLoad) {
        book.selectSheet(u"artnos");
        articlesSheet = book.currentSheetName();
        writeVamoArtsSheet(book, theArtMaster.arts, savedArticles(shipment.load));
    }

    if (profile.isGort) writeCargoListSheet(shipment, book);

    const std::map<int32_t, int32_t> rowMap = writeOrderSheets(book, shipment);
    shipment.load.write(book, rowMap);

    if (profile.isUnitLoad) writeVamoShipmentManifest(book, shipment, articlesSheet);

    if (!book.save()) throwSaveFailure(book, path, kShipmentSavePrefixZh, kShipmentSavePrefixEn);
    return path;
}
