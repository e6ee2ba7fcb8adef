#pragma once
// The plans of the G7 floor-plan beam: a two-step border (L2kBorder), the
// frame tag of the plan and the blocks placed so far. Each block is a box of
// space with a box type and the number of boxes it takes (KxBox).
#include <cstdint>
#include <vector>

#include "core/geometry.h"
#include "core/solver_records.h"
#include "solver/rows/profile.h"

// A block of a floor plan: its box in the space's frame, the box type (jt)
// and how many boxes of it the block takes.
using KxBox = BoxAlloc;
using KxBoxes = std::vector<KxBox>;

struct BorderRows {
    L2kBorder border;
    // 1: the protruding band lies at x = 0; 0: the plan is mirrored across
    // the space's width.
    uint8_t tag = 0;
    KxBoxes boxes;

    BorderRows() = default;
    BorderRows(const L2kBorder& b, uint8_t t, const KxBoxes& list) : border(b), tag(t), boxes(list) {}

    void clear() { *this = BorderRows(); }
    bool operator==(const BorderRows&) const = default;
};

// Sorts the plans by the area order of their borders (ties keep their
// order); when more than cap remain, drops every plan whose border has the
// shape of the one kept just before it, then keeps the first cap.
void sortBorderRows(std::vector<BorderRows>& plans, size_t cap);
// Every plan's border and blocks moved a deeper (z grows by a).
void shiftBorderRows(std::vector<BorderRows>& plans, int16_t a);

// Removes, in place, every block whose count is 0 or less, order kept.
inline void dropEmptyBoxes(KxBoxes& boxes) { dropEmptyAllocs(boxes); }
// Every block moved by the offset; counts and types unchanged.
void moveBoxes(KxBoxes& boxes, Xzy offset);
// A copy of the list with the block appended.
KxBoxes withBox(const KxBoxes& boxes, const KxBox& box);
