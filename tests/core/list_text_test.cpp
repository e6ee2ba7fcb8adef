#include <gtest/gtest.h>

#include "core/list_text.h"

namespace {

TEST(ListTextU32, Forms) {
    struct Case {
        std::vector<uint32_t> values;
        WStr want;
    };
    const Case cases[] = {
        {{}, u"{  }"},
        {{0}, u"{ 0 }"},
        {{1200, 7}, u"{ 1,200, 7 }"},
        {{1234567}, u"{ 1,234,567 }"},
        // Values above the int32 range print as their int32 reading.
        {{0xFFFFFFFFu, 0x80000000u}, u"{ -1, -2,147,483,648 }"},
    };
    for (const Case& c : cases) EXPECT_EQ(listTextU32(c.values), c.want);
}

}  // namespace
