#pragma once
// Checks of 2-D deck answers through the one layout checker: every placement
// inside the deck, none overlapping, each in an allowed orientation of its D,
// and the placed counts adding up to the answer's placed list.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "core/jn_list.h"
#include "solver/deck2d/brute2d.h"
#include "solver/deck2d/two_d_algo.h"
#include "solver/stacks/d_master.h"
#include "support/layout_checker.h"

inline testing::AssertionResult deckLayoutOk(const TwoDResult& r) {
    std::map<uint32_t, int> kindOf;
    std::vector<layout::Kind> kinds;
    std::map<uint32_t, int32_t> placed;
    if (r.placed != nullptr)
        for (size_t i = 0; i < JnList::ids(r.placed)->size(); ++i)
            placed[(*JnList::ids(r.placed))[i]] = (*JnList::counts(r.placed))[i];
    std::vector<layout::Box> boxes;
    for (const DvFootprint& f : r.extraction.footprints) {
        auto [it, added] = kindOf.emplace(f.jd, static_cast<int>(kinds.size()));
        if (added) {
            const D& d = theDMaster.get(f.jd);
            kinds.push_back(layout::floorKind(d.l, d.w, d.orients, placed.contains(f.jd) ? placed[f.jd] : -1));
        }
        boxes.push_back(layout::floorBox(f.rect(), it->second, f.orient));
    }
    const int64_t total = r.placed == nullptr ? -1 : r.n;
    return layout::checkFloor(r.deck, boxes, total, kinds);
}

inline testing::AssertionResult deckLayoutOk(Xz deck, const Brute2dResult& r) {
    std::vector<layout::Box> boxes;
    int32_t area = 0;
    for (const Brute2dPlacement& p : r.placements) {
        boxes.push_back(layout::floorBox(p.rect));
        area += p.rect.area();
    }
    if (area != r.area) return testing::AssertionFailure() << "area " << r.area << " but placements cover " << area;
    return layout::checkFloor(deck, boxes, static_cast<int64_t>(boxes.size()));
}
