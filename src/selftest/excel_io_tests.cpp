/*
 * Self-tests of the workbook stack from the zip layer up: the XLSX probe reader, XlsxPatchWriter,
 * zip extraction, the Exl facade, the legacy border columns and master data Save As through Boot.
 * Packages are assembled in memory with templatePackage, written into a ScratchFolder that is
 * deleted at scope end, and read back part by part with packageParts or cell by cell with the
 * probe. DebugLogLines captures log output where error lines are checked. The master data tests
 * copy the committed demo workbook into the scratch folder, boot the solver on that copy, and
 * compare every sheet before and after Save As.
 */
#include "selftest/excel_io_tests.h"

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "config/account_profile.h"
#include "config/settings.h"
#include "core/debug_log.h"
#include "core/text.h"
#include "platform/path_text.h"
#include "masterdata/boot.h"
#include "masterdata/file_state.h"
#include "masters/art_master.h"
#include "masters/ctr_master.h"
#include "masters/ey.h"
#include "masters/e_master.h"
#include "masters/pallet_columns.h"
#include "session/replay_session_state.h"
#include "selftest/edit_fixtures.h"
#include "selftest/masterdata_checks.h"
#include "selftest/masterdata_fixtures.h"
#include "selftest/test_files.h"
#include "selftest/test_worlds.h"
#include "selftest/unit_test_filter.h"
#include "solver/rows/profile.h"
#include "workbook/exl.h"
#include "workbook/xlsx/xlsx_patch_writer.h"
#include "workbook/xlsx/xlsx_probe.h"
#include "workbook/xlsx/xlsx_reader.h"
#include "workbook/zip/zip_archive.h"
#include "workbook/zip/zip_extract.h"

namespace fs = std::filesystem;

namespace {

// Throws the message as std::runtime_error when holds is false.
void check(bool holds, const std::string& message) {
    if (!holds) throw std::runtime_error(message);
}

// A fresh folder below the system temporary folder, removed when the test
// ends, however it ends.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& name)
        : path_(fs::temp_directory_path() /
                ("qx5_excelio_" + name + "_" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()))) {
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~ScratchFolder() {
        std::error_code ignored;
        // The error_code overload keeps a removal failure from throwing out of the destructor; the
        // folder may then stay behind.
        fs::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const fs::path& path() const { return path_; }
    // Both helpers join a name directly below the folder; text gives the WStr form that the Exl,
    // patch writer and Boot calls take.
    fs::path operator/(const std::string& name) const { return path_ / name; }
    WStr text(const std::string& name) const { return pathText(path_ / name); }

private:
    fs::path path_;
};

// Every entry of a package: name -> bytes.
std::map<std::string, std::string> packageParts(const fs::path& path) {
    ZipArchive archive;
    WStr error;
    if (!zipOpenFile(archive, path, error)) throw std::runtime_error("test package should open: " + toAsciiNarrow(error));
    std::map<std::string, std::string> parts;
    for (uint64_t i = 0; i < zipEntryCount(archive); ++i) {
        std::string name;
        bool folder = false;
        std::vector<uint8_t> bytes;
        // Folder entries and entries whose info cannot be read are skipped, while an entry whose
        // bytes cannot be read throws.
        if (!zipEntryInfo(archive, i, name, folder) || folder) continue;
        if (zipReadEntry(archive, i, bytes) != ZipEntryRead::ok)
            throw std::runtime_error("test package entry should read: " + name);
        // The bytes go into std::string unchanged, so parts compare byte for byte; if a name
        // repeats, the last entry wins.
        parts[name] = std::string(bytes.begin(), bytes.end());
    }
    return parts;
}

std::string partOf(const fs::path& path, const std::string& part) {
    // Reads every entry of the package on each call and returns the named one, throwing when it is
    // missing.
    const auto parts = packageParts(path);
    const auto it = parts.find(part);
    if (it == parts.end()) throw std::runtime_error("test package should hold " + part);
    return it->second;
}

void writePackage(const fs::path& path, const ZipPartMap& parts) {
    WStr error;
    // The writer's error text is dropped; only the fact of failure is reported.
    if (!zipWriteParts(path, parts, error)) throw std::runtime_error("test package should be written");
}

void writeBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    // trunc replaces any earlier file, and the stream state after writing catches open and write
    // failures alike.
    out << bytes;
    if (!out) throw std::runtime_error("test file should be written");
}

pugi::xml_document parsed(const std::string& xml) {
    pugi::xml_document doc;
    // load_string returns a result that converts to false on a parse error, which becomes an
    // exception here.
    if (!doc.load_string(xml.c_str())) throw std::runtime_error("written XML part should parse");
    return doc;
}

