/*
 * Reads .xlsx packages: it lists sheet names, finds a sheet's worksheet part, and turns that
 * part's XML into a map of cells keyed by row and column, plus its merge ranges. probeXlsxSheet
 * drives a read. It opens the zip, reads the part's raw bytes and counts "c" elements there to
 * refuse oversized sheets before parsing. It then parses, loads the shared-string table once per
 * book into the caller's shared pointer, closes the archive and walks each row through
 * readXlsxCell. String text from "si" and "is" elements goes through collectTextRuns and
 * decodeEscapes, and parseA1Ref and parseA1Range turn A1 text into 0-based indices for this reader
 * and the writer helpers.
 */
#include "workbook/xlsx/xlsx_reader.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/text.h"
#include "workbook/zip/xlsx_package.h"

namespace {

// The value of one hexadecimal digit in either case, or -1 so that the caller can reject the
// escape.
int hexDigit(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}

// Decodes the "_xHHHH_" escapes of spreadsheet text, each into one UTF-16
// code unit; an escaped carriage return becomes a line feed.
WStr decodeEscapes(const WStr& text) {
    // Text without "_x" cannot hold an escape and is returned as it is, skipping the copy.
    if (text.find(u"_x") == WStr::npos) return text;
    WStr out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        // An escape takes seven units: "_x", four digits, "_". The i + 6 < size test keeps text[i
        // + 6] in range, so "_x0041_" at i = 0 needs a size of at least 7.
        if (i + 6 < text.size() && text[i] == u'_' && text[i + 1] == u'x' && text[i + 6] == u'_') {
            int value = 0;
            bool hex = true;
            // For "_x0041_" the digits accumulate 0, 0, 4, 1 into 0x41, and the seven units become
            // 'A'. A non-hex digit ends the loop, and the partial value is then never used.
            for (size_t k = i + 2; k < i + 6 && hex; ++k) {
                const int d = hexDigit(text[k]);
                hex = d >= 0;
                value = value * 16 + d;
            }
            if (hex) {
                out.push_back(value == 0x000D ? u'\n' : static_cast<char16_t>(value));
                // Skip all seven units of the escape.
                i += 7;
                continue;
            }
        }
        // Anything that is not a complete escape is copied one unit at a time, including "_x"
        // followed by non-hex digits.
        out.push_back(text[i]);
        ++i;
    }
    return out;
}

// The first child element of that name; pugixml's own lookup calls the
// library's strcmp, which is slow on the many small elements of a sheet.
pugi::xml_node childNamed(const pugi::xml_node& parent, const char* name) {
    // Text, comment and other non-element nodes are passed over. With no match the null node
    // returned gives "" from child_value(), which callers rely on.
    for (pugi::xml_node n = parent.first_child(); n; n = n.next_sibling()) {
        if (n.type() == pugi::node_element && std::strcmp(n.name(), name) == 0) return n;
    }
    return {};
}

bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The number when the C library's conversion consumes the whole text.
bool hasWholeNumber(const char* text, double& value) {
    // The value is written only on success. An empty text (end stays at text) and trailing
    // characters such as "12px" (end not at the terminator) both fail.
    char* end = nullptr;
    const double parsed = std::strtod(text, &end);
    if (end == text || *end != '\0') return false;
    value = parsed;
    return true;
}

// The "c" elements of a worksheet part's text: every "<c" followed by a
// blank, "/" or ">".
int64_t countCellElements(const std::vector<uint8_t>& bytes) {
    // Counting runs on the raw bytes, so no parse is needed to judge a part's size.
    int64_t count = 0;
    const uint8_t* p = bytes.data();
    const uint8_t* const end = p + bytes.size();
    while (end - p > 2) {
        // The search length stops two bytes short of the end, so p[1] and p[2] below are always
        // inside the buffer.
        const void* lt = std::memchr(p, '<', static_cast<size_t>(end - p - 2));
        if (lt == nullptr) break;
        p = static_cast<const uint8_t*>(lt);
        const uint8_t next = p[2];
        // The character after "<c" must end the name, so "<cols" or "<cfRule" are not counted
        // while "<c r=...>", "<c/>" and "<c>" are.
        if (p[1] == 'c' && (next == ' ' || next == '/' || next == '>' || next == '\t' || next == '\n' || next == '\r'))
            ++count;
        // Step past this '<' so that the next search starts after it.
        ++p;
    }
    return count;
}

}  // namespace

