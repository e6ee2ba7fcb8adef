/*
 * Builds and inspects workbook packages for the patch writer's tests. templateParts supplies a
 * ten-part workbook from the raw XML strings in writer_fixture, and writePackage zips it into the
 * test folder. The XlsxWriterTest fixture opens such a file, selects a sheet, lets a test drive
 * the writer, then saves to a new file. readPackage unpacks that file into a PackageParts map,
 * which tests query through PackageParts::xml with count, valueAt and childNames. tinyPng and
 * tinyEmf build small picture files byte by byte, and picture writes them beside the workbooks.
 */
#pragma once
// Packages for the patch writer's tests: a small template workbook written
// part by part, the parts of a saved package, and tiny picture files.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "core/text.h"
#include "workbook/test_folder.h"
#include "workbook/xlsx/xlsx_patch_writer.h"
#include "workbook/zip/xlsx_package.h"
#include "workbook/zip/zip_archive.h"

// The path is taken as its narrow string and read as UTF-8 before conversion, the form that the
// writer's open and save and createXlsxFile take here.
inline WStr pathW(const std::filesystem::path& path) { return utf8ToWStr(path.string()); }

// Every entry of a package, by name, with its order.
struct PackageParts {
    // Entry names in the order the archive lists them; a name seen twice appears twice here but
    // only once in parts.
    std::vector<std::string> order;
    // Each entry's text by name; a later entry with the same name replaces the earlier one.
    std::map<std::string, std::string> parts;

    bool has(const std::string& name) const { return parts.count(name) != 0; }
    // A missing name yields a reference to one shared empty string rather than an error, so absent
    // parts can be compared and returned without a check.
    const std::string& text(const std::string& name) const {
        static const std::string none;
        const auto found = parts.find(name);
        return found == parts.end() ? none : found->second;
    }
    // If the text does not parse, for example because the part is missing and the text is empty, a
    // failure is recorded against the test and the returned document is empty, so later queries on
    // it find nothing.
    pugi::xml_document xml(const std::string& name) const {
        pugi::xml_document doc;
        // White space between elements (the writer indents) is dropped here.
        EXPECT_TRUE(doc.load_string(text(name).c_str())) << name;
        return doc;
    }
};

// Unpacks every entry at path as text. If the archive cannot be opened, the test gets a failure
// carrying the zip error and the result is empty.
inline PackageParts readPackage(const std::filesystem::path& path) {
    PackageParts out;
    auto archive = ZipArchive::create();
    WStr error;
    if (!zipOpenFile(*archive, path, error)) {
        ADD_FAILURE() << wstrToUtf8(error);
        return out;
    }
    // Entries are visited by index from 0, so order follows the archive's own entry table; a
    // failed info or read call is recorded, but the entry is still added.
    for (uint64_t i = 0; i < zipEntryCount(*archive); ++i) {
        std::string name;
        bool isFolder = false;
        EXPECT_TRUE(zipEntryInfo(*archive, i, name, isFolder));
        std::string text;
        EXPECT_TRUE(zipReadPartText(*archive, name, text, error)) << name;
        out.order.push_back(name);
        out.parts[name] = text;
    }
    return out;
}

// Number of elements an XPath query finds.
inline size_t count(const pugi::xml_document& doc, const char* xpath) { return doc.select_nodes(xpath).size(); }
// The value of the first attribute or text an XPath query finds.
inline std::string valueAt(const pugi::xml_document& doc, const char* xpath) {
    // select_node returns the first match in document order, so when several nodes match, only the
    // first is read.
    pugi::xpath_node found = doc.select_node(xpath);
    // An attribute match yields the attribute's value. When nothing matches, control falls through
    // to an empty node whose text is the empty string, which tests use to show that something is
    // absent.
    if (found.attribute()) return found.attribute().value();
    return found.node().text().get();
}

// The element children's names, in order, joined with ",".
inline std::string childNames(pugi::xml_node node) {
    std::string names;
    for (pugi::xml_node child : node.children()) {
        // Text, comment and other non-element nodes are skipped, so indentation between elements
        // never shows up as an entry; for <a><b/>x<c/></a> the result is "b,c".
        if (child.type() != pugi::node_element) continue;
        if (!names.empty()) names += ",";
        names += child.name();
    }
    return names;
}

