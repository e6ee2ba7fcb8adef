// The exact-layout engine on a 40' container (2352 wide, 12032 long, 2698
// high) holding 270 single-carton blocks: three across, thirty along, three
// layers of 600 x 400 x 350 cartons.
#include <benchmark/benchmark.h>

#include "cli/serve/serve.h"

namespace {

// Blocks go in x-fastest order, then z, then y, so index = 90y + 3z + x. Block 200 is y 2, z 6, x
// 2, at x 1200..1800, z 2400..2800 and y 700..1050: a top-layer block in the column next to the
// free strip.
G4EditDoc fortyFootDoc() {
    G4EditDoc doc;
    doc.space = Cuboid(0, 0, 0, 2352, 12032, 2698);
    // The single carton type, at index 0, is offered in every orientation.
    doc.types.push_back(G4EditType{600, 400, 350, kAllOrients});
    for (int y = 0; y < 3; ++y)
        for (int z = 0; z < 30; ++z)
            for (int x = 0; x < 3; ++x) {
                G4EditBlock b;
                // The three columns stop at 1800 of 2352 wide, the thirty rows at 12000 of 12032
                // long, and the layers at 1050 of 2698 high.
                b.spc = Cuboid(600 * x, 400 * z, 350 * y, 600 * (x + 1), 400 * (z + 1), 350 * (y + 1));
                doc.blocks.push_back(b);
            }
    return doc;
}

// A request line of the method over the 40-foot document, with more members.
std::string requestLine(const char* method, nlohmann::json members) {
    // The id, method and serialized document overwrite any same-named members the caller passed,
    // and the document is rebuilt and written on every call.
    members["id"] = 1;
    members["method"] = method;
    members["doc"] = g4EditDocWrite(fortyFootDoc());
    return members.dump();
}

void BM_G4Assess(benchmark::State& state) {
    const G4EditDoc doc = fortyFootDoc();
    // A default-constructed command, the baseline for the move timed in BM_G4AssessMove.
    for (auto _ : state) benchmark::DoNotOptimize(g4EditEvaluate(doc, G4EditCmd{}));
    state.counters["blocks"] = static_cast<double>(doc.blocks.size());
}
BENCHMARK(BM_G4Assess)->Unit(benchmark::kMicrosecond);

void BM_G4AssessMove(benchmark::State& state) {
    const G4EditDoc doc = fortyFootDoc();
    G4EditCmd move;
    move.kind = kG4Move;
    // Block 200 lies in the top layer. sig carries a copy of it, and the zero dxz leaves its
    // position unchanged.
    move.i = 200;
    move.sig = doc.blocks[200];
    move.dxz = Xz(0, 0);
    for (auto _ : state) benchmark::DoNotOptimize(g4EditEvaluate(doc, move));
}
BENCHMARK(BM_G4AssessMove)->Unit(benchmark::kMicrosecond);

void BM_G4AssessRequestLine(benchmark::State& state) {
    // The line is built once outside the loop, so each iteration times parsing the whole document
    // from text as well as the assessment.
    const std::string line = requestLine("g4.edit.assess", {{"cmd", {{"kind", "assess"}}}});
    for (auto _ : state) benchmark::DoNotOptimize(g4EditAssess(line));
    state.counters["bytes"] = static_cast<double>(line.size());
}
BENCHMARK(BM_G4AssessRequestLine)->Unit(benchmark::kMicrosecond);

void BM_G4Guidance(benchmark::State& state) {
    const G4EditDoc doc = fortyFootDoc();
    size_t rows = 0;
    // Only the last iteration's row count reaches the counter.
    for (auto _ : state) rows = g4EditGuidance(doc, 0).size();
    state.counters["vertices"] = static_cast<double>(rows);
}
BENCHMARK(BM_G4Guidance)->Unit(benchmark::kMillisecond);

void BM_G4Capabilities(benchmark::State& state) {
    const G4EditDoc doc = fortyFootDoc();
    for (auto _ : state)
        benchmark::DoNotOptimize(g4EditCapabilitiesOf(doc, 200, doc.blocks[200], BlockRange::whole(doc.blocks[200])));
}
BENCHMARK(BM_G4Capabilities)->Unit(benchmark::kMicrosecond);

// Fills the room the 270 blocks leave: the 552 mm strip along the right wall
// and everything above the third layer.
void BM_G4Fill(benchmark::State& state) {
    const G4EditDoc doc = fortyFootDoc();
    int32_t added = 0;
    size_t blocks = 0;
    for (auto _ : state) {
        // The 0 matches the jt member the fill request line sends. Above the layers 2698 - 1050 =
        // 1648 mm stays free. added and blocks keep the last iteration's result.
        const G4FillResult r = g4FillSolve(doc, 0, kG4FillNoLimit);
        added = r.added_count;
        blocks = r.doc.blocks.size();
    }
    state.counters["added"] = added;
    state.counters["blocks"] = static_cast<double>(blocks);
}
BENCHMARK(BM_G4Fill)->Unit(benchmark::kMillisecond);

// A fill capped at 100 cartons, trimmed outward from the anchor corner.
void BM_G4FillLimited(benchmark::State& state) {
    const G4EditDoc doc = fortyFootDoc();
    for (auto _ : state) benchmark::DoNotOptimize(g4FillSolve(doc, 0, 100));
}
BENCHMARK(BM_G4FillLimited)->Unit(benchmark::kMillisecond);

void BM_G4FillRequestLine(benchmark::State& state) {
    const std::string line = requestLine("g4.edit.fill", {{"jt", 0}});
    for (auto _ : state) benchmark::DoNotOptimize(g4EditFill(line));
}
BENCHMARK(BM_G4FillRequestLine)->Unit(benchmark::kMillisecond);

}  // namespace
