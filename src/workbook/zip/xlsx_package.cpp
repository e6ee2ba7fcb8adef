/*
 * Reads xlsx XML parts from an open archive and lists the workbook's sheets. parseXlsxPart gets a
 * part's bytes through zipReadPart, then parseXlsxBytes parses them with kXlsxParseOptions and
 * refuses any document nested deeper than kXlsxMaxXmlDepth. xlsxSheetPartPath parses workbook.xml
 * and its relationships part, joins each sheet's r:id to a relationship Target, and turns that
 * target into a package path with xlsxPartPathFromTarget.
 */
#include "workbook/zip/xlsx_package.h"

#include <map>

#include "core/text.h"

// Walks the tree in document order, keeping depth as the level of n. Only elements are counted.
// Example with limit 1: node's child a is at depth 1, which passes; a's child element b is at
// depth 2 and returns true. A node without children returns false at once.
bool xmlNestsDeeperThan(const pugi::xml_node& node, int32_t limit) {
    int32_t depth = 1;
    for (pugi::xml_node n = node.first_child(); n;) {
        if (depth > limit && n.type() == pugi::node_element) return true;
        if (const pugi::xml_node child = n.first_child()) {
            n = child;
            ++depth;
            continue;
        }
        // Climbs until an ancestor has a next sibling, lowering depth at each step. Reaching node
        // again means the whole subtree was seen.
        while (!n.next_sibling()) {
            n = n.parent();
            --depth;
            if (n == node) return false;
        }
        n = n.next_sibling();
    }
    return false;
}

bool parseXlsxPart(const ZipArchive& archive, const std::string& name, pugi::xml_document& document, WStr& error,
                   ZipPartFailure* failure) {
    // Cleared first, so a caller reading failure after a success sees none.
    if (failure) *failure = ZipPartFailure::none;
    std::vector<uint8_t> bytes;
    if (!zipReadPart(archive, name, bytes, error, failure)) return false;
    return parseXlsxBytes(bytes, name, document, error, failure);
}

bool parseXlsxBytes(const std::vector<uint8_t>& bytes, const std::string& name, pugi::xml_document& document,
                    WStr& error, ZipPartFailure* failure) {
    if (failure) *failure = ZipPartFailure::none;
    const pugi::xml_parse_result result =
        document.load_buffer(bytes.data(), bytes.size(), kXlsxParseOptions, pugi::encoding_auto);
    if (result.status != pugi::status_ok) {
        error = u"failed to parse xlsx XML part: " + utf8ToWStr(name);
        if (failure) *failure = ZipPartFailure::damaged;
        return false;
    }
    if (xmlNestsDeeperThan(document, kXlsxMaxXmlDepth)) {
        document.reset();  // frees the whole document at once, without walking it
        error = u"xlsx XML part nests deeper than " + intText(kXlsxMaxXmlDepth, false, 1) + u" levels: " +
                utf8ToWStr(name);
        if (failure) *failure = ZipPartFailure::refused;
        return false;
    }
    return true;
}

// Example: "/xl/worksheets/sheet1.xml" and "worksheets/sheet1.xml" both give
// "xl/worksheets/sheet1.xml". A target of slashes only gives "xl/". The "xl/" test is
// case-sensitive, and ".." segments are kept as written.
std::string xlsxPartPathFromTarget(const std::string& target) {
    if (target.empty()) return {};
    const size_t start = target.find_first_not_of('/');
    const std::string rest = start == std::string::npos ? std::string() : target.substr(start);
    if (rest.compare(0, 3, "xl/") == 0) return rest;
    return "xl/" + rest;
}

bool xlsxSheetPartPath(const ZipArchive& archive, std::vector<XlsxSheetEntry>& sheets, WStr& error) {
    pugi::xml_document workbook;
    pugi::xml_document rels;
    if (!parseXlsxPart(archive, "xl/workbook.xml", workbook, error)) return false;
    if (!parseXlsxPart(archive, "xl/_rels/workbook.xml.rels", rels, error)) return false;

    std::map<std::string, std::string> targets;
    for (const pugi::xml_node rel : rels.child("Relationships").children("Relationship")) {
        // For a repeated Id the later Relationship wins. A Relationship without Id is stored under
        // the empty key.
        targets[rel.attribute("Id").value()] = rel.attribute("Target").value();
    }
    for (const pugi::xml_node sheet : workbook.child("workbook").child("sheets").children("sheet")) {
        const WStr name = utf8ToWStr(sheet.attribute("name").value());
        // A sheet without r:id looks up the empty Id.
        const auto target = targets.find(sheet.attribute("r:id").value());
        if (target == targets.end()) {
            error = u"missing workbook relationship for sheet: " + name;
            // Entries appended for earlier sheets stay in sheets.
            return false;
        }
        sheets.push_back({name, xlsxPartPathFromTarget(target->second)});
    }
    return true;
}
