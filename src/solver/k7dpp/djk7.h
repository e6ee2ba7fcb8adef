#pragma once
// Djk7 steps: standing on a cooked floor state (the base handle), the floor
// profiles reached when a further list of unit types is laid on the floor.
// The answer is a handle of family 2 in theK7DTable whose Frontier is cooked
// once and then reused. A list of at most njdMax distinct ids is cooked by the
// DPP memo in one go; a longer one through ordered partitions of its ids into
// groups of njdMax, one chain of Djk7 steps per partition, keeping the best
// solutions of all chains in a piece set of the beam width. The chains after
// their first step run as tail tasks, on the cook pool when there is enough
// work to share; the parallel cook gives exactly the sequential frontiers.
#include <atomic>
#include <cstdint>
#include <vector>

#include "solver/k7dpp/dpp_memo.h"
#include "solver/k7dpp/k7_table.h"
#include "solver/k7dpp/solver_thread_state.h"
#include "solver/rows/floor_geometry.h"

class CookPool;
struct JnList;

// The key of a Djk7 step: the list (its interned record identifies it) laid
// on base. Ordered by base, then by the list's creation serial (a repeatable
// order; the address alone would not be).
struct Djk7Key {
    const JnList* list = nullptr;
    Jjk7 base = 0;
    uint32_t attribute = 0;  // the base's jCtrSpec and doorFirst bits

    Djk7Key() = default;
    Djk7Key(const JnList* l, Jjk7 b) : list(l), base(b), attribute(b) {}
    bool operator<(const Djk7Key& other) const;
};

// The value of a Djk7 handle.
struct Frontier {
    Djk7Key key;
    bool dppBacked = false;  // at most njdMax distinct ids: the solutions live in the DPP memo
    bool cooked = false;
    ProfileBeam ownBeam;     // a partitioned cook's solutions, each with its solution reference
    const DppEntry* dppEntry = nullptr;  // a DPP-backed frontier's entry, once cooked
    std::vector<std::vector<uint32_t>> originChains;
    std::vector<const std::vector<uint8_t>*> compositions;

    explicit Frontier(const Djk7Key& k);
    const std::vector<Profile>& solutions() const;
    int16_t lzMin() const;
    DppRef dppRef() const;
    // The solution references of the chain's steps, first group to last.
    const std::vector<uint32_t>& originChain(size_t index);
    // Per distinct id of the list, the annotations of its rows summed over the
    // chain (interned bytes).
    const std::vector<uint8_t>* composition(size_t index);
    struct Decoded {
        uint32_t jCtrSpec = 0;
        uint32_t zero = 0;
        const JnList* list = nullptr;
        const std::vector<uint8_t>* composition = nullptr;
    };
    Decoded decode(size_t index);
};

extern K7Table<Djk7Key, Frontier> theK7DTable;

// The Dpp settings' njdMax as the cook uses it: 1 to 7.
uint32_t njdMaxInForce();

// -1 when base is -1 or empty or the list does not fit areaBudget less the
// area of the base's first solution; else the step's handle, cooked against
// the container type's whole floor area.
Jjk7 djk7(const JnList* list, Jjk7 base, int32_t areaBudget);

struct Djk7Context {
    int64_t distinct = 0;
    const JnList* list = nullptr;
    Jjk7 base = 0;
    int32_t floorArea = 0;
};
uint32_t cookFrontier(const Djk7Context& context, uint32_t segCap, ProfileBeam& out);
// The sequential chain: each step allowed the floor area less what the later
// groups still need.
Jjk7 djk7Chain(const std::vector<const JnList*>& groups, Jjk7 base, int32_t floorArea);

struct TailStep {
    const JnList* list = nullptr;
    int32_t area = 0;
    int32_t budget = 0;
    Jjk7 handle = 0;
    Frontier* frontier = nullptr;
    int32_t dppTable = -1;
    DppBaseSlot* dppTablePtr = nullptr;
    DppSubLists subsets;
    bool needsCook = false;
};

struct TailTask {
    uint32_t candidate = 0;
    Jjk7 handle = 0;
    Frontier* frontier = nullptr;
    std::vector<TailStep> steps;
    GeometryTotals stats;
};

void cookTailParallel(const std::vector<std::vector<const JnList*>>& allGroups, Jjk7 base, int32_t floorArea,
                      std::vector<Jjk7>& results);
void cookTailTask(TailTask& task);
DppSubLists buildSubsetTable(const JnList* group);

// True when the list laid on the context's base needs less than its length.
struct Djk7FitContext {
    Jjk7 base = 0;
    int32_t areaBudget = 0;
    int16_t lengthLimit = 0;
};
bool qDjk7Fits(const Djk7FitContext& context, const JnList* list);

// The reference, in the base frontier, of the solution a DPP solution extends.
uint32_t dppPredecessor(uint32_t ref);
uint32_t chainRootPredecessor(uint32_t ref);
Frontier::Decoded djk7Decode(uint32_t ref);

// The tail task whose candidate throws an injected fault; -1 when off. Set
// only by tests.
extern std::atomic<int32_t> theDjk7FaultTask;
inline constexpr const char* kDjk7FaultText = "Djk7 tail fault injected for a unit test";
// The pool the tail tasks run on in place of theCookPool (of another thread
// count); null: theCookPool. Set only by tests and benchmarks.
extern CookPool* theDjk7PoolOverride;
