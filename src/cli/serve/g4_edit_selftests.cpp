/*
 * Self-tests for the exact-layout editing engine, each reached by name through runG4EditSelfTest.
 * Every test builds small G4EditDoc fixtures, by default a 2352 x 12032 x 2698 space holding a 600
 * x 400 x 350 carton type. It then drives one engine entry point: the capability query, placement
 * guidance, g4EditEvaluate commands, g4FillSolve, the JSON functions or the resident serve loop.
 * Outcomes are checked with check(), which throws on the first broken expectation. Most tests also
 * compare the input document with a copy afterwards, because each engine call returns its edited
 * plan inside the result and leaves the caller's document unchanged.
 */
#include "cli/serve/g4_edit_selftests.h"

#include <algorithm>
#include <cstring>
#include <sstream>
#include <initializer_list>
#include <stdexcept>
#include <string>

#include "cli/serve/g4_queries.h"
#include "cli/serve/serve.h"
#include "config/settings.h"
#include "solver/recipes/box_type.h"

namespace {

// Throws runtime_error with the expectation sentence as its message, so a failing self-test
// reports the property that did not hold and stops at the first failure.
void check(bool ok, const char* sentence) {
    if (!ok) throw std::runtime_error(sentence);
}

// Same 600 x 400 x 350 dimensions as type 0 of makeG4TestDoc, so expected oriented units can be
// computed through orientedSize without building a document.
const G4EditType kStandardCarton{600, 400, 350, kAllOrients};

// Builds a selection of cells inside a block; lo and hi are both inclusive cell indices. For
// example, (1,0,0)..(2,2,0) on a 3x3x1 block selects 2x3x1 cartons, as
// s8EditRotatePartialRangeKeepsCounts expects.
BlockRange rangeOf(Xzy lo, Xzy hi) {
    BlockRange r;
    r.lo = lo;
    r.hi = hi;
    return r;
}

// Selects only the carton at the block's low corner; for the one-carton blocks it is used with,
// that is the whole block.
const BlockRange kRange0 = rangeOf(Xzy(0, 0, 0), Xzy(0, 0, 0));

// Tip commands name their block both by index and by signature; orient_to is the target
// orientation code, 0 to 5 in these tests.
G4EditCmd tipTo(Idx i, const G4EditBlock& sig, uint8_t to) {
    G4EditCmd cmd = commandOn(kG4Tip, i, sig);
    cmd.orient_to = to;
    return cmd;
}

// One-carton block of type 0 whose low corner is at (x, z, y); the arguments follow the Xzy order,
// with height last.
G4EditBlock cartonAt(int x, int z, int y, uint8_t orient = 0) {
    return makeG4TestBlock(Xzy(x, z, y), 1, 1, 1, orient, 0);
}

// Appends a block of counts cartons of the doc's type jt, turned by orient,
// whose low corner is origin.
void addG4TestBlock(G4EditDoc& doc, Xzy origin, Xzy counts, uint8_t orient, Idx jt) {
    // Uses the document's own type jt, unlike makeG4TestBlock, which always sizes from the
    // standard carton. For a 100 mm cube at (200,100,0) with counts (1,1,1), the cuboid becomes x
    // 200..300, z 100..200, y 0..100, which matches the block in kRequestR.
    const Xzy e = orientedSize(doc.types[jt], orient);
    G4EditBlock b;
    // The Cuboid arguments are the low corner x, z, y followed by the high corner x, z, y; each
    // high coordinate is the origin plus the oriented extent times the count on that axis.
    b.spc = Cuboid(origin.x, origin.z, origin.y, origin.x + e.x * counts.x, origin.z + e.z * counts.z,
                   origin.y + e.y * counts.y);
    b.jt = jt;
    b.orient = orient;
    b.n = counts;
    doc.blocks.push_back(b);
}

// Expected extent of n cartons of one oriented unit, multiplied axis by axis.
Xzy times(Xzy unit, Xzy n) { return Xzy(unit.x * n.x, unit.z * n.z, unit.y * n.y); }

// Edge lengths of a cuboid in Xzy order, for comparison with times().
Xzy extentOf(const Cuboid& c) { return Xzy(c.x1 - c.x0, c.z1 - c.z0, c.y1 - c.y0); }

// Matches by violation code only, whatever blocks the violation names; hasViolationOn also filters
// by block indices.
bool hasViolation(const G4EditResult& r, const char* code) {
    for (const G4Violation& v : r.violations)
        if (v.code == code) return true;
    return false;
}

// --- capabilities ---

void s8EditCapabilitiesOrientations() {
    // The six permutations of the counts 2, 3 and 4, one per source orientation v, so every source
    // carries a different count triple. The inner loop then tries all six targets, giving 36
    // combinations in all.
    const Xzy counts[6] = {Xzy(2, 4, 3), Xzy(4, 2, 3), Xzy(2, 3, 4), Xzy(3, 2, 4), Xzy(4, 3, 2), Xzy(3, 4, 2)};
    for (uint8_t v = 0; v < 6; ++v) {
        const Xzy c = counts[v];
        G4EditDoc doc = makeG4TestDoc(kAllOrients);
        // A 6000 mm cube is large enough for any target: the longest extent is 4 x 600 = 2400,
        // plus the 150 offset, so every row is expected to be legal.
        doc.space = Cuboid(0, 0, 0, 6000, 6000, 6000);
        doc.blocks.push_back(makeG4TestBlock(Xzy(100, 150, 0), c.x, c.z, c.y, v, 0));
        // The block is copied before any query so that it can serve as the selection signature and
        // can show at the end that the query left the document untouched.
        const G4EditBlock copy = doc.blocks[0];
        const uint32_t f0 = doc.fingerprint();

        const G4Capabilities caps = g4EditCapabilitiesOf(doc, 0, copy, BlockRange::whole(copy));
        check(caps.error.empty() && caps.orientations.size() == 6,
              "all-orientation cargo exposes all six target shapes");
        for (uint8_t m = 0; m < 6; ++m) {
            const G4OrientRow& e = caps.orientations[m];
            const Xzy unit = orientedSize(kStandardCarton, m);
            // Each target row keeps the selected counts c rather than recomputing them for the new
            // shape, and its unit is the standard carton turned to m.
            check(e.orient == m && e.unit == unit && e.n == c && e.status == kG4Legal,
                  "every pictured target retains the selected X/Z/Y counts");
            const G4EditResult r = g4EditEvaluate(doc, tipTo(0, copy, m));
            // The real turn must match its capability row: the same status, the same counts, an
            // extent of unit times c, and a low x/z corner still at (100,150).
            const bool agrees = r.error.empty() && r.status == e.status && r.i_result < r.doc.blocks.size() &&
                                r.doc.blocks[r.i_result].n == e.n &&
                                extentOf(r.doc.blocks[r.i_result].spc) == times(unit, c) &&
                                r.doc.blocks[r.i_result].spc.x0 == 100 && r.doc.blocks[r.i_result].spc.z0 == 150;
            check(agrees, "the actual target turn agrees with the capability's shape and verdict");
        }
        const G4EditResult r = g4EditEvaluate(doc, commandOn(kG4Rotate90, 0, copy));
        check(r.error.empty() && r.i_result < r.doc.blocks.size() && r.doc.blocks[r.i_result].n == c,
              "Rotate90 keeps the same X/Z/Y counts as the pictured target");
        // The fingerprint comparison covers the whole document, not just block 0.
        check(doc.blocks.size() == 1 && doc.blocks[0] == copy && doc.fingerprint() == f0,
              "a capability query leaves the input intact");
    }
    // As the check below expects, the upright orient set offers only orientations 0 and 1, in that
    // order.
    G4EditDoc doc = makeG4TestDoc(orientSetFor(true));
    doc.blocks.push_back(cartonAt(0, 0, 0));
    const G4Capabilities caps = g4EditCapabilitiesOf(doc, 0, doc.blocks[0], kRange0);
    check(caps.orientations.size() == 2 && caps.orientations[0].orient == 0 && caps.orientations[1].orient == 1,
          "upright cargo exposes only its two upright target orientations");
}

// The 2x2x2 block hangs at y 350 with nothing beneath it, so moves that keep it off the floor
// should warn and moves that reach the floor should not.
void s8EditCapabilitiesFaceRows() {
    G4EditDoc doc = makeG4TestDoc(kAllOrients);
    doc.space = Cuboid(0, 0, 0, 2400, 2000, 1400);
    doc.blocks.push_back(makeG4TestBlock(Xzy(600, 400, 350), 2, 2, 2, 0, 0));
    const G4EditBlock b = doc.blocks[0];
    const G4Capabilities caps = g4EditCapabilitiesOf(doc, 0, b, BlockRange::whole(b));
    // The row room between each face and the wall in the 2400 x 2000 x 1400 space, with the block
    // at 600..1800 in x, 400..1200 in z and 350..1050 in y. x low: 600/600 = 1. x high: 600/600 =
    // 1. z low: 400/400 = 1. z high: 800/400 = 2. y low: 350/350 = 1. y high: 350/350 = 1.
    const int32_t growRows[6] = {1, 1, 1, 2, 1, 1};
    for (int f = 0; f < 6; ++f) {
        // Faces are ordered axis by axis: face f lies on axis f/2 (x, z, y) and on side f%2 (0
        // low, 1 high), so faces[4] is the bottom.
        const uint8_t axis = static_cast<uint8_t>(f / 2);
        const uint32_t side = static_cast<uint32_t>(f % 2);
        const G4Face& face = caps.faces[f];
        // With two cartons on every axis, each face can shrink by exactly one row, because the
        // last row is never removed.
        check(face.axis == axis && face.side == side && face.outer && face.grow.rows == growRows[f] &&
                  face.shrink.rows == 1,
              "ordered face capacities count whole rows up to each space boundary");
        struct Case {
            int32_t steps;
            // The negative sentinels let one table mix exact status checks, a "not refused" check
            // and the bad_steps domain error.
            int expect;  // a status, or -1 for not refused, or -2 for "bad_steps"
            const char* sentence;
        };
        const Case cases[] = {
            {1, face.grow.status, "the grow status describes the first row, including support warnings"},
            {face.grow.rows, -1, "the reported maximum grows in one command"},
            {face.grow.rows + 1, kG4Refused, "one row beyond the maximum leaves the space"},
            {-1, face.shrink.status, "the shrink status describes removing the first row"},
            {-2, -2, "the shrink capacity never removes the last row"},
        };
        for (const Case& k : cases) {
            const G4EditResult r = g4EditEvaluate(doc, growCommand(0, b, axis, side, k.steps));
            if (k.expect == -2)
                check(r.error == "bad_steps", k.sentence);
            else if (k.expect == -1)
                check(r.error.empty() && r.status != kG4Refused, k.sentence);
            else
                check(r.error.empty() && r.status == k.expect, k.sentence);
        }
    }
    // Growing sideways at x low adds a row that still hangs, so it warns. Growing down at y low
    // extends the block to the floor, which makes it supported and legal.
    check(caps.faces[0].grow.status == kG4Warnings && caps.faces[4].grow.status == kG4Legal,
          "a hanging block may grow sideways with a warning or downward to the floor legally");
    // Row 0 is the block's own current orientation; it must carry the warning about the hanging
    // block rather than report itself legal.
    check(!caps.orientations.empty() && caps.orientations[0].status == kG4Warnings,
          "the inert current orientation reports the hanging state without dropping it");

    G4EditDoc second = makeG4TestDoc(kAllOrients);
    second.blocks.push_back(cartonAt(0, 0, 0));
    const G4Capabilities floor = g4EditCapabilitiesOf(second, 0, second.blocks[0], kRange0);
    const G4Face& down = floor.faces[4];
    // A single carton on the floor has no room below it and no second layer to remove, so both
    // downward controls report 0 rows and are refused.
    check(down.outer && down.grow.rows == 0 && down.shrink.rows == 0 && down.grow.status == kG4Refused &&
              down.shrink.status == kG4Refused,
          "the floor blocks downward growth and a single layer cannot shrink");
    // Stacking a carton at y 350 puts it on block 0, so deleting block 0 would leave it floating;
    // delete is expected to warn rather than be refused.
    second.blocks.push_back(cartonAt(0, 0, 350));
    const G4Capabilities bottom = g4EditCapabilitiesOf(second, 0, second.blocks[0], kRange0);
    check(bottom.deleteStatus == kG4Warnings, "delete stays available when it leaves the upper carton unsupported");
}

void s8EditCapabilitiesRangeAndMerge() {
    G4EditDoc doc = makeG4TestDoc(kAllOrients);
    doc.blocks.push_back(makeG4TestBlock(Xzy(0, 0, 0), 3, 3, 3, 0, 0));
    const G4EditBlock b = doc.blocks[0];
    // The range covers x cell 1, z cells 0..1 and y cells 1..2 of a 3x3x3 block, so the selection
    // has counts (1,2,2).
    const BlockRange range = rangeOf(Xzy(1, 0, 1), Xzy(1, 1, 2));
    const G4Capabilities caps = g4EditCapabilitiesOf(doc, 0, b, range);
    // A face is outer only where the range touches its parent's edge. Here z low (lo.z = 0) and y
    // high (hi.y = 2, the top layer) do; x has 0 and 2 outside the range, z high stops at 1, and y
    // low starts at 1.
    const bool outer[6] = {false, false, true, false, false, true};
    for (int f = 0; f < 6; ++f)
        check(caps.faces[f].outer == outer[f], "only a selected face on its parent block's boundary is an outer face");
    for (int f = 0; f < 6; ++f)
        if (!caps.faces[f].outer)
            check(caps.faces[f].grow.rows == 0 && caps.faces[f].shrink.rows == 0,
                  "an interior face has no row controls even when shrinking could work");
    // Both the current orientation and the quarter turn keep the range's (1,2,2) counts, not the
    // parent's (3,3,3).
    check(caps.orientations.size() >= 2 && caps.orientations[0].n == Xzy(1, 2, 2) &&
              caps.orientations[1].n == Xzy(1, 2, 2),
          "orientation cards describe the selected range, not its whole parent");
    // The shrink at z high (axis 1, side 1) targets a face that shows no row controls, yet it must
    // still be accepted when sent as an ordinary command with the range.
    G4EditCmd shrink = growCommand(0, b, 1, 1, -1);
    shrink.range = range;
    shrink.hasRange = true;
    const G4EditResult hidden = g4EditEvaluate(doc, shrink);
    check(hidden.error.empty() && hidden.status != kG4Refused,
          "the hidden interior shrink remains legal through the existing command contract");

    G4EditDoc second = makeG4TestDoc(kAllOrients);
    // Carton a sits at x 0..600 with a one-row gap to the carton at 1200..1800. The third carton
    // at (600,400) lies behind the gap and does not block it.
    second.blocks.push_back(cartonAt(0, 0, 0));
    second.blocks.push_back(cartonAt(1200, 0, 0));
    second.blocks.push_back(cartonAt(600, 400, 0));
    const G4EditBlock a = second.blocks[0];
    const G4Capabilities ca = g4EditCapabilitiesOf(second, 0, a, kRange0);
    check(ca.faces[1].grow.rows == 1 && ca.faces[1].grow.status == kG4Legal,
          "the one-row gap is the capacity before a flush neighbour is merged");
    // Growing one row fills 600..1200, touches the twin at 1200 and merges, giving n.x = 3 and two
    // blocks in the result.
    const G4EditResult grown = g4EditEvaluate(second, growCommand(0, a, 0, 1, 1));
    check(grown.error.empty() && grown.doc.blocks.size() == 2 && grown.i_result < grown.doc.blocks.size() &&
              grown.doc.blocks[grown.i_result].n.x == 3,
          "the maximum one-command grow can absorb its flush neighbour");
    // A two-row grow runs into the twin, because capacity is counted against the unchanged plan
    // and not against the block after the merge.
    const G4EditResult further = g4EditEvaluate(second, growCommand(0, a, 0, 1, 2));
    check(!further.error.empty() || further.status == kG4Refused,
          "capacity does not count a later grow after the merge changed the block");
    // After the swap, index 0 holds the other carton while the signature is still a's, so the
    // query must find its block by signature to report the same single row.
    std::swap(second.blocks[0], second.blocks[1]);
    const G4Capabilities swapped = g4EditCapabilitiesOf(second, 0, a, kRange0);
    check(swapped.error.empty() && swapped.faces[1].grow.rows == 1,
          "capability selection resolves its signature after block indices change");
}

void s8EditCapabilitiesRefusedTargets() {
    G4EditDoc tight = makeG4TestDoc(kAllOrients);
    // The space is exactly one carton, so only orientation 0 fits; orientation 1 needs 600 mm
    // along z but has 400, and its row must still report the turned unit 400 x 600 x 350 and one
    // carton.
    tight.space = Cuboid(0, 0, 0, 600, 400, 350);
    tight.blocks.push_back(cartonAt(0, 0, 0));
    const G4Capabilities t = g4EditCapabilitiesOf(tight, 0, tight.blocks[0], kRange0);
    check(t.orientations.size() == 6 && t.orientations[0].status == kG4Legal &&
              t.orientations[1].status == kG4Refused && t.orientations[1].unit == Xzy(400, 600, 350) &&
              t.orientations[1].n == Xzy(1, 1, 1),
          "a target that leaves the space still carries its pictured carton geometry");

    G4EditDoc far = makeG4TestDoc(kAllOrients);
    // Turning to orientation 0 keeps the low corner at x 32300 and needs 600 mm along x, which
    // reaches 32900, past the 32767 space bound.
    far.space = Cuboid(0, 0, 0, 32767, 2400, 2400);
    far.blocks.push_back(cartonAt(32300, 0, 0, 3));
    const G4Capabilities f = g4EditCapabilitiesOf(far, 0, far.blocks[0], kRange0);
    check(!f.orientations.empty() && f.orientations[0].orient == 0 && f.orientations[0].status == kG4Refused &&
              f.orientations[0].unit == Xzy(600, 400, 350),
          "an absolute target corner beyond Len is refused without losing its unit geometry");
    const G4EditResult turned = g4EditEvaluate(far, tipTo(0, far.blocks[0], 0));
    // The capability refusal and the actual tip command must agree on the outside_space verdict
    // for this corner.
    check(hasViolation(turned, "outside_space"), "the actual turn refuses the same unrepresentable target corner");

    G4EditDoc twins = makeG4TestDoc(kAllOrients);
    twins.blocks.push_back(cartonAt(0, 0, 0));
    // Blocks 0 and 1 overlap exactly at the origin; block 2 is unrelated, but every target for it
    // is assessed on the whole plan, so each one inherits the overlap refusal.
    twins.blocks.push_back(cartonAt(0, 0, 0));
    twins.blocks.push_back(cartonAt(1200, 1200, 0));
    const G4Capabilities c = g4EditCapabilitiesOf(twins, 2, twins.blocks[2], kRange0);
    bool allRefused = !c.orientations.empty();
    for (const G4OrientRow& o : c.orientations) allRefused = allRefused && o.status == kG4Refused;
    check(allRefused, "an unrelated existing overlap is preserved in every target assessment");
    check(c.deleteStatus == kG4Refused, "delete reports the existing assessor's remaining-plan refusal");
}

void s8EditCapabilitiesStepLimitAndRepair() {
    G4EditDoc line;
    // A 32767 x 4 x 4 space with 1 mm cubes, so row capacities are limited by the step bound
    // rather than by space.
    line.space = Cuboid(0, 0, 0, 32767, 4, 4);
    line.types.push_back(G4EditType{1, 1, 1, kAllOrients});
    // A row of 2001 cubes could shrink by 2000, and the x high face has over 30000 mm of room, yet
    // each reported capacity is capped at 1000 steps for a single command.
    addG4TestBlock(line, Xzy(0, 0, 0), Xzy(2001, 1, 1), 0, 0);
    const G4EditBlock row = line.blocks[0];
    const G4Capabilities l = g4EditCapabilitiesOf(line, 0, row, BlockRange::whole(row));
    check(l.faces[1].grow.rows == 1000 && l.faces[0].shrink.rows == 1000 && l.faces[1].shrink.rows == 1000,
          "capacities respect the existing one-command 1000-step input boundary");

    G4EditDoc doc = makeG4TestDoc(kAllOrients);
    doc.space = Cuboid(0, 0, 0, 6000, 4000, 3500);
    // The 4x1x1 block spans x 0..2400 and overlaps the carton at 1200..1800. Shrinking one row
    // leaves 0..1800, still overlapping, so the first row is refused. Shrinking three rows leaves
    // 0..600, the most that keeps one row, so the maximum is 3.
    doc.blocks.push_back(makeG4TestBlock(Xzy(0, 0, 0), 4, 1, 1, 0, 0));
    doc.blocks.push_back(cartonAt(1200, 0, 0));
    const G4Capabilities a = g4EditCapabilitiesOf(doc, 0, doc.blocks[0], BlockRange::whole(doc.blocks[0]));
    check(a.faces[1].shrink.status == kG4Refused && a.faces[1].shrink.rows == 3,
          "maximum shrink and first-row status remain distinct when several rows repair an existing overlap");
}

// --- placement points ---

const G4Guidance* pvAt(const std::vector<G4Guidance>& pvs, int x, int z, int y) {
    // Returns the first guidance point at exactly (x, z, y), or nullptr when none is listed there.
    for (const G4Guidance& p : pvs)
        if (p.pos == Xzy(x, z, y)) return &p;
    return nullptr;
}

bool pvOpens(const std::vector<G4Guidance>& pvs, int x, int z, int y, int sx, int sz) {
    const G4Guidance* p = pvAt(pvs, x, z, y);
    // open holds the sign of the free direction on each horizontal axis, +1 or -1, so (1,1) opens
    // toward +x and +z.
    return p != nullptr && p->open == Xz(sx, sz);
}

// True on an empty list, so callers that need points to exist check for them separately, as the
// upright case does.
template <class Pred>
bool everyPv(const std::vector<G4Guidance>& pvs, Pred pred) {
    for (const G4Guidance& p : pvs)
        if (!pred(p)) return false;
    return true;
}

size_t pvsAtHeight(const std::vector<G4Guidance>& pvs, int y) {
    size_t n = 0;
    for (const G4Guidance& p : pvs) n += p.pos.y == y ? 1 : 0;
    return n;
}

// One expected guidance point: its position (x, z, y), its opening signs (sx, sz) and the sentence
// reported if it is missing.
struct OpenCase {
    int x, z, y, sx, sz;
    const char* sentence;
};

void checkOpenings(const std::vector<G4Guidance>& pvs, const std::vector<OpenCase>& cases) {
    for (const OpenCase& c : cases) check(pvOpens(pvs, c.x, c.z, c.y, c.sx, c.sz), c.sentence);
}

void s8EditPvsFloorCornersAndDoorEnd() {
    const G4EditDoc doc = makeG4TestDoc(kAllOrients);
    const std::vector<G4Guidance> pvs = g4EditGuidance(doc, 0);
    // With no blocks, guidance for type 0 lists only the four floor corners of the container.
    check(pvs.size() == 4, "an empty floor has exactly its four corners");
    checkOpenings(pvs, {{0, 0, 0, 1, 1, "front-left corner opens +x +z"},
                        {2352, 0, 0, -1, 1, "front-right corner opens -x +z"},
                        {0, 12032, 0, 1, -1, "door-left corner opens +x -z"},
                        {2352, 12032, 0, -1, -1, "door-right corner opens -x -z"}});
    check(everyPv(pvs, [](const G4Guidance& p) { return !p.edge; }),
          "a container corner is a corner point, not an edge point");
    // A support of -1 marks the container floor; a block index marks a supporting block.
    check(everyPv(pvs, [](const G4Guidance& p) { return p.support == -1; }), "floor Pvs rest on the container floor");
    check(everyPv(pvs, [](const G4Guidance& p) { return p.status == kG4Legal; }),
          "a carton fits at every empty-floor corner");
    const G4Guidance* door = pvAt(pvs, 2352, 12032, 0);
    // Opening -x -z from the door-right corner puts the carton's far corner on the point: x 2352 -
    // 600 = 1752 and z 12032 - 400 = 11632, in orientation 0.
    check(door->spc.x0 == 1752 && door->spc.x1 == 2352 && door->spc.z0 == 11632 && door->spc.z1 == 12032 &&
              door->spc.y0 == 0 && door->orient == 0,
          "the door-right carton lies flush to the right wall and the door");
}

void s8EditPvsBesideBlockAndOnTop() {
    G4EditDoc doc = makeG4TestDoc(kAllOrients);
    // The 3x1x1 block covers x 0..1800 and z 0..400 on the floor, 350 tall.
    doc.blocks.push_back(makeG4TestBlock(Xzy(0, 0, 0), 3, 1, 1, 0, 0));
    const std::vector<G4Guidance> pvs = g4EditGuidance(doc, 0);
    // Points sit at concave corners where a wall meets the block: beside it at x 1800 against the
    // front wall, and in front of it at z 400 against the left wall.
    checkOpenings(pvs, {{1800, 0, 0, 1, 1, "beside the block, flush to the front wall"},
                        {0, 400, 0, 1, 1, "in front of the block, flush to the left wall"},
                        {2352, 0, 0, -1, 1, "the right front corner stays"},
                        {0, 12032, 0, 1, -1, "both door corners stay"},
                        {2352, 12032, 0, -1, -1, "both door corners stay"}});
    check(pvAt(pvs, 1800, 400, 0) == nullptr, "the block's free outer corner is convex, not a Pv");
    check(pvAt(pvs, 0, 0, 0) == nullptr, "the occupied origin corner is no Pv");
    const G4Guidance* wall = pvAt(pvs, 2352, 400, 0);
    // The block's z = 400 line reaches the right wall at x 2352, giving an edge point on axis 1
    // that opens -x.
    check(wall != nullptr && wall->edge && wall->edgeAxis == 1 && wall->open.x == -1,
          "a grid line meeting the right wall makes an edge point opening -x");
    check(pvsAtHeight(pvs, 350) == 4, "an empty top has its four corners");
    checkOpenings(pvs, {{0, 0, 350, 1, 1, "the top's corners open inward"},
                        {1800, 0, 350, -1, 1, "the top's corners open inward"},
                        {0, 400, 350, 1, -1, "the top's corners open inward"},
                        {1800, 400, 350, -1, -1, "the top's corners open inward"}});
    // Restricts a predicate to the points on the block's top, at y 350; points at other heights
    // pass.
    const auto onTop = [&](auto pred) {
        return everyPv(pvs, [&](const G4Guidance& p) { return p.pos.y != 350 || pred(p); });
    };
    check(onTop([](const G4Guidance& p) { return p.support == 0; }), "top Pvs name their supporting block");
    check(onTop([](const G4Guidance& p) { return p.status == kG4Legal; }), "a carton fits at every corner of the top");
    check(onTop([](const G4Guidance& p) { return p.spc.y0 == 350; }), "a top placement sits at the top, no drop");
    const G4Guidance* far = pvAt(pvs, 1800, 400, 350);
    // Opening -x -z from (1800,400) places the carton back at x 1800 - 600 = 1200 and z 400 - 400
    // = 0.
    check(far->spc.x0 == 1200 && far->spc.z0 == 0, "the top's far-right carton extends back toward the origin");
}

void s8EditPvsStackedSideIsNotAPv() {
    G4EditDoc doc = makeG4TestDoc(kAllOrients);
    // B stacks exactly on A, covering A's whole top, so no point should sit on A or float beside B
    // at y 350.
    doc.blocks.push_back(cartonAt(0, 0, 0));
    doc.blocks.push_back(cartonAt(0, 0, 350));
    const std::vector<G4Guidance> pvs = g4EditGuidance(doc, 0);
    check(pvAt(pvs, 600, 0, 350) == nullptr, "no Pv floats beside the stacked block");
    check(pvAt(pvs, 0, 400, 350) == nullptr, "no Pv floats in front of the stacked block");
    check(pvsAtHeight(pvs, 350) == 0, "A's top is fully covered by B: no Pv there");
    check(pvsAtHeight(pvs, 700) == 4, "B's top has its four corners");
    checkOpenings(pvs, {{600, 0, 0, 1, 1, "the floor beside and in front of A"},
                        {0, 400, 0, 1, 1, "the floor beside and in front of A"}});
    const G4Guidance* top = pvAt(pvs, 0, 0, 700);
    check(top != nullptr && top->support == 1 && top->status == kG4Legal && top->spc.y0 == 700,
          "a carton on B sits at 700, supported");
}

void s8EditPvsEdgePointAndSliver() {
    G4EditDoc doc = makeG4TestDoc(kAllOrients);
    doc.blocks.push_back(cartonAt(0, 0, 0));
    doc.blocks.push_back(cartonAt(600, 0, 0));
    const std::vector<G4Guidance> pvs = g4EditGuidance(doc, 0);
    // Cartons at 0..600 and 600..1200 share an edge at x 600, and their front line at z 400 makes
    // a seam point along axis 0 that opens +z.
    const G4Guidance* seam = pvAt(pvs, 600, 400, 0);
    check(seam != nullptr && seam->edge && seam->edgeAxis == 0 && seam->open.z == 1,
          "the seam of two flush blocks is an edge point opening +z");
    check(seam->status == kG4Legal && seam->spc.z0 == 400, "a carton at the seam lies against both blocks");
    check(pvOpens(pvs, 1200, 0, 0, 1, 1), "beside the second block on the front wall");
    check(pvAt(pvs, 1200, 400, 0) == nullptr, "the outer convex corner is no Pv");

    G4EditDoc sliver = makeG4TestDoc(kAllOrients);
    // A 2350 mm wide type beside the 2352 mm wall leaves only 2 mm, too little for any orientation
    // of the 600 x 400 carton, yet the corner is still listed.
    sliver.types.push_back(G4EditType{2350, 400, 350, kAllOrients});
    addG4TestBlock(sliver, Xzy(0, 0, 0), Xzy(1, 1, 1), 0, 1);
    const std::vector<G4Guidance> spvs = g4EditGuidance(sliver, 0);
    const G4Guidance* narrow = pvAt(spvs, 2350, 0, 0);
    check(narrow != nullptr && narrow->status == kG4Refused, "a corner with 2 mm of room is listed and refused");
    check(narrow->rows == Xzy(0, 0, 0), "a refused placement has no row capacity");
}

void s8EditPvRowCountsOpeningsAndUpright() {
    const std::vector<G4Guidance> pvs = g4EditGuidance(makeG4TestDoc(kAllOrients), 0);
    check(pvs.size() == 4, "row-count fixture should have all four floor corners");
    // On the empty default floor: 2352/600 = 3 rows in x, 12032/400 = 30 in z and 2698/350 = 7
    // layers, the same at every corner whichever way it opens.
    check(everyPv(pvs, [](const G4Guidance& p) { return p.rows == Xzy(3, 30, 7); }),
          "positive and negative openings must report independent inward rows and upward layers");

    G4EditDoc upright = makeG4TestDoc(orientSetFor(true));
    // In a 500 x 1200 x 700 space, orientation 0 needs 600 mm in x. The quarter turn uses 400 x
    // 600 x 350, giving rows 500/400 = 1, 1200/600 = 2 and 700/350 = 2.
    upright.space = Cuboid(0, 0, 0, 500, 1200, 700);
    const std::vector<G4Guidance> upvs = g4EditGuidance(upright, 0);
    check(!upvs.empty() && everyPv(upvs, [](const G4Guidance& p) { return p.orient == 1 && p.status == kG4Legal; }),
          "the narrow upright space should choose the allowed flat quarter turn");
    check(everyPv(upvs, [](const G4Guidance& p) { return p.rows == Xzy(1, 2, 2); }),
          "row counts must use the chosen upright orientation's dimensions");

    G4EditDoc line;
    line.space = Cuboid(0, 0, 0, 32767, 4, 4);
    line.types.push_back(G4EditType{1, 1, 1, kAllOrients});
    const std::vector<G4Guidance> lpvs = g4EditGuidance(line, 0);
    const G4Guidance* origin = pvAt(lpvs, 0, 0, 0);
    // The x count is the placed carton plus the 1000-row command limit, 1001; z and y hold 4/1 = 4
    // cubes each.
    check(origin != nullptr && origin->rows == Xzy(1001, 4, 4),
          "one carton plus a row command respects the existing 1000-row limit");
}

void s8EditPvRowCountsBlockedAndBeforeMerge() {
    G4EditDoc first = makeG4TestDoc(kAllOrients);
    // Space 2400 x 1200 x 1400 with a fixed carton at x 1200..1800. From the origin, x stops at
    // 1200/600 = 2, z has 1200/400 = 3 and y has 1400/350 = 4.
    first.space = Cuboid(0, 0, 0, 2400, 1200, 1400);
    first.blocks.push_back(cartonAt(1200, 0, 0));
    const std::vector<G4Guidance> pvs = g4EditGuidance(first, 0);
    const G4Guidance* left = pvAt(pvs, 0, 0, 0);
    check(left != nullptr && left->rows == Xzy(2, 3, 4), "positive X rows must stop at the first fixed carton");
    const G4Guidance* right = pvAt(pvs, 2400, 0, 0);
    // From x 2400 the new carton spans 1800..2400 and is flush with the fixed carton at 1800, so
    // no further x row fits.
    check(right != nullptr && right->rows == Xzy(1, 3, 4),
          "a flush fixed neighbour blocks negative X growth after the new carton");

    G4EditDoc doc = makeG4TestDoc(kAllOrients);
    doc.space = Cuboid(0, 0, 0, 2400, 1200, 1400);
    doc.blocks.push_back(cartonAt(0, 0, 0));
    doc.blocks.push_back(cartonAt(0, 400, 0));
    // The copy lets the end of the test show that guidance did not merge or change the fixture
    // blocks.
    const G4EditDoc copy = doc;
    const std::vector<G4Guidance> dpvs = g4EditGuidance(doc, 0);
    const G4Guidance* beside = pvAt(dpvs, 600, 0, 0);
    // The new carton at x 600 would merge with carton 0, but capacity is counted from the new
    // carton itself: x 600..2400 gives 3 rows, z 3 and y 4.
    check(beside != nullptr && beside->rows == Xzy(3, 3, 4),
          "capacity must start at the new carton and retain its one-carton cross-section before merge");
    check(beside->spc.x0 == 600 && beside->spc.x1 == 1200,
          "capacity query must preserve the existing pre-merge landing box");
    // The same placement as the guidance point, run as an add command, to prove that the add
    // really merges, giving n.x = 2.
    G4EditCmd add;
    add.kind = kG4Add;
    add.jt = 0;
    add.pos = Xzy(600, 0, 0);
    add.open = Xz(1, 1);
    const G4EditResult r = g4EditEvaluate(doc, add);
    check(r.error.empty() && r.i_result < r.doc.blocks.size() && r.doc.blocks[r.i_result].n.x == 2,
          "the test's actual add must merge so the capacity origin is discriminating");
    check(doc.blocks.size() == copy.blocks.size(), "placement guidance must leave the original intact");
    for (size_t k = 0; k < doc.blocks.size(); ++k)
        check(doc.blocks[k] == copy.blocks[k], "placement guidance must not merge or alter the original blocks");
}

void s8EditPvRowCountsSupportedAndWarning() {
    G4EditDoc doc = makeG4TestDoc(kAllOrients);
    doc.blocks.push_back(makeG4TestBlock(Xzy(0, 0, 0), 3, 1, 1, 0, 0));
    const std::vector<G4Guidance> pvs = g4EditGuidance(doc, 0);
    const G4Guidance* top = pvAt(pvs, 0, 0, 350);
    // On the 1800 x 400 top at y 350: x gives 3, z counts the container's 30 rows even though most
    // hang, and y gives (2698 - 350)/350 = 6.
    check(top != nullptr && top->status == kG4Legal && top->rows == Xzy(3, 30, 6),
          "supported placement reports executable rows even when an extension warns about support");

    G4EditDoc stacked = doc;
    stacked.blocks.push_back(cartonAt(0, 0, 350));
    const G4EditBlock c = stacked.blocks[1];
    // Growing the top carton two rows along x covers 0..1800, exactly the block's top, so the
    // result is fully supported.
    const G4EditResult across = g4EditEvaluate(stacked, growCommand(1, c, 0, 1, 2));
    check(across.error.empty() && across.status == kG4Legal,
          "all three X cartons fit on the existing fully supported top");
    // Twenty-nine extra rows along z run far past the 400 mm support, so the grow is allowed but
    // warns.
    const G4EditResult along = g4EditEvaluate(stacked, growCommand(1, c, 1, 1, 29));
    check(along.error.empty() && along.status == kG4Warnings,
          "the independently executable Z row may warn and must not be advertised as fully supported packing");

    G4EditDoc small = makeG4TestDoc(kAllOrients);
    small.types.push_back(G4EditType{100, 100, 100, kAllOrients});
    // A 100 mm cube under a 600 x 400 carton supports only a small part of it, so the placement
    // warns while its rows stay (3, 30, (2698 - 100)/350 = 7).
    addG4TestBlock(small, Xzy(0, 0, 0), Xzy(1, 1, 1), 0, 1);
    const std::vector<G4Guidance> spvs = g4EditGuidance(small, 0);
    const G4Guidance* onCube = pvAt(spvs, 0, 0, 100);
    check(onCube != nullptr && onCube->status == kG4Warnings && onCube->rows == Xzy(3, 30, 7),
          "an accepted placement warning still has independent executable row counts");
}

// --- add ---

G4EditCmd addAt(int x, int z, int y, Xz open, int32_t orient = -1) {
    G4EditCmd cmd;
    cmd.kind = kG4Add;
    cmd.jt = 0;
    cmd.pos = Xzy(x, z, y);
    cmd.open = open;
    cmd.orient = orient;
    return cmd;
}

// Only proves that index k exists in the result, so callers can index the result block safely; it
// does not compare content.
bool resultBlockIs(const G4EditResult& r, Idx k) { return r.doc.blocks.size() > k; }

void s8EditAddTriesOrientations() {
    G4EditDoc d1 = makeG4TestDoc(kAllOrients);
    d1.blocks.push_back(makeG4TestBlock(Xzy(0, 0, 0), 3, 1, 1, 0, 0));
    G4EditDoc d2 = makeG4TestDoc(orientSetFor(true));
    d2.blocks.push_back(d1.blocks[0]);
    // This add carries block 0 as its selection and a zero opening, unlike addAt's plain form.
    const auto add = [](const G4EditDoc& doc, int x, int z, int y, int32_t orient = -1) {
        G4EditCmd cmd = addAt(x, z, y, Xz(0, 0), orient);
        cmd.i = 0;
        cmd.sig = doc.blocks[0];
        return g4EditEvaluate(doc, cmd);
    };

    // At x 1800, orientation 0 would need x up to 2400, past the 2352 wall; orientation 1 is 400
    // wide and ends at 2200.
    const G4EditResult beside = add(d1, 1800, 0, 0);
    check(beside.error.empty() && beside.status == kG4Legal, "add beside a block should find an orientation that fits");
    check(beside.i_result == 1, "the added carton is the last block");
    check(resultBlockIs(beside, 1) && beside.doc.blocks[1].orient == 1,
          "the first fitting orientation in LWH..HWL order is WLH");
    const Cuboid& bc = beside.doc.blocks[1].spc;
    check(bc.x0 == 1800 && bc.x1 == 2200 && bc.y0 == 0, "the carton sits at the corner on the floor");
    check(beside.doc.blocks.size() == 2, "a refused trial leaves no candidate behind");

    const G4EditResult front = add(d1, 0, 400, 0);
    check(front.status == kG4Legal && resultBlockIs(front, 1) && front.doc.blocks[1].orient == 0,
          "with room the first orientation, LWH, is used");
    const G4EditResult onTop = add(d1, 0, 0, 350);
    check(onTop.status == kG4Legal && resultBlockIs(onTop, 1) && onTop.doc.blocks[1].spc.y0 == 350,
          "a carton added on a top sits on that top");
    // From x 2000 only 352 mm remain, too little for either upright orientation (600 or 400 wide),
    // so only an on-end turn could fit, and upright cargo forbids it.
    const G4EditResult narrow = add(d2, 2000, 0, 0);
    check(narrow.status == kG4Refused, "upright-only cargo cannot use the on-end orientation");
    check(narrow.doc.blocks.size() == 1 && narrow.i_result == kNoIdx, "a refused add returns the unchanged plan");
    const G4EditResult given = add(d1, 0, 400, 0, 1);
    check(resultBlockIs(given, 1) && given.doc.blocks[1].orient == 1, "an explicit orientation is placed as given");
}

void s8EditAddAlignedByOpening() {
    G4EditDoc e1 = makeG4TestDoc(kAllOrients);
    // Opening -1,-1 anchors the carton's high x/z corner on the given point, giving 1752..2352 and
    // 11632..12032.
    const G4EditResult door = g4EditEvaluate(e1, addAt(2352, 12032, 0, Xz(-1, -1)));
    check(door.error.empty() && door.status == kG4Legal && door.i_result == 0, "the door-right add is legal");
    check(door.doc.blocks[0].spc == Cuboid(1752, 11632, 0, 2352, 12032, 350),
          "the carton lies flush to the right wall and the door");

    e1.blocks.push_back(cartonAt(0, 0, 0));
    // With opening -x -z at (600,400,350) the carton covers 0..600 x 0..400 on top of the floor
    // carton, the same footprint, so the two merge into one block two layers high.
    const G4EditResult stacked = g4EditEvaluate(e1, addAt(600, 400, 350, Xz(-1, -1)));
    check(stacked.error.empty() && stacked.status == kG4Legal && stacked.doc.blocks.size() == 1 &&
              stacked.doc.blocks[0].spc == Cuboid(0, 0, 0, 600, 400, 700) && stacked.doc.blocks[0].n.y == 2,
          "the carton sits on the block, flush to its far corner, and joins it");

    G4EditDoc e2 = makeG4TestDoc(kAllOrients);
    e2.blocks.push_back(makeG4TestBlock(Xzy(0, 0, 0), 3, 1, 1, 0, 0));
    // Orientation 0 at the right wall would span 1752..2352 and overlap the block ending at 1800,
    // so orientation 1 is chosen: 400 wide, spanning 1952..2352.
    const G4EditResult wall = g4EditEvaluate(e2, addAt(2352, 0, 0, Xz(-1, 1)));
    check(wall.error.empty() && wall.status == kG4Legal && resultBlockIs(wall, 1) &&
              wall.doc.blocks[1].orient == 1 && wall.doc.blocks[1].spc.x1 == 2352 &&
              wall.doc.blocks[1].spc.x0 == 1952,
          "WLH is chosen and still lies flush to the right wall");
}

// --- move, turn, tip and drop ---

bool hasViolationOn(const G4EditResult& r, const char* code, Idx i, Idx j = kNoIdx, bool anyJ = true) {
    for (const G4Violation& v : r.violations)
        if (v.code == code && v.i == i && (anyJ || v.j == j)) return true;
    return false;
}

// A horizontal move by (dx, dz) of block k, with its current content as the signature.
G4EditCmd moveBy(const G4EditDoc& doc, Idx k, int dx, int dz) {
    G4EditCmd cmd = commandOn(kG4Move, k, doc.blocks[k]);
    cmd.dxz = Xz(dx, dz);
    return cmd;
}

void s8EditDropFloorBlockAndTwoBlocks() {
    Rect4 floor;
    floor.x0 = 0;
    floor.z0 = 0;
    floor.x1 = 600;
    floor.z1 = 400;
    std::vector<G4EditBlock> blocks;
    // The footprint is 600 x 400 at the origin; with no blocks the drop height is the floor, 0.
    check(supportHeight(floor, blocks, kNoIdx) == 0, "empty footprint should drop to the floor");
    blocks.push_back(cartonAt(0, 0, 0));
    check(supportHeight(floor, blocks, kNoIdx) == 350, "carton should drop onto one carton");
    // A two-layer block at x 300..900 partly overlaps the footprint and is 700 tall, so the
    // highest overlapping top wins.
    blocks.push_back(makeG4TestBlock(Xzy(300, 0, 0), 1, 1, 2, 0, 0));
    check(supportHeight(floor, blocks, kNoIdx) == 700, "carton should drop onto the highest overlapping surface");
    // A carton at x 600..1200 meets the footprint only along the line x = 600, which does not
    // count as overlap.
    blocks = {cartonAt(600, 0, 0)};
    check(supportHeight(floor, blocks, kNoIdx) == 0, "touching footprint edges should not support a drop");
}

void s8EditMoveRefusals() {
    G4EditDoc doc = makeG4TestDoc(kAllOrients);
    doc.blocks.push_back(cartonAt(0, 0, 0));
    // Moving by -1 in x takes the carton's x0 to -1, outside the space.
    const G4EditResult out = g4EditEvaluate(doc, moveBy(doc, 0, -1, 0));
    check(out.status == kG4Refused, "move outside the space should be refused");
    check(hasViolationOn(out, "outside_space", 0), "outside move should identify the moved block");

    G4EditDoc twins = makeG4TestDoc(kAllOrients);
    twins.blocks.push_back(cartonAt(0, 0, 0));
    twins.blocks.push_back(cartonAt(0, 0, 0));
    twins.blocks.push_back(cartonAt(1200, 0, 0));
    // A zero move of block 2 still reports the existing overlap of blocks 0 and 1, with i = 0 and
    // j = 1.
    const G4EditResult still = g4EditEvaluate(twins, moveBy(twins, 2, 0, 0));
    check(still.status == kG4Refused, "move should assess existing whole-document overlaps");
    check(hasViolationOn(still, "overlap", 0, 1, false), "overlap should carry the ordered block indices");
}

void s8EditMoveOverflowRefused() {
    G4EditDoc doc = makeG4TestDoc(kAllOrients);
    doc.blocks.push_back(cartonAt(0, 0, 0));
    // A 32767 mm shift puts the carton at x 32767..33367; the result must be refused rather than
    // overflow into an apparently legal position.
    const G4EditResult r = g4EditEvaluate(doc, moveBy(doc, 0, 32767, 0));
    check(r.status == kG4Refused, "a move that overflows Len must be refused, not Legal");
    check(hasViolationOn(r, "outside_space", 0), "the overflowing move should identify the moved block");
}

void s8EditRotate90AndAllowed() {
    G4EditDoc doc = makeG4TestDoc(kAllOrients);
    doc.blocks.push_back(makeG4TestBlock(Xzy(10, 20, 0), 3, 2, 1, 0, 0));
    // Orientation 1 turns each carton to 400 x 600, so 3 x 400 = 1200 along x and 2 x 600 = 1200
    // along z, while the corner stays at (10,20).
    const G4EditResult r = g4EditEvaluate(doc, commandOn(kG4Rotate90, 0, doc.blocks[0]));
    check(r.error.empty(), "quarter turn should be assessed");
    check(resultBlockIs(r, 0) && r.doc.blocks[0].orient == 1, "quarter turn should use gTurn90");
    const G4EditBlock& t = r.doc.blocks[0];
    check(t.n == Xzy(3, 2, 1), "quarter turn should keep X/Z/Y counts fixed");
    check(t.spc.x0 == 10 && t.spc.z0 == 20 && t.spc.size() == Xzy(1200, 1200, 350),
          "quarter turn should keep the base corner and resize using the turned cartons");

    G4EditDoc upright = makeG4TestDoc(orientSetFor(true));
    upright.blocks.push_back(cartonAt(0, 0, 0));
    const G4EditBlock copy = upright.blocks[0];
    // Orientation 2 is not in the upright set; the refused result must keep block 0 exactly as it
    // was.
    const G4EditResult tip = g4EditEvaluate(upright, tipTo(0, copy, 2));
    check(tip.status == kG4Refused, "disallowed tip should be refused");
    check(hasViolationOn(tip, "orientation_not_allowed", 0), "disallowed tip should identify its orientation violation");
    check(resultBlockIs(tip, 0) && tip.doc.blocks[0] == copy, "disallowed tip should leave the block unchanged");
}

void s8EditTipKeepsCounts() {
    G4EditDoc doc = makeG4TestDoc(kAllOrients);
    doc.blocks.push_back(makeG4TestBlock(Xzy(0, 0, 0), 3, 2, 4, 0, 0));
    // Orientation 4 turns each carton to 400 x 350 x 600, so with counts (3,2,4) the block becomes
    // 1200 x 700 x 2400, under the 2698 ceiling.
    const G4EditCmd tip = tipTo(0, doc.blocks[0], 4);
    const G4EditResult r = g4EditEvaluate(doc, tip);
    check(r.error.empty(), "tip should be assessed");
    check(r.status == kG4Legal && resultBlockIs(r, 0) && r.doc.blocks[0].n == Xzy(3, 2, 4),
          "tip should keep X/Z/Y counts fixed");
    check(r.doc.blocks[0].spc.size() == Xzy(1200, 700, 2400), "tip size should be the new unit times unchanged counts");
    // Lowering the ceiling to 2000 leaves the same tip 400 mm too tall.
    doc.space.y1 = 2000;
    const G4EditResult low = g4EditEvaluate(doc, tip);
    check(low.status == kG4Refused && hasViolationOn(low, "outside_space", 0),
          "four 600 mm layers must not fit under a 2000 mm ceiling");
}

void s8EditRotatePartialRangeKeepsCounts() {
    G4EditDoc doc = makeG4TestDoc(kAllOrients);
    doc.blocks.push_back(makeG4TestBlock(Xzy(0, 0, 0), 3, 3, 1, 0, 0));
    // Cells x 1..2 and z 0..2 of a 3x3x1 block, six cartons with counts (2,3,1).
    const BlockRange range = rangeOf(Xzy(1, 0, 0), Xzy(2, 2, 0));
    const G4Capabilities caps = g4EditCapabilitiesOf(doc, 0, doc.blocks[0], range);
    check(caps.orientations.size() > 1 && caps.orientations[1].n == Xzy(2, 3, 1) &&
              caps.orientations[1].status == kG4Legal,
          "the target card keeps the partial range's counts");
    G4EditCmd turn = commandOn(kG4Rotate90, 0, doc.blocks[0]);
    turn.range = range;
    turn.hasRange = true;
    const G4EditResult r = g4EditEvaluate(doc, turn);
    check(r.error.empty() && r.status == kG4Legal && r.doc.blocks.size() == 2,
          "turning the partial range leaves one turned block and one remainder");
    // The turned part keeps its low corner at x 600, and its 400 x 600 units give x 600..1400 and
    // z 0..1800.
    check(r.i_result < 2 && r.doc.blocks[r.i_result].orient == 1 && r.doc.blocks[r.i_result].n == Xzy(2, 3, 1) &&
              r.doc.blocks[r.i_result].spc == Cuboid(600, 0, 0, 1400, 1800, 350),
          "the selected 2x3x1 cartons turn in place without exchanging rows");
    // The unselected x cell 0 stays a 1x3x1 block at the origin in orientation 0.
    check(r.doc.blocks[1 - r.i_result] == makeG4TestBlock(Xzy(0, 0, 0), 1, 3, 1, 0, 0),
          "cartons outside the selected range keep their positions and orientation");
}

// --- split, grow, delete and merge ---

G4EditCmd withRange(G4EditCmd cmd, Xzy lo, Xzy hi) {
    cmd.range = rangeOf(lo, hi);
    cmd.hasRange = true;
    return cmd;
}

// Sums cuboid volumes; it is equal before and after a split only when the pieces tile the original
// exactly, with nothing lost.
int64_t totalVolume(const G4EditDoc& doc) {
    int64_t v = 0;
    for (const G4EditBlock& b : doc.blocks) v += b.spc.volume();
    return v;
}

const G4Violation* firstViolation(const G4EditResult& r, const char* code) {
    for (const G4Violation& v : r.violations)
        if (v.code == code) return &v;
    return nullptr;
}

// Default-space document of the standard carton, with exactly the given blocks in that order.
G4EditDoc docWith(std::initializer_list<G4EditBlock> blocks) {
    G4EditDoc doc = makeG4TestDoc(kAllOrients);
    doc.blocks.assign(blocks);
    return doc;
}

G4EditBlock blockB(int x, int z, int y, int cx, int cz, int cy, uint8_t orient = 0) {
    return makeG4TestBlock(Xzy(x, z, y), static_cast<int16_t>(cx), static_cast<int16_t>(cz),
                           static_cast<int16_t>(cy), orient, 0);
}

void s8EditSplitMiddleCell() {
    // A 4x3x2 block of 24 cartons, split at its bottom cell (1,1,0).
    const G4EditDoc doc = docWith({blockB(0, 0, 0, 4, 3, 2)});
    const int64_t volume = totalVolume(doc);
    const G4EditResult r =
        g4EditEvaluate(doc, withRange(commandOn(kG4Split, 0, doc.blocks[0]), Xzy(1, 1, 0), Xzy(1, 1, 0)));
    check(r.error.empty(), "middle-cell split should be accepted");
    check(r.doc.blocks.size() == 6, "middle bottom cell should yield the range plus five non-empty remainders");
    check(r.i_result == 0, "split range should retain the replaced block index");
    check(totalVolume(r.doc) == volume, "split pieces should preserve the original volume");
    int64_t cartons = 0;
    for (const G4EditBlock& b : r.doc.blocks) cartons += int64_t{b.n.x} * b.n.z * b.n.y;
    check(cartons == 24, "split pieces should preserve all 24 cartons");
    for (size_t a = 0; a < 6; ++a)
        for (size_t b = a + 1; b < 6; ++b)
            check(!r.doc.blocks[a].spc.overlaps(r.doc.blocks[b].spc), "split pieces must not overlap");
    // The selected cell stays first at index 0. Then come the whole top layer (4x3x1), the two x
    // rows in front of and behind the cell (4x1x1 each), and the single cell and pair on either
    // side of it in x (1x1x1 and 2x1x1). That adds up to 1+12+4+4+1+2 = 24 cartons.
    const Xzy counts[6] = {Xzy(1, 1, 1), Xzy(4, 3, 1), Xzy(4, 1, 1), Xzy(4, 1, 1), Xzy(1, 1, 1), Xzy(2, 1, 1)};
    for (size_t k = 0; k < 6; ++k) check(r.doc.blocks[k].n == counts[k], "split remainder order should follow C4");
}

void s8EditSplitAllOrientations() {
    for (uint8_t o = 0; o < 6; ++o) {
        const G4EditDoc doc = docWith({blockB(0, 0, 0, 2, 2, 2, o)});
        const int64_t volume = totalVolume(doc);
        // Cell (1,0,1) sits in the middle of both x and y, so the pieces cut across more than one
        // axis in every orientation.
        const G4EditResult r =
            g4EditEvaluate(doc, withRange(commandOn(kG4Split, 0, doc.blocks[0]), Xzy(1, 0, 1), Xzy(1, 0, 1)));
        check(r.error.empty(), "all-orientation split should be accepted");
        const Xzy unit = orientedSize(kStandardCarton, o);
        for (const G4EditBlock& b : r.doc.blocks)
            check(b.spc.size() == times(unit, b.n), "split piece cells should retain the oriented unit size");
        check(totalVolume(r.doc) == volume, "all-orientation split should preserve volume");
    }
}

void s8EditDeleteAndSupportWarning() {
    // After block 0 is deleted, the upper carton is the only block, so its warning names index 0
    // in the result.
    const G4EditDoc doc = docWith({blockB(0, 0, 0, 1, 1, 1), blockB(0, 0, 350, 1, 1, 1)});
    const G4EditResult r = g4EditEvaluate(doc, commandOn(kG4Delete, 0, doc.blocks[0]));
    check(r.status == kG4Warnings, "deleting a lower carton should warn about floating cargo");
    const G4Violation* loose = firstViolation(r, "unsupported");
    check(loose != nullptr && loose->i == 0 && loose->fraction == 0.0,
          "deleted support should leave the upper carton unsupported");

    // A 1200 mm wide block resting on a 600 mm carton has half its base supported.
    const G4EditDoc half = docWith({blockB(0, 0, 0, 1, 1, 1), blockB(0, 0, 350, 2, 1, 1)});
    G4EditCmd assess;
    assess.kind = kG4Assess;
    // An assess command with no block index evaluates the whole plan without changing it.
    assess.i = kNoIdx;
    const G4EditResult a = g4EditEvaluate(half, assess);
    const G4Violation* part = firstViolation(a, "unsupported");
    check(a.status == kG4Warnings && part != nullptr && part->fraction > 0.5 - 1e-6 && part->fraction < 0.5 + 1e-6,
          "half-supported carton should report fraction 0.5");
}

void s8EditGrowAddRemoveAndRefusals() {
    const G4EditDoc d1 = docWith({blockB(0, 0, 0, 2, 1, 1)});
    // Axis 1, side 1 grows the far z face: two rows of 400 move z1 from 400 to 1200 while z0 stays
    // at 0.
    const G4EditResult longer = g4EditEvaluate(d1, growCommand(0, d1.blocks[0], 1, 1, 2));
    check(longer.error.empty() && longer.status == kG4Legal, "growing along z into free space should be legal");
    check(resultBlockIs(longer, 0) && longer.doc.blocks[0].n == Xzy(2, 3, 1), "grow should add two rows along z");
    check(longer.doc.blocks[0].spc.z1 == 1200 && longer.doc.blocks[0].spc.z0 == 0,
          "grow at the far z face extends z1 by two units and keeps z0");
    const G4EditResult shorter = g4EditEvaluate(longer.doc, growCommand(0, longer.doc.blocks[0], 1, 1, -1));
    check(resultBlockIs(shorter, 0) && shorter.doc.blocks[0].n == Xzy(2, 2, 1) && shorter.doc.blocks[0].spc.z1 == 800,
          "shrink should remove one row at the far z face");
    const G4EditResult wall = g4EditEvaluate(d1, growCommand(0, d1.blocks[0], 0, 0, 1));
    check(wall.status == kG4Refused && hasViolationOn(wall, "outside_space", 0),
          "growing through the container wall is refused");
    const G4EditDoc pair = docWith({blockB(0, 0, 0, 1, 1, 1), blockB(0, 400, 0, 1, 1, 1)});
    const G4EditResult into = g4EditEvaluate(pair, growCommand(0, pair.blocks[0], 1, 1, 1));
    check(into.status == kG4Refused && firstViolation(into, "overlap") != nullptr, "growing into a neighbour is refused");
    // The 2x1x1 block has two rows along x, so removing both would leave nothing; this is answered
    // with the bad_steps error.
    const G4EditResult none = g4EditEvaluate(d1, growCommand(0, d1.blocks[0], 0, 1, -2));
    check(none.error == "bad_steps", "removing every row is bad_steps");
    const G4EditDoc row = docWith({blockB(0, 0, 0, 1, 3, 1)});
    // The range is cell 0 of a 1x3x1 row, so its z high face sits against cell 1 of the same block
    // and growing it overlaps.
    const G4EditResult inner =
        g4EditEvaluate(row, withRange(growCommand(0, row.blocks[0], 1, 1, 1), Xzy(0, 0, 0), Xzy(0, 0, 0)));
    check(inner.status == kG4Refused && firstViolation(inner, "overlap") != nullptr,
          "a face inside the block cannot grow");
    const G4EditDoc d7 = docWith({blockB(0, 0, 0, 1, 1, 2)});
    const G4EditResult up = g4EditEvaluate(d7, growCommand(0, d7.blocks[0], 2, 1, 1));
    check(up.status == kG4Legal && resultBlockIs(up, 0) && up.doc.blocks[0].n == Xzy(1, 1, 3),
          "adding a layer on top is legal");
    // Cell (0,0,1) is the top layer; one row behind it along z lands at 350..700 with nothing
    // under it.
    const G4EditResult hang =
        g4EditEvaluate(d7, withRange(growCommand(0, d7.blocks[0], 1, 1, 1), Xzy(0, 0, 1), Xzy(0, 0, 1)));
    check(hang.status == kG4Warnings && firstViolation(hang, "unsupported") != nullptr,
          "a row added beside the top layer only hangs unsupported");
}

void s8EditMergeAfterAddGrowMove() {
    const G4EditDoc d = docWith({blockB(0, 0, 0, 1, 1, 1)});
    // The carton at x 600..1200 has the same type, orientation and cross-section as its neighbour,
    // so the two join into n.x = 2.
    const G4EditResult beside = g4EditEvaluate(d, addAt(600, 0, 0, Xz(1, 1)));
    check(beside.status == kG4Legal, "the add beside is legal");
    check(beside.doc.blocks.size() == 1, "the added carton merged into its neighbour");
    check(beside.i_result == 0 && beside.doc.blocks[0].n.x == 2 &&
              beside.doc.blocks[0].spc == Cuboid(0, 0, 0, 1200, 400, 350),
          "the merged block spans both cartons along x and is the result");
    const G4EditResult above = g4EditEvaluate(d, addAt(0, 0, 350, Xz(1, 1)));
    check(above.doc.blocks.size() == 1 && above.doc.blocks[0].n.y == 2 && above.doc.blocks[0].spc.y1 == 700,
          "a carton on an identical footprint merges upward");
    const G4EditResult turned = g4EditEvaluate(d, addAt(600, 0, 0, Xz(1, 1), 1));
    // Orientation 1 makes a 400 mm wide carton, which does not match its neighbour's orientation,
    // so no merge.
    check(turned.doc.blocks.size() == 2, "a turned neighbour stays its own block");
    const G4EditDoc deep = docWith({blockB(0, 0, 0, 1, 2, 1)});
    // The neighbour is two cartons deep in z, a different cross-section from the single new
    // carton, so no merge.
    const G4EditResult other = g4EditEvaluate(deep, addAt(600, 0, 0, Xz(1, 1)));
    check(other.doc.blocks.size() == 2, "a neighbour with a different cross-section stays its own block");
    const G4EditDoc gap = docWith({blockB(0, 0, 0, 1, 1, 1), blockB(1200, 0, 0, 1, 1, 1)});
    // One row fills the 600..1200 gap, and the twin at 1200..1800 is absorbed: three cartons
    // ending at 1800.
    const G4EditResult filled =
        g4EditEvaluate(gap, withRange(growCommand(0, gap.blocks[0], 0, 1, 1), Xzy(0, 0, 0), Xzy(0, 0, 0)));
    check(filled.status == kG4Legal && filled.doc.blocks.size() == 1 && filled.doc.blocks[0].n.x == 3 &&
              filled.doc.blocks[0].spc.x1 == 1800,
          "growing into the gap makes one block of three");
    const G4EditDoc apart = docWith({blockB(0, 0, 0, 1, 1, 1), blockB(1800, 0, 0, 1, 1, 1)});
    // Moving the carton at 1800 by -1200 lands it at 600, flush against the carton at 0..600.
    const G4EditResult moved =
        g4EditEvaluate(apart, withRange(moveBy(apart, 1, -1200, 0), Xzy(0, 0, 0), Xzy(0, 0, 0)));
    check(moved.status == kG4Legal && moved.doc.blocks.size() == 1 && moved.doc.blocks[0].n.x == 2,
          "a carton moved flush against its twin merges");
    const G4EditDoc three = docWith({blockB(0, 0, 0, 3, 1, 1)});
    // Deleting cell 1 of a 3x1x1 row leaves cells 0 and 2 with a gap between them.
    const G4EditResult gone =
        g4EditEvaluate(three, withRange(commandOn(kG4Delete, 0, three.blocks[0]), Xzy(1, 0, 0), Xzy(1, 0, 0)));
    check(gone.doc.blocks.size() == 2, "deleting the middle carton leaves two blocks");
}

void s8EditMergeAfterRotateTip() {
    const G4EditDoc side = docWith({blockB(0, 0, 0, 1, 1, 1), blockB(600, 0, 0, 1, 1, 1, 1)});
    // Block 1, 400 wide in orientation 1, turns to orientation 0, 600 wide at 600..1200, which
    // matches its twin.
    const G4EditResult r = g4EditEvaluate(side, commandOn(kG4Rotate90, 1, side.blocks[1]));
    check(r.status == kG4Legal && r.doc.blocks.size() == 1 && r.doc.blocks[0].n.x == 2 &&
              r.doc.blocks[0].spc == Cuboid(0, 0, 0, 1200, 400, 350),
          "a neighbour rotated into its twin's orientation merges along x");
    const G4EditDoc behind = docWith({blockB(0, 0, 0, 1, 1, 1), blockB(0, 400, 0, 1, 1, 1, 2)});
    // The carton at z 400 in orientation 2 tips to orientation 0 and occupies 400..800 behind its
    // twin.
    const G4EditResult t = g4EditEvaluate(behind, tipTo(1, behind.blocks[1], 0));
    check(t.status == kG4Legal && t.doc.blocks.size() == 1 && t.doc.blocks[0].n.z == 2 &&
              t.doc.blocks[0].spc == Cuboid(0, 0, 0, 600, 800, 350),
          "a carton tipped into its twin's orientation merges along z");
}

// --- fingerprint and the solver's units ---

void s8EditUnitMatchesSolverL36() {
    // Clears the global solver master before interning, so this test changes shared solver state.
    theTMaster.clear();
    const uint32_t jt = theTMaster.internSize(600, 400, 350, kAllOrients);
    for (uint8_t o = 0; o < 6; ++o)
        check(theTMaster.at(jt).sizes[o] == orientedSize(kStandardCarton, o),
              "S8Edit oriented unit should match solver l36");
}

void s8EditFingerprintStable() {
    const G4EditDoc d = docWith({blockB(0, 0, 0, 1, 1, 1), blockB(600, 0, 0, 1, 1, 1)});
    G4EditDoc swapped = d;
    std::swap(swapped.blocks[0], swapped.blocks[1]);
    check(swapped.fingerprint() == d.fingerprint(), "fingerprint should not depend on block order");
    const G4EditResult moved = g4EditEvaluate(d, moveBy(d, 1, 0, 400));
    check(moved.doc.fingerprint() != d.fingerprint(), "moving a block should change the fingerprint");
}

// --- fill ---

constexpr int32_t kNoLimit = kG4FillNoLimit;

G4EditDoc makeG4FillTestDoc(const Cuboid& space, int16_t l, int16_t w, int16_t h, OrientSet orients) {
    G4EditDoc doc;
    doc.space = space;
    doc.types.push_back(G4EditType{l, w, h, orients});
    return doc;
}

void expectFillKeepsOriginal(const G4EditDoc& doc, const G4FillResult& r) {
    // The original blocks must stay a prefix of the result, unchanged and in order; only blocks
    // after them are new.
    check(r.doc.blocks.size() >= doc.blocks.size(), "fill must retain every original block");
    for (size_t k = 0; k < doc.blocks.size(); ++k)
        check(r.doc.blocks[k] == doc.blocks[k], "fill must retain original coordinates, orientation, counts, type and order");
    int64_t added = 0;
    for (size_t k = doc.blocks.size(); k < r.doc.blocks.size(); ++k) {
        const Xzy n = r.doc.blocks[k].n;
        added += int64_t{n.x} * n.z * n.y;
    }
    check(added == r.added_count, "added count must describe appended cartons only");
}

void expectFillSound(const G4EditDoc& doc, const G4FillResult& r) {
    expectFillKeepsOriginal(doc, r);
    check(r.error.empty(), "fill should have no domain error");
    check(r.status != kG4Refused, "fill should have no overlap or outside-space refusal");
    // Only violations on original blocks are tolerated, so every added carton must be supported
    // and clear.
    for (const G4Violation& v : r.violations)
        check(v.i < doc.blocks.size(), "newly filled cartons must have no support warning");
    for (size_t k = doc.blocks.size(); k < r.doc.blocks.size(); ++k) {
        const G4EditBlock& b = r.doc.blocks[k];
        // Bit o of the type's orient mask marks orientation o as allowed.
        check(b.jt < r.doc.types.size() && b.orient < 6 && (r.doc.types[b.jt].orients.bits >> b.orient & 1) != 0,
              "newly filled cartons must use an allowed orientation");
    }
}

G4FillResult soundFill(const G4EditDoc& doc, Idx jt = 0, int32_t limit = kNoLimit) {
    G4FillResult r = g4FillSolve(doc, jt, limit);
    expectFillSound(doc, r);
    return r;
}

// Refusal is a status, not an error: the result must still carry the whole original document and
// no additions.
void expectFillRefused(const G4EditDoc& doc, Idx jt, int32_t limit) {
    const G4FillResult r = g4FillSolve(doc, jt, limit);
    expectFillKeepsOriginal(doc, r);
    check(r.status == kG4Refused && r.added_count == 0 && r.doc.blocks.size() == doc.blocks.size(),
          "invalid fill input must be refused with the complete original unchanged");
}

void s8EditFillFixedPrefixAndComplete() {
    // A 600 x 400 x 350 space holds 6 x 4 x 3 = 72 cubes of 100 mm; one is fixed, so 71 are
    // expected.
    G4EditDoc doc = makeG4FillTestDoc(Cuboid::fromSize(600, 400, 350), 100, 100, 100, kAllOrients);
    addG4TestBlock(doc, Xzy(200, 100, 0), Xzy(1, 1, 1), 0, 0);
    const G4EditDoc copy = doc;
    const G4FillResult r = soundFill(doc);
    check(r.added_count == 71, "fill around the fixed cube should reach 72 cartons");
    check(r.status == kG4Legal, "the completed cube layout should be fully supported");
    check(r.i_result == 1, "fill selection should address the first appended block");
    check(doc.blocks.size() == 1 && doc.blocks[0] == copy.blocks[0], "fill must not mutate the caller's document");
    // Refilling a full layout adds nothing and selects no block, with kNoIdx as i_result.
    const G4FillResult again = soundFill(r.doc);
    check(again.added_count == 0 && again.i_result == kNoIdx, "filling a completed layout must be an unchanged no-op");
    // A second solve of the same input must give the same blocks in the same order.
    const G4FillResult twin = g4FillSolve(copy, 0, kNoLimit);
    check(twin.doc.blocks.size() == r.doc.blocks.size(), "the same fixed layout should produce the same block count");
    for (size_t k = 0; k < r.doc.blocks.size(); ++k)
        check(twin.doc.blocks[k] == r.doc.blocks[k], "fill must choose a deterministic ordered layout");
}

void s8EditFillTopAcrossSupportSeams() {
    G4EditDoc doc = makeG4FillTestDoc(Cuboid::fromSize(200, 300, 400), 300, 200, 100, kAllOrients);
    // Orientation 4 makes each 300 x 200 x 100 carton 200 x 100 x 300, so three of them tile the
    // 200 x 300 floor; the remaining 100 mm above fits one flat carton across all three tops.
    for (int z : {0, 100, 200}) addG4TestBlock(doc, Xzy(0, z, 0), Xzy(1, 1, 1), 4, 0);
    const G4FillResult r = soundFill(doc);
    check(r.added_count == 1, "one carton should span the three fully supported tops");
    check(r.doc.blocks.back().spc == Cuboid(0, 0, 300, 200, 300, 400),
          "the added carton should use the union of adjacent top faces");
}

void s8EditFillDoesNotBridgeSupportHole() {
    // Two upright cartons at x 0..300 and 350..650 leave a 50 mm hole, so a top carton at 300..350
    // would be partly unsupported.
    G4EditDoc doc = makeG4FillTestDoc(Cuboid::fromSize(650, 200, 200), 300, 200, 100, kUprightOrients);
    addG4TestBlock(doc, Xzy(0, 0, 0), Xzy(1, 1, 1), 0, 0);
    addG4TestBlock(doc, Xzy(350, 0, 0), Xzy(1, 1, 1), 0, 0);
    const G4FillResult r = soundFill(doc);
    check(r.added_count == 2, "only the two supported top footprints can be filled");
    for (size_t k = doc.blocks.size(); k < r.doc.blocks.size(); ++k)
        check(!(r.doc.blocks[k].spc.x1 > 300 && r.doc.blocks[k].spc.x0 < 350),
              "no new carton may bridge the 50 mm support hole");
}

void s8EditFillWarningRepairAndUnsafeChain() {
    G4EditDoc a = makeG4FillTestDoc(Cuboid::fromSize(100, 100, 400), 100, 100, 100, kAllOrients);
    // A 100 mm cube hangs at y 100..200 in a 100 mm column: one cube fits beneath it and two above
    // it.
    addG4TestBlock(a, Xzy(0, 0, 100), Xzy(1, 1, 1), 0, 0);
    check(g4EditEvaluate(a, G4EditCmd{}).status == kG4Warnings, "the original suspended carton should warn before fill");
    const G4FillResult ra = soundFill(a);
    check(ra.added_count == 3 && ra.status == kG4Legal,
          "fill beneath the original should repair its support and permit filling its top");

    G4EditDoc b = makeG4FillTestDoc(Cuboid::fromSize(1000, 200, 450), 300, 200, 100, kUprightOrients);
    // The fixed pair sits 150 mm above the floor at x 0..300, so one 100 mm carton fits under it
    // and a 50 mm gap stays; the floor from x 300 takes the rest of the additions.
    addG4TestBlock(b, Xzy(0, 0, 150), Xzy(1, 1, 1), 0, 0);
    addG4TestBlock(b, Xzy(0, 0, 250), Xzy(1, 1, 1), 0, 0);
    const G4FillResult rb = soundFill(b);
    check(rb.added_count == 9 && rb.status == kG4Warnings,
          "an unfillable 50 mm support gap should remain while safe floor space fills");
    check(hasViolationOn(rb, "unsupported", 0), "the original bottom support warning must remain");
    // No added carton may lie over x 0..300 above y 150, that is, on the pair that rests on the
    // gap.
    for (size_t k = b.blocks.size(); k < rb.doc.blocks.size(); ++k)
        check(!(rb.doc.blocks[k].spc.x0 < 300 && rb.doc.blocks[k].spc.y1 > 150),
              "a carton with immediate support on an unsafe chain must not become a fill surface");
}

void s8EditFillAdditionLimitAndUpright() {
    G4EditDoc doc = makeG4FillTestDoc(Cuboid::fromSize(400, 400, 400), 100, 100, 100, kAllOrients);
    // A 400 mm cube of 100 mm cells holds 64; the fixed column takes 2, leaving room for 62.
    addG4TestBlock(doc, Xzy(0, 0, 0), Xzy(1, 1, 2), 0, 0);
    for (int32_t limit : {0, 1, 7, 17, 62, 100})
        check(soundFill(doc, 0, limit).added_count == std::min(limit, 62),
              "an explicit limit caps additions, never the original carton count");

    // Upright 300 x 200 x 100 cartons in a 200 x 300 x 300 space lie in orientation 1, three
    // layers of 100 mm.
    G4EditDoc u = makeG4FillTestDoc(Cuboid::fromSize(200, 300, 300), 300, 200, 100, kUprightOrients);
    const G4FillResult flat = soundFill(u);
    check(flat.added_count == 3, "upright fill should use three flat layers");
    for (const G4EditBlock& b : flat.doc.blocks) check(b.orient == 1, "upright fill must not tip the carton");
    // A 100 mm deep space fits only a carton standing on end, which upright cargo forbids.
    u.space = Cuboid::fromSize(200, 100, 300);
    check(g4FillSolve(u, 0, kNoLimit).added_count == 0, "upright-only cargo must not tip to fit a narrow space");
    u.types[0].orients = kAllOrients;
    check(soundFill(u).added_count == 1, "all-orientation cargo can stand in that narrow space");
}

void s8EditFillMixedOrientationLimits() {
    struct Case {
        int16_t l, w, h;
        int sx, sz, sy;
        OrientSet orients;
        int32_t golden;
    };
    // Each case gives the carton, the space and the expected unrestricted count; limits of 1,
    // half, one less and the full count must each be met exactly.
    const Case cases[] = {
        {200, 300, 500, 1500, 2500, 700, kAllOrients, 86},   {200, 300, 400, 600, 1100, 700, kAllOrients, 17},
        {200, 300, 400, 800, 2300, 700, kAllOrients, 51},    {200, 300, 300, 1600, 2000, 700, kAllOrients, 115},
        {409, 279, 250, 1000, 1200, 250, kUprightOrients, 9},
    };
    for (const Case& c : cases) {
        const G4EditDoc doc = makeG4FillTestDoc(Cuboid::fromSize(c.sx, c.sz, c.sy), c.l, c.w, c.h, c.orients);
        for (int32_t limit : {1, c.golden / 2, c.golden - 1, c.golden})
            check(soundFill(doc, 0, limit).added_count == limit,
                  "a depth-2 mixed-orientation pack must retain the exact limited count with full support");
        check(soundFill(doc).added_count >= c.golden, "unrestricted fill must realize the established depth-2 golden count");
    }
}

void s8EditFillInvalidOriginalRefused() {
    const G4EditDoc s = makeG4FillTestDoc(Cuboid::fromSize(600, 400, 300), 100, 100, 100, kAllOrients);
    // Type 1 does not exist in this one-type document.
    expectFillRefused(s, 1, kNoLimit);
    G4EditDoc overlap = s;
    addG4TestBlock(overlap, Xzy(0, 0, 0), Xzy(1, 1, 1), 0, 0);
    // The second cube at x 50 overlaps the first, which spans 0..100.
    addG4TestBlock(overlap, Xzy(50, 0, 0), Xzy(1, 1, 1), 0, 0);
    expectFillRefused(overlap, 0, kNoLimit);
    G4EditDoc outside = s;
    addG4TestBlock(outside, Xzy(550, 0, 0), Xzy(1, 1, 1), 0, 0);
    expectFillRefused(outside, 0, kNoLimit);
    // Starting from the outside case, x1 becomes 599, so the block's cuboid no longer equals its
    // unit times its counts.
    G4EditDoc offGrid = outside;
    offGrid.blocks[0].spc.x1 = 599;
    expectFillRefused(offGrid, 0, kNoLimit);
    G4EditDoc tipped = s;
    // Orientation 4 is placed, then the type is restricted to upright orientations, making the
    // original block disallowed.
    addG4TestBlock(tipped, Xzy(0, 0, 0), Xzy(1, 1, 1), 4, 0);
    tipped.types[0].orients = kUprightOrients;
    expectFillRefused(tipped, 0, kNoLimit);
    G4EditDoc flat = s;
    flat.space.y1 = 0;
    expectFillRefused(flat, 0, kNoLimit);
    // Two further inputs that must be refused: a 32000 mm cube space of 1 mm cartons, and a space
    // 32767 mm long.
    expectFillRefused(makeG4FillTestDoc(Cuboid::fromSize(32000, 32000, 32000), 1, 1, 1, kAllOrients), 0, kNoLimit);
    expectFillRefused(makeG4FillTestDoc(Cuboid::fromSize(32767, 100, 100), 100, 100, 100, kAllOrients), 0, kNoLimit);
}

void s8EditFillFragmentedFloor() {
    // A 2000 x 2000 x 200 space is a 20 x 20 grid of 100 mm cells, two layers high.
    G4EditDoc doc = makeG4FillTestDoc(Cuboid::fromSize(2000, 2000, 200), 100, 100, 100, kAllOrients);
    for (int i = 0; i < 20; ++i)
        for (int j = 0; j < 20; ++j)
            if ((i + j) % 2 == 0) addG4TestBlock(doc, Xzy(100 * j, 100 * i, 0), Xzy(1, 1, 1), 0, 0);
    const G4FillResult r = soundFill(doc);
    check(doc.blocks.size() == 200 && r.added_count == 600,
          "200 fixed checkerboard cartons should fill to 800 cartons without changing their prefix");
}

// --- the JSON face and the serve loop ---

using Json = nlohmann::json;

// JSON requests for the JSON entry points, written out in full so the tests exercise parsing of
// the wire form.
const char* const kRequestA =
    R"({"id":7,"method":"g4.edit.assess","doc":{"space":[2352,12032,2698],"types":[{"l":600,"w":400,"h":350,"orients":"all"}],"blocks":[{"spc":[0,0,0,600,400,350],"orient":0,"n":[1,1,1],"jt":0}]},"cmd":{"kind":"assess"}})";
// The move's signature describes a carton at x 600 that is not in the document, although its index
// 9 is given.
const char* const kRequestB =
    R"({"id":8,"method":"g4.edit.assess","doc":{"space":[2352,12032,2698],"types":[{"l":600,"w":400,"h":350,"orients":"all"}],"blocks":[{"spc":[0,0,0,600,400,350],"orient":0,"n":[1,1,1],"jt":0}]},"cmd":{"kind":"move","i":9,"sig":{"spc":[600,0,0,1200,400,350],"orient":0,"n":[1,1,1],"jt":0}}})";
// The range ends at x cell 1 in a one-carton block, outside its cells.
const char* const kRequestC =
    R"({"id":9,"method":"g4.edit.assess","doc":{"space":[2352,12032,2698],"types":[{"l":600,"w":400,"h":350,"orients":"all"}],"blocks":[{"spc":[0,0,0,600,400,350],"orient":0,"n":[1,1,1],"jt":0}]},"cmd":{"kind":"split","i":0,"sig":{"spc":[0,0,0,600,400,350],"orient":0,"n":[1,1,1],"jt":0},"range":[0,0,0,1,0,0]}})";
const char* const kRequestE = R"({"id":10,"method":"not.real"})";
// A 2x2x1 block of 400 x 300 x 200 cartons at x 1000..1800 and z 900..1500, with the whole block
// selected.
const char* const kRequestK =
    R"({"id":42,"method":"g4.edit.capabilities","doc":{"space":[1800,1600,900],"types":[{"l":400,"w":300,"h":200,"orients":"all"}],"blocks":[{"spc":[1000,900,0,1800,1500,200],"orient":0,"n":[2,2,1],"jt":0}]},"selection":{"i":0,"sig":{"spc":[1000,900,0,1800,1500,200],"orient":0,"n":[2,2,1],"jt":0},"range":[0,0,0,1,1,0]}})";
const char* const kRequestM = R"({"id":7,"method":"other"})";
// The same fixture as s8EditFillFixedPrefixAndComplete, capped at 5 additions.
const char* const kRequestR =
    R"({"id":81,"method":"g4.edit.fill","jt":0,"add_limit":5,"doc":{"space":[600,400,350],"types":[{"l":100,"w":100,"h":100,"orients":"all"}],"blocks":[{"spc":[200,100,0,300,200,100],"orient":0,"n":[1,1,1],"jt":0}]}})";
const char* const kRequestS =
    R"({"id":91,"method":"g4.edit.fill","jt":0,"add_limit":7,"doc":{"space":[400,400,400],"types":[{"l":100,"w":100,"h":100,"orients":"all"}],"blocks":[]}})";

// Uses at(), which throws if the answer has no error field, so a successful answer fails the test.
std::string errorOf(const std::string& answer) { return Json::parse(answer).at("error").get<std::string>(); }

// Runs the serve loop over the whole input until end of stream, then splits its output into one
// string per line.
std::vector<std::string> serveLines(const std::string& input) {
    std::istringstream in(input);
    std::ostringstream out;
    runServeLoop(in, out);
    std::vector<std::string> lines;
    std::istringstream back(out.str());
    for (std::string line; std::getline(back, line);) lines.push_back(line);
    return lines;
}

void s8EditJsonRoundTripAndErrors() {
    const Json a = Json::parse(g4EditAssess(kRequestA));
    check(a.at("id") == 7 && a.at("status") == "legal", "valid JSON request should round-trip its id and status");
    // Response blocks carry a unit field that the request blocks did not send.
    check(a.at("doc").at("blocks").at(0).is_object() && a.at("doc").at("blocks").at(0).contains("unit"),
          "response blocks should carry their oriented carton unit");
    struct Case {
        const char* request;
        const char* error;
        const char* sentence;
    };
    const Case cases[] = {
        {kRequestB, "block_not_found", "missing signature should return block_not_found"},
        {kRequestC, "bad_range", "out-of-block range should return bad_range"},
        {"not json", "bad_request", "garbage input should return bad_request"},
        {kRequestE, "unknown_method", "unknown method should return unknown_method"},
    };
    // Each malformed request must come back with the listed error code.
    for (const Case& c : cases) check(errorOf(g4EditAssess(c.request)) == c.error, c.sentence);
}

void s8EditCapabilitiesJsonAndServe() {
    const Json k = Json::parse(kRequestK);
    // The request goes through dump() so that the direct call sees the same text the serve loop
    // gets.
    const Json t = Json::parse(g4EditCapabilities(k.dump()));
    check(t.at("id") == 42 && t.at("faces").size() == 6 && t.at("orientations").size() == 6 &&
              t.at("delete").at("status") == "legal" && !t.contains("doc"),
          "the query returns the capabilities without an edited document");
    // The block ends at x 1800, the space's width, so the right face cannot grow; its two columns
    // allow one row of shrink.
    check(t.at("faces").at(1) == Json::parse(R"({"axis":"x","side":1,"outer":true,"grow":{"rows":0,"status":"refused"},"shrink":{"rows":1,"status":"legal"}})"),
          "JSON carries both row count and first-row status for the right-wall face");
    // Turned to 300 x 400, two rows along z need 800 mm from z 900, ending at 1700, past the 1600
    // mm space.
    check(t.at("orientations").at(1) == Json::parse(R"({"orient":1,"unit":[300,400,200],"n":[2,2,1],"status":"refused"})"),
          "a refused pictured target retains its flat JSON unit and count fields");
    struct Change {
        void (*apply)(Json&);
        const char* error;
        const char* sentence;
    };
    // Each change breaks one field of the capability request: range hi.x 2 is past the block's two
    // cells, x0 999 matches no block, type 8 does not exist, n.x 1 disagrees with an 800 mm wide
    // cuboid, and the range is removed.
    const Change changes[] = {
        {[](Json& j) { j["selection"]["range"][3] = 2; }, "bad_range",
         "capability ranges use the existing domain error envelope"},
        {[](Json& j) { j["selection"]["sig"]["spc"][0] = 999; }, "block_not_found",
         "missing capability signatures use the existing domain error envelope"},
        {[](Json& j) { j["doc"]["blocks"][0]["jt"] = 8; }, "bad_type",
         "the capability query validates document cargo references"},
        {[](Json& j) { j["doc"]["blocks"][0]["n"][0] = 1; }, "block_not_grid",
         "the capability query rejects inconsistent carton grids"},
        {[](Json& j) { j["selection"].erase("range"); }, "bad_request",
         "a capability request requires its inclusive range"},
    };
    // After the loop, last holds the final change, the request without a range, which is reused
    // below as the malformed line for the serve loop.
    Json last;
    for (const Change& c : changes) {
        last = k;
        c.apply(last);
        check(errorOf(g4EditCapabilities(last.dump())) == c.error, c.sentence);
    }
    check(errorOf(g4EditCapabilities("not json")) == "bad_request",
          "malformed capability JSON does not escape the boundary");
    check(errorOf(g4EditCapabilities(kRequestM)) == "unknown_method", "a wrong capability method reports unknown_method");

    const std::vector<std::string> lines =
        serveLines(k.dump() + "\n" + last.dump() + "\n" + R"({"id":43,"method":"ping"})" + "\n");
    check(lines.size() > 0 && Json::parse(lines[0]) == t,
          "resident serve returns the same capability answer as the direct JSON entry");
    check(lines.size() > 1 && errorOf(lines[1]) == "bad_request", "serve forwards a capability error as one response line");
    check(lines.size() > 2 && Json::parse(lines[2]).at("id") == 43 && Json::parse(lines[2]).at("ok") == true,
          "serve keeps answering after a malformed capability request");
}

void s8EditFillJsonContract() {
    Json o = Json::parse(kRequestR);
    // An assess on the same document supplies the canonical JSON form of the original block,
    // including its derived unit, for comparison with the fill response.
    const Json assessRequest = {{"id", 80}, {"method", "g4.edit.assess"}, {"doc", o.at("doc")}, {"cmd", {{"kind", "assess"}}}};
    const Json a = Json::parse(g4EditAssess(assessRequest.dump()));
    const Json b = Json::parse(g4EditFill(o.dump()));
    check(b.at("id") == 81 && b.at("status") == "legal" && b.at("added_count") == 5 && b.at("i_result") == 1,
          "native fill JSON returns assessment fields and the explicit added count");
    check(b.at("doc").at("blocks").at(0) == a.at("doc").at("blocks").at(0),
          "JSON fill keeps the complete canonical original block, including its derived unit dimensions");
    G4EditDoc d = makeG4FillTestDoc(Cuboid::fromSize(600, 400, 350), 100, 100, 100, kAllOrients);
    addG4TestBlock(d, Xzy(200, 100, 0), Xzy(1, 1, 1), 0, 0);
    const G4FillResult m = g4FillSolve(d, 0, 5);
    // The fingerprint is sent as a hexadecimal string, so it is parsed with base 16 before
    // comparison with the native fill of the same fixture.
    const unsigned long printed = std::stoul(b.at("fingerprint").get<std::string>(), nullptr, 16);
    check(printed == m.doc.fingerprint(), "JSON and direct native fill must return the same layout fingerprint");

    o.erase("add_limit");
    const Json f = Json::parse(g4EditFill(o.dump()));
    // Without a limit, fill adds the 71 cubes of the native fixed-prefix test.
    check(f.at("added_count") == 71, "omitting add_limit fills all remaining room");
    o["doc"] = f.at("doc");
    const Json g = Json::parse(g4EditFill(o.dump()));
    check(g.at("added_count") == 0 && g.at("i_result").is_null() && g.at("doc") == f.at("doc") &&
              g.at("fingerprint") == f.at("fingerprint"),
          "no-fit JSON is a successful unchanged assessment with no fabricated gain");
    Json badType = o;
    badType["jt"] = 1;
    check(errorOf(g4EditFill(badType.dump())) == "bad_type", "native fill domain errors retain the existing error envelope");
    // Negative, fractional, string and 2147483647 limits must each be answered with bad_request.
    for (const Json& v : {Json(-1), Json(1.5), Json("2"), Json(2147483647)}) {
        Json limited = o;
        limited["add_limit"] = v;
        const Json answer = Json::parse(g4EditFill(limited.dump()));
        check(answer.is_object() && answer.at("error") == "bad_request",
              "JSON add_limit must be a non-negative integer within the native count range");
    }
    Json p = o;
    // Duplicating the block creates an overlap; that yields a refused status with the document
    // returned unchanged, not an error envelope.
    p["doc"]["blocks"].push_back(p["doc"]["blocks"][0]);
    const Json h = Json::parse(g4EditFill(p.dump()));
    check(h.at("status") == "refused" && h.at("added_count") == 0 && h.at("doc") == p.at("doc"),
          "an overlapping original is refused without changing its JSON document");
    check(errorOf(g4EditFill("not json")) == "bad_request", "malformed fill input cannot escape the native JSON boundary");
}

void s8EditFillServeParity() {
    const Json s = Json::parse(g4EditFill(kRequestS));
    Json r = Json::parse(kRequestS);
    r["id"] = 92;
    r["add_limit"] = -1;
    const std::vector<std::string> lines =
        serveLines(std::string(kRequestS) + "\n" + r.dump() + "\n" + R"({"id":93,"method":"ping"})" + "\n");
    check(lines.size() > 0 && Json::parse(lines[0]) == s, "resident native serve must match the direct fill JSON result");
    check(lines.size() > 1 && Json::parse(lines[1]) == Json::parse(g4EditFill(r.dump())),
          "resident native serve must preserve fill error parity");
    check(lines.size() > 2 && Json::parse(lines[2]).at("id") == 93 && Json::parse(lines[2]).at("ok") == true,
          "native serve must remain usable after a malformed fill request");
    check(lines.size() == 3, "one native response line is returned for each input line");
}

// One interned solver entry: its key and its index in theTMaster.
struct TKeyEntry {
    TKey key;
    uint32_t jt;
};

// The master's key to jt pairs, one per entry, as its hash index holds them.
std::vector<TKeyEntry> tMasterKeys() {
    std::vector<TKeyEntry> keys;
    for (uint32_t jt = 0; jt < theTMaster.size(); ++jt) keys.push_back({tKeyOfT(theTMaster.at(jt)), jt});
    return keys;
}

void s8EditFillSelectedTypeAndSolverState() {
    // The fixed 200 x 200 x 100 block of type 0 covers the floor, so selecting type 1 should put 2
    // x 2 = 4 cubes of 100 mm on its top.
    G4EditDoc doc = makeG4FillTestDoc(Cuboid::fromSize(200, 200, 200), 200, 200, 100, kAllOrients);
    doc.types.push_back(G4EditType{100, 100, 100, kAllOrients});
    addG4TestBlock(doc, Xzy(0, 0, 0), Xzy(1, 1, 1), 0, 0);
    // The solver settings and the master's size, first entry address and key pairs are snapshotted
    // so the test can confirm that fill restores global state.
    const uint8_t mode = theSettings.spaceFillMode;
    const uint8_t depth = theSettings.spaceFillDepth;
    const int32_t computeMode = theSettings.t.computeMode;
    const bool useCache = theSettings.t.qUseRecipeCache.value;
    const size_t entries = theTMaster.size();
    const T* first = entries > 0 ? &theTMaster.at(0) : nullptr;
    const std::vector<TKeyEntry> keys = tMasterKeys();

    const G4FillResult r = soundFill(doc, 1);
    check(r.added_count == 4, "the selected smaller type should fill the fixed larger carton's top");
    for (size_t k = doc.blocks.size(); k < r.doc.blocks.size(); ++k)
        check(r.doc.blocks[k].jt == 1, "solver-local type indices must map back to the document's selected type");
    check(theSettings.spaceFillMode == mode && theSettings.spaceFillDepth == depth &&
              theSettings.t.computeMode == computeMode && theSettings.t.qUseRecipeCache.value == useCache,
          "fill must restore the caller's T compute settings");
    const std::vector<TKeyEntry> live = tMasterKeys();
    // Equality needs the same size, the same address for entry 0, and every live key/jt pair found
    // among the snapshot pairs, whatever their order.
    bool same = theTMaster.size() == entries && (entries > 0 ? &theTMaster.at(0) : nullptr) == first &&
                live.size() == keys.size();
    for (const TKeyEntry& e : live) {
        bool found = false;
        for (const TKeyEntry& c : keys) found = found || (c.key == e.key && c.jt == e.jt);
        same = same && found;
    }
    check(same, "fill must restore the original T master and its existing object addresses");
}

struct NamedTest {
    const char* name;
    void (*body)();
};

// The name table searched by runG4EditSelfTest; each name must match exactly.
const NamedTest kTests[] = {
    {"S8EditCapabilitiesOrientations", s8EditCapabilitiesOrientations},
    {"S8EditCapabilitiesFaceRows", s8EditCapabilitiesFaceRows},
    {"S8EditCapabilitiesRangeAndMerge", s8EditCapabilitiesRangeAndMerge},
    {"S8EditCapabilitiesRefusedTargets", s8EditCapabilitiesRefusedTargets},
    {"S8EditCapabilitiesStepLimitAndRepair", s8EditCapabilitiesStepLimitAndRepair},
    {"S8EditPvsFloorCornersAndDoorEnd", s8EditPvsFloorCornersAndDoorEnd},
    {"S8EditPvsBesideBlockAndOnTop", s8EditPvsBesideBlockAndOnTop},
    {"S8EditPvsStackedSideIsNotAPv", s8EditPvsStackedSideIsNotAPv},
    {"S8EditPvsEdgePointAndSliver", s8EditPvsEdgePointAndSliver},
    {"S8EditPvRowCountsOpeningsAndUpright", s8EditPvRowCountsOpeningsAndUpright},
    {"S8EditPvRowCountsBlockedAndBeforeMerge", s8EditPvRowCountsBlockedAndBeforeMerge},
    {"S8EditPvRowCountsSupportedAndWarning", s8EditPvRowCountsSupportedAndWarning},
    {"S8EditAddTriesOrientations", s8EditAddTriesOrientations},
    {"S8EditAddAlignedByOpening", s8EditAddAlignedByOpening},
    {"S8EditDropFloorBlockAndTwoBlocks", s8EditDropFloorBlockAndTwoBlocks},
    {"S8EditMoveRefusals", s8EditMoveRefusals},
    {"S8EditMoveOverflowRefused", s8EditMoveOverflowRefused},
    {"S8EditRotate90AndAllowed", s8EditRotate90AndAllowed},
    {"S8EditTipKeepsCounts", s8EditTipKeepsCounts},
    {"S8EditRotatePartialRangeKeepsCounts", s8EditRotatePartialRangeKeepsCounts},
    {"S8EditSplitMiddleCell", s8EditSplitMiddleCell},
    {"S8EditSplitAllOrientations", s8EditSplitAllOrientations},
    {"S8EditDeleteAndSupportWarning", s8EditDeleteAndSupportWarning},
    {"S8EditGrowAddRemoveAndRefusals", s8EditGrowAddRemoveAndRefusals},
    {"S8EditMergeAfterAddGrowMove", s8EditMergeAfterAddGrowMove},
    {"S8EditMergeAfterRotateTip", s8EditMergeAfterRotateTip},
    {"S8EditUnitMatchesSolverL36", s8EditUnitMatchesSolverL36},
    {"S8EditFingerprintStable", s8EditFingerprintStable},
    {"S8EditFillFixedPrefixAndComplete", s8EditFillFixedPrefixAndComplete},
    {"S8EditFillTopAcrossSupportSeams", s8EditFillTopAcrossSupportSeams},
    {"S8EditFillDoesNotBridgeSupportHole", s8EditFillDoesNotBridgeSupportHole},
    {"S8EditFillWarningRepairAndUnsafeChain", s8EditFillWarningRepairAndUnsafeChain},
    {"S8EditFillAdditionLimitAndUpright", s8EditFillAdditionLimitAndUpright},
    {"S8EditFillMixedOrientationLimits", s8EditFillMixedOrientationLimits},
    {"S8EditFillInvalidOriginalRefused", s8EditFillInvalidOriginalRefused},
    {"S8EditFillFragmentedFloor", s8EditFillFragmentedFloor},
    {"S8EditJsonRoundTripAndErrors", s8EditJsonRoundTripAndErrors},
    {"S8EditCapabilitiesJsonAndServe", s8EditCapabilitiesJsonAndServe},
    {"S8EditFillJsonContract", s8EditFillJsonContract},
    {"S8EditFillServeParity", s8EditFillServeParity},
    {"S8EditFillSelectedTypeAndSolverState", s8EditFillSelectedTypeAndSolverState},
};

}  // namespace

