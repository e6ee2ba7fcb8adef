/*
 * Builds the small workbooks the masterdata self-tests read and edits raw worksheet and workbook
 * XML parts for the preservation tests. Each writer creates a file, reopens it at sheet 0 through
 * Exl, fills one sheet after another with a header row in row 0 and data rows from row 1, then
 * saves once at the end. The XML helpers work on part text the caller has already unpacked, find
 * their element by its r or name attribute, and rewrite it in place. The last helper wraps
 * readLengthMeta so a test can ask whether a set of manifest rows is refused.
 */
#include "selftest/masterdata_fixtures.h"

#include <stdexcept>
#include <utility>
#include <vector>

#include "core/file_functions.h"
#include "core/length.h"
#include "core/workbook_manifest.h"
#include "workbook/exl.h"

void writeH7ValidationWorkbook(const WStr& path, const H7ValidationFixture& r, const WStr& firstSheet,
                               const WStr& secondSheet) {
    // Any file already at the path is removed before the new workbook is created;
    // writeManifestRouteWorkbook does not do this.
    removeFile(path);
    if (!Exl::createNew(path, firstSheet)) throw std::runtime_error("failed to create H7 validation workbook");
    // Sheet index 0 is the sheet createNew made, so the cargo rows land in firstSheet.
    Exl book(ExlRef(path, 0));
    book.setRowTexts(0, {u"Name", u"Length", u"Width", u"Height", u"Weight", u"Capacity"});
    book.setText(1, 0, r.firstCargoName);
    book.setShort(1, 1, r.cargoLength);
    book.setShort(1, 2, r.cargoWidth);
    book.setShort(1, 3, r.cargoHeight);
    book.setThousandths(1, 4, r.cargoWeight);
    book.setThousandths(1, 5, r.cargoCapacity);
    book.setText(2, 0, r.secondCargoName);
    // The second cargo row ignores the fixture, so tests can change the first row and still
    // compare it against a known neighbour.
    book.setShort(2, 1, 1200);
    book.setShort(2, 2, 900);
    book.setShort(2, 3, 500);
    book.setThousandths(2, 4, 11000);
    book.setThousandths(2, 5, 120000);
    // Every later write goes to secondSheet; the cargo sheet is not touched again.
    book.selectSheet(secondSheet);
    book.setRowTexts(0, {u"ID", u"Length", u"Width", u"Height", u"MaxCargoWeight"});
    book.setText(1, 0, r.firstContainerId);
    book.setShort(1, 1, r.containerLength);
    book.setShort(1, 2, r.containerWidth);
    book.setShort(1, 3, r.containerHeight);
    // The container's capacity fills the MaxCargoWeight column, not a column named Capacity.
    book.setThousandths(1, 4, r.containerCapacity);
    book.setText(2, 0, r.secondContainerId);
    book.setShort(2, 1, 13500);
    book.setShort(2, 2, 2340);
    book.setShort(2, 3, 2690);
    book.setThousandths(2, 4, 28000000);
    // The result of save is not checked, so a failed save throws nothing here.
    book.save();
}

void writeManifestRouteWorkbook(const WStr& path) {
    if (!Exl::createNew(path, u"IgnoredFirst"))
        throw std::runtime_error("failed to create VAMO manifest-route masterdata workbook");
    Exl book(ExlRef(path, 0));
    if (!book.isOpen()) throw std::runtime_error("VAMO manifest-route masterdata workbook did not reopen");
    // Sheet 0 holds only a note, so a reader that takes the first sheet instead of the manifest's
    // ArticlesSheet finds no articles.
    book.setText(0, 0, u"This sheet is intentionally ignored by manifest routing.");

    book.selectSheet(u"ProductsByManifest");
    book.setRowTexts(0, {u"Art_No", u"Name", u"Qty", u"Length", u"Width", u"Height", u"Weight", u"Capacity",
                         u"Pallet Height", u"Pallet Weight", u"Split"});
    // The article number is written as text, not as a number.
    book.setText(1, 0, u"58294035");
    book.setText(1, 1, u"ManifestRoute");
    book.setInt(1, 2, 8);
    book.setShort(1, 3, 1000);
    book.setShort(1, 4, 800);
    book.setShort(1, 5, 778);
    book.setThousandths(1, 6, 592);
    book.setThousandths(1, 7, 1184);
    book.setShort(1, 8, 145);
    book.setThousandths(1, 9, 20);
    // Split is written as the text "1" rather than as a number.
    book.setText(1, 10, u"1");

    book.selectSheet(u"ContainersByManifest");
    book.setRowTexts(0, {u"ID", u"Length", u"Width", u"Height", u"Capacity"});
    book.setText(1, 0, u"MANIFEST40");
    book.setShort(1, 1, 12000);
    book.setShort(1, 2, 2350);
    book.setShort(1, 3, 2690);
    book.setThousandths(1, 4, 26000000);

    book.selectSheet(u"ReceiversByManifest");
    book.setRowTexts(0, {u"Rcv", u"限重", u"R_Cty"});
    book.setText(1, 0, u"001-DT");
    book.setThousandths(1, 1, 26000000);
    book.setText(1, 2, u"CN");

    // The pairs are written in this order into columns 0 and 1, and three of them name the data
    // sheets above.
    const std::vector<std::pair<WStr, WStr>> manifest = {
        {u"SchemaVersion", u"1"},
        {u"FileKind", u"Masterdata"},
        {u"CargoKind", u"VAMO"},
        {u"PackingModel", u"UnitLoad"},
        {u"SourceEdition", u"VAMO"},
        {u"SourceAccount", u"vamo0"},
        {u"ArticlesSheet", u"ProductsByManifest"},
        {u"ContainersSheet", u"ContainersByManifest"},
        {u"ReceiversSheet", u"ReceiversByManifest"},
        {u"ArticleIdentity", u"Art.id"},
        {u"ContainerIdentity", u"Ctr.id"},
    };
    // The manifest sheet comes last, after the three data sheets it names.
    book.selectSheet(u"_mrwd_meta");
    book.setText(0, 0, u"Mrwd File Manifest");
    for (size_t i = 0; i < manifest.size(); ++i) {
        // Row 0 holds the title, so pair i goes to row i + 1: SchemaVersion is in row 1 and
        // ContainerIdentity in row 11.
        const int32_t row = static_cast<int32_t>(i) + 1;
        book.setText(row, 0, manifest[i].first);
        book.setText(row, 1, manifest[i].second);
    }
    // As in writeH7ValidationWorkbook, the save result is not checked.
    book.save();
}