namespace writer_fixture {

// Declares a content type for each part that templateParts supplies, plus defaults for the rels,
// xml and PNG extensions.
inline const char* const kContentTypes =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Default Extension="PNG" ContentType="image/png"/><Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/><Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/><Override PartName="/xl/worksheets/sheet2.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/><Override PartName="/xl/theme/theme1.xml" ContentType="application/vnd.openxmlformats-officedocument.theme+xml"/><Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/><Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/><Override PartName="/docProps/app.xml" ContentType="application/vnd.openxmlformats-officedocument.extended-properties+xml"/></Types>)";

// Package-level links: rId1 goes to the workbook and rId2 goes to the document properties.
inline const char* const kPackageRels =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/extended-properties" Target="docProps/app.xml"/><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>)";

inline const char* const kApp =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Properties xmlns="http://schemas.openxmlformats.org/officeDocument/2006/extended-properties"><Application>Loading planner</Application></Properties>)";

// For "Cartons", position and sheetId differ (position 1, sheetId 7); each sheet reaches its part
// through r:id and the targets in kWorkbookRels.
inline const char* const kWorkbook =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><bookViews><workbookView/></bookViews><sheets><sheet name="Plan" sheetId="1" r:id="rId1"/><sheet name="Cartons" sheetId="7" r:id="rId2"/></sheets><calcPr calcId="191029"/></workbook>)";

// Relationships are listed out of id order (rId3, rId2, rId1, rId5, rId4); rId1 and rId2 point to
// sheet1.xml and sheet2.xml, matching the r:id values in kWorkbook.
inline const char* const kWorkbookRels =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/theme" Target="theme/theme1.xml"/><Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet2.xml"/><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/><Relationship Id="rId5" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/><Relationship Id="rId4" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/></Relationships>)";

inline const char* const kTheme =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<a:theme xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" name="Office Theme"><a:themeElements><a:clrScheme name="Office"><a:dk1><a:sysClr val="windowText" lastClr="000000"/></a:dk1></a:clrScheme></a:themeElements></a:theme>)";

// xf 0 plain, xf 1 with the thin border 1, xf 2 a date, xf 3 border 2
// (left only).
inline const char* const kStyles =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><fonts count="1"><font><sz val="11"/><name val="Calibri"/><family val="2"/></font></fonts><fills count="2"><fill><patternFill patternType="none"/></fill><fill><patternFill patternType="gray125"/></fill></fills><borders count="3"><border><left/><right/><top/><bottom/><diagonal/></border><border><left style="thin"><color auto="1"/></left><right style="thin"><color auto="1"/></right><top style="thin"><color auto="1"/></top><bottom style="thin"><color auto="1"/></bottom><diagonal/></border><border><left style="thin"><color auto="1"/></left><right/><top/><bottom/><diagonal/></border></borders><cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs><cellXfs count="4"><xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/><xf numFmtId="0" fontId="0" fillId="0" borderId="1" xfId="0" applyBorder="1"/><xf numFmtId="14" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/><xf numFmtId="0" fontId="0" fillId="0" borderId="2" xfId="0" applyBorder="1"><alignment wrapText="1"/></xf></cellXfs><cellStyles count="1"><cellStyle name="Normal" xfId="0" builtinId="0"/></cellStyles></styleSheet>)";

// Three entries: index 0 "Carton", index 1 "Sofa", index 2 a single preserved space. kSheet1 uses
// 0 at A1 and 1 at D3, and kSheet2 uses 2 at A1.
inline const char* const kSharedStrings =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="3" uniqueCount="3"><si><t>Carton</t></si><si><t>Sofa</t></si><si><t xml:space="preserve"> </t></si></sst>)";

