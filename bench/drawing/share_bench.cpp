// The share code of a full document: URL (encode, compress, base64url) and
// the QR picture of it.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "core/text.h"
#include "drawing/share_doc.h"
#include "drawing/share_transport.h"

namespace {

// n cartons of a 40' load, 12 kinds with colours, blocks of 5 stacked.
SharePlanDoc fullDoc(size_t n) {
    SharePlanDoc d;
    d.spaceX = 2352;
    d.spaceZ = 12032;
    d.spaceY = 2698;
    d.qColour = true;
    for (int k = 0; k < 12; ++k) {
        const std::string label = "ART-" + std::to_string(40000000 + k * 17);
        d.entries.push_back(ShareEntry{WStr(label.begin(), label.end()), Rgba(uint8_t(100 + k * 10), 150, 90, 255)});
    }
    int col = 0;
    while (d.boxes.size() < n) {
        const int x = (col % 11) * 200, z = ((col / 11) % 60) * 200, yBase = ((col / 660) % 2) * 1300;
        for (int y = 0; y < 5 && d.boxes.size() < n; ++y) {
            const uint32_t e = static_cast<uint32_t>(std::min<size_t>(col % 12, d.boxes.empty() ? 0 : 11));
            d.boxes.push_back(ShareBox{Cuboid(x, z, yBase + y * 250, x + 200, z + 200, yBase + y * 250 + 250), 0, col,
                                       e});
        }
        ++col;
    }
    // First-use order: renumber entries as they first appear.
    std::vector<int> map(12, -1);
    int next = 0;
    std::vector<ShareEntry> entries;
    for (ShareBox& b : d.boxes) {
        if (map[b.iEntry] < 0) {
            map[b.iEntry] = next++;
            entries.push_back(d.entries[b.iEntry]);
        }
        b.iEntry = static_cast<uint32_t>(map[b.iEntry]);
    }
    d.entries = entries;
    return d;
}

void BM_ShareUrlAndQr(benchmark::State& state) {
    const SharePlanDoc doc = fullDoc(static_cast<size_t>(state.range(0)));
    const std::filesystem::path png = std::filesystem::temp_directory_path() / "vuzi_share_bench.png";
    size_t urlLength = 0;
    bool pictureOk = false;
    for (auto _ : state) {
        const WStr url = makeShareUrl(doc, u"share.example.org");
        urlLength = url.size();
        WStr reason;
        pictureOk = writeShareQrPng(url, utf8ToWStr(png.string()), 35, reason);
        benchmark::DoNotOptimize(pictureOk);
    }
    std::filesystem::remove(png);
    state.SetLabel("url " + std::to_string(urlLength) + " chars, picture " + (pictureOk ? "written" : "too long for QR"));
}
BENCHMARK(BM_ShareUrlAndQr)->Arg(1000)->Arg(8191)->Unit(benchmark::kMillisecond);

}  // namespace
