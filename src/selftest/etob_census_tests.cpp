/*
 * Exercises the E-to-B cook census around theEtoBBMemo. Each test installs an EtoBCensusGuard, so
 * the global census starts empty and is put back afterwards, cooks or looks up one two-item
 * request from the B-model test world, and then inspects the counters and the one-line JSON dump.
 * The first test proves that a disabled census records and prints nothing. The second checks that
 * a repeated combining step reuses one whole search and that memo hits add nothing. It also checks
 * that the JSON totals, histogram sizes and per-step details agree with one another.
 */
#include "selftest/etob_census_tests.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "core/jn_list.h"
#include "selftest/etob_census_guard.h"
#include "selftest/test_worlds.h"
#include "solver/blocks/etobb_memo.h"
#include "solver/k7dpp/solver_thread_state.h"

namespace {

// Throws the message as std::runtime_error when ok is false.
void require(bool ok, const char* message) {
    if (!ok) throw std::runtime_error(message);
}

uint64_t censusHistSum(const nlohmann::json& value) {
    const auto one = [](const nlohmann::json& v) -> uint64_t {
        if (!v.is_number_unsigned()) throw std::runtime_error("EtoBCensus histogram requires nonnegative integers");
        return v.get<uint64_t>();
    };
    if (value.is_null()) return 0;
    if (!value.is_array() && !value.is_object()) return one(value);
    uint64_t sum = 0;
    for (const auto& v : value) sum += one(v);
    return sum;
}

// Two combining steps of one request into entries of their own.
void twoSteps(const BTopologyFixture& f) {
    // Both cooks take the same request list, so the second one meets whatever state the first
    // leaves behind.
    const JnList* r = JnList::two(static_cast<uint32_t>(f.jeBase), 2, static_cast<uint32_t>(f.jeTopSplit), 2);
    EtoBBEntry e1, e2;
    theEtoBBMemo.cook(e1, r, 0);
    theEtoBBMemo.cook(e2, r, 0);
    require(!e1.cands.empty(), "EtoBCensus fixture must drive a combining step");

}

}  // namespace

void testEtoBCensusDisabled() {
    const BTopologyFixture f = makeBModelTestWorld();
    EtoBCensusGuard guard(false);
    // The guard has already cleared the counts and switched recording off, so cooksBegun is read
    // after it and must not move.
    const uint64_t started = etobCookCensus().cooksBegun;
    twoSteps(f);
    const EtoBCookCensus& c = etobCookCensus();
    require(c.cooksBegun == started && c.searches.count == 0 && c.steps.count == 0 && c.steps.detail.empty(),
            "Disabled census recorded work");
    require(dumpEtobCookCensus(c).empty(), "Disabled census produced a line");
}

