/*
 * Times the candidate operations of the Br search on the block-model test world. One seeded search
 * is built once. timePhase then runs each operation the given number of times, each time on a
 * fresh copy of that seed, so every iteration starts from the same state. A copy-only phase
 * measures the copying itself. Each of the four operation phases must succeed in every iteration,
 * or a runtime_error is thrown before anything is printed. The figures go to standard output as
 * one line of name=value fields.
 */
#include "cli/bench/bhr_candidate_bench.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "core/clock.h"
#include "platform/console.h"
#include "selftest/bhr_seeded_search.h"

namespace {

// ok counts the iterations whose op returned true; us is the phase's whole wall time, copies
// included.
struct Phase {
    int64_t ok = 0;
    uint64_t us = 0;
};

// Runs op on a fresh copy of the context per iteration.
template <class Op>
Phase timePhase(const BrSearch& seeded, int32_t iterations, Op op) {
    Phase p;
    const uint64_t start = steadyNowNs();
    for (int32_t i = 0; i < iterations; ++i) {
        // The copy happens inside the timed loop, so every phase includes one copy per iteration;
        // comparing with the copy phase separates it out.
        BrSearch copy = seeded;
        if (op(copy)) ++p.ok;
    }
    // Truncated to whole microseconds: 1,999 ns gives 1.
    p.us = (steadyNowNs() - start) / 1000;
    return p;
}

std::string field(const char* name, uint64_t value) { return std::string(" ") + name + "=" + std::to_string(value); }

}  // namespace

void runBhrCandidateBench(int32_t iterations, int32_t nBase) {
    // Raising both values to at least 1 keeps avg's division by n away from zero.
    iterations = std::max(iterations, 1);
    nBase = std::max(nBase, 1);
    const BTopologyFixture f = makeBModelTestWorld();
    BrSearch seeded;
    makeBhrSeededSearch(seeded, f, nBase);
    // nd sums the group sizes and nv their slot totals across the seed; both are printed to
    // describe the search's size.
    uint64_t nd = 0, nv = 0;
    for (const BhSeq& g : seeded.groups) {
        nd += g.size();
        nv += g.slotTotal();
    }
    const auto top = static_cast<uint32_t>(f.jeTop);
    const auto split = static_cast<uint32_t>(f.jeTopSplit);
    uint32_t sink = 0;

    // The slot-scan memo is reset once, before all phases, not between them.
    resetSlotScanMemo();
    const Phase whole = timePhase(seeded, iterations, [&](BrSearch& s) { return s.placeWhole(top, 2, nullptr); });
    const Phase pair = timePhase(seeded, iterations, [&](BrSearch& s) { return s.placePair(split, 2, nullptr); });
    const Phase copy = timePhase(seeded, iterations, [&](BrSearch& s) {
        // Accumulating into sink and printing it keeps the copy loop's work observable, so it
        // cannot be dropped as unused.
        sink += static_cast<uint32_t>(s.groups.size());
        return true;
    });
    const Phase add = timePhase(seeded, iterations, [&](BrSearch& s) { return s.addWhole(top); });
    const Phase splitAdd = timePhase(seeded, iterations, [&](BrSearch& s) { return s.addSplit(split); });

    // The copy phase is not checked, because its op always returns true.
    if (whole.ok != iterations) throw std::runtime_error("Bhr candidate benchmark whole place failed");
    if (pair.ok != iterations) throw std::runtime_error("Bhr candidate benchmark split place failed");
    if (add.ok != iterations) throw std::runtime_error("Bhr candidate benchmark whole add failed");
    if (splitAdd.ok != iterations) throw std::runtime_error("Bhr candidate benchmark split add failed");

    const auto n = static_cast<uint64_t>(iterations);
    // The average is derived from the truncated microseconds: 5 us over 3 iterations gives 5000 /
    // 3 = 1666 ns.
    const auto avg = [&](const Phase& p) { return p.us * 1000 / n; };
    std::string line = "\n[BhrCandidateBench]";
    line += field("iterations", n) + field("nBase", static_cast<uint64_t>(nBase)) +
            field("bhSeqs", seeded.groups.size()) + field("nd", nd) + field("nv", nv);
    line += field("placeWholeOk", static_cast<uint64_t>(whole.ok)) + field("placeWholeUs", whole.us) +
            field("placeWholeAvgNs", avg(whole));
    line += field("placePairOk", static_cast<uint64_t>(pair.ok)) + field("placePairUs", pair.us) +
            field("placePairAvgNs", avg(pair));
    line += field("copyUs", copy.us) + field("copyAvgNs", avg(copy));
    line += field("wholeOk", static_cast<uint64_t>(add.ok)) + field("wholeUs", add.us) + field("wholeAvgNs", avg(add));
    line += field("splitOk", static_cast<uint64_t>(splitAdd.ok)) + field("splitUs", splitAdd.us) +
            field("splitAvgNs", avg(splitAdd));
    line += field("sink", sink);
    console::outLine(line);
    console::flush();
}
