/*
 * Checks container-spec geometry helpers against small hand-made values. Height classes are tested
 * on each side of the door and nose caps. An N3 capacity has a payload taken from it, and the
 * remainder is checked against both its total and its exact values. A border remainder is checked
 * when nothing of its length is left. Each test fails through unitTestCheck.
 */
#include "selftest/geometry_tests.h"

#include "masters/ctr_spec.h"
#include "masters/n3.h"
#include "selftest/unit_test_check.h"
#include "solver/rows/profile.h"

namespace {

// True only when the one flag picked by which (0 door, 1 nose, 2 middle) is set and the other two
// are clear.
bool onlyClass(const N3& c, int which) {
    return c.door == (which == 0) && c.nose == (which == 1) && c.middle == (which == 2);
}

}  // namespace

void testCtrSpecHeightClassBoundaries() {
    CtrSpec spec;
    // With caps 10 and 20, the heights 10, 11, 20 and 21 fall in the door, nose, nose and middle
    // classes. Each cap belongs to the lower class.
    spec.lyDoor = 10;
    spec.lyNose = 20;
    unitTestCheck(onlyClass(spec.heightClassOf(10), 0),
                  "CtrSpec door-height boundary should remain in the door class");
    unitTestCheck(onlyClass(spec.heightClassOf(11), 1),
                  "CtrSpec height above the door cap should use the nose class");
    unitTestCheck(onlyClass(spec.heightClassOf(20), 1),
                  "CtrSpec nose-height boundary should remain in the nose class");
    unitTestCheck(onlyClass(spec.heightClassOf(21), 2),
                  "CtrSpec height above the nose cap should use the middle class");
}

void testN3RemainderPreservesCapacity() {
    // Capacity totals 5 and payload totals 3, so the remainder must total 2. It must also equal
    // exactly N3{2, 0, 0}.
    const N3 capacity{3, 2, 0};
    const N3 payload{0, 0, 3};
    unitTestCheck(N3::fits(capacity, payload),
                  "N3 fixture payload should fit by consuming nose then door capacity");
    const N3 rest = N3::remainder(capacity, payload);
    unitTestCheck(N3::total(rest) == N3::total(capacity) - N3::total(payload),
                  "N3 remainder total must equal capacity minus payload");
    unitTestCheck(rest == N3{2, 0, 0}, "N3 middle payload should consume both nose slots and one door slot");
}

void testL2kZeroLengthCanonicalization() {
    CtrSpec spec;
    spec.lx = 100;
    AnchoredL2k previous;
    previous.anchorZ = 0;
    previous.flagA = 1;
    previous.flagB = 0;
    previous.border = L2kBorder{70, 40, 30, 30};
    // The previous border is stepped, yet the expected result is the flat {100, 0, 0, 0}, whose
    // first field equals spec.lx.
    const AnchoredL2k rest = spec.l2kRemainder(0, 30, previous);
    unitTestCheck(rest.border == L2kBorder{100, 0, 0, 0}, "zero-length remainder should remain a flat empty L2k");
}
