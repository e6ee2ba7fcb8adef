/*
 * Reads honeycomb panels from a sheet into theHoneycombMaster and lays out stacks of panels as
 * boxes. import clears the master, finds the four header cells, reads rows until the ID column
 * runs empty and then marks the thinnest panel. HoneycombStack reads its panel's thickness back
 * through at, so the master must be imported before a stack's boxes are asked for, and panelIndex
 * must stay within it.
 */
#include "masterdata/honeycomb_master.h"

#include <optional>

#include "core/debug_log.h"
#include "core/std_errors.h"
#include "masterdata/sheet_cm.h"
#include "workbook/exl.h"

HoneycombPanelMaster theHoneycombMaster;

Xzy HoneycombPanel::extent(int orientation) const {
    switch (orientation) {
        // In both orientations the width stands up along y; orientation 2 puts the thickness along
        // z and 3 along x, the same axes panelBoxes steps along.
        case 2:
            return Xzy(length, thickness, width);
        case 3:
            return Xzy(thickness, length, width);
        default:
            return Xzy();
    }
}

void HoneycombPanelMaster::clear() {
    panels.clear();
    minThickness = 0;
    thinnestIndex = -1;
}

void HoneycombPanelMaster::import(const ExlRef& ref) {
    // Clearing first means every early return leaves an empty master with minThickness 0 and
    // thinnestIndex -1.
    clear();
    const Exl book(ref);
    if (!book.isOpen()) {
        debugLog(u"HoneycombPanelMaster::import Excel Invalid.");
        return;
    }
    const ExlPos id = book.findCell(u"ID", 100, 100);
    const ExlPos length = book.findCell(u"长", 100, 100);
    const ExlPos width = book.findCell(u"宽", 100, 100);
    const ExlPos thickness = book.findCell(u"厚", 100, 100);
    if (id.isUnset() || length.isUnset() || width.isUnset() || thickness.isUnset()) {
        debugLog(u"HoneycombPanelMaster::import missing required columns: ID, length, width, thickness.");
        return;
    }
    // Rows start below the "长" cell, not the "ID" cell, so the headers are taken to share one row;
    // the first row with an empty ID cell ends the scan, and rows after that gap are not read.
    for (int32_t r = length.row + 1; book.hasData(r, id.col); ++r) {
        const std::optional<int16_t> l = sheetCmAsMm(book, r, length.col);
        const std::optional<int16_t> w = sheetCmAsMm(book, r, width.col);
        const std::optional<int16_t> t = sheetCmAsMm(book, r, thickness.col);
        // A skipped row does not end the scan; later rows are still read.
        if (!l || !w || !t) {
            debugLog(oversizeRowLine(u"HoneycombPanelMaster::import", r));
            continue;
        }
        panels.push_back({book.getText(r, id.col), *l, *w, *t});
    }
    if (panels.empty()) {
        debugLog(u"HoneycombPanelMaster::import found no valid rows.");
        return;
    }
    // Strict < keeps the first of equal thicknesses: thicknesses 20, 10, 10 give minThickness 10
    // and thinnestIndex 1.
    minThickness = 32767;
    for (size_t i = 0; i < panels.size(); ++i) {
        if (panels[i].thickness < minThickness) {
            minThickness = panels[i].thickness;
            thinnestIndex = static_cast<int32_t>(i);
        }
    }
}

const HoneycombPanel& HoneycombPanelMaster::at(int32_t index) const {
    // A negative index is rejected before the size_t cast would turn it into a huge value;
    // vectorAt checks the upper bound.
    if (index < 0) throwInvalidVectorSubscript();
    return vectorAt(panels, static_cast<size_t>(index));
}

int64_t HoneycombPanelMaster::memoryBytes() const {
    // Counts the records only; the heap text held by each id is not included.
    return static_cast<int64_t>(panels.size()) * static_cast<int64_t>(sizeof(HoneycombPanel));
}

std::vector<Cuboid> HoneycombStack::panelBoxes() const {
    std::vector<Cuboid> boxes;
    // Returning before at() means a count of 0 or less never reads the master, so it does not
    // throw on an empty master.
    if (panelCount <= 0) return boxes;
    const int32_t t = theHoneycombMaster.at(static_cast<int32_t>(panelIndex)).thickness;
    boxes.reserve(static_cast<size_t>(panelCount));
    for (int32_t i = 0; i < panelCount; ++i) {
        Cuboid box = baseBox;
        if (orientation == 2) {
            // Base z0 100, thickness 20 and three panels give z spans 100-120, 120-140 and
            // 140-160; the other axes keep the base box.
            box.z0 = static_cast<int16_t>(baseBox.z0 + i * t);
            box.z1 = static_cast<int16_t>(box.z0 + t);
        } else if (orientation == 3) {
            box.x0 = static_cast<int16_t>(baseBox.x0 + i * t);
            box.x1 = static_cast<int16_t>(box.x0 + t);
        }
        // With any other orientation each panel gets the base box unchanged.
        boxes.push_back(box);
    }
    return boxes;
}

std::vector<Rect4> HoneycombStack::panelFootprints() const {
    std::vector<Rect4> rects;
    // Drops the y extent, keeping x0, z0, x1, z1 of each box.
    for (const Cuboid& box : panelBoxes()) rects.emplace_back(box.x0, box.z0, box.x1, box.z1);
    return rects;
}
