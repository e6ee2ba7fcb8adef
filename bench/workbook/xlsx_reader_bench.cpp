// Probing a sheet of 10,000 rows (an order or article master of realistic
// size): unzip, parse, shared strings and the cell map.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "workbook/xlsx/xlsx_reader.h"
#include "workbook/zip/zip_archive.h"

namespace {

constexpr int kRows = 10000;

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
    for (int i = 0; i < 40; ++i) items += "<si><r><t>Receiver </t></r><r><t>" + std::to_string(i) + "</t></r></si>";
    return "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">" + items + "</sst>";
}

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

}  // namespace
