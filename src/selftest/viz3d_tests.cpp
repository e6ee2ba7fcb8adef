/*
 * Self-tests of the 3-D view: the draw command factories keep what they are given, drawSpcBox
 * paints a box as one silhouette and nine edges, makeViz3dDrawables numbers cargo blocks densely
 * and adds the stop to labels on multi-stop loads, and SpaceModel::lossTotals splits a container's
 * empty volume into horizontal and vertical loss. Tests that change the global account profile or
 * settings hold a ProfileAndSettingsGuard. The loss tests change only the container heights
 * master, and only for the length of one cubeLoss call. Every check goes through unitTestCheck
 * with the sentence it reports on failure.
 */
#include "selftest/viz3d_tests.h"

#include <string>

#include "config/account_profile.h"
#include "config/settings.h"
#include "drawing/proj.h"
#include "drawing/space_loss.h"
#include "drawing/viz3d_commands.h"
#include "drawing/viz3d_drawables.h"
#include "load/ctr_load.h"
#include "masters/ctr_spec.h"
#include "masters/ctr_spec_master.h"
#include "selftest/edit_fixtures.h"
#include "selftest/master_guards.h"
#include "selftest/test_worlds.h"
#include "selftest/unit_test_check.h"
#include "solver/blocks/block_type.h"
#include "solver/skeleton/ba_map.h"
#include "solver/stacks/ep_memo.h"
#include "solver/stacks/stack_element.h"

namespace {

// A fully transparent colour; the silhouette's stroke is compared with it to show that the
// silhouette has no outline.
const Rgba kClear(0, 0, 0, 0);

// Puts the account profile and the settings back when the test ends, also
// when a check throws.
class ProfileAndSettingsGuard {
public:
    // Copies theAccountProfile and theSettings when built; the destructor assigns those copies
    // back, so a fixture's changes cannot reach later tests. Copying is deleted, so one guard
    // means exactly one restore.
    ProfileAndSettingsGuard() : profile_(theAccountProfile), settings_(theSettings) {}
    ~ProfileAndSettingsGuard() {
        theAccountProfile = profile_;
        theSettings = settings_;
    }
    ProfileAndSettingsGuard(const ProfileAndSettingsGuard&) = delete;
    ProfileAndSettingsGuard& operator=(const ProfileAndSettingsGuard&) = delete;

private:
    AccountProfile profile_;
    Settings settings_;
};

// Plain substring test; the label checks use it to look for the "_" of the stop prefix.
bool contains(const WStr& text, const WStr& part) { return text.find(part) != WStr::npos; }

// The loss of the boxes in a plain 10 x 10 x 10 container (no corner
// fittings, no door recess); the container types hold its one height only
// while the loss is taken.
SpaceLoss cubeLoss(const std::vector<Cuboid>& boxes) {
    // CtrSpecMasterGuard puts theCtrSpecMaster back when cubeLoss returns, so the single height 10
    // set on the next line does not outlive the call.
    CtrSpecMasterGuard guard;
    theCtrSpecMaster.heights = {10};
    SpaceModel m;
    m.spec.lx = 10;
    m.spec.lz = 10;
    m.spec.ly = 10;
    m.spec.lxDoor = 10;
    m.spec.lyDoor = 10;
    m.spec.lyNose = 10;
    // derive is called only after every dimension is set, so whatever it computes from them sees
    // the final values.
    m.spec.derive();
    uint32_t id = 1;
    // Ids start at 1 and rise per cuboid, so each box counts as a unit of its own and no two share
    // an id.
    for (const Cuboid& b : boxes) m.boxes[id++].push_back(SpaceUnitBox{b, 0});
    return m.lossTotals();
}

}  // namespace

std::vector<WStr> viz3dCargoLabels(CtrLoad& load) {
    const CtrSpec& spec = load.ctrSpec();
    // Same call as in testCtrLoadViz3dDenseGroupIndices; of the drawables, only kind kViz3dS8 is
    // cargo, so the corner pieces never appear among the labels.
    const Viz3dDrawables d = makeViz3dDrawables(load.viewCache, load, true, spec.topCornerBox(0), spec.topCornerBox(1));
    std::vector<WStr> labels;
    for (const Viz3dDrawable& x : d.list)
        if (x.kind == kViz3dS8) labels.push_back(x.cargo.label);
    return labels;
}

