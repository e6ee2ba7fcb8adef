#pragma once
// The trigger replay of the mixed-block audit: the solver's transition-fork
// enumeration run on the cargo derived from the person's load, three times
// (3 toppers per base and 96 forks in all; no overall cap; no cap at all),
// every fork of the first evaluated against the normal plan, and each mixed
// block put into one class:
//
//   a  the trigger fires at the block's border and its fork wins first
//   b  its fork was evaluated but died or lost to an earlier winner
//   c  the trigger never built its fork; the reason names the screen
//   d  the block's shape is not one whole topper on one base
//
// Only the 96 capped candidates are evaluated, and the floor length of a
// section prefix is computed once per border. Main thread only; the
// evaluations intern stacks and K7 entries in the process-wide memos.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "audits/mixed_ba_analysis.h"
#include "orders/transitions/transition_fork.h"

struct Ctr;

inline constexpr int32_t kTriggerToppersPerBase = 3;
inline constexpr int32_t kTriggerForkCap = 96;

struct MixedBaReplay {
    bool evaluated = false;  // there was a mixed block, so the replay ran
    bool accountEligible = false;
    TransitionForkList defaults;     // 3 per base, 96 in all
    TransitionForkList noGlobalCap;  // 3 per base
    TransitionForkList noCaps;
    FloorScore normal;               // 30000, 0, 0 until computed
    std::vector<TransitionForkEval> evals;  // one per candidate of defaults
    int32_t firstWinner = -1;
    std::map<int32_t, int16_t> prefixLz;    // border -> floor length of sections 0 .. border
};

// The three enumerations, and, when the first has a candidate, the normal
// plan and one evaluation per candidate.
MixedBaReplay replayMixedBaTrigger(const Ctr& ctr, const SectionLists& cargo, bool accountEligible);
// The enumerations only (no container, nothing evaluated): the replay's
// first step, for what needs no floor.
MixedBaReplay enumerateMixedBaTrigger(const SectionLists& cargo, bool accountEligible);

// The index of the block's fork in the list: the first candidate of its
// border (iSectionBase) and je pair; -1 for none and for a block that is not
// one base, one topper.
int32_t mixedBlockForkIndex(const MixedBlock& block, const TransitionForkList& list);

// The class of a mixed block, with its classification object. A block whose
// fork the default enumeration holds reads that fork's evaluation, so the
// replay must be one of replayMixedBaTrigger.
struct MixedBlockClass {
    char category = 'd';
    std::string name;
    std::string reason;
    nlohmann::json object;  // the block's classification object
};
MixedBlockClass classifyMixedBlock(const MixedBlock& block, const MixedBaReplay& replay);

// The block's screens and adjacentBorders members.
nlohmann::json mixedBlockScreensJson(const MixedBlock& block, const MixedBaReplay& replay);
nlohmann::json mixedBlockAdjacentBordersJson(const MixedBlock& block, const MixedBaReplay& replay);
// The report's trigger object.
nlohmann::json mixedBaTriggerJson(const MixedBaReplay& replay);
