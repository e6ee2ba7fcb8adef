#pragma once
// Operations over vectors and ordered sets of floor rectangles and boxes, and
// the small layout generators built on them. The static members of Xz, Rect4,
// Cuboid and Anchor that take vectors or sets are declared in geometry.h and
// defined with these in box_sets.cpp. Overlap is strict everywhere, "strictly
// inside" excludes the border, and results keep input order.
#include <vector>

#include "core/geometry.h"

// Removes every rectangle that is not Rect4::isNonEmpty, keeping the order.
void dropEmptyRects(std::vector<Rect4>& v);

// Joins runs of neighbours that continue one another along z: when v[i + 1]
// has v[i]'s x0 and x1 and starts at v[i].z1, it takes over v[i]'s z0 and v[i]
// is dropped. Empty rectangles are dropped first; the order is kept.
void mergeZRuns(std::vector<Rect4>& v);

// The largest rectangle whose edges lie on the edge coordinates of v and that
// Rect4::coveredBy accepts; among equal areas the first met (lower x edge,
// upper x edge, lower z edge, upper z edge, each ascending) wins. All zero
// when v is empty or no candidate is covered.
Rect4 largestCoveredRect(const std::vector<Rect4>& v);
