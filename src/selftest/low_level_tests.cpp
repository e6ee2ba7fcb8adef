/*
 * Unit checks for small value types and helpers: VolWt equality, Pareto order and arithmetic,
 * LRange point and range relations, Quant built from stops, rounding a piece count to whole
 * pallets, and freeNotIn on a std::map. Each test builds its values locally and throws at its
 * first failed check.
 */
#include "selftest/low_level_tests.h"

#include <map>
#include <set>
#include <stdexcept>
#include <string>

#include "core/geometry.h"
#include "core/map_ops.h"
#include "core/vol_wt.h"
#include "masters/pallet_step.h"
#include "selftest/unit_test_check.h"
#include "solver/recipes/quant.h"

// ---- VolWt -----------------------------------------------------------------

void testVolWtEquality() {
    // Equality needs both fields to match; a difference of one unit in either field breaks it.
    unitTestCheck(VolWt(100, 50) == VolWt(100, 50), "equal VolWt values should compare equal");
    unitTestCheck(!(VolWt(100, 50) == VolWt(100, 51)), "VolWt weight difference should not compare equal");
    unitTestCheck(!(VolWt(100, 50) == VolWt(101, 50)), "VolWt volume difference should not compare equal");
}

// ge needs both fields to be at least as large. (200, 40) fails against (100, 50) because 40 < 50,
// even though its volume is doubled.
void testVolWtParetoMoreOrEqual() {
    const VolWt a(100, 50);
    unitTestCheck(VolWt::ge(a, VolWt(100, 50)), "VolWt equal value should be more-or-equal");
    unitTestCheck(VolWt::ge(VolWt(200, 100), a), "VolWt larger volume/weight should be more-or-equal");
    unitTestCheck(VolWt::ge(VolWt(200, 50), a), "VolWt larger volume/equal weight should be more-or-equal");
    unitTestCheck(VolWt::ge(VolWt(100, 100), a), "VolWt equal volume/larger weight should be more-or-equal");
    unitTestCheck(!VolWt::ge(VolWt(200, 40), a), "VolWt mixed larger/smaller dimensions should be incomparable");
    unitTestCheck(!VolWt::ge(VolWt(90, 100), a), "VolWt mixed smaller/larger dimensions should be incomparable");
}

// le mirrors ge; (200, 25) fails on volume alone.
void testVolWtParetoLessOrEqual() {
    const VolWt a(100, 50);
    unitTestCheck(VolWt::le(a, VolWt(100, 50)), "VolWt equal value should be less-or-equal");
    unitTestCheck(VolWt::le(VolWt(50, 25), a), "VolWt smaller volume/weight should be less-or-equal");
    unitTestCheck(!VolWt::le(VolWt(200, 25), a), "VolWt mixed larger/smaller dimensions should not be less-or-equal");
}

// dominates is not met by equality, but it is met when one field is strictly larger and the other
// is equal, as with (200, 50) or (100, 100).
void testVolWtParetoMore() {
    const VolWt a(100, 50);
    unitTestCheck(!VolWt::dominates(a, VolWt(100, 50)), "VolWt equal value should not be strictly more");
    unitTestCheck(VolWt::dominates(VolWt(200, 100), a), "VolWt larger volume/weight should be strictly more");
    unitTestCheck(VolWt::dominates(VolWt(101, 51), a), "VolWt slightly larger volume/weight should be strictly more");
    unitTestCheck(VolWt::dominates(VolWt(200, 50), a), "VolWt larger volume/equal weight should be strictly more");
    unitTestCheck(VolWt::dominates(VolWt(100, 100), a), "VolWt equal volume/larger weight should be strictly more");
}

