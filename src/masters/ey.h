#pragma once
// Unit types. An Ey is what one shipping unit of an article is apart from
// its footprint: the pieces it holds (ncp), its height and weight with its
// base (pallet or board), the load it bears on top, and the split rule that
// divides it into smaller units, the variant steps. A step counts groups of
// piecesPerStep pieces; the full unit is step nq.
//
// theEyMaster interns unit types: equal descriptions share one index jey,
// valid until EyMaster::clear. The split rule's text takes no part in the
// comparison, only the steps it gives ("5+2" and "2+5" are one unit type).
//
// Units: heights in mm, weights and loads in grams; a capacity of 2147483647
// is a load without limit. A unit type of weight 0 is weightless: its
// stacking limits come from heights alone.
//
// Split rule texts: one or more parts, each two whole numbers joined by "+"
// or one whole number n (read as n and n). The text is divided only when it
// holds ",", ";" or their full-width forms, then at the first of ";" ("_"
// counting as ";"), "-", ",", U+FF0C and U+FF1B that gives two or more
// parts. A part that starts with no number throws std::invalid_argument
// ("invalid stoi argument"); a rule whose steps would hold no piece group or
// more than 255 of them (such as "0") throws std::invalid_argument naming the
// rule.
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "core/geometry.h"
#include "core/wstr.h"
#include "masters/variant_counts.h"

inline constexpr int32_t kEyNoCapacityLimit = 2147483647;
// The weight limit of a column of units (30 t): no real limit.
inline constexpr int32_t kEyColumnWeightLimit = 30000000;
// The height limit of the stack table every unit type builds.
inline constexpr int16_t kEyStackTableHeight = 3200;

// An explicit part of a unit: a split pallet of some pieces.
struct EySubUnit {
    int16_t height = 0;   // mm
    uint32_t weight = 0;  // g
    uint8_t pieces = 0;   // the variant step it stands for

    bool operator==(const EySubUnit&) const = default;
    static bool equals(const EySubUnit& a, const EySubUnit& b) { return a == b; }
};

// The step tables of a unit type.
struct EyVariants {
    uint8_t nq = 1;                  // full variant count: the largest step
    std::vector<uint8_t> steps;      // ascending
    uint8_t stepCount = 0;           // steps.size() modulo 256
    std::vector<uint8_t> floorStep;  // nq + 1 entries: the largest step <= k below the last step, else 0
    std::vector<uint8_t> rawSteps;   // the steps the rule names; they take part in interning
};

// One column of units of one unit type: its height, weight, the units of
// each variant in it and the variant of the unit at its foot, which bears
// the rest.
struct EyStack {
    int16_t height = 0;
    int32_t weight = 0;
    VariantCounts counts;
    uint8_t bearing = 0;  // 0 for the empty column

    bool operator==(const EyStack&) const = default;
};

// The columns a unit type can form within a height limit, sorted by height,
// then weight, then counts (VariantCounts::less), the empty column first; and
// the index of each column by its counts.
struct EyStackTable {
    std::vector<EyStack> stacks;
    std::map<VariantCounts, uint32_t, VariantCountsLess> indexOfCounts;
};

struct Ey {
    int32_t ncp = 0;
    int16_t height = 0;  // full unit, base included
    int32_t weight = 0;  // full unit, base included
    int32_t capacity = 0;
    int16_t baseHeight = 0;
    int32_t baseWeight = 0;
    WStr name;  // the split rule text, given or made from the sub-units
    std::vector<EySubUnit> subUnits;
    uint8_t nq = 1;
    int32_t piecesPerStep = 1;
    EyVariants variants;
    std::map<uint8_t, EySubUnit> byStep;  // height, weight and pieces of every step
    EyStackTable stackTable;
    // The stack generators' memos, empty when the unit type is built and
    // filled on use (solver/stacks/e8_gen.cpp): the most layers a column of
    // the whole unit, and of the half unit, may have within a (height,
    // weight) limit. They are the only part of a unit type that changes after
    // construction; the unit type is then used on one thread only.
    mutable std::map<std::pair<int16_t, int32_t>, int16_t> wholeLayersMemo;
    mutable std::map<std::pair<int16_t, int32_t>, int16_t> halfLayersMemo;

    // The unit cannot bear itself and asks for a base under it: its top-load
    // capacity is below its weight, it has one full variant only and it is
    // lower than 1600 mm.
    bool wantsBase() const { return capacity < weight && nq == 1 && height < 1600; }

    // Builds the unit type. Without sub-units the steps come from the rule
    // text; with them the name is made from their pieces and each sub-unit is
    // one step. Throws std::invalid_argument for a bad rule and for a height
    // below 1 mm, std::out_of_range ("invalid vector subscript") for an empty
    // step list.
    Ey(int32_t ncp, int16_t height, int32_t weight, int32_t capacity, int16_t baseHeight, int32_t baseWeight,
       const WStr& name, const std::vector<EySubUnit>& subUnits);

    // The first sub-unit whose pieces equal the step; for a step no sub-unit
    // has, the debug log gets "invalid ncp passed in Ey::gSubUnit" and the
    // answer is the first sub-unit (without sub-units: the step's own figures).
    EySubUnit gSubUnit(uint8_t step) const;

