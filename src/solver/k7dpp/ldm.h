#pragma once
// Floor answers for a container specification built on Djk7 steps:
//   runDpp       lays a sequence of unit-type lists on an empty floor, one
//                Djk7 step each, and says whether the result fits the length;
//   LDM          plans whole floors of units with nose, middle and door parts
//                (a seed row from the nose library, the middle by a Djk7 step
//                on it, the door units by a further step) and keeps every
//                plan it builds with the units actually placed;
//   djk7Extract  replays the DPP backtraces of a Djk7 solution's chain into
//                its rows and units.
// Everything here runs on the solver's thread only.
#include <cstdint>
#include <map>
#include <vector>

#include "core/jn_list.h"
#include "solver/rows/count_words.h"
#include "solver/rows/n0_extraction.h"
#include "solver/rows/nose_library.h"

struct JwList;

bool runDpp(uint32_t jCtrSpec, const std::vector<const JnList*>& lists);

// The extraction of a family 2 solution reference; flipped is the frame bit
// on entry and the chain's last one on return.
void djk7Extract(Extraction& out, uint32_t ref, uint8_t& flipped);

// The LkN oracle's check of the realisation x of the Djk7 solution ref:
// against the floor rectangles placed before it (neighbours) and the
// rectangles it must not overlap (occupied). Only adds to the thread's
// oracle totals; the caller tests lknOracleActive first.
void lknOracleCheckRealisation(const Extraction& x, uint32_t ref, const std::vector<Rect4>& neighbours,
                               const std::vector<Rect4>& occupied);

class LDM {
public:
    // The plan of the request's units on the container type's floor: an entry id, or -1
    // when no plan is found.
    int32_t entryFor(uint32_t jCtrSpec, const JwList* request);
    const LkNSeed& at(int32_t id) const { return entries_.at(static_cast<size_t>(id)); }
    // A new default entry at the end; its id.
    int32_t append();
    // The units of the solution's chain placed after unitsSoFar, as a new entry.
    int32_t addSolution(uint32_t ref, const Profile& profile, uint8_t flipped,
                        const std::vector<RowUnit>& unitsSoFar);
    // a's units followed by b's, with b's front, as a new entry.
    int32_t join(int32_t a, int32_t b);
    // Only the sentinel entry 0 is left (room for 10000 entries reserved).
    void reset();
    // Empties the two index maps (the callers of reset do).
    void clearIndexes();

    size_t size() const { return entries_.size(); }
    size_t totalsIndexSize() const { return byTotals_.size(); }
    size_t requestIndexSize() const { return byRequest_.size(); }

private:
    std::vector<LkNSeed> entries_;
    std::map<uint32_t, std::map<const JnList*, std::vector<uint32_t>, JnListBySerial>> byTotals_;
    std::map<uint32_t, std::map<const JwList*, uint32_t>> byRequest_;
};

extern LDM theLDM;
