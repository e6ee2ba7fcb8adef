// Probing a sheet of 10,000 rows (an order or article master of realistic
// size): unzip, parse, shared strings and the cell map. And a sheet of many
// merged ranges: reading them, then finding the merge of each first cell.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "workbook/xlsx/xlsx_reader.h"
#include "workbook/xlsx/xlsx_sheet_xml.h"
#include "workbook/zip/zip_archive.h"

namespace {

constexpr int kRows = 10000;

// Eight cells per row: A indexes strings 0 to 499 and G indexes 500 to 539, F is a boolean and the
// rest are numbers. One merge, J1:K2, follows the data. For example, row 503 gives A = 3 and G =
// 523.
std::string sheetXml() {
    std::string rows;
    rows.reserve(kRows * 400);
    for (int r = 1; r <= kRows; ++r) {
        const std::string n = std::to_string(r);
        rows += "<row r=\"" + n + "\">";
        rows += "<c r=\"A" + n + "\" t=\"s\"><v>" + std::to_string(r % 500) + "</v></c>";
        rows += "<c r=\"B" + n + "\" s=\"1\"><v>" + std::to_string(400 + r % 800) + "</v></c>";
        rows += "<c r=\"C" + n + "\" s=\"1\"><v>" + std::to_string(300 + r % 600) + "</v></c>";
        rows += "<c r=\"D" + n + "\" s=\"1\"><v>" + std::to_string(150 + r % 450) + "</v></c>";
        rows += "<c r=\"E" + n + "\" s=\"2\"><v>" + std::to_string(r % 97) + ".25</v></c>";
        rows += "<c r=\"F" + n + "\" t=\"b\"><v>" + std::to_string(r % 2) + "</v></c>";
        rows += "<c r=\"G" + n + "\" t=\"s\"><v>" + std::to_string(500 + r % 40) + "</v></c>";
        rows += "<c r=\"H" + n + "\"><v>" + std::to_string(r * 3) + "</v></c>";
        rows += "</row>";
    }
    return "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" + rows +
           "</sheetData><mergeCells><mergeCell ref=\"J1:K2\"/></mergeCells></worksheet>";
}

std::string sharedStringsXml() {
    std::string items;
    for (int i = 0; i < 500; ++i) items += "<si><t>Oak wardrobe carton " + std::to_string(i) + "</t></si>";
    // The 40 receiver texts are two-run rich strings at indexes 500 to 539, so column G makes the
    // reader join runs.
    for (int i = 0; i < 40; ++i) items += "<si><r><t>Receiver </t></r><r><t>" + std::to_string(i) + "</t></r></si>";
    return "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">" + items + "</sst>";
}

// A one-sheet "Orders" book; an empty path means the zip write failed.
std::filesystem::path writeBook() {
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("vuzi_bench_probe_" + std::to_string(::getpid()) + ".xlsx");
    const ZipPartMap parts = {
        {"xl/workbook.xml",
         "<workbook xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
         "<sheet name=\"Orders\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<Relationships><Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\"/></Relationships>"},
        {"xl/worksheets/sheet1.xml", sheetXml()},
        {"xl/sharedStrings.xml", sharedStringsXml()},
    };
    WStr error;
    if (!zipWriteParts(path, parts, error)) return {};
    return path;
}

// The sheet is probed from the file on every pass; the cell count of the last pass is reported.
void BM_ProbeXlsxSheet10kRows(benchmark::State& state) {
    const std::filesystem::path path = writeBook();
    if (path.empty()) {
        state.SkipWithError("cannot write the benchmark workbook");
        return;
    }
    size_t cells = 0;
    for (auto _ : state) {
        const XlsxProbeSheet sheet = probeXlsxSheet(path, 0);
        cells = sheet.cells.size();
        benchmark::DoNotOptimize(cells);
    }
    state.counters["cells"] = static_cast<double>(cells);
    state.SetItemsProcessed(state.iterations() * kRows);
    std::filesystem::remove(path);
}
BENCHMARK(BM_ProbeXlsxSheet10kRows)->Unit(benchmark::kMillisecond);

// A sheet of n merged ranges of two cells, 8,000 to a row (A1:B1, C1:D1,
// ...), each with a number in its first cell.
std::filesystem::path writeMergeBook(int n) {
    // Range i sits on row i / 8000 at column i % 8000 * 2. For example, i = 8001 lands on row 1,
    // column 2, the second row's second range. 8000 ranges use 16000 columns, within the xlsx
    // limit of 16384.
    std::string rows, merges;
    int lastRow = -1;
    for (int i = 0; i < n; ++i) {
        const int row = i / 8000, col = i % 8000 * 2;
        // A new row element opens whenever the row changes, closing the one before it.
        if (row != lastRow) {
            if (lastRow >= 0) rows += "</row>";
            rows += "<row r=\"" + std::to_string(row + 1) + "\">";
            lastRow = row;
        }
        rows += "<c r=\"" + cellRef(row, col) + "\"><v>" + std::to_string(i) + "</v></c>";
        merges += "<mergeCell ref=\"" + cellRef(row, col) + ":" + cellRef(row, col + 1) + "\"/>";
    }
    // The last open row is closed only if one was opened, so n = 0 writes an empty sheetData.
    if (lastRow >= 0) rows += "</row>";
    const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                       ("vuzi_bench_merges_" + std::to_string(::getpid()) + ".xlsx");
    const ZipPartMap parts = {
        {"xl/workbook.xml",
         "<workbook xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
         "<sheet name=\"Merges\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<Relationships><Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\"/></Relationships>"},
        {"xl/worksheets/sheet1.xml",
         "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" + rows +
             "</sheetData><mergeCells>" + merges + "</mergeCells></worksheet>"},
    };
    WStr error;
    if (!zipWriteParts(path, parts, error)) return {};
    return path;
}

// Times reading a sheet with n merges from the file; items are counted per merge.
void BM_ProbeXlsxSheetMerges(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::filesystem::path path = writeMergeBook(n);
    if (path.empty()) {
        state.SkipWithError("cannot write the benchmark workbook");
        return;
    }
    for (auto _ : state) {
        const XlsxProbeSheet sheet = probeXlsxSheet(path, 0);
        benchmark::DoNotOptimize(sheet.merges.size());
    }
    state.SetItemsProcessed(state.iterations() * n);
    std::filesystem::remove(path);
}
BENCHMARK(BM_ProbeXlsxSheetMerges)->Arg(30000)->Arg(300000)->Unit(benchmark::kMillisecond);

// The first lookup builds the merge lookup; every first cell is then found.
void BM_FindEveryMerge(benchmark::State& state) {
    // The sheet is read once, and the file is removed before the loop, since only the in-memory
    // copy is searched.
    const int n = static_cast<int>(state.range(0));
    const std::filesystem::path path = writeMergeBook(n);
    if (path.empty()) {
        state.SkipWithError("cannot write the benchmark workbook");
        return;
    }
    const XlsxProbeSheet read = probeXlsxSheet(path, 0);
    std::filesystem::remove(path);
    for (auto _ : state) {
        const XlsxProbeSheet sheet = read;  // a copy has no lookup yet
        int found = 0;
        int32_t r1 = 0, r2 = 0, c1 = 0, c2 = 0;
        // Each lookup asks for the second cell of range i, for example row 0, column 3 for i = 1.
        // found adds each result, so it equals n when every lookup finds its merge.
        for (int i = 0; i < n; ++i) found += sheet.findMerge(i / 8000, i % 8000 * 2 + 1, r1, r2, c1, c2);
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_FindEveryMerge)->Arg(30000)->Arg(300000)->Unit(benchmark::kMillisecond);

}  // namespace
