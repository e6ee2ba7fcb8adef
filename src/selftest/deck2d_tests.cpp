/*
 * Tests the 2-D deck packers, the Dnc floor plan's container-spec limit and the LkN floor-plan
 * qualification. The Brute2d tests compare the exact solve against full-deck areas and against
 * greedy placement. The qualification tests build one JSON dump of four blocks, edit copies of it
 * one field at a time and run qualifyRun on each copy, reading verdicts and lost-block records
 * from the report. checkWith appends that report to the thrown message, so a failure shows what
 * was read.
 */
#include "selftest/deck2d_tests.h"

#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/jn_list.h"
#include "masters/ctr_spec_master.h"
#include "selftest/test_worlds.h"
#include "selftest/unit_test_check.h"
#include "solver/deck2d/brute2d.h"
#include "solver/deck2d/two_d_algo.h"
#include "solver/rows/floor_plan_qualification.h"

using nlohmann::json;

namespace {

const Xz kPallet(1200, 1000);

// One deck type: the footprints it may use, one per orientation, and how many pieces are on hand.
std::vector<DeckType> oneType(std::vector<Xz> footprints, int32_t count) {
    return {DeckType{std::move(footprints), count}};
}

// A check whose message carries the report it read.
void checkWith(bool holds, const char* message, const json& report) {
    // The report's dump follows the message directly, so each message ends with ": ".
    if (!holds) throw std::runtime_error(std::string(message) + report.dump());
}

// A block covering x0 to x1 and z0 to z1 on the floor, with y, jb and orient 0, one unit and no
// sections.
json qualifyDumpBa(int iib, int jd, int x0, int z0, int x1, int z1) {
    json ba = json::object();
    ba["iib"] = iib;
    ba["x0"] = x0;
    ba["z0"] = z0;
    ba["x1"] = x1;
    ba["z1"] = z1;
    ba["y0"] = 0;
    ba["jb"] = 0;
    ba["jd"] = jd;
    ba["orient"] = 0;
    ba["nUa"] = 1;
    ba["iSections"] = json::array();
    return ba;
}

// The four-block plan on the 100 x 200 container with door frame and corner
// fittings: R1 and R3 stacked at the left wall, R2 beside them, R4 at the door.
json qualifyDump(const DppTestWorld& w) {
    // R1 (x 0 to 40, z 0 to 30) has R3 directly behind it at z 30 to 60, and R2, 60 by 40, fills x
    // 40 to 100. R4 spans x 15 to 55 and z 170 to 200, inside the 30 deep frame and right of the
    // 15 mm strip (dxDoor) at the X0 wall.
    json d = json::object();
    d["bas"] = json::array({qualifyDumpBa(1, w.jd40x30, 0, 0, 40, 30), qualifyDumpBa(2, w.jd60x40, 40, 0, 100, 40),
                            qualifyDumpBa(3, w.jd40x30, 0, 30, 40, 60), qualifyDumpBa(4, w.jd40x30, 15, 170, 55, 200)});
    d["ctrSpec"] = {{"jCtrSpec", w.jCtrSpec}, {"lx", 100},      {"lz", 200},       {"dxDoor", 15},
                    {"dzDoor", 30},           {"lxDoor", 70},   {"dxCorner", 10},  {"xClearanceReq", 0}};
    d["noseSection"] = nullptr;
    d["sectionCount"] = 1;
    d["qOrderCutValid"] = true;
    return d;
}

DppTestWorld qualifyWorld() { return makeDppTestWorld(100, 200, 70, 30, 10, 5, 20, 4); }

// A seeded nose border: 40 wide at protrudeZ beside a 60 wide dent at z 0, with the dent on the
// left.
json noseSection(int protrudeZ) {
    return {{"protrudeW", 40}, {"protrudeZ", protrudeZ}, {"dentW", 60}, {"dentZ", 0}, {"qDentAtRight", false}};
}

// True only when exactly one lost record exists, it names only iib, and it gives that reason.
bool singleLost(const json& search, int iib, const char* reason) {
    return search["lost"].size() == 1 && search["lost"][0]["iibs"] == json::array({iib}) &&
           search["lost"][0]["reason"] == reason;
}

}  // namespace