// A one-pixel PNG picture file.
void writePicture(const fs::path& path) {
    static const unsigned char kPng[] = {
        0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
        0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0x1F, 0x15, 0xC4, 0x89, 0x00, 0x00, 0x00,
        0x0A, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0x00, 0x01, 0x00, 0x00, 0x05, 0x00, 0x01, 0x0D, 0x0A, 0x2D,
        0xB4, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
    writeBytes(path, std::string(reinterpret_cast<const char*>(kPng), sizeof(kPng)));
}

// The lines the debug log gets while the scope lives, without their time
// stamps. An open session log is read from where it stood; a closed log is
// pointed at a scratch file and closed again at the end.
class DebugLogLines {
public:
    explicit DebugLogLines(const fs::path& scratch) {
        // Flushing first makes the file size include every line written before the scope, so
        // take() returns only later lines.
        theDebugLog.flush();
        const fs::path session = pathFromText(gReplayBundleDir) / "debug.log";
        std::error_code ec;
        // An open log whose session file exists is read in place from its current end. Any other
        // case reopens the log on the scratch file, emptied, and marks it owned.
        if (theDebugLog.is_open() && !gReplayBundleDir.empty() && fs::exists(session, ec)) {
            file_ = session;
            offset_ = fs::file_size(session, ec);
        } else {
            if (theDebugLog.is_open()) theDebugLog.close();
            // clear() resets the stream's error flags, so a log that had failed can open again.
            theDebugLog.clear();
            file_ = scratch;
            theDebugLog.open(file_, std::ios::out | std::ios::binary | std::ios::trunc);
            owned_ = true;
        }
    }
    ~DebugLogLines() {
        // Only a log this scope opened is closed; a session log stays open.
        if (owned_) theDebugLog.close();
    }
    DebugLogLines(const DebugLogLines&) = delete;
    DebugLogLines& operator=(const DebugLogLines&) = delete;

    // The lines written since the last take.
    std::vector<std::string> take() {
        theDebugLog.flush();
        std::ifstream in(file_, std::ios::binary);
        in.seekg(static_cast<std::streamoff>(offset_));
        std::vector<std::string> lines;
        std::string line;
        // Each line loses everything up to and including its first ": ", so "T: ERROR: x" becomes
        // "ERROR: x", while a line without ": " is kept whole.
        while (std::getline(in, line)) {
            const size_t p = line.find(": ");
            lines.push_back(p == std::string::npos ? line : line.substr(p + 2));
        }
        std::error_code ec;
        // The new end becomes the offset, so a second take returns only lines written after the
        // first.
        offset_ = fs::file_size(file_, ec);
        return lines;
    }

private:
    fs::path file_;
    uintmax_t offset_ = 0;
    bool owned_ = false;
};

// Declares the workbook, both sheets, the theme, styles and shared strings that templatePackage
// supplies.
const char* const kContentTypes =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
    "<Override PartName=\"/xl/workbook.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
    "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
    "<Override PartName=\"/xl/worksheets/sheet2.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
    "<Override PartName=\"/xl/theme/theme1.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.theme+xml\"/>"
    "<Override PartName=\"/xl/styles.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
    "<Override PartName=\"/xl/sharedStrings.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/>"
    "</Types>";

// The package root points to xl/workbook.xml as the office document.
const char* const kRootRels =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
    "Target=\"xl/workbook.xml\"/></Relationships>";

// Four cell formats, the second with number format 14. A fresh template therefore counts 4 in
// cellXfCount, and style index 3, used by the probe test, exists.
const char* const kStyles =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
    "<fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font></fonts>"
    "<fills count=\"1\"><fill><patternFill patternType=\"none\"/></fill></fills>"
    "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
    "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
    "<cellXfs count=\"4\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
    "<xf numFmtId=\"14\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/>"
    "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
    "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/></cellXfs>"
    "</styleSheet>";

// A two-sheet package as another program writes it: sheetIds 3 and 7,
// workbook relationships rId1 to rId5, a theme, styles and shared strings.
ZipPartMap templatePackage(const std::string& sheet1, const std::string& sharedStrings) {
    const std::string ns = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                           "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";
    const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    // The theme part keeps a CR LF and a tab inside an attribute; the template save test requires
    // these exact bytes back.
    return {
        {"[Content_Types].xml", kContentTypes},
        {"_rels/.rels", kRootRels},
        {"xl/workbook.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<workbook " + ns +
                                "><sheets><sheet name=\"Plan\" sheetId=\"3\" r:id=\"rId1\"/>"
                                "<sheet name=\"Notes\" sheetId=\"7\" r:id=\"rId2\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Type=\"" + rel + "worksheet\" Target=\"worksheets/sheet1.xml\"/>"
         "<Relationship Id=\"rId2\" Type=\"" + rel + "worksheet\" Target=\"worksheets/sheet2.xml\"/>"
         "<Relationship Id=\"rId3\" Type=\"" + rel + "theme\" Target=\"theme/theme1.xml\"/>"
         "<Relationship Id=\"rId4\" Type=\"" + rel + "styles\" Target=\"styles.xml\"/>"
         "<Relationship Id=\"rId5\" Type=\"" + rel + "sharedStrings\" Target=\"sharedStrings.xml\"/>"
         "</Relationships>"},
        {"xl/worksheets/sheet1.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<worksheet " +
                                         ns + ">" + sheet1 + "</worksheet>"},
        {"xl/worksheets/sheet2.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<worksheet " +
                                         ns + "><sheetData><row r=\"1\"><c r=\"A1\"><v>2</v></c></row></sheetData>"
                                              "</worksheet>"},
        {"xl/theme/theme1.xml", "<?xml version=\"1.0\"?>\r\n<a:theme xmlns:a=\"urn:theme\" name=\"kept \t as is\"/>"},
        {"xl/styles.xml", kStyles},
        {"xl/sharedStrings.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                                 "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">" +
                                     sharedStrings + "</sst>"},
    };
}

int32_t cellXfCount(const fs::path& book) {
    const pugi::xml_document doc = parsed(partOf(book, "xl/styles.xml"));
    int32_t n = 0;
    // pugixml gives an empty range for a missing element, so a styles part without cellXfs counts
    // 0.
    for (pugi::xml_node xf : doc.child("styleSheet").child("cellXfs").children("xf")) {
        (void)xf;
        ++n;
    }
    return n;
}

int32_t cellStyle(const fs::path& book, int32_t sheet, int32_t row, int32_t col) {
    // Each call reads the sheet again from disk; style is the cell's s index.
    const XlsxProbeSheet s = probeXlsxSheet(book, sheet);
    check(s.ok, "a styled test sheet should read back");
    return s.cell(row, col).style;
}

// The sheets of a workbook in order, each with its cells.
struct BookContent {
    std::vector<WStr> names;
    std::vector<XlsxProbeSheet> sheets;
};

BookContent bookContent(const fs::path& path) {
    BookContent c;
    const XlsxProbeBook book = probeXlsxBook(path);
    check(book.ok, "a master data workbook of the test should read");
    c.names = book.sheetNames;
    // Sheets are probed by index in workbook order, and any sheet that fails to read throws.
    for (int32_t i = 0; i < static_cast<int32_t>(c.names.size()); ++i) {
        c.sheets.push_back(probeXlsxSheet(path, i));
        check(c.sheets.back().ok, "every sheet of a master data workbook of the test should read");
    }
    return c;
}

bool sameCell(const XlsxProbeCell& a, const XlsxProbeCell& b) {
    // Style is left out, so cells that differ only in format count as equal.
    return a.empty == b.empty && a.isNumber == b.isNumber && a.isBool == b.isBool && a.boolValue == b.boolValue &&
           a.number == b.number && a.text == b.text;
}

// Boots the unit-load demo account from a copy of its committed master
// data, selected as the masterdata file.
void bootVamoCopy(const WStr& copy) {
    // Profile and settings go back to defaults first, so no earlier test's state reaches the boot;
    // the selected file then decides which master data is read.
    theAccountProfile = AccountProfile();
    theSettings = Settings();
    theAccountProfile.setSelectedMasterdataFile(copy);
    check(initSolver(0), "the demo account should boot from its selected master data copy");
}

WStr vamoMasterdataCopy(const ScratchFolder& dir) {
    const fs::path source = pathFromText(findTestDataWorkbook(u"vamo0", u"masterdata.xlsx"));
    // The committed workbook is only read; every later write goes to the scratch copy source.xlsx,
    // which is overwritten if present.
    fs::copy_file(source, dir / "source.xlsx", fs::copy_options::overwrite_existing);
    return dir.text("source.xlsx");
}

}  // namespace

// ---- Reading -------------------------------------------------------------------------