WStr readWorkbookMetaValue(const WStr& path, const WStr& key) {
    Exl book(ExlRef(path, 0));
    if (!book.isOpen()) return WStr();
    // Reads the whole manifest and returns only the value for this key.
    return WorkbookManifest::read(book).value(key);
}

void writeTestHeaderRow(Exl& book, const std::vector<WStr>& texts) {
    for (size_t i = 0; i < texts.size(); ++i) book.setText(0, static_cast<int32_t>(i), texts[i]);
}

namespace {

// The text as XML character data, or (attribute) as a double-quoted
// attribute value, the way the package writer stores it.
std::string escapeXml(const std::string& text, bool attribute) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            // A double quote is escaped only for attributes, because character data may hold it as
            // is; otherwise it falls through and is copied unchanged.
            case '"':
                if (attribute) {
                    out += "&quot;";
                    break;
                }
                [[fallthrough]];
            default: out += c;
        }
    }
    return out;
}

}  // namespace

void setFormulaCellInSheetXml(std::string& xml, const std::string& ref, const std::string& formula,
                              const std::string& value) {
    // The search includes the quotes, so ref "B3" matches r="B3" but not r="AB3" or a row's r="3".
    const size_t at = xml.find("r=\"" + ref + "\"");
    if (at == std::string::npos) throw std::runtime_error("preservation fixture formula cell missing");
    // Searching back from the attribute finds the start of the cell element that owns it.
    const size_t start = xml.rfind("<c", at);
    // The first '>' after the attribute ends the cell's start tag, whether that tag is
    // self-closing or not.
    const size_t tagEnd = xml.find('>', at);
    if (start == std::string::npos || tagEnd == std::string::npos)
        throw std::runtime_error("preservation fixture formula cell tag is invalid");
    size_t end = tagEnd + 1;
    // A start tag that does not end in "/>" has content, so the element runs to the next "</c>",
    // and the 4 is the length of that closing tag.
    if (xml[tagEnd - 1] != '/') {
        const size_t close = xml.find("</c>", tagEnd + 1);
        if (close == std::string::npos) throw std::runtime_error("preservation fixture formula cell end is invalid");
        end = close + 4;
    }
    const std::string tag = xml.substr(start, tagEnd + 1 - start);
    std::string style;
    // Only the style attribute is kept, with its leading space, so it can be pasted straight into
    // the new tag; any other attribute of the old cell, such as a type, is dropped.
    const size_t s = tag.find(" s=\"");
    if (s != std::string::npos) {
        const size_t q = tag.find('"', s + 4);
        if (q == std::string::npos) throw std::runtime_error("preservation fixture style attribute is invalid");
        style = tag.substr(s, q + 1 - s);
    }
    // Example: ref "B3" with s="2", formula A1&"x" and value 5 gives <c r="B3"
    // s="2"><f>A1&amp;"x"</f><v>5</v></c>.
    const std::string cell = "<c r=\"" + ref + "\"" + style + "><f>" + escapeXml(formula, false) + "</f><v>" +
                             escapeXml(value, false) + "</v></c>";
    xml.replace(start, end - start, cell);
}

void hideSheetInWorkbookXml(std::string& xml, const std::string& sheetName) {
    // Workbook XML stores the sheet name escaped as an attribute, so the name is escaped the same
    // way before the search.
    const size_t at = xml.find("name=\"" + escapeXml(sheetName, true) + "\"");
    if (at == std::string::npos) throw std::runtime_error("preservation fixture sheet name missing in workbook XML");
    const size_t start = xml.rfind("<sheet", at);
    size_t end = xml.find('>', at);
    if (start == std::string::npos || end == std::string::npos)
        throw std::runtime_error("preservation fixture sheet tag missing in workbook XML");
    // For a self-closing element, end steps back onto the '/': <sheet name="A" sheetId="1"/>
    // becomes <sheet name="A" sheetId="1" state="hidden"/>.
    if (xml[end - 1] == '/') --end;
    xml.insert(end, " state=\"hidden\"");
}

bool isLengthMetaRejected(const std::vector<std::pair<WStr, WStr>>& rows) {
    WorkbookManifest manifest;
    // found is set so readLengthMeta treats the rows as a present manifest and not as a workbook
    // without one.
    manifest.found = true;
    manifest.pairs = rows;
    try {
        readLengthMeta(manifest);
    } catch (const std::exception&) {
        return true;
    }
    return false;
}
