#pragma once
// The Br candidate search: fills the floor positions of a floor plan with
// stacks so that every requested unit is placed, and yields the arrangement
// as a Br (br.h): one bc per footprint group plus the footprint counts.
//
// A search context (BrSearch) holds one group (BhSeq) per footprint of the
// request's Ed entry (theEdMemo: the request's footprints, ascending), and a
// group holds its floor positions (Bh: a block type and the index of its
// height cap in the cap-height table, theCtrSpecMaster.heights).
//
// Kinds: 0 core stacks per group, then the exhaustive fill over article
// orders; 1 lowest-first stacking, then whole and pair passes; 2 bottom-up
// (bases first, then stacking, whole and pair passes) with the acceptance
// check. Every failure is a false result, with the groups in a partial state
// the caller discards.
//
// Slot handles (64-bit) address one slot of a position's block (its top
// slots, then its side fallbacks, in the block's own order):
//   bits 32-47 group, bits 16-31 position, bits 8-15 slot, bits 0-7 variant
//   count. kNoSlotHandle names none. A search of more groups or positions
//   than a handle can address is refused (false). Two distinct slots never
//   share a handle.
//
// A context belongs to one thread; theBMemo, theSlotScanMemo and theEdMemo
// take no lock.
#include <cstdint>
#include <optional>
#include <set>
#include <vector>

#include "core/id_count.h"
#include "core/jn_list.h"
#include "solver/blocks/bc_list.h"
#include "solver/blocks/block_type.h"
#include "solver/blocks/br.h"

struct Ed;
struct CtrSpec;

using SlotHandle = uint64_t;
inline constexpr SlotHandle kNoSlotHandle = ~SlotHandle{0};
inline constexpr uint32_t kMaxHandleGroups = 0xFFFF;
inline constexpr uint32_t kMaxHandlePositions = 0xFFFF;

constexpr SlotHandle makeSlotHandle(uint32_t group, uint32_t position, uint32_t slot, uint32_t variant) {
    return SlotHandle{group & 0xFFFF} << 32 | SlotHandle{position & 0xFFFF} << 16 | SlotHandle{slot & 0xFF} << 8 |
           SlotHandle{variant & 0xFF};
}
constexpr uint32_t handleGroup(SlotHandle h) { return static_cast<uint32_t>(h >> 32) & 0xFFFF; }
constexpr uint32_t handlePosition(SlotHandle h) { return static_cast<uint32_t>(h >> 16) & 0xFFFF; }
constexpr uint8_t handleSlot(SlotHandle h) { return static_cast<uint8_t>(h >> 8); }
constexpr uint8_t handleVariant(SlotHandle h) { return static_cast<uint8_t>(h); }
constexpr bool qNoSlot(SlotHandle h) { return (h >> 8) == (kNoSlotHandle >> 8); }

// The n cap indices of one footprint's floor positions: q (the side code's
// top two bits) positions under the nose corner fittings and p (its low six
// bits) in the door zone take the nose and door caps, placed last, the group
// of the larger index first; the others the default cap. More reduced
// positions than n take every position.
std::vector<uint8_t> capIndicesFor(const CtrSpec& spec, uint32_t n, uint8_t sideCode);
// The first cap index whose table height equals h; none when absent.
std::optional<uint8_t> capIndexOfHeight(int16_t h);
// The cap height of index i; 0 past the table.
int16_t capHeightAt(uint8_t i);

// The article's full variant count F (one whole unit).
uint8_t fullVariantOf(uint32_t je);
// The unit of variant v of article je; 0 when the article has none.
uint32_t partUnitOf(uint32_t je, uint8_t v);
// The block holds units of article je and of no other.
bool qHoldsOnly(const B& b, uint32_t je);

// One floor position.
struct Bh {
    B b;              // jep kNoJep for an empty position
    uint8_t cap = 0;  // index into the cap-height table

    int16_t capHeight() const { return capHeightAt(cap); }
    // Adding unit jue on slot k changes the block and keeps it within the
    // cap (the add-transition memo first, else a trial add on a copy).
    bool qAddFits(uint8_t k, uint32_t jue) const;
    // One whole unit: on an empty position the one-unit block, else on the
    // best whole slot. True when placed.
    bool addOne(uint32_t je);
    // As many whole units of the item as fit (the count decremented per unit).
    void placeAll(JnPair& item);

