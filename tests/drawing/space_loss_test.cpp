/*
 * Tests the space-loss accounting of a container load and the floor-gap marks drawn from it.
 * SpaceModel::lossTotals splits the usable volume into occupied volume, horizontal loss and
 * vertical loss, and each case checks that the three add back up to the usable volume. The mark
 * tests build a FloorGapModel from box footprints and door recesses. They check its cut lines and
 * the rectangles that lossMarksOfMode gives for modes 0 to 3, including how the xGap and zGap
 * minima drop narrow or shallow marks.
 */
#include "drawing/space_loss.h"

#include <gtest/gtest.h>

#include "masters/ctr_spec_master.h"
#include "support/scoped_state.h"

namespace {

// A plain container w wide, l long and h high, without corner fittings; a
// door-frame recess b wide and c deep at each side of the door end when both
// are positive. The height list holds h only.
CtrSpec plainSpec(int16_t w, int16_t l, int16_t h, int16_t b = 0, int16_t c = 0) {
    CtrSpec s;
    s.lx = w;
    s.lz = l;
    s.ly = h;
    // The door opening is narrowed by b on each side; for example, plainSpec(10, 10, 10, 2, 3) has
    // a door 6 wide with recesses 3 deep.
    s.lxDoor = static_cast<int16_t>(w - 2 * b);
    s.lyDoor = h;
    s.lyNose = h;
    s.dzDoor = c;
    s.derive();
    return s;
}

class SpaceLossTest : public ::testing::Test {
protected:
    // Restores theCtrSpecMaster.heights when each test ends, because model() overwrites that
    // global list.
    ScopedRestore<std::vector<Len>> heights_{theCtrSpecMaster.heights};

