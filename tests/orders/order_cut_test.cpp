/*
 * Checks that an order cut counts as valid only with both a sheet and at least one route-point
 * key. Each case sets the two on a fresh default cut, covering null or real sheet with empty or
 * non-empty keys.
 */
#include "orders/order_cut.h"

#include <gtest/gtest.h>

#include "orders/order_sheet.h"

namespace {

TEST(OrderCut, ValidWithASheetAndAtLeastOneKey) {
    OrderSheet sheet;
    struct Case {
        const char* name;
        OrderSheet* sheet;
        std::vector<RcvUnitKey> keys;
        bool valid;
    };
    const std::vector<Case> cases = {
        {"a blank cut", nullptr, {}, false},
        {"keys without a sheet", nullptr, {0, 1}, false},
        {"a sheet without keys", &sheet, {}, false},
        {"a sheet and one key", &sheet, {4}, true},
    };
    for (const Case& k : cases) {
        OrderCut cut;
        cut.sheet = k.sheet;
        cut.routePoints.rps = k.keys;
        EXPECT_EQ(cut.qValid(), k.valid) << k.name;
    }
}

}  // namespace