void testXlsxProbeReadNative() {
    ScratchFolder dir("probe_read");
    // Index 0 holds escaped CR and LF, index 1 a malformed escape, and index 2 two runs. The cells
    // below use zero-based (row, column), so B3 is (2, 1).
    const std::string strings =
        "<si><t>a_x000D__x000A_b</t></si>"
        "<si><t>x_x004G_y</t></si>"
        "<si><r><t>Ab</t></r><r><t xml:space=\"preserve\"> c</t></r></si>";
    const std::string sheet =
        "<sheetData>"
        "<row r=\"3\"><c r=\"B3\" t=\"s\"><v>2</v></c><c r=\"C3\" t=\"s\"><v>7</v></c></row>"
        "<row r=\"4\"><c r=\"A4\" t=\"s\"><v>0</v></c><c r=\"B4\" t=\"s\"><v>1</v></c></row>"
        "<row r=\"5\"><c r=\"A5\" t=\"b\"><v>TRUE</v></c><c r=\"B5\" t=\"b\"><v>yes</v></c></row>"
        "<row r=\"6\"><c r=\"A6\" t=\"e\" s=\"3\"><v>#N/A</v></c></row>"
        "<row r=\"7\"><c r=\"A7\"><v>1e3</v></c><c r=\"B7\"><v>12abc</v></c></row>"
        "<row r=\"8\"><c r=\"A8\" t=\"str\"><v>42</v></c></row>"
        "<row r=\"9\"><c><v>5</v></c></row>"
        "</sheetData>";
    writePackage(dir / "probe.xlsx", templatePackage(sheet, strings));
    const XlsxProbeBook book = probeXlsxBook(dir / "probe.xlsx");
    check(book.ok && book.sheetNames == std::vector<WStr>{u"Plan", u"Notes"},
          "the assembled package should list its two sheets in workbook order");
    const XlsxProbeSheet s = probeXlsxSheet(dir / "probe.xlsx", 0);
    check(s.ok, "the assembled sheet should read");
    const XlsxProbeCell b3 = s.cell(2, 1);
    check(!b3.empty && b3.text == u"Ab c", "shared string 2 at B3 should read its two runs as one text");
    // C3 points at index 7 of a three-entry table, so it must exist in cells yet read empty.
    check(s.cells.count(XlsxProbeSheet::cellKey(2, 2)) == 1 && s.cell(2, 2).empty,
          "a shared string index past the table should leave its cell present and empty");
    check(s.cell(3, 0).text == u"a\n\nb", "escaped carriage return and line feed should read as two line feeds");
    check(s.cell(3, 1).text == u"x_x004G_y", "an escape with a non-hexadecimal digit should stay as stored");
    const XlsxProbeCell yes = s.cell(4, 0);
    check(yes.isBool && yes.boolValue && yes.text == u"TRUE", "a boolean cell TRUE should read as true");
    check(s.cell(4, 1).isBool && !s.cell(4, 1).boolValue, "a boolean cell yes should read as false");
    check(s.cell(5, 0).empty && s.cell(5, 0).style == 3, "an error cell should read empty and keep its style");
    const XlsxProbeCell e3 = s.cell(6, 0);
    check(e3.isNumber && e3.number == 1000 && e3.text == u"1e3", "1e3 should be the number 1000 with its text");
    check(!s.cell(6, 1).empty && !s.cell(6, 1).isNumber && s.cell(6, 1).text == u"12abc",
          "12abc should stay a text cell without number");
    check(!s.cell(7, 0).isNumber && s.cell(7, 0).text == u"42", "a str cell 42 should be text without number");
    // Rows 3 to 8 hold 2 + 2 + 2 + 1 + 2 + 1 = 10 referenced cells; the cell without a reference
    // in row 9 must not make an 11th.
    check(s.cells.size() == 10, "a cell without reference should not be read");

    struct RefCase {
        const char* text;
        bool ok;
        int32_t row, col;
    };
    // Columns count from A = 0, so AB is 26 + 1 = 27 and row 10 is 9, and lower case is accepted.
    // Row 0, a leading digit, an empty text and $ anchors are refused.
    for (const RefCase& c : {RefCase{"A1", true, 0, 0}, RefCase{"ab10", true, 9, 27}, RefCase{"A0", false, 0, 0},
                             RefCase{"1A", false, 0, 0}, RefCase{"", false, 0, 0}, RefCase{"$A$1", false, 0, 0}}) {
        int32_t row = -1, col = -1;
        const bool ok = parseA1Ref(c.text, row, col);
        // row and col are compared only when parsing succeeded.
        check(ok == c.ok && (!ok || (row == c.row && col == c.col)),
              std::string("parseA1Ref should ") + (c.ok ? "read " : "refuse ") + "\"" + c.text + "\"");
    }
}

// ---- The patch writer ----------------------------------------------------------------

void testXlsxPatchTemplateSave() {
    ScratchFolder dir("template_save");
    // The dimension says A1 but the cells reach C2, and C1 comes before A1, so a rewrite must sort
    // the cells and recompute the range.
    const std::string sheet = "<dimension ref=\"A1\"/><sheetData><row r=\"1\"><c r=\"C1\"><v>1</v></c>"
                              "<c r=\"A1\"><v>3</v></c></row><row r=\"2\"><c r=\"B2\"><v>2</v></c></row></sheetData>";
    writePackage(dir / "template.xlsx", templatePackage(sheet, "<si><t>kept</t></si>"));
    const auto source = packageParts(dir / "template.xlsx");

    XlsxPatchWriter writer;
    check(writer.open(dir.text("template.xlsx")) && writer.selectSheet(0), "the template should open for patching");
    check(writer.save(dir.text("out1.xlsx")), "a save without edits should succeed");
    const auto out1 = packageParts(dir / "out1.xlsx");
    const std::string written = out1.at("xl/worksheets/sheet1.xml");
    // rfind at position 0 tests whether the written part starts with a declaration.
    check(written != source.at("xl/worksheets/sheet1.xml") && written.rfind("<?xml", 0) != 0,
          "the selected sheet should be written anew without an XML declaration");
    check(written.find("<dimension ref=\"A1:C2\"") != std::string::npos &&
              written.find("r=\"A1\"") < written.find("r=\"C1\""),
          "the written sheet should have its cells in column order and a recomputed dimension");
    // These parts, the theme with its CR LF and tab among them, must come out without any change.
    for (const char* part : {"xl/theme/theme1.xml", "xl/sharedStrings.xml", "xl/worksheets/sheet2.xml",
                             "xl/styles.xml", "_rels/.rels"})
        check(out1.count(part) == 1 && out1.at(part) == source.at(part),
              std::string("an untouched part should be carried byte for byte: ") + part);
    check(writer.save(dir.text("out2.xlsx")), "a second save without edits should succeed");
    // Comparing the whole part maps shows that saving twice gives the same package.
    check(packageParts(dir / "out2.xlsx") == out1, "two saves without edits should write the same parts");

    // The template's sheetIds are 3 and 7 and its relationships end at rId5. The new sheet must
    // therefore take sheetId 8 and rId6 rather than a number counted from the sheets; it is the
    // third sheet, index 2.
    check(writer.addSheet(u"Added") && writer.selectSheet(2), "an added sheet should be selectable at index 2");
    writer.setText(0, 0, u"new");
    check(writer.save(dir.text("added.xlsx")), "the workbook with an added sheet should save");
    const pugi::xml_document wb = parsed(partOf(dir / "added.xlsx", "xl/workbook.xml"));
    pugi::xml_node added;
    for (pugi::xml_node s : wb.child("workbook").child("sheets").children("sheet"))
        if (std::string(s.attribute("name").value()) == "Added") added = s;
    check(added && std::string(added.attribute("sheetId").value()) == "8" &&
              std::string(added.attribute("r:id").value()) == "rId6",
          "the added sheet should take sheetId 8 and relationship rId6");
    const auto parts = packageParts(dir / "added.xlsx");
    check(parts.count("xl/worksheets/sheet3.xml") == 1, "the added sheet should be the part sheet3.xml");
    const XlsxProbeSheet back = probeXlsxSheet(dir / "added.xlsx", 2);
    check(back.ok && back.name == u"Added" && back.cell(0, 0).text == u"new",
          "the added sheet should read back with its cell");
}