    bool operator==(const Bh&) const = default;
};

// One footprint group: its floor positions.
struct BhSeq {
    std::vector<Bh> positions;
    int32_t jCtrSpec = -1;

    // Empties the group under the container type.
    void reset(int32_t spec);
    // n empty positions, caps from the container type and the side code.
    void makePositions(uint32_t n, uint8_t sideCode);
    // One empty position per height; false (positions untouched) when a
    // height is not in the cap-height table.
    bool makePositionsWithCaps(const std::vector<int16_t>& heights);
    // One position per block, default cap.
    void assignBlocks(const std::vector<B>& blocks);
    std::vector<B> blocks() const;
    size_t size() const { return positions.size(); }
    size_t slotTotal() const;
    uint8_t defaultCap() const;
    // The positions' blocks interned in theBMemo (an empty position is jb 0),
    // in bcOrder.
    Bc bc() const;
    // Equal position counts and, position by position, equal jep and cap.
    static bool sameState(const BhSeq& a, const BhSeq& b);

    // The slots with room for article je, memoised: entries
    // position << 16 | slot << 8 | variant count. Mode 0 with a variant below
    // the full count asks for split parts of at least that variant; mode 1
    // for any capacity.
    std::vector<uint32_t> slotScan(uint32_t je, uint8_t variant, uint8_t mode) const;

    // ---- Per-group passes (core_stacks.cpp); items index the work list ---------

    bool splitAcross(uint32_t je);
    void addOneAnywhere(uint32_t je);
    void fillItems(JnVec& work, const std::vector<uint32_t>& items);
    void fillSeeded(JnVec& work, const std::vector<uint32_t>& items, const std::vector<int32_t>& counts);
    bool adoptIfFits(const std::vector<B>& blocks);
    void seedBases(JnVec& work, const std::vector<uint32_t>& items);
    void stackLowestFirst(JnVec& work, const std::vector<uint32_t>& items);
    void stackSameJeThenSeed(JnVec& work, const std::vector<uint32_t>& items);
    // Position indexes, lowest block first (stable).
    std::vector<uint32_t> positionOrder() const;
};

// The core stacks of count units of article je under the container type's default cap
// (memoised in theBMemo); of several items; of one group's items.
std::vector<B> coreStacks(int32_t jCtrSpec, uint32_t je, int32_t count);
std::vector<B> coreStacksOf(int32_t jCtrSpec, const JnVec& items);
std::vector<B> groupCoreStacks(int32_t jCtrSpec, const JnVec& work, const std::vector<uint32_t>& items);

// A 64-bit hash of the groups' positions (jep and cap index).
uint64_t hashBhSeqs(const std::vector<BhSeq>& groups);

struct FloorRequest {
    int32_t jCtrSpec = -1;
    const JnList* footprints = JnList::empty();  // jd -> number of floor positions
    std::vector<uint8_t> sideCodes;              // one per footprint, same order
};

struct CapRequest {
    const JnList* footprints = JnList::empty();  // jd -> number of floor positions
    std::vector<std::vector<int16_t>> caps;      // per footprint, one cap height per position
};

class BrSearch {
public:
    std::vector<BhSeq> groups;
    const Ed* ed = nullptr;
    uint32_t groupCount = 0;
    int32_t jCtrSpec = -1;

    // Sets the Ed, the container type and the group count and empties every group.
    void initForEd(const Ed* edIn, int32_t spec);

    // request: je -> whole units.
    bool search(const FloorRequest& floor, const JnList* request, int32_t kind);
    bool searchBottomUp(const FloorRequest& floor, const JnList* request);
    bool searchWithCaps(const CapRequest& caps, const JnList* request, int32_t spec, int32_t kind);
    bool run(const JnList* request, int32_t kind);

    bool fillBottomUp(const JnList* request);
    bool fillSameJe(const JnList* request);
    bool finish(JnVec& work, int32_t kind);
    // Every position holds a block, the blocks hold exactly the request in
    // whole units, and no block is taller than its position's cap.
    bool accept(const JnList* request);

    Br bcList() const;
    const JnList* dnc() const;
    BhSeq& group(uint32_t i) { return groups[i]; }
    static bool sameState(const BrSearch& a, const BrSearch& b);

