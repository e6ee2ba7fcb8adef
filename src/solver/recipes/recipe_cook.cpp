// The recipe cook of one box type: dynamic programming over the type's
// quantised grid, one z layer range at a time, in cache mode only.
#include <absl/container/flat_hash_map.h>

#include <algorithm>

#include "config/settings.h"
#include "core/debug_log.h"
#include "core/std_errors.h"
#include "core/text.h"
#include "solver/recipes/box_type.h"
#include "solver/recipes/dr_memo.h"
#include "solver/recipes/placements.h"
#include "solver/recipes/type_fill_counts.h"

namespace {

struct RecipeHash {
    // Keys the whole recipe, so cells with equal recipes share one entry of recipes.
    size_t operator()(const TRecipe& r) const { return static_cast<size_t>(TRecipe::hash(r)); }
};

// Saturates at 255 rather than wrapping the 8-bit piece count.
uint8_t saturatedPieces(int sum) { return static_cast<uint8_t>(std::min(sum, 255)); }

}  // namespace

TRecipeHead makeStack(const TPlacement& block, const TRecipe& top) {
    const int64_t m = block.count();
    const int64_t height = block.height();
    const int64_t total = m + top.count;
    // Count-weighted mean of the block's centre (half its height) and the top's centre lifted by
    // that height: 10 boxes 400 high and 5 with yCenter 100 give (10 x 200 + 5 x 500) / 15 = 300.
    const int64_t centre = total == 0 ? 0 : ((m * height) / 2 + int64_t{top.count} * (height + top.yCenter)) / total;
    return {static_cast<int32_t>(std::min<int64_t>(total, kNumMax)), static_cast<int16_t>(centre),
            saturatedPieces(top.pieces + 1)};
}

int32_t T::stackLimit() const {
    if (weight == 0) return 127;
    return std::min<int32_t>(127, topLoad[0] / weight + 1);
}

bool T::hasRecipes() const { return !cellRecipe.empty() && !recipes.empty(); }

bool T::usesRecipes() const {
    if (isTCacheMode()) return true;
    // Cache mode always cooks on demand; auto mode uses recipes only when a complete set is in
    // memory.
    return theSettings.t.isAutoMode() && hasRecipes() && recipesComplete != 0;
}

// Two lookups: the cell gives a recipe index, and the index gives the recipe.
const TRecipe& T::recipeOfCell(uint32_t cell) const { return vectorAt(recipes, vectorAt(cellRecipe, cell)); }

void T::clearRecipeCacheMemory() {
    cellRecipe.clear();
    recipes.clear();
    frontierMemo.clear();
    // The grid is rebuilt by makeQuantGrid, so a later cook starts again from no cooked layers.
    grid = makeQuantGrid(*this);
    lastUse = 0;
    recipesComplete = 0;
}

bool T::dropRecipes() {
    clearRecipeCacheMemory();
    // Returns false so readers can end with return dropRecipes().
    return false;
}

