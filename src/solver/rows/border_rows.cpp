/*
 * Orders, trims and moves the floor-plan beam's plans, and copies or moves their block lists.
 */
#include "solver/rows/border_rows.h"

#include <algorithm>

void sortBorderRows(std::vector<BorderRows>& plans, size_t cap) {
    std::stable_sort(plans.begin(), plans.end(),
                     [](const BorderRows& a, const BorderRows& b) { return L2kBorder::kxLess(a.border, b.border); });
    // At or below the cap nothing is dropped, so plans of the same shape can all survive.
    if (plans.size() <= cap) return;
    std::vector<BorderRows> kept;
    kept.reserve(plans.size());
    for (BorderRows& p : plans) {
        // Only the plan just kept is compared, so plans of the same shape are merged only where
        // the sort left them next to each other.
        if (!kept.empty() && L2kBorder::sameShape(kept.back().border, p.border)) continue;
        kept.push_back(std::move(p));
    }
    if (kept.size() > cap) kept.resize(cap);
    plans = std::move(kept);
}

void shiftBorderRows(std::vector<BorderRows>& plans, int16_t a) {
    for (BorderRows& p : plans) {
        // The border and the blocks move by the same z, so the blocks stay in place relative to
        // their border.
        p.border.shiftZ(a);
        moveBoxes(p.boxes, Xzy(0, a, 0));
    }
}

void moveBoxes(KxBoxes& boxes, Xzy offset) {
    for (KxBox& b : boxes) b.box.shift(offset);
}

KxBoxes withBox(const KxBoxes& boxes, const KxBox& box) {
    KxBoxes out;
    out.reserve(boxes.size() + 1);
    out = boxes;
    out.push_back(box);
    return out;
}
