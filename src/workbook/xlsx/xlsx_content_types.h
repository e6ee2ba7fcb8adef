#pragma once
// The content types of a package ([Content_Types].xml).
#include <string>

#include <pugixml.hpp>

// Adds a Default for the extension (given lower-case) unless one exists whose
// Extension, lower-cased, is equal. False when the document has no Types root.
bool ensureDefaultContentType(pugi::xml_document& types, const std::string& extension,
                              const std::string& contentType);

// Adds an Override for the part name (with its leading "/") unless one with
// exactly that PartName exists (whose ContentType then stays).
bool ensureOverrideContentType(pugi::xml_document& types, const std::string& partName,
                               const std::string& contentType);

// The content type of a picture by its lower-case extension.
std::string imageContentType(const std::string& extension);
