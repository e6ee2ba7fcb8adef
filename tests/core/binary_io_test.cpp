/*
 * Checks that binio::deserializeVector reads a count stored as 8 little-endian bytes followed by
 * that many 4-byte little-endian values. flatList builds such buffers, and the tests read lists
 * back one after another through a shared offset. Every short or inconsistent buffer must make the
 * call return false and leave both the offset and the list as they were.
 */
#include "core/binary_io.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// The little-endian bytes of v, width bytes long.
void appendLE(Bytes& out, uint64_t v, size_t width) {
    // Byte k holds bits 8k to 8k+7 of v, so v = 0x0102 with width 4 gives 02 01 00 00; bits beyond
    // width bytes are dropped.
    for (size_t k = 0; k < width; ++k) out.push_back(static_cast<uint8_t>(v >> (8 * k)));
}

// A list of n values takes 8 + 4n bytes.
Bytes flatList(const std::vector<uint32_t>& values) {
    Bytes out;
    appendLE(out, values.size(), 8);
    for (uint32_t v : values) appendLE(out, v, 4);
    return out;
}

TEST(DeserializeVector, ReadsTwoListsBackToBack) {
    Bytes buffer = flatList({7, 0x01020304u, 0xFFFFFFFFu});
    const Bytes second = flatList({42});
    buffer.insert(buffer.end(), second.begin(), second.end());
    size_t offset = 0;
    std::vector<uint32_t> list{9, 9, 9, 9, 9};  // old content is replaced
    ASSERT_TRUE(binio::deserializeVector(buffer, offset, list));
    EXPECT_EQ(list, (std::vector<uint32_t>{7, 0x01020304u, 0xFFFFFFFFu}));
    // Three values take 8 count bytes plus 3 × 4, so the second read starts at 20.
    EXPECT_EQ(offset, 8u + 12u);
    ASSERT_TRUE(binio::deserializeVector(buffer, offset, list));
    EXPECT_EQ(list, (std::vector<uint32_t>{42}));
    EXPECT_EQ(offset, buffer.size());
}

TEST(DeserializeVector, ACountOfZeroGivesAnEmptyListAndMovesPastTheCount) {
    const Bytes buffer = flatList({});
    size_t offset = 0;
    std::vector<uint32_t> list{1, 2};
    ASSERT_TRUE(binio::deserializeVector(buffer, offset, list));
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(offset, 8u);
}

struct ShortRow {
    const char* name;
    Bytes buffer;
    size_t offset;
};

TEST(DeserializeVector, AShortBufferChangesNothing) {
    Bytes twoAnnouncedOneThere;
    appendLE(twoAnnouncedOneThere, 2, 8);
    appendLE(twoAnnouncedOneThere, 5, 4);
    Bytes hugeCount;
    // The count times 4 element bytes is past 2^64, far beyond the 4 bytes that follow.
    appendLE(hugeCount, std::numeric_limits<uint64_t>::max() / 2, 8);
    appendLE(hugeCount, 5, 4);
    // Each row fails for its own reason. Seven bytes cannot hold the count. Offset 5 in a 12-byte
    // buffer leaves only 7 bytes. Offset 13 is past its 12 bytes. A count of 2 needs 8 element
    // bytes but only 4 follow. A count of 1 is followed by just 2 bytes.
    const ShortRow rows[] = {
        {"no room for the count", Bytes(7, 0), 0},
        {"the count past the offset's room", flatList({1}), 5},
        {"an offset past the end", flatList({1}), 13},
        {"fewer elements than announced", twoAnnouncedOneThere, 0},
        {"a count no buffer can hold", hugeCount, 0},
        {"half an element", Bytes{1, 0, 0, 0, 0, 0, 0, 0, 5, 0}, 0},
    };
    for (const ShortRow& r : rows) {
        SCOPED_TRACE(r.name);
        size_t offset = r.offset;
        std::vector<uint32_t> list{3, 4};
        EXPECT_FALSE(binio::deserializeVector(r.buffer, offset, list));
        EXPECT_EQ(offset, r.offset);
        EXPECT_EQ(list, (std::vector<uint32_t>{3, 4}));
    }
}

}  // namespace
