#pragma once
// XML parts of an .xlsx package as pugixml documents: parsing, printing,
// relationships and part paths.
#include <string>

#include <pugixml.hpp>

#include "workbook/zip/xlsx_package.h"

// Namespaces and relationship types of the package (ECMA-376, transitional).
namespace xlsxns {
inline constexpr const char* kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
inline constexpr const char* kOfficeRels =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
inline constexpr const char* kPackageRels = "http://schemas.openxmlformats.org/package/2006/relationships";
inline constexpr const char* kContentTypes = "http://schemas.openxmlformats.org/package/2006/content-types";
inline constexpr const char* kDrawingMain = "http://schemas.openxmlformats.org/drawingml/2006/main";
inline constexpr const char* kSheetDrawing =
    "http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing";

inline constexpr const char* kRelOfficeDocument =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument";
inline constexpr const char* kRelWorksheet =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet";
inline constexpr const char* kRelStyles =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles";
inline constexpr const char* kRelDrawing =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/drawing";
inline constexpr const char* kRelImage =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image";

inline constexpr const char* kTypeWorksheet =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml";
inline constexpr const char* kTypeDrawing = "application/vnd.openxmlformats-officedocument.drawing+xml";
}  // namespace xlsxns

// Parses XML text into doc with the package's parse options (encoding
// detected); false when it is not well-formed or nests deeper than
// kXlsxMaxXmlDepth.
bool parseXmlText(const std::string& text, pugi::xml_document& doc);

// Removes node (a child of some element or document) with everything below
// it, or only the children of node. Leaves go first, so that no call nests
// once per level as the XML library's own removal does: a deep subtree cannot
// exhaust the stack.
void removeXmlNode(pugi::xml_node node);
void removeXmlChildren(pugi::xml_node node);

// The document printed with an indent of two blanks, UTF-8 without byte-order
// mark. No declaration is added: only a document holding one prints one.
std::string serializeXmlPart(const pugi::xml_document& doc);

// Puts an XML declaration (version 1.0, encoding UTF-8) first unless the
// document already has one.
void ensureXmlDeclaration(pugi::xml_document& doc);

// A new relationships document with its declaration and empty root.
void makeRelationshipsDocument(pugi::xml_document& doc);

// Appends a Relationship to the root of a relationships document.
void appendRelationship(pugi::xml_document& rels, const std::string& id, const char* type,
                        const std::string& target);

// The next free relationship id of a relationships document ("rId1" when empty).
std::string nextRelId(const pugi::xml_document& rels);

// The relationships part of a part: xl/worksheets/sheet1.xml gives
// xl/worksheets/_rels/sheet1.xml.rels.
std::string relsPathFor(const std::string& partPath);

// The package path a relationship Target of the source part points at.
std::string resolveRelTarget(const std::string& sourcePart, const std::string& target);

// Drops empty and "." segments and applies ".." (never above the root).
std::string normalizePartPath(const std::string& path);

// The text before the last "/" (empty when there is none).
std::string partDirectory(const std::string& partPath);

// The text after the last "/" (the whole path when there is none).
std::string partFileName(const std::string& partPath);
