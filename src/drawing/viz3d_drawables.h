#pragma once
// The 3-D drawables of a container load: one axis-aligned box per unit of
// every block (cargo), in loading order and tagged with the dense position of
// its block, plus the boxes the views show beside the cargo: dunnage and
// honeycomb panels of the gap fill (when the load's gap-fill view flag is
// set) and the container's two top corner pieces. The 3-D drawings and the
// share document read this list. Main thread only; the list belongs to the
// caller for one drawing.
//
// Axes: x across the container, z from the nose to the door, y up; boxes in
// millimetres.
#include <cstdint>
#include <vector>

#include "core/geometry.h"
#include "core/wstr.h"
#include "drawing/load_view_cache.h"
#include "drawing/rgba.h"

struct CtrLoad;
struct TBox;
struct UnitView;

// Kinds of drawable (printed "S8", "Dunnage", "Honeycomb", "Corner").
inline constexpr int32_t kViz3dS8 = 0;
inline constexpr int32_t kViz3dDunnage = 1;
inline constexpr int32_t kViz3dHoneycomb = 2;
inline constexpr int32_t kViz3dCorner = 3;

// What a cargo box carries besides its kind and group.
struct Viz3dCargo {
    Cuboid box;
    uint8_t orientation = 0;  // 0..5 of the placement
    Xzy unit;                 // one unit's size along x, z, y as oriented
    Xzy count;                // units along x, z, y
    WStr label;               // written on the visible unit faces
    Rgba fill;                // face colour; opaque black by default
    Rgba edge;                // edge colour; opaque black by default
    bool hasColour = false;   // fill and edge come from the article; false: the palette's cargo colours

    // Box, orientation, unit size and counts of the block, the label, default
    // colours.
    static Viz3dCargo fromBox(const TBox& block, WStr label);
    // The same from one unit item of a block.
    static Viz3dCargo fromUnitItem(const UnitView& item, WStr label);
    // With the UI setting qAutoColor on and 0 <= ja < the article count:
    // fill = the article's automatic colour (family of its description text,
    // key its alternate number, else its name), edge = the stroke shade of
    // the fill, hasColour true. Otherwise nothing changes.
    void applyAutoColour(int32_t ja);
};

struct Viz3dDrawable {
    Cuboid box;
    int32_t kind = kViz3dS8;
    Viz3dCargo cargo;         // cargo only; all zero and empty for the other kinds
    int32_t groupIndex = -1;  // cargo: the dense position of its block among those drawn; others -1
};

struct Viz3dDrawables {
    std::vector<Viz3dDrawable> list;
    // Outside G7: the number of blocks of the load; G7: 1 when the list is
    // not empty, else 0.
    int32_t count = 0;
    // Outside G7, per drawable: the position in the loading order of the
    // block it is drawn with (a corner piece: of the block it comes before),
    // so that a block step limit k keeps those below k; -1 for the corner
    // pieces after the last block, which every view keeps. Empty in G7.
    std::vector<int32_t> steps;
};

// The drawables of the load. all switches the cache's step limit off.
// cornerA and cornerB are the container's top corner pieces of sides 0 and 1.
// Outside the G7 edition the cache is refreshed first and the gap fill of the
// load (CtrLoad::gapFill, which may push door-end blocks) is drawn when its
// gap-fill view flag is set. A block id missing from the map throws
// std::out_of_range "invalid map<K, T> key". One pass over the blocks.
Viz3dDrawables makeViz3dDrawables(LoadViewCache& cache, CtrLoad& load, bool all, const Cuboid& cornerA,
                                  const Cuboid& cornerB);

// The unit's 3-D label: its stop text, "_" and its label when the stop text is
// not empty and the load has more than one section; else the label.
WStr viz3dLabel(const CtrLoad& load, const UnitView& item);
