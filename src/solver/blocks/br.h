#pragma once
// A Br: one candidate arrangement of blocks for a floor plan. For each
// footprint group that has floor positions, one bc (bc_list.h) of the blocks
// standing on them, in bcOrder, and dnc, the J list of (footprint jd, number
// of positions) of the same groups in the same order. The Br search makes
// them; the seed combination may add a base seed.
//
// Beside the record: the checks and summaries the candidate code runs over
// Brs and bc lists: the height-cap check qok and its failure report, unit and
// weight totals, the mixed-block count, the dominance tests and the height
// classes against a container's nose corner fittings and door.
//
// Caps: one list of heights per bc, one per block position in the bc's
// order. A caps list whose length differs from its bc's fails the check (and
// nothing is read past either list).
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "core/id_count.h"
#include "core/jn_list.h"
#include "solver/blocks/bc_list.h"
#include "solver/stacks/stack_element.h"

// A base seed: the bc of its base blocks.
struct CandSeed {
    Bc bc = nullptr;

    CandSeed() = default;
    explicit CandSeed(Bc b) : bc(b) {}
    // The seed's article counts in whole units, interned.
    static const JnList* fullUnits(const CandSeed& seed);

    bool operator==(const CandSeed&) const = default;
};

struct Br {
    std::vector<Bc> bcs;
    const JnList* dnc = JnList::empty();
    std::optional<CandSeed> seed;

    // Blocks (over all bcs, repeats counted) holding more than one article.
    static int32_t mixedBlockCount(const Br& br);
    // The base units of all blocks.
    static int32_t unitCount(const Br& br);
    // Weight and weight-weighted mean centre-of-gravity height of the blocks.
    static Gywt gywt(const Br& br);
    // No block of any bc is without base.
    static bool qAllBased(const Br& br);
    // area(a) <= area(b) and a's dnc lies within b's.
    static bool qWithin(const Br& a, const Br& b);
    // area(a) >= area(b) and a's dnc contains b's.
    static bool qContains(const Br& a, const Br& b);
    // One height-class pair per bc (bcHeightClasses), in order.
    static std::vector<uint64_t> heightClassPairs(const Br& br, int32_t jCtrSpec);

    bool operator==(const Br&) const = default;
};

using HeightCaps = std::vector<std::vector<int16_t>>;

struct QokFail {
    bool found = false;
    uint32_t ijd = 0;   // index of the bc in bcs
    uint32_t jd = 0;    // the dnc id at that index
    uint32_t id = 0;    // position in the bc
    uint32_t jb = 0;
    int16_t h = 0;      // the block's height
    int16_t hcap = 0;   // the position's cap
    int16_t overshoot = 0;  // h - hcap

    bool operator==(const QokFail&) const = default;
};

// The first block over its cap, scanning each bc from its last position to
// its first. A bc whose caps do not increase along it and whose last cap is
// at least its first (tallest) block passes at once. A caps list of another
// length than its bc, or fewer caps lists than bcs, is reported as a failure
// at position 0 with h and hcap 0 (found, jb of the first block when any).
QokFail gQokFail(const Br& br, const HeightCaps& caps);
bool qok(const Br& br, const HeightCaps& caps);

// The dnc lists of the candidates, each once, smallest total footprint area
// first (equal areas in creation order of the lists).
std::vector<const JnList*> gJnListsByArea(const std::vector<Br>& candidates);

// Height classes of a bc in a container specification: the low 32 bits the
// jdBase of the bc's first block; the high 32 bits tall << 16 | mid << 8 |
// low, the numbers of blocks taller than the height under the nose corner
// fittings (tall), else taller than the door height limit (mid), else low.
uint64_t bcHeightClasses(Bc bc, int32_t jCtrSpec);
// The sum of B::enul over every block of every bc.
JnMap gBcsEnul(const std::vector<Bc>& bcs);
uint32_t bcUnitCount(Bc bc);
Gywt bcGywt(Bc bc);
// je -> whole units of the bc's blocks.
JnMap bcFullUnitMap(Bc bc);
// jdBase -> the heights of the bc's blocks on it, tallest first.
std::map<uint32_t, std::vector<int16_t>> bcHeightsByJd(Bc bc);
// Total weight and weight-weighted mean height (64-bit floating point,
// truncated toward zero); one pair unchanged, none (0, 0).
Gywt combineGywt(const std::vector<Gywt>& pairs);