// No blocks; the 2352 x 12032 x 2698 space and the 600 x 400 x 350 carton underlie the positions
// expected throughout the tests.
G4EditDoc makeG4TestDoc(OrientSet orients) {
    G4EditDoc doc;
    doc.space = Cuboid(0, 0, 0, 2352, 12032, 2698);
    doc.types.push_back(G4EditType{600, 400, 350, orients});
    return doc;
}

G4EditBlock makeG4TestBlock(Xzy origin, int16_t cx, int16_t cz, int16_t cy, uint8_t orient, Idx jt) {
    // Sizes come from kStandardCarton whatever jt is, so blocks of other types must use
    // addG4TestBlock, which reads the document's type.
    const Xzy e = orientedSize(kStandardCarton, orient);
    G4EditBlock b;
    b.spc = Cuboid(origin.x, origin.z, origin.y, origin.x + e.x * cx, origin.z + e.z * cz, origin.y + e.y * cy);
    b.jt = jt;
    b.orient = orient;
    b.n = Xzy(cx, cz, cy);
    return b;
}

// Runs the first test whose name matches exactly with strcmp; an unknown name throws with that
// name in the message.
void runG4EditSelfTest(const char* name) {
    for (const NamedTest& t : kTests)
        if (std::strcmp(t.name, name) == 0) return t.body();
    throw std::runtime_error(std::string("the exact-layout engine has no self-test named ") + name);
}
