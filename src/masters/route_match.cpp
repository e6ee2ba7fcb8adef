/*
 * Builds the set of route stops, then the set of receivers the keys name, and compares the two
 * sets.
 */
#include "masters/route_match.h"

#include <set>

bool routeMatchesUnits(const std::vector<WStr>& route, const std::vector<RcvUnitKey>& unitKeys,
                       const RcvNameOf& rcvName) {
    // No keys visit nothing, so even an empty route does not match.
    if (unitKeys.empty()) return false;
    const std::set<WStr> stops(route.begin(), route.end());
    std::set<WStr> visited;
    for (RcvUnitKey key : unitKeys) {
        WStr name = rcvName(key);
        if (!stops.contains(name)) return false;
        visited.insert(std::move(name));
    }
    return visited == stops;
}
