#pragma once
// The walk back from one solution of a cooked DPP entry to the base frontier
// (the profile after each row, each row's DV and anchor), and the replay of
// those rows forward into the units' floor positions.
#include <cstdint>
#include <vector>

#include "solver/k7dpp/dpp_memo.h"
#include "solver/rows/n0_extraction.h"

class DppTrace {
public:
    // The walk from solution `index` of the entry ref names.
    DppTrace(const DppRef& ref, int32_t index);

    // Walks back; afterwards ok tells success and result names the base
    // solution the path starts from. A reference with a -1 part, an index
    // outside the entry or a broken link gives ok false and result -1.
    void start();
    // Whether the cursor moved to the predecessor state.
    bool stepBack();
    // Replays the rows into out (jCtrSpec always set; the rest only when the
    // walk succeeds). flipped is the frame bit on entry and at the end.
    void extractWith(Extraction& out, bool withFootprints, bool withGaps, uint8_t& flipped);
    void extract(Extraction& out, uint8_t& flipped) { extractWith(out, true, true, flipped); }

    DppRef origin;
    int32_t originIndex = -1;
    int32_t result = -1;
    bool ok = true;
    int32_t jCtrSpec = -1;
    DppRef cursor;
    int32_t cursorIndex = -1;
    uint64_t cursorCounts = 0;   // packed counts of the cursor's state
    std::vector<Profile> profiles;
    std::vector<uint64_t> steps;
    std::vector<uint8_t> anchors;
};
