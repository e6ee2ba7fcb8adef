#pragma once
// The selection state of a container load's board: the selected blocks and
// layers, the add-unit mode, the selected placement point, the add choices
// and the placement levels (one PvSet per level height).
//
// The operations below touch pvSets only where they say so. Lookups by point
// id (pv, pvSetOrFloor, floorPvSet) and levelCandidates throw std::out_of_range
// "invalid map<K, T> key" for an absent key and change nothing before.
// Main thread only.
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "load/pv_set.h"
#include "load/slot_path.h"
#include "solver/skeleton/ba_map.h"

struct B;

struct UIState {
    std::set<uint32_t> selectedIibs;
    std::vector<SlotPath> selectedPaths;  // layers of the selected block, in selection order
    uint32_t insertMode = 0;              // 0 above the layer, 1 below, n + 2 top slot n
    uint8_t qAddUnit = 0;                 // insertMode is meaningful only while set
    uint32_t selectedPv = 0;              // iipv of the selected point
    uint8_t qPvSelected = 0;              // selectedPv is meaningful only while set
    std::map<int32_t, uint8_t> replaceChoices;                       // ja -> count, the selected layer
    std::map<uint32_t, std::map<int32_t, uint8_t>> insertChoices;   // insert mode -> ja -> count
    std::map<int32_t, uint8_t> pvChoices;  // the selected point's, or the floor level's
    std::map<int16_t, PvSet> pvSets;       // level height (mm) -> level
    uint8_t qGapFill3d = 0;                // 3-D drawables include the gap fill
    uint8_t markMode = 0;                  // space-loss mark mode

    // Exactly that block; no paths; both flags cleared. Choices stay.
    void selectBlock(uint32_t iib);
    // Exactly that path; both flags cleared.
    void setSinglePath(const SlotPath& path);
    // The block in or out of the selection; no paths; both flags cleared.
    void toggleBlock(uint32_t iib);
    // Both flags cleared; the first equal path removed, or the path appended.
    void togglePath(const SlotPath& path);
    // The blocks and paths given; both flags and all three choice maps cleared.
    void select(const std::set<uint32_t>& iibs, const std::vector<SlotPath>& paths);
    // No blocks, paths or choices; both flags cleared. insertMode, selectedPv
    // and pvSets stay.
    void clear();

    // The block when exactly one is selected.
    std::optional<uint32_t> singleBlock() const;
    bool qAddUnitMode() const { return selectedIibs.size() == 1 && qAddUnit != 0; }
    // The selected paths, in order, that are valid and resolve in b, each at
    // its first occurrence only.
    std::vector<SlotPath> validPaths(const B& b) const;
    // The one valid path when validPaths holds exactly one.
    std::optional<SlotPath> singleValidPath(const B& b) const;
    // Replaces the selected paths by validPaths when they differ; answers
    // whether they did.
    bool normalizeSlotPaths(const B& b);

    // The level whose points hold the id, levels by ascending height; null
    // when none does (no floor fallback).
    PvSet* findPvSet(uint32_t iipv);
    const PvSet* findPvSet(uint32_t iipv) const;
    // The point of the id in the level that holds it, else in the floor level.
    const PvRecord& pv(uint32_t iipv) const;
    // The level that holds the id, else the floor level.
    PvSet& pvSetOrFloor(uint32_t iipv);
    // The level of height 0.
    PvSet& floorPvSet();
    // The usable point ids of every level, levels by ascending height.
    std::vector<uint32_t> usablePvIds() const;
    // pvChoices := the selected point's counts while one is selected, else the
    // floor level's maxNcp (the floor level created empty when missing).
    void refreshPvChoices();
    // The candidate coordinates (xs, or zs when alongZ) of the levels at the
    // base heights of the selected blocks, ascending and distinct; a missing
    // level is created empty first.
    std::vector<int16_t> levelCandidates(const BaMap& blocks, bool alongZ);
};
