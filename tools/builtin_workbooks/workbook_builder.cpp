/*
 * Turns a WorkbookSpec into .xlsx bytes. buildWorkbook creates the file at the scratch path with
 * the first sheet, then opens it with the patch writer and adds the other sheets in order. It then
 * selects each sheet by index and lets writeSheet write that sheet's cells, formats, merges, sizes
 * and page fit. Finally it saves the file, reads the bytes back and deletes the scratch file. Each
 * failing step throws std::runtime_error through fail, carrying the writer's or reader's message.
 */
#include "workbook_builder.h"

#include <stdexcept>
#include <string>
#include <system_error>

#include "core/text.h"
#include "platform/path_text.h"
#include "workbook/xlsx/xlsx_patch_writer.h"
#include "workbook/zip/file_bytes.h"

namespace {

// Joins the step's description and the UTF-8 form of the message, e.g. "cannot save the workbook:
// <message>".
[[noreturn]] void fail(const std::string& what, const WStr& message) {
    throw std::runtime_error(what + ": " + wstrToUtf8(message));
}

void writeSheet(XlsxPatchWriter& writer, const SheetSpec& sheet) {
    for (const auto& [position, cell] : sheet.cells) {
        const auto [row, col] = position;
        // Empty cells write nothing, so only text and numbers reach the sheet.
        if (cell.kind == Cell::Kind::Text) {
            writer.setText(row, col, cell.text);
        } else if (cell.kind == Cell::Kind::Number) {
            writer.setNumber(row, col, cell.number);
        }
    }
    // Formats first: a merge made afterwards takes the inner right borders away.
    for (const auto& [block, format] : sheet.formats) {
        for (int32_t r = block.firstRow; r <= block.lastRow; ++r) {
            for (int32_t c = block.firstCol; c <= block.lastCol; ++c) {
                // Each cell of the inclusive block is styled on its own; a block {1, 11, 1, 4}
                // styles 11 rows by 4 columns, 44 cells.
                if (!writer.applyNewStyle(r, c, 0, format.horizontal, format.vertical, format.border,
                                          format.fontSize)) {
                    fail("cannot format a cell of sheet " + wstrToUtf8(sheet.name), writer.lastError());
                }
            }
        }
    }
    for (const CellBlock& block : sheet.merges) {
        writer.merge(block.firstRow, block.lastRow, block.firstCol, block.lastCol);
    }
    for (const auto& [col, width] : sheet.columnWidths) writer.setColumnWidth(col, width);
    for (const auto& [row, height] : sheet.rowHeights) writer.setRowHeight(row, height);
    // Only sheets that set the flag, such as the load plan sheet, are fitted to the page.
    if (sheet.fitToPageWidth) writer.fitToPage(1, 0);
}

}  // namespace

std::vector<uint8_t> buildWorkbook(const WorkbookSpec& spec, const std::filesystem::path& scratchFile) {
    // An empty spec is refused before any file is touched, since creating the file needs a first
    // sheet's name.
    if (spec.sheets.empty()) throw std::invalid_argument("a workbook needs at least one sheet");
    const WStr path = pathText(scratchFile);
    WStr error;
    if (!createXlsxFile(path, spec.sheets.front().name, error)) fail("cannot create the workbook", error);
    XlsxPatchWriter writer;
    if (!writer.open(path)) fail("cannot open the new workbook", writer.lastError());
    // Sheet 0 already exists from createXlsxFile, so only sheets from 1 on are added, which keeps
    // index i selecting spec.sheets[i] below.
    for (size_t i = 1; i < spec.sheets.size(); ++i) {
        if (!writer.addSheet(spec.sheets[i].name)) {
            fail("cannot add sheet " + wstrToUtf8(spec.sheets[i].name), writer.lastError());
        }
    }
    for (size_t i = 0; i < spec.sheets.size(); ++i) {
        if (!writer.selectSheet(static_cast<int32_t>(i))) fail("cannot select a sheet", writer.lastError());
        writeSheet(writer, spec.sheets[i]);
    }
    if (!writer.save(path)) fail("cannot save the workbook", writer.lastError());
    std::vector<uint8_t> bytes;
    if (!readFileBytes(scratchFile, bytes, error)) fail("cannot read the workbook back", error);
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing once the bytes are read.
    std::filesystem::remove(scratchFile, ec);
    return bytes;
}
