#pragma once
// 2-D deck problems: how many cartons of a list of footprints fit flat on one
// rectangular deck (a pallet top, a container floor, one layer of a pallet
// plan). The request is a JnList of footprint types (jds of theDMaster) with a
// count each; the answer is a list of placed footprints with statistics.
// Three algorithms answer it, chosen by a one-byte code:
//
//   0 "dpp"              the container row planner on a plain specification
//                        of the deck's size (the Dnc floor plan)
//   1 "brute2d"          exact branch and bound over anchor points
//   7 "brute2dCtr2Dent"  beam search over skylines of at most three runs
//
// Deck frame: x across (the extent the skyline and profile bands run
// along), z in depth; millimetres in 16 bits, areas in 32 bits.
#include <cstdint>
#include <vector>

#include "core/geometry.h"
#include "core/wstr.h"
#include "solver/rows/n0_extraction.h"

struct JnList;

enum TwoDAlgo : uint8_t {
    kTwoDDpp = 0,
    kTwoDBrute = 1,
    kTwoDTwoDent = 7,
};

struct TwoDOptions {
    uint8_t algo = kTwoDDpp;
    int32_t nodeCap = 0;                // brute2d, brute2dCtr2Dent; <= 0: 200000
    int32_t comboCap = 0;               // dpp sub-list search; <= 0: 200000
    int32_t twoDentBeamWidth = 0;       // <= 0: 16
    int32_t twoDentDepthParentCap = 0;  // <= 0: 512
    uint8_t order = 0;                  // brute2d: 0 largest area first, 2 smallest first, else request order
    uint8_t keepPartial = 0;            // 1: the best partial placement counts
};

inline constexpr int32_t kDefaultTwoDBudget = 200000;

// Why a run placed nothing although it may have been able to: the caller can
// tell a refusal from a real "nothing fits".
enum class TwoDRefusal : uint8_t {
    kNone = 0,
    kSpecLimit = 1,  // the deck needed a new container specification and the master is full
};

struct TwoDResult {
    uint8_t fit = 0;       // some footprint placed, all inside the deck
    uint8_t allFit = 0;    // fit, and the placed list is the request
    uint8_t complete = 1;  // the search ran to its end
    uint8_t capHit = 0;    // a budget stopped the run
    const JnList* request = nullptr;
    const JnList* placed = nullptr;
    Xz deck;
    Extraction extraction;  // jCtrSpec -1 unless a synthetic spec was used
    int32_t area = 0;       // footprint area of placed
    int32_t env = 0;        // envelope area (per algorithm)
    int16_t lz = 0;         // the greatest z1 of the placements
    int32_t n = 0;          // placed footprints
    uint32_t us = 0;        // elapsed microseconds, at most kNumMax
    uint32_t nodes = 0;
    uint32_t combos = 0;
    TwoDRefusal refusal = TwoDRefusal::kNone;

    // placed, n, area, lz from the placements; fit and allFit.
    void finalize();
    // fit, allFit, placed, n and area cleared (a run whose answer does not
    // count); placements, env and lz kept.
    void dropAnswer();
    // Without keepPartial only the whole request counts: any other answer is
    // dropped with its placements, env and lz.
    void keepOnlyWhole(uint8_t keepPartial);
};

// One requested type as the searches see it: the footprints (x, z) of the
// D's orientation entries that fit the deck, in entry order, and the count.
struct DeckType {
    std::vector<Xz> footprints;
    int32_t count = 0;
};

// Parallel to DeckType: the jd and the orientation code of each footprint.
struct DeckTypeCodes {
    uint32_t jd = 0;
    std::vector<uint8_t> orients;
};

// Both lists cleared first; false when the request is none or empty, a count
// is below 1, or a type has no entry that fits the deck.
bool prepareDeckTypes(Xz deck, const JnList* request, std::vector<DeckType>& types,
                      std::vector<DeckTypeCodes>& codes);

// jd -> placements (a jd of all bits set is skipped); none when empty.
const JnList* placedList(const std::vector<DvFootprint>& placements);
// The sum of the counts; 0 for none.
int32_t countTotal(const JnList* list);

WStr twoDAlgoName(uint32_t code);
TwoDResult run2dAlgo(Xz deck, const JnList* request, const TwoDOptions& options);

// Microseconds since a steady-clock start in nanoseconds, at most kNumMax.
uint32_t elapsedUs(uint64_t startNs);
