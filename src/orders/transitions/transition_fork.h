#pragma once
// Transition forks: where two neighbouring sections of a planned load meet
// (border b lies between section b, nearer the nose, and section b + 1), one
// stacked block may carry units of both: a base unit of one section under a
// topper unit (and, three levels high, a top unit) of the other. A fork is
// worth taking when the floor planned with it is shorter than the normal
// plan's.
//
// The solve enumerates fork candidates border by border under fixed caps,
// evaluates each against the normal plan (nine death reasons), picks at most
// one winner, realises it in the load only when the re-plan reproduces the
// evaluated floor exactly, and records one observation and its debug-log
// lines. A live mixed block of a load is recognised as a fork, and one given
// fork can be evaluated (and realised) alone; the light cook uses that.
//
// Lists: the solve takes per-section request lists (ja -> units) and works
// on per-section E lists (je -> units), section 0 first. Lengths are
// millimetres, areas square millimetres, weights grams, times whole
// milliseconds of the monotonic clock.
//
// Lifetime: everything here is a value but theTransitionObservations, which
// grows by one observation (with up to 384 evaluations) per solve that
// evaluated a fork and is emptied only by clearObservations. Evaluations
// intern stacks in theBMemo and K7 entries as they go.
//
// Main thread only; no locks.
#include <cstdint>
#include <string>
#include <vector>

#include "core/geometry.h"
#include "core/id_count.h"
#include "core/orientation.h"
#include "load/ctr.h"

struct Ba;
struct CtrLoad;
struct E;

// E lists and request lists: one map per section, section 0 first.
using SectionLists = std::vector<JnMap>;

// ---- Records ---------------------------------------------------------------

// One fork candidate. direction 1 (QianYaHou): the base comes from section
// border + 1 and the topper from section border; any other value
// (HouYaQian, 0 as produced): the base from border, the topper from
// border + 1. topKind 0 two levels; 1 a whole top unit of the topper's
// section; 2 the half unit of the top's E (the variant at half the steps).
struct TransitionForkCand {
    static constexpr int32_t kHouYaQian = 0;
    static constexpr int32_t kQianYaHou = 1;

    int32_t border = -1;
    int32_t jeBase = -1;
    int32_t jeTopper = -1;
    int32_t direction = kHouYaQian;
    int32_t jeTop = -1;
    uint8_t topKind = 0;

    bool operator==(const TransitionForkCand&) const = default;

    bool isQianYaHou() const { return direction == kQianYaHou; }
    bool hasTop() const { return topKind != 0; }
    bool isHalfTop() const { return topKind == 2; }
    int32_t baseSection() const { return border + (isQianYaHou() ? 1 : 0); }
    int32_t topperSection() const { return border + (isQianYaHou() ? 0 : 1); }

    // The lists' base section holds one jeBase and the topper section one
    // jeTopper plus, with a top, one jeTop (two of one E when they share
    // it). False for border -1 or a border + 1 past the lists.
    static bool qSectionsHold(const SectionLists& eLists, const TransitionForkCand& c);
    // The candidate's stack (see TransitionStack); false when it cannot be
    // built. Interns the stack's B in theBMemo.
    static bool buildStack(const TransitionForkCand& c, struct TransitionStack& out);
    // The block's units as a fork: 2 or 3 units of valid one-segment paths
    // {element, i}, each with a section; units 0 and 1 whole in neighbouring
    // sections; a third unit only on a HouYaQian base, in the topper's
    // section (whole: kind 1, else kind 2); the built stack must be the
    // block's own. False otherwise (out left as it was).
    static bool fromMixedBa(const Ba& ba, TransitionForkCand& out);
};

// The stack of a candidate: jb -1 until built; the member units (jue, low
// 30 bits) base first; the same members as stack element words; the floor
// orientations (0 as the base's D lies, 1 turned) every member allows.
struct TransitionStack {
    int32_t jb = -1;
    std::vector<uint32_t> members;
    std::vector<uint32_t> memberWords;
    OrientSet orientSet{63};
};

struct TransitionBorderStats {
    int32_t border = 0;
    int32_t nBase = 0;        // base candidates of the border
    int32_t nTopper = 0;      // topper candidates
    int32_t nPairs = 0;       // nBase x nTopper
    int32_t nCapped = 0;      // nBase x min(nTopper, per-base cap)
    int32_t nEnumerated = 0;  // candidates emitted at the border

