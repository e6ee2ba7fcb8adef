#pragma once
// Flatten entries: a list of unit types (E ids with counts) stacked on a
// floor state is named by a family 3 handle of theK7ETable. The first time a
// (list, base) pair is interned, the side-avoid producer builds its entry:
// the cooked floor solutions of that state, each realised by a Djk7 solution,
// and the side-avoid fixes stored for them. The entries answer the fit tests
// of containers and loads, and realise one solution into the skeleton of a
// section (Ske).
#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "core/geometry.h"
#include "load/ctr.h"
#include "solver/blocks/ba_heads.h"
#include "solver/blocks/side_avoid.h"
#include "solver/k7dpp/k7_table.h"
#include "solver/rows/floor_geometry.h"
#include "solver/rows/profile.h"
#include "solver/rows/row_plan.h"
#include "solver/skeleton/ba_head.h"

struct JnList;
struct Ske;

// The key of theK7ETable: list (interned, so its address names it) stacked
// on base. Ordered by base, then by the list's creation serial (a repeatable
// order; the address alone would not be).
struct FlattenKey {
    const JnList* list = nullptr;
    Jjk7 base = 0;
    uint32_t reserved = 0;
    uint32_t attribute = 0;  // the base's jCtrSpec and doorFirst bits

    FlattenKey() = default;
    FlattenKey(const JnList* l, Jjk7 b) : list(l), base(b), attribute(b) {}
    bool operator<(const FlattenKey& other) const;
};

// One side-avoid fix of one D solution for one flip (side_avoid.h): the
// per-DV shifts, the nose and door hits of the fixed floor (the frontier
// its blocks are found for), the adapted blocks when the fix has its own,
// and the section end with its flip byte when the fix moves it.
using StoredFix = SideAvoidFix;

// The blocks of a realisation as a plan lists them, and its floor step.
struct GlbResult {
    std::vector<PlacedB> blocks;
    ProfileStep frame;
};

// The flatten entry of a key.
struct EJK7 {
    FlattenKey key;
    // At most 16 solutions; per slot the D handle (a Djk7 solution
    // reference) that realises it, lzMin and lzMinSlot over them.
    ProfileBeam solutions;
    std::map<std::pair<uint32_t, uint8_t>, StoredFix> storedFixes;

    EJK7() = default;
    explicit EJK7(const FlattenKey& k) : key(k) {}

    const StoredFix* storedFix(uint32_t dHandle, uint8_t flip) const;
    int32_t memBytes() const;
    // Appends a solution realised by the D handle and refreshes lzMin.
    void addSolution(const Profile& p, uint32_t dHandle);

    // The skeleton of slot i (a slot the entry holds; std::out_of_range
    // otherwise) for flip: the solution's floor with the fix stored for it
    // and flip applied (a fix with an end profile sets flip to its own),
    // and the blocks on its DVs: the fix's own, else those theEtoBBMemo
    // gives for the floor. A fix whose shifts name DVs the floor does not
    // have was made for another floor and is not applied. placed and dents
    // feed the LkN oracle (floor rectangles of earlier sections and of the
    // nose obstacle).
    Ske gske(int32_t i, uint8_t& flip, const std::vector<Rect4>& placed = {},
             const std::vector<Rect4>& dents = {}) const;
    // The blocks gske places, in the order of its placement map, and the
    // floor step; the blocks
    // read under the container type of the key's base. No oracle.
    GlbResult glb(int32_t i, uint8_t flip) const;
    // gske at lzMinSlot; a fix's flip is not passed back.
    Ske gskeLzMin(uint8_t flip, const std::vector<Rect4>& dents = {}) const;
};

// The skeleton of one section: its list, container type, the floor step it makes and
// the blocks placed for it (by block id). An empty record has no list.
struct Ske {
    const JnList* list = nullptr;
    int32_t jCtrSpec = 0;
    ProfileStep frame;
    std::vector<DvFootprint> footprints;  // the section's DV footprints on the floor
    std::map<uint32_t, BaHead> placements;
};