    // Height and weight of the part of v steps: the sub-unit's with
    // sub-units, else interpolated from the base to the full figure (integer
    // division, products in 32 and 64 bits).
    int16_t variantHeight(uint8_t v) const;
    int32_t variantWeight(uint8_t v) const;
    // The same height under the name the block queries use: the part-unit of
    // n steps (the whole unit at nq).
    int16_t subUnitHeight(uint8_t n) const { return variantHeight(n); }
    // The packed unit word of step v: height << 52 | low 26 bits of the weight
    // << 26 | low 26 bits of the capacity (all ones without a limit).
    uint64_t variantKey(uint8_t v) const;
    // Counting down from v to 1, the first step whose height is h; 0 when
    // variantHeight(v) < h or none matches.
    uint8_t variantOfHeight(uint8_t v, int16_t h) const;
    // The largest step not above `offered` (held to nq) whose part is exactly
    // `height` high; 0 when none is.
    uint8_t countForHeight(uint8_t offered, int16_t height) const;
    // The largest step whose part fits both limits; 0 when none does.
    uint8_t ncpWithin(int32_t weightLimit, int16_t heightLimit) const;
    // The steps from the first whose double reaches nq up to, not including,
    // the last step: the parts of at least half a unit; empty when none.
    std::vector<uint8_t> gHalfUpVariants() const;

    // Stacking limits (integer division). The load limit of a column is
    // capacity / weight + 1 units; a weightless unit type has none.
    int32_t maxStack(int16_t heightLimit) const;
    int32_t maxStackWithin(int16_t heightLimit, int32_t weightLimit) const;
    // Units of height h and weight w that stand in a room of height H under a
    // load limit L.
    int32_t stackCountOn(int16_t h, int32_t w, int16_t roomHeight, int32_t roomLoad) const;
    int32_t stackCountOn(const EyStack& unit, int16_t roomHeight, int32_t roomLoad) const;
    // Height and load room left above a column: (heightLimit - its height,
    // min(weightLimit - its weight, bearing step's weight + capacity - its
    // weight)). A bearing step the unit type lacks throws std::out_of_range
    // ("invalid map<K, T> key").
    std::pair<int16_t, int32_t> stackRoom(const EyStack& stack, int16_t heightLimit, int32_t weightLimit) const;

    int16_t loadHeight() const { return static_cast<int16_t>(height - baseHeight); }
    int32_t weightWithBase() const { return weight + baseWeight; }
    // Heavier than it bears, one step only and below 1600 mm.
    bool isOverCapacitySingle() const { return weight > capacity && nq == 1 && height < 1600; }
    // The parsed rule: (a, b) -> part text.
    std::map<std::pair<int32_t, int32_t>, WStr> splitParts() const;

    // Column records of 1..n units of one sub-unit stacked, n the most within
    // the height limit and 30 t (at most 127).
    static std::vector<EyStack> columnSteps(const EySubUnit& unit, int16_t heightLimit);
    // The unit type's stack table within the height limit (see the .cpp).
    static EyStackTable buildStackTable(const Ey& ey, int16_t heightLimit);
};

class EyMaster {
public:
    std::vector<Ey> eys;  // indexed by jey

    // The jey of an equal unit type (numbers, raw steps and sub-units equal),
    // appended when absent. Throws what Ey::Ey throws, adding nothing.
    int32_t intern(int32_t ncp, int16_t height, int32_t weight, int32_t capacity, int16_t baseHeight,
                   int32_t baseWeight, const WStr& name, const std::vector<EySubUnit>& subUnits);
    const Ey& at(int32_t jey) const { return eys[static_cast<size_t>(jey)]; }
    Ey& at(int32_t jey) { return eys[static_cast<size_t>(jey)]; }
    int32_t count() const { return static_cast<int32_t>(eys.size()); }
    void clear();
    // The byte size of the entry vector, for the memory report.
    int64_t memoryBytes() const;
};

extern EyMaster theEyMaster;

// ---- Split rule texts --------------------------------------------------------

// (a, b) -> part text, ordered by a then b; a later part with the same pair
// replaces an earlier one.
std::map<std::pair<int32_t, int32_t>, WStr> splitSpecParts(const WStr& text);
// The raw steps a rule names.
std::vector<uint8_t> variantsFromName(const WStr& name);
// Ascending distinct values of L and of last(L) - q for every q in L, without 0.
std::vector<uint8_t> variantClosure(const std::vector<uint8_t>& steps);
// Pieces of the sub-units (in order) that hold at least half the last one's.
std::vector<uint8_t> halfUpPieces(const std::vector<EySubUnit>& subUnits);
// Every value divided by the list's greatest common divisor.
std::vector<int32_t> divideByGcd(const std::vector<int32_t>& values);

// ---- Counted points ------------------------------------------------------------

struct CountHeight {
    int32_t count = 0;
    int16_t height = 0;
    bool operator==(const CountHeight&) const = default;
};
struct CountXzy {
    int32_t count = 0;
    int16_t x = 0, z = 0, y = 0;
    bool operator==(const CountXzy&) const = default;
};

// (0, 0) for an empty list or a zero count sum; one element unchanged; else
// the count sum and the count-weighted mean height, truncated toward zero.
CountHeight combineCountHeights(const std::vector<CountHeight>& list);
// One element unchanged; else the count sum and each coordinate's
// count-weighted mean rounded half away from zero. A zero count sum gives
// zeros.
CountXzy combineCountXzy(const std::vector<CountXzy>& list);
// (a, centre x, centre z, y0 + (b c + (2 dy - c)(a - b)) / (2 a)): the mean of
// b units centred at c / 2 and a - b units at dy - c / 2 above the floor.
// a <= 0 gives the cuboid's own centre height.
CountXzy stackCentre(const Cuboid& cuboid, int32_t a, int32_t b, int32_t c);