// Worked values: 100 + 30 = 130 and 50 + 20 = 70; 100 - 30 = 70 and 50 - 20 = 30; ×3 gives 300 and
// 150; ÷2 gives 50 and 25.
void testVolWtArithmetic() {
    const VolWt a(100, 50);
    const VolWt b(30, 20);
    VolWt c = a;
    c.add(b);
    unitTestCheck(c.volume == 130, "VolWt += volume changed");
    unitTestCheck(c.weight == 70, "VolWt += weight changed");
    const VolWt d = VolWt::minus(a, b);
    unitTestCheck(d.volume == 70, "VolWt subtraction volume changed");
    unitTestCheck(d.weight == 30, "VolWt subtraction weight changed");
    const VolWt m = VolWt::scaled(a, 3);
    unitTestCheck(m.volume == 300, "VolWt integer multiply volume changed");
    unitTestCheck(m.weight == 150, "VolWt integer multiply weight changed");
    const VolWt h = VolWt::divided(a, 2);
    unitTestCheck(h.volume == 50, "VolWt integer divide volume changed");
    unitTestCheck(h.weight == 25, "VolWt integer divide weight changed");
}

// Zero counts as non-negative; a negative value in either field alone is enough to fail.
void testVolWtValid() {
    unitTestCheck(VolWt(0, 0).isNonNegative(), "zero VolWt should be valid");
    unitTestCheck(VolWt(1, 0).isNonNegative(), "volume-only VolWt should be valid");
    unitTestCheck(VolWt(0, 1).isNonNegative(), "weight-only VolWt should be valid");
    unitTestCheck(VolWt(1, 1).isNonNegative(), "volume+weight VolWt should be valid");
    unitTestCheck(!VolWt(-1, 0).isNonNegative(), "negative volume VolWt should be invalid");
    unitTestCheck(!VolWt(0, -1).isNonNegative(), "negative weight VolWt should be invalid");
}

// ---- LRange ----------------------------------------------------------------

void testLRangeCoverPoint() {
    // Both ends are inclusive: 100 and 200 are in, 99 and 201 are out.
    const LRange r(100, 200);
    unitTestCheck(!LRange::contains(r, 99), "LRange should not cover below min");
    unitTestCheck(LRange::contains(r, 100), "LRange should cover min");
    unitTestCheck(LRange::contains(r, 150), "LRange should cover middle");
    unitTestCheck(LRange::contains(r, 200), "LRange should cover max");
    unitTestCheck(!LRange::contains(r, 201), "LRange should not cover above max");
}

// Both ends of the inner range must lie inside; (50, 200) fails only on its lower end.
void testLRangeCoverRange() {
    const LRange outer(100, 300), inner(150, 250), partial(50, 200), outside(400, 500);
    unitTestCheck(LRange::covers(outer, inner), "LRange should cover an inner range");
    unitTestCheck(!LRange::covers(inner, outer), "LRange inner should not cover outer");
    unitTestCheck(!LRange::covers(outer, partial), "LRange should not cover a partial overlap");
    unitTestCheck(!LRange::covers(outer, outside), "LRange should not cover an outside range");
}

// Touching ranges do not clash: a ends at 200 exactly where d starts.
void testLRangeClash() {
    const LRange a(100, 200), b(150, 250), c(300, 400), d(200, 300);
    unitTestCheck(LRange::overlaps(a, b), "overlapping LRange values should clash");
    unitTestCheck(!LRange::overlaps(a, c), "separated LRange values should not clash");
    unitTestCheck(!LRange::overlaps(a, d), "touching LRange values should not clash");
    unitTestCheck(LRange::disjoint(a, c), "NotClash should mirror separated ranges");
}

// (100 + 200) / 2 = 150 and (0 + 1000) / 2 = 500.
void testLRangeGetMid() {
    unitTestCheck(LRange::mid(LRange(100, 200)) == 150, "LRange midpoint changed");
    unitTestCheck(LRange::mid(LRange(0, 1000)) == 500, "large LRange midpoint changed");
}

// The gap is symmetric (300 - 200 = 100 either way), and overlapping ranges give 0 rather than a
// negative value.
void testLRangeDistance() {
    const LRange a(100, 200), b(300, 400), c(150, 250);
    unitTestCheck(LRange::gap(a, b) == 100, "LRange distance a-b changed");
    unitTestCheck(LRange::gap(b, a) == 100, "LRange distance b-a changed");
    unitTestCheck(LRange::gap(a, c) == 0, "LRange overlapping distance should be zero");
}

