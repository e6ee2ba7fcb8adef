/*
 * Benchmarks the DPP memo on a floor-planner test world. Two item lists are built: full, with two
 * items, and subset, with one. The first slotFor call for each list seeds its memo entry, and that
 * seeding is timed alone. Repeated lookups of the same keys must return the first reference every
 * time, and repeated runDpp calls on the full list must succeed. Any broken expectation throws
 * runtime_error after the phases and before printing. Otherwise one line of name=value fields goes
 * to standard output, with sink keeping the loops' results observable.
 */
#include "cli/bench/dpp_memo_bench.h"

#include <stdexcept>
#include <string>

#include "core/clock.h"
#include "core/jn_list.h"
#include "masters/ctr_spec_master.h"
#include "platform/console.h"
#include "selftest/test_worlds.h"
#include "solver/k7dpp/dpp_memo.h"
#include "solver/k7dpp/k7_table.h"
#include "solver/k7dpp/ldm.h"

namespace {

// Microseconds of a phase, and its average in nanoseconds at microsecond
// granularity.
struct Phase {
    uint64_t us = 0;
    uint64_t avgNs = 0;
};

// The phase time is truncated to microseconds before averaging, so 999 ns in total gives us 0 and
// avgNs 0; 7 us over 2 iterations gives 3500.
Phase phaseOf(uint64_t startNs, uint64_t endNs, int64_t iterations) {
    Phase p;
    p.us = (endNs - startNs) / 1000;
    // runDppMemoBench raises iterations to at least 1, so the division never sees zero.
    p.avgNs = p.us * 1000 / static_cast<uint64_t>(iterations);
    return p;
}

}  // namespace

void runDppMemoBench(int64_t iterations) {
    if (iterations < 1) iterations = 1;
    const DppTestWorld world = makeDppTestWorld(100, 100, 100, 0, 0, 0, 0, 4);
    const uint32_t j = static_cast<uint32_t>(world.jCtrSpec);
    // full lists the world items jd40x30 and jd60x40; subset lists only jd40x30.
    const JnList* full = JnList::two(static_cast<uint32_t>(world.jd40x30), 1, static_cast<uint32_t>(world.jd60x40), 1);
    const JnList* subset = JnList::one(static_cast<uint32_t>(world.jd40x30), 1);
    // The same root, spec and budget go into every slotFor call, so the two lists are the only
    // thing that tells the keys apart.
    const int32_t budget = theCtrSpecMaster.at(world.jCtrSpec).floorArea;

    uint64_t t0 = steadyNowNs();
    // This first call for each key is the one that fills the entry, so it is timed separately from
    // the repeated lookups.
    const DppRef fullRef = theDppMemo.slotFor(k7Root(j, false), full, budget);
    uint64_t t1 = steadyNowNs();
    const uint64_t seedFullUs = (t1 - t0) / 1000;
    t0 = steadyNowNs();
    const DppRef subsetRef = theDppMemo.slotFor(k7Root(j, false), subset, budget);
    t1 = steadyNowNs();
    const uint64_t seedSubsetUs = (t1 - t0) / 1000;
    const DppEntry& fullEntry = theDppMemo.entry(fullRef);
    const DppEntry& subsetEntry = theDppMemo.entry(subsetRef);
    // Both seeded entries must hold at least one solution before any lookup is timed.
    if (fullEntry.solutions.empty()) throw std::runtime_error("DPP memo benchmark full DNC should have a solution");
    if (subsetEntry.solutions.empty())
        throw std::runtime_error("DPP memo benchmark subset DNC should have a solution");

    uint32_t sink = 0;
    // ok counts the lookups that return the seeded reference; adding the entry index to sink makes
    // each result used.
    auto lookups = [&](const JnList* list, const DppRef& first, int64_t& ok) {
        const uint64_t start = steadyNowNs();
        for (int64_t i = 0; i < iterations; ++i) {
            const DppRef r = theDppMemo.slotFor(k7Root(j, false), list, budget);
            if (r == first) ++ok;
            sink += static_cast<uint32_t>(r.entry);
        }
        return phaseOf(start, steadyNowNs(), iterations);
    };
    int64_t cachedOk = 0, subsetOk = 0, qvdOk = 0;
    const Phase cached = lookups(full, fullRef, cachedOk);
    const Phase subsetPhase = lookups(subset, subsetRef, subsetOk);
    // runDpp gets a single candidate, the full list.
    const std::vector<const JnList*> candidates = {full};
    const uint64_t start = steadyNowNs();
    for (int64_t i = 0; i < iterations; ++i) {
        if (runDpp(j, candidates)) ++qvdOk;
        sink += static_cast<uint32_t>(qvdOk);
    }
    const Phase qvd = phaseOf(start, steadyNowNs(), iterations);
    // The checks come after all three phases, so a run that goes wrong still spends its full time
    // but prints nothing.
    if (cachedOk != iterations) throw std::runtime_error("DPP memo benchmark cached lookup changed");
    if (subsetOk != iterations) throw std::runtime_error("DPP memo benchmark subset lookup changed");
    if (qvdOk != iterations) throw std::runtime_error("DPP memo benchmark qvdK7 changed");

    auto field = [](const char* name, uint64_t v) { return std::string(" ") + name + "=" + std::to_string(v); };
    std::string line = "\n[DppMemoBench]";
    line += field("iterations", static_cast<uint64_t>(iterations));
    line += field("solutions", fullEntry.solutions.size());
    line += field("subsetSolutions", subsetEntry.solutions.size());
    // lzMin skips field and is printed as its own type, not converted to uint64_t.
    line += " lzMin=" + std::to_string(fullEntry.lzMin);
    line += field("seedFullUs", seedFullUs);
    line += field("seedSubsetUs", seedSubsetUs);
    line += field("cachedOk", static_cast<uint64_t>(cachedOk));
    line += field("cachedUs", cached.us);
    line += field("cachedAvgNs", cached.avgNs);
    line += field("subsetOk", static_cast<uint64_t>(subsetOk));
    line += field("subsetUs", subsetPhase.us);
    line += field("subsetAvgNs", subsetPhase.avgNs);
    line += field("qvdOk", static_cast<uint64_t>(qvdOk));
    line += field("qvdUs", qvd.us);
    line += field("qvdAvgNs", qvd.avgNs);
    line += field("sink", sink);
    console::outLine(line);
    console::flush();
}
