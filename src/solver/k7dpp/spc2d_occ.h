#pragma once
// A 2-D occupancy field for a floor-plan search: the deck (the free floor,
// as rectangles that may touch or overlap), the rectangles already occupied,
// and the grid of every x and z edge among them, where the search looks for
// corners to place at.
//
// Frame: x across, z along, millimetres. A point lies in a rectangle when it
// is inside or on its edges, and strictly inside when it is not on an edge;
// two rectangles overlap only when their interiors do (touching edges is no
// overlap). The caller fills the two rectangle lists, then builds the grids.
// A plain value: no shared state.
#include <cstdint>
#include <vector>

#include "core/geometry.h"

struct Spc2dOcc {
    std::vector<Rect4> deck;
    std::vector<Rect4> occupied;
    std::vector<int16_t> xs;  // sorted distinct x edges of deck and occupied rectangles
    std::vector<int16_t> zs;  // the same for z

    // Sets xs and zs from the two rectangle lists.
    void buildGrids();

    // The corners (xSide, zSide) open at p: the diagonal neighbours
    // (p.x + 1, p.z + 1), (p.x + 1, p.z - 1), (p.x - 1, p.z + 1),
    // (p.x - 1, p.z - 1), in this order, giving (1, 3), (1, 2), (0, 3),
    // (0, 2); a neighbour counts when it lies on the deck and strictly
    // inside no occupied rectangle.
    std::vector<Corner> openings(Xz p) const;

    // Its four corners and the four points one millimetre inward from them
    // all lie on the deck, and it overlaps no occupied rectangle. Contact
    // with anything is not required.
    bool accepts(const Rect4& r) const;

    // Some deck rectangle holds p, edges included.
    bool onDeck(Xz p) const;
    // Some occupied rectangle holds p off its edges.
    bool insideOccupied(Xz p) const;
};
