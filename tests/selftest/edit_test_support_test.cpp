/*
 * Checks onlyOtherKey against a table of key sets. When the map holds exactly one key other than
 * the given id, that key is returned, and the id itself need not be present. When there are no
 * other keys or more than one, the call throws a runtime_error whose text is the message passed
 * in.
 */
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <vector>

#include "selftest/edit_test_support.h"
#include "solver/skeleton/ba_map.h"

namespace {

TEST(OnlyOtherKey, AnswersTheOneOtherBlockOrThrowsTheMessage) {
    struct Case {
        std::vector<uint32_t> keys;
        uint32_t id;
        std::optional<uint32_t> want;  // empty: the message is thrown
    } const cases[] = {
        {{17, 42}, 17, 42u},
        {{17}, 17, std::nullopt},
        {{17, 42, 43}, 17, std::nullopt},
        {{42}, 9, 42u},  // the given id need not be in the map
        {{}, 9, std::nullopt},
    };
    for (const Case& c : cases) {
        BaMap map;
        for (uint32_t k : c.keys) map[k];
        if (c.want) {
            EXPECT_EQ(onlyOtherKey(map, c.id, "one other block"), *c.want) << c.keys.size();
        } else {
            try {
                onlyOtherKey(map, c.id, "one other block");
                // Reached only when the call returns instead of throwing; the key count shows
                // which row failed.
                ADD_FAILURE() << "no throw for " << c.keys.size() << " keys";
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), "one other block");
            }
        }
    }
}

}  // namespace