    // Gives each box its own unit id, counting from 1, and sets the global height list to the
    // container height alone.
    SpaceModel model(const CtrSpec& spec, const std::vector<Cuboid>& boxes) {
        theCtrSpecMaster.heights = {spec.ly};
        SpaceModel m;
        m.spec = spec;
        uint32_t id = 1;
        for (const Cuboid& b : boxes) m.boxes[id++].push_back(SpaceUnitBox{b, 0});
        return m;
    }
};

TEST_F(SpaceLossTest, TotalsSplitUsableVolumeIntoOccupiedHorizontalAndVertical) {
    struct Case {
        const char* what;
        std::vector<Cuboid> boxes;  // (x0, z0, y0, x1, z1, y1)
        SpaceLoss expected;         // usable, occupied, horizontal, vertical
    };
    // On the 10 x 10 x 10 container of 1000, the first case works out as follows. The box fills 5
    // x 10 x 6 = 300, the free half of the floor 5 x 10 x 10 = 500 is horizontal loss, and the 5 x
    // 10 x 4 = 200 above the box is vertical loss. In the bridge case, the boxes fill 160 + 160 +
    // 400 = 720, the gap under the bridge is 2 x 10 x 4 = 80 and the space above is 10 x 10 x 2 =
    // 200.
    const Case cases[] = {
        {"one box half the width, 6 high", {Cuboid(0, 0, 0, 5, 10, 6)}, {1000, 300, 500, 200}},
        {"a bridge over two boxes with a 2 wide floor gap between",
         {Cuboid(0, 0, 0, 4, 10, 4), Cuboid(6, 0, 0, 10, 10, 4), Cuboid(0, 0, 4, 10, 10, 8)},
         {1000, 720, 80, 200}},
        {"empty container", {}, {1000, 0, 1000, 0}},
        {"boxes overlapping in height count once, cut at the usable height",
         {Cuboid(0, 0, 0, 10, 10, 5), Cuboid(0, 0, 3, 10, 10, 12)},
         {1000, 1000, 0, 0}},
        {"touching stacked boxes merge; the space above is vertical loss",
         {Cuboid(0, 0, 0, 10, 10, 4), Cuboid(0, 0, 4, 10, 10, 6)},
         {1000, 600, 0, 400}},
        {"a box hanging in the air leaves a horizontal gap below and vertical above",
         {Cuboid(0, 0, 2, 10, 10, 5)},
         {1000, 300, 200, 500}},
        {"two boxes stacked with a gap: the gap is vertical loss",
         {Cuboid(0, 0, 0, 10, 10, 2), Cuboid(0, 0, 5, 10, 10, 7)},
         {1000, 400, 0, 600}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SpaceLoss loss = model(plainSpec(10, 10, 10), c.boxes).lossTotals();
        EXPECT_EQ(loss, c.expected);
        // The split must always account for the whole usable volume.
        EXPECT_EQ(loss.usableVolume, loss.occupiedVolume + loss.horizontalLoss + loss.verticalLoss);
    }
}

TEST_F(SpaceLossTest, DoorRecessesAreNotUsableAndFillsDoNotOccupy) {
    // Recesses 2 wide and 3 deep: 1000 - 2 * (2 * 3 * 10) = 880.
    SpaceModel m = model(plainSpec(10, 10, 10, 2, 3), {});
    // A fill spanning the whole container still leaves everything as horizontal loss rather than
    // occupied volume.
    m.fills[1].push_back(DunnagePlacement{0, 5, Cuboid(0, 0, 0, 10, 10, 10)});
    EXPECT_EQ(m.lossTotals(), (SpaceLoss{880, 0, 880, 0}));
}

TEST_F(SpaceLossTest, VolumesOfALargeContainerDoNotOverflow) {
    // 2352 x 12032 x 2698 mm: one cell of 28,299,264 mm² times 2698 mm.
    const SpaceLoss loss = model(plainSpec(2352, 12032, 2698), {}).lossTotals();
    // 76,351,414,272 lies far beyond the 32-bit range, so the totals must be carried in 64 bits.
    EXPECT_EQ(loss.usableVolume, int64_t{76351414272});
    EXPECT_EQ(loss.horizontalLoss, int64_t{76351414272});
    // The box fills exactly half the height, 1349 of 2698, so occupied volume and vertical loss
    // are each half of the usable volume.
    const SpaceLoss half = model(plainSpec(2352, 12032, 2698), {Cuboid(0, 0, 0, 2352, 12032, 1349)}).lossTotals();
    EXPECT_EQ(half.occupiedVolume, int64_t{38175707136});
    EXPECT_EQ(half.verticalLoss, int64_t{38175707136});
}

// ---- Loss marks ----------------------------------------------------------------

FloorGapModel floor(int16_t w, int16_t l, int16_t b, int16_t c, std::vector<Rect4> footprints) {
    FloorGapModel m(w, l, b, c);
    uint32_t id = 1;
    // Footprints are keyed by ids counting from 1, one id per rectangle.
    for (const Rect4& f : footprints) m.footprints[id++] = f;
    return m;
}

TEST(LossMarks, CutLinesTakeTheDoorEdgesAndFootprintEdgesOnce) {
    // The x cuts are 0 and 10 from the walls, 2 and 8 from the recess sides, and 4 from the first
    // footprint; 2 and 8 from the second footprint are not repeated. The z cuts are 5 from the
    // footprints and 7 where the 3-deep recess starts at the door end z = 10.
    const auto [xs, zs] = floor(10, 10, 2, 3, {Rect4(0, 0, 4, 5), Rect4(2, 5, 8, 10)}).cutLines();
    EXPECT_EQ(xs, (std::vector<int16_t>{0, 2, 4, 8, 10}));
    EXPECT_EQ(zs, (std::vector<int16_t>{0, 5, 7, 10}));
}

TEST(LossMarks, EveryModeOnItsLayout) {
    using Marks = std::vector<Rect4>;
    // "equal": the free part is x 4..10 over the whole length, cut at z 5.
    // "step": x 4..10 in the first half, x 6..10 in the second.
    const FloorGapModel equal = floor(10, 10, 0, 0, {Rect4(0, 0, 4, 5), Rect4(0, 5, 4, 10)});
    const FloorGapModel step = floor(10, 10, 0, 0, {Rect4(0, 0, 4, 5), Rect4(0, 5, 6, 10)});
    const FloorGapModel empty = floor(10, 10, 0, 0, {});
    const FloorGapModel recessed = floor(10, 10, 2, 3, {});
    struct Case {
        const char* what;
        const FloorGapModel* model;
        uint8_t mode;
        int16_t xGap, zGap;
        Marks expected;
    };
    // The case names give the modes: 0 maximal, 1 largest first, 2 row strips, 3 column strips.
    // xGap and zGap drop marks that are too narrow or too shallow. For example, with zGap 6 the
    // maximal mark x 4..10, z 0..5 is only 5 deep and goes.
    const Case cases[] = {
        {"empty, no recess", &empty, 0, 0, 0, {Rect4(0, 0, 10, 10)}},
        {"empty with recesses", &recessed, 0, 0, 0, {Rect4(0, 0, 10, 7), Rect4(2, 0, 8, 10)}},
        {"mode above 3 is mode 0", &recessed, 9, 0, 0, {Rect4(0, 0, 10, 7), Rect4(2, 0, 8, 10)}},
        {"maximal, step", &step, 0, 0, 0, {Rect4(4, 0, 10, 5), Rect4(6, 0, 10, 10)}},
        {"maximal, step, zGap 6", &step, 0, 0, 6, {Rect4(6, 0, 10, 10)}},
        {"largest first, step", &step, 1, 0, 0, {Rect4(6, 0, 10, 10), Rect4(4, 0, 6, 5)}},
        {"largest first, step, xGap 5", &step, 1, 5, 0, {Rect4(4, 0, 10, 5)}},
        {"row strips merge equal strips", &equal, 2, 0, 0, {Rect4(4, 0, 10, 10)}},
        {"row strips keep unequal strips", &step, 2, 0, 0, {Rect4(4, 0, 10, 5), Rect4(6, 5, 10, 10)}},
        {"row strips drop narrow runs", &step, 2, 5, 0, {Rect4(4, 0, 10, 5)}},
        {"row strips drop shallow strips", &step, 2, 0, 6, {}},
        {"column strips, equal", &equal, 3, 0, 0, {Rect4(4, 0, 10, 10)}},
        {"column strips, step", &step, 3, 0, 0, {Rect4(4, 0, 6, 5), Rect4(6, 0, 10, 10)}},
        {"column strips with recesses", &recessed, 3, 0, 0,
         {Rect4(0, 0, 2, 7), Rect4(2, 0, 8, 10), Rect4(8, 0, 10, 7)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(lossMarksOfMode(*c.model, c.mode, c.xGap, c.zGap), c.expected);
    }
}

TEST(LossMarks, GapsLargerThanTheFloorGiveNoMarkInAnyMode) {
    const FloorGapModel m = floor(10, 10, 2, 3, {Rect4(0, 0, 4, 5)});
    for (uint8_t mode = 0; mode < 4; ++mode) {
        SCOPED_TRACE(static_cast<int>(mode));
        // A gap of 11 is wider or deeper than the whole 10 by 10 floor, so no mark can meet it.
        EXPECT_TRUE(lossMarksOfMode(m, mode, 11, 0).empty());
        EXPECT_TRUE(lossMarksOfMode(m, mode, 0, 11).empty());
    }
}

TEST(LossMarks, MaximalMarksAreFreeAndInsideNoOtherMark) {
    // A scattered floor: every mark must be free of footprints and recesses,
    // and no mark may lie inside another.
    const FloorGapModel m =
        floor(100, 100, 10, 20, {Rect4(0, 0, 30, 40), Rect4(50, 10, 70, 60), Rect4(20, 70, 60, 80), Rect4(80, 0, 100, 30)});
    const std::vector<Rect4> marks = lossMarksMaximal(m, 0, 0);
    ASSERT_FALSE(marks.empty());
    for (size_t i = 0; i < marks.size(); ++i) {
        EXPECT_TRUE(qRectInFreeRegion(m.region, marks[i]));
        for (const auto& [id, f] : m.footprints) EXPECT_FALSE(marks[i].overlaps(f));
        for (size_t k = 0; k < marks.size(); ++k) {
            if (k != i) {
                EXPECT_FALSE(marks[i].within(marks[k]));
            }
        }
    }
    // The free band along the far wall from the nose to the door recess.
    EXPECT_NE(std::find(marks.begin(), marks.end(), Rect4(70, 30, 100, 80)), marks.end());
}

}  // namespace
