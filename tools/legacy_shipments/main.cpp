// Writes the quav shipment workbook "saved by an earlier release":
// data/quav/TKPA47215.xlsx. The shipment of data/quav/orders/one-container.xlsx
// is computed and saved as today's program saves it, then made what the
// earlier release wrote: the manifest sheet "_mrwd_meta" is left out, the
// data sheet carries the shipment name "TKPA47215", and the saved articles
// list one more article that the current master data no longer holds,
// "00718469" (its number kept as text with its leading zeros).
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
#include "masterdata/boot.h"
#include "platform/console.h"
#include "platform/path_text.h"
#include "shipment/shipment.h"
#include "solver/solver_start_up.h"
#include "workbook/exl.h"
#include "workbook/exl_ref.h"
#include "workbook/zip/atomic_save.h"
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
        require(!s.saveFileTo(pathText(saved)).empty(), "the shipment should save");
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
    } catch (const std::exception& e) {
        console::errLine(std::string("vuzi_legacy_shipments: ") + e.what());
        code = 2;
    }
    std::error_code ec;
    fs::current_path(project, ec);
    fs::remove_all(scratch, ec);
    return code;
}
