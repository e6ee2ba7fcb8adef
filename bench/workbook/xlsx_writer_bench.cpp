// Writing a sheet of 10,000 rows (a shipment's load list of realistic size)
// through the patch writer: cells row by row, a styled header, then save.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "core/text.h"
#include "workbook/exl_ref.h"
#include "workbook/xlsx/xlsx_patch_writer.h"

namespace {

constexpr int kRows = 10000;

WStr benchPath(const char* name) {
    return utf8ToWStr(
        (std::filesystem::temp_directory_path() / ("vuzi_bench_" + std::to_string(::getpid()) + name)).string());
}

void writeLoadList(XlsxPatchWriter& writer) {
    const WStr headers[] = {u"Article", u"Receiver", u"Length", u"Width", u"Height", u"Weight", u"Stack", u"Qty"};
    for (int c = 0; c < 8; ++c) {
        writer.setText(0, c, headers[c]);
        writer.applyNewStyle(0, c, 0, 2, 1, true, 11);
    }
    for (int r = 1; r <= kRows; ++r) {
        writer.setText(r, 0, u"Oak wardrobe carton " + intText(r % 500, false, 1));
        writer.setText(r, 1, u"Receiver " + intText(r % 40, false, 1));
        writer.setNumber(r, 2, 400 + r % 800);
        writer.setNumber(r, 3, 300 + r % 600);
        writer.setNumber(r, 4, 150 + r % 450);
        writer.setNumber(r, 5, (r % 97) + 0.25);
        writer.setBool(r, 6, r % 2 == 0);
        writer.setNumber(r, 7, r * 3);
    }
    writer.merge(kRows + 2, kRows + 2, 0, 3);
}

// Each round opens a new workbook with one empty sheet, fills its sheet and
// saves it under another name.
template <class Fill>
void benchFillAndSave(benchmark::State& state, const char* sourceName, const char* targetName, const char16_t* sheet,
                      Fill&& fill) {
    const WStr source = benchPath(sourceName);
    const WStr target = benchPath(targetName);
    WStr error;
    if (!createXlsxFile(source, sheet, error)) {
        state.SkipWithError("cannot create the workbook");
        return;
    }
    for (auto _ : state) {
        XlsxPatchWriter writer;
        writer.open(source);
        writer.selectSheet(0);
        fill(writer);
        benchmark::DoNotOptimize(writer.save(target));
    }
    std::filesystem::remove(std::filesystem::path(wstrToUtf8(source)));
    std::filesystem::remove(std::filesystem::path(wstrToUtf8(target)));
}

void BM_WriteSheet10kRows(benchmark::State& state) {
    benchFillAndSave(state, "_writer_source.xlsx", "_writer_target.xlsx", u"Load list", writeLoadList);
    state.SetItemsProcessed(state.iterations() * kRows * 8);
}
BENCHMARK(BM_WriteSheet10kRows)->Unit(benchmark::kMillisecond);

// Inserting and deleting rows near the top of a full sheet.
void BM_InsertDeleteRows10kRows(benchmark::State& state) {
    const WStr source = benchPath("_writer_rows.xlsx");
    WStr error;
    if (!createXlsxFile(source, u"Load list", error)) {
        state.SkipWithError("cannot create the workbook");
        return;
    }
    XlsxPatchWriter writer;
    writer.open(source);
    writer.selectSheet(0);
    writeLoadList(writer);
    for (auto _ : state) {
        writer.insertRows(5, 6);
        writer.deleteRow(5);
        writer.deleteRow(5);
    }
    std::filesystem::remove(std::filesystem::path(wstrToUtf8(source)));
}
BENCHMARK(BM_InsertDeleteRows10kRows)->Unit(benchmark::kMillisecond);

// Merging n ranges of three cells, one to a row, then each once more (which
// adds nothing), and saving.
void BM_WriteMerges(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    benchFillAndSave(state, "_writer_merges.xlsx", "_writer_merges_out.xlsx", u"Merges", [n](XlsxPatchWriter& writer) {
        for (int again = 0; again < 2; ++again) {
            for (int r = 0; r < n; ++r) writer.merge(r, r, 1, 3);
        }
    });
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_WriteMerges)->Arg(30000)->Arg(300000)->Unit(benchmark::kMillisecond);

}  // namespace
