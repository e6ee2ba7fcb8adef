/*
 * Tests the Bc list pool. gbcOf sorts the caller's vector in place, then interns the contents into
 * a shared pool and returns one pointer per distinct content. gbc interns without sorting, so
 * order matters to it. Empty lists map to bcEmpty, which is outside the pool and has serial 0.
 * Interning from several threads must still give one pointer and one serial per content.
 */
#include "solver/blocks/bc_list.h"

#include <gtest/gtest.h>

#include <thread>

#include "solver/blocks/b_memo.h"
#include "solver/stacks/stack_fixture.h"

namespace {

class BcListTest : public StackTest {
protected:
    // A block of one unit of the given height and weight, interned.
    static uint32_t block(int16_t h, int32_t weight) {
        // Only height and weight vary, which are the fields the sort order looks at.
        return theBMemo.intern(B(theEpMemo.internOne(ue(unit(1200, 1000, h, weight, 900000)))));
    }
};

TEST_F(BcListTest, EmptyListsShareOneListOutsideThePool) {
    std::vector<uint32_t> a, b;
    const size_t before = bcPoolSize();
    EXPECT_EQ(gbcOf(a), bcEmpty());
    EXPECT_EQ(gbcOf(b), bcEmpty());
    // Empty lists add nothing to the pool.
    EXPECT_EQ(bcPoolSize(), before);
    EXPECT_EQ(bcSerial(bcEmpty()), 0u);
}

TEST_F(BcListTest, OrderIsTallerThenHeavierThenSmallerJbWithBaselessBlocksLast) {
    const uint32_t low = block(800, 200000);
    const uint32_t tallLight = block(1000, 100000);
    const uint32_t tallHeavy = block(1000, 300000);
    struct Case {
        std::vector<uint32_t> in;
        std::vector<uint32_t> out;
    };
    const Case cases[] = {
        {{low, tallLight}, {tallLight, low}},
        {{tallLight, tallHeavy}, {tallHeavy, tallLight}},
        {{0, low, tallLight}, {tallLight, low, 0}},
        {{0, low, tallLight, tallHeavy}, {tallHeavy, tallLight, low, 0}},
        {{low, 0, low, tallLight, 0, tallHeavy}, {tallHeavy, tallLight, low, low, 0, 0}},
    };
    for (const Case& c : cases) {
        std::vector<uint32_t> list = c.in;
        const Bc bc = gbcOf(list);
        EXPECT_EQ(list, c.out);
        EXPECT_EQ(*bc, c.out);
    }
    // Equal height and weight: the smaller jb first.
    const uint32_t twin = theBMemo.intern(B(theEpMemo.internOne(ue(unit(1100, 900, 800, 200000, 900000)))));
    std::vector<uint32_t> list{twin, low};
    gbcOf(list);
    EXPECT_EQ(list, (std::vector<uint32_t>{low, twin}));
}

TEST_F(BcListTest, EqualContentsShareOnePointerAndRepeatsStay) {
    const uint32_t a = block(800, 200000);
    const uint32_t b = block(1000, 100000);
    std::vector<uint32_t> ab{a, b}, ba{b, a};
    EXPECT_EQ(gbcOf(ab), gbcOf(ba));
    // Both inputs were sorted in place, so after the calls they are equal.
    EXPECT_EQ(ab, ba);
    std::vector<uint32_t> twice{a, a};
    // Duplicates are kept, not merged.
    EXPECT_EQ(gbcOf(twice)->size(), 2u);
    std::vector<uint32_t> one{a};
    EXPECT_EQ(gbcOne(a), gbcOf(one));
    EXPECT_NE(gbc({a, b}), gbc({b, a}));  // gbc keeps the order it is given
}

TEST_F(BcListTest, TheCensusNotesOneKeyPerNewList) {
    CensusScope census;
    // The ids need not be interned jb values; the second identical call adds no new key.
    gbc({900001, 900002});
    gbc({900001, 900002});
    EXPECT_EQ(CensusScope::count("gbc"), 1);
    // A sample gives the length first, then the elements.
    EXPECT_EQ(theCacheFamilies.families["gbc"].samples[0], u"2 900001 900002");
}

TEST(BcList, ListsInternedFromSeveralThreadsAtOnceGetOneIdPerContent) {
    constexpr int kThreads = 8;
    constexpr uint32_t kLists = 2000;
    std::vector<std::vector<Bc>> seen(kThreads, std::vector<Bc>(kLists));
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &seen] {
            for (uint32_t k = 0; k < kLists; ++k) {
                // Each thread walks the lists in its own order.
                const uint32_t i = (k * 7919u + static_cast<uint32_t>(t) * 131u) % kLists;
                seen[t][i] = gbc({7000000u + i, i % 5, i});
            }
        });
    }
    for (std::thread& th : threads) th.join();
    std::set<uint64_t> serials;
    for (uint32_t i = 0; i < kLists; ++i) {
        // Racing interns of equal content must all get the same pointer.
        for (int t = 1; t < kThreads; ++t) ASSERT_EQ(seen[t][i], seen[0][i]) << i;
        EXPECT_EQ(*seen[0][i], (std::vector<uint32_t>{7000000u + i, i % 5, i}));
        serials.insert(bcSerial(seen[0][i]));
    }
    // Distinct contents get distinct serials.
    EXPECT_EQ(serials.size(), kLists);
}

}  // namespace