// "Plan": A1:B1 merged (a template merge), values on rows 1, 3 and 5, a
// break after row 3.
inline const char* const kSheet1 =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><dimension ref="A1:D5"/><sheetViews><sheetView workbookViewId="0"/></sheetViews><sheetFormatPr defaultRowHeight="15"/><cols><col min="1" max="4" width="10" customWidth="1"/></cols><sheetData><row r="1"><c r="A1" s="1" t="s"><v>0</v></c><c r="B1" s="1"/></row><row r="3" ht="20" customHeight="1"><c r="A3"><v>5</v></c><c r="D3" s="1" t="s"><v>1</v></c></row><row r="5"><c r="B5" t="b"><v>1</v></c></row></sheetData><mergeCells count="1"><mergeCell ref="A1:B1"/></mergeCells><pageMargins left="0.7" right="0.7" top="0.75" bottom="0.75" header="0.3" footer="0.3"/><pageSetup orientation="portrait" scale="90"/><rowBreaks count="1" manualBreakCount="1"><brk id="3" max="16383" man="1"/></rowBreaks></worksheet>)";

// "Cartons": printed with line breaks and indentation, as some programs do.
inline const char* const kSheet2 = R"(<?xml version="1.0" encoding="UTF-8"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
  <dimension ref="A1"/>
  <sheetData>
    <row r="1">
      <c r="A1" t="s"><v>2</v></c>
    </row>
  </sheetData>
</worksheet>
)";

}  // namespace writer_fixture

// The template workbook: two sheets ("Plan", "Cartons" with sheetId 7),
// workbook relationships rId1 to rId5, shared strings, a theme, document
// properties and four cell formats.
inline ZipPartMap templateParts() {
    using namespace writer_fixture;
    // Keys are package paths without a leading slash, while the content-type overrides name the
    // same parts with one, such as /xl/workbook.xml.
    return ZipPartMap{
        {"[Content_Types].xml", kContentTypes},
        {"_rels/.rels", kPackageRels},
        {"docProps/app.xml", kApp},
        {"xl/workbook.xml", kWorkbook},
        {"xl/_rels/workbook.xml.rels", kWorkbookRels},
        {"xl/theme/theme1.xml", kTheme},
        {"xl/styles.xml", kStyles},
        {"xl/sharedStrings.xml", kSharedStrings},
        {"xl/worksheets/sheet1.xml", kSheet1},
        {"xl/worksheets/sheet2.xml", kSheet2},
    };
}

// A failed write is reported here, but a fatal assertion returns only from this helper, so the
// calling test goes on to its next step.
inline void writePackage(const std::filesystem::path& path, const ZipPartMap& parts) {
    WStr error;
    ASSERT_TRUE(zipWriteParts(path, parts, error)) << wstrToUtf8(error);
}

inline void writeBinary(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    // The byte range becomes a std::string of the same length, zero bytes included, which is
    // handed to writeText.
    writeText(path, std::string(bytes.begin(), bytes.end()));
}

