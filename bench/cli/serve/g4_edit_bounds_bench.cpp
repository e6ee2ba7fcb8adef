// The edit service and the G4 batch protocol on the largest requests a caller
// can send: every method answered from its raw request line, as the serve
// loop hands it over.
//
//   Assess/N   N identical 600 x 400 x 300 blocks at the origin of a 40'
//              space: every pair overlaps.
//   Anchors/N  N strips 1 mm wide and 12000 mm long standing on the floor
//              with 1 mm between them: every gap is a placement vertex whose
//              trial add fits.
//   Tiles/N    a floor of N 100 mm tiles, side by side.
//   Fill/N     N 1 mm cubes on the floor's diagonal, filled with 600 x 400 x
//              300 cartons: the free room splits into about 2N rows and 2N
//              columns.
//   BatchSlowGroup  one --g4-batch group of 7 x 11 x 13 mm boxes in a 40'
//              space, whose two-cut count searches every pair of cuts.
//
// Run them one at a time (--benchmark_filter); the largest sizes need a few
// seconds each.
#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

#include "cli/g4/g4_protocol.h"
#include "cli/serve/serve.h"
#include "platform/console.h"

namespace {

std::string blockText(int x0, int z0, int y0, int x1, int z1, int y1, int jt) {
    return "{\"spc\":[" + std::to_string(x0) + "," + std::to_string(z0) + "," + std::to_string(y0) + "," +
           std::to_string(x1) + "," + std::to_string(z1) + "," + std::to_string(y1) + "],\"orient\":0,\"n\":[1,1,1],\"jt\":" +
           std::to_string(jt) + "}";
}

std::string requestLine(const std::string& method, const std::string& space, const std::string& types,
                        const std::string& blocks, const std::string& rest) {
    return "{\"id\":1,\"method\":\"" + method + "\",\"doc\":{\"space\":" + space + ",\"types\":" + types +
           ",\"blocks\":[" + blocks + "]}" + rest + "}";
}

std::string identicalBlocks(int n) {
    std::string blocks;
    for (int k = 0; k < n; ++k) blocks += (k > 0 ? "," : "") + blockText(0, 0, 0, 600, 400, 300, 0);
    return requestLine("g4.edit.assess", "[2352,12032,2698]", R"([{"l":600,"w":400,"h":300,"orients":"all"}])",
                       blocks, R"(,"cmd":{"kind":"assess"})");
}

std::string floorStrips(int n) {
    std::string blocks;
    for (int k = 0; k < n; ++k) blocks += (k > 0 ? "," : "") + blockText(2 * k, 0, 0, 2 * k + 1, 12000, 10, 0);
    return requestLine("g4.edit.anchors", "[32000,12032,2698]", R"([{"l":1,"w":12000,"h":10,"orients":"upright"}])",
                       blocks, R"(,"jt":0)");
}

std::string floorTiles(int side) {
    std::string blocks;
    for (int z = 0; z < side; ++z)
        for (int x = 0; x < side; ++x)
            blocks += (blocks.empty() ? "" : ",") + blockText(100 * x, 100 * z, 0, 100 * x + 100, 100 * z + 100, 100, 0);
    return requestLine("g4.edit.anchors", "[" + std::to_string(100 * side) + "," + std::to_string(100 * side) + ",2698]",
                       R"([{"l":100,"w":100,"h":100,"orients":"all"}])", blocks, R"(,"jt":0)");
}

std::string diagonalFill(int n) {
    std::string blocks;
    for (int k = 0; k < n; ++k) blocks += (k > 0 ? "," : "") + blockText(2 * k, 2 * k, 0, 2 * k + 1, 2 * k + 1, 1, 0);
    return requestLine("g4.edit.fill", "[32000,32000,2698]",
                       R"([{"l":1,"w":1,"h":1,"orients":"all"},{"l":600,"w":400,"h":300,"orients":"all"}])", blocks,
                       R"(,"jt":1)");
}

template <class Handler>
void answerLine(benchmark::State& state, const std::string& line, Handler handler) {
    size_t bytes = 0;
    std::string answer;
    for (auto _ : state) {
        answer = handler(line);
        bytes = answer.size();
    }
    state.counters["request_kB"] = static_cast<double>(line.size()) / 1024.0;
    state.counters["answer_kB"] = static_cast<double>(bytes) / 1024.0;
    state.SetLabel(answer.substr(0, 60));
}

void BM_G4EditBoundsAssess(benchmark::State& state) {
    answerLine(state, identicalBlocks(static_cast<int>(state.range(0))), g4EditAssess);
}
BENCHMARK(BM_G4EditBoundsAssess)->Arg(500)->Arg(1000)->Arg(2000)->Arg(4000)->Arg(8000)->Arg(16000)
    ->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_G4EditBoundsAnchors(benchmark::State& state) {
    answerLine(state, floorStrips(static_cast<int>(state.range(0))), g4EditAnchors);
}
BENCHMARK(BM_G4EditBoundsAnchors)->Arg(50)->Arg(100)->Arg(200)->Arg(2000)->Arg(4000)->Arg(8000)->Arg(16000)
    ->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_G4EditBoundsTiles(benchmark::State& state) {
    answerLine(state, floorTiles(static_cast<int>(state.range(0))), g4EditAnchors);
}
// 10 x 10 to 100 x 100 tiles.
BENCHMARK(BM_G4EditBoundsTiles)->Arg(10)->Arg(20)->Arg(45)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_G4EditBoundsFill(benchmark::State& state) {
    answerLine(state, diagonalFill(static_cast<int>(state.range(0))), g4EditFill);
}
BENCHMARK(BM_G4EditBoundsFill)->Arg(1000)->Arg(2000)->Arg(4000)->Arg(8000)->Arg(16000)
    ->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_G4BatchSlowGroup(benchmark::State& state) {
    for (auto _ : state) {
        std::istringstream in("12032 2352 2698 7 11 13\n");
        g4Batch(in);
        console::flush();
    }
}
BENCHMARK(BM_G4BatchSlowGroup)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
