#pragma once
// The length quantiser of one axis and the quantised grid of a box type's
// space sizes. Recipes are cooked per grid cell, not per millimetre; both
// types are part of the single-type recipe cache file.
#include <cstdint>
#include <istream>
#include <ostream>
#include <vector>

#include "core/geometry.h"

// One axis: ascending stops up to a cap and, for every length 0..cap, the
// index of the largest stop not above it.
struct Quant {
    int16_t cap = 0;
    std::vector<int16_t> stops;
    std::vector<uint16_t> jsByL;  // cap + 1 entries

    // Stops = every length up to cap that whole multiples of the seeds sum
    // to, thinned to a minimum gap when there are more than 3000.
    static Quant fromSeeds(const std::vector<int16_t>& seeds, int16_t cap);
    // The given stops, unchecked, with their table for the cap.
    static Quant fromStops(std::vector<int16_t> stops, int16_t cap);
    // Replaces the stops and rebuilds the table for the unchanged cap.
    void setStops(std::vector<int16_t> newStops);

    // Callers keep j below the stop count and 0 <= length <= cap.
    int16_t toL(uint32_t j) const { return stops[j]; }
    uint16_t toJ(int length) const { return jsByL[static_cast<size_t>(length)]; }
    int16_t snap(int length) const { return stops[jsByL[static_cast<size_t>(length)]]; }

    // Little-endian: cap, stop count (u32), stops, table length (u32), table.
    void write(std::ostream& out) const;
    // Reads that layout, accepting only a valid quantiser; on failure sets the
    // stream's failbit and leaves the object unchanged.
    void read(std::istream& in);

    bool operator==(const Quant&) const = default;
};

// Stop indices of a cell along x, z and y.
struct QuantIndices {
    uint32_t x = 0;
    uint32_t z = 0;
    uint32_t y = 0;
    bool operator==(const QuantIndices&) const = default;
};

// The grid of one box type: the x (cap 2650), z (cap 17300) and y (cap 3200)
// quantisers. z is the major index, so growing by whole z layers never moves
// an existing cell.
struct QuantGrid {
    static constexpr int kCapX = 2650;
    static constexpr int kCapZ = 17300;
    static constexpr int kCapY = 3200;

    Quant q0;              // x
    Quant q1;              // z
    Quant q2;              // y
    uint32_t countX = 0;   // stops of x up to 2650
    uint32_t countY = 0;   // stops of y up to 3200
    uint32_t countXY = 0;  // cells of one z layer
    uint16_t layersZ = 0;  // z layers cooked so far
    uint32_t cells = 0;    // layersZ * countXY

    // The empty grid.
    QuantGrid() = default;
    QuantGrid(Quant x, Quant z, Quant y);

    uint32_t cellIndex(const Xzy& size) const {
        return q1.toJ(size.z) * countXY + q0.toJ(size.x) * countY + q2.toJ(size.y);
    }
    uint32_t cellOf(uint32_t xi, uint32_t zi, uint32_t yi) const { return xi * countY + zi * countXY + yi; }
    QuantIndices indicesOf(uint32_t cell) const {
        const uint32_t inLayer = cell % countXY;
        return {inLayer / countY, cell / countXY, inLayer % countY};
    }
    // The representative size of a cell.
    Xzy sizeOf(const QuantIndices& i) const { return Xzy(q0.toL(i.x), q1.toL(i.z), q2.toL(i.y)); }
    uint32_t stepX(uint32_t cell, uint32_t i) const { return cell + i * countY; }
    uint32_t stepZ(uint32_t cell, uint32_t i) const { return cell + i * countXY; }

    // Covers the z layers up to the one of zLength: false and no change when
    // it is covered already (or the grid is empty).
    bool grow(int zLength);

    // An 18-byte head (countX, countY, layersZ, countXY, cells), then the x,
    // z and y quantisers.
    void write(std::ostream& out) const;
    // Reads that layout; fails the stream when the head's products do not
    // hold (no quantiser is read then), at the first quantiser that fails, or
    // when countX, countY or layersZ do not fit the quantisers read. The grid
    // changes only when the whole read succeeds.
    void read(std::istream& in);

    // The names the core records use for the same operations.
    const Quant& quant(int axis) const { return axis == 0 ? q0 : axis == 1 ? q1 : q2; }
    QuantIndices classesOf(const Xzy& size) const { return {q0.toJ(size.x), q1.toJ(size.z), q2.toJ(size.y)}; }
    uint32_t cellOf(const Xzy& size) const { return cellIndex(size); }
    uint32_t cellOfClasses(const QuantIndices& c) const { return cellOf(c.x, c.z, c.y); }
    QuantIndices classesOfCell(uint32_t cell) const { return indicesOf(cell); }
    bool growToZ(int zLength) { return grow(zLength); }

    bool operator==(const QuantGrid&) const = default;
};