extern K7Table<FlattenKey, EJK7> theK7ETable;

// Builds the entry of a new flatten key (its solutions with their D handles,
// and the fixes it stores). solver/blocks registers it at start-up.
using SideAvoidProducer = void (*)(const FlattenKey& key, EJK7& entry);
void registerSideAvoidProducer(SideAvoidProducer producer);  // null: none
SideAvoidProducer sideAvoidProducer();

// base when the list is empty, else ejk7Intern(list, base).
Jjk7 ejk7(const JnList* list, Jjk7 base);
// Find-or-add: a new key's entry is produced first and only then entered in
// the table, so a producer that throws leaves the table as it was.
Jjk7 ejk7Intern(const FlattenKey& key);
// base, then ejk7 of each non-empty list on the previous result.
Jjk7 ejk7Stack(Jjk7 base, const std::vector<const JnList*>& lists);
// The entry of an E handle or solution reference (bits 0-3 ignored); null
// when the table does not hold it.
const EJK7* ejk7Entry(Jjk7 h);
uint32_t ejk7SlotHandle(uint32_t ref);
uint32_t ejk7Pred(uint32_t ref);
Ske gskeAt(uint32_t ref, uint8_t& flip, const std::vector<Rect4>& placed = {},
          const std::vector<Rect4>& dents = {});

// The block heads of a floor's DVs from a Br (baHeadsFromDvs), DVs that no
// bc covers left out; none when a bc belongs to another floor.
std::optional<std::vector<BaHead>> sectionBlocks(int32_t jCtrSpec, const std::vector<DvFootprint>& dvs,
                                                 const Br& blocks);
// The container's nose obstacle rectangles (Ctr::dentRects) in id order.
std::vector<Rect4> dentRectList(const Ctr& c);

// The list's total weight in grams and gross volume in mm³, in 64 bits.
int64_t listWeight(const JnList* list);
int64_t listVolume(const JnList* list);
// The container's weight limit in force (Ctr::effectiveWeightLimit).
int32_t ctrWeightLimit(const Ctr& c);
// A container instance of a container type with no obstacle, derived
// (Ctr(jCtrSpec, weightLimit, 0)).
Ctr ctrOfSpec(int32_t jCtrSpec, int32_t weightLimit);
// The flip byte a flatten starts from: the floor's flip byte in K7 mode 3.
uint8_t flattenFlipFlag(const Ctr& c);

// Fit tests of a load: weight (not for the account quav), then floor length.
bool qFitsList(const Ctr& c, const JnList* list);
// Every section in turn on the container's floor, then the floor length.
bool qFitsSections(const Ctr& c, const std::vector<const JnList*>& lists);
// Each count at most the container type's volume over the unit's volume.
bool fitsCtrVolume(const JnList* list, int32_t jCtrSpec);
// Per je, the largest count of that unit one container of the type holds.
std::vector<uint32_t> maxArticleCounts(int32_t jCtrSpec, const std::vector<uint32_t>& jes);

// The skeleton of a non-empty list on the container's floor (shortest slot).
Ske gskeForCtr(const Ctr& c, const JnList* list);
// One skeleton per section, following the cooked E chain.
std::vector<Ske> flattenSections(const Ctr& c, const std::vector<const JnList*>& lists);

// The per-container-type unit-count front and the (unfilled) D front.
struct FlattenFront {
    std::map<uint32_t, std::map<uint32_t, uint32_t>> counts;
    std::map<uint32_t, std::map<uint32_t, uint32_t>> other;
    uint32_t counter = 0;
    bool empty() const { return counts.empty() && other.empty() && counter == 0; }
    size_t memBytes() const;
};
extern FlattenFront theEFront;
extern FlattenFront theDFront;
// Empties both fronts (every change of the K7 mode or width, global resets).
void k7FlattenReset();

// A skeleton-block memo nothing fills yet; cleared with the K7 caches.
struct SkbMemo {
    std::map<uint32_t, uint32_t> entries;
    void clear() { entries.clear(); }
};
extern SkbMemo theSkbMemo;
