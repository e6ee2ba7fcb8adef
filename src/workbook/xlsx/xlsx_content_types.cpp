/*
 * Edits a [Content_Types].xml document in place. The two ensure functions add a Default entry
 * keyed by extension or an Override entry keyed by part name, each only when no matching entry
 * exists. Both return true whether they added an entry or found one, and false only when the Types
 * root is missing. imageContentType maps a picture's extension to its content type.
 */
#include "workbook/xlsx/xlsx_content_types.h"

#include <algorithm>

namespace {

// Lowers only A–Z, so a match with `extension` works only if the caller passes it in lower case.
std::string lowerAscii(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; });
    return text;
}

}  // namespace

bool ensureDefaultContentType(pugi::xml_document& types, const std::string& extension,
                              const std::string& contentType) {
    pugi::xml_node root = types.child("Types");
    if (!root) return false;
    for (pugi::xml_node entry : root.children("Default")) {
        // An existing entry keeps its own ContentType, even if it differs from the one given.
        if (lowerAscii(entry.attribute("Extension").value()) == extension) return true;
    }
    pugi::xml_node entry = root.append_child("Default");
    entry.append_attribute("Extension") = extension.c_str();
    entry.append_attribute("ContentType") = contentType.c_str();
    return true;
}

bool ensureOverrideContentType(pugi::xml_document& types, const std::string& partName,
                               const std::string& contentType) {
    pugi::xml_node root = types.child("Types");
    if (!root) return false;
    for (pugi::xml_node entry : root.children("Override")) {
        // The comparison is exact and case-sensitive, so "/xl/Sheet1.xml" and "/xl/sheet1.xml" are
        // different parts.
        if (partName == entry.attribute("PartName").value()) return true;
    }
    pugi::xml_node entry = root.append_child("Override");
    entry.append_attribute("PartName") = partName.c_str();
    entry.append_attribute("ContentType") = contentType.c_str();
    return true;
}

std::string imageContentType(const std::string& extension) {
    if (extension == "jpg" || extension == "jpeg") return "image/jpeg";
    if (extension == "png") return "image/png";
    if (extension == "emf") return "image/x-emf";
    if (extension == "bmp") return "image/bmp";
    if (extension == "gif") return "image/gif";
    // Any other extension is passed through, e.g. "tiff" gives "image/tiff".
    return "image/" + extension;
}