    // ---- Placement (bhr_slot_scan.cpp) ----------------------------------------

    std::vector<uint32_t> groupVisitOrder(uint32_t je) const;
    Bh& bhAt(SlotHandle h) { return groups[handleGroup(h)].positions[handlePosition(h)]; }
    const Bh& bhAt(SlotHandle h) const { return groups[handleGroup(h)].positions[handlePosition(h)]; }
    bool addUnitAt(SlotHandle h, uint32_t jue);
    uint8_t capacityAt(SlotHandle h, uint32_t je) const;
    int16_t slotHeightAt(SlotHandle h) const;
    uint64_t slotScoreAt(SlotHandle h) const;
    std::vector<uint32_t> wholeFittersAt(SlotHandle h, const std::vector<uint32_t>& articles) const;
    std::vector<uint32_t> halfFittersAt(SlotHandle h, const std::vector<uint32_t>& articles) const;
    // je -1: any article of the set counts.
    bool qOtherFitsAt(SlotHandle h, const std::set<uint32_t>& articles, int32_t je) const;
    uint8_t bestSplitAt(SlotHandle h, uint32_t je) const;
    std::set<uint32_t> fittingArticles(const std::set<uint32_t>& articles) const;

    SlotHandle findExactSlot(uint32_t je, uint8_t n, const std::set<uint32_t>* others);
    SlotHandle findExactSlotForUnit(uint32_t je, uint32_t jue, uint8_t n, const std::set<uint32_t>* others);
    SlotHandle findLowScoreSlot(uint32_t je, uint8_t n);
    SlotHandle findLowScoreSlotFor(uint32_t je, uint8_t n);
    SlotHandle findLowSlot(uint32_t je, uint8_t n);
    SlotHandle findSameJeSlot(uint32_t je, uint8_t n);

    bool placeWhole(uint32_t je, int32_t attempts, const std::set<uint32_t>* others);
    bool placePair(uint32_t je, int32_t attempts, const std::set<uint32_t>* others);
    void placeCount(uint32_t je, int32_t& count, int32_t attempts, const std::set<uint32_t>* others);
    bool addWhole(uint32_t je);
    bool addSplit(uint32_t je);
    // Every slot of every based position, groups, positions and slots in
    // index order (variant byte 0).
    std::vector<SlotHandle> allSlotHandles() const;
    // The slot handle order of the split passes for article je: a position
    // holding je alone first, then the lower slot, then the lower score.
    bool slotPreferenceLess(uint32_t je, SlotHandle a, SlotHandle b) const;

    // ---- Cross-group passes (core_stacks.cpp) ---------------------------------

    bool fillWhole(JnVec& work);
    bool fillPairs(JnVec& work);
    bool fillPairsScored(JnVec& work);
    bool fillPairsSameJe(JnVec& work);
    bool fillInOrder(const JnVec& items);

private:
    bool setUpFloor(const FloorRequest& floor, const JnList* request);
    // The whole pass, then (every article left splitting) the pair pass of
    // the bottom-up fill or of its same-article variant; then accept.
    bool fillResiduals(JnVec& work, const JnList* request, bool sameJe);
    bool qAddressable() const;
};

// The result of a Bhr fill: the search's state and the remaining counts.
struct BhrFillResult {
    std::vector<BhSeq> groups;
    const Ed* ed = nullptr;
    uint32_t groupCount = 0;
    int32_t jCtrSpec = -1;
    std::vector<uint32_t> articles;
    std::vector<int32_t> counts;  // a positive count: the fill failed
};
// Places every article of the request, in the given order (indexes into
// articles), with placeCount (two attempts, the request's other articles
// kept free first); moves the search's state into the result.
BhrFillResult bhrFill(BrSearch& search, const std::vector<uint32_t>& articles, const std::vector<int32_t>& counts,
                      const std::vector<uint32_t>& order);

// The slot-scan memo (theSlotScanMemo): emptied here and whenever theEpMemo
// was reset since its last clear.
void resetSlotScanMemo();
struct SlotScanStats {
    uint64_t hits = 0;
    uint64_t misses = 0;
};
SlotScanStats slotScanStats();
size_t slotScanMemoSize();
