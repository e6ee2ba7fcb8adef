/*
 * Orders a load's blocks for drawing: floor blocks through loadingOrder, each followed by repeated
 * passes over the blocks stacked on what is already listed.
 */
#include "drawing/block_order.h"

#include <algorithm>
#include <set>
#include <utility>

#include "solver/rows/loading_order.h"
#include "solver/skeleton/ba.h"

std::vector<uint32_t> blockLoadingOrder(BaMap& map) {
    baMapRelink(map);
    std::vector<std::pair<Rect4, uint32_t>> bases;
    std::set<uint32_t> dependent;
    for (const auto& [id, ba] : map) {
        // Only a block above the floor that has at least one support counts as dependent; a raised
        // block without supports is a base block.
        if (ba.cPos().y != 0 && !ba.below.empty())
            dependent.insert(id);
        else
            bases.push_back({ba.cPos().rect(), id});
    }
    std::vector<uint32_t> out;
    out.reserve(map.size());
    std::set<uint32_t> listed;
    for (uint32_t base : loadingOrder(bases)) {
        out.push_back(base);
        listed.insert(base);
        for (;;) {
            std::vector<std::pair<Rect4, uint32_t>> ready;
            // Walks the set in id order, so the ready blocks are collected in ascending id.
            for (uint32_t id : dependent) {
                const Ba& ba = map.at(id);
                if (std::all_of(ba.below.begin(), ba.below.end(), [&](uint32_t s) { return listed.count(s) != 0; }))
                    ready.push_back({ba.cPos().rect(), id});
            }
            if (ready.empty()) break;
            // Erasing them before listing keeps a later pass from collecting the same block twice.
            for (const auto& [r, id] : ready) dependent.erase(id);
            std::vector<uint32_t> ids;
            // loadingOrder is called only when it has more than one block to order.
            if (ready.size() > 1)
                ids = loadingOrder(ready);
            else
                ids = {ready[0].second};
            for (uint32_t id : ids) {
                out.push_back(id);
                listed.insert(id);
            }
        }
    }
    return out;
}
