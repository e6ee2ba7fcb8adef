/*
 * Implements the cook census declared in the header: a process-wide record created on first use
 * and never freed, its JSON report, and three RAII scopes that feed it. EtoBSearchScope brackets
 * one search and files its duration and its batch and trial deltas under the thread's caller tag.
 * EtoBStepScope brackets a combining step and, on close, derives miss, hit, empty and uncached
 * counts from the detail that the EtoBLookupScope objects inside it fill in. A lookup scope learns
 * whether it cooked from cooksBegun changing, and how long from the growth of searches.nsTotal, so
 * it depends on search scopes closing inside it.
 */
#include "solver/blocks/etob_census.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/console.h"
#include "solver/k7dpp/solver_thread_state.h"

namespace {

using Clock = std::chrono::steady_clock;

uint64_t elapsedNs(Clock::time_point start) {
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count());
}

EtoBCookCensus* createCensus() {
    const char* value = std::getenv("QX5_ETOB_COOK_CENSUS");
    const std::string text = value ? value : "";
    // The value is validated before anything is allocated or registered, so a rejected value
    // leaves no census behind.
    if (!text.empty() && text != "1")
        throw std::invalid_argument("QX5_ETOB_COOK_CENSUS requires 1 or an empty value");
    // Never destroyed: the exit routine reads it after the statics are gone.
    auto* census = new EtoBCookCensus();
    census->enabled = text == "1";
    // This runs once, since createCensus is called only from the static initialiser in
    // etobCookCensus.
    std::atexit(etobCookCensusAtExit);
    return census;
}

template <size_t N>
nlohmann::json array(const std::array<uint64_t, N>& a) {
    return nlohmann::json(std::vector<uint64_t>(a.begin(), a.end()));
}

nlohmann::json tagBlock(const EtoBTagBlock& b) {
    return {{"batchesHist", array(b.batchesHist)},
            {"count", b.count},
            {"durationHistLog2Us", array(b.durationHistLog2Us)},
            {"nsMax", b.nsMax},
            {"nsTotal", b.nsTotal},
            {"trialsHist", array(b.trialsHist)}};
}

bool censusOn() { return etobCookCensus().enabled; }

}  // namespace

void EtoBCookCensus::addBatch(uint64_t trialCount) {
    if (!enabled) return;
    ++batches;
    trials += trialCount;
}

void EtoBCookCensus::clearCounts() {
    // Resetting by assignment also empties the detail list, so enabled is saved first and put
    // back.
    const bool on = enabled;
    *this = EtoBCookCensus();
    enabled = on;
}

EtoBCookCensus& etobCookCensus() {
    static EtoBCookCensus* census = createCensus();
    return *census;
}

uint32_t censusDurationBucket(uint64_t ns) {
    // For example, 5000 ns is 5 us, which halves to 2 and then 1, so it falls in bucket 2;
    // anything under 2000 ns stays in bucket 0.
    uint64_t u = ns / 1000;
    uint32_t i = 0;
    while (u > 1 && i < 20) {
        u /= 2;
        ++i;
    }
    return i;
}

uint32_t censusCountBucket(uint64_t e) {
    // For example, e = 5 halves to 2 and then 1, so log is 2 and the bucket is 3; e = 1 is bucket
    // 1.
    if (e == 0) return 0;
    uint32_t log = 0;
    while (e > 1) {
        e /= 2;
        ++log;
    }
    return std::min<uint32_t>(1 + log, 15);
}

std::string dumpEtobCookCensus(const EtoBCookCensus& c) {
    if (!c.enabled) return {};
    nlohmann::json detail = nlohmann::json::array();
    for (const EtoBStepDetail& d : c.steps.detail)
        detail.push_back({{"empty", d.empty},
                          {"hit", d.hit},
                          {"miss", static_cast<uint64_t>(d.missNs.size())},
                          {"missNs", d.missNs},
                          {"seeds", d.seeds},
                          {"stepNs", d.stepNs},
                          {"wholeHit", d.wholeHit},
                          {"wholeNs", d.wholeNs}});
    // byTag index 0 is reported as remainder, 1 as whole and 2 as direct.
    const nlohmann::json doc = {
        {"schema", 1},
        {"searches",
         {{"byTag", {{"direct", tagBlock(c.byTag[2])}, {"remainder", tagBlock(c.byTag[0])}, {"whole", tagBlock(c.byTag[1])}}},
          {"count", c.searches.count},
          {"failed", c.searches.failed},
          {"nsTotal", c.searches.nsTotal}}},
        {"steps",
         {{"count", c.steps.count},
          {"detail", detail},
          {"failed", c.steps.failed},
          {"largestShareHist", array(c.steps.largestShareHist)},
          {"nsTotal", c.steps.nsTotal},
          {"seedsHist", array(c.steps.seedsHist)},
          {"shareEligible", c.steps.shareEligible},
          {"shareSkipped", c.steps.shareSkipped},
          {"uncachedHist", array(c.steps.uncachedHist)},
          {"uncachedHistNs", array(c.steps.uncachedHistNs)},
          {"uncachedMax", c.steps.uncachedMax}}}};
    return "[EtoBCookCensus] " + doc.dump() + "\n";
}

void etobCookCensusAtExit() {
    EtoBCookCensus& c = etobCookCensus();
    const std::string line = dumpEtobCookCensus(c);
    if (!line.empty()) {
        console::flush();
        std::fputs(line.c_str(), stderr);
        std::fflush(stderr);
    }
    // The census object is never freed, so the detail records are released here, after printing.
    c.steps.detail.clear();
    c.steps.detail.shrink_to_fit();
}