void testXlsxPatchReusesNewStyles() {
    ScratchFolder dir("new_styles");
    const fs::path book = dir / "styles.xlsx";
    writePackage(book, templatePackage("<sheetData/>", "<si><t>x</t></si>"));
    const int32_t before = cellXfCount(book);

    XlsxPatchWriter w;
    check(w.open(pathText(book)) && w.selectSheet(0), "the styles workbook should open for patching");
    // The arguments follow the Variant fields below: row, column, number format, horizontal,
    // vertical, border, font.
    check(w.applyNewStyle(1, 1, 0, 2, 1, true, 11), "a new style should apply");
    check(w.selectSheet(1) && w.applyNewStyle(4, 2, 0, 2, 1, true, 11), "the same style should apply on sheet 2");
    check(w.save(pathText(book)), "the styled workbook should save");
    // Cell (1, 1) of sheet 0 and cell (4, 2) of sheet 1 got the same style, so their indices must
    // match and only one format may be added.
    const int32_t shared = cellStyle(book, 0, 1, 1);
    check(cellXfCount(book) == before + 1 && cellStyle(book, 1, 4, 2) == shared,
          "two equal new styles on different sheets should share one cell format");

    struct Variant {
        int32_t numFmt, horizontal, vertical;
        bool border;
        int32_t font;
    };
    // Each variant differs from the base {0, 2, 1, true, 11} in exactly one field: number format,
    // horizontal, vertical, border or font, in that order.
    const Variant variants[] = {{14, 2, 1, true, 11}, {0, 3, 1, true, 11}, {0, 2, 2, true, 11},
                                {0, 2, 1, false, 11}, {0, 2, 1, true, 14}};
    XlsxPatchWriter v;
    check(v.open(pathText(book)) && v.selectSheet(0), "the styled workbook should reopen for patching");
    for (int32_t i = 0; i < 5; ++i) {
        const Variant& x = variants[i];
        check(v.applyNewStyle(10 + i, 0, x.numFmt, x.horizontal, x.vertical, x.border, x.font),
              "a style variant should apply");
    }
    check(v.save(pathText(book)), "the style variants should save");
    std::vector<int32_t> seen = {shared};
    for (int32_t i = 0; i < 5; ++i) {
        // Each cell of rows 10 to 14 must differ from the shared format and from every earlier
        // variant, so six distinct new formats give before + 6.
        const int32_t s = cellStyle(book, 0, 10 + i, 0);
        for (int32_t other : seen) check(s != other, "a difference in any one style property should give another format");
        seen.push_back(s);
    }
    check(cellXfCount(book) == before + 6, "each style variant should add exactly one format");

    // Centring keeps the workbook under its format limit: a second cell of the
    // same base style reuses the centred format the first one added.
    XlsxPatchWriter c;
    check(c.open(pathText(book)) && c.selectSheet(0), "the styled workbook should reopen for centring");
    // Cells (20, 0) and (21, 0) carry no style of their own in an empty sheet, so they share one
    // base and one centred format, giving before + 7.
    check(c.centerCell(20, 0) && c.centerCell(21, 0) && c.save(pathText(book)), "two centred cells should save");
    check(cellXfCount(book) == before + 7 && cellStyle(book, 0, 20, 0) == cellStyle(book, 0, 21, 0),
          "centring two cells of one base style should add one format and share it");
}

// ---- Zip extraction ------------------------------------------------------------------

void testZipExtractToFolderRejectsUnsafePaths() {
    ScratchFolder dir("zip_extract");
    struct Refusal {
        const char* name;
        const char* message;
    };
    // The entries cover a parent step inside a path, a drive letter, a colon, a leading parent
    // step, both slash kinds at the start and a lone dot. Each expects its message prefix followed
    // by the entry name.
    const Refusal refusals[] = {
        {"a/../b.txt", "zip entry path is not safe to extract: "},
        {"C:/x.txt", "zip entry path is not safe to extract: "},
        {"a:b.txt", "zip entry path is not safe to extract: "},
        {"../x.txt", "zip entry path is not safe to extract: "},
        {"/x.txt", "zip entry uses an absolute path: "},
        {"\\x.txt", "zip entry uses an absolute path: "},
        {".", "zip entry has no extractable file path: "},
    };
    const fs::path out = dir / "inside" / "out";
    for (const Refusal& r : refusals) {
        // Each case starts from an emptied target and a new one.zip, so a file left by one case
        // cannot be counted for another.
        fs::remove_all(dir / "inside");
        writePackage(dir / "one.zip", {{r.name, "payload"}});
        WStr error;
        check(!zipExtractToFolder(dir / "one.zip", out, error),
              std::string("the entry ") + r.name + " should be refused");
        check(toAsciiNarrow(error) == std::string(r.message) + r.name,
              std::string("the entry ") + r.name + " should be refused with its text");
    }
    size_t outside = 0;
    // Any regular file other than one.zip and files below inside/out counts as written outside the
    // folder.
    for (const auto& e : fs::recursive_directory_iterator(dir.path())) {
        const std::string rel = fs::relative(e.path(), dir.path()).generic_string();
        if (e.is_regular_file() && rel != "one.zip" && rel.rfind("inside/out/", 0) != 0) ++outside;
    }
    check(outside == 0, "no refused entry should write a file outside the folder");

    fs::remove_all(dir / "inside");
    // The leading ./ and the doubled slash must be normalised away, and the zero-length entry must
    // still produce a file.
    writePackage(dir / "good.zip", {{"./a//b.txt", "bee"}, {"empty.txt", ""}});
    WStr error;
    check(zipExtractToFolder(dir / "good.zip", out, error), "a zip of safe entries should extract");
    check(readTestFileBytes(out / "a" / "b.txt") == "bee", "./a//b.txt should land at a/b.txt below the folder");
    check(fs::is_regular_file(out / "empty.txt") && fs::file_size(out / "empty.txt") == 0,
          "a zero-length entry should give an empty file");
}

// ---- The workbook facade -------------------------------------------------------------

void testExlXlsxPatchWriteNative() {
    ScratchFolder dir("facade_write");
    const WStr path = dir.text("book.xlsx");
    writePicture(dir / "pic.png");
    check(Exl::createNew(path, u"Data"), "the facade workbook should be created");
    {
        // The inner scope destroys this Exl before the file is reopened for reading back.
        Exl book(ExlRef(path, 0));
        check(book.isOpen() && book.hasPatchWriter(), "the facade workbook should open with its writer");
        book.setText(0, 0, u"before");
        book.setNumber(0, 1, 2.5);
        // Asking for a sheet name that does not exist appends it, so it gets index 1 and the count
        // becomes 2.
        check(book.sheetIndexOf(u"Missing") == 1 && book.sheetCount() == 2,
              "a missing sheet should be appended at the end");
        check(!book.insertPicture(2, 2, dir.text("no_such_picture.png"), 0.35f, 1.0),
              "a picture insert of a missing file should fail");
        book.setText(1, 0, u"after");
        // The getters read the unsaved values in memory; the same values are read again from disk
        // after reopening.
        check(book.getText(0, 0) == u"before" && book.getText(1, 0) == u"after",
              "the getters should read the values set before and after the failed insert");
        check(book.insertPicture(3, 3, dir.text("pic.png"), 0.35f, 1.0), "a later picture insert should succeed");
        book.selectSheet(u"Missing");
        book.setText(0, 0, u"appended");
        check(book.save(), "the save after a failed picture insert should succeed");
    }
    Exl back(ExlRef(path, 0));
    check(back.getText(0, 0) == u"before" && back.getNumber(0, 1) == 2.5 && back.getText(1, 0) == u"after",
          "the edits before and after the failed insert should read back after reopening");
    check(back.sheetCount() == 2 && back.sheetName(1) == u"Missing", "the appended sheet should be saved last");
    Exl appended(ExlRef(path, 1));
    check(appended.getText(0, 0) == u"appended", "the appended sheet's cell should read back");
    // The saved picture is the first media part, image1.png, so the failed insert stored no media.
    check(packageParts(dir / "book.xlsx").count("xl/media/image1.png") == 1,
          "the picture inserted after the failure should be saved");
}