TRecipe T::cookCell(uint32_t cell) const {
    const QuantIndices ix = grid.indicesOf(cell);
    const Xzy size = grid.sizeOf(ix);
    const TPlacement block = bestPlacement(size, jt);
    if (block.count() == 0) return TRecipe{};
    TRecipe best;
    best.count = block.count();
    best.extent = block.extent();
    best.yCenter = static_cast<int16_t>(best.extent.y / 2);
    best.pieces = 1;
    best.kind = 0;
    best.cut = best.extent.x;
    // Floor of the space volume over the box volume: a 1200 x 800 x 600 space and a 400 x 400 x
    // 300 box give 12, so a 3 x 2 x 2 block returns at once, as no combination holds more.
    const int64_t bound = volume > 0 ? int64_t{size.x} * size.z * size.y / volume : 0;
    if (best.count == bound) return best;

    auto consider = [&](const TRecipeHead& head, uint8_t kind, Xzy extent, int16_t cut) {
        // A candidate replaces best only when TRecipe::betterThan ranks its head higher.
        if (!TRecipe::betterThan(head, best)) return;
        best.count = head.count;
        best.yCenter = head.yCenter;
        best.pieces = head.pieces;
        best.kind = kind;
        best.extent = extent;
        best.cut = cut;
    };
    // Cuts along x, then z: both parts are cells of this layer or earlier.
    for (int axis = 0; axis < 2; ++axis) {
        const Quant& q = grid.quant(axis);
        const int extent = size.component(axis);
        const uint32_t last = q.toJ(extent / 2);
        // The first part runs from stop 1 to the stop of half the extent, so each split is tried
        // once, with the smaller part first.
        for (uint32_t n = 1; n <= last; ++n) {
            QuantIndices a = ix, b = ix;
            (axis == 0 ? a.x : a.z) = n;
            (axis == 0 ? b.x : b.z) = q.toJ(extent - q.toL(n));
            const TRecipe& first = recipeOfCell(grid.cellOfClasses(a));
            if (first.count == 0) continue;
            const TRecipe& second = recipeOfCell(grid.cellOfClasses(b));
            // The remainder only shrinks as n grows, so once it is empty no later split can fill
            // it.
            if (second.count == 0) break;
            TRecipeHead head = makeSideBySide(first, second);
            Xzy e(std::max(first.extent.x, second.extent.x), std::max(first.extent.z, second.extent.z),
                  std::max(first.extent.y, second.extent.y));
            // The parts lie side by side: their lengths add along the cut axis and the larger wins
            // on the other two; cut keeps the first part's length.
            e.component(axis) = static_cast<int16_t>(first.extent.component(axis) + second.extent.component(axis));
            consider(head, static_cast<uint8_t>(axis), e, first.extent.component(axis));
        }
    }
    // A block at the bottom with the cell above its footprint on top.
    const uint32_t layers = grid.q2.toJ(size.y);
    // Each y stop up to the space height is tried as the bottom block's height; the top cell is
    // the block's footprint with the height left over.
    for (uint32_t n = 1; n <= layers; ++n) {
        const TPlacement bottom = bestPlacement(Xzy(size.x, size.z, grid.q2.toL(n)), jt);
        if (bottom.count() == 0) continue;
        const Xzy be = bottom.extent();
        const QuantIndices topIx{grid.q0.toJ(be.x), grid.q1.toJ(be.z), grid.q2.toJ(size.y - be.y)};
        const TRecipe& top = recipeOfCell(grid.cellOfClasses(topIx));
        // Later stops leave less height above, so an empty top ends the loop; the recipe records
        // kind 2 with the bottom height as cut, beside kinds 0 and 1 for x and z cuts.
        if (top.count == 0) break;
        const Xzy e(std::max(be.x, top.extent.x), std::max(be.z, top.extent.z), be.y + top.extent.y);
        consider(makeStack(bottom, top), 2, e, be.y);
    }
    return best;
}

void T::cook(int zLength) {
    if (!theSettings.t.isCacheMode()) return;
    // Index 0 holds the empty recipe, so the zero-filled entries of a resize name it before they
    // are cooked.
    if (recipes.empty()) recipes.push_back(TRecipe::empty());
    // Only cells added by this grow are cooked; cells from earlier layers keep their recipes.
    const uint32_t from = grid.cells;
    if (!grid.grow(zLength)) return;
    debugLog(u"jt:" + intText(jt, false, 1) + u":cook");
    cellRecipe.resize(grid.cells, 0);
    // seen starts empty on each call, so matching of equal recipes covers only the cells cooked in
    // this call.
    absl::flat_hash_map<TRecipe, uint32_t, RecipeHash> seen;
    // Cells are cooked in ascending index order, which is what lets cookCell read the smaller
    // cells it combines.
    for (uint32_t cell = from; cell < grid.cells; ++cell) {
        const TRecipe r = cookCell(cell);
        auto [it, fresh] = seen.try_emplace(r, static_cast<uint32_t>(recipes.size()));
        if (fresh) recipes.push_back(r);
        cellRecipe[cell] = it->second;
    }
}

