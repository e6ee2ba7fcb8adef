// Writes the customer accounts' shipment workbooks "saved by an earlier
// release". Each shipment is computed from an order and saved as today's
// program saves it, then made what the earlier release wrote: the manifest
// sheet "_mrwd_meta" is left out and the data sheet carries the shipment's
// name in A1.
//
// - data/quav/TKPA47215.xlsx: the shipment of
//   data/quav/orders/one-container.xlsx, whose saved articles list one more
//   article that the current master data no longer holds, "00718469" (its
//   number kept as text with its leading zeros);
// - data/forp/compat/*.mrwd.xls and data/gort/compat/*.mrwd.xls: small
//   shipments of the accounts' own articles (orders described below) in the
//   legacy binary format (BIFF8 in an OLE2 file), two of them with their
//   blocks in the legacy rows instead of one payload row per block;
// - tests/fixtures/saved_order_snapshot/forp_v2.mrwd.xlsx: a forp shipment of
//   the compact version-2 form (manifest "ShipmentDataFormatVersion" "2",
//   "SavedOrderContext" "1" and its "OrderRPs"), saved on the small-floor
//   test world: one order row of article 30402246, 6 pallets of 4 pieces,
//   all 6 loaded;
// - tests/fixtures/saved_order_snapshot/quav_4500261208.mrwd.xlsx: a quav
//   shipment on the small-floor test world, saved, reopened with a
//   replacement order of 58 rows and saved again: 68 loaded units, 21 pieces
//   of article 20355028 and 60 of 30320806, the store's transfer units in
//   section 1 and the others in section 0, every order used up.
//
// Usage: vuzi_legacy_shipments <project folder>
// The account boots from <project folder>/data; the run works in a scratch
// folder below the system's temporary folder, removed afterwards.
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <exception>
#include <filesystem>
#include <pugixml.hpp>
#include <sstream>
#include <stdexcept>
#include <string>

#include "config/account_profile.h"
#include "core/text.h"
#include "core/date.h"
#include "load/rcv_unit_key.h"
#include "masterdata/boot.h"
#include "masters/art_master.h"
#include "orders/order_cut.h"
#include "orders/order_sheet.h"
#include "shipfiles/shipment_open.h"
#include "selftest/order_edit_fixtures.h"
#include "selftest/saved_order_fixtures.h"
#include "selftest/test_worlds.h"
#include "solver/stacks/ue_master.h"
#include "platform/console.h"
#include "platform/path_text.h"
#include "shipfiles/shipment_save.h"
#include "shipment/shipment.h"
#include "solver/solver_start_up.h"
#include "solver/skeleton/ba_payload.h"
#include "workbook/biff_test_writer.h"
#include "workbook/exl.h"
#include "workbook/exl_ref.h"
#include "workbook/zip/atomic_save.h"
#include "workbook/xlsx/xlsx_reader.h"
#include "workbook/zip/zip_archive.h"

namespace fs = std::filesystem;

