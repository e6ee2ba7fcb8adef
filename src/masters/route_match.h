#pragma once
// Whether a load's receiver units visit exactly the receivers of one
// milk-run route. Order and repetition are ignored on both sides; names are
// compared as exact texts.
#include <functional>
#include <vector>

#include "core/wstr.h"
#include "load/rcv_unit_key.h"

// The receiver's name of a receiver unit key (the receivers master's).
using RcvNameOf = std::function<WStr(RcvUnitKey)>;

// False for no keys and as soon as a key's receiver is not a stop of the
// route; otherwise true when every stop is visited.
bool routeMatchesUnits(const std::vector<WStr>& route, const std::vector<RcvUnitKey>& unitKeys,
                       const RcvNameOf& rcvName);