void testEtoBCensusRequestsAndJson() {
    const BTopologyFixture f = makeBModelTestWorld();
    EtoBCensusGuard guard(true);
    const JnList* r = JnList::two(static_cast<uint32_t>(f.jeBase), 2, static_cast<uint32_t>(f.jeTopSplit), 2);
    EtoBBEntry e1, e2;
    theEtoBBMemo.cook(e1, r, 0);
    // This is read between the two cooks, so equality below means the second cook began no new
    // whole search.
    const uint64_t s0 = etobCookCensus().cooksBegun;
    theEtoBBMemo.cook(e2, r, 0);
    require(!e1.cands.empty(), "EtoBCensus fixture must drive a combining step");
    const EtoBCookCensus& c = etobCookCensus();
    require(c.steps.count == 2 && c.searches.count == 1 && c.cooksBegun == s0,
            "Two direct combining steps must reuse one whole search");
    // The size test comes before the indexing; detail[0] must be the miss and detail[1] the hit.
    require(c.steps.detail.size() >= 2 && c.steps.detail[0].wholeHit == 0 && c.steps.detail[1].wholeHit == 1,
            "EtoBCensus must distinguish the first miss from the second hit");
    // After two cooks the first lookup is expected to bring steps to 3; the second lookup must
    // then add neither a step nor a search.
    theEtoBBMemo.lookup(r, 0);
    const uint64_t afterFirst = c.steps.count;
    theEtoBBMemo.lookup(r, 0);
    require(afterFirst == 3 && c.steps.count == 3 && c.cooksBegun == s0,
            "A combining-step memo hit must record neither a step nor a search");
    // The thread-local caller tag must be back at 2 once the calls return.
    require(tlsSolverState.etobCensusSite == 2, "Census caller tag was not restored");
    const std::string line = dumpEtobCookCensus(c);
    const std::string prefix = "[EtoBCookCensus] ";
    // rfind at position 0 is a starts-with test, and a single newline in the whole text means one
    // line.
    require(line.rfind(prefix, 0) == 0 && std::count(line.begin(), line.end(), '\n') == 1,
            "EtoBCensus must produce exactly one prefixed JSON line");
    const nlohmann::json j = nlohmann::json::parse(line.substr(prefix.size()));
    require(j.at("schema") == 1 && j.at("searches").at("failed") == 0 && j.at("steps").at("failed") == 0,
            "Census schema/failure counts");
    uint64_t tagCount = 0, tagNs = 0;
    for (const auto& [name, t] : j.at("searches").at("byTag").items()) {
        for (const char* key : {"durationHistLog2Us", "batchesHist", "trialsHist"}) {
            // Duration histograms have 21 bins and batch and trial histograms have 16. Each must
            // sum to the tag's count, so every search lands in exactly one bin.
            const size_t bins = std::string(key) == "durationHistLog2Us" ? 21 : 16;
            require(t.at(key).size() == bins, "Census tag bins");
            require(censusHistSum(t.at(key)) == t.at("count").get<uint64_t>(), "Census tag histogram count");
        }
        tagCount += t.at("count").get<uint64_t>();
        tagNs += t.at("nsTotal").get<uint64_t>();
    }
    // The overall search count and time must equal their sums over the tags.
    require(j.at("searches").at("count").get<uint64_t>() == tagCount &&
                j.at("searches").at("nsTotal").get<uint64_t>() == tagNs,
            "Census tag totals");
    require(j.at("searches").at("byTag").at("whole").at("count") == 1, "Census missed the whole caller tag");
    const nlohmann::json& s = j.at("steps");
    const uint64_t steps = s.at("count").get<uint64_t>();
    for (const char* key : {"seedsHist", "uncachedHist"})
        require(s.at(key).size() == 8 && censusHistSum(s.at(key)) == steps, "Census step histograms");
    require(s.at("largestShareHist").size() == 10 &&
                s.at("shareEligible").get<uint64_t>() == censusHistSum(s.at("largestShareHist")),
            "Census share histogram");
    require(s.at("uncachedHistNs").size() == 8 && censusHistSum(s.at("uncachedHistNs")) == tagNs,
            "Census miss time must equal the whole search time");
    // detail keeps at most 64 steps: 3 steps give 3 entries, while 100 steps would give 64.
    require(s.at("detail").size() == std::min<uint64_t>(steps, 64), "Census detail count");
    for (const auto& d : s.at("detail")) {
        // Each step's seeds must split exactly into miss, hit and empty, and every miss must have
        // one recorded duration.
        require(d.at("seeds").get<uint64_t>() ==
                    d.at("miss").get<uint64_t>() + d.at("hit").get<uint64_t>() + d.at("empty").get<uint64_t>(),
                "Census seed partition");
        require(d.at("miss").get<uint64_t>() == d.at("missNs").size(), "Census miss duration count");
        // A whole-search hit must report zero time, and a miss a nonzero time.
        require(d.at("wholeHit") == 1 ? d.at("wholeNs") == 0 : d.at("wholeNs") != 0, "Census whole hit/miss duration");
    }
}
