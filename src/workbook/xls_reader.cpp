/*
 * Reads a legacy .xls file whole into memory, takes its workbook stream out of the OLE2 container
 * with libgsf, and hands that stream to the BIFF parser. openXlsWorkbook chains readXlsBytes,
 * readWorkbookStream and parseXlsGlobals; each failure gives a prefixed error text naming the
 * path. readXlsBook and readXlsSheet each call it afresh, so every call rereads and releases the
 * whole file. readXlsSheet then turns the parsed cell records into probe cells, drops the empty
 * ones, and adds the merged areas sorted by their first cell. libgsf is initialised once per
 * process, and its log output for its two domains is silenced.
 */
#include "workbook/xls_reader.h"

#include <gsf/gsf-infile-impl.h>
#include <gsf/gsf.h>

#include <algorithm>
#include <memory>
#include <string>

#include "core/text.h"
#include "platform/path_text.h"
#include "workbook/zip/file_bytes.h"

namespace {

// libgsf reports damaged compound files on the GLib log as well as in its
// results; the results are what counts here, the console stays ours.
void quietLog(const gchar*, GLogLevelFlags, const gchar*, gpointer) {}

// The function-local static runs the lambda once, on the first call, and C++ makes that
// initialisation thread-safe; later calls only touch the flag.
void initGsf() {
    static const bool ready = [] {
        gsf_init();
        const auto levels = static_cast<GLogLevelFlags>(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING |
                                                        G_LOG_LEVEL_MESSAGE | G_LOG_LEVEL_INFO |
                                                        G_LOG_LEVEL_DEBUG);
        for (const char* domain : {"libgsf", "libgsf:msole"}) g_log_set_handler(domain, levels, quietLog, nullptr);
        return true;
    }();
    (void)ready;
}

// Deleter for GsfPtr, so every libgsf object taken here drops its reference when it leaves scope,
// including on early returns.
struct GObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
template <class T>
using GsfPtr = std::unique_ptr<T, GObjectUnref>;

// Folds only A–Z, so other bytes must match exactly; it is true only when both strings end
// together, so "Book" does not match "Books".
bool asciiEqualNoCase(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b) {
        const auto la = static_cast<char>(*a >= 'A' && *a <= 'Z' ? *a + 32 : *a);
        const auto lb = static_cast<char>(*b >= 'A' && *b <= 'Z' ? *b + 32 : *b);
        if (la != lb) return false;
    }
    return *a == *b;
}

// The BIFF8 stream is "Workbook", the BIFF5 one "Book"; a file holding
// both (saved for two Excel versions) is read from the newer. The child is
// opened through the container's own operation, which hands back why a
// damaged entry cannot be opened instead of logging it.
GsfInput* workbookChild(GsfInfile* ole, std::string& message) {
    const int n = gsf_infile_num_children(ole);
    // The outer loop runs over the wanted names, so a "Workbook" entry anywhere in the directory
    // wins over a "Book" entry listed before it.
    for (const char* wanted : {"Workbook", "Book"}) {
        for (int i = 0; i < n; ++i) {
            const char* name = gsf_infile_name_by_index(ole, i);
            if (!name || !asciiEqualNoCase(name, wanted)) continue;
            GError* err = nullptr;
            GsfInput* child = GSF_INFILE_CLASS(G_OBJECT_GET_CLASS(ole))->child_by_index(ole, i, &err);
            // The first entry with a matching name is returned even when it fails to open; a later
            // entry of the same name is not tried, and the caller sees null with the message set.
            if (!child) {
                message = std::string("the ") + name + " stream cannot be opened";
                if (err) message += std::string(" (") + err->message + ")";
            }
            g_clear_error(&err);
            return child;
        }
    }
    message = "the compound file holds no Workbook or Book stream";
    return nullptr;
}

bool readWorkbookStream(const std::vector<uint8_t>& bytes, std::vector<uint8_t>& stream, std::string& message) {
    initGsf();
    // FALSE: the memory input does not take ownership of the buffer, so `bytes` must outlive
    // `input`; the smart pointers release child, ole and input in that order.
    GsfPtr<GsfInput> input(gsf_input_memory_new(bytes.data(), static_cast<gsf_off_t>(bytes.size()), FALSE));
    GError* err = nullptr;
    GsfPtr<GsfInfile> ole(gsf_infile_msole_new(input.get(), &err));
    if (!ole) {
        message = "not an OLE2 compound file";
        if (err) message += std::string(" (") + err->message + ")";
        g_clear_error(&err);
        return false;
    }
    GsfPtr<GsfInput> child(workbookChild(ole.get(), message));
    if (!child) return false;
    // A stream cannot be larger than the file that holds it; a directory
    // entry claiming more is damaged and allocates nothing.
    const gsf_off_t size = gsf_input_size(child.get());
    // A negative size is a failed size query; both cases stop before `resize`, so a damaged entry
    // never triggers a large allocation.
    if (size < 0 || static_cast<uint64_t>(size) > bytes.size()) {
        message = "the workbook stream's size exceeds the file";
        return false;
    }
    stream.resize(static_cast<size_t>(size));
    // An empty stream skips the read and succeeds with an empty vector; parseXlsGlobals then
    // judges it.
    if (size > 0 && !gsf_input_read(child.get(), static_cast<size_t>(size), stream.data())) {
        message = "the workbook stream cannot be read from the damaged compound file";
        return false;
    }
    return true;
}

