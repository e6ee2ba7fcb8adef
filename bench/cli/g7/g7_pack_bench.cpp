// G7 pack requests end to end: validation, solve and answer of one request.
#include <benchmark/benchmark.h>

#include <string>

#include "cli/g7/g7_solve_state.h"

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

}  // namespace