void testXlsxPatchPictureExactMm() {
    ScratchFolder dir("picture_mm");
    writePicture(dir / "pic.png");
    struct Size {
        double mm;
        const char* emu;
    };
    // One millimetre is 36000 EMU, so 20 mm gives exactly 720000 and 35 mm gives 1260000, with
    // nothing to round.
    for (const Size& s : {Size{20, "720000"}, Size{35, "1260000"}}) {
        const WStr path = dir.text("mm.xlsx");
        WStr error;
        check(createXlsxFile(path, u"Sheet1", error), "the picture workbook should be created");
        XlsxPatchWriter w;
        check(w.open(path) && w.selectSheet(0), "the picture workbook should open for patching");
        check(w.insertPictureMm(0, 0, dir.text("pic.png"), s.mm, s.mm), "an exact-size picture should insert");
        check(w.save(path), "the picture workbook should save");
        const pugi::xml_document d = parsed(partOf(dir / "mm.xlsx", "xl/drawings/drawing1.xml"));
        // An exact-size picture uses a one-cell anchor, and both its xdr:ext and the picture's
        // a:ext must carry the size.
        const pugi::xml_node anchor = d.first_child().child("xdr:oneCellAnchor");
        const pugi::xml_node ext = anchor.child("xdr:ext");
        const pugi::xml_node aext = anchor.child("xdr:pic").child("xdr:spPr").child("a:xfrm").child("a:ext");
        const std::string what = std::to_string(static_cast<int>(s.mm)) + " mm";
        check(std::string(ext.attribute("cx").value()) == s.emu && std::string(ext.attribute("cy").value()) == s.emu,
              "xdr:ext of a " + what + " square picture should be " + s.emu + " EMU each way");
        check(std::string(aext.attribute("cx").value()) == s.emu && std::string(aext.attribute("cy").value()) == s.emu,
              "a:ext of a " + what + " square picture should be " + s.emu + " EMU each way");
    }
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Bad {
        double w, h;
        const char* what;
    };
    // Zero, negative, NaN and infinite sizes must all be refused with the one message, and the
    // save that follows must hold no media or drawing part.
    for (const Bad& b : {Bad{0, 20, "a zero width"}, Bad{20, -1, "a negative height"}, Bad{nan, 20, "a NaN width"},
                         Bad{20, inf, "an infinite height"}}) {
        const WStr path = dir.text("bad.xlsx");
        WStr error;
        check(createXlsxFile(path, u"Sheet1", error), "the refusal workbook should be created");
        XlsxPatchWriter w;
        check(w.open(path) && w.selectSheet(0), "the refusal workbook should open for patching");
        check(!w.insertPictureMm(0, 0, dir.text("pic.png"), b.w, b.h) &&
                  toAsciiNarrow(w.lastError()) == "picture dimensions in millimetres are invalid",
              std::string("a picture of ") + b.what + " should be refused with the dimensions message");
        check(w.save(path), "the refusal workbook should still save");
        for (const auto& [name, bytes] : packageParts(dir / "bad.xlsx"))
            check(name.find("media") == std::string::npos && name.find("drawing") == std::string::npos,
                  std::string("a refused picture of ") + b.what + " should store nothing");
    }
}

void testXlsxPatchPictureHeightScale() {
    ScratchFolder dir("picture_scale");
    writePicture(dir / "pic.png");
    struct Anchor {
        int32_t fromCol, fromRow, toCol, toRow;
        std::string cx, cy, id, name, embed;
    };
    const auto anchors = [&](const fs::path& book) {
        std::vector<Anchor> out;
        const pugi::xml_document d = parsed(partOf(book, "xl/drawings/drawing1.xml"));
        for (pugi::xml_node a : d.first_child().children("xdr:twoCellAnchor")) {
            const pugi::xml_node pic = a.child("xdr:pic");
            const pugi::xml_node ext = pic.child("xdr:spPr").child("a:xfrm").child("a:ext");
            const pugi::xml_node nv = pic.child("xdr:nvPicPr").child("xdr:cNvPr");
            // A missing col or row element reads as -1, so a missing anchor end fails the position
            // checks.
            out.push_back({a.child("xdr:from").child("xdr:col").text().as_int(-1),
                           a.child("xdr:from").child("xdr:row").text().as_int(-1),
                           a.child("xdr:to").child("xdr:col").text().as_int(-1),
                           a.child("xdr:to").child("xdr:row").text().as_int(-1), ext.attribute("cx").value(),
                           ext.attribute("cy").value(), nv.attribute("id").value(), nv.attribute("name").value(),
                           pic.child("xdr:blipFill").child("a:blip").attribute("r:embed").value()});
        }
        return out;
    };
    // Each call makes a new workbook and inserts at row 1, column 6 with scale 0.35 and the given
    // height factor; with twice, a second picture goes at row 60 with factor 1.
    const auto insert = [&](const std::string& file, double factor, bool twice) {
        const WStr path = dir.text(file);
        WStr error;
        check(createXlsxFile(path, u"Sheet1", error), "the scaled picture workbook should be created");
        XlsxPatchWriter w;
        check(w.open(path) && w.selectSheet(0), "the scaled picture workbook should open for patching");
        check(w.insertPicture(1, 6, dir.text("pic.png"), 0.35, factor), "a scaled picture should insert");
        if (twice) check(w.insertPicture(60, 6, dir.text("pic.png"), 0.35, 1.0), "a second picture should insert");
        check(w.save(path), "the scaled picture workbook should save");
        return anchors(dir / file);
    };
    // Scale 0.35: 7 columns, 44 rows, 1219370 EMU each way.
    const std::vector<Anchor> one = insert("one.xlsx", 1.0, false);
    check(one.size() == 1 && one[0].fromCol == 6 && one[0].fromRow == 1 && one[0].toCol == 13 && one[0].toRow == 45,
          "scale 0.35 at row 1, column 6 should anchor from (6, 1) to (13, 45)");
    check(one[0].cx == "1219370" && one[0].cy == "1219370", "scale 0.35 should give 1219370 EMU each way");
    check(one[0].id == "2" && one[0].name == "Picture 1" && one[0].embed == "rId1",
          "the first picture should be id 2, Picture 1, on relationship rId1");
    // 44 x 46/44 rows: 46 rows, cy 1219370 x 46 / 44 = 1274795.9.
    const std::vector<Anchor> tall = insert("tall.xlsx", 46.0 / 44.0, false);
    // The from cell and the width must stay; 1274795.9 rounds to the nearest whole EMU, 1274796.
    check(tall.size() == 1 && tall[0].fromCol == 6 && tall[0].fromRow == 1 && tall[0].toCol == 13 &&
              tall[0].toRow == 47 && tall[0].cx == "1219370" && tall[0].cy == "1274796",
          "a height factor giving 46 rows should change only the to-row and cy");
    const std::vector<Anchor> two = insert("two.xlsx", 1.0, true);
    // Picture ids start at 2 and relationships at rId1, and the second picture continues both
    // sequences.
    check(two.size() == 2 && two[1].id == "3" && two[1].name == "Picture 2" && two[1].embed == "rId2",
          "a second picture should be id 3, Picture 2, on relationship rId2");
    const auto parts = packageParts(dir / "two.xlsx");
    // Both pictures share drawing1.xml, while each gets its own media part.
    check(parts.count("xl/drawings/drawing2.xml") == 0 && parts.count("xl/media/image2.png") == 1,
          "a second picture should reuse the drawing and add its own media part");
}

void testExlXlsxSaveAsKeepsTemplateProbe() {
    ScratchFolder dir("save_as");
    fs::create_directories(dir / "in");
    const WStr path = pathText(dir / "in" / "book.xlsx");
    check(Exl::createNew(path, u"Data"), "the template workbook should be created");
    {
        // The first Exl writes A1 and is closed before the template's bytes are recorded.
        Exl book(ExlRef(path, 0));
        book.setText(0, 0, u"template");
        check(book.save(), "the template workbook should save");
    }
    const std::string template_ = readTestFileBytes(dir / "in" / "book.xlsx");
    Exl book(ExlRef(path, 0));
    book.setText(1, 0, u"edited");
    // The target has no extension and its out folder does not exist; it must be written as
    // copy.xlsx.
    check(book.saveAs(pathText(dir / "out" / "copy")), "Save As with a base should succeed");
    check(fs::is_regular_file(dir / "out" / "copy.xlsx"), "Save As should write the base with the template's extension");
    check(readTestFileBytes(dir / "in" / "book.xlsx") == template_, "Save As should leave the template byte for byte");
    check(book.getText(0, 0) == u"template" && book.getText(1, 0) == u"edited",
          "the open workbook should still read its values after Save As");
    const XlsxProbeSheet copy = probeXlsxSheet(dir / "out" / "copy.xlsx", 0);
    check(copy.ok && copy.cell(1, 0).text == u"edited", "the copy should hold the edit");
    // After Save As, save() still writes to the path the workbook was opened from, not to the
    // copy.
    check(book.save(), "a save after Save As should succeed");
    const XlsxProbeSheet saved = probeXlsxSheet(dir / "in" / "book.xlsx", 0);
    check(saved.ok && saved.cell(1, 0).text == u"edited", "a save after Save As should write the template path");
}

