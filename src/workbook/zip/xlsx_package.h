#pragma once
// The parts of an .xlsx package: XML parts parsed from an open archive, and
// the workbook's sheets with their worksheet parts.
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "core/wstr.h"
#include "workbook/zip/zip_archive.h"

// One sheet of a package: its name and the path of its worksheet part
// ("xl/worksheets/sheet1.xml", no leading "/").
struct XlsxSheetEntry {
    WStr name;
    std::string partPath;
};

// The options every XML part is parsed with: text made only of white space
// is kept (a shared string of one blank survives).
constexpr unsigned kXlsxParseOptions = pugi::parse_default | pugi::parse_ws_pcdata;

// The deepest nesting of elements a part may have (the root element is level
// 1). Spreadsheet programs write a few tens of levels at most. The XML
// library removes a subtree with one nested call per level, so a deeper part
// could end the process on an edit: it is refused whole instead.
constexpr int32_t kXlsxMaxXmlDepth = 256;

// Whether elements below node nest more than limit levels deep (node's
// element children are level 1). Walks without recursion.
bool xmlNestsDeeperThan(const pugi::xml_node& node, int32_t limit);

// Parses the bytes of the part name (read already) as parseXlsxPart does,
// with the same failures but zipReadPart's.
bool parseXlsxBytes(const std::vector<uint8_t>& bytes, const std::string& name, pugi::xml_document& document,
                    WStr& error, ZipPartFailure* failure = nullptr);

// Reads and parses one part. Fails with zipReadPart's texts,
// "failed to parse xlsx XML part: " + name, or "xlsx XML part nests deeper
// than 256 levels: " + name (the document is then left empty). failure, when
// given, says which kind of failure it was.
bool parseXlsxPart(const ZipArchive& archive, const std::string& name, pugi::xml_document& document, WStr& error,
                   ZipPartFailure* failure = nullptr);

// Appends one entry per sheet of xl/workbook.xml, in workbook order, with the
// part its "r:id" names in xl/_rels/workbook.xml.rels. A sheet without a
// relationship fails with "missing workbook relationship for sheet: " + name.
bool xlsxSheetPartPath(const ZipArchive& archive, std::vector<XlsxSheetEntry>& sheets, WStr& error);

// The package path of a workbook relationship target: leading "/" removed,
// "xl/" put in front unless already there; empty for an empty target.
std::string xlsxPartPathFromTarget(const std::string& target);
