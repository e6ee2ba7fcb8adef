/*
 * Checks Quant's conversions between lengths and stop indices, and its snapping of a length down
 * to the stop at or below it, on evenly spaced, generated and irregular stops. It also checks that
 * JnMap::covers reads a missing id as a count of 0.
 */
#include "selftest/value_layer_tests.h"

#include <string>

#include "core/id_count.h"
#include "selftest/unit_test_check.h"
#include "solver/recipes/quant.h"

namespace {

// Stops 0, 100, 200 and 300 over a length of 300, so index k stands for the length 100 k.
Quant regularQuant() { return Quant::fromStops({0, 100, 200, 300}, 300); }

// A length, what the quantiser must answer for it, and the sentence when it does not.
struct LengthCase {
    int length;
    int expected;
    const char* message;
};

}  // namespace

void testQuantToLAndToJ() {
    const Quant q = regularQuant();
    unitTestCheck(q.toL(0) == 0, "Quant toL(0) changed");
    unitTestCheck(q.toL(1) == 100, "Quant toL(1) changed");
    unitTestCheck(q.toL(2) == 200, "Quant toL(2) changed");
    unitTestCheck(q.toL(3) == 300, "Quant toL(3) changed");

    // toJ rounds down to the index of the stop at or below the length: 150 gives 1.
    static constexpr LengthCase kCases[] = {
        {0, 0, "Quant toJ exact 0 changed"},
        {50, 0, "Quant toJ should snap 50 down to stop 0"},
        {100, 1, "Quant toJ exact 100 changed"},
        {150, 1, "Quant toJ should snap 150 down to stop 100"},
        {200, 2, "Quant toJ exact 200 changed"},
        {300, 3, "Quant toJ exact 300 changed"},
    };
    for (const LengthCase& c : kCases) unitTestCheck(q.toJ(c.length) == c.expected, c.message);

    // From the seed 16000 over 32000 the stops are 0, 16000 and 32000, and the last one lies above
    // 32767.
    const Quant seeded = Quant::fromSeeds({16000}, 32000);
    unitTestCheck(seeded.stops.size() == 3, "Quant 32000 generation should contain 0, 16000, and 32000");
    unitTestCheck(seeded.stops[2] == 32000, "Quant generation must not wrap a 16-bit loop counter above 32767");

    // With no seed, only the stop 0 remains.
    const Quant unseeded = Quant::fromSeeds({}, 100);
    unitTestCheck(unseeded.stops.size() == 1 && unseeded.stops[0] == 0,
                  "Quant from no seed should hold the one stop 0");
}

void testQuantSnap() {
    const Quant q = regularQuant();
    struct Case {
        int length;
        int16_t stop;
    };
    // Every length from one stop up to just below the next snaps to the lower stop: 99 gives 0 and
    // 101 gives 100.
    static constexpr Case kCases[] = {{0, 0},     {50, 0},    {99, 0},    {100, 100},
                                      {101, 100}, {199, 100}, {200, 200}, {300, 300}};
    for (const Case& c : kCases) {
        const std::string message = "Quant snap " + std::to_string(c.length) + " changed";
        unitTestCheck(q.snap(c.length) == c.stop, message.c_str());
    }
}

void testQuantIrregularStops() {
    // The gap from 0 to 800 is far wider than the others. 750 lies in it and so snaps to 0.
    const Quant q = Quant::fromStops({0, 800, 1000, 1200}, 1200);
    static constexpr LengthCase kCases[] = {
        {750, 0, "Quant irregular snap below first pallet stop changed"},
        {800, 800, "Quant irregular snap 800 changed"},
        {900, 800, "Quant irregular snap 900 changed"},
        {1000, 1000, "Quant irregular snap 1000 changed"},
        {1100, 1000, "Quant irregular snap 1100 changed"},
        {1200, 1200, "Quant irregular snap 1200 changed"},
    };
    for (const LengthCase& c : kCases) unitTestCheck(q.snap(c.length) == c.expected, c.message);
}

void testMjnCoverReadsMissingAsZero() {
    // a needs one of id 2, while b has only id 1, so b cannot cover a.
    const JnMap a{{2, 1}};
    const JnMap b{{1, 2}};
    // b lacks id 2: it counts 0 there, below a's 1.
    unitTestCheck(!JnMap::covers(b, a), "MJN >= must read a missing key as 0, not throw");
}
