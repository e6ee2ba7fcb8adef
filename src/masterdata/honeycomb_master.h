#pragma once
// The honeycomb panel master (theHoneycombMaster): the flat fill boards the
// gap fill stacks into gaps of a container load, read from the sheet "蜂窝块"
// of the account's master data workbook, with the thinnest panel marked; and
// the stack record of panels the gap fill places.
//
// Sheet sizes are centimetres, held here as millimetres (16 bits). The
// master is not cleared by the global master reset: each import starts by
// clearing it. Main thread only.
#include <cstdint>
#include <vector>

#include "core/geometry.h"
#include "core/wstr.h"
#include "workbook/exl_ref.h"

struct HoneycombPanel {
    WStr id;
    int16_t length = 0;     // mm
    int16_t width = 0;      // mm
    int16_t thickness = 0;  // mm

    // The panel's extent in the container frame (x across, z along, y up):
    // orientation 2 (length, thickness, width), 3 (thickness, length, width),
    // any other (0, 0, 0).
    Xzy extent(int orientation) const;

    bool operator==(const HoneycombPanel&) const = default;
};

struct HoneycombPanelMaster {
    std::vector<HoneycombPanel> panels;  // sheet row order
    int16_t minThickness = 0;            // 0 when there is no panel
    int32_t thinnestIndex = -1;          // first panel of minThickness; -1 when none

    // Replaces the content from the sheet: the cells holding "ID", "长", "宽"
    // and "厚" (the first of rows 0-100, columns 0-100 containing each) name
    // the columns; rows from the one below "长" while the ID cell has data
    // give one panel each, sizes (cm) times 10. Never throws: a sheet that
    // does not open, lacks a header or has no row leaves the master empty
    // with one debug-log line. A row with a size above 3276 cm (no 16-bit
    // millimetre length) is left out with one debug-log line naming its
    // sheet row.
    void import(const ExlRef& ref);
    // The panel at the index; std::out_of_range "invalid vector subscript"
    // for an index the master does not hold.
    const HoneycombPanel& at(int32_t index) const;
    int32_t count() const { return static_cast<int32_t>(panels.size()); }
    void clear();
    // For the memory report: panels times the size of one panel record.
    int64_t memoryBytes() const;
};

extern HoneycombPanelMaster theHoneycombMaster;

// One stack of identical panels placed by the gap fill: the first panel
// fills the base box, the next ones follow along z (orientation 2) or x
// (orientation 3), each one thickness further.
struct HoneycombStack {
    uint32_t panelIndex = 0;  // into theHoneycombMaster
    int32_t panelCount = 0;
    uint8_t orientation = 2;  // 2 or 3
    Cuboid baseBox;

    // One box per panel; empty for a count of 0 or less. Reads the panel's
    // thickness from theHoneycombMaster (at: throws for a bad index).
    std::vector<Cuboid> panelBoxes() const;
    // The same boxes as floor rectangles (x0, z0, x1, z1).
    std::vector<Rect4> panelFootprints() const;
};
