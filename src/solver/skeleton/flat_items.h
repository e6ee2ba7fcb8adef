#pragma once
// Flat-load items. In the G7 flat mode a container load is no set of blocks
// but lists of placed box blocks from the G7 pack solver: each item is a
// TBox (a grid of boxes of one box type in one orientation) with the
// articles that occupy its boxes, one piece per box. A load keeps one list
// per pack (its flat lists); this file builds the items, spreads article
// counts over them and sums what reports, drawings and the shipment files
// read.
#include <cstdint>
#include <vector>

#include "core/geometry.h"
#include "core/id_count.h"
#include "core/wstr.h"
#include "solver/recipes/fill_records.h"

struct FlatItem {
    TBox box;
    JnMap counts;  // ja -> pieces loaded in the item's boxes

    FlatItem() = default;
    explicit FlatItem(const TBox& b) : box(b) {}

    // nx * ny * nz, capped at 2^30 - 1.
    int32_t boxCount() const { return box.placement.count(); }
    // The article the item shows (colour and label): the largest ja that
    // holds pieces; entries of 0 pieces are passed over. An item without
    // pieces has no article: std::invalid_argument.
    uint32_t ja() const;
};

using FlatItems = std::vector<FlatItem>;
using FlatLists = std::vector<FlatItems>;

// One item per box, in order, without counts.
FlatItems flatItemsCopy(const TBoxes& boxes);
// One flatItemsCopy per pack of the pack solver, in pack order.
FlatLists flatListsOfPacks(const std::vector<TBoxes>& packs);

// Fills the items in order from the pool (ja -> pieces, taken from): an
// item's room is its box count less the pieces it holds (0 when it holds
// more); each pool article of the item's box type, in ascending ja, adds
// min(pieces, room) (an entry of 0 pieces too) and leaves the rest in the
// pool. The item is done when its room is 0 after a pool entry. Pool
// entries that reach 0 stay.
void flatItemsTakeCounts(FlatItems& items, JnMap& pool);
void flatListsTakeCounts(FlatLists& lists, JnMap& pool);

TBoxes flatItemsBoxes(const FlatItems& items);
// The bounding box of the items' boxes; all zero when they hold no box.
Cuboid flatItemsHead(const FlatItems& items);
Rect4 flatItemsFootprint(const FlatItems& items);
// A copy moved so that the bounding box starts at (0, 0, 0).
FlatItems flatItemsAtOrigin(const FlatItems& items);
// The box counts summed per box type are all 0 (also for no item).
bool flatItemsNoBoxes(const FlatItems& items);
// Per article with pieces (ascending ja): "(" + the article's short name +
// " " + the summed pieces + ")".
std::vector<WStr> flatItemsArticleTexts(const FlatItems& items);

// ja -> pieces over every item of every list.
JnMap flatLoadNcpByJa(const FlatLists& lists);
int64_t flatListsItemCount(const FlatLists& lists);
int64_t flatListsBoxCount(const FlatLists& lists);
// Box count x the box type's volume over all items, mm³.
int64_t flatListsVolume(const FlatLists& lists);
// Per list, each article's summed pieces x the weight of its box type, g.
int64_t flatListsWeight(const FlatLists& lists);
