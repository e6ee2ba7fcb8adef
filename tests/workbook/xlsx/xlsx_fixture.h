#pragma once
// Small .xlsx packages for reader tests, written from literal XML parts.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/text.h"
#include "workbook/zip/zip_archive.h"

struct FixtureSheet {
    std::string name;
    std::string xml;         // the worksheet part
    std::string target = "";  // relationship target; "" means worksheets/sheetN.xml
    std::string relId = "";   // the sheet's r:id; "" means rIdN
};

inline const char* kSheetNs =
    "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";

// A worksheet part around the given sheetData rows and trailing elements.
inline std::string worksheetXml(const std::string& rows, const std::string& after = "") {
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<worksheet ") + kSheetNs +
           "><sheetData>" + rows + "</sheetData>" + after + "</worksheet>";
}

// Elements of that name nested n levels deep around inner.
inline std::string nestedXml(const std::string& name, int n, const std::string& inner) {
    std::string xml;
    xml.reserve((name.size() * 2 + 5) * static_cast<size_t>(n) + inner.size());
    for (int i = 0; i < n; ++i) xml += "<" + name + ">";
    xml += inner;
    for (int i = 0; i < n; ++i) xml += "</" + name + ">";
    return xml;
}

// A worksheet whose cell A1 holds its text 200,000 elements deep, as a small
// hostile file may.
inline std::string deeplyNestedCellSheet() {
    return "<worksheet><sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is>" +
           nestedXml("r", 200000, "<t>x</t>") + "</is></c></row></sheetData></worksheet>";
}

// A shared-string part around the given si elements.
inline std::string sharedStringsXml(const std::string& items) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
           "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">" +
           items + "</sst>";
}

// The parts of a package holding the sheets (and shared strings when given).
inline ZipPartMap xlsxParts(const std::vector<FixtureSheet>& sheets, const std::string& sharedStrings = "") {
    std::string workbook = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<workbook ") +
                           kSheetNs + "><sheets>";
    std::string rels =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    ZipPartMap parts;
    for (size_t i = 0; i < sheets.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        const std::string relId = sheets[i].relId.empty() ? "rId" + n : sheets[i].relId;
        const std::string target = sheets[i].target.empty() ? "worksheets/sheet" + n + ".xml" : sheets[i].target;
        workbook += "<sheet name=\"" + sheets[i].name + "\" sheetId=\"" + n + "\" r:id=\"" + relId + "\"/>";
        rels += "<Relationship Id=\"rId" + n +
                "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
                "Target=\"" + target + "\"/>";
        std::string part = target;
        while (!part.empty() && part.front() == '/') part.erase(0, 1);
        if (part.rfind("xl/", 0) != 0) part = "xl/" + part;
        parts[part] = sheets[i].xml;
    }
    parts["xl/workbook.xml"] = workbook + "</sheets></workbook>";
    parts["xl/_rels/workbook.xml.rels"] = rels + "</Relationships>";
    parts["[Content_Types].xml"] =
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>";
    if (!sharedStrings.empty()) parts["xl/sharedStrings.xml"] = sharedStrings;
    return parts;
}

inline void writeXlsx(const std::filesystem::path& path, const std::vector<FixtureSheet>& sheets,
                      const std::string& sharedStrings = "") {
    WStr error;
    ASSERT_TRUE(zipWriteParts(path, xlsxParts(sheets, sharedStrings), error)) << wstrToUtf8(error);
}
