#pragma once
// The K7 cook's side of side-avoid: the floor layout of a floor solution for
// one dent side (from the DPP backtrace of its chain), the placement request
// of a floor solution, and the both-sides step that repairs a failed
// solution and stores its two fixes in the flatten entry being produced.
#include <cstdint>
#include <optional>

#include "solver/blocks/etobb_memo.h"
#include "solver/blocks/side_avoid.h"
#include "solver/k7dpp/flatten.h"

// The layout of floor solution `ref` (a Djk7 handle plus its solution index)
// realised from dent side `dentSide` (0 or 1): start and end lines with
// their dent flags, the DVs, the number of DVs in each row and the side gaps
// the rows left (joined and without empty ones, as the backtrace gives them).
DjLayout djLayoutOf(uint32_t ref, uint8_t dentSide);

// The placement request of floor solution `ref`: its container type, the D
// list of its frontier and, per D of that list, the side code of its
// nose-corner and door-zone positions.
QBrReq qBrReqOf(uint32_t ref);

// The side codes of nose/door counts (door positions in bits 0-5, held at
// 63; nose positions in bits 6-7, held at 3), one per D.
std::vector<uint8_t> sideCodesOf(NoseDoorCounts counts);

// Repairs floor solution h, whose placement check failed with `failure`, for
// dent side 0 and for dent side 1 (SideAvoid::fix, each rechecked on `bb`).
// Only when both repairs succeed and their section ends reconcile within the
// container's length are the two fixes, each with its reconciled end, stored
// in the entry under (h, 0) and (h, 1), replacing what was there; the result
// is then the end profile of side 0. Otherwise nothing is stored and the
// result is empty.
std::optional<Profile> sideAvoidFix(EJK7& entry, EtoBBEntry& bb, uint32_t h, const QBrReq& request,
                                    const QBrResult& failure);