// The overlap of a and b is 200 - 150 = 50 in either order; separated ranges give 0.
void testLRangeOverlap() {
    const LRange a(100, 200), b(150, 250), c(300, 400);
    unitTestCheck(LRange::overlapLength(a, b) == 50, "LRange overlap a-b changed");
    unitTestCheck(LRange::overlapLength(b, a) == 50, "LRange overlap b-a changed");
    unitTestCheck(LRange::overlapLength(a, c) == 0, "LRange separated overlap should be zero");
}

// less orders by min first: a and c share min 100, so the larger max makes c the greater one.
void testLRangeComparison() {
    const LRange a(100, 200), b(100, 200), c(100, 300), d(200, 300);
    unitTestCheck(a == b, "LRange equality changed");
    unitTestCheck(!(a == c), "LRange max difference should not compare equal");
    unitTestCheck(LRange::less(a, c), "LRange same-min comparison changed");
    unitTestCheck(LRange::less(a, d), "LRange min comparison changed");
}

// ---- Quant -----------------------------------------------------------------

void testQuantBasicInit() {
    // All six stops are kept, including 0 and the cap value 500 itself.
    const Quant q = Quant::fromStops({0, 100, 200, 300, 400, 500}, 500);
    unitTestCheck(q.stops.size() == 6, "Quant should keep all explicit stops");
    unitTestCheck(q.cap == 500, "Quant cap changed");
}

// ---- Whole pallets ---------------------------------------------------------

void testNcpStepToWholePallets() {
    // With 100 per pallet, an exact 200 steps a whole pallet either way (300 or 100). A part such
    // as 160 rounds up to 200 and down to 100, 60 goes to 100 or 0, and 0 stays at 0 going down.
    constexpr int32_t p = 100;
    unitTestCheck(stepToWholePallets(200, p, true) == 300 && stepToWholePallets(200, p, false) == 100,
          "whole pallets must step by one pallet");
    unitTestCheck(stepToWholePallets(160, p, true) == 200 && stepToWholePallets(160, p, false) == 100,
          "a part pallet must step up to the next whole pallet and down to the one below it");
    unitTestCheck(stepToWholePallets(60, p, true) == 100 && stepToWholePallets(60, p, false) == 0,
          "less than a pallet must step up to one pallet and down to none");
    unitTestCheck(stepToWholePallets(0, p, false) == 0, "no pieces must stay at none");
}

// ---- Map housekeeping ------------------------------------------------------

namespace {

// A column whose free() counts itself on a shared counter.
struct CountingColumn {
    // Every column in the test points at the same counter, so free() must only be called while
    // that counter is alive.
    int* freed = nullptr;
    void free() { ++*freed; }
};

}  // namespace

// Keys 1 to 5 against a kept map holding 1 and 4: columns 2, 3 and 5 must be freed and erased.
// Because the kept map's own columns share the counter, freeing one of them would also push the
// count past 3.
void testFreeNotInMapErasesAbsentKeys() {
    int freed = 0;
    std::map<int, CountingColumn> columns;
    for (int key = 1; key <= 5; ++key) columns.emplace(key, CountingColumn{&freed});
    const std::map<int, CountingColumn> kept{{1, CountingColumn{&freed}}, {4, CountingColumn{&freed}}};
    freeNotIn(columns, kept);
    // Throws directly, rather than through unitTestCheck, so the actual count can go into the
    // message.
    if (freed != 3)
        throw std::runtime_error("freeNotIn should free the three columns missing from the kept map, freed " +
                                 std::to_string(freed));
    if (columns.size() != 2 || !columns.contains(1) || !columns.contains(4))
        throw std::runtime_error("freeNotIn should keep exactly the columns of the kept map, kept " +
                                 std::to_string(columns.size()));
}