void testExlXlsxSaveOverwritesSamePath() {
    ScratchFolder dir("same_path");
    const WStr path = dir.text("book.xlsx");
    check(Exl::createNew(path, u"Data"), "the same-path workbook should be created");
    // A foreign file already holds the first numbered temporary name, so the save must use tmp_2
    // and remove it once book.xlsx is replaced.
    writeBytes(dir / "book.xlsx.tmp_1", "someone else's");
    {
        Exl book(ExlRef(path, 0));
        book.setText(0, 0, u"new");
        // The edit exists only in memory until save, so the file still shows A1 empty.
        const XlsxProbeSheet old = probeXlsxSheet(dir / "book.xlsx", 0);
        check(old.ok && old.cell(0, 0).empty, "the file on disk should hold the old content until the save");
        check(book.save(), "a save over the opened file should succeed");
    }
    const XlsxProbeSheet now = probeXlsxSheet(dir / "book.xlsx", 0);
    check(now.ok && now.cell(0, 0).text == u"new", "the save should replace the opened file");
    check(readTestFileBytes(dir / "book.xlsx.tmp_1") == "someone else's", "an existing tmp_1 should be left alone");
    check(!fs::exists(dir / "book.xlsx.tmp_2"), "the numbered temporary file should be gone after the replace");
    Exl again(ExlRef(path, 0));
    // saveAs must create both missing folder levels.
    check(again.saveAs(pathText(dir / "new" / "deeper" / "copy")) && fs::is_regular_file(dir / "new" / "deeper" / "copy.xlsx"),
          "a save into missing folders should create them");
}

void testExlXlsxNativeBackend() {
    ScratchFolder dir("native_backend");
    DebugLogLines log(dir / "debug.log");
    const WStr upper = dir.text("book.XLSX");
    // An upper-case extension is accepted and read by the native reader, while the mixed-case copy
    // below must be refused with one error line naming the path.
    check(Exl::createNew(upper, u"Sheet1"), "book.XLSX should be created");
    {
        Exl book(ExlRef(upper, 0));
        check(book.isOpen() && book.isNative(), "book.XLSX should open through the native reader");
    }
    // Discards whatever the successful open logged, so the next take sees only the refusal.
    log.take();
    fs::copy_file(dir / "book.XLSX", dir / "book.Xlsx");
    const WStr mixed = dir.text("book.Xlsx");
    {
        Exl book(ExlRef(mixed, 0));
        check(!book.isOpen(), "book.Xlsx should not open");
    }
    check(log.take() == std::vector<std::string>{"ERROR: only .xlsx workbooks are supported: " + wstrToUtf8(mixed)},
          "book.Xlsx should log the single line of the supported extensions");
    writeBytes(dir / "damaged.xlsx", "this is no zip archive");
    const WStr damaged = dir.text("damaged.xlsx");
    {
        Exl book(ExlRef(damaged, 0));
        check(!book.isOpen() && !book.isLegacy(), "a damaged .xlsx should neither open nor fall back to the legacy reader");
    }
    const std::vector<std::string> lines = log.take();
    // The text after "Message: " comes from the reader and is not fixed, so only the prefix is
    // compared. Exactly two lines and no legacy fallback are allowed.
    check(lines.size() == 2 && lines[0].rfind("ERROR: native XLSX backend failed to load workbook: " +
                                                  wstrToUtf8(damaged) + " Message: ", 0) == 0 &&
              lines[1] == "ERROR: native XLSX backend failed: " + wstrToUtf8(damaged),
          "a damaged .xlsx should log the reader's line and the backend failure, nothing more");
    {
        // Sheet index 1 is past the only sheet of this workbook.
        Exl book(ExlRef(upper, 1));
        check(!book.isOpen(), "a sheet index past the last should leave the workbook not open");
    }
    const std::vector<std::string> sheetLines = log.take();
    check(!sheetLines.empty() && sheetLines[0].rfind("ERROR: native XLSX backend failed to load sheet: " +
                                                         wstrToUtf8(upper) + " Message: ", 0) == 0,
          "a sheet index past the last should log the failed sheet load");
}

// ---- The legacy nose border columns ----------------------------------------------------

void testL2kLegacyColumnRoundTrip() {
    ScratchFolder dir("l2k_columns");
    const WStr path = dir.text("border.xlsx");
    check(Exl::createNew(path, u"Containers"), "the border workbook should be created");
    Exl book(ExlRef(path, 0));
    L2kBorder border;
    border.protrudeW = 70;
    border.protrudeZ = 40;
    border.dentW = 30;
    border.dentZ = 30;
    // The border takes five columns, starting at column 2 of row 1.
    check(L2kBorder::writeLegacyColumns(border, book, 1, 2) == 5, "writing the border should use five columns");
    // protrudeZ 40, dent depth 40 - 30, dentW 30, protrudeW 70, area 30 x 30 + 40 x 70.
    const int32_t want[] = {40, 10, 30, 70, 3700};
    for (int32_t i = 0; i < 5; ++i)
        check(book.getInt(1, 2 + i) == want[i], "the border (70, 40, 30, 30) should be written as 40, 10, 30, 70, 3700");
    // The fourth cell, column 5, holds protrudeW. Overwriting it with 70 or with 999 must give the
    // same border back, so the read does not take protrudeW from that cell.
    for (const int32_t compatibility : {70, 999}) {
        book.setNumber(1, 5, compatibility);
        L2kBorder back;
        check(L2kBorder::readLegacyColumns(back, book, 1, 2) == 5, "reading the border should use five columns");
        check(back.protrudeW == 70 && back.protrudeZ == 40 && back.dentW == 30 && back.dentZ == 30,
              "the five cells should read back as (70, 40, 30, 30) whatever the fourth cell holds");
    }
    // An empty border with a 25 wide dent: no depth, no area.
    for (int32_t i = 0; i < 5; ++i) book.setNumber(2, 2 + i, i == 2 ? 25 : 0);
    L2kBorder empty;
    // Row 2 holds 0, 0, 25, 0, 0, and must read back with protrudeZ 0, dentW 25 and protrudeW -25.
    L2kBorder::readLegacyColumns(empty, book, 2, 2);
    check(empty.protrudeZ == 0 && empty.dentW == 25 && empty.protrudeW == -25,
          "an empty border should read back with protrudeW equal to minus dentW");
}

// ---- Unit-load master data Save As ---------------------------------------------------