void testBrute2dPerfectGrid() {
    // Four 200 squares tile the 400 square deck exactly: 4 x 40000 = 160000.
    const Brute2dResult r = Brute2d::solve(Xz(400, 400), oneType({Xz(200, 200)}, 4), Brute2dOptions{0, 200000, 0});
    unitTestCheck(r.area == 160000, "Brute2d perfect grid fills deck");
    unitTestCheck(r.placements.size() == 4, "Brute2d perfect grid places 4 pieces");
    unitTestCheck(r.complete == 1, "Brute2d perfect grid completes in budget");
}

void testBrute2dPinwheelExact() {
    // Four 300 by 100 pieces, turnable, wound around one 200 square fill 400 by 400: 4 x 30000 +
    // 40000 = 160000. Options 0 and 1 pick the variants the messages call v1 and v2.
    const std::vector<DeckType> types = {DeckType{{Xz(300, 100), Xz(100, 300)}, 4}, DeckType{{Xz(200, 200)}, 1}};
    unitTestCheck(Brute2d::solve(Xz(400, 400), types, Brute2dOptions{0, 500000, 0}).area == 160000,
                  "Brute2d pinwheel v1 reaches perfect fill");
    unitTestCheck(Brute2d::solve(Xz(400, 400), types, Brute2dOptions{1, 500000, 0}).area == 160000,
                  "Brute2d pinwheel v2 reaches perfect fill");
}

void testBrute2dTeqlScaleDeck() {
    // Ten 400 by 300 pieces, 120000 each, are exactly the 1200 by 1000 deck; the exact result must
    // also be at least the greedy one.
    const std::vector<DeckType> types = oneType({Xz(400, 300), Xz(300, 400)}, 10);
    const Brute2dResult g = Brute2d::greedy(kPallet, types, 0, 0);
    const Brute2dResult r = Brute2d::solve(kPallet, types, Brute2dOptions{0, 200000, 0});
    unitTestCheck(r.area >= g.area, "Brute2d exact not worse than greedy");
    unitTestCheck(r.area == 1200000, "Brute2d TEQL-scale deck perfect fill");
    unitTestCheck(r.complete == 1, "Brute2d TEQL-scale deck completes in budget");
}

void testBrute2dCornerFirstOrder() {
    // Greedy puts the first piece at the X0Z0 corner and the second at the opposite corner, ending
    // at x 1200 and z 1000.
    const Brute2dResult g = Brute2d::greedy(kPallet, oneType({Xz(400, 300)}, 2), 0, 0);
    unitTestCheck(g.placements.size() == 2, "corner-first greedy places both pieces");
    unitTestCheck(g.placements[0].rect.x0 == 0 && g.placements[0].rect.z0 == 0, "first piece at X0Z0 deck corner");
    unitTestCheck(g.placements[1].rect.x1 == 1200 && g.placements[1].rect.z1 == 1000,
                  "second piece at X1Z1 deck corner");
}

void testBrute2dEnvelopeTieBreak() {
    // Both pieces fit (2 x 120000); of the equal-area layouts, the one whose envelope is the whole
    // 1200 by 1000 deck wins.
    const Brute2dResult r = Brute2d::solve(kPallet, oneType({Xz(400, 300)}, 2), Brute2dOptions{0, 200000, 0});
    unitTestCheck(r.area == 240000, "envelope tie-break keeps both pieces");
    unitTestCheck(r.env == 1200000, "tie broken toward full-deck envelope (opposite corners)");
}

