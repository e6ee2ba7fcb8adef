/*
 * Tests the E-to-B cook census: its bucket functions, the scope objects that count steps, seed
 * lookups and searches, the caller tag held in thread-local solver state, and the one-line JSON
 * report. Step, lookup and search scopes nest; their destructors record into etobCookCensus() only
 * while the census is on, and the lookup scope sets the tag that the searches under it are counted
 * by. The switch comes from QX5_ETOB_COOK_CENSUS and is read once per process, so tests of the
 * switch run in child processes.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <thread>

#include <nlohmann/json.hpp>

#include "selftest/etob_census_guard.h"
#include "solver/blocks/etob_census.h"
#include "solver/k7dpp/solver_thread_state.h"

namespace {

TEST(EtoBCensusBuckets, DurationsAndCounts) {
    struct Case {
        uint64_t value;
        uint32_t bucket;
    };
    // The cases fit a bucket of floor(log2(value / 1000)) capped at 20: 1,000,000 gives 1000, log2
    // 9.97, bucket 9; 1999 gives 1, bucket 0; 3,000,000,000 would give 21 and is capped.
    for (const Case c : {Case{0, 0}, Case{1500, 0}, Case{1999, 0}, Case{2000, 1}, Case{3999, 1}, Case{4000, 2},
                         Case{1000000, 9}, Case{3000000000ull, 20}, Case{~0ull, 20}})
        EXPECT_EQ(censusDurationBucket(c.value), c.bucket) << c.value;
    // The cases fit floor(log2(n)) + 1 capped at 15, with 0 in bucket 0: 20 has log2 4.32, bucket
    // 5; 16383 gives 14 and 16384 the cap, 15.
    for (const Case c : {Case{0, 0}, Case{1, 1}, Case{2, 2}, Case{3, 2}, Case{20, 5}, Case{16383, 14}, Case{16384, 15},
                         Case{1u << 30, 15}})
        EXPECT_EQ(censusCountBucket(c.value), c.bucket) << c.value;
}

TEST(EtoBCensus, OffRecordsNothingAndRendersNothing) {
    EtoBCensusGuard guard(false);
    {
        EtoBStepScope step;
        step.setSeeds(2);
        EtoBLookupScope lookup(step, 1);
        // While the census is off, the lookup scope leaves the tag at its resting value 2; with it
        // on, a lookup of 1 sets 1.
        EXPECT_EQ(tlsSolverState.etobCensusSite, 2);
        EtoBSearchScope search;
        etobCookCensus().addBatch(20);
    }
    const EtoBCookCensus& c = etobCookCensus();
    EXPECT_EQ(c.steps.count, 0u);
    EXPECT_EQ(c.searches.count, 0u);
    EXPECT_EQ(c.batches, 0u);
    EXPECT_TRUE(c.steps.detail.empty());
    EXPECT_EQ(dumpEtobCookCensus(c), "");
}

TEST(EtoBCensus, AStepCountsItsLookupsAndTheSearchesUnderTheirTags) {
    EtoBCensusGuard guard(true);
    {
        EtoBStepScope step;
        step.setSeeds(3);
        {
            EtoBLookupScope hit(step, 0);  // answered by the memo
        }
        {
            EtoBLookupScope miss(step, 0);
            EXPECT_EQ(tlsSolverState.etobCensusSite, 0);
            EtoBSearchScope search;
            etobCookCensus().addBatch(20);
        }
        {
            EtoBLookupScope whole(step, 1);
            EtoBSearchScope search;
        }
        // Each lookup scope puts the tag back to 2 as it ends.
        EXPECT_EQ(tlsSolverState.etobCensusSite, 2);
    }
    const EtoBCookCensus& c = etobCookCensus();
    ASSERT_EQ(c.steps.detail.size(), 1u);
    const EtoBStepDetail& d = c.steps.detail[0];
    EXPECT_EQ(d.seeds, 3u);
    EXPECT_EQ(d.hit, 1u);
    EXPECT_EQ(d.missNs.size(), 1u);
    // Empty is what remains of the 3 seeds after the one hit and the one miss; the whole lookup is
    // not a seed lookup.
    EXPECT_EQ(d.empty, 1u);
    // The whole lookup ran a search, so it is not a whole hit.
    EXPECT_EQ(d.wholeHit, 0u);
    EXPECT_EQ(c.searches.count, 2u);
    // The miss's search counts under tag 0 and the whole lookup's under tag 1.
    EXPECT_EQ(c.byTag[0].count, 1u);
    EXPECT_EQ(c.byTag[1].count, 1u);
    EXPECT_EQ(c.byTag[2].count, 0u);
    // One addBatch call falls in batches bucket 1, and its 20 trials in trials bucket 5, as in the
    // count buckets above.
    EXPECT_EQ(c.byTag[0].batchesHist[1], 1u);
    EXPECT_EQ(c.byTag[0].trialsHist[5], 1u);
    // A search with no batch falls in bucket 0.
    EXPECT_EQ(c.byTag[1].batchesHist[0], 1u);
    EXPECT_EQ(c.steps.uncachedHist[2], 1u);  // the remainder and the whole request cooked
    EXPECT_EQ(c.steps.uncachedMax, 2u);
    EXPECT_EQ(c.steps.seedsHist[3], 1u);
    // Each ended step is counted in exactly one of these two.
    EXPECT_EQ(c.steps.shareEligible + c.steps.shareSkipped, 1u);
}

TEST(EtoBCensus, AStepWithOneEmptySeedAndAWholeHitCooksNothing) {
    EtoBCensusGuard guard(true);
    {
        EtoBStepScope step;
        step.setSeeds(1);
        // One seed with no seed lookup counts as empty; a whole lookup with no search under it is
        // a whole hit, and nothing is uncached.
        EtoBLookupScope whole(step, 1);
    }
    const EtoBStepDetail& d = etobCookCensus().steps.detail.at(0);
    EXPECT_EQ(d.seeds, 1u);
    EXPECT_EQ(d.empty, 1u);
    EXPECT_EQ(d.hit, 0u);
    EXPECT_EQ(d.missNs.size(), 0u);
    EXPECT_EQ(d.wholeHit, 1u);
    EXPECT_EQ(etobCookCensus().steps.uncachedHist[0], 1u);
}

TEST(EtoBCensus, AnExceptionCountsFailuresAndRestoresTheTag) {
    EtoBCensusGuard guard(true);
    try {
        EtoBStepScope step;
        EtoBLookupScope whole(step, 1);
        EtoBSearchScope search;
        throw std::runtime_error("cook failed");
    } catch (const std::runtime_error&) {
    }
    // Scopes left by an exception count as failures, not as finished steps or searches, and add no
    // detail.
    const EtoBCookCensus& c = etobCookCensus();
    EXPECT_EQ(c.searches.failed, 1u);
    EXPECT_EQ(c.steps.failed, 1u);
    EXPECT_EQ(c.searches.count, 0u);
    EXPECT_EQ(c.steps.count, 0u);
    EXPECT_TRUE(c.steps.detail.empty());
    EXPECT_EQ(tlsSolverState.etobCensusSite, 2);
}

TEST(EtoBCensus, TheDetailListStopsAt64Steps) {
    EtoBCensusGuard guard(true);
    // Each loop pass makes and ends one step scope.
    for (int i = 0; i < 70; ++i) EtoBStepScope step;
    EXPECT_EQ(etobCookCensus().steps.count, 70u);
    EXPECT_EQ(etobCookCensus().steps.detail.size(), 64u);
}

TEST(EtoBCensus, TheReportIsOneLineOfSortedJson) {
    EtoBCensusGuard guard(true);
    {
        EtoBStepScope step;
        EtoBLookupScope whole(step, 1);
        EtoBSearchScope search;
    }
    const std::string line = dumpEtobCookCensus(etobCookCensus());
    const std::string prefix = "[EtoBCookCensus] ";
    // rfind at position 0 holds only when the line starts with the prefix.
    ASSERT_EQ(line.rfind(prefix, 0), 0u);
    ASSERT_EQ(line.back(), '\n');
    EXPECT_EQ(line.find('\n'), line.size() - 1);
    const nlohmann::json doc = nlohmann::json::parse(line.substr(prefix.size()));
    EXPECT_EQ(doc.at("schema"), 1);
    // Keys in byte order; every number unsigned.
    EXPECT_EQ(line.substr(prefix.size(), 60).find("{\"schema\":1,\"searches\":{\"byTag\":{\"direct\""), 0u);
    const auto& searches = doc.at("searches");
    for (const char* tag : {"direct", "remainder", "whole"}) {
        const auto& b = searches.at("byTag").at(tag);
        // Sixteen count buckets (0 to 15) and 21 duration buckets (0 to 20), the caps checked at
        // the top.
        EXPECT_EQ(b.at("batchesHist").size(), 16u);
        EXPECT_EQ(b.at("trialsHist").size(), 16u);
        EXPECT_EQ(b.at("durationHistLog2Us").size(), 21u);
        EXPECT_TRUE(b.at("nsMax").is_number_unsigned());
    }
    EXPECT_EQ(searches.at("byTag").at("whole").at("count"), 1u);
    const auto& steps = doc.at("steps");
    EXPECT_EQ(steps.at("seedsHist").size(), 8u);
    EXPECT_EQ(steps.at("uncachedHist").size(), 8u);
    EXPECT_EQ(steps.at("uncachedHistNs").size(), 8u);
    EXPECT_EQ(steps.at("largestShareHist").size(), 10u);
    ASSERT_EQ(steps.at("detail").size(), 1u);
    const auto& d = steps.at("detail")[0];
    std::vector<std::string> keys;
    for (const auto& [k, v] : d.items()) keys.push_back(k);
    // Iterating a parsed object yields its keys sorted, so this pins the set of detail keys.
    EXPECT_EQ(keys, (std::vector<std::string>{"empty", "hit", "miss", "missNs", "seeds", "stepNs", "wholeHit", "wholeNs"}));
    EXPECT_EQ(d.at("wholeHit"), 0u);
}

TEST(EtoBCensus, TheCallerTagIsPerThread) {
    EtoBCensusGuard guard(true);
    EtoBStepScope step;
    EtoBLookupScope whole(step, 1);
    int32_t other = -1;
    // The new thread has its own thread-local state, still at the resting tag 2, while the lookup
    // scope keeps 1 on this thread.
    std::thread([&] { other = tlsSolverState.etobCensusSite; }).join();
    EXPECT_EQ(other, 2);
    EXPECT_EQ(tlsSolverState.etobCensusSite, 1);
}

// The switch is read once per process: these run in a fresh child process.
class EtoBCensusSwitch : public testing::Test {
protected:
    // The threadsafe style runs each death-test child as a fresh run of the binary, so every child
    // reads the environment anew.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(EtoBCensusSwitch, OnlyOneOrEmptySwitchesIt) {
    struct Case {
        const char* value;
        int code;  // 1 off, 2 on, 3 refused
    };
    // Only unset, empty or "1" are accepted; code 4 would mean an invalid_argument with another
    // message.
    const Case cases[] = {{nullptr, 1}, {"", 1}, {"1", 2}, {"0", 3}, {"true", 3}, {"11", 3}};
    for (const Case& c : cases)
        EXPECT_EXIT(
            {
                if (c.value) setenv("QX5_ETOB_COOK_CENSUS", c.value, 1);
                else unsetenv("QX5_ETOB_COOK_CENSUS");
                try {
                    // std::_Exit skips exit handlers, so the child prints no census line and
                    // reports only through its code.
                    std::_Exit(etobCookCensus().enabled ? 2 : 1);
                } catch (const std::invalid_argument& e) {
                    std::_Exit(std::string(e.what()) == "QX5_ETOB_COOK_CENSUS requires 1 or an empty value" ? 3 : 4);
                }
            },
            testing::ExitedWithCode(c.code), "")
            << (c.value ? c.value : "(unset)");
}

TEST_F(EtoBCensusSwitch, ARefusedSwitchIsReadAgainAtTheNextUse) {
    EXPECT_EXIT(
        {
            setenv("QX5_ETOB_COOK_CENSUS", "yes", 1);
            try {
                // A refused value throws without being kept, so the next call reads the variable
                // again and accepts "1".
                etobCookCensus();
            } catch (const std::invalid_argument&) {
            }
            setenv("QX5_ETOB_COOK_CENSUS", "1", 1);
            std::_Exit(etobCookCensus().enabled ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST_F(EtoBCensusSwitch, SwitchedOnTheExitPrintsOneCensusLine) {
    // std::exit runs the exit handlers, which write the census line to stderr, where EXPECT_EXIT
    // matches the pattern; one addBatch call puts a 1 in batches bucket 1 of the whole tag.
    EXPECT_EXIT(
        {
            setenv("QX5_ETOB_COOK_CENSUS", "1", 1);
            {
                EtoBStepScope step;
                step.setSeeds(1);
                EtoBLookupScope whole(step, 1);
                EtoBSearchScope search;
                etobCookCensus().addBatch(3);
            }
            std::exit(0);
        },
        testing::ExitedWithCode(0),
        "^\\[EtoBCookCensus\\] \\{\"schema\":1,\"searches\":\\{\"byTag\":\\{\"direct\":\\{[^\n]*\"whole\":\\{\"batchesHist\":"
        "\\[0,1,0,0,0,0,0,0,0,0,0,0,0,0,0,0\\],\"count\":1,[^\n]*\\},\"count\":1,\"failed\":0,\"nsTotal\":[0-9]+\\},"
        "\"steps\":\\{\"count\":1,\"detail\":\\[\\{\"empty\":1,\"hit\":0,\"miss\":0,\"missNs\":\\[\\],\"seeds\":1,"
        "[^\n]*\"wholeHit\":0,[^\n]*\\}\\],\"failed\":0,[^\n]*\"uncachedMax\":1\\}\\}\n$");
}

TEST_F(EtoBCensusSwitch, SwitchedOffTheExitPrintsNothing) {
    // With the switch off, the child must write nothing at all to stderr.
    EXPECT_EXIT(
        {
            unsetenv("QX5_ETOB_COOK_CENSUS");
            { EtoBStepScope step; }
            std::exit(0);
        },
        testing::ExitedWithCode(0), "^$");
}

}  // namespace
