/*
 * Turns probe cells and sheets into short text lines, so tests can compare a whole sheet with a
 * plain string vector and print readable failures. Each cell or merge becomes one line, and the
 * lines keep the order in which the sheet holds them.
 */
#include "workbook/probe_text.h"

#include <charconv>

#include "core/text.h"

std::string describeCell(const XlsxProbeCell& cell) {
    std::string out;
    if (cell.empty) {
        out = "empty";
    } else if (cell.isBool) {
        out = std::string("b ") + (cell.boolValue ? "1" : "0");
    } else if (cell.isNumber) {
        char buf[64];
        // std::to_chars on a double gives the shortest text that reads back to the same value, so
        // 12.5 prints as "12.5" and 1200 as "1200", with no trailing zeros.
        const auto r = std::to_chars(buf, buf + sizeof buf, cell.number);
        out = "n " + std::string(buf, r.ptr);
    } else {
        out = "t";
    }
    // Any stored cell shows its text, even an empty one, as a BOOLERR error cell shows «t "" s52».
    // An empty cell shows text only when it has some.
    if (!cell.empty || !cell.text.empty()) out += " \"" + wstrToUtf8(cell.text) + "\"";
    return out + " s" + std::to_string(cell.style);
}

std::vector<std::string> describeCells(const XlsxProbeSheet& sheet) {
    std::vector<std::string> lines;
    for (const auto& [key, cell] : sheet.cells) {
        lines.push_back(std::to_string(XlsxProbeSheet::keyRow(key)) + "," +
                        std::to_string(XlsxProbeSheet::keyCol(key)) + ": " + describeCell(cell));
    }
    return lines;
}

std::vector<std::string> describeMerges(const XlsxProbeSheet& sheet) {
    std::vector<std::string> lines;
    for (const XlsxMerge& m : sheet.merges) {
        lines.push_back(std::to_string(m.firstRow) + "-" + std::to_string(m.lastRow) + "," +
                        std::to_string(m.firstCol) + "-" + std::to_string(m.lastCol));
    }
    return lines;
}