    bool operator==(const TransitionBorderStats&) const = default;
};

struct TransitionForkList {
    std::vector<TransitionForkCand> cands;  // in enumeration order
    std::vector<TransitionBorderStats> borders;
    int32_t viable = 0;   // three levels: stacks built within the usable height
    bool capHit = false;  // some cap cut candidates away
};

struct FloorScore {
    int16_t lz = 30000;  // floor length
    int32_t area = 0;    // footprint area of the blocks
    int32_t nBa = 0;     // number of blocks

    bool operator==(const FloorScore&) const = default;
};

// Why an evaluation ended; 0 alive.
enum class TransitionEvalReason : uint8_t {
    None = 0,
    TopperFootprintNotCovered = 1,
    TopperTooHeavy = 2,
    StackNotTwoLayers = 3,
    DeepStackInvalid = 4,
    TallerThanAnyCap = 5,
    NoFloorSolution = 6,
    PlaceholderWidened = 7,
    SlotOrientationNarrowed = 8,
    OverHeightAtPosition = 9,
};
// "None", "TopperFootprintNotCovered", ... for codes 0 to 9; "Unknown" else.
const char* transitionEvalReasonName(uint8_t reason);

// One evaluated candidate.
struct TransitionForkEval {
    TransitionForkCand cand;
    uint8_t reason = 0;
    int16_t hStack = 0;
    int16_t lzFork = 0;
    int16_t lzNormal = 0;
    int32_t areaFork = 0;
    int32_t areaNormal = 0;
    int32_t nBaFork = 0;
    int32_t nBaNormal = 0;
    int16_t lzSectionIFork = 0;   // fork lists up to the placeholder section
    int16_t lzSectionINormal = 0; // normal lists up to section border
    Rect4 placeholder;            // the placeholder block's footprint
    bool noFace = false;          // the front section of the fork plan is empty
    int16_t frontFace = 0;        // largest z1 of the front section's blocks
    int32_t plus1 = 0;            // rise of theSideAvoidStats.plus1
    int32_t ms = 0;

    // Alive and strictly shorter than the normal plan.
    bool shortens() const { return reason == 0 && lzFork < lzNormal; }
    // Alive, three levels, HouYaQian, and exactly as long as the normal plan
    // (a deep fork that only moves cargo towards the nose).
    bool winsLevel() const {
        return reason == 0 && cand.topKind != 0 && cand.direction != TransitionForkCand::kQianYaHou &&
               lzFork == lzNormal;
    }
};

enum class TransitionRealizeReason : uint8_t {
    None = 0,
    NormalPlanMissing = 1,
    BaseArticleMissing = 2,
    TopperArticleMissing = 3,
    TopArticleMissing = 4,
    PlaceholderNotSingleBase = 5,
    PlaceholderArticleMismatch = 6,
    PlaceholderMissingAfterReconstruction = 7,
    MixedPlaceholderIdentityMismatch = 8,
    SplitRemainderNotSingleTop = 9,
    PlaceholderMoved = 10,
    CandidateKeyCollision = 11,
    MixedTopologyInvalid = 12,
    MixedSlotInvalid = 13,
    MixedHeightInvalid = 14,
    RealizedPairMismatch = 15,
    Overlap = 16,
    FloorLengthChanged = 17,
    FloorPlanScoreChanged = 18,
    PerStopQuantityMismatch = 19,
    SeededValidationFailure = 20,  // named for reports; never produced here
};
// The reason's name for codes 0 to 20; "Unknown" else.
const char* transitionRealizeReasonName(uint8_t reason);

// One solve that evaluated at least one fork.
struct TransitionObservation {
    int32_t sections = 0;
    int32_t forks = 0;
    int32_t viable = 0;
    int32_t nThreeLevel = 0;
    bool capHit = false;
    int16_t lzNormal = 30000;
    int32_t areaNormal = 0;
    int32_t nBaNormal = 0;
    std::vector<TransitionForkEval> evals;
    int32_t winner = -1;
    bool realizeTried = false;
    bool realized = false;
    std::string realizeReason = "None";
    int32_t msTotal = 0;
};

