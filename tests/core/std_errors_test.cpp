/*
 * Checks that the throwing helpers raise the expected standard exception types with fixed
 * library-style texts. It also checks that the checked accessors for vector, array, map and hash
 * map return a writable reference in range and throw those same texts out of range.
 */
#include <gtest/gtest.h>

#include <absl/container/flat_hash_map.h>

#include <array>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/std_errors.h"

namespace {

// Runs f and returns the text of an exception of type E. Any other exception type propagates and
// fails the test. No throw at all yields a marker that matches no expected text.
template <class E>
std::string messageOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const E& e) {
        return e.what();
    }
    return "(nothing thrown)";
}

TEST(StdErrors, ThrowersUseTheLibraryTexts) {
    EXPECT_EQ(messageOf<std::invalid_argument>(throwInvalidStoiArgument), "invalid stoi argument");
    EXPECT_EQ(messageOf<std::out_of_range>(throwStoiOutOfRange), "stoi argument out of range");
    EXPECT_EQ(messageOf<std::out_of_range>(throwInvalidStringPosition), "invalid string position");
    EXPECT_EQ(messageOf<std::out_of_range>(throwInvalidMapKey), "invalid map<K, T> key");
    EXPECT_EQ(messageOf<std::out_of_range>(throwInvalidVectorSubscript), "invalid vector subscript");
    EXPECT_EQ(messageOf<std::out_of_range>(throwInvalidArraySubscript), "invalid array<T, N> subscript");
    EXPECT_EQ(messageOf<std::out_of_range>(throwHashMapMissingKey), "phmap at(): lookup non-existent key");
}

TEST(StdErrors, CheckedAccess) {
    std::vector<int> v{1, 2, 3};
    // The write through the returned reference shows up in the vector itself.
    vectorAt(v, 2) = 7;
    EXPECT_EQ(v[2], 7);
    EXPECT_EQ(messageOf<std::out_of_range>([&] { vectorAt(v, 3); }), "invalid vector subscript");
    const std::array<int, 2> a{4, 5};
    EXPECT_EQ(arrayAt(a, 1), 5);
    EXPECT_EQ(messageOf<std::out_of_range>([&] { arrayAt(a, 2); }), "invalid array<T, N> subscript");
    std::map<int, std::string> m{{1, "one"}};
    EXPECT_EQ(mapAt(m, 1), "one");
    EXPECT_EQ(messageOf<std::out_of_range>([&] { mapAt(m, 2); }), "invalid map<K, T> key");
    absl::flat_hash_map<int, int> h{{3, 9}};
    // The hash-map accessor also returns a reference that writes into the map, as the later h[3]
    // check shows.
    hashMapAt(h, 3) = 10;
    EXPECT_EQ(h[3], 10);
    EXPECT_EQ(messageOf<std::out_of_range>([&] { hashMapAt(h, 4); }), "phmap at(): lookup non-existent key");
}

}  // namespace
