#pragma once
// The unit layout of a placed block: for the block type jb (theBMemo) every
// unit in flat order (B::layerFlats: base stack bottom-up, an Eq's members in
// member order, each member's stack bottom-up) with its load unit (Ua) and
// its place, the jpath of its flat layer and its index among that layer's
// units.
//
// Invariant: one Ua and one place per unit of the B of jb, in flat order.
// Every edit re-interns jb and re-derives the places, so each Ua keeps its
// data while its path follows the new structure. Refusals are results (-1,
// an unchanged layout, the whole layout on the stay side, an empty list).
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "load/slot_path.h"
#include "load/ua.h"
#include "solver/stacks/stack_element.h"

inline constexpr uint32_t kNoJb = 0xFFFFFFFFu;

struct UaPlace {
    SlotPath jpath;     // the unit's flat layer
    int32_t index = 0;  // among that layer's units

    bool operator==(const UaPlace&) const = default;
};

struct BLayout {
    uint32_t jb = kNoJb;  // kNoJb: no block type
    std::vector<Ua> uas;
    std::vector<UaPlace> places;

    BLayout() = default;
    // A fresh layout: per unit of each flat layer a Ua of the layer's unit
    // (a single unit's jue, a grid's unit jue, else 0xFFFFFFFF) and its place.
    explicit BLayout(uint32_t jb);

    // Erases the element at the path: -1 (nothing changed) when the path
    // selects no unit or the editor does not remove exactly the selected
    // units; 0 when the block is left without base (the layout is emptied,
    // jb kNoJb); 1 otherwise.
    int32_t erasePath(const SlotPath& path);
    // Inserts ua's unit at a path of shape (2, f) (with a base) or
    // (2, i)(3, j)(2, k); its Ua goes in at the new element's first unit.
    // False, with nothing changed, for another shape or a refused edit.
    bool insertUa(const SlotPath& path, const Ua& ua);
    // Inserts both at a flat index (clamped to the lists).
    void insertAt(int32_t flat, const Ua& ua, const UaPlace& place);
    // A fresh layout of jb with the current Uas copied over by flat index.
    void rebuildPlaces();
    // rebuildPlaces when some place no longer names a unit of the B.
    void refreshPlaces();
    // (stay, move): the flat layers whose jpath is listed move to a block of
    // their own, the rest stay. Nothing selected: ([this], []); all:
    // ([], [this]); a split that gives an invalid layout: ([this], []).
    std::pair<std::vector<BLayout>, std::vector<BLayout>> splitByPaths(const std::vector<SlotPath>& paths) const;
    // One layout per member of the Eq at the path, each member's stack a
    // block of its own with the member's Uas; empty when the path selects no
    // Eq of two or more members.
    std::vector<BLayout> splitEqMembers(const SlotPath& path) const;

    bool operator==(const BLayout&) const = default;
};

// The flat indices of the units of the element the path selects (first unit
// upward); empty when the path does not resolve.
std::vector<int32_t> gJpathLayerFlats(const BLayout& layout, const SlotPath& path);
// (flat index, found): found when the path resolves to one unit.
std::pair<int32_t, bool> qJpathSingleLayer(const BLayout& layout, const SlotPath& path);
// The elements left (keep false) or taken (keep true) when the flat layers
// whose jpath is in `set` are selected. Element i's path is prefix + (2, i)
// ((2, i) without a prefix, the prefix itself when it has three segments).
// An Eq keeps its members' places when every member keeps something, and
// dissolves into the members' remaining elements otherwise.
std::vector<Jje> filterElemsByPaths(const std::vector<Jje>& list, const std::optional<SlotPath>& prefix,
                                    const std::vector<SlotPath>& set, bool keep);
