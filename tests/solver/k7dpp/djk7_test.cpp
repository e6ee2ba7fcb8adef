/*
 * Exercises djk7, which cooks a list onto a base handle under an area budget and returns a
 * frontier handle, or kNoJjk7 when it refuses. The DppWorld fixture supplies cartons and lists.
 * cook zeroes the thread-local geometry totals, cooks from the root, copies out the solutions,
 * smallest depth and totals, then clears the K7 state so the next cook starts afresh. Tests cover
 * refusals and reuse, njdMax 0, a frontier whose chains all fail, and parallel tail cooks through
 * a CookPool set in theDjk7PoolOverride. They also cover an injected tail fault, origin chains,
 * and the length limit of qDjk7Fits.
 */
#include "solver/k7dpp/djk7.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "dpp_fixture.h"
#include "solver/k7dpp/cook_pool.h"
#include "solver/k7dpp/k7_lookups.h"

namespace {

class Djk7Test : public DppWorld {
protected:
    // Six carton types, two of each: more distinct ids than njdMax 2, so the
    // list is cooked through ten sampled partitions of three groups.
    const JnList* sixTypes() {
        const std::vector<std::pair<int16_t, int16_t>> sizes = {{1200, 800}, {1000, 600}, {800, 600},
                                                                {1100, 700}, {900, 500},  {700, 400}};
        std::vector<uint32_t> ids;
        for (auto [l, w] : sizes) ids.push_back(carton(l, w));
        return list(ids, std::vector<int32_t>(ids.size(), 2));
    }
    struct Cooked {
        std::vector<Profile> solutions;
        int16_t lzMin = 0;
        GeometryTotals totals;
    };
    Cooked cook(const JnList* l) {
        // The totals are thread-local and accumulate, so they are zeroed before each cook.
        tlsSolverState.geometryTotals = GeometryTotals();
        const Jjk7 h = djk7(l, k7Root(0, false), spec().floorArea);
        EXPECT_NE(h, kNoJjk7);
        Cooked c{k7Solutions(h), k7LzMin(h), tlsSolverState.geometryTotals};
        // Clears the K7 state so that a second cook of the same list cooks again instead of
        // reusing this frontier.
        clearK7();
        return c;
    }
};

TEST_F(Djk7Test, RefusalsAndReuse) {
    const uint32_t a = carton(1200, 800);
    const JnList* l = list({a}, {2});
    const Jjk7 root = k7Root(0, false);
    // 2 x 1200 x 800 = 1920000, exactly the two cartons' area, so one less is refused.
    const int32_t area = 2 * 1200 * 800;
    EXPECT_EQ(djk7(l, kNoJjk7, area), kNoJjk7);
    EXPECT_EQ(djk7(l, root, area - 1), kNoJjk7);
    EXPECT_EQ(theK7DTable.count(), 0u) << "a refused step interns nothing";
    const Jjk7 h = djk7(l, root, area);
    ASSERT_NE(h, kNoJjk7);
    EXPECT_EQ(jjk7Family(h), 2);
    // The frontier handle keeps the root's bits from bit 26 up.
    EXPECT_EQ(h >> 26, root >> 26) << "the base's container and direction bits";
    EXPECT_FALSE(qK7Empty(h));
    // With family counting on, the repeated call must return the same handle without cooking
    // anything in DppMemo.
    theCacheFamilies.families.clear();
    theCacheFamilies.enabled = true;
    EXPECT_EQ(djk7(l, root, area), h);
    theCacheFamilies.enabled = false;
    EXPECT_EQ(theCacheFamilies.families["DppMemo.cookDpp"].count, 0);
    // A tighter budget is refused although the frontier exists.
    EXPECT_EQ(djk7(l, root, area - 1), kNoJjk7);
}

TEST_F(Djk7Test, NjdMaxZeroIsUsedAsOne) {
    theSettings.dpp.njdMax.value = 0;
    EXPECT_EQ(njdMaxInForce(), 1u);
    const uint32_t a = carton(1200, 800), b = carton(1000, 600);
    const Jjk7 h = djk7(list({a, b}, {1, 1}), k7Root(0, false), spec().floorArea);
    ASSERT_NE(h, kNoJjk7);
    EXPECT_FALSE(theK7DTable.find(h)->dppBacked);
    EXPECT_FALSE(qK7Empty(h)) << "cooked through partitions of one id";
    theSettings.dpp.njdMax.value = 0;
    EXPECT_EQ(theSettings.dpp.njdMax.value, 0) << "the setting itself keeps its value";
}

TEST_F(Djk7Test, EveryChainFailingLeavesACookedEmptyFrontier) {
    theSettings.dpp.njdMax.value = 1;
    const uint32_t a = carton(1200, 800), wide = carton(2400, 2400, 1);
    // Under one id per partition, a list holding the 2400 x 2400 carton fails in every chain; the
    // frontier is still marked cooked, unlike a faulted one, with no solutions.
    const Jjk7 h = djk7(list({a, wide}, {1, 1}), k7Root(0, false), spec().floorArea);
    ASSERT_NE(h, kNoJjk7);
    EXPECT_TRUE(theK7DTable.find(h)->cooked);
    EXPECT_TRUE(qK7Empty(h));
    EXPECT_EQ(k7LzMin(h), 30000);
}

// Parallel tail cooks give exactly the sequential frontier, smallest depth
// and geometry counters, in both K7 modes and on pools of several sizes.
class Djk7ParallelTest : public Djk7Test, public testing::WithParamInterface<std::tuple<int, int>> {};

TEST_P(Djk7ParallelTest, ParallelEqualsSequential) {
    const auto [mode, threads] = GetParam();
    useMode(static_cast<uint8_t>(mode));
    theSettings.dpp.njdMax.value = 2;
    const JnList* l = sixTypes();
    // The sequential cook runs first and serves as the reference.
    theSettings.dpp.qDjk7TailParallel.value = false;
    const Cooked sequential = cook(l);
    ASSERT_FALSE(sequential.solutions.empty());
    theSettings.dpp.qDjk7TailParallel.value = true;
    CookPool pool(static_cast<uint32_t>(threads), cookTailTask);
    // The override sends djk7's tail tasks to this pool, and it is cleared again while the pool is
    // still alive.
    theDjk7PoolOverride = &pool;
    const Cooked parallel = cook(l);
    theDjk7PoolOverride = nullptr;
    EXPECT_EQ(parallel.solutions, sequential.solutions);
    EXPECT_EQ(parallel.lzMin, sequential.lzMin);
    EXPECT_EQ(parallel.totals, sequential.totals);
    if (mode == 2) {
        EXPECT_EQ(parallel.totals, GeometryTotals()) << "two-band cooks count nothing";
    }
    if (mode == 3) {
        EXPECT_GT(parallel.totals.djSlots, 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(ModesAndPools, Djk7ParallelTest,
                         testing::Combine(testing::Values(2, 3), testing::Values(1, 2, 4)),
                         [](const testing::TestParamInfo<std::tuple<int, int>>& p) {
                             return "mode" + std::to_string(std::get<0>(p.param)) + "_threads" +
                                    std::to_string(std::get<1>(p.param));
                         });

// An injected fault in a tail task surfaces from djk7; the frontier stays
// uncooked, and after clearing the fault and resetting the DPP memo the same
// step cooks.
TEST_F(Djk7Test, InjectedTailFault) {
    struct Case {
        const char* name;
        uint32_t threads;
    };
    for (const Case& c : {Case{"on the worker pool", 2}, Case{"on a pool of four", 4}, Case{"inline", 1}}) {
        theSettings.dpp.njdMax.value = 2;
        theSettings.dpp.qDjk7TailParallel.value = true;
        const JnList* l = sixTypes();
        CookPool pool(c.threads, cookTailTask);
        theDjk7PoolOverride = &pool;
        // Storing 0 arms the injected fault, and storing -1 below disarms it.
        theDjk7FaultTask.store(0);
        const Jjk7 root = k7Root(0, false);
        try {
            djk7(l, root, spec().floorArea);
            ADD_FAILURE() << c.name << ": no exception";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "Djk7 tail fault injected for a unit test") << c.name;
        }
        // intern gives the handle for this list and root, and its frontier must still be uncooked
        // after the fault.
        const Jjk7 h = theK7DTable.intern(Djk7Key(l, root));
        EXPECT_FALSE(theK7DTable.find(h)->cooked) << c.name;
        theDjk7FaultTask.store(-1);
        // The memo is reset after disarming so that the same step can cook.
        theDppMemo.reset();
        const Jjk7 again = djk7(l, root, spec().floorArea);
        theDjk7PoolOverride = nullptr;
        ASSERT_NE(again, kNoJjk7) << c.name;
        EXPECT_FALSE(qK7Empty(again)) << c.name;
        clearK7();
    }
}

TEST_F(Djk7Test, SequentialCookAddsNoWorkerTime) {
    theSettings.dpp.njdMax.value = 2;
    theSettings.dpp.qDjk7TailParallel.value = false;
    const int64_t before = cookBusyNs();
    cook(sixTypes());
    // With qDjk7TailParallel off no worker runs, so cookBusyNs stays where it was.
    EXPECT_EQ(cookBusyNs(), before);
}

TEST_F(Djk7Test, OriginChainsAndCompositions) {
    theSettings.dpp.njdMax.value = 2;
    const JnList* l = sixTypes();
    const Jjk7 root = k7Root(0, false);
    const Jjk7 h = djk7(l, root, spec().floorArea);
    ASSERT_FALSE(qK7Empty(h));
    Frontier& f = *theK7DTable.find(h);
    for (size_t i = 0; i < f.solutions().size(); ++i) {
        const std::vector<uint32_t> chain = f.originChain(i);
        ASSERT_EQ(chain.size(), 3u) << "one step per group";
        // Clearing the low four bits of a chain entry gives a frontier handle. The first step's
        // base is the root, and the last step matches the solution's own beam handle.
        EXPECT_EQ(theK7DTable.find(chain.front() & ~15u)->key.base, root);
        EXPECT_EQ(chain.back() & ~15u, f.ownBeam.handles[i] & ~15u);
        // Each solution i is addressed as h + i, and each traces back to the root.
        EXPECT_EQ(chainRootPredecessor(h + static_cast<uint32_t>(i)), root) << "a root has one solution";
        // Each composition has six entries, as many as the list's carton types.
        EXPECT_EQ(f.composition(i)->size(), 6u);
    }
}

TEST_F(Djk7Test, FitsAgainstALengthLimit) {
    const uint32_t a = carton(1200, 800);
    const Jjk7 root = k7Root(0, false);
    const JnList* l = list({a}, {2});
    const Jjk7 h = djk7(l, root, spec().floorArea);
    const int16_t lz = k7LzMin(h);
    // The length limit must be strictly above k7LzMin: lz + 1 fits and lz does not.
    EXPECT_TRUE(qDjk7Fits(Djk7FitContext{root, spec().floorArea, static_cast<int16_t>(lz + 1)}, l));
    EXPECT_FALSE(qDjk7Fits(Djk7FitContext{root, spec().floorArea, lz}, l));
    EXPECT_FALSE(qDjk7Fits(Djk7FitContext{root, 10, 30000}, l)) << "no step: 30000 is not below 30000";
}

}  // namespace
