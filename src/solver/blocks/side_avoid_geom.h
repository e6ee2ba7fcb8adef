#pragma once
// Side-avoid geometry: the top corner fittings at the nose hang from the roof
// at both side walls, and a block tall enough to reach their band must keep
// its units out of their boxes. Here: whether a placed block clears a
// fitting, the records that move floor DVs, the push chain that moves a DV
// with everything in front of it, the validity tests of a shifted floor, the
// floor-shift candidates and their ranking, and the section end a shifted
// floor publishes.
//
// Axes: x across from the left wall (side 0) to the right one (side 1), z
// from the nose toward the door, y up. Overlaps are strict everywhere:
// touching faces or edges do not overlap. Nothing here throws; refusals are
// results (false, not ok, an empty list).
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "core/geometry.h"
#include "masters/ctr_spec.h"
#include "solver/rows/profile.h"
#include "solver/rows/row_plan.h"

struct B;

// A request to move DV `dv`: direction 0 +x, 1 -x, 2 +z, 3 -z; amount in mm,
// positive.
struct DvShiftReq {
    uint32_t dv = 0;
    uint8_t dir = 0;
    int16_t amount = 0;

    bool operator==(const DvShiftReq&) const = default;
};

// The move applied to DV `dv`.
struct DvShift {
    uint32_t dv = 0;
    int16_t dx = 0;
    int16_t dz = 0;

    bool operator==(const DvShift&) const = default;
};

// A move that takes a block off a corner fitting (direction as DvShiftReq).
struct CornerShiftReq {
    uint8_t dir = 0;
    int16_t amount = 0;

    bool operator==(const CornerShiftReq&) const = default;
};

// The floor layout of one floor solution for one dent side.
struct DjLayout {
    Profile start;          // the section's start line (end of the previous section)
    uint8_t startDent = 0;  // set: the start profile is read from the right wall
    Profile end;            // the section's end line
    uint8_t endDent = 0;    // the same for the end profile
    std::vector<DvFootprint> dvs;
    std::vector<uint8_t> rowSizes;  // how many consecutive DVs form each row
    // Floor the rows left empty beside or under them, in the frame of the
    // DVs. Carried for the section's readers; no shift check or repair here
    // reads it, so a residual side space never refuses a shift whose DVs
    // stay valid.
    std::vector<Rect4> sideGaps;
};

// A section end and the side its dent lies on (set: read from the right
// wall, as DjLayout's dent flags); 0 for a straight end.
struct SectionEnd {
    Profile profile;
    uint8_t flip = 0;

    bool operator==(const SectionEnd&) const = default;
};

struct ShiftResult {
    std::vector<DvShift> shifts;
    bool ok = false;
};

struct ReconciledEnds {
    SectionEnd e0;
    SectionEnd e1;
    bool ok = false;
};

// A floor rectangle with the height it stands at.
struct DvPlace {
    Rect4 rect;
    int16_t y = 0;
};

using ShiftValidator = std::function<bool(const std::vector<DvFootprint>&)>;

// True when no unit of b's base stack, placed on the footprint into the
// anchor corner, overlaps the top corner box of `side`.
bool qBClearsCorner(const CtrSpec& spec, const B& b, const DvPlace& footprint, Corner anchor, int side);

namespace SideAvoidGeom {
// The DVs with the shifts added (shifts of one index add up). A shift whose
// index lies past the list (a stored shift read against a rebuilt floor)
// gives none.
std::optional<std::vector<DvFootprint>> shiftDvs(const std::vector<DvFootprint>& dvs,
                                                 const std::vector<DvShift>& shifts);
// `other` overlaps the mover strictly across the shift axis and lies wholly
// ahead of it along the axis in the direction of `amount`'s sign.
bool qPushedBy(const Rect4& mover, const Rect4& other, bool zAxis, int16_t amount);
// The push chain: the first request's direction and amount move every
// requested DV and every DV ahead that one of them pushes; the result is
// kept only when the validator accepts the shifted floor.
ShiftResult skdShift(const DjLayout& layout, const std::vector<DvShiftReq>& reqs, const ShiftValidator& valid);
// skdShift of one request against the plain-floor validator.
ShiftResult skdShiftOne(const DjLayout& layout, const DvShiftReq& req, const CtrSpec& spec);
// Pairs of rows (bounding rectangles of consecutive DVs by rowSizes) that
// overlap in z and come closer than gap in x.
int32_t closeRowPairs(const std::vector<DvFootprint>& dvs, const std::vector<uint8_t>& rowSizes, int16_t gap);
}  // namespace SideAvoidGeom

// Validity of a shifted floor against the container. Plain floor: inside the
// door outline, off both fittings' footprints and recesses, no overlaps, row
// clearance.
bool qShiftedDvsValid(const CtrSpec& spec, const DjLayout& layout, const std::vector<DvFootprint>& shifted);
// The same, but DV f carries b and may stand under fitting a as long as the
// block clears it.
bool qShiftedBDvsValid(const CtrSpec& spec, const DjLayout& layout, const std::vector<DvFootprint>& shifted,
                       uint32_t f, const B& b, Corner anchor, int a);
// Every DV behind the start line, and (outside the two-band mode) no close
// row pairs under the xClearance setting.
bool qRowClearance(const CtrSpec& spec, const DjLayout& layout, const std::vector<DvFootprint>& shifted);

namespace SideAvoid {
// Moves that take the DVs of jd off the fittings: per DV and side an x move
// away from the wall and a z move behind the fitting.
std::vector<DvShiftReq> floorShiftReqs(const CtrSpec& spec, uint32_t jd, const DjLayout& layout);
// Every request alone, then per direction 0, 1, 2 one joint list when it
// covers two or more DVs.
std::vector<std::vector<DvShiftReq>> shiftCandidates(const std::vector<DvShiftReq>& reqs);
// Fewer shifts, then a smaller total move.
bool betterShifts(const std::vector<DvShift>& a, const std::vector<DvShift>& b);
// The section's end line after the shifts, with its dent side: the layout's
// end dent flag, toggled when the shifts make the bands change places.
SectionEnd sectionEnd(const DjLayout& layout, const std::vector<DvShift>& shifts, int16_t width);
// One end for both dent sides, refused when deeper than the length.
ReconciledEnds reconcileEnds(const SectionEnd& e0, const SectionEnd& e1, int16_t width, int16_t length);
// The greatest depth over the profile's bands; 0 without bands.
int16_t deepestRun(const Profile& p);
}  // namespace SideAvoid
