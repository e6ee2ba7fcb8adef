// Reading every sheet of a many-sheet workbook through the facade (a master
// workbook of several lists sharing one table of texts): open, then select
// and read each sheet in turn.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "core/text.h"
#include "workbook/exl.h"
#include "workbook/zip/zip_archive.h"

namespace {

// 20 sheets of 1000 rows give 20000 row positions, matching the 20000 shared strings, so the text
// indexes wrap only once.
constexpr int kSheets = 20;
constexpr int kRowsPerSheet = 1000;
constexpr int kSharedStrings = 20000;

// Each row has five cells: A and B hold shared-string indexes, C and D are numbers with style 1,
// and E is a decimal. The 300 bytes reserved per row is an estimate to cut regrowth.
std::string sheetXml(int sheet) {
    std::string rows;
    rows.reserve(kRowsPerSheet * 300);
    for (int r = 1; r <= kRowsPerSheet; ++r) {
        const std::string n = std::to_string(r);
        // For example, sheet 3, row 5 gives text 3005 in A and 3012 in B; sheet 20, row 1000 gives
        // 21000 % 20000 = 1000.
        const int text = (sheet * kRowsPerSheet + r) % kSharedStrings;
        rows += "<row r=\"" + n + "\">";
        rows += "<c r=\"A" + n + "\" t=\"s\"><v>" + std::to_string(text) + "</v></c>";
        rows += "<c r=\"B" + n + "\" t=\"s\"><v>" + std::to_string((text + 7) % kSharedStrings) + "</v></c>";
        rows += "<c r=\"C" + n + "\" s=\"1\"><v>" + std::to_string(400 + r % 800) + "</v></c>";
        rows += "<c r=\"D" + n + "\" s=\"1\"><v>" + std::to_string(300 + r % 600) + "</v></c>";
        rows += "<c r=\"E" + n + "\"><v>" + std::to_string(r % 97) + ".25</v></c>";
        rows += "</row>";
    }
    return "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" + rows +
           "</sheetData></worksheet>";
}

// 20000 distinct texts, each told apart by its index.
std::string sharedStringsXml() {
    std::string items;
    for (int i = 0; i < kSharedStrings; ++i) {
        items += "<si><t>Oak wardrobe carton, receiver " + std::to_string(i) + "</t></si>";
    }
    return "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">" + items + "</sst>";
}

// Writes only the parts the reader is given: the workbook listing, its relationships, the sheets
// and the shared strings. An empty path means the zip could not be written, and the caller skips
// on it.
std::filesystem::path writeBook() {
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("vuzi_bench_sheets_" + std::to_string(::getpid()) + ".xlsx");
    std::string sheets;
    std::string rels;
    ZipPartMap parts;
    for (int s = 1; s <= kSheets; ++s) {
        const std::string n = std::to_string(s);
        // Sheet n is named "List n", and both its relationship id and its part path are numbered
        // n, so the listing, the rels and the parts line up.
        sheets += "<sheet name=\"List " + n + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
        rels += "<Relationship Id=\"rId" + n + "\" Target=\"worksheets/sheet" + n + ".xml\"/>";
        parts["xl/worksheets/sheet" + n + ".xml"] = sheetXml(s);
    }
    parts["xl/workbook.xml"] =
        "<workbook xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>" +
        sheets + "</sheets></workbook>";
    parts["xl/_rels/workbook.xml.rels"] = "<Relationships>" + rels + "</Relationships>";
    parts["xl/sharedStrings.xml"] = sharedStringsXml();
    WStr error;
    if (!zipWriteParts(path, parts, error)) return {};
    return path;
}

// Each pass opens the book afresh, so opening and shared-string loading are timed with the reads.
// One text cell is read per sheet, and the text lengths are summed into chars.
void BM_ExlReadEverySheet(benchmark::State& state) {
    const std::filesystem::path path = writeBook();
    if (path.empty()) {
        state.SkipWithError("cannot write the benchmark workbook");
        return;
    }
    const WStr file = utf8ToWStr(path.string());
    size_t chars = 0;
    for (auto _ : state) {
        Exl book(ExlRef(file, 0));
        chars = 0;
        for (int s = 0; s < kSheets; ++s) {
            book.selectSheetIndex(s);
            chars += book.getText(kRowsPerSheet - 1, 0).size();
        }
        benchmark::DoNotOptimize(chars);
    }
    // A total of zero means no shared text was resolved, so the run is marked as failed.
    if (chars == 0) state.SkipWithError("the sheets read no text");
    state.SetItemsProcessed(state.iterations() * kSheets);
    std::filesystem::remove(path);
}
BENCHMARK(BM_ExlReadEverySheet)->Unit(benchmark::kMillisecond);

}  // namespace
