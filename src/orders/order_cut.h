#pragma once
// An order cut: an order sheet's split, for the receivers of one container,
// into candidate loads. It binds the order sheet (not owned; sheets live
// until the process ends) to the receivers' route points, whose section-
// sequence mode and RP sequences decide the sections of the candidates.
// Main thread only.
#include "load/route_points.h"

struct OrderSheet;

struct OrderCut {
    OrderSheet* sheet = nullptr;  // null makes the cut invalid
    RoutePoints routePoints;      // the cut's receiver unit keys and their sequences

    // An order sheet and at least one receiver unit key.
    bool qValid() const { return sheet != nullptr && !routePoints.rps.empty(); }
};