void testDrawCommandFactories() {
    const DrawCommand line = DrawCommand::line(PtF(1, 2), PtF(30, 40), Rgba(9, 8, 7, 6), 2.5f);
    unitTestCheck(line.type == kDrawLine && line.points.size() == 2 && line.points[0] == PtF(1, 2) &&
                      line.points[1] == PtF(30, 40),
                  "a line command should keep its two ends");
    unitTestCheck(line.stroke == Rgba(9, 8, 7, 6) && line.strokeWidth == 2.5f, "a line should keep stroke and width");
    unitTestCheck(!line.closed, "a line command should be open");

    // Both flag values are tried, so a factory that always closed, or never closed, its polygon
    // would fail.
    for (const bool closed : {true, false}) {
        const DrawCommand poly = DrawCommand::polygon({PtF(0, 0), PtF(10, 0), PtF(10, 10), PtF(0, 10)},
                                                      Rgba(1, 2, 3, 4), Rgba(5, 6, 7, 8), 0.5f, closed);
        unitTestCheck(poly.type == kDrawPolygon && poly.points.size() == 4, "a polygon should keep its corners");
        unitTestCheck(poly.fill == Rgba(1, 2, 3, 4) && poly.stroke == Rgba(5, 6, 7, 8) && poly.strokeWidth == 0.5f,
                      "a polygon should keep fill, stroke and width");
        unitTestCheck(poly.closed == closed, "a polygon should keep the closed flag it was given");
    }

    const DrawCommand text = DrawCommand::text(PtF(12, 34), u"A10", Rgba(10, 20, 30, 255), 9);
    unitTestCheck(text.type == kDrawText && text.anchor == PtF(12, 34) && text.content == u"A10",
                  "a text command should keep anchor and text");
    unitTestCheck(text.textColour == Rgba(10, 20, 30, 255) && text.fontSize == 9,
                  "a text command should keep colour and font size");
}

void testDrawCommandSpcStructure() {
    const Cuboid box(0, 0, 0, 100, 60, 40);
    const Proj3d proj = Proj3d::fit(800, 600, box, 45, 25);
    DrawCommands out;
    drawSpcBox(out, proj, box, Rgba(1, 2, 3, 4), Rgba(5, 6, 7, 8));
    // One silhouette plus the nine edges seen from outside; the loop below checks commands 1 to 9
    // as lines.
    unitTestCheck(out.size() == 10, "a box seen from outside should be ten commands");
    const DrawCommand& s = out[0];
    unitTestCheck(s.type == kDrawPolygon && s.points.size() == 6 && s.closed,
                  "the first command should be the closed six-point silhouette");
    unitTestCheck(s.fill == Rgba(1, 2, 3, 4) && s.stroke == kClear && s.strokeWidth == 0.0f,
                  "the silhouette should be filled without an outline");
    for (size_t i = 1; i < out.size(); ++i) {
        const DrawCommand& l = out[i];
        unitTestCheck(l.type == kDrawLine && l.points.size() == 2 && !l.closed,
                      "the nine edges should be open two-point lines");
        unitTestCheck(l.stroke == Rgba(5, 6, 7, 8) && l.strokeWidth == 1.0f,
                      "the edges should use the edge colour at width 1");
    }
}

void testCtrLoadViz3dDenseGroupIndices() {
    ProfileAndSettingsGuard guard;
    const BTopologyFixture f = makeBModelTestWorld();
    CtrLoad load;
    // Two blocks at offsets 0 and 1000, so the load has exactly two blocks for d.count to report.
    addDoubleBaseBlock(f, load, 0, std::nullopt);
    addDoubleBaseBlock(f, load, 1000, std::nullopt);
    const CtrSpec& spec = load.ctrSpec();
    const Viz3dDrawables d = makeViz3dDrawables(load.viewCache, load, true, spec.topCornerBox(0), spec.topCornerBox(1));
    unitTestCheck(d.count == 2, "a two-block load should report two blocks");
    int32_t last = -1;
    bool seen[2] = {false, false};
    bool nonCargo = false;
    for (const Viz3dDrawable& x : d.list) {
        if (x.kind != kViz3dS8) {
            unitTestCheck(x.groupIndex == -1, "a non-cargo drawable should have no group");
            nonCargo = true;
            continue;
        }
        const int32_t g = x.groupIndex;
        // The first cargo drawable must have group 0; each later one keeps the last group or goes
        // one higher. For two blocks the only sequence that passes is 0, ..., 0, 1, ..., 1; a jump
        // such as 0 to 2 fails here.
        unitTestCheck(last == -1 ? g == 0 : g == last || g == last + 1,
                      "group indexes should start at 0 and rise by one at each block");
        // This bound also keeps seen[g] inside its two entries.
        unitTestCheck(g >= 0 && g < 2, "group indexes should stay below the block count");
        seen[g] = true;
        last = g;
    }
    unitTestCheck(seen[0] && seen[1], "both blocks should be drawn");
    unitTestCheck(nonCargo, "the corner pieces should be drawn beside the cargo");
}

