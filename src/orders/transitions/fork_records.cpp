// Names of the reasons, the E filter of both candidate lists and the E lists
// of a request.
#include <algorithm>

#include "core/debug_log.h"
#include "core/text.h"
#include "masters/art_master.h"
#include "masters/e_master.h"
#include "orders/transitions/transition_fork.h"
#include "solver/stacks/d_master.h"

namespace {

// Indexed by the evaluation reason code, so the order must match the codes; a code past the end is
// named Unknown by the lookup below.
constexpr const char* kEvalNames[] = {
    "None",           "TopperFootprintNotCovered", "TopperTooHeavy",     "StackNotTwoLayers",
    "DeepStackInvalid", "TallerThanAnyCap",        "NoFloorSolution",    "PlaceholderWidened",
    "SlotOrientationNarrowed", "OverHeightAtPosition",
};

// Indexed by the TransitionRealizeReason value cast to uint8_t, so entries must stay in the enum's
// order.
constexpr const char* kRealizeNames[] = {
    "None",
    "NormalPlanMissing",
    "BaseArticleMissing",
    "TopperArticleMissing",
    "TopArticleMissing",
    "PlaceholderNotSingleBase",
    "PlaceholderArticleMismatch",
    "PlaceholderMissingAfterReconstruction",
    "MixedPlaceholderIdentityMismatch",
    "SplitRemainderNotSingleTop",
    "PlaceholderMoved",
    "CandidateKeyCollision",
    "MixedTopologyInvalid",
    "MixedSlotInvalid",
    "MixedHeightInvalid",
    "RealizedPairMismatch",
    "Overlap",
    "FloorLengthChanged",
    "FloorPlanScoreChanged",
    "PerStopQuantityMismatch",
    "SeededValidationFailure",
};

// The eligible je of a list, in ascending je.
std::vector<int32_t> eligibleOf(const JnMap& list) {
    std::vector<int32_t> out;
    for (const auto& [je, count] : list) {
        // The keys here are je. A je outside the E master is skipped instead of being looked up.
        if (static_cast<int32_t>(je) < 0 || static_cast<int32_t>(je) >= theEMaster.count()) continue;
        if (TransitionFork::isCandidateE(theEMaster.at(static_cast<int32_t>(je)), count))
            out.push_back(static_cast<int32_t>(je));
    }
    return out;
}

}  // namespace

// Holds the observations that clearObservations empties.
std::vector<TransitionObservation> theTransitionObservations;

const char* transitionEvalReasonName(uint8_t reason) {
    return reason < std::size(kEvalNames) ? kEvalNames[reason] : "Unknown";
}

const char* transitionRealizeReasonName(uint8_t reason) {
    return reason < std::size(kRealizeNames) ? kRealizeNames[reason] : "Unknown";
}

// An E qualifies only with a count of at least 1, an assigned D (jd not negative) and a D whose
// composite is 0.
bool TransitionFork::isCandidateE(const E& e, int32_t count) {
    if (count < 1) return false;
    if (e.jd < 0) return false;
    return gED(e).composite == 0;
}

// Yields one list per request section, even when it is empty, so section indexes stay aligned with
// the requests.
SectionLists TransitionFork::jeLists(const SectionLists& requests) {
    SectionLists out;
    out.reserve(requests.size());
    for (const JnMap& section : requests) {
        JnMap list;
        for (const auto& [ja, count] : section) {
            if (count == 0) continue;
            // Articles sharing an E add up: ja 3 with count 3 and ja 7 with count 2, both of je 5,
            // give je 5 a count of 5. Zero counts are skipped.
            const int32_t je = static_cast<int32_t>(ja) < static_cast<int32_t>(theArtMaster.arts.size())
                                   ? theArtMaster.at(static_cast<int32_t>(ja)).je
                                   : -1;
            if (je < 0) {
                // known separates an article past the master (logged with an empty name) from one
                // in range whose je is negative.
                const bool known = static_cast<int32_t>(ja) < static_cast<int32_t>(theArtMaster.arts.size());
                debugLog(u"[Transition] article without unit entry left out of the fork lists: ja=" +
                         utf8ToWStr(std::to_string(ja)) + u" name=" +
                         (known ? theArtMaster.at(static_cast<int32_t>(ja)).gDisplayName() : WStr()));
                continue;
            }
            list[static_cast<uint32_t>(je)] += count;
        }
        out.push_back(std::move(list));
    }
    return out;
}

std::vector<int32_t> TransitionFork::baseCandidates(const JnMap& list) {
    std::vector<int32_t> out = eligibleOf(list);
    // Shortest E height first; the stable sort keeps equal heights in ascending je.
    std::stable_sort(out.begin(), out.end(), [](int32_t a, int32_t b) {
        return gEHeight(theEMaster.at(a)) < gEHeight(theEMaster.at(b));
    });
    return out;
}

std::vector<int32_t> TransitionFork::topperCandidates(const JnMap& list) {
    std::vector<int32_t> out = eligibleOf(list);
    // Largest net volume first; ties keep ascending je.
    std::stable_sort(out.begin(), out.end(),
                     [](int32_t a, int32_t b) { return theEMaster.at(a).volNet > theEMaster.at(b).volNet; });
    return out;
}
