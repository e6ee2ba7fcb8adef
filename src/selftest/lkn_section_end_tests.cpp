/*
 * Checks three things on a 2400 x 6000 Dpp test world latched at kSteps 3: how
 * SideAvoid::sectionEnd moves a floor section's end when its rows are shifted, how SideAvoidGeom
 * counts row pairs that are too close, and how SideAvoid::reconcileEnds merges two ends under a
 * length cap. Each case builds a small DjLayout, applies DvShift values and compares the resulting
 * SectionEnd with an expected Profile and flip bit through endIs. The later blocks reuse jd1, and
 * they reuse the two-row section built after xClearance is set to 100, so their order matters.
 */
#include "selftest/lkn_section_end_tests.h"

#include <optional>
#include <vector>

#include "config/settings.h"
#include "selftest/test_worlds.h"
#include "selftest/unit_test_check.h"
#include "solver/blocks/side_avoid.h"
#include "solver/blocks/side_avoid_geom.h"
#include "solver/k7dpp/k7_latch.h"
#include "solver/stacks/d_master.h"

namespace {

// Passes only when both hold: the profiles compare equal under Profile::compareRuns with 3, and
// the flip bit equals side. A correct shape in the wrong frame therefore fails.
bool endIs(const SectionEnd& e, const Profile& p, uint8_t side) {
    return Profile::compareRuns(e.profile, p, 3) && e.flip == side;
}

// Applies the shifts and counts close row pairs with 100, the xClearance value the test sets. It
// returns -1 when shiftDvs gives no moved set, so a rejected shift can never pass as zero
// violations.
int32_t violations(const std::vector<DvFootprint>& dvs, const std::vector<uint8_t>& rows,
                   const std::vector<DvShift>& shifts) {
    const std::optional<std::vector<DvFootprint>> moved = SideAvoidGeom::shiftDvs(dvs, shifts);
    return moved ? SideAvoidGeom::closeRowPairs(*moved, rows, 100) : -1;
}

}  // namespace

void testLkNSectionEnd() {
    makeDppTestWorld(2400, 6000, 2400, 0, 0, 0, 0, 4);
    theSettings.dpp.kSteps.value = 3;
    // The mode is latched after kSteps changes, so the section ends below are computed at 3 bands.
    k7ModeLatch();
    const uint32_t jd1 = theDMaster.findOrAdd(OrientedFootprint(1000, 1000, OrientSet(1)));
    const Profile p{1000, 2000, 1400, 1500, 0, 0};

    for (const uint8_t s : {uint8_t{0}, uint8_t{1}}) {
        DjLayout section;
        section.end = p;
        section.startDent = s;
        section.endDent = s;
        // The single 1000-wide footprint sits at x 1400 in frame 0 and at x 0 in frame 1. 1400 +
        // 1000 = 2400, so each frame puts it against the opposite wall.
        section.dvs = {DvFootprint(jd1, 0, Xzy(s == 0 ? 1400 : 0, 500, 0))};
        section.rowSizes = {1};
        // With p = {1000, 2000, 1400, 1500}, a z shift of 100 lifts the 1500 band to 1600. A shift
        // of 600 lifts it to 2100, past the 2000 band, so the bands swap order and the flip
        // becomes 1 - s.
        const struct {
            DvShift shift;
            Profile end;
            uint8_t side;
            const char* message;
        } rows[] = {
            {{0, 0, 100}, Profile{1000, 2000, 1400, 1600, 0, 0}, s,
             "A positive z shift should advance the physical dent in either incoming frame"},
            {{0, 0, 600}, Profile{1400, 2100, 1000, 2000, 0, 0}, static_cast<uint8_t>(1 - s),
             "Normalization should reverse the raised dent and compose that flip with the incoming frame"},
            {{0, static_cast<int16_t>(s == 1 ? 10 : -10), 100}, Profile{2400, 2100, 0, 0, 0, 0}, 0,
             "An x shift should straighten at the raised depth into one canonical band and reset the frame"},
            {{0, 0, -100}, p, s, "A negative shift should never lower the section end"},
        };
        for (const auto& row : rows)
            unitTestCheck(endIs(SideAvoid::sectionEnd(section, {row.shift}, 2400), row.end, row.side), row.message);
    }

    theSettings.clearance.xClearance.value = 100;
    const uint32_t jd2 = theDMaster.findOrAdd(OrientedFootprint(900, 500, OrientSet(1)));
    DjLayout section;
    section.end = Profile{1100, 1000, 1000, 500, 300, 0};
    section.dvs = {DvFootprint(jd1, 0, Xzy(0, 0, 0)), DvFootprint(jd2, 0, Xzy(1100, 0, 0))};
    section.rowSizes = {1, 1};
    // Row 1, the 900-wide footprint at x 1100, moves 2000 along z, so its depth of 500 becomes the
    // expected second band's 2500.
    const SectionEnd raised = SideAvoid::sectionEnd(section, {DvShift{1, 0, 2000}}, 2400);
    unitTestCheck(endIs(raised, Profile{1100, 3000, 1000, 2500, 300, 0}, 0),
                  "The moved row's clearance strip should raise the first band to 3000 and the second to 2500");

    // Rows {1, 1} make each footprint its own row. The 1000-wide row at x 0 and the row at x 1100
    // are exactly 100 apart, which counts 0; an x shift of -1 leaves 99 and counts 1.
    unitTestCheck(violations(section.dvs, {1, 1}, {}) == 0 && violations(section.dvs, {1, 1}, {{1, 0, 2000}}) == 0 &&
                      violations(section.dvs, {1, 1}, {{1, -1, 0}}) == 1,
                  "Z-overlapping rows should pass at exactly the required clearance and fail one millimetre short");
    // The two footprints touch at x 1000. As one row ({2}) they are exempt; as two rows ({1, 1})
    // they are 0 apart and count one violation.
    const std::vector<DvFootprint> touching = {DvFootprint(jd1, 0, Xzy(0, 0, 0)), DvFootprint(jd1, 0, Xzy(1000, 0, 0))};
    unitTestCheck(violations(touching, {2}, {}) == 0 && violations(touching, {1, 1}, {}) == 1,
                  "Only footprints from the same original row should keep the internal pitch exception");

    const SectionEnd a{p, 0};
    const char* message = "Differing physical variants should share one straight band, reset both frames and retain the length cap";
    // The expected straight depth of 3000 is the deeper of the two ends, so a cap of 3000 passes
    // and a cap of 2999 must fail.
    const ReconciledEnds both = SideAvoid::reconcileEnds(a, raised, 2400, 3000);
    const Profile straight{2400, 3000, 0, 0, 0, 0};
    unitTestCheck(both.ok && endIs(both.e0, straight, 0) && endIs(both.e1, straight, 0), message);
    unitTestCheck(!SideAvoid::reconcileEnds(a, raised, 2400, 2999).ok, message);
}