void testVamoSaveMasterdataAsCopyPreservesWorkbookContent() {
    // The guards are declared first, so they are destroyed after the scratch folder and outlast
    // the boot below.
    BootedWorldGuard world;
    RcvMasterGuard receivers;
    ScratchFolder dir("vamo_save_as");
    const WStr source = vamoMasterdataCopy(dir);
    // The source's content, write time and size are all taken before the boot.
    const BookContent before = bookContent(dir / "source.xlsx");
    const auto sourceTime = fs::last_write_time(dir / "source.xlsx");
    const auto sourceSize = fs::file_size(dir / "source.xlsx");
    bootVamoCopy(source);
    std::vector<std::pair<WStr, int32_t>> arts;
    // Article names and numbers, and container ids and lengths, are recorded for comparison after
    // the reload.
    for (const Art& a : theArtMaster.arts) arts.emplace_back(a.name, a.nArtNo);
    std::vector<std::pair<WStr, Len>> ctrs;
    for (uint32_t i = 0; i < theCtrMaster.count; ++i) ctrs.emplace_back(theCtrMaster.rows[i].id, theCtrMaster.rows[i].lz);
    check(!arts.empty() && !ctrs.empty(), "the demo master data should hold articles and containers");

    const WStr target = dir.text("copy.xlsx");
    // No master data was changed, so Save As must reproduce every cell of the source.
    Boot::saveMasterdataAsFile(target);
    const BookContent after = bookContent(dir / "copy.xlsx");
    check(after.names == before.names, "Save As should keep every sheet of the source in order");
    for (size_t i = 0; i < before.names.size(); ++i) {
        // _mrwd_meta is skipped here; its manifest values are checked on their own below.
        if (before.names[i] == u"_mrwd_meta") continue;
        const auto& a = before.sheets[i].cells;
        const auto& b = after.sheets[i].cells;
        bool same = a.size() == b.size();
        // The cell maps are walked in step. same is tested in the loop condition, so the walk
        // stops at the first difference and y never runs past b's end when the sizes differ.
        for (auto x = a.begin(), y = b.begin(); same && x != a.end(); ++x, ++y)
            same = x->first == y->first && sameCell(x->second, y->second);
        check(same, "Save As without change should keep every cell of the sheet " + toAsciiNarrow(before.names[i]));
    }
    check(readWorkbookMetaValue(target, u"FileKind") == u"Masterdata" &&
              readWorkbookMetaValue(target, u"CargoKind") == u"VAMO" &&
              readWorkbookMetaValue(target, u"SourceAccount") == u"vamo0",
          "the copy's manifest should say Masterdata, VAMO and the source account");
    check(fs::last_write_time(dir / "source.xlsx") == sourceTime && fs::file_size(dir / "source.xlsx") == sourceSize,
          "Save As should leave the source's write time and size unchanged");
    // The reload must give back the recorded articles and containers unchanged.
    Boot::reloadMasterdata();
    std::vector<std::pair<WStr, int32_t>> artsAgain;
    for (const Art& a : theArtMaster.arts) artsAgain.emplace_back(a.name, a.nArtNo);
    std::vector<std::pair<WStr, Len>> ctrsAgain;
    for (uint32_t i = 0; i < theCtrMaster.count; ++i)
        ctrsAgain.emplace_back(theCtrMaster.rows[i].id, theCtrMaster.rows[i].lz);
    check(artsAgain == arts && ctrsAgain == ctrs, "the copy should reload the same articles and containers");
}

void testVamoSaveMasterdataAsRejectsExternallyChangedSource() {
    BootedWorldGuard world;
    RcvMasterGuard receivers;
    ScratchFolder dir("vamo_changed_source");
    const WStr source = vamoMasterdataCopy(dir);
    bootVamoCopy(source);
    // Profile and load snapshot are copied before the change, so the checks can show the refusal
    // altered neither.
    const AccountProfile profile = theAccountProfile;
    const FileStateSnapshot snapshot = theMasterdataLoadSnapshot;
    // Written again by another program: same bytes, a later write time.
    const std::string bytes = readTestFileBytes(dir / "source.xlsx");
    writeBytes(dir / "source.xlsx", bytes);
    // The bytes are the same and only the write time moves 5 seconds later, so the write time
    // alone shows the file changed after loading.
    fs::last_write_time(dir / "source.xlsx", fs::last_write_time(dir / "source.xlsx") + std::chrono::seconds(5));

    const WStr target = dir.text("copy.xlsx");
    // The expected text depends on chineseUi and ends with the profile's masterdata path.
    const WStr expected =
        (profile.chineseUi ? WStr(u"当前主数据文件在载入后已被外部修改，请先重新载入主数据后再另存为：")
                           : WStr(u"The active masterdata workbook changed on disk after it was loaded; reload "
                                  u"masterdata before Save As: ")) +
        profile.masterdataPath;
    std::string message;
    // Only std::runtime_error is caught; if nothing is thrown, message stays empty and the check
    // fails.
    try {
        Boot::saveMasterdataAsFile(target);
    } catch (const std::runtime_error& e) {
        message = e.what();
    }
    check(message == wstrToUtf8(expected), "Save As of an externally changed source should be refused with the changed-on-disk text");
    check(!fs::exists(dir / "copy.xlsx"), "a refused Save As should create no target");
    check(theAccountProfile.masterdataPath == profile.masterdataPath &&
              theAccountProfile.selectedMasterdataFile == profile.selectedMasterdataFile,
          "a refused Save As should leave the profile as it was");
    check(theMasterdataLoadSnapshot.path == snapshot.path &&
              theMasterdataLoadSnapshot.lastWriteTime == snapshot.lastWriteTime &&
              theMasterdataLoadSnapshot.size == snapshot.size && theMasterdataLoadSnapshot.valid == snapshot.valid,
          "a refused Save As should leave the load-time snapshot as it was");
}

