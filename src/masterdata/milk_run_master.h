#pragma once
// The milk-run master (theMilkRunMaster): the permitted loading orders of
// receivers that share one container. Each route is an ordered list of at
// least two receiver names; the receiver at position k is loaded in section
// k + 1, counted from the nose. The container load model asks it whether a
// set of route points forms a known milk run and for the section sequences
// of such a set.
//
// Sources by account: benk and gort have two fixed routes ("258-DT" then
// "319-DT"; "015-DT" then "017-CDC"); quav reads them from the "Milkrun"
// sheet of its receiver master workbook; every other account has none. The
// routes stay until the next load replaces them; the global master reset
// does not clear them. Main thread only.
#include <cstdint>
#include <optional>
#include <vector>

#include "core/wstr.h"
#include "load/rcv_unit_key.h"
#include "load/route_points.h"

struct MilkRunMaster {
    std::vector<std::vector<WStr>> routes;  // receiver names, nose first

    // Fills the routes for the booted account: benk and gort get the two
    // fixed routes, every other account none. For quav, whose routes come
    // from its "Milkrun" sheet, it throws std::logic_error: that reader is
    // not part of this build, and the routes stay as they are.
    void load();
    // Appends the route [a, b].
    void addRoute(const WStr& a, const WStr& b);
    // Removes every route.
    void clear() { routes.clear(); }

    // The index of the first route whose receivers are exactly the receivers
    // of the route points (a receiver and its E twin give the same name;
    // order and repetition do not matter); none for fewer than two route
    // points.
    std::optional<int32_t> findRoute(const std::vector<RcvUnitKey>& rps) const;
    // For each matching route in list order, one section sequence built by
    // appending, receiver by receiver in route order, the receiver's
    // sections among the route points (RoutePoints::receiverSections);
    // sequences equal to an earlier one are left out. Empty when no route
    // matches.
    std::vector<RpSequence> sequencesFor(const std::vector<RcvUnitKey>& rps) const;
};

extern MilkRunMaster theMilkRunMaster;