// Example: "failed to open xls workbook: " + "C:\a.xls" + " Message: not an OLE2 compound file".
WStr failureText(const char* prefix, const WStr& path, const WStr& message) {
    return utf8ToWStr(prefix) + path + u" Message: " + message;
}

}  // namespace

bool readXlsBytes(const WStr& path, std::vector<uint8_t>& bytes, WStr& error) {
    WStr fileError;
    if (readFileBytes(pathFromText(path), bytes, fileError)) return true;
    // rfind at position 0 tests for a prefix; only the prefix of readFileBytes's text is used, and
    // its own text is dropped.
    if (fileError.rfind(u"cannot open file: ", 0) == 0) {
        error = u"failed to open xls file: " + path;
    } else if (fileError.rfind(u"empty file: ", 0) == 0) {
        error = u"empty xls file: " + path;
    } else {
        error = u"failed to read xls file: " + path;
    }
    return false;
}

bool openXlsWorkbook(const WStr& path, XlsWorkbookHolder& holder, WStr& error) {
    std::vector<uint8_t> bytes;
    if (!readXlsBytes(path, bytes, error)) return false;
    std::string message;
    // On any later failure `holder` may already hold the stream or part of the globals; callers
    // only read it after true.
    if (!readWorkbookStream(bytes, holder.stream, message)) {
        error = failureText("failed to open xls workbook: ", path, utf8ToWStr(message));
        return false;
    }
    WStr biffMessage;
    if (!parseXlsGlobals(holder.stream, holder.book, biffMessage)) {
        error = failureText("failed to parse xls workbook: ", path, biffMessage);
        return false;
    }
    return true;
}

XlsxProbeCell xlsCellToProbeCell(const XlsCell& record) {
    XlsxProbeCell cell;
    // The XF index is copied for every cell, even one without a value.
    cell.style = record.xf;
    switch (record.value) {
        // None leaves the probe cell's defaults as they are.
        case XlsValue::None: break;
        case XlsValue::Number:
            cell.empty = false;
            cell.isNumber = true;
            cell.number = record.number;
            cell.text = doubleText(record.number, false, 1, 2);
            break;
        case XlsValue::Bool:
            cell.empty = false;
            cell.isBool = true;
            cell.boolValue = record.boolValue;
            cell.text = record.boolValue ? u"TRUE" : u"FALSE";
            break;
        case XlsValue::Text:
            cell.text = record.text;
            // A text cell holding an empty string counts as empty and is later dropped.
            cell.empty = cell.text.empty();
            break;
        case XlsValue::Error:
            // An error constant is a cell without text; an error result of a
            // formula reads as no value at all.
            cell.empty = record.id == biff::kFormula || record.id == biff::kFormulaBiff4;
            break;
    }
    return cell;
}

XlsxProbeBook readXlsBook(const WStr& path) {
    XlsxProbeBook book;
    XlsWorkbookHolder holder;
    // On failure `ok` stays false and `error` holds the text; no sheet names are returned.
    if (!openXlsWorkbook(path, holder, book.error)) return book;
    for (const XlsBoundSheet& s : holder.book.sheets) book.sheetNames.push_back(s.name);
    book.ok = true;
    return book;
}

XlsxProbeSheet readXlsSheet(const WStr& path, int32_t index) {
    XlsxProbeSheet sheet;
    XlsWorkbookHolder holder;
    if (!openXlsWorkbook(path, holder, sheet.error)) return sheet;
    // The index is checked only after the whole file has been read and its globals parsed.
    if (index < 0 || static_cast<size_t>(index) >= holder.book.sheets.size()) {
        sheet.error = u"xls sheet index out of range: " + intText(index, false, 1);
        return sheet;
    }
    sheet.name = holder.book.sheets[static_cast<size_t>(index)].name;
    XlsBiffSheet biffSheet;
    WStr message;
    switch (parseXlsSheet(holder.stream, holder.book, static_cast<size_t>(index), biffSheet, message)) {
        case XlsSheetParse::NoSubstream:
            sheet.error = u"failed to open xls sheet: " + path;
            return sheet;
        case XlsSheetParse::Damaged:
            sheet.error = failureText("failed to parse xls sheet: ", path, message);
            return sheet;
        case XlsSheetParse::Ok: break;
    }
    // The map is ordered by key, so cells reach setCell row by row and column by column; e.g. row
    // 3, column 5 has key 0x30005, split back by >>16 and &0xFFFF.
    for (const auto& [key, record] : biffSheet.cells) {
        const XlsxProbeCell cell = xlsCellToProbeCell(record);
        if (!cell.empty) sheet.setCell(static_cast<int32_t>(key >> 16), static_cast<int32_t>(key & 0xFFFF), cell);
    }
    // Merged areas in the order of their first cells, row by row.
    std::stable_sort(biffSheet.merges.begin(), biffSheet.merges.end(),
                     [](const XlsxMerge& a, const XlsxMerge& b) {
                         // stable_sort keeps areas with the same first row and column in file
                         // order.
                         return a.firstRow != b.firstRow ? a.firstRow < b.firstRow : a.firstCol < b.firstCol;
                     });
    for (const XlsxMerge& m : biffSheet.merges) sheet.addMerge(m.firstRow, m.lastRow, m.firstCol, m.lastCol);
    // `ok` is set only after every cell and merge has been handed over; failures above leave it
    // false.
    sheet.ok = true;
    return sheet;
}
