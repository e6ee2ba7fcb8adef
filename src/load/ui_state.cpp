/*
 * Keeps the board's selection and its placement levels, and every mutator that changes the
 * selection also clears qAddUnit and qPvSelected, so an add-unit mode or a selected point never
 * outlives the selection it was chosen for. The path queries filter the stored paths against a
 * block b and never change them, except normalizeSlotPaths, which writes the filtered list back.
 * The point lookups search the levels in ascending height and fall back to the floor level, the
 * one keyed 0.
 */
#include "load/ui_state.h"

#include <algorithm>

#include "core/std_errors.h"
#include "solver/blocks/block_type.h"

void UIState::selectBlock(uint32_t iib) {
    selectedIibs = {iib};
    selectedPaths.clear();
    qAddUnit = 0;
    qPvSelected = 0;
}

void UIState::setSinglePath(const SlotPath& path) {
    selectedPaths = {path};
    qAddUnit = 0;
    qPvSelected = 0;
}

void UIState::toggleBlock(uint32_t iib) {
    // erase returns 0 when the block was absent, so a single lookup decides between removing it
    // and inserting it.
    if (!selectedIibs.erase(iib)) selectedIibs.insert(iib);
    selectedPaths.clear();
    qAddUnit = 0;
    qPvSelected = 0;
}

void UIState::togglePath(const SlotPath& path) {
    qAddUnit = 0;
    qPvSelected = 0;
    // Only the first equal path is removed; duplicates that reached the list through select or
    // setSinglePath stay until normalizeSlotPaths drops them.
    const auto it = std::find(selectedPaths.begin(), selectedPaths.end(), path);
    if (it != selectedPaths.end()) {
        selectedPaths.erase(it);
    } else {
        selectedPaths.push_back(path);
    }
}

void UIState::select(const std::set<uint32_t>& iibs, const std::vector<SlotPath>& paths) {
    selectedIibs = iibs;
    selectedPaths = paths;
    qAddUnit = 0;
    qPvSelected = 0;
    insertChoices.clear();
    replaceChoices.clear();
    pvChoices.clear();
}

void UIState::clear() {
    selectedIibs.clear();
    selectedPaths.clear();
    insertChoices.clear();
    replaceChoices.clear();
    pvChoices.clear();
    qAddUnit = 0;
    qPvSelected = 0;
}

std::optional<uint32_t> UIState::singleBlock() const {
    if (selectedIibs.size() != 1) return std::nullopt;
    return *selectedIibs.begin();
}

std::vector<SlotPath> UIState::validPaths(const B& b) const {
    std::vector<SlotPath> out;
    for (const SlotPath& p : selectedPaths) {
        if (!p.qValid() || !B::qJpathResolves(b, p)) continue;
        // A linear search keeps each path at its first occurrence and preserves selection order,
        // at a cost that grows with the square of the path count.
        if (std::find(out.begin(), out.end(), p) == out.end()) out.push_back(p);
    }
    return out;
}

std::optional<SlotPath> UIState::singleValidPath(const B& b) const {
    const std::vector<SlotPath> v = validPaths(b);
    if (v.size() != 1) return std::nullopt;
    return v.front();
}

bool UIState::normalizeSlotPaths(const B& b) {
    std::vector<SlotPath> v = validPaths(b);
    // The sizes are compared first so that the three-iterator std::equal never reads past the end
    // of selectedPaths.
    if (v.size() == selectedPaths.size() && std::equal(v.begin(), v.end(), selectedPaths.begin())) return false;
    selectedPaths = std::move(v);
    return true;
}

const PvSet* UIState::findPvSet(uint32_t iipv) const {
    for (const auto& [y, level] : pvSets)
        if (level.pvs.count(iipv) != 0) return &level;
    return nullptr;
}

PvSet* UIState::findPvSet(uint32_t iipv) {
    // The non-const overload forwards to the const one and casts the result back, which is sound
    // because *this is itself non-const here.
    return const_cast<PvSet*>(static_cast<const UIState&>(*this).findPvSet(iipv));
}

const PvRecord& UIState::pv(uint32_t iipv) const {
    if (const PvSet* level = findPvSet(iipv)) return mapAt(level->pvs, iipv);
    // The fallback throws when the floor level is missing and also when the floor level lacks the
    // id.
    return mapAt(mapAt(pvSets, int16_t{0}).pvs, iipv);
}

PvSet& UIState::pvSetOrFloor(uint32_t iipv) {
    if (PvSet* level = findPvSet(iipv)) return *level;
    return floorPvSet();
}

PvSet& UIState::floorPvSet() { return mapAt(pvSets, int16_t{0}); }

std::vector<uint32_t> UIState::usablePvIds() const {
    std::vector<uint32_t> ids;
    for (const auto& [y, level] : pvSets) {
        const std::vector<uint32_t> more = level.usablePvIds();
        ids.insert(ids.end(), more.begin(), more.end());
    }
    return ids;
}

void UIState::refreshPvChoices() {
    if (qPvSelected != 0) {
        pvChoices = pv(selectedPv).ncpByJa;
        return;
    }
    // operator[] creates an empty floor level when none exists, where floorPvSet would throw
    // instead.
    pvChoices = pvSets[0].maxNcp;
}

std::vector<int16_t> UIState::levelCandidates(const BaMap& blocks, bool alongZ) {
    // Every selected block is looked up before any level is created.
    std::set<int16_t> heights;
    for (uint32_t iib : selectedIibs) heights.insert(mapAt(blocks, iib).cPos().y);
    std::set<int16_t> values;
    for (int16_t y : heights) {
        // Only a missing level is created, and it gets y set to its key. For example, blocks at
        // heights 0, 0 and 1200 visit two levels, because the set has already merged the repeated
        // height.
        auto [it, fresh] = pvSets.try_emplace(y);
        if (fresh) it->second.y = y;
        const PvSet& level = it->second;
        const std::vector<int16_t>& v = alongZ ? level.zs : level.xs;
        values.insert(v.begin(), v.end());
    }
    // The set makes the result ascending and distinct across all visited levels.
    return {values.begin(), values.end()};
}