EtoBSearchScope::EtoBSearchScope() {
    EtoBCookCensus& c = etobCookCensus();
    if (!c.enabled) return;
    open_ = true;
    uncaught_ = std::uncaught_exceptions();
    start_ = Clock::now();
    // These snapshots let the histograms count only the batches and trials added while this search
    // was open, nested searches included.
    batches_ = c.batches;
    trials_ = c.trials;
    tag_ = tlsSolverState.etobCensusSite;
    ++c.cooksBegun;
}

EtoBSearchScope::~EtoBSearchScope() {
    if (!open_ || !censusOn()) return;
    EtoBCookCensus& c = etobCookCensus();
    if (std::uncaught_exceptions() > uncaught_) {
        ++c.searches.failed;
        return;
    }
    const uint64_t d = elapsedNs(start_);
    ++c.searches.count;
    c.searches.nsTotal += d;
    // A tag outside 0..2 is filed under index 2, direct.
    EtoBTagBlock& b = c.byTag[static_cast<size_t>(tag_ >= 0 && tag_ <= 2 ? tag_ : 2)];
    ++b.count;
    b.nsTotal += d;
    b.nsMax = std::max(b.nsMax, d);
    ++b.durationHistLog2Us[censusDurationBucket(d)];
    ++b.batchesHist[censusCountBucket(c.batches - batches_)];
    ++b.trialsHist[censusCountBucket(c.trials - trials_)];
}

EtoBStepScope::EtoBStepScope() {
    if (!censusOn()) return;
    open_ = true;
    uncaught_ = std::uncaught_exceptions();
    start_ = Clock::now();
}

EtoBStepScope::~EtoBStepScope() {
    if (!open_ || !censusOn()) return;
    EtoBCookCensus& c = etobCookCensus();
    if (std::uncaught_exceptions() > uncaught_) {
        ++c.steps.failed;
        return;
    }
    EtoBStepDetail& d = detail_;
    d.stepNs = elapsedNs(start_);
    const uint64_t miss = d.missNs.size();
    // Seeds that were answered neither by a miss nor by a hit count as empty.
    d.empty = d.seeds - miss - d.hit;
    // Uncached lookups are the remainder misses, plus the whole lookup when it cooked. With 3
    // misses and wholeHit 0 this gives 4. With wholeHit 1 it is just the misses; with no misses,
    // unsigned 0 - 1 + 1 gives 0.
    const uint64_t uncached = miss - d.wholeHit + 1;
    uint64_t total = d.wholeNs;
    uint64_t largest = d.wholeNs;
    for (uint64_t ns : d.missNs) {
        total += ns;
        largest = std::max(largest, ns);
    }
    ++c.steps.count;
    c.steps.nsTotal += d.stepNs;
    ++c.steps.seedsHist[std::min<uint64_t>(d.seeds, 7)];
    ++c.steps.uncachedHist[std::min<uint64_t>(uncached, 7)];
    c.steps.uncachedHistNs[std::min<uint64_t>(uncached, 7)] += total;
    c.steps.uncachedMax = std::max(c.steps.uncachedMax, uncached);
    // For 700 of 1000 ns, the largest share lands in bucket 7, and a share of the whole time is
    // clipped to 9.
    if (uncached >= 2) {
        if (total == 0) {
            ++c.steps.shareSkipped;
        } else {
            ++c.steps.shareEligible;
            ++c.steps.largestShareHist[std::min<uint64_t>(largest * 10 / total, 9)];
        }
    }
    // At most kMaxDetail steps are kept in full; later steps only feed the counters.
    if (c.steps.detail.size() < EtoBCookCensus::kMaxDetail) c.steps.detail.push_back(d);
}

EtoBLookupScope::EtoBLookupScope(EtoBStepScope& step, int32_t tag) : step_(step), tag_(tag) {
    EtoBCookCensus& c = etobCookCensus();
    if (!c.enabled) return;
    open_ = true;
    // The previous tag is restored on close, so nested scopes leave the thread's tag as they found
    // it.
    savedTag_ = tlsSolverState.etobCensusSite;
    uncaught_ = std::uncaught_exceptions();
    cooksBegun_ = c.cooksBegun;
    nsTotal_ = c.searches.nsTotal;
    tlsSolverState.etobCensusSite = tag;
}

EtoBLookupScope::~EtoBLookupScope() {
    if (!open_) return;
    // The tag is restored before the enabled and exception checks, so it comes back on every path.
    tlsSolverState.etobCensusSite = savedTag_;
    EtoBCookCensus& c = etobCookCensus();
    if (!c.enabled || std::uncaught_exceptions() > uncaught_) return;
    // Only searches that complete add to nsTotal, so ns is the time of the cooks finished inside
    // this lookup.
    const bool cooked = c.cooksBegun != cooksBegun_;
    const uint64_t ns = c.searches.nsTotal - nsTotal_;
    EtoBStepDetail& d = step_.detail();
    // Any tag other than 0 is recorded as the whole-request lookup, which overwrites rather than
    // accumulates.
    if (tag_ == 0) {
        if (cooked) d.missNs.push_back(ns);
        else ++d.hit;
    } else {
        d.wholeHit = cooked ? 0 : 1;
        d.wholeNs = ns;
    }
}