// A valid 1 x 1 RGB picture in PNG.
inline std::vector<uint8_t> tinyPng() {
    // Starts with the eight-byte PNG signature. Every chunk after it is a big-endian length, the
    // four-letter type, the data, and a CRC-32 over type and data.
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    auto put32 = [](std::vector<uint8_t>& b, uint32_t v) {
        // Writes v most significant byte first; 1 becomes 00 00 00 01.
        for (int shift = 24; shift >= 0; shift -= 8) b.push_back(static_cast<uint8_t>(v >> shift));
    };
    // The CRC is computed over body, which is the type followed by the data, and not over the
    // length field.
    auto chunk = [&](const char* type, const std::vector<uint8_t>& data) {
        put32(out, static_cast<uint32_t>(data.size()));
        std::vector<uint8_t> body(type, type + 4);
        body.insert(body.end(), data.begin(), data.end());
        out.insert(out.end(), body.begin(), body.end());
        put32(out, static_cast<uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
    };
    std::vector<uint8_t> header;
    // Width 1, then height 1.
    put32(header, 1);
    put32(header, 1);
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8-bit RGB
    chunk("IHDR", header);
    const uint8_t scanline[] = {0, 0x20, 0x80, 0xc0};  // filter 0, one pixel
    // compressBound gives a buffer large enough for any input of this size. compress writes the
    // actual length back into packedSize, and the buffer is trimmed to it.
    uLongf packedSize = compressBound(sizeof scanline);
    std::vector<uint8_t> packed(packedSize);
    compress(packed.data(), &packedSize, scanline, sizeof scanline);
    packed.resize(packedSize);
    chunk("IDAT", packed);
    // IEND carries no data, so it is only its length 0, its type and its CRC.
    chunk("IEND", {});
    return out;
}

// A minimal enhanced metafile: its header record and the end-of-file record.
inline std::vector<uint8_t> tinyEmf() {
    // Values here are little-endian, the reverse of put32 in tinyPng.
    std::vector<uint8_t> out;
    auto put32 = [&](uint32_t v) {
        // Least significant byte first: 88 becomes 58 00 00 00.
        for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(v >> shift));
    };
    put32(1);    // EMR_HEADER
    // The header as written is 88 bytes: type and size (8), two four-value rectangles (32), then
    // twelve more 32-bit fields (48).
    put32(88);   // record size
    for (uint32_t v : {0u, 0u, 99u, 99u}) put32(v);      // bounds (device units)
    for (uint32_t v : {0u, 0u, 2000u, 2000u}) put32(v);  // frame (0.01 mm)
    put32(0x464D4520);  // " EMF"
    put32(0x10000);     // version
    // 108 is the 88-byte header plus the 20-byte end record.
    put32(108);         // file size
    // Two records: this header and the end record.
    put32(2);           // records
    put32(1);           // handles (16-bit) and reserved (16-bit)
    put32(0);           // description length
    put32(0);           // description offset
    put32(0);           // palette entries
    put32(1024);        // device size in pixels
    put32(768);
    put32(320);  // device size in millimetres
    put32(240);
    // The end record is five 32-bit fields, 20 bytes, which matches its own size field.
    put32(14);  // EMR_EOF
    put32(20);
    put32(0);
    put32(16);
    put32(20);
    return out;
}

// A test with a fresh folder and one writer.
class XlsxWriterTest : public testing::Test {
protected:
    // Holds this test's files; every path helper below builds on it.
    TestFolder folder;
    // A single writer serves every open, edit and save in a test.
    XlsxPatchWriter writer;

    // The template workbook in the test folder.
    std::filesystem::path templateBook(const std::string& name = "template.xlsx") {
        // Each call writes the template anew under the given name and returns its path.
        const std::filesystem::path path = folder / name;
        writePackage(path, templateParts());
        return path;
    }
    // A new workbook made by createXlsxFile.
    std::filesystem::path newBook(const std::string& name = "new.xlsx", const WStr& sheet = u"Sheet1") {
        const std::filesystem::path path = folder / name;
        WStr error;
        // A failure is recorded, but the path is still returned, so a later open reports its own
        // error.
        EXPECT_TRUE(createXlsxFile(pathW(path), sheet, error)) << wstrToUtf8(error);
        return path;
    }
    void openAt(const std::filesystem::path& path, int32_t sheet) {
        // Opens path, then selects the sheet by index; selectSheet runs only if open succeeded,
        // and each message is the writer's last error.
        ASSERT_TRUE(writer.open(pathW(path))) << wstrToUtf8(writer.lastError());
        ASSERT_TRUE(writer.selectSheet(sheet)) << wstrToUtf8(writer.lastError());
    }
    PackageParts saveAndRead(const std::string& name = "out.xlsx") {
        const std::filesystem::path out = folder / name;
        // The writer saves to a separate name in the folder, so one test can save several times
        // and read each result back on its own.
        EXPECT_TRUE(writer.save(pathW(out))) << wstrToUtf8(writer.lastError());
        return readPackage(out);
    }
    // Writes picture bytes, such as tinyPng() or tinyEmf(), into the folder and returns the path.
    std::filesystem::path picture(const std::string& name, const std::vector<uint8_t>& bytes) {
        const std::filesystem::path path = folder / name;
        writeBinary(path, bytes);
        return path;
    }
};
