// G7 pack requests end to end: validation, solve and answer of one request.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "cli/g7/g7_solve_state.h"
#include "solver/recipes/dr_memo.h"

namespace {

// The example of the request API: 100 upright cartons in a 40' high-cube.
const char* const kExample =
    R"({"container":{"length":12032,"width":2352,"height":2698},"rows":[{"cargo":"A","length":600,"width":400,)"
    R"("height":300,"upright_only":true,"quantity":100}]})";

// Ten rows of furniture cartons, about three quarters of a 40' high-cube by
// volume, that only the thin-carton search loads; the budget is generous so
// that every order of the search runs.
const char* const kTenRows =
    R"({"container":{"length":12032,"width":2352,"height":2698},"time_limit_ms":60000,"rows":[)"
    R"({"cargo":"SIDEBOARD","length":1034,"width":635,"height":543,"upright_only":false,"quantity":16},)"
    R"({"cargo":"BEDSIDE","length":1816,"width":629,"height":189,"upright_only":true,"quantity":26},)"
    R"({"cargo":"DRAWER","length":797,"width":499,"height":134,"upright_only":true,"quantity":107},)"
    R"({"cargo":"BEDFRAME","length":2015,"width":706,"height":136,"upright_only":true,"quantity":29},)"
    R"({"cargo":"TABLETOP","length":2190,"width":753,"height":146,"upright_only":false,"quantity":23},)"
    R"({"cargo":"CHAIR","length":1343,"width":402,"height":335,"upright_only":true,"quantity":31},)"
    R"({"cargo":"SOFA","length":1785,"width":762,"height":716,"upright_only":false,"quantity":5},)"
    R"({"cargo":"DOOR","length":1309,"width":568,"height":171,"upright_only":false,"quantity":45},)"
    R"({"cargo":"ARMCHAIR","length":1059,"width":852,"height":582,"upright_only":true,"quantity":10},)"
    R"({"cargo":"PLANK","length":995,"width":617,"height":97,"upright_only":false,"quantity":96}]})";

void runRequest(benchmark::State& state, const char* request) {
    G7SolveStateRestore scope;
    bool complete = true;
    for (auto _ : state) {
        complete = complete && callG7Pack(request).rfind("{\"state\":\"complete\"", 0) == 0;
    }
    if (!complete) state.SkipWithError("a request was not loaded completely");
}

void BM_G7PackExample(benchmark::State& state) { runRequest(state, kExample); }
void BM_G7PackTenFurnitureRows(benchmark::State& state) { runRequest(state, kTenRows); }

BENCHMARK(BM_G7PackExample)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_G7PackTenFurnitureRows)->Unit(benchmark::kMillisecond);

// Small cartons in a 40' high-cube, each request as a first one: the
// process-wide footprint tables, the counts the thread remembers and the
// footprints are emptied before each call (not timed), so every call makes
// its types' tables afresh. The counters say how far past its limit the
// slowest answer came and in which state.
const char* const kHighCube = R"({"container":{"length":12032,"width":2352,"height":2698},)";

// Rows of cartons with sides from 20 to 120 mm and 1 to 40 of each, every
// other row upright, from a fixed pseudo-random sequence.
std::string smallCartonRequest(int rows, int32_t limitMs) {
    uint32_t seed = 7;
    const auto next = [&](uint32_t n) {
        seed = (seed * 1103515245u + 12345u) & 0x7fffffffu;
        return static_cast<int>((seed >> 8) % n);
    };
    std::string text = std::string(kHighCube) + "\"time_limit_ms\":" + std::to_string(limitMs) + ",\"rows\":[";
    for (int i = 0; i < rows; ++i) {
        const int l = 20 + next(101);
        const int w = 20 + next(101);
        const int h = 20 + next(101);
        const int q = 1 + next(40);
        if (i) text += ',';
        text += "{\"cargo\":\"C" + std::to_string(i) + "\",\"length\":" + std::to_string(l) +
                ",\"width\":" + std::to_string(w) + ",\"height\":" + std::to_string(h) +
                ",\"upright_only\":" + (i % 2 == 0 ? "true" : "false") + ",\"quantity\":" + std::to_string(q) + "}";
    }
    return text + "]}";
}

struct SmallCartonCase {
    const char* name;
    std::string text;
    int32_t limitMs;
};

SmallCartonCase smallCartonCase(int64_t which) {
    switch (which) {
        case 0:
            return {"100 upright 30x25x20 at 100 ms",
                    std::string(kHighCube) +
                        R"("time_limit_ms":100,"rows":[{"cargo":"A","length":30,"width":25,"height":20,)"
                        R"("upright_only":true,"quantity":100}]})",
                    100};
        case 1: return {"60 sizes at 1 ms", smallCartonRequest(60, 1), 1};
        case 2: return {"100 rows at 2000 ms", smallCartonRequest(100, 2000), 2000};
        default: return {"2000 sizes at 1 ms", smallCartonRequest(2000, 1), 1};
    }
}

void BM_G7PackSmallCartons(benchmark::State& state) {
    const SmallCartonCase c = smallCartonCase(state.range(0));
    G7SolveStateRestore scope;
    std::string answerState;
    double slowestMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        theDrMemo = DrMemo();
        clearCountMemo();
        theDMaster.reset();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        const std::string answer = callG7Pack(c.text);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        slowestMs = std::max(slowestMs, ms);
        answerState = answer.substr(0, answer.find(',')).substr(9);
    }
    state.counters["over_limit_ms"] = slowestMs - c.limitMs;
    state.SetLabel(std::string(c.name) + ": " + answerState + ", " + std::to_string(c.text.size()) + " bytes");
}
BENCHMARK(BM_G7PackSmallCartons)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