extern std::vector<TransitionObservation> theTransitionObservations;

// ---- Operations --------------------------------------------------------------

struct TransitionFork {
    // Caps of the solve: toppers per base, two-level, three-level and
    // reverse candidates per solve.
    static constexpr int32_t kToppersPerBase = 3;
    static constexpr int32_t kTwoLevelCap = 96;
    static constexpr int32_t kThreeLevelCap = 192;
    static constexpr int32_t kReverseCap = 96;

    // Per section, je -> units: each article's units under its E; articles
    // of count 0 are skipped. An article without an E is left out (one
    // debug-log line names it); its units stay in the request, so a
    // realisation then fails on the per-stop quantities.
    static SectionLists jeLists(const SectionLists& requests);
    // Count at least 1 and a D that is not composite.
    static bool isCandidateE(const E& e, int32_t count);
    // The eligible je of a list: bases by unit height, then je; toppers by
    // net volume descending, then je.
    static std::vector<int32_t> baseCandidates(const JnMap& list);
    static std::vector<int32_t> topperCandidates(const JnMap& list);

    // Two levels at every border: per base the first min(toppers, perBase)
    // toppers, at most `overall` candidates in all.
    static TransitionForkList enumerate(const SectionLists& eLists, int32_t perBase, int32_t overall,
                                        int32_t direction);
    // Three levels at one border (HouYaQian): base x topper x top x kind
    // (1, 2); a candidate is appended only when its sections hold the units
    // and its stack builds within the usable height; at most cap of them.
    static TransitionForkList enumerateThreeLevel(const Ctr& c, const SectionLists& eLists, int32_t border,
                                                  int32_t cap);
    // The E lists with the fork taken out and the placeholder section (one
    // jeBase) inserted at border + 1.
    static SectionLists forkLists(const SectionLists& eLists, const TransitionForkCand& c);

    // The floor of the whole E lists: { 30000, 0, 0 } without a K7 solution.
    static FloorScore normalPlan(const Ctr& c, const SectionLists& eLists);
    // One evaluation against the normal plan.
    static TransitionForkEval evaluate(const Ctr& c, const SectionLists& eLists, const TransitionForkCand& cand,
                                       const FloorScore& normal, int16_t lzSectionINormal);

    // 0 switch off; 1 account neither unit-load nor H7; 2 fewer than two
    // sections or nothing evaluated; 3 evaluated (one observation appended
    // and logged, the winner handed to realize).
    static int32_t solve(CtrLoad& load, const SectionLists& requests);

    // The winner into the load's blocks; false (load unchanged, reason
    // named and logged) on any rejection.
    static bool realize(CtrLoad& load, const SectionLists& requests, const TransitionForkEval& winner,
                        std::string& reason);
    // The first article of the list (ascending ja) with a count above 0
    // whose E is je, its count lowered by one (0 entries dropped); -1 none.
    static int32_t takeArticleOfE(JnMap& list, int32_t je);

    // Sets the reason text, writes the "[TransitionRealize]" line; false.
    static bool rejectRealize(const TransitionForkCand& c, TransitionRealizeReason reason, std::string& text);
    // The "[Transition]" summary line and one line per evaluation.
    static void logSolve(const Ctr& c, const TransitionObservation& obs);
    // The lines logSolve writes (for the log and the tests).
    static std::vector<std::string> solveLines(const Ctr& c, const TransitionObservation& obs);
    static std::string rejectLine(const TransitionForkCand& c, TransitionRealizeReason reason);
    static void clearObservations(std::vector<TransitionObservation>& list = theTransitionObservations);

    // One fork on a load: evaluated against { 30000, 0, 0 } and prefix 0;
    // a dead fork gives false, a live one true, or with `realise` the
    // realisation's result. No observation is recorded.
    static bool evaluateOne(CtrLoad& load, const SectionLists& requests, const TransitionForkCand& cand,
                            bool realise);
};

// The load's only mixed block (units in two sections, units without one
// ignored) as a fork; found false for none, for two, or when the block does
// not describe one.
struct MixedBaTransition {
    TransitionForkCand cand;
    bool found = false;
};
MixedBaTransition findMixedBaTransition(const CtrLoad& load);
