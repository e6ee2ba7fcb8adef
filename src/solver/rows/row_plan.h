#pragma once
// A floor plan as the row planner hands it out: the footprints of the placed
// columns, row by row, and the frontier the plan ends with.
#include <cstdint>
#include <vector>

#include "core/geometry.h"
#include "core/wstr.h"
#include "solver/rows/profile.h"

class Exl;

// A block's floor position: its floor rectangle and the height it stands at.
struct BlockPos {
    int16_t x0 = 0;
    int16_t z0 = 0;
    int16_t x1 = 0;
    int16_t z1 = 0;
    int16_t y = 0;

    bool operator==(const BlockPos&) const = default;
    Rect4 rect() const { return Rect4(x0, z0, x1, z1); }
    static BlockPos fromRect(const Rect4& r, int16_t y = 0) { return BlockPos{r.x0, r.z0, r.x1, r.z1, y}; }
    Xzy origin() const { return Xzy(x0, z0, y); }
    // {"x0":x0,"x1":x1,"z0":z0,"z1":z1,"y":y} as an edit record writes it
    // (edit/edit_records.cpp).
    WStr toJson() const;

    // Five cells from column c: x0, z0, x1, z1, y. A row whose cell c + 5
    // ends the data holds the older four-cell form (no height; y = 0).
    void writeCells(Exl& sheet, int32_t row, int32_t c) const;
    static BlockPos readCells(const Exl& sheet, int32_t row, int32_t c);
};

// One placed column: its D, floor orientation and position.
struct PlacedUnit;
struct RowUnit;

struct DvFootprint {
    uint32_t jd = 0;
    uint8_t orient = 0;
    BlockPos pos;

    DvFootprint() = default;
    DvFootprint(uint32_t jd_, uint8_t orient_, const BlockPos& pos_) : jd(jd_), orient(orient_), pos(pos_) {}
    // The D lying in orient with its low corner at p (reads theDMaster; an
    // orientation other than 0 or 1 raises std::out_of_range).
    DvFootprint(uint32_t jd_, uint8_t orient_, const Xzy& p) { assign(jd_, orient_, p); }
    void assign(uint32_t jd_, uint8_t orient_, const Xzy& p);

    // The rectangle and height kept, the orientation inferred.
    static DvFootprint fromRect(uint32_t jd, const Rect4& r, int16_t y);
    static DvFootprint fromTaggedRect(uint32_t jd, const BlockPos& b) { return fromRect(jd, b.rect(), b.y); }
    // The code of the first of the D's orientation entries whose extent is
    // the rectangle's size; else the lowest code its set allows; else 0.
    static uint8_t orientationOf(uint32_t jd, const Rect4& r);
    static std::vector<Rect4> rects(const std::vector<DvFootprint>& list);
    // One footprint per placed unit, in order (the unit's kind is dropped).
    static std::vector<DvFootprint> fromUnits(const std::vector<RowUnit>& units);

    bool operator==(const DvFootprint&) const = default;
    Rect4 rect() const { return pos.rect(); }
    const BlockPos& rectOf() const { return pos; }
    PlacedUnit toUnit() const;
};

// A unit set down on the floor: its low corner, floor orientation and D.
struct PlacedUnit {
    int16_t x = 0;
    int16_t z = 0;
    int16_t y = 0;
    uint8_t orient = 0;
    uint32_t jd = 0;

    bool operator==(const PlacedUnit&) const = default;
};

struct ExtractedRowPlan {
    int32_t jCtrSpec = -1;
    std::vector<DvFootprint> footprints;  // in plan order
    Profile frontier;                     // the frontier after the last row
    uint8_t frontierReversed = 0;         // the frontier's bands are stored in reverse
    std::vector<int32_t> rowCounts;       // consecutive footprints per row
};
