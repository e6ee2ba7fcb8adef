/*
 * Tests freeNotIn, which walks a map in key order, calls free() on each entry whose key is missing
 * from a kept container (a set or a map), and then erases it. LoggedColumn records each freed key
 * on a shared vector so the order can be checked. Setting failOn makes one column throw, which
 * shows that entries before the throw are freed and erased while the failing entry and those after
 * it stay in place.
 */
#include "core/map_ops.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// A column that records, on a shared log, the key of every free() call; it
// throws when its key is the one set to fail.
struct LoggedColumn {
    // The map key repeated, so free() can log which entry it was and decide whether to fail.
    int key = 0;
    // The log is shared by all columns built by one call to columns(), so it records the order of
    // frees across the map.
    std::vector<int>* log = nullptr;
    // The default -1 matches none of the keys these tests use, so no column fails unless a test
    // sets it.
    int failOn = -1;
    void free() {
        if (key == failOn) throw std::runtime_error("column " + std::to_string(key) + " would not free");
        log->push_back(key);
    }
};

std::map<int, LoggedColumn> columns(const std::vector<int>& keys, std::vector<int>& log, int failOn = -1) {
    std::map<int, LoggedColumn> out;
    // Each column gets the same log pointer and failure key.
    for (int k : keys) out.emplace(k, LoggedColumn{k, &log, failOn});
    return out;
}

std::vector<int> keysOf(const std::map<int, LoggedColumn>& m) {
    std::vector<int> out;
    for (const auto& [k, v] : m) out.push_back(k);
    return out;
}

struct Row {
    const char* name;
    std::vector<int> keys;
    std::set<int> kept;
    std::vector<int> freed;  // in key order
    std::vector<int> left;
};

TEST(FreeNotIn, FreesAndErasesExactlyTheKeysTheKeptMapLacks) {
    const Row rows[] = {
        {"three of five go", {1, 2, 3, 4, 5}, {1, 4}, {2, 3, 5}, {1, 4}},
        {"a kept key the map lacks changes nothing", {2, 3}, {2, 3, 9}, {}, {2, 3}},
        {"nothing kept frees all", {5, 3, 8}, {}, {3, 5, 8}, {}},
        {"an empty map", {}, {1}, {}, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        std::vector<int> log;
        std::map<int, LoggedColumn> m = columns(r.keys, log);
        // The kept side may list keys the map lacks; those are ignored.
        freeNotIn(m, r.kept);
        EXPECT_EQ(log, r.freed);
        EXPECT_EQ(keysOf(m), r.left);
    }
}

TEST(FreeNotIn, TakesAMapAsTheKeptSide) {
    std::vector<int> log;
    std::map<int, LoggedColumn> m = columns({1, 2, 3}, log);
    const std::map<int, std::string> kept{{2, "b"}};
    freeNotIn(m, kept);
    EXPECT_EQ(log, (std::vector<int>{1, 3}));
    EXPECT_EQ(keysOf(m), (std::vector<int>{2}));
}

// Key 3 throws, so keys 1 and 2 are already freed and erased, while 3 and the later 4 are left
// untouched.
TEST(FreeNotIn, AColumnThatFailsToFreeStaysInTheMap) {
    std::vector<int> log;
    std::map<int, LoggedColumn> m = columns({1, 2, 3, 4}, log, 3);
    EXPECT_THROW(freeNotIn(m, std::set<int>{}), std::runtime_error);
    EXPECT_EQ(log, (std::vector<int>{1, 2}));
    EXPECT_EQ(keysOf(m), (std::vector<int>{3, 4}));
}

}  // namespace