void testVamoMasterdataPatchPreservesWorkbookContent() {
    BootedWorldGuard world;
    RcvMasterGuard receivers;
    ScratchFolder dir("vamo_patch_preserves");
    const WStr source = vamoMasterdataCopy(dir);
    // A styled cell in column P of the first article row, beyond the
    // columns the planner reads, turned into a formula with its cached
    // value; the honeycomb sheet hidden.
    {
        Exl book(ExlRef(source, 0));
        // Row 1, column 15 is P2; it gets the number 14 and a centred style, saved before any raw
        // XML edit.
        book.setNumber(1, 15, 14);
        check(book.centerCell(1, 15) && book.save(), "the article sheet's extra cell should be written");
    }
    // The formula holds quotes and an ampersand, which must be escaped in the XML and come back
    // unchanged after the save.
    const std::string formula = "IF(E2<0,\"a&b\",E2*2)";
    {
        ZipArchive archive;
        WStr error;
        check(zipOpenFile(archive, dir / "source.xlsx", error), "the master data copy should open as a package");
        std::string sheet, workbook;
        check(zipReadPartText(archive, "xl/worksheets/sheet1.xml", sheet, error) &&
                  zipReadPartText(archive, "xl/workbook.xml", workbook, error),
              "the master data copy's article sheet and workbook parts should read");
        // P2 becomes this formula with cached value 14, and the sheet named in the call is marked
        // hidden in the workbook part.
        setFormulaCellInSheetXml(sheet, "P2", formula, "14");
        hideSheetInWorkbookXml(workbook, wstrToUtf8(u"蜂窝块"));
        // xlsxPatchCopy writes the two replaced parts back into source.xlsx.
        check(xlsxPatchCopy(archive, dir / "source.xlsx", {{"xl/worksheets/sheet1.xml", sheet}, {"xl/workbook.xml", workbook}},
                            {}, error),
              "the formula and the hidden sheet should be written into the copy");
    }
    // The style, formula and cached value of P2, read before its document goes.
    struct FormulaCell {
        std::string style, formula, value;
    };
    const auto cellP2 = [](const fs::path& book) {
        const pugi::xml_document d = parsed(partOf(book, "xl/worksheets/sheet1.xml"));
        // find_node searches the whole sheetData subtree for the c element whose r is P2. The
        // values are copied into std::string before the document goes.
        const pugi::xml_node c = d.first_child().child("sheetData").find_node([](const pugi::xml_node& n) {
            return std::string(n.name()) == "c" && std::string(n.attribute("r").value()) == "P2";
        });
        return FormulaCell{c.attribute("s").value(), c.child("f").text().get(), c.child("v").text().get()};
    };
    const fs::path sourcePath = dir / "source.xlsx";
    const std::string sourceStyle = cellP2(sourcePath).style;
    check(!sourceStyle.empty(), "the formula cell of the copy should carry a style");
    const BookContent before = bookContent(sourcePath);

    bootVamoCopy(source);
    const int32_t articleSheet = theAccountProfile.articleSheet.sheet;
    const int32_t containerSheet = theAccountProfile.containerSheet.sheet;
    const int32_t heightCol = thePalletColumns.heightCol;
    check(!theArtMaster.arts.empty() && theArtMaster.arts[0].je >= 0 && theCtrMaster.count > 0 && heightCol >= 0,
          "the demo master data should hold a unit article and a container");
    // The first article's height rises by 7 and the first container's length drops by 10, in
    // memory only; these are the only values Save As has new data for.
    Ey& ey = theEyMaster.at(gArtE(theArtMaster.arts[0]).jey);
    const Len height = static_cast<Len>(ey.height + 7);
    ey.height = height;
    CtrRow& ctr = theCtrMaster.rows[0];
    const Len length = static_cast<Len>(ctr.lz - 10);
    ctr.lz = length;
    // lengthCol and ctrRow fix the single owned length cell, while any row of heightCol on the
    // article sheet may take the new height.
    const int32_t lengthCol = ctr.cols[kCtrColLength];
    const int32_t ctrRow = ctr.sheetRow;

    const WStr target = dir.text("target.xlsx");
    Boot::saveMasterdataAsFile(target);
    const fs::path targetPath = dir / "target.xlsx";
    const BookContent after = bookContent(targetPath);
    check(after.names == before.names, "the patched Save As should keep the sheets in order");
    bool heightWritten = false, lengthWritten = false;
    for (size_t i = 0; i < before.names.size(); ++i) {
        if (before.names[i] == u"_mrwd_meta") continue;
        const auto& a = before.sheets[i].cells;
        const auto& b = after.sheets[i].cells;
        check(a.size() == b.size(), "the patched Save As should add or remove no cell of " + toAsciiNarrow(before.names[i]));
        for (auto x = a.begin(), y = b.begin(); x != a.end(); ++x, ++y) {
            check(x->first == y->first, "the patched Save As should keep every row and cell in place");
            // Equal cells pass. An unequal cell must be one of the two owned kinds holding its new
            // value, and each kind must be seen at least once.
            if (sameCell(x->second, y->second)) continue;
            const int32_t row = XlsxProbeSheet::keyRow(x->first), col = XlsxProbeSheet::keyCol(x->first);
            const bool ownedHeight = static_cast<int32_t>(i) == articleSheet && col == heightCol &&
                                     y->second.isNumber && y->second.number == height;
            const bool ownedLength = static_cast<int32_t>(i) == containerSheet && col == lengthCol && row == ctrRow &&
                                     y->second.isNumber && y->second.number == length;
            heightWritten = heightWritten || ownedHeight;
            lengthWritten = lengthWritten || ownedLength;
            check(ownedHeight || ownedLength, "a cell the planner does not own should come out equal in " +
                                                  toAsciiNarrow(before.names[i]));
        }
    }
    check(heightWritten, "the changed article height should be written into its owned cell");
    check(lengthWritten, "the changed container length should be written into its owned cell");
    const FormulaCell p2 = cellP2(targetPath);
    // The planner owns none of P2's formula, cached value or style, yet all three must survive.
    check(p2.formula == formula && p2.value == "14" && p2.style == sourceStyle,
          "the formula cell should keep its formula, cached value and style");
    const pugi::xml_document wb = parsed(partOf(targetPath, "xl/workbook.xml"));
    bool hidden = false;
    // The sheet counts as hidden only if its state attribute reads hidden.
    for (pugi::xml_node sh : wb.child("workbook").child("sheets").children("sheet"))
        if (std::string(sh.attribute("name").value()) == wstrToUtf8(u"蜂窝块"))
            hidden = std::string(sh.attribute("state").value()) == "hidden";
    check(hidden, "the hidden sheet should stay hidden");
}

void testVamoCustomerSingleWorkbookMasterdataSaveAs() {
    BootedWorldGuard world;
    RcvMasterGuard receivers;
    expectCustomerMasterdataSaveAs(8, "FORP");
    expectCustomerMasterdataSaveAs(7, "QUAV");
    expectCustomerMasterdataSaveAs(9, "BENK");
    expectCustomerMasterdataSaveAs(10, "WADU");
}

namespace {

// The text of the runtime error the Save As into the target throws; empty
// when it saves.
std::string saveAsRefusal(const WStr& target) {
    // Only std::runtime_error is caught; any other exception propagates to the caller.
    try {
        Boot::saveMasterdataAsFile(target);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return {};
}

}  // namespace

void testVamoCustomerMultiWorkbookMasterdataSaveAsBlocked() {
    BootedWorldGuard world;
    RcvMasterGuard receivers;
    ScratchFolder dir("multi_workbook_save_as");

    // gort keeps its articles in a workbook of their own: outside the
    // single-workbook accounts, its Save As is not enabled at all.
    theAccountProfile = AccountProfile();
    theSettings = Settings();
    // Account 11 is booted after the profile and settings are reset; its article sheet must come
    // from a workbook other than its master data workbook.
    check(initSolver(11), "GORT should boot from its committed masterdata workbooks");
    // weakly_canonical normalises both paths, so two spellings of one file do not count as two
    // workbooks.
    check(fs::weakly_canonical(pathFromText(theAccountProfile.articleSheet.path)) !=
              fs::weakly_canonical(pathFromText(theAccountProfile.masterdataPath)),
          "GORT should read its articles from a second workbook");
    // The refusal text depends on chineseUi.
    const WStr notEnabled =
        theAccountProfile.chineseUi
            ? WStr(u"当前阶段该账号尚未启用主数据另存为。GORT 等多文件主数据账号需先完成专项设计和测试。")
            : WStr(u"Masterdata Save As is not enabled for this account yet. Multi-workbook masterdata accounts such "
                   u"as GORT need dedicated design and tests first.");
    check(saveAsRefusal(dir.text("gort_copy.xlsx")) == wstrToUtf8(notEnabled),
          "GORT masterdata Save As should be refused as not enabled for the account");
    check(!fs::exists(dir / "gort_copy.xlsx"), "a refused GORT masterdata Save As should create no target");

    // The demo account is a single-workbook account, but here its receivers
    // come from a second workbook.
    const WStr source = vamoMasterdataCopy(dir);
    bootVamoCopy(source);
    // The receiver sheet is pointed at a byte copy of the source. Only the path differs, and the
    // test expects that alone to be refused as multi-file.
    fs::copy_file(dir / "source.xlsx", dir / "receivers.xlsx");
    theAccountProfile.receiverSheet.path = dir.text("receivers.xlsx");
    const WStr multiFile =
        theAccountProfile.chineseUi
            ? WStr(u"当前主数据来自多个Excel文件，不能使用单文件复制保存流程。")
            : WStr(u"The active masterdata is assembled from multiple Excel workbooks, so the single-workbook "
                   u"copy-preserving Save As path cannot be used.");
    check(saveAsRefusal(dir.text("vamo_copy.xlsx")) == wstrToUtf8(multiFile),
          "VAMO0 masterdata Save As with receivers from a second workbook should be refused as multi-file");
    // A refused Save As must leave no target file behind.
    check(!fs::exists(dir / "vamo_copy.xlsx"), "a refused multi-file masterdata Save As should create no target");
}