namespace {

// 2024-01-01 00:00:00, the entry time of every generated workbook.
constexpr std::time_t kEntryTime = 1704067200;

void require(bool holds, const std::string& what) {
    if (!holds) throw std::runtime_error(what);
}

std::string xmlText(const pugi::xml_document& doc) {
    std::ostringstream out;
    doc.save(out, "", pugi::format_raw, pugi::encoding_utf8);
    return out.str();
}

// Every part of the package, the sheet of the given name taken out: its
// entry in the workbook, its relationship, its content type and its part.
ZipPartMap partsWithoutSheet(const fs::path& package, const std::string& sheetName) {
    ZipArchive archive;
    WStr error;
    require(zipOpenFile(archive, package, error), "the saved shipment should open as a package");
    ZipPartMap parts;
    for (uint64_t i = 0; i < zipEntryCount(archive); ++i) {
        std::string name;
        bool folder = false;
        require(zipEntryInfo(archive, i, name, folder), "the saved shipment's entries should list");
        if (folder) continue;
        std::vector<uint8_t> bytes;
        require(zipReadPart(archive, name, bytes, error), "the saved shipment's part " + name + " should read");
        parts[name] = std::string(bytes.begin(), bytes.end());
    }

    pugi::xml_document workbook;
    require(workbook.load_string(parts.at("xl/workbook.xml").c_str()), "xl/workbook.xml should parse");
    pugi::xml_node sheets = workbook.child("workbook").child("sheets");
    std::string relId;
    for (pugi::xml_node sheet : sheets.children("sheet")) {
        if (sheetName != sheet.attribute("name").value()) continue;
        relId = sheet.attribute("r:id").value();
        sheets.remove_child(sheet);
        break;
    }
    require(!relId.empty(), "the saved shipment should hold the sheet " + sheetName);
    parts["xl/workbook.xml"] = xmlText(workbook);

    pugi::xml_document rels;
    require(rels.load_string(parts.at("xl/_rels/workbook.xml.rels").c_str()), "the workbook relationships should parse");
    std::string target;
    pugi::xml_node root = rels.child("Relationships");
    for (pugi::xml_node rel : root.children("Relationship")) {
        if (relId != rel.attribute("Id").value()) continue;
        target = rel.attribute("Target").value();
        root.remove_child(rel);
        break;
    }
    require(!target.empty(), "the sheet's relationship should be found");
    parts["xl/_rels/workbook.xml.rels"] = xmlText(rels);
    const std::string part = target.rfind("/xl/", 0) == 0 ? target.substr(1) : "xl/" + target;
    parts.erase(part);
    const size_t slash = part.rfind('/');
    parts.erase(part.substr(0, slash) + "/_rels" + part.substr(slash) + ".rels");

    pugi::xml_document types;
    require(types.load_string(parts.at("[Content_Types].xml").c_str()), "the content types should parse");
    pugi::xml_node typeRoot = types.child("Types");
    for (pugi::xml_node over : typeRoot.children("Override")) {
        if ("/" + part != over.attribute("PartName").value()) continue;
        typeRoot.remove_child(over);
        break;
    }
    parts["[Content_Types].xml"] = xmlText(types);
    return parts;
}

// Appends to the "artnos" sheet a copy of its first article row under the
// number "00718469", with its own names.
void addRetiredArticle(const WStr& path) {
    Exl book(ExlRef(path, 0));
    require(book.isOpen(), "the stripped shipment should reopen");
    book.selectSheet(u"artnos");
    require(book.currentSheetName() == u"artnos", "the shipment should hold the artnos sheet");
    const std::vector<WStr> headers = book.getTexts(0, 0);
    int32_t row = 1;
    while (book.hasData(row, 1)) ++row;
    require(row > 1, "the artnos sheet should list the shipment's articles");
    for (int32_t col = 0; col < static_cast<int32_t>(headers.size()); ++col) {
        const WStr header = headers[static_cast<size_t>(col)];
        if (header.find(u"货号") != WStr::npos) {
            book.setText(row, col, u"00718469");
        } else if (header == u"中文简称") {
            book.setText(row, col, u"旧款边几");
        } else if (header == u"中文全称") {
            book.setText(row, col, u"旧款橡木边几（已停产）");
        } else if (header == u"英文全称") {
            book.setText(row, col, u"Oak side table, discontinued");
        } else if (book.isTextCell(1, col)) {
            book.setText(row, col, book.getText(1, col));
        } else if (!book.isEmpty(1, col)) {
            book.setNumber(row, col, book.getNumber(1, col));
        }
    }
    require(book.save(), "the artnos sheet should save");
}

void writeQuavLegacyShipment(const fs::path& project, const fs::path& scratch) {
    int32_t quav = 0;
    require(accountIdFromCode(u"quav", quav), "quav should be an account");
    require(initSolver(static_cast<uint32_t>(quav)), "quav should boot");
    theAccountProfile.outputDir = pathText(scratch) + u"/";
    const fs::path saved = scratch / "saved.mrwd.xlsx";
    {
        Shipment s;
        s.compute(ExlRef(pathText(project / "data/quav/orders/one-container.xlsx"), 0));
        require(s.qHasCtrLoad, "the order should give a plan");
        require(!saveFileTo(s, pathText(saved)).empty(), "the shipment should save");
    }
    const fs::path stripped = scratch / "stripped.xlsx";
    WStr error;
    require(zipWriteParts(stripped, partsWithoutSheet(saved, "_mrwd_meta"), error), "the stripped shipment should write");
    {
        Exl book(ExlRef(pathText(stripped), 1));
        require(book.isOpen(), "the stripped shipment should reopen");
        book.setText(0, 0, u"TKPA47215");
        require(book.save(), "the data sheet should save");
    }
    addRetiredArticle(pathText(stripped));
    fs::copy_file(stripped, project / "data/quav/TKPA47215.xlsx", fs::copy_options::overwrite_existing);
}


// One order line: the article, its pieces per pallet, whole pallets and the
// receiver.
struct LegacyLine {
    int artNo;
    int piecesPerPallet;
    int pallets;
    const char16_t* receiver;
};

struct LegacyShipment {
    const char16_t* account;
    const char* file;  // below data/<account>/compat/
    const char16_t* name;
    bool legacyRows;  // blocks in the legacy rows, else one payload row each
    std::vector<LegacyLine> lines;
};

const std::vector<LegacyShipment>& legacyShipments() {
    static const std::vector<LegacyShipment> shipments = {
        {u"forp", "legacy_251208_12_8_025DT.mrwd.xls", u"12.8-025DT", false,
         {{40110317, 2, 2, u"025-DT"}, {40110324, 8, 2, u"025-DT"}, {40110355, 12, 1, u"025-DT"}}},
        {u"forp", "legacy_251219_12_19_208DT.mrwd.xls", u"12.19-208DT", true,
         {{40110331, 24, 3, u"208-DT"}, {40110348, 20, 2, u"208-DT"}, {40110379, 14, 1, u"208-DT"}}},
        {u"forp", "legacy_251124_KW1124.mrwd.xls", u"KW1124", false,
         {{40110324, 8, 2, u"319-DT"}, {40110355, 12, 2, u"319-DT"}, {40110348, 20, 2, u"312-DT"}}},
        {u"gort", "legacy_250711_258.mrwd.xls", u"258", true,
         {{60200114, 6, 2, u"258-DT"}, {60200138, 24, 2, u"258-DT"}, {60200169, 12, 1, u"258-DT"}}},
    };
    return shipments;
}

// The order workbook of the shipment's lines, in the order export's columns.
void writeLegacyOrder(const fs::path& path, const LegacyShipment& shipment) {
    require(Exl::createNew(pathText(path), u"order"), "the order workbook should be created");
    Exl book(ExlRef(pathText(path), 0));
    require(book.isOpen(), "the order workbook should open");
    book.setRowTexts(0, {u"Order", u"Order_Seq", u"Art_No", u"Rcv", u"ERcv", u"PM_Code", u"Bkd_Qty", u"Price",
                         u"Rcv_Date", u"Orig_Date", u"Need_Dsp_Date", u"Csm_No", u"CsmPlanDate"});
    int32_t row = 1;
    for (const LegacyLine& line : shipment.lines) {
        book.setNumber(row, 0, 4800251100 + row);
        book.setNumber(row, 1, row);
        book.setNumber(row, 2, line.artNo);
        book.setText(row, 3, line.receiver);
        book.setNumber(row, 4, 0);
        book.setNumber(row, 5, 1);
        book.setNumber(row, 6, line.piecesPerPallet * line.pallets);
        book.setNumber(row, 7, 99);
        book.setText(row, 8, u"2025-11-10");
        book.setText(row, 9, u"2025-11-24");
        book.setText(row, 11, u"CSM2511-0" + utf8ToWStr(std::to_string(100 + row)));
        book.setText(row, 12, u"2025-11-26");
        ++row;
    }
    require(book.save(), "the order workbook should save");
}

// A text as a BIFF8 string: one byte a character when all are Latin-1.
biff_test::ByteVec biffString(const WStr& text) {
    bool wide = false;
    for (char16_t c : text) wide = wide || c > 0xFF;
    return biff_test::str8(text, wide);
}

// The workbook's sheets but the manifest, their numbers and texts, as a BIFF8
// workbook in an OLE2 file.
std::vector<uint8_t> xlsFromXlsx(const fs::path& xlsx) {
    const XlsxProbeBook probe = probeXlsxBook(xlsx);
    require(probe.ok, "the saved shipment should probe");
    biff_test::Book book(8);
    for (size_t i = 0; i < probe.sheetNames.size(); ++i) {
        if (probe.sheetNames[i] == u"_mrwd_meta") continue;
        const XlsxProbeSheet sheet = probeXlsxSheet(xlsx, static_cast<int32_t>(i));
        require(sheet.ok, "the saved shipment's sheets should probe");
        const size_t index = book.sheet(probe.sheetNames[i]);
        biff_test::ByteVec records;
        for (const auto& [key, cell] : sheet.cells) {
            if (cell.empty) continue;
            const unsigned row = static_cast<unsigned>(XlsxProbeSheet::keyRow(key));
            const unsigned col = static_cast<unsigned>(XlsxProbeSheet::keyCol(key));
            const biff_test::ByteVec r = cell.isNumber ? biff_test::number(row, col, 15, cell.number)
                                         : cell.isBool ? biff_test::boolErr(row, col, 15, cell.boolValue, false)
                                                       : biff_test::label(row, col, 15, biffString(cell.text));
            records.insert(records.end(), r.begin(), r.end());
        }
        book.add(index, records);
    }
    return biff_test::oleFile(book);
}

void writeLegacyShipment(const fs::path& project, const fs::path& scratch, const LegacyShipment& shipment) {
    int32_t id = 0;
    require(accountIdFromCode(shipment.account, id), "the shipment's account should be known");
    require(initSolver(static_cast<uint32_t>(id)), "the shipment's account should boot");
    theAccountProfile.outputDir = pathText(scratch) + u"/";
    const fs::path order = scratch / "order.xlsx";
    writeLegacyOrder(order, shipment);
    const fs::path saved = scratch / "saved.mrwd.xlsx";
    {
        Shipment s;
        s.compute(ExlRef(pathText(order), 0));
        require(s.qHasCtrLoad, "the order should give a plan");
        require(!saveFileTo(s, pathText(saved)).empty(), "the shipment should save");
    }
    {
        Exl book(ExlRef(pathText(saved), 1));
        require(book.isOpen(), "the saved shipment should reopen");
        book.setText(0, 0, shipment.name);
        if (shipment.legacyRows) {
            const BaMap blocks = readBaMap(book, 1, 0);
            require(!blocks.empty(), "the saved shipment should hold blocks");
            book.clearRange(1, book.lastRow(), 0, 50);
            // The count, then the rows of each block; the format cell stays
            // empty, as the earlier releases left it.
            writeBaMapAs(book, 1, 0, blocks, {}, 0);
            book.clearCell(1, 4);
        }
        require(book.save(), "the data sheet should save");
    }
    const std::vector<uint8_t> bytes = xlsFromXlsx(saved);
    const fs::path target = project / "data" / wstrToUtf8(shipment.account) / "compat" / shipment.file;
    fs::create_directories(target.parent_path());
    WStr error;
    require(saveFileAtomic(target, bytes.data(), bytes.size(), error), "the legacy shipment should write");
}

// The manifest value of the key set to the text, in the workbook's
// "_mrwd_meta" sheet.
void setManifestValue(const WStr& path, const WStr& key, const WStr& value) {
    Exl book(ExlRef(path, 0));
    require(book.isOpen(), "the saved shipment should reopen");
    book.selectSheet(u"_mrwd_meta");
    for (int32_t row = 1; row <= 100; ++row) {
        if (book.getText(row, 0) != key) continue;
        book.setText(row, 1, value);
        require(book.save(), "the manifest should save");
        return;
    }
    throw std::runtime_error("the manifest should hold " + wstrToUtf8(key));
}

void writeForpV2Snapshot(const fs::path& project, const fs::path& scratch) {
    const fs::path folder = scratch / "forp_v2";
    fs::create_directories(folder);
    makeSmallFloorTestWorld();
    // Six 500 x 400 pallets of 4 pieces stand two across and three along the
    // 1000 x 1200 floor.
    const int32_t ja = static_cast<int32_t>(addTestPallet(u"FORPV2", 500, 400, 300, 40000, 400000, 4));
    // Numbered articles are raised by 1000000.
    theArtMaster.arts[static_cast<size_t>(ja)].nArtNo = 29402246;
    useNumberedTestArticles(folder, 8);
    require(theArtMaster.at(ja).nArtNo == 30402246, "the article should carry the number 30402246");
    const RcvUnitKey r = RcvUnitKeys::make(u"DE-HAM", false);
    const WStr orders = pathText(folder / "orders.xlsx");
    writePhase2OrderWorkbook(orders, {{ja, 24, r, u"4700251208", 1, today() + 2, 14900, 0}});
    OrderSheet* sheet = OrderSheet::fromOrderFile(ExlRef::fromSheetName(orders, u"orders"), 0, false, nullptr);
    require(sheet != nullptr && sheet->rows.size() == 1, "the order should read one row");
    OrderCut& cut = OrderCut::make(*sheet);
    Shipment shipment(Ctr(0, 26000000, 0));
    const uint32_t jue = static_cast<uint32_t>(gDefaultJue(theArtMaster.at(ja).je));
    uint32_t iib = 0;
    for (int16_t z = 0; z < 1200; z += 400)
        for (int16_t x = 0; x < 1000; x += 500) makeTestBaForUa(shipment.load, iib++, jue, ja, 0, sheet, 0, x, z, 0);
    setupPhase2SyntheticShipment(shipment, cut, {{r}});
    const WStr saved = saveFileTo(shipment, pathText(folder / "forp_v2.mrwd.xlsx"));
    require(!saved.empty(), "the forp shipment should save");
    setManifestValue(saved, u"ShipmentDataFormatVersion", u"2");
    const fs::path target = project / "tests/fixtures/saved_order_snapshot/forp_v2.mrwd.xlsx";
    fs::create_directories(target.parent_path());
    fs::copy_file(pathFromText(saved), target, fs::copy_options::overwrite_existing);
}

// The quav replacement order: (article, pieces, transfer) per row, the
// rows of each article in a run.
struct ReplacementRow {
    int32_t ja;
    int32_t pieces;
    bool transfer;
};

void writeQuavReplacementSnapshot(const fs::path& project, const fs::path& scratch) {
    const fs::path folder = scratch / "quav_replacement";
    fs::create_directories(folder);
    makeSmallFloorTestWorld();
    // Small upright pallets on a 100 x 100 footprint: 3 pieces of a side
    // table, 1 of a shelf, 1 of a lamp. Numbered articles are raised by
    // 1000000.
    const int32_t table = static_cast<int32_t>(addTestPallet(u"SIDETABLE", 100, 100, 300, 30000, 300000, 3));
    const int32_t shelf = static_cast<int32_t>(addTestPallet(u"SHELF", 100, 100, 200, 20000, 200000, 1));
    const int32_t lamp = static_cast<int32_t>(addTestPallet(u"LAMP", 100, 100, 250, 10000, 100000, 1));
    theArtMaster.arts[static_cast<size_t>(table)].nArtNo = 19355028;
    theArtMaster.arts[static_cast<size_t>(shelf)].nArtNo = 29320806;
    theArtMaster.arts[static_cast<size_t>(lamp)].nArtNo = 29320813;
    useNumberedTestArticles(folder, 7);
    require(theArtMaster.at(table).nArtNo == 20355028 && theArtMaster.at(shelf).nArtNo == 30320806,
            "the articles should carry the numbers 20355028 and 30320806");

    // 58 rows: 7 of one side-table pallet (3 pieces), 40 of one shelf and 10
    // of two shelves (60 pieces), 1 of a lamp; every third row goes to the
    // store's transfer receiver.
    std::vector<ReplacementRow> rows;
    for (int i = 0; i < 7; ++i) rows.push_back({table, 3, false});
    for (int i = 0; i < 40; ++i) rows.push_back({shelf, 1, false});
    for (int i = 0; i < 10; ++i) rows.push_back({shelf, 2, false});
    rows.push_back({lamp, 1, false});
    for (size_t i = 0; i < rows.size(); ++i) rows[i].transfer = i % 3 == 2;
    const RcvUnitKey store = RcvUnitKeys::make(u"603-STO", false);
    const RcvUnitKey transfer = RcvUnitKeys::make(u"603-STO", true);
    std::vector<Phase2Order> orderRows;
    for (size_t i = 0; i < rows.size(); ++i)
        orderRows.push_back({rows[i].ja, rows[i].pieces, rows[i].transfer ? transfer : store,
                             u"45002612" + utf8ToWStr(std::to_string(10 + i)), static_cast<int32_t>(i + 1),
                             today() + 2 + static_cast<int32_t>(i % 3), 4900, 0});
    const WStr orders = pathText(folder / "orders.xlsx");
    writePhase2OrderWorkbook(orders, orderRows);
    OrderSheet* sheet = OrderSheet::fromOrderFile(ExlRef::fromSheetName(orders, u"orders"), 0, false, nullptr);
    require(sheet != nullptr && sheet->rows.size() == rows.size(), "the order should read 58 rows");
    OrderCut& cut = OrderCut::make(*sheet);
    Shipment shipment(Ctr(0, 26000000, 0));
    // One block per unit on a 100 mm grid, ten across; a row of two shelves
    // gets two units.
    uint32_t iib = 0;
    for (size_t jo = 0; jo < sheet->rows.size(); ++jo) {
        const OrderRow& row = sheet->rows[jo];
        const int32_t pieces = gArtNcp(theArtMaster.at(row.ja));
        const uint32_t jue = static_cast<uint32_t>(gDefaultJue(theArtMaster.at(row.ja).je));
        const int32_t section = RcvUnitKeys::qE(row.rcvKey) ? 1 : 0;
        for (int32_t n = 0; n < row.qty; n += pieces, ++iib) {
            const auto x = static_cast<int16_t>((iib % 10) * 100);
            const auto z = static_cast<int16_t>((iib / 10) * 100);
            makeTestBaForUa(shipment.load, iib, jue, row.ja, section, sheet, static_cast<int32_t>(jo), x, z, 0);
        }
    }
    require(iib == 68, "the shipment should load 68 units");
    setupPhase2SyntheticShipment(shipment, cut, {{store}, {transfer}});
    const WStr first = saveFileTo(shipment, pathText(folder / "first.mrwd.xlsx"));
    require(!first.empty(), "the quav shipment should save");

    // Reopened with the replacement order, then saved under the fixture's name.
    Shipment reopened;
    ShipmentOpenOptions options;
    options.orderChoice = 1;
    options.newOrders = ExlRef::fromSheetName(orders, u"orders");
    require(openShipment(reopened, first, options) && reopened.load.qOrderCut(), "the replacement open should succeed");
    const WStr saved = saveFileTo(reopened, pathText(folder / "quav_4500261208.mrwd.xlsx"));
    require(!saved.empty(), "the replaced quav shipment should save");
    const fs::path target = project / "tests/fixtures/saved_order_snapshot/quav_4500261208.mrwd.xlsx";
    fs::create_directories(target.parent_path());
    fs::copy_file(pathFromText(saved), target, fs::copy_options::overwrite_existing);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        console::errLine("usage: vuzi_legacy_shipments <project folder>");
        return 1;
    }
    setenv("TZ", "UTC0", 1);
    tzset();
    const fs::path project = fs::absolute(argv[1]);
    const fs::path scratch = fs::temp_directory_path() / ("vuzi_legacy_shipments_" + std::to_string(::getpid()));
    int code = 0;
    solverStartUp();
    try {
        fs::create_directories(scratch);
        fs::current_path(scratch);
        setDataRootOverride(utf8ToWStr((project / "data").string()));
        const ZipEntryTimeOverride entryTime(kEntryTime);
        writeQuavLegacyShipment(project, scratch);
        console::outLine("[LegacyShipments] data/quav/TKPA47215.xlsx");
        for (const LegacyShipment& shipment : legacyShipments()) {
            writeLegacyShipment(project, scratch, shipment);
            console::outLine("[LegacyShipments] data/" + wstrToUtf8(shipment.account) + "/compat/" + shipment.file);
        }
        writeForpV2Snapshot(project, scratch);
        console::outLine("[LegacyShipments] tests/fixtures/saved_order_snapshot/forp_v2.mrwd.xlsx");
        writeQuavReplacementSnapshot(project, scratch);
        console::outLine("[LegacyShipments] tests/fixtures/saved_order_snapshot/quav_4500261208.mrwd.xlsx");
    } catch (const std::exception& e) {
        console::errLine(std::string("vuzi_legacy_shipments: ") + e.what());
        code = 2;
    }
    std::error_code ec;
    fs::current_path(project, ec);
    fs::remove_all(scratch, ec);
    return code;
}
