#pragma once
// The E-to-B cook census: how the two block-candidate memos spend their time
// in one process run. Every cook of theEtoBMemo is a search, every cook of
// theEtoBBMemo a combining step; the census counts them, their durations
// (steady clock, ns), how far each search branched, and per step how many of
// its E-to-B lookups the memo answered. QX5_ETOB_COOK_CENSUS switches it on
// ("1"; unset or empty: off; any other value: std::invalid_argument
// "QX5_ETOB_COOK_CENSUS requires 1 or an empty value", and the next use tries
// again). When on, the line "[EtoBCookCensus] " + one line of JSON goes to the
// standard error stream at exit. When off, a scope costs one read of the
// switch.
//
// Caller tags (the thread's tlsSolverState.etobCensusSite): 0 "remainder",
// 1 "whole", 2 "direct" (the start value on every thread).
//
// Buckets: a duration of d ns falls in floor(log2(d / 1000 us)) (0 below
// 2 us, at most 20); a count e of batches or trials in 0 for e = 0, else
// 1 + floor(log2 e), at most 15. Counters are plain: main thread only.
#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

struct EtoBTagBlock {
    uint64_t count = 0;
    uint64_t nsTotal = 0;
    uint64_t nsMax = 0;
    std::array<uint64_t, 21> durationHistLog2Us{};
    std::array<uint64_t, 16> batchesHist{};
    std::array<uint64_t, 16> trialsHist{};
};

struct EtoBStepDetail {
    uint64_t seeds = 0;
    uint64_t empty = 0;
    uint64_t hit = 0;
    uint64_t wholeHit = 1;
    uint64_t wholeNs = 0;
    uint64_t stepNs = 0;
    std::vector<uint64_t> missNs;
};

struct EtoBCookCensus {
    static constexpr size_t kMaxDetail = 64;

    bool enabled = false;
    struct {
        uint64_t count = 0, nsTotal = 0, failed = 0;
    } searches;
    std::array<EtoBTagBlock, 3> byTag{};  // by caller tag
    struct {
        uint64_t count = 0, nsTotal = 0, failed = 0, uncachedMax = 0, shareEligible = 0, shareSkipped = 0;
        std::array<uint64_t, 8> seedsHist{};
        std::array<uint64_t, 8> uncachedHist{};
        std::array<uint64_t, 8> uncachedHistNs{};
        std::array<uint64_t, 10> largestShareHist{};
        std::vector<EtoBStepDetail> detail;
    } steps;
    uint64_t cooksBegun = 0;
    uint64_t batches = 0;
    uint64_t trials = 0;

    // When enabled: one branching step of a search with its trials.
    void addBatch(uint64_t trialCount);
    // Every counter and the detail list to zero; the switch stays.
    void clearCounts();
};

// The process-wide census, created on first use (see above for the switch).
EtoBCookCensus& etobCookCensus();
// The report line with its line feed, or "" when the census is off.
std::string dumpEtobCookCensus(const EtoBCookCensus& census);
// Registered at creation: prints the report (when not empty) to standard
// error and releases the detail records.
void etobCookCensusAtExit();

uint32_t censusDurationBucket(uint64_t ns);
uint32_t censusCountBucket(uint64_t e);

// One E-to-B cook (a search), under the thread's caller tag. A scope closed
// while an exception passes counts the search as failed and nothing else.
class EtoBSearchScope {
public:
    EtoBSearchScope();
    ~EtoBSearchScope();
    EtoBSearchScope(const EtoBSearchScope&) = delete;
    EtoBSearchScope& operator=(const EtoBSearchScope&) = delete;

private:
    bool open_ = false;
    int uncaught_ = 0;
    std::chrono::steady_clock::time_point start_;
    uint64_t batches_ = 0, trials_ = 0;
    int32_t tag_ = 2;
};

// One E-to-BB cook (a combining step).
class EtoBStepScope {
public:
    EtoBStepScope();
    ~EtoBStepScope();
    EtoBStepScope(const EtoBStepScope&) = delete;
    EtoBStepScope& operator=(const EtoBStepScope&) = delete;

    void setSeeds(uint64_t n) { detail_.seeds = n; }
    bool open() const { return open_; }
    EtoBStepDetail& detail() { return detail_; }

private:
    bool open_ = false;
    int uncaught_ = 0;
    std::chrono::steady_clock::time_point start_;
    EtoBStepDetail detail_;
};

// One E-to-B lookup inside a step, tag 0 (a remainder) or 1 (the whole
// request): sets the thread's caller tag for its life and records in the
// step whether the lookup cooked and how long the cook took.
class EtoBLookupScope {
public:
    EtoBLookupScope(EtoBStepScope& step, int32_t tag);
    ~EtoBLookupScope();
    EtoBLookupScope(const EtoBLookupScope&) = delete;
    EtoBLookupScope& operator=(const EtoBLookupScope&) = delete;

private:
    EtoBStepScope& step_;
    bool open_ = false;
    int32_t tag_ = 0;
    int32_t savedTag_ = 2;
    int uncaught_ = 0;
    uint64_t cooksBegun_ = 0;
    uint64_t nsTotal_ = 0;
};