// Walks the elements below element in document order without recursion, so
// that however deep a damaged part nests, the stack stays flat.
void collectTextRuns(const pugi::xml_node& element, std::string& text) {
    // A null element adds nothing. The element itself is visited first, so a "t" passed directly
    // also contributes its text.
    if (!element) return;
    pugi::xml_node node = element;
    while (true) {
        // child_value is the element's own first text, so each "t" adds only the text directly
        // inside it.
        if (std::strcmp(node.name(), "t") == 0) text += node.child_value();
        pugi::xml_node next = node.first_child();
        while (next && next.type() != pugi::node_element) next = next.next_sibling();
        if (next) {
            node = next;
            continue;
        }
        // No element below: on to the next element after node, climbing
        // back towards element.
        while (node != element) {
            next = node.next_sibling();
            while (next && next.type() != pugi::node_element) next = next.next_sibling();
            if (next) break;
            node = node.parent();
        }
        // The climb reaches element again only when no element is left below it, and siblings of
        // element itself are never visited.
        if (node == element) return;
        node = next;
    }
}

// Runs are joined as UTF-8 and converted once, then escapes are decoded over the joined text
// rather than run by run.
WStr xlsxRichText(const pugi::xml_node& element) {
    std::string text;
    collectTextRuns(element, text);
    return decodeEscapes(utf8ToWStr(text));
}

// A single pass over the attributes keeps the first "t" and "s". A missing one reads as "" for the
// type and 0 for the style.
XlsxProbeCell readXlsxCell(const pugi::xml_node& cell, const std::vector<WStr>& sharedStrings) {
    XlsxProbeCell out;
    pugi::xml_attribute typeAttribute;
    pugi::xml_attribute styleAttribute;
    for (pugi::xml_attribute a = cell.first_attribute(); a; a = a.next_attribute()) {
        const char* name = a.name();
        if (!typeAttribute && std::strcmp(name, "t") == 0) typeAttribute = a;
        if (!styleAttribute && std::strcmp(name, "s") == 0) styleAttribute = a;
    }
    const char* type = typeAttribute.value();
    // Without a "v" child the value text is "", which the branches below treat as no value.
    const char* v = childNamed(cell, "v").child_value();
    out.style = styleAttribute.as_int(0);

    if (std::strcmp(type, "s") == 0) {
        // A negative or too-large index leaves the cell as it was constructed, with no text.
        const long long index = std::strtoll(v, nullptr, 10);
        if (index >= 0 && static_cast<unsigned long long>(index) < sharedStrings.size()) {
            out.empty = false;
            out.text = sharedStrings[static_cast<size_t>(index)];
        }
    } else if (std::strcmp(type, "inlineStr") == 0) {
        out.text = xlsxRichText(childNamed(cell, "is"));
        // An inline string whose runs hold no text counts as empty.
        out.empty = out.text.empty();
    } else if (std::strcmp(type, "b") == 0) {
        out.empty = false;
        out.isBool = true;
        // "1", "true" and "TRUE" are true, and any other value, including none, is false.
        out.boolValue = std::strcmp(v, "1") == 0 || std::strcmp(v, "true") == 0 || std::strcmp(v, "TRUE") == 0;
        out.text = out.boolValue ? u"TRUE" : u"FALSE";
    } else if (std::strcmp(type, "e") == 0) {
        // Error values (#N/A ...) read as empty cells.
    } else if (*v != '\0') {
        out.empty = false;
        out.text = utf8ToWStr(v);
        if (std::strcmp(type, "str") != 0) out.isNumber = hasWholeNumber(v, out.number);
    }
    return out;
}