void testViz3dLabelsCarryTheStopOnMultiStopLoads() {
    ProfileAndSettingsGuard guard;
    const BTopologyFixture f = makeBModelTestWorld();
    CtrLoad load;
    load.ctr = Ctr(0, 26000000, 0);
    const uint32_t unit = makeJje(kJjeUe, static_cast<uint32_t>(f.jueBase));
    // A block of two of the same base unit; bindUaJa ties its units to article 0.
    Ba ba = makeTestBaFromB(B(theEpMemo.intern({unit, unit})));
    BTopologyFixture::bindUaJa(ba, 0);
    const uint32_t id = baMapInsert(load.baMap, ba);
    // A precondition of the fixture: with a single section the prefix checks below would prove
    // nothing.
    unitTestCheck(load.sectionCount() >= 2, "the 3D label fixture needs a multi-stop load");

    const std::vector<WStr> multi = viz3dCargoLabels(load);
    unitTestCheck(multi.size() == 2, "the fixture should draw both pallets");
    unitTestCheck(multi[0] != multi[1], "the two pallets belong to different stops, so their 3D labels must differ");
    for (const WStr& l : multi)
        unitTestCheck(contains(l, u"_"), "a multi-stop load must carry the stop prefix on every 3D box, as 2D does");

    // Moving every unit to section 0 turns the same load single-stop, so the two label lists
    // differ only in the stop.
    for (Ua& ua : load.baMap.at(id).layout.uas) ua.iSection = 0;
    const std::vector<WStr> single = viz3dCargoLabels(load);
    unitTestCheck(single.size() == multi.size(), "labelling must not change how many boxes are drawn");
    for (size_t i = 0; i < single.size(); ++i) {
        unitTestCheck(!contains(single[i], u"_"), "a single-stop load must carry no stop prefix, exactly as before");
        // An empty label is let through; any other single-stop label must appear inside its
        // multi-stop label, which is how the prefix is shown to be added rather than replacing the
        // text.
        unitTestCheck(single[i].empty() || contains(multi[i], single[i]),
                      "the stop is a prefix on the existing label, not a replacement");
    }
}

void testCtrLoad3dSpaceLossSimpleStack() {
    // The box is 5 x 10 x 6, so it occupies 300 of the 1000. The empty half beside it is 5 x 10 x
    // 10 = 500 of horizontal loss. The space above it is 5 x 10 x (10 - 6) = 200 of vertical loss.
    const SpaceLoss loss = cubeLoss({Cuboid(0, 0, 0, 5, 10, 6)});
    unitTestCheck(loss.usableVolume == 1000, "a 10 x 10 x 10 container should offer 1000 of usable volume");
    unitTestCheck(loss.occupiedVolume == 300, "one 5 x 10 x 6 box should occupy 300");
    unitTestCheck(loss.horizontalLoss == 500, "the empty half of the floor should lose 500 across the width");
    unitTestCheck(loss.verticalLoss == 200, "the space above the box should lose 200 in height");
}

void testCtrLoad3dSpaceLossBridgedGap() {
    // Each foot is 4 x 10 x 4 = 160 and the bridge 10 x 10 x 4 = 400, so together they occupy 720.
    // The gap between the feet is 2 x 10 x 4 = 80 of horizontal loss. The space above the bridge
    // is 10 x 10 x 2 = 200 of vertical loss.
    const SpaceLoss loss =
        cubeLoss({Cuboid(0, 0, 0, 4, 10, 4), Cuboid(6, 0, 0, 10, 10, 4), Cuboid(0, 0, 4, 10, 10, 8)});
    unitTestCheck(loss.usableVolume == 1000, "a 10 x 10 x 10 container should offer 1000 of usable volume");
    unitTestCheck(loss.occupiedVolume == 720, "two feet and a bridge should occupy 720");
    unitTestCheck(loss.horizontalLoss == 80, "the floor gap under the bridge should be a horizontal loss of 80");
    unitTestCheck(loss.verticalLoss == 200, "the space above the bridge should lose 200 in height");
}