void T::cookAll() {
    if (!theSettings.t.isCacheMode()) return;
    // Cooks every z layer up to the z cap, then compacts the axes.
    cook(QuantGrid::kCapZ);
    recipesComplete = 1;
    if (grid.cells == 0) return;
    // Keep a stop of an axis when some cell of its layer differs from the
    // cell below it on that axis; the first two stops always stay.
    const uint32_t counts[3] = {grid.countX, grid.layersZ, grid.countY};
    std::vector<int16_t> kept[3];
    bool changed = false;
    // Every stop is judged on the original cellRecipe, so the axis order does not change the
    // result.
    for (int axis : {1, 2, 0}) {
        const Quant& q = grid.quant(axis);
        const uint32_t n = std::min<uint32_t>(counts[axis], static_cast<uint32_t>(q.stops.size()));
        for (uint32_t s = 0; s < n; ++s) {
            bool keep = s < 2;
            // A stop whose whole slice over the other two axes equals the slice one stop below
            // adds no recipe, and is dropped.
            for (uint32_t a = 0; !keep && a < (axis == 0 ? grid.layersZ : grid.countX); ++a)
                for (uint32_t b = 0; !keep && b < (axis == 2 ? grid.layersZ : grid.countY); ++b) {
                    QuantIndices i{}, j{};
                    if (axis == 0) i = {s, a, b}, j = {s - 1, a, b};
                    if (axis == 1) i = {a, s, b}, j = {a, s - 1, b};
                    if (axis == 2) i = {a, b, s}, j = {a, b, s - 1};
                    keep = cellRecipe[grid.cellOfClasses(i)] != cellRecipe[grid.cellOfClasses(j)];
                }
            if (keep) kept[axis].push_back(q.toL(s));
        }
        if (kept[axis].size() != n) changed = true;
    }
    if (!changed) return;
    // The compacted grid keeps the caps and only the stops that stay; each new cell takes the
    // recipe of the old cell at its representative size, which is an old stop, so cellIndex finds
    // that same cell.
    QuantGrid g = grid;
    g.q0.setStops(kept[0]);
    g.q1.setStops(kept[1]);
    g.q2.setStops(kept[2]);
    g.countX = static_cast<uint32_t>(kept[0].size());
    g.countY = static_cast<uint32_t>(kept[2].size());
    g.layersZ = static_cast<uint16_t>(kept[1].size());
    g.countXY = g.countX * g.countY;
    g.cells = g.countXY * g.layersZ;
    std::vector<uint32_t> cells(g.cells);
    for (uint32_t c = 0; c < g.cells; ++c) cells[c] = cellRecipe[grid.cellIndex(g.sizeOf(g.indicesOf(c)))];
    grid = std::move(g);
    cellRecipe = std::move(cells);
}

int32_t T::count(Xzy space) {
    // Without recipes the count comes from countAtDefaultDepth.
    if (!usesRecipes()) return countAtDefaultDepth(space);
    if (gUprightOnly()) {
        // Layers of the footprint table, never more than the bottom box carries.
        const int32_t layers = std::min<int32_t>(space.y / h, stackLimit());
        return static_cast<int32_t>(
            std::min<int64_t>(int64_t{layers} * theDrMemo.at(static_cast<uint32_t>(jdr)).count(space.x, space.z),
                              kNumMax));
    }
    // Cooks the layers up to space.z first; space must lie within the caps, as toJ indexes the
    // tables directly.
    cook(space.z);
    return recipeOfCell(grid.cellIndex(space)).count;
}

std::pair<uint8_t, int16_t> T::cutAt(Xzy space) {
    // Returns the recipe's kind (0 x cut, 1 z cut, 2 stack) and its cut length.
    if (gUprightOnly()) return theDrMemo.at(static_cast<uint32_t>(jdr)).cutAt(space.x, space.z);
    cook(space.z);
    const TRecipe& r = recipeOfCell(grid.cellIndex(space));
    return {r.kind, r.cut};
}

uint8_t T::piecesAt(Xzy space) {
    if (gUprightOnly()) return theDrMemo.at(static_cast<uint32_t>(jdr)).pieces(space.x, space.z);
    cook(space.z);
    return recipeOfCell(grid.cellIndex(space)).pieces;
}

std::vector<uint32_t> T::recipeIdsIn(Xzy space) const {
    // No cook here: the layers up to space.z must be cooked already; each axis starts at stop 1,
    // skipping the zero-length stop.
    std::vector<uint32_t> ids;
    const QuantIndices top = grid.classesOf(space);
    for (uint32_t z = 1; z <= top.z; ++z)
        for (uint32_t x = 1; x <= top.x; ++x)
            for (uint32_t y = 1; y <= top.y; ++y) ids.push_back(cellRecipe[grid.cellOf(x, z, y)]);
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

std::vector<uint32_t> T::recipeIdsAlong(Xzy space, int axis) const {
    std::vector<uint32_t> ids;
    if (axis < 0 || axis > 2) return ids;
    const QuantIndices at = grid.classesOf(space);
    const uint32_t last = axis == 0 ? at.x : axis == 1 ? at.z : at.y;
    for (uint32_t n = 1; n <= last; ++n) {
        QuantIndices i = at;
        (axis == 0 ? i.x : axis == 1 ? i.z : i.y) = n;
        const uint32_t id = cellRecipe[grid.cellOfClasses(i)];
        // Only consecutive repeats are dropped, so the ids keep their order along the axis and one
        // id can return after another.
        if (ids.empty() || ids.back() != id) ids.push_back(id);
    }
    return ids;
}