// Only a part refused for its size or nesting is an error. A missing or unreadable part yields
// success with an empty table.
bool readSharedStrings(const ZipArchive& archive, std::vector<WStr>& table, WStr& error) {
    table.clear();
    pugi::xml_document document;
    WStr why;
    ZipPartFailure failure = ZipPartFailure::none;
    if (!parseXlsxPart(archive, "xl/sharedStrings.xml", document, why, &failure)) {
        if (failure != ZipPartFailure::refused) return true;
        error = why;
        return false;
    }
    // One entry per "si" in document order, so the 0-based index in an "s" cell's value selects
    // its string.
    for (const pugi::xml_node si : document.child("sst").children("si")) table.push_back(xlsxRichText(si));
    return true;
}

// For example, "a\r\nb\rc" becomes "a\nb\nc": a carriage return before a line feed is dropped, and
// a lone one becomes a line feed.
WStr xlsxReadBackText(const WStr& text) {
    if (text.find(u'\r') == WStr::npos) return text;
    WStr out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != u'\r') {
            out.push_back(text[i]);
        } else if (i + 1 == text.size() || text[i + 1] != u'\n') {
            out.push_back(u'\n');
        }
    }
    return out;
}

// The sheet list is read from the archive again on each call.
bool xlsxSheetAt(const ZipArchive& archive, int32_t sheetIndex, WStr& name, std::string& partPath, WStr& error) {
    std::vector<XlsxSheetEntry> sheets;
    if (!xlsxSheetPartPath(archive, sheets, error)) return false;
    if (sheetIndex < 0 || static_cast<size_t>(sheetIndex) >= sheets.size()) {
        error = u"sheet index out of range: " + intText(sheetIndex, false, 1);
        return false;
    }
    name = sheets[static_cast<size_t>(sheetIndex)].name;
    partPath = sheets[static_cast<size_t>(sheetIndex)].partPath;
    return true;
}

XlsxProbeBook probeXlsxBook(const std::filesystem::path& path) {
    XlsxProbeBook book;
    ZipArchive archive;
    std::vector<XlsxSheetEntry> sheets;
    // ok stays false, and book.error holds the text of whichever step failed first.
    if (!zipOpenFile(archive, path, book.error) || !xlsxSheetPartPath(archive, sheets, book.error)) return book;
    // The entries are local, so their names can be moved out.
    for (XlsxSheetEntry& sheet : sheets) book.sheetNames.push_back(std::move(sheet.name));
    book.ok = true;
    return book;
}

XlsxProbeSheet probeXlsxSheet(const std::filesystem::path& path, int32_t sheetIndex) {
    // A fresh empty pointer makes this call read the shared strings for itself, and the table is
    // dropped on return.
    XlsxSharedStrings sharedStrings;
    return probeXlsxSheet(path, sheetIndex, sharedStrings);
}