void testDncFloorPlanUsesLastK7CtrSpecSlot() {
    const DppTestWorld w = makeDppTestWorld(100, 100, 100, 0, 0, 0, 0, 4);
    const CtrSpec base = theCtrSpecMaster.at(0);
    // Thirty copies of spec 0 with distinct sizes (lx 201 to 230) join it, so none matches the 120
    // square deck planned below.
    for (int i = 1; i <= 30; ++i) {
        CtrSpec s = base;
        s.jCtrSpec = i;
        s.lx = static_cast<Len>(200 + i);
        s.lz = static_cast<Len>(300 + i);
        s.lxDoor = static_cast<Len>(200 + i);
        s.derive();
        theCtrSpecMaster.specs.push_back(s);
    }
    // count is set by hand after the pushes, since push_back on specs alone does not update it.
    theCtrSpecMaster.count = static_cast<uint32_t>(theCtrSpecMaster.specs.size());
    unitTestCheck(theCtrSpecMaster.count == 31, "Dnc floor-plan boundary fixture should begin with 31 specs");
    const JnList* list = JnList::one(static_cast<uint32_t>(w.jd40x30), 1);
    TwoDOptions o;
    o.algo = kTwoDDpp;
    o.nodeCap = 200000;
    o.comboCap = 200000;
    o.keepPartial = 1;
    // Planning the 120 square deck adds one spec, index 31, bringing the master to 32.
    const TwoDResult p1 = run2dAlgo(Xz(120, 120), list, o);
    unitTestCheck(p1.allFit == 1, "Dnc floor plan should use the last representable container-spec slot");
    unitTestCheck(p1.extraction.jCtrSpec == 31, "the last Dnc floor-plan spec should receive index 31");
    unitTestCheck(theCtrSpecMaster.specs.size() == 32,
                  "Dnc floor-plan spec creation should reach, but not exceed, 32 specs");
    // A 121 square deck would need a 33rd spec, so the plan fits nothing and the master stays at
    // 32.
    const TwoDResult p2 = run2dAlgo(Xz(121, 121), list, o);
    unitTestCheck(p2.fit == 0 && p2.allFit == 0, "Dnc floor plan should refuse a synthetic spec beyond the 32-spec limit");
    unitTestCheck(theCtrSpecMaster.specs.size() == 32, "a refused Dnc floor-plan spec must not mutate the master");
}

// The unedited dump qualifies: the nose side reaches R1 to R3 as three rows in three nodes, the
// door side reaches R4 in one row, and the floor is the container's 100 by 200.
void testLkNQualifyReachable() {
    const DppTestWorld w = qualifyWorld();
    const json x = qualifyDump(w);
    json r;
    const bool ok = qualifyRun(x, false, r);
    checkWith(ok && r["verdict"] == true && r["nose"]["verdict"] == "reachable" && r["nose"]["nodes"] == 3 &&
                  r["nose"]["nRows"] == 3 && r["door"]["verdict"] == "reachable" && r["door"]["nRows"] == 1 &&
                  r["nose"]["lost"].empty() && r["door"]["lost"].empty() &&
                  r["floor"] == json{{"kind", "container"}, {"lx", 100}, {"lz", 200}},
              "Dump O should keep the reversed child frame and both sides: ", r);

    // With R1 gone, the seeded border (40 wide at z 30, over a dent at 0) leaves the space R1
    // covered taken, so R2 and R3 are reached in two nodes.
    json u = x;
    u["bas"].erase(0);
    u["noseSection"] = noseSection(30);
    const bool seeded = qualifyRun(u, false, r);
    checkWith(seeded && r["nose"]["verdict"] == "reachable" && r["nose"]["nodes"] == 2 && r["nose"]["lost"].empty() &&
                  r["door"]["lost"].empty(),
              "The seeded nose should reach its two rows in two nodes: ", r);

    // R4 now ends at z 190. Against the container it should rest 0 from the back wall but is saved
    // 10 away, so the door side fails; measured against the plan's own extents (lz 190), the same
    // plan qualifies.
    json p = x;
    p["bas"][3]["z0"] = 160;
    p["bas"][3]["z1"] = 190;
    json e;
    const bool okC = qualifyRun(p, false, r);
    const bool okE = qualifyRun(p, true, e);
    checkWith(!okC && r["verdict"] == false && r["door"]["verdict"] == "unreachable" &&
                  r["door"]["lost"].size() == 1 && r["door"]["lost"][0]["iibs"] == json::array({4}) &&
                  r["door"]["lost"][0]["reason"] == "restDiffers" && r["door"]["lost"][0]["restComputed"] == 0 &&
                  r["door"]["lost"][0]["restSaved"] == 10,
              "The container run should report R4's 10 mm rest difference: ", r);
    checkWith(okE && e["verdict"] == true && e["floor"] == json{{"kind", "planExtents"}, {"lx", 100}, {"lz", 190}} &&
                  e["nose"]["lost"].empty() && e["door"]["lost"].empty(),
              "The plan should qualify with its own depth: ", e);
}

