/*
 * Parses, prints and removes XML in pugixml documents, builds relationships documents and turns
 * relationship targets into package part paths. A part's text enters through parseXmlText and
 * leaves through serializeXmlPart, which prints no declaration of its own, so one appears only
 * after ensureXmlDeclaration. nextRelId reads the same relationships document that
 * appendRelationship then extends. resolveRelTarget depends on partDirectory and
 * normalizePartPath.
 */
#include "workbook/xlsx/xlsx_xml_part.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

namespace {

// pugixml may call write several times during one save; the pieces arrive in order and are
// appended, so text ends up holding the whole output.
struct StringWriter : pugi::xml_writer {
    std::string text;
    void write(const void* data, size_t size) override {
        text.append(static_cast<const char*>(data), size);
    }
};

}  // namespace

bool parseXmlText(const std::string& text, pugi::xml_document& doc) {
    const pugi::xml_parse_result result =
        doc.load_buffer(text.data(), text.size(), kXlsxParseOptions, pugi::encoding_auto);
    if (!result) return false;
    // A well-formed but too deeply nested document is rejected after parsing, and doc is reset so
    // that this false leaves it empty.
    if (xmlNestsDeeperThan(doc, kXlsxMaxXmlDepth)) {
        doc.reset();
        return false;
    }
    return true;
}

void removeXmlChildren(pugi::xml_node node) {
    pugi::xml_node n = node.first_child();
    while (n) {
        if (const pugi::xml_node child = n.first_child()) {
            n = child;
            continue;
        }
        // n is a leaf: its removal calls no deeper. Then on with its next
        // sibling, or its parent once that is left without children.
        pugi::xml_node parent = n.parent();
        pugi::xml_node next = n.next_sibling();
        parent.remove_child(n);
        // When n has no next sibling, n climbs to its parent, which has now lost all its children
        // and is removed as a leaf on the next pass. Reaching node itself stops the loop, so node
        // is kept. Example: for node→A→B, B is removed and n becomes A; A is then removed, and
        // since its parent is node, the loop ends.
        n = next ? next : (parent == node ? pugi::xml_node() : parent);
    }
}

void removeXmlNode(pugi::xml_node node) {
    // A node without a parent, such as the document itself or an empty handle, is left untouched,
    // including its children.
    if (!node || !node.parent()) return;
    removeXmlChildren(node);
    node.parent().remove_child(node);
}

std::string serializeXmlPart(const pugi::xml_document& doc) {
    StringWriter out;
    doc.save(out, "  ", pugi::format_indent | pugi::format_no_declaration, pugi::encoding_utf8);
    return std::move(out.text);
}

void ensureXmlDeclaration(pugi::xml_document& doc) {
    for (pugi::xml_node child : doc.children()) {
        if (child.type() == pugi::node_declaration) return;
    }
    // The declaration is prepended so that it comes before any root already present.
    pugi::xml_node decl = doc.prepend_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "UTF-8";
}

void makeRelationshipsDocument(pugi::xml_document& doc) {
    doc.reset();
    ensureXmlDeclaration(doc);
    doc.append_child("Relationships").append_attribute("xmlns") = xlsxns::kPackageRels;
}

void appendRelationship(pugi::xml_document& rels, const std::string& id, const char* type,
                        const std::string& target) {
    pugi::xml_node rel = rels.child("Relationships").append_child("Relationship");
    rel.append_attribute("Id") = id.c_str();
    rel.append_attribute("Type") = type;
    rel.append_attribute("Target") = target.c_str();
}

std::string nextRelId(const pugi::xml_document& rels) {
    const pugi::xml_node root = rels.child("Relationships");
    long long largest = 0;
    for (pugi::xml_node rel : root.children("Relationship")) {
        const char* id = rel.attribute("Id").value();
        // Only ids made of "rId" followed by more text count. strtoll reads the digits that
        // follow, so "rId12x" counts as 12, and "rIdx" or a negative number never raises largest.
        // A value past the range is clamped to LLONG_MAX.
        if (std::strlen(id) > 2 && std::strncmp(id, "rId", 3) == 0) {
            // Read the way atoi reads: optional sign, then leading digits.
            const long long n = std::strtoll(id + 3, nullptr, 10);
            if (n > largest) largest = n;
        }
    }
    // Example: ids rId1, rId7 and rIdx give "rId8".
    if (largest < LLONG_MAX) return "rId" + std::to_string(largest + 1);
    // The largest number cannot grow: the first number not in use serves.
    std::set<std::string> used;
    // Ids are compared as exact strings, so "rId05" does not block "rId5".
    for (pugi::xml_node rel : root.children("Relationship")) used.insert(rel.attribute("Id").value());
    for (long long n = 1;; ++n) {
        std::string id = "rId" + std::to_string(n);
        if (used.count(id) == 0) return id;
    }
}

std::string partDirectory(const std::string& partPath) {
    const size_t slash = partPath.rfind('/');
    return slash == std::string::npos ? std::string() : partPath.substr(0, slash);
}

std::string partFileName(const std::string& partPath) {
    const size_t slash = partPath.rfind('/');
    return slash == std::string::npos ? partPath : partPath.substr(slash + 1);
}

std::string relsPathFor(const std::string& partPath) {
    const std::string dir = partDirectory(partPath);
    const std::string rels = "_rels/" + partFileName(partPath) + ".rels";
    // A path without a folder gives "_rels/<name>.rels", with no leading slash.
    return dir.empty() ? rels : dir + "/" + rels;
}

std::string normalizePartPath(const std::string& path) {
    std::vector<std::string> kept;
    size_t start = 0;
    // Using <= means a trailing empty segment is also visited; it is dropped like any empty
    // segment. Example: "xl/worksheets/../drawings/./drawing1.xml" gives
    // "xl/drawings/drawing1.xml", and a leading ".." with nothing kept is ignored.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        const std::string segment = path.substr(start, end - start);
        if (segment == "..") {
            if (!kept.empty()) kept.pop_back();
        } else if (!segment.empty() && segment != ".") {
            kept.push_back(segment);
        }
        start = end + 1;
    }
    std::string out;
    for (const std::string& segment : kept) {
        if (!out.empty()) out.push_back('/');
        out += segment;
    }
    return out;
}

std::string resolveRelTarget(const std::string& sourcePart, const std::string& target) {
    // An empty result is what callers treat as "no target".
    if (target.empty()) return std::string();
    // A leading "/" means the target is relative to the package root; otherwise it is relative to
    // the source part's folder. Example: source "xl/worksheets/sheet1.xml" with target
    // "../drawings/drawing1.xml" gives "xl/drawings/drawing1.xml".
    if (target[0] == '/') return normalizePartPath(target.substr(1));
    return normalizePartPath(partDirectory(sourcePart) + "/" + target);
}
