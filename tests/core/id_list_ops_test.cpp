/*
 * Tests the id-list helpers of core/id_list_ops.h: index search, generated ranges and complements,
 * results interned through gic, and the binary stream form of a list. That form is a little-endian
 * 32-bit element count followed by that many 32-bit values, as bytesOf spells out. The read tests
 * check that short, damaged or huge counts leave the stream failed with an empty result, and a
 * death test runs those reads under an address-space cap to show a damaged count is not allocated
 * up front.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <sstream>

#include "core/id_list_ops.h"
#include "core/intern.h"
#include "core/jn_list.h"

namespace {

using Ids = std::vector<uint32_t>;

// Lays each word out as four bytes, lowest byte first, matching what the writers produce.
std::string bytesOf(std::initializer_list<uint32_t> words) {
    std::string s;
    for (uint32_t w : words)
        for (int k = 0; k < 4; ++k) s.push_back(static_cast<char>((w >> (8 * k)) & 0xFF));
    return s;
}

TEST(IdListOps, LowerBoundIndex) {
    struct Case {
        uint32_t value;
        Ids list;
        uint32_t want;
    };
    // The answer is the value's index when present and the list's size otherwise, not an insertion
    // point: 4 in {1,3,5,7} gives 4, not 2.
    const Case cases[] = {
        {5, {1, 3, 5, 7}, 2}, {4, {1, 3, 5, 7}, 4}, {1, {1, 3, 5, 7}, 0},
        {7, {1, 3, 5, 7}, 3}, {9, {1, 3, 5, 7}, 4}, {0, {}, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(lowerBoundIndex(c.value, c.list), c.want) << c.value;
}

TEST(IdListOps, RangesAndComplements) {
    EXPECT_EQ(iotaList(0), Ids{});
    EXPECT_EQ(iotaList(3), (Ids{0, 1, 2}));
    EXPECT_EQ(rangeList(4, 7), (Ids{4, 5, 6}));
    EXPECT_EQ(rangeList(7, 7), Ids{});
    EXPECT_EQ(rangeList(8, 2), Ids{});
    // complementList gives the ids below n that the list lacks, ascending; the list's own order
    // does not matter.
    EXPECT_EQ(complementList(5, {1, 3}), (Ids{0, 2, 4}));
    EXPECT_EQ(complementList(3, {2, 0, 1}), Ids{});
    EXPECT_EQ(complementList(0, {}), Ids{});
}

TEST(IdListOps, InternedResults) {
    EXPECT_EQ(unionInterned({3, 1}, {2, 3}), gic({1, 2, 3}));
    EXPECT_EQ(unionInterned({}, {}), gic({}));
    EXPECT_EQ(withoutIndex({4, 5, 6}, 1), gic({4, 6}));
    EXPECT_EQ(withoutIndex({4}, 0), gic({}));
    // Removal is by position, not value: index 2 drops the second 6 and keeps the first.
    EXPECT_EQ(withoutIndex({6, 5, 6}, 2), gic({6, 5}));
    EXPECT_EQ(withoutIndex({4, 5}, 7), gic({4, 5}));  // no element at that position
    // The union sorts and removes duplicates, even those within one input.
    EXPECT_EQ(unionInterned({7, 2, 7}, {}), gic({2, 7}));
    EXPECT_EQ(gatherInterned({10, 20, 30}, {2, 0, 2}), gic({30, 10, 30}));
    EXPECT_EQ(gatherInterned({10, 20, 30}, {}), gic({}));
    // gicGather reads an int32 table, so -1 comes back as the unsigned id 0xFFFFFFFF.
    EXPECT_EQ(gicGather({10, -1, 30}, {1, 2}), gic({0xFFFFFFFFu, 30}));
    EXPECT_EQ(gicGather({10}, {}), gic({}));
}

TEST(IdListOps, SetsAndConcatenation) {
    EXPECT_EQ(setWithout({1, 2, 3}, 2), (std::set<uint32_t>{1, 3}));
    EXPECT_EQ(setWithout({1, 3}, 2), (std::set<uint32_t>{1, 3}));
    Ids list{1};
    appendIds(list, {5, 1});
    EXPECT_EQ(list, (Ids{1, 5, 1}));
    EXPECT_EQ(concatIds({2}, {1}), (Ids{2, 1}));
    EXPECT_TRUE(anyNonZero({0, 0, 3}));
    EXPECT_FALSE(anyNonZero({0, 0}));
    EXPECT_FALSE(anyNonZero({}));
}

TEST(IdListOps, FactorialCapped) {
    struct Case {
        int32_t n;
        int64_t want;
    };
    const Case cases[] = {
        {-3, 1}, {0, 1}, {1, 1}, {5, 120}, {17, 355687428096000LL}, {18, 1000000000000000LL},
        {2000000000, 1000000000000000LL},
    };
    // Results are capped at 10^15: 17! = 355687428096000 is below it, 18! is above, and negative n
    // gives 1.
    for (const Case& c : cases) EXPECT_EQ(factorialCapped(c.n), c.want) << c.n;
}

TEST(IdListOps, StreamFormRoundTrips) {
    std::stringstream io;
    writeIdList(io, {});
    writeIdList(io, {7, 0x01020304u});
    // writeIdSeq takes the list first and the stream second but writes the same form.
    writeIdSeq({9}, io);
    EXPECT_EQ(io.str(), bytesOf({0, 2, 7, 0x01020304u, 1, 9}));
    EXPECT_EQ(readIdList(io), Ids{});
    EXPECT_EQ(readIdListInterned(io), gic({7, 0x01020304u}));
    EXPECT_EQ(readIdSeq(io), gic({9}));
    EXPECT_TRUE(io.good());
    EXPECT_EQ(readIdList(io), Ids{});
    // Reading past the end answers an empty list as well, so only the failed stream tells it from
    // a stored empty list.
    EXPECT_TRUE(io.fail()) << "reading past the end fails";
}

TEST(IdListOps, DamagedStreamsFailCleanly) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"empty stream", ""},
        {"half a count", std::string("\x01\x00\x00", 3)},
        {"values cut short", bytesOf({3, 1, 2})},
        {"count in the billions", bytesOf({0xFFFFFFFFu, 1, 2})},
        // Larger than one read chunk, but still more than the stream holds.
        {"count just past a chunk", bytesOf({20000, 1, 2, 3})},
    };
    for (const Case& c : cases) {
        std::istringstream a(c.bytes);
        EXPECT_EQ(readIdList(a), Ids{}) << c.what;
        EXPECT_TRUE(a.fail()) << c.what;
        std::istringstream b(c.bytes);
        EXPECT_EQ(readIdSeq(b), gic({})) << c.what;
        EXPECT_TRUE(b.fail()) << c.what;
    }
}

TEST(IdListOps, ReadsLongerThanOneChunk) {
    const Ids big = iotaList(50000);
    std::stringstream io;
    writeIdList(io, big);
    EXPECT_EQ(readIdList(io), big);
    EXPECT_TRUE(io.good());
}

// Damaged counts must not turn into allocations of their size: the reads run
// with the address space capped a little above what the process already
// uses, so a single allocation of a damaged count's size would abort.
TEST(IdListOpsDeathTest, DamagedCountsDoNotAllocateTheirSize) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto run = [] {
        long pages = 0;
        if (FILE* f = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(f, "%ld", &pages) != 1) pages = 0;
            std::fclose(f);
        }
        // The cap is the current program size from /proc/self/statm, in pages, plus 64 MiB; the
        // smallest damaged count below, 0x04000000 words, would need 256 MiB.
        const rlim_t cap = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + (rlim_t{64} << 20);
        const rlimit limit{cap, cap};
        // Exit code 3 marks a cap that could not be read or set, so the expectation of 0 fails
        // instead of passing untested.
        if (pages == 0 || setrlimit(RLIMIT_AS, &limit) != 0) std::_Exit(3);
        bool ok = true;
        for (uint32_t n : {0x04000000u, 0x40000000u, 0xFFFFFFFFu}) {
            std::istringstream ids(bytesOf({n, 1, 2, 3, 4}));
            ok = ok && readIdList(ids).empty() && ids.fail();
            std::istringstream list(bytesOf({n, 1, 2, 3, 4}));
            // The list reader is tried with a huge id count, then with one id and a huge count of
            // counts.
            ok = ok && JnList::read(list) == JnList::empty() && list.fail();
            std::istringstream counts(bytesOf({1, 5, n, 1, 2}));
            ok = ok && JnList::read(counts) == JnList::empty() && counts.fail();
        }
        // _Exit skips destructors and gtest teardown in the child; the parent checks only the exit
        // code.
        std::_Exit(ok ? 0 : 1);
    };
    EXPECT_EXIT(run(), testing::ExitedWithCode(0), "");
}

}  // namespace