XlsxProbeSheet probeXlsxSheet(const std::filesystem::path& path, int32_t sheetIndex, XlsxSharedStrings& sharedStrings) {
    XlsxProbeSheet sheet;
    ZipArchive archive;
    if (!zipOpenFile(archive, path, sheet.error)) return sheet;
    std::string partPath;
    pugi::xml_document document;
    // The sheet's name is set before the part is read, so later error texts can include it.
    if (!xlsxSheetAt(archive, sheetIndex, sheet.name, partPath, sheet.error)) return sheet;
    {
        // Counted in the text, before the document takes its memory.
        std::vector<uint8_t> bytes;
        ZipPartFailure failure = ZipPartFailure::none;
        if (!zipReadPart(archive, partPath, bytes, sheet.error, &failure)) {
            sheet.refused = failure == ZipPartFailure::refused;
            return sheet;
        }
        // A count past the limit refuses the sheet before any parse memory is taken.
        if (countCellElements(bytes) > kXlsxMaxSheetCells) {
            sheet.error = u"xlsx worksheet holds more than " + intText(kXlsxMaxSheetCells, true, 1) + u" cells: " +
                          sheet.name;
            sheet.refused = true;
            return sheet;
        }
        if (!parseXlsxBytes(bytes, partPath, document, sheet.error, &failure)) {
            sheet.refused = failure == ZipPartFailure::refused;
            return sheet;
        }
    }
    // The table is stored into the caller's pointer only after a successful read, so after a
    // failure the pointer stays empty for the next probe.
    if (!sharedStrings) {
        auto table = std::make_shared<std::vector<WStr>>();
        if (!readSharedStrings(archive, *table, sheet.error)) return sheet;
        sharedStrings = std::move(table);
    }
    // Every part needed has been read by now, and what follows uses only the document and the
    // table.
    archive.close();
    const std::vector<WStr>& strings = *sharedStrings;

    const pugi::xml_node worksheet = document.child("worksheet");
    for (const pugi::xml_node row : worksheet.child("sheetData").children("row")) {
        for (pugi::xml_node c = row.first_child(); c; c = c.next_sibling()) {
            if (c.type() != pugi::node_element || std::strcmp(c.name(), "c") != 0) continue;
            pugi::xml_attribute ref = c.first_attribute();
            while (ref && std::strcmp(ref.name(), "r") != 0) ref = ref.next_attribute();
            int32_t r = 0;
            int32_t col = 0;
            if (!parseA1Ref(ref.value(), r, col)) continue;
            // Cells mostly come in key order: the hint makes that insert cheap.
            sheet.cells.insert_or_assign(sheet.cells.end(), XlsxProbeSheet::cellKey(r, col),
                                         readXlsxCell(c, strings));
        }
    }
    for (const pugi::xml_node merge : worksheet.child("mergeCells").children("mergeCell")) {
        int32_t firstRow = 0, lastRow = 0, firstCol = 0, lastCol = 0;
        // Merges whose ref does not parse are skipped.
        if (parseA1Range(merge.attribute("ref").value(), firstRow, lastRow, firstCol, lastCol)) {
            sheet.addMerge(firstRow, lastRow, firstCol, lastCol);
        }
    }
    sheet.ok = true;
    return sheet;
}

bool parseA1Ref(std::string_view text, int32_t& row, int32_t& col) {
    size_t i = 0;
    int32_t c = 0;
    for (; i < text.size() && isAsciiLetter(text[i]); ++i) {
        // Letters count in base 26 from A = 1, and the & ~0x20 folds lower case to upper. For
        // "AB": 1 * 26 + 2 = 28, giving column 27. The check at each step keeps the sum from
        // overflowing.
        c = c * 26 + ((text[i] & ~0x20) - 'A' + 1);
        if (c > kXlsxMaxColumns) return false;
    }
    if (i == 0) return false;
    int32_t r = 0;
    for (; i < text.size() && isDigit(text[i]); ++i) {
        r = r * 10 + (text[i] - '0');
        // Checking at each digit also keeps the sum from overflowing.
        if (r > kXlsxMaxRows) return false;
    }
    // Also fails when no digit follows the letters, as in "A".
    if (r == 0) return false;
    row = r - 1;
    col = c - 1;
    return true;
}

// With no colon, the one reference becomes a 1x1 range. An unparseable side on either part of a
// colon fails the whole range. For example, "B1:A3" gives rows 0..2 and columns 0..1.
bool parseA1Range(std::string_view text, int32_t& firstRow, int32_t& lastRow, int32_t& firstCol, int32_t& lastCol) {
    const size_t colon = text.find(':');
    int32_t r1 = 0, c1 = 0, r2 = 0, c2 = 0;
    if (colon == std::string_view::npos) {
        if (!parseA1Ref(text, r1, c1)) return false;
        r2 = r1;
        c2 = c1;
    } else if (!parseA1Ref(text.substr(0, colon), r1, c1) || !parseA1Ref(text.substr(colon + 1), r2, c2)) {
        return false;
    }
    firstRow = std::min(r1, r2);
    lastRow = std::max(r1, r2);
    firstCol = std::min(c1, c2);
    lastCol = std::max(c1, c2);
    return true;
}
