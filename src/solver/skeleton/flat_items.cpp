/*
 * Builds flat-load items from the pack solver's placed box grids, one item per TBox, and spreads
 * an article pool over them by box type. The geometry helpers work on the bare boxes, since
 * flatItemsBoxes feeds tboxBounds. The count, volume and weight sums walk every item of every list
 * and look up theArtMaster and theTMaster. Only flatItemsTakeCounts, and flatListsTakeCounts
 * through it, changes counts; the rest read items or return fresh copies.
 */
#include "solver/skeleton/flat_items.h"

#include <algorithm>
#include <map>
#include <stdexcept>

#include "core/std_errors.h"
#include "core/text.h"
#include "masters/art_master.h"
#include "solver/recipes/box_type.h"

namespace {

// Adds every item's counts into one map, so an article spread over several items yields a single
// entry; the article texts, the load totals and the per-list weight all go through it.
JnMap summedCounts(const FlatItems& items) {
    JnMap sum;
    for (const FlatItem& item : items) JnMap::add(sum, item.counts);
    return sum;
}

}  // namespace

// Reverse iteration makes the first non-zero entry the largest ja. For example, counts {3:5, 7:0}
// pass over 7 and give 3.
uint32_t FlatItem::ja() const {
    for (auto it = counts.rbegin(); it != counts.rend(); ++it)
        if (it->second != 0) return it->first;
    throw std::invalid_argument("A flat-load item without pieces has no article.");
}

FlatItems flatItemsCopy(const TBoxes& boxes) {
    FlatItems items;
    items.reserve(boxes.size());
    for (const TBox& b : boxes) items.emplace_back(b);
    return items;
}

FlatLists flatListsOfPacks(const std::vector<TBoxes>& packs) {
    FlatLists lists;
    lists.reserve(packs.size());
    for (const TBoxes& pack : packs) lists.push_back(flatItemsCopy(pack));
    return lists;
}

void flatItemsTakeCounts(FlatItems& items, JnMap& pool) {
    for (FlatItem& item : items) {
        int64_t held = 0;
        for (const auto& [ja, pieces] : item.counts) held += pieces;
        // Pieces already held use up room. For example, 12 boxes holding 5 pieces leave room 7,
        // and 15 held pieces clamp room to 0 rather than going negative.
        int64_t room = std::max<int64_t>(0, item.boxCount() - held);
        // Cast so it compares with the article's jt below.
        const auto jt = static_cast<int32_t>(item.box.placement.jt);
        for (auto& [ja, n] : pool) {
            if (vectorAt(theArtMaster.arts, ja).jt == jt) {
                // The cast cannot overflow, because room is at most the box count, which is capped
                // below 2^30. For example, a pool {2:4, 5:10} of the item's type with room 7 gives
                // 4 from ja 2 and 3 from ja 5, leaving 7 of ja 5 in the pool.
                const auto d = static_cast<int32_t>(std::min<int64_t>(n, room));
                item.counts[ja] += d;
                n -= d;
                room -= d;
            }
            if (room == 0) break;
        }
    }
}

void flatListsTakeCounts(FlatLists& lists, JnMap& pool) {
    // Every list draws from one shared pool in order, so earlier lists and their earlier items
    // take pieces first.
    for (FlatItems& items : lists) flatItemsTakeCounts(items, pool);
}

TBoxes flatItemsBoxes(const FlatItems& items) {
    TBoxes boxes;
    boxes.reserve(items.size());
    for (const FlatItem& item : items) boxes.push_back(item.box);
    return boxes;
}

Cuboid flatItemsHead(const FlatItems& items) { return tboxBounds(flatItemsBoxes(items)); }

Rect4 flatItemsFootprint(const FlatItems& items) { return flatItemsHead(items).footprint(); }

FlatItems flatItemsAtOrigin(const FlatItems& items) {
    const Xzy lo = flatItemsHead(items).lo();
    // Xzy takes (x, z, y), so back is the negated lower corner. For example, lo (100, 0, 50)
    // shifts every box by (-100, 0, -50).
    const Xzy back(-lo.x, -lo.z, -lo.y);
    FlatItems moved = items;
    for (FlatItem& item : moved) item.box.box = item.box.box.shifted(back);
    return moved;
}

bool flatItemsNoBoxes(const FlatItems& items) {
    std::map<uint32_t, int64_t> perType;
    // Box counts are summed per box type first, and the answer is true only when every type's
    // total is 0.
    for (const FlatItem& item : items) perType[item.box.placement.jt] += item.boxCount();
    return std::all_of(perType.begin(), perType.end(), [](const auto& e) { return e.second == 0; });
}

std::vector<WStr> flatItemsArticleTexts(const FlatItems& items) {
    std::vector<WStr> texts;
    for (const auto& [ja, pieces] : summedCounts(items)) {
        // Articles whose summed pieces are 0 produce no text.
        if (pieces == 0) continue;
        texts.push_back(u"(" + vectorAt(theArtMaster.arts, ja).shortName + u" " +
                        intText(pieces, false, 1) + u")");
    }
    return texts;
}

JnMap flatLoadNcpByJa(const FlatLists& lists) {
    JnMap sum;
    for (const FlatItems& items : lists) JnMap::add(sum, summedCounts(items));
    return sum;
}

int64_t flatListsItemCount(const FlatLists& lists) {
    int64_t n = 0;
    for (const FlatItems& items : lists) n += static_cast<int64_t>(items.size());
    return n;
}

int64_t flatListsBoxCount(const FlatLists& lists) {
    int64_t n = 0;
    for (const FlatItems& items : lists)
        for (const FlatItem& item : items) n += item.boxCount();
    return n;
}

int64_t flatListsVolume(const FlatLists& lists) {
    int64_t volume = 0;
    for (const FlatItems& items : lists)
        for (const FlatItem& item : items) volume += item.boxCount() * theTMaster.at(item.box.placement.jt).volume;
    return volume;
}

int64_t flatListsWeight(const FlatLists& lists) {
    int64_t weight = 0;
    for (const FlatItems& items : lists) {
        for (const auto& [ja, pieces] : summedCounts(items))
            weight += int64_t{pieces} * gArtT(vectorAt(theArtMaster.arts, ja)).weight;
    }
    return weight;
}
