#pragma once
// Unit entries. An E is one kind of loading unit as the stacking solver sees
// it: a footprint D of theDMaster with a unit type Ey of theEyMaster. Articles
// point to their entry by je; articles with identical units share one.
// theEMaster interns entries by (jd, jey), keeps their volumes and the
// articles bound to each, and caches what the solvers ask for per list of
// entries: the footprints of the list, a pairwise footprint comparison table
// and stacking orders.
//
// Entries are only appended; a je stays valid until EMaster::clear. The two
// list caches are keyed by interned list address (gic). Main thread only.
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include <absl/container/flat_hash_map.h>

#include "core/wstr.h"
#include "masters/ey.h"

class Exl;
struct D;
struct OrientedFootprint;

struct E {
    int32_t je = -1;
    int32_t jey = -1;
    int64_t volGross = 0;  // footprint area x unit height, mm³
    int64_t volNet = 0;    // footprint area x (height - base height): the unit without its base
    int32_t jd = -1;
    std::vector<int32_t> jas;           // the articles bound to this entry
    std::vector<int32_t> jueByVariant;  // unit variant per step (filled by the unit variant master)
    int32_t jueDefault = -1;            // the full unit's variant

    // Writes the entry's unit into a row of the unit columns: pieces (not in
    // the H7 family), footprint length and width, height, and the weight,
    // capacity, pallet height and pallet weight columns the profile uses;
    // the three-row flag for the account forp.
    void writePalletRow(Exl& sheet, int32_t row, int32_t unit, bool keepText) const;
};

// An ordered list of positions of a je list (interned, gic).
using StackOrder = const std::vector<uint32_t>*;

class EMaster {
public:
    std::vector<E> es;                 // indexed by je
    std::vector<int32_t> jdOfJe;
    // (jd, jey) -> je. Both ids are kept whole in the key, so no two pairs
    // share one.
    absl::flat_hash_map<uint64_t, int32_t> keyIndex;
    uint8_t maxNq = 0;  // the largest nq of any entry's unit type; kept by clear()
    std::map<uint64_t, std::vector<StackOrder>> stackOrderCache;  // by list serial
    // [i * n + j] = D::compareFootprints of entry i's D against entry j's jd.
    std::vector<int32_t> footprintCmp;
    uint8_t qCmpStale = 0;
    std::map<uint64_t, const std::vector<uint32_t>*> jdListCache;  // by list serial

    E& at(int32_t je) { return es[static_cast<size_t>(je)]; }
    const E& at(int32_t je) const { return es[static_cast<size_t>(je)]; }
    // The entry; std::out_of_range "invalid vector subscript" past the end.
    const E& get(int32_t je) const;
    E& get(int32_t je);
    int32_t count() const { return static_cast<int32_t>(es.size()); }

    // The entry of a (footprint, unit type) pair, appended when absent (its
    // je joins the D's list of entries).
    int32_t internDEy(int32_t jd, int32_t jey);
    // Interns the footprint and the unit type, then the pair. Throws what
    // the unit type throws for a bad split rule.
    int32_t intern(int32_t ncp, int16_t height, int32_t weight, int32_t capacity, int16_t baseHeight,
                   int32_t baseWeight, const OrientedFootprint& footprint, const WStr& name,
                   const std::vector<EySubUnit>& subUnits);
    // One upright piece: footprint l x w (upright only, no three rows), one
    // piece of height h with split rule "1".
    int32_t internPiece(int16_t l, int16_t w, int16_t h, int32_t weight, int32_t capacity);
    // The entry of one row of the unit columns (masters/pallet_columns.h), or
    // -1 when the row is refused: no pieces, a zero length, width or height,
    // or a split rule that is no rule (written to the debug log). A bad
    // pallet or split height text throws Exl::readLen's error.
    int32_t internPalletRow(const Exl& sheet, int32_t row, int32_t unit);
    void clear();

    // Footprint relations of the block search.
    bool coversE(int32_t jd, int32_t je) const;
    bool ddFitsE(int32_t jd, int32_t je) const;
    bool ddEntryFitsE(int32_t jdd, int32_t je) const;
    static bool qSpecialUnit(const E& e);
    // The unit of half the steps; absent when the number of steps is odd.
    static std::optional<int32_t> halfUnitJue(const E& e);
    // The unit of every step of the unit type, in order.
    static std::vector<int32_t> jueListOfVariants(const E& e);
    static int64_t partialVolume(const E& e, uint8_t step);

    // Lists of entries (interned je lists).
    const std::vector<uint32_t>* jdListOf(const std::vector<uint32_t>* jeList);
    std::vector<uint32_t> byCapacity(const std::vector<uint32_t>& jeList) const;
    std::vector<uint32_t> positionsByCapacity(const std::vector<uint32_t>& jeList) const;
    std::vector<int64_t> volNetList(const std::vector<uint32_t>& jeList) const;
    std::vector<int64_t> volGrossList(const std::vector<uint32_t>& jeList) const;
    std::vector<int32_t> weightList(const std::vector<uint32_t>& jeList) const;
    int32_t sumWeight(const std::vector<uint32_t>& ids, const std::vector<int32_t>& counts) const;
    int64_t sumVolNet(const std::vector<uint32_t>& ids, const std::vector<int32_t>& counts) const;
    int64_t sumVolGross(const std::vector<uint32_t>& ids, const std::vector<int32_t>& counts) const;

    void refreshFootprintCmp();
    int64_t memoryBytes() const;

    // Stacking orders: at most 20 orders of the list's positions in which a
    // unit with the larger footprint stands below one whose footprint it
    // covers, sorted lexicographically; cached per list.
    const std::vector<StackOrder>& stackOrders(const std::vector<uint32_t>* jeList);
    std::vector<StackOrder> buildStackOrders(const std::vector<uint32_t>* jeList);
    // Adds to out every order made by inserting the list's last position
    // (entry a) into one order of the prefix.
    void insertIntoOrders(int32_t a, const std::vector<uint32_t>& prefix, const std::vector<uint32_t>& order,
                          std::vector<StackOrder>& out);
};

extern EMaster theEMaster;

// The number of entries, beside the master: new entries take their je from
// it and other subsystems size per-entry tables by it.
extern uint32_t nE;

const D& gED(const E& e);
const Ey& gEEy(const E& e);
int32_t gEWeight(const E& e);
uint16_t gEHeight(const E& e);
uint8_t gEFullVariant(const E& e);
int32_t gECapacity(const E& e);

// Lexicographic less-than; a proper prefix first.
bool lexLess(const std::vector<uint32_t>& x, const std::vector<uint32_t>& y);
