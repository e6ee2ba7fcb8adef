#pragma once
// The split rule of a saved piece count: a saved shipment records how many
// pieces each unit held, and opening it again turns that count back into a
// split unit (a Ue of theUeMaster) of the article's current unit entry. A
// full unit holds gArtNcp pieces in nq equal steps; the saved count maps to
// the step v = saved x nq / ncpWhole (truncated), and succeeds only when the
// unit of step v holds exactly the saved count again.
//
// For the account quav the article numbers "70378683" and "50378684" round
// both ways instead of truncating (halves away from zero, in 32-bit float).
//
// Main thread only (reads the masters and the profile).
#include <cstdint>

#include "core/wstr.h"

struct Art;

struct SavedNcpMapping {
    int32_t jue = 0;  // meaningful only when ok
    bool ok = false;
};

// The split unit of the article that holds the saved piece count. On failure
// the reason (when given; it is emptied first) is one of:
//   "saved ncp <= 0"
//   "current ncpUWhole <= 0"
//   "saved ncp maps to invalid nq V"       (V = 0, or past the unit list)
//   "saved ncp maps to invalid jue"
//   "current split rule does not support nq V"
//   "saved ncp N cannot round-trip under current split rule"
// The step is worked out in 64 bits, so a count whose step exceeds 255 fails
// with the invalid-nq reason naming the true step.
SavedNcpMapping savedNcpToJue(const Art& art, int32_t savedNcp, WStr* reason = nullptr);
// Only whether savedNcpToJue succeeds.
bool savedNcpRoundTrips(const Art& art, int32_t savedNcp);