void testLkNQualifyDivergences() {
    const DppTestWorld w = qualifyWorld();
    const json g = qualifyDump(w);
    json v;

    json h = g;
    // R3 moved to z 35 floats 5 above R1's end at 30, so its computed rest (30) differs from the
    // saved one (35).
    h["bas"][2]["z0"] = 35;
    h["bas"][2]["z1"] = 65;
    unitTestCheck(!qualifyRun(h, false, v), "Hovering R3 should not qualify");
    checkWith(v["nose"]["verdict"] == "unreachable" && singleLost(v["nose"], 3, "restDiffers") &&
                  v["nose"]["lost"][0]["restComputed"] == 30 && v["nose"]["lost"][0]["restSaved"] == 35,
              "R3 should expose its strict rest, 30 against 35: ", v);

    h = g;
    // Shifted to x 5 while still hovering, R3 stands on no anchor, and that is the single reason
    // recorded.
    h["bas"][2]["x0"] = 5;
    h["bas"][2]["x1"] = 45;
    h["bas"][2]["z0"] = 40;
    h["bas"][2]["z1"] = 70;
    unitTestCheck(!qualifyRun(h, false, v), "R3 away from an anchor should not qualify");
    checkWith(v["nose"]["verdict"] == "unreachable" && singleLost(v["nose"], 3, "notAnAnchor"),
              "R3 at x=5 should be off every anchor: ", v);

    h = g;
    // Only R1 and R4 remain. The border seeded at z 150 puts R1 at 150 to 180, across the frame's
    // start at 170, so the kernel rejects that row.
    h["bas"] = json::array({g["bas"][0], g["bas"][3]});
    h["bas"][0]["z0"] = 150;
    h["bas"][0]["z1"] = 180;
    h["bas"][1]["x0"] = 45;
    h["bas"][1]["x1"] = 85;
    h["noseSection"] = noseSection(150);
    unitTestCheck(!qualifyRun(h, false, v), "The row crossing the door frame should not qualify");
    checkWith(v["nose"]["verdict"] == "unreachable" && singleLost(v["nose"], 1, "rejected"),
              "The seeded row should expose the kernel's door-frame rejection: ", v);

    h = g;
    // R2 keeps its 60 by 40 rectangle but is given the 40 by 30 id, so the kernel's row no longer
    // matches it.
    h["bas"][1]["jd"] = w.jd40x30;
    unitTestCheck(!qualifyRun(h, false, v), "R2 with the wrong D should not qualify");
    checkWith(v["verdict"] == "rowGeometry" && v["row"]["iibs"] == json::array({2}),
              "R2's saved rectangle should differ from its 40 by 30 kernel row: ", v);

    h = g;
    // A copy of R1 under iib 5 covers the same rectangle, and the report names both blocks, the
    // lower iib first.
    json dup = g["bas"][0];
    dup["iib"] = 5;
    h["bas"].push_back(dup);
    unitTestCheck(!qualifyRun(h, false, v), "Overlapping floor blocks should not qualify");
    checkWith(v["verdict"] == "overlap" && v["blocks"][0]["iib"] == 1 && v["blocks"][1]["iib"] == 5,
              "The report should identify both overlapping blocks: ", v);
}
