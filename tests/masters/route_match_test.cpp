#include <gtest/gtest.h>

#include <vector>

#include "masters/route_match.h"

namespace {

// Receivers A, B, C by key / 2, as the receiver unit keys number them.
WStr nameOf(RcvUnitKey key) { return WStr(1, static_cast<char16_t>(u'A' + key / 2)); }

TEST(RouteMatch, StopsAgainstReceiverUnits) {
    struct Case {
        std::vector<WStr> route;
        std::vector<RcvUnitKey> keys;
        bool match;
    };
    const Case cases[] = {
        {{u"A", u"B", u"A"}, {2, 0}, true},      // B and A: order and repetition ignored
        {{u"A", u"B", u"A"}, {0, 1, 0}, false},  // A only: B unvisited
        {{u"A", u"B"}, {0, 2, 4}, false},        // C is no stop
        {{u"A", u"B"}, {}, false},               // no keys never match
        {{}, {}, false},
        {{u"C"}, {5}, true},                     // the E twin key of C
    };
    for (const Case& c : cases) EXPECT_EQ(routeMatchesUnits(c.route, c.keys, nameOf), c.match) << c.keys.size();
}

}  // namespace
