/*
 * Tests the Quant length quantiser and the three-axis QuantGrid built on it. A Quant keeps sorted
 * stops up to its cap, plus a table jsByL that gives, for each length from 0 to cap, the index of
 * the stop it snaps to. fromSeeds builds the stops from every length reachable as a sum of
 * positive seeds, and thins them when more than 3000 are reachable. A QuantGrid holds x, z and y
 * quantisers whose stop counts fix countX, countY and countXY, and it grows in whole z layers.
 * Both types write little-endian streams, and their reads leave the object untouched when any
 * field breaks the layout's rules.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sstream>

#include "core/binary_io.h"
#include "solver/recipes/quant.h"

namespace {

// Copies the stops so that whole vectors can be compared in one EXPECT_EQ.
std::vector<int16_t> stopsOf(const Quant& q) { return q.stops; }

TEST(Quant, StopsFromSeeds) {
    // Sums of 100 and 150 up to 300 give 0, 100, 150, 200, 250 and 300, because 250 is 100 + 150
    // and 50 is never reached.
    const Quant q = Quant::fromSeeds({100, 150}, 300);
    EXPECT_EQ(stopsOf(q), (std::vector<int16_t>{0, 100, 150, 200, 250, 300}));
    // Length 50 lies below stop 100, so it falls to stop index 0. In the same way, 299 falls to
    // index 4, which is stop 250.
    EXPECT_EQ(q.toJ(50), 0);
    EXPECT_EQ(q.toJ(150), 2);
    EXPECT_EQ(q.toJ(299), 4);
    EXPECT_EQ(q.snap(299), 250);
    // The table has one entry per length from 0 to the cap, so a cap of 300 gives 301 entries.
    EXPECT_EQ(q.jsByL.size(), 301u);
    // With no seeds only length 0 is reachable, so every length up to the cap snaps to 0.
    EXPECT_EQ(stopsOf(Quant::fromSeeds({}, 500)), (std::vector<int16_t>{0}));
    EXPECT_EQ(Quant::fromSeeds({}, 500).snap(499), 0);
    // A seed above the cap adds no stop.
    EXPECT_EQ(stopsOf(Quant::fromSeeds({600}, 500)), (std::vector<int16_t>{0}));
    // 16000 + 16000 lands exactly on a cap of 32000, near the top of the int16 range.
    EXPECT_EQ(stopsOf(Quant::fromSeeds({16000}, 32000)), (std::vector<int16_t>{0, 16000, 32000}));
    // Repeated seeds count once. 1300 is no sum of 400 and 600, so the last stop is 1200 and not
    // the cap.
    EXPECT_EQ(stopsOf(Quant::fromSeeds({400, 400, 600}, 1300)), (std::vector<int16_t>{0, 400, 600, 800, 1000, 1200}));
}

TEST(Quant, ManyReachableLengthsAreThinned) {
    // Seeds 7 and 11 reach every length from 60 on, so far more than 3000 of the 17301 lengths are
    // reachable. By the plain sweep the gap is then max(17300 / 2000, 2) = 8.
    const Quant q = Quant::fromSeeds({7, 11}, 17300);
    ASSERT_GT(q.stops.size(), 100u);
    EXPECT_EQ(q.stops[0], 0);
    // After thinning, no two kept stops lie closer than the gap of 8.
    for (size_t i = 1; i < q.stops.size(); ++i) EXPECT_GE(q.stops[i] - q.stops[i - 1], 8) << i;
    // With a gap of 8 over 0..17300, there can be at most 17300 / 8 + 1 stops.
    EXPECT_LE(q.stops.size(), 17300u / 8 + 1);
    // At most 3000 reachable lengths are all kept.
    const Quant few = Quant::fromSeeds({1}, 2999);
    EXPECT_EQ(few.stops.size(), 3000u);
    // Cap 3000 makes 3001 lengths reachable, one past the limit. The gap becomes max(3000 / 2000,
    // 2) = 2, which keeps 0, 2, ..., 3000.
    const Quant many = Quant::fromSeeds({1}, 3000);
    EXPECT_EQ(many.stops.size(), 1501u);  // gap 2
}

// The stops of a set of seeds the plain way: one flag per length, each seed
// swept upward, then the marked lengths kept a gap apart (beyond 3000 of
// them), then every length's stop.
Quant plainQuant(const std::vector<int16_t>& seeds, int16_t cap) {
    // One reach flag per length from 0 to cap. Length 0 is always reachable, so it is always the
    // first stop.
    std::vector<uint8_t> reach(static_cast<size_t>(cap) + 1, 0);
    reach[0] = 1;
    for (const int16_t seed : seeds)
        for (int length = seed; seed > 0 && length <= cap; ++length)
            if (reach[static_cast<size_t>(length - seed)]) reach[static_cast<size_t>(length)] = 1;
    size_t marked = 0;
    for (const uint8_t r : reach) marked += r;
    // Thinning only starts past 3000 reachable lengths. For cap 17300 the gap is 8, and for cap
    // 3000 it is 2.
    const int gap = marked > 3000 ? std::max(cap / 2000, 2) : 1;
    std::vector<int16_t> stops;
    // Starting at -gap means length 0 always passes the gap test.
    int lastKept = -gap;
    // Greedy keep: a reachable length becomes a stop only when it is at least gap past the last
    // kept stop.
    for (int length = 0; length <= cap; ++length)
        if (reach[static_cast<size_t>(length)] && length - lastKept >= gap) {
            stops.push_back(static_cast<int16_t>(length));
            lastKept = length;
        }
    Quant q;
    q.cap = cap;
    q.stops = stops;
    q.jsByL.assign(static_cast<size_t>(cap) + 1, 0);
    // Each stop owns the lengths from itself up to one below the next stop. The last stop owns
    // everything up to the cap.
    for (size_t i = 0; i < stops.size(); ++i)
        for (int length = stops[i]; length <= (i + 1 < stops.size() ? stops[i + 1] - 1 : cap); ++length)
            q.jsByL[static_cast<size_t>(length)] = static_cast<uint16_t>(i);
    return q;
}

// Seeds of box sides and carton footprints, repeated, out of order, past the
// cap or not positive; caps on and around word boundaries of the builder.
TEST(Quant, StopsFromSeedsMatchThePlainSweep) {
    // The seed sets include empty, repeated, unordered, zero, negative and above-cap seeds.
    const std::vector<std::vector<int16_t>> seedSets = {
        {},          {1},          {7, 11},         {30, 25},        {25, 30, 25, 30}, {600, 400},
        {310, 230},  {1037, 563},  {63, 64, 65},    {120, 20, 57},   {0, -5, 40},      {3000, 17300},
        {127, 128},  {4000, 9000}, {101, 80, 61},   {2, 3}};
    for (const int16_t cap : {int16_t{0}, int16_t{1}, int16_t{63}, int16_t{64}, int16_t{65}, int16_t{127},
                              int16_t{2650}, int16_t{3000}, int16_t{3200}, int16_t{17300}, int16_t{32000}}) {
        for (const std::vector<int16_t>& seeds : seedSets) {
            const Quant q = Quant::fromSeeds(seeds, cap);
            // ASSERT stops at the first mismatch. The whole Quant is compared: cap, stops and
            // table.
            ASSERT_EQ(q, plainQuant(seeds, cap)) << "cap " << cap << " seeds " << testing::PrintToString(seeds);
        }
    }
}

TEST(Quant, ExplicitStops) {
    const Quant q = Quant::fromStops({0, 800, 1000, 1200}, 1200);
    // With stop 0 present, 750 snaps down to it. Lengths snap to the greatest stop not above them.
    EXPECT_EQ(q.snap(750), 0);
    EXPECT_EQ(q.snap(800), 800);
    EXPECT_EQ(q.snap(900), 800);
    EXPECT_EQ(q.snap(1000), 1000);
    EXPECT_EQ(q.snap(1100), 1000);
    EXPECT_EQ(q.snap(1200), 1200);
    const Quant noZero = Quant::fromStops({800, 1000, 1200}, 1200);
    // Without a stop at 0, lengths below the first stop map to that first stop, so 750 gives 800.
    EXPECT_EQ(noZero.snap(750), 800);
    Quant moved = q;
    // setStops rebuilds the table for the cap the copy already had. 1100 now snaps to 600, and the
    // table still has 1201 entries.
    moved.setStops({0, 600});
    EXPECT_EQ(moved.snap(1100), 600);
    EXPECT_EQ(moved.jsByL.size(), 1201u);
}

std::string bytesOf(const Quant& q) {
    std::ostringstream out(std::ios::binary);
    q.write(out);
    return out.str();
}

TEST(Quant, WritesItsLayoutAndReadsItBack) {
    const Quant q = Quant::fromSeeds({4, 6}, 10);
    const std::string bytes = bytesOf(q);
    // The layout is: 2 bytes cap, 4 bytes stop count, 2 bytes per stop, 4 bytes table length, then
    // 2 bytes per table entry for lengths 0 to 10.
    ASSERT_EQ(bytes.size(), 2u + 4u + 2u * q.stops.size() + 4u + 2u * 11u);
    EXPECT_EQ(bytes.substr(0, 6), std::string("\x0a\x00\x05\x00\x00\x00", 6));  // cap 10, stops 0 4 6 8 10
    std::istringstream in(bytes, std::ios::binary);
    Quant back;
    back.read(in);
    // A successful read leaves the stream good.
    EXPECT_TRUE(in);
    EXPECT_EQ(back, q);
}

// A quantiser stream built field by field, to damage one field at a time.
std::string quantBytes(int16_t cap, const std::vector<int16_t>& stops, const std::vector<uint16_t>& table,
                       uint32_t tableLength) {
    // Fields are written exactly as given, and the table length is independent of the table's real
    // size, so each field can be made inconsistent on its own.
    std::ostringstream out(std::ios::binary);
    binio::writeLE(out, cap);
    binio::writeLE(out, static_cast<uint32_t>(stops.size()));
    binio::writeLEValues(out, stops);
    binio::writeLE(out, tableLength);
    binio::writeLEValues(out, table);
    return out.str();
}

TEST(Quant, ReadRefusesWhatBreaksTheInvariants) {
    // For stops {0, 10} with cap 10, lengths 0 to 9 map to stop index 0 and length 10 maps to
    // index 1.
    const std::vector<uint16_t> good(11, 0);
    std::vector<uint16_t> table = good;
    for (int l = 10; l <= 10; ++l) table[static_cast<size_t>(l)] = 1;
    std::vector<uint16_t> bad99 = table;
    // Only two stops exist, so 99 is an index past the stop list.
    bad99[3] = 99;
    std::vector<uint16_t> behind = table;
    behind[9] = 1;  // stop 10 is above length 9
    std::vector<uint16_t> ahead = table;
    ahead[10] = 0;  // the next stop 10 is not above length 10
    struct Case {
        std::string bytes;
        bool ok;
    };
    // The first case is the valid stream. Each later one breaks exactly one rule: a table entry,
    // the table length, the cap, the stop list, or the stream's length.
    const Case cases[] = {
        {quantBytes(10, {0, 10}, table, 11), true},
        {quantBytes(10, {0, 10}, bad99, 11), false},
        {quantBytes(10, {0, 10}, behind, 11), false},
        {quantBytes(10, {0, 10}, ahead, 11), false},
        {quantBytes(10, {0, 10}, table, 10).substr(0, 14), false},  // one short: refused before the table
        {quantBytes(-1, {0}, {}, 0), false},
        {quantBytes(10, {}, table, 11), false},
        {quantBytes(10, {5, 10}, table, 11), false},
        {quantBytes(10, {0, 10, 10}, table, 11), false},
        {quantBytes(10, {0, 11}, table, 11), false},
        {quantBytes(2, {0, 1, 2, 2}, {0, 1, 2}, 3), false},         // more stops than lengths
        {quantBytes(10, {0, 10}, table, 11).substr(0, 20), false},  // stream ends early
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        std::istringstream in(cases[i].bytes, std::ios::binary);
        // Starting from a valid quantiser that differs from the streamed one shows whether a
        // refused read changed anything.
        Quant q = Quant::fromStops({0}, 3);
        const Quant before = q;
        q.read(in);
        EXPECT_EQ(static_cast<bool>(in), cases[i].ok) << "case " << i;
        if (!cases[i].ok) {
            // A refused read must leave every field as it was, not a partly read object.
            EXPECT_EQ(q, before) << "case " << i;
        }
    }
}

// Where a refused read stopped: the stream's position once its failure is cleared.
std::streamoff stoppedAt(std::istringstream& in) {
    // tellg reports -1 on a failed stream, so the failure bits are cleared first.
    in.clear();
    return static_cast<std::streamoff>(in.tellg());
}

TEST(Quant, ReadRefusesAShortTableLengthBeforeTheTable) {
    // cap 10, stops 0 and 10, a table length of 10 (one short) followed by a
    // whole table: the read stops right after the length field.
    std::vector<uint16_t> table(11, 0);
    table[10] = 1;
    std::istringstream in(quantBytes(10, {0, 10}, table, 10), std::ios::binary);
    Quant q = Quant::fromStops({0}, 3);
    const Quant before = q;
    q.read(in);
    EXPECT_TRUE(in.fail());
    EXPECT_EQ(q, before);
    // The read stopped after the cap (2 bytes), stop count (4), two stops (4) and table length
    // (4), which is 14 bytes.
    EXPECT_EQ(stoppedAt(in), 2 + 4 + 2 * 2 + 4);
}

QuantGrid sampleGrid() {
    // The quantisers are x (seeds 500 and 700, cap 2650), z (seed 1000, cap 17300) and y (seed
    // 300, cap 3200), in that order.
    return QuantGrid(Quant::fromSeeds({500, 700}, 2650), Quant::fromSeeds({1000}, 17300),
                     Quant::fromSeeds({300}, 3200));
}

TEST(QuantGrid, CountsAndCells) {
    QuantGrid g = sampleGrid();
    EXPECT_EQ(g.countX, g.q0.stops.size());
    // y stops go 0, 300, ..., 3000. The next one, 3300, would pass the cap of 3200.
    EXPECT_EQ(g.countY, 11u);  // 0, 300, ..., 3000
    EXPECT_EQ(g.countXY, g.countX * g.countY);
    // A new grid has no z layers and so no cells until it is grown.
    EXPECT_EQ(g.layersZ, 0);
    EXPECT_EQ(g.cells, 0u);
    // The order is x, z, y. 1250 snaps to x stop 1200 (700 + 500), 2500 to z stop 2000, and 950 to
    // y stop 900.
    const Xzy size(1250, 2500, 950);
    const uint32_t cell = g.cellIndex(size);
    const QuantIndices i = g.indicesOf(cell);
    EXPECT_EQ(i, g.classesOf(size));
    EXPECT_EQ(g.sizeOf(i), Xzy(1200, 2000, 900));
    EXPECT_EQ(g.cellOf(i.x, i.z, i.y), cell);
    EXPECT_EQ(g.cellOfClasses(i), cell);
    EXPECT_EQ(g.cellOf(size), cell);
    // One z step moves to the next z stop, 3000, which is also where 3500 snaps.
    EXPECT_EQ(g.stepZ(cell, 1), g.cellIndex(Xzy(1250, 3500, 950)));
    EXPECT_EQ(g.indicesOf(g.stepX(cell, 1)).x, i.x + 1);
    // quant(1) hands back the z quantiser itself, not a copy.
    EXPECT_EQ(&g.quant(1), &g.q1);
}

TEST(QuantGrid, GrowsByWholeLayers) {
    QuantGrid g = sampleGrid();
    // z stops 0, 1000 and 2000 cover 2500, so three layers are added.
    EXPECT_TRUE(g.grow(2500));
    EXPECT_EQ(g.layersZ, 3);
    EXPECT_EQ(g.cells, 3 * g.countXY);
    // grow returns false when no layer is added, and the cell count stays the same.
    EXPECT_FALSE(g.grow(1999));
    // 2999 still snaps to z stop 2000, which is already held. 3000 needs the fourth layer.
    EXPECT_FALSE(g.growToZ(2999));
    EXPECT_EQ(g.cells, 3 * g.countXY);
    EXPECT_TRUE(g.growToZ(3000));
    EXPECT_EQ(g.layersZ, 4);
}

// The 18-byte head is countX and countY (4 bytes each), layersZ (2 bytes), then countXY and cells
// (4 bytes each), followed by the three quantisers.
TEST(QuantGrid, WritesAnd18ByteHeadAndReadsItBack) {
    QuantGrid g = sampleGrid();
    g.grow(5000);
    std::ostringstream out(std::ios::binary);
    g.write(out);
    const std::string bytes = out.str();
    uint16_t layers = 0;
    // layersZ sits at byte 8, after the two 4-byte counts.
    std::memcpy(&layers, bytes.data() + 8, 2);
    EXPECT_EQ(layers, g.layersZ);
    std::istringstream in(bytes, std::ios::binary);
    QuantGrid back;
    back.read(in);
    EXPECT_TRUE(in);
    EXPECT_EQ(back, g);
}

TEST(QuantGrid, ReadRefusesAHeadWhoseProductsDoNotHold) {
    // Damage 0 gives countXY 13 where 3 × 4 = 12. Damage 1 gives cells 25 where 12 × 2 = 24.
    for (int damage : {0, 1}) {
        std::ostringstream out(std::ios::binary);
        binio::writeLE<uint32_t>(out, 3);
        binio::writeLE<uint32_t>(out, 4);
        binio::writeLE<uint16_t>(out, 2);
        binio::writeLE<uint32_t>(out, damage == 0 ? 13 : 12);
        binio::writeLE<uint32_t>(out, damage == 1 ? 25 : 26);
        sampleGrid().q0.write(out);
        std::istringstream in(out.str(), std::ios::binary);
        QuantGrid g = sampleGrid();
        const QuantGrid before = g;
        g.read(in);
        EXPECT_FALSE(in) << damage;
        EXPECT_EQ(g, before) << damage;
        // 18 is the size of the head, so the read stopped before the x quantiser.
        EXPECT_EQ(stoppedAt(in), 18) << "no quantiser is read after a refused head";
    }
}

TEST(QuantGrid, ReadStopsAtTheFirstQuantiserThatFails) {
    // A good head and x quantiser, then a z quantiser whose cap is negative:
    // the read stops after that cap, and the y quantiser is never looked at.
    const QuantGrid sample = sampleGrid();
    std::ostringstream out(std::ios::binary);
    binio::writeLE(out, sample.countX);
    binio::writeLE(out, sample.countY);
    // The head has zero layers and zero cells, so its products hold.
    binio::writeLE(out, uint16_t{0});
    binio::writeLE(out, sample.countXY);
    binio::writeLE(out, uint32_t{0});
    sample.q0.write(out);
    // zAt is the stream offset where the z quantiser begins.
    const std::streamoff zAt = static_cast<std::streamoff>(out.tellp());
    out << quantBytes(-1, {0}, {0}, 1);
    sample.q2.write(out);
    std::istringstream in(out.str(), std::ios::binary);
    QuantGrid g;
    g.read(in);
    EXPECT_TRUE(in.fail());
    EXPECT_EQ(g, QuantGrid());
    // The read stopped right after the z quantiser's 2-byte cap.
    EXPECT_EQ(stoppedAt(in), zAt + 2);
}

}  // namespace

namespace {

// A grid written with a head of its own, followed by the sample quantisers.
std::string gridBytes(uint32_t countX, uint32_t countY, uint16_t layersZ) {
    // Both products are derived from the given counts, so only the fit between the counts and the
    // quantisers is tested.
    const QuantGrid g = sampleGrid();
    std::ostringstream out(std::ios::binary);
    binio::writeLE(out, countX);
    binio::writeLE(out, countY);
    binio::writeLE(out, layersZ);
    binio::writeLE(out, countX * countY);
    binio::writeLE(out, countX * countY * layersZ);
    g.q0.write(out);
    g.q1.write(out);
    g.q2.write(out);
    return out.str();
}

TEST(QuantGrid, ReadRefusesAHeadThatDoesNotFitItsQuantisers) {
    const QuantGrid sample = sampleGrid();
    const uint32_t x = sample.countX;
    const uint32_t y = sample.countY;
    // z is the number of z stops, the most layers the z quantiser can give.
    const uint16_t z = static_cast<uint16_t>(sample.q1.stops.size());
    struct Case {
        uint32_t countX;
        uint32_t countY;
        uint16_t layersZ;
        bool ok;
    };
    // countX must equal the x stop count and countY the y stop count. layersZ may be anything from
    // 0 up to the z stop count.
    const Case cases[] = {
        {x, y, 0, true},
        {x, y, z, true},
        {x - 1, y, 2, false},  // x indexes of sizes up to 2650 would leave the layer
        {x + 1, y, 2, false},
        {x, y - 1, 2, false},
        {x, y, static_cast<uint16_t>(z + 1), false},
    };
    for (const Case& c : cases) {
        std::istringstream in(gridBytes(c.countX, c.countY, c.layersZ), std::ios::binary);
        QuantGrid g;
        g.read(in);
        EXPECT_EQ(static_cast<bool>(in), c.ok) << c.countX << " " << c.countY << " " << c.layersZ;
        if (c.ok) {
            EXPECT_EQ(g.countX, c.countX);
            EXPECT_EQ(g.layersZ, c.layersZ);
            EXPECT_EQ(g.q1, sample.q1);
        } else {
            EXPECT_EQ(g, QuantGrid()) << "a refused grid is not taken over in part";
        }
    }
}

TEST(QuantGrid, GrowOfTheEmptyGridAndBeyondTheCap) {
    QuantGrid empty;
    // A default grid has nothing to grow into, so it gains no cells.
    EXPECT_FALSE(empty.grow(1000));
    EXPECT_EQ(empty.cells, 0u);
    QuantGrid g = sampleGrid();
    // A length past the z cap of 17300 takes every z stop as a layer.
    EXPECT_TRUE(g.grow(30000));
    EXPECT_EQ(g.layersZ, g.q1.stops.size());
    // With all layers already held, nothing more can be added.
    EXPECT_FALSE(g.grow(17300));
}

}  // namespace
