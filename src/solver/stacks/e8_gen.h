#pragma once
// The grid questions of the stack generators. theE8Gen answers, for a stack
// request (solver/stacks/stack_req.h), which grids (E8) of one article can
//   seedGrids    start the two- and three-level stacks,
//   y1Whole      form the lowest element of a stack in the box,
//   y1Half       go on top as one layer of an article's half unit,
//   forkliftTops go on a base as half units of the base's own article,
//   middleGrids  stand in the middle of a three-level stack,
// and, for the want-base articles of a request, which grids of any article
// carry one of their units (basesFor, basesByArticle).
//
// Units: the unit of an item is the article's whole unit (gDefaultJue);
// nMax = min(V / its weight, the item's whole count) (a weightless unit is
// bounded by its count alone). A grid put on the grid below must, under the
// low-top rule ("q_hmin_btop" on and a box no higher than "hmin_btop"), have
// nL and nW whole multiples of the lower grid's; the rule applies only where
// the request names a grid below.
//
// Tables: y1Whole and y1Half keep their answers keyed by what decides them;
// both tables empty themselves when theE8Memo's generation changes.
// basesFor keeps its lists until reset. Answers are je8 lists (y1Half: one je8
// or none per item). Main thread only.
#include <absl/container/flat_hash_map.h>

#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

#include "core/orientation.h"
#include "solver/stacks/stack_req.h"

class E8Gen {
public:
    std::vector<uint32_t> seedGrids(const StackReq& req);
    std::vector<uint32_t> y1Whole(const StackReq& req);
    std::vector<uint32_t> y1Half(const StackReq& req);
    std::vector<uint32_t> forkliftTops(const StackReq& req, uint32_t base);
    std::vector<uint32_t> middleGrids(const StackReq& req);
    // The grids of any article whose bottom units carry the rest of the grid
    // and one unit of article je on top, within 3200 mm. Throws
    // std::out_of_range "invalid array<T, N> subscript" when je's footprint
    // allows a lying turn.
    const std::vector<uint32_t>& basesFor(uint32_t je);
    // For each want-base article of the request, the bases that fit the box
    // with the unit on top and use only units of the request.
    std::map<uint32_t, std::vector<uint32_t>> basesByArticle(const StackReq& req);
    void reset();

    size_t wholeTableSize() const { return y1WholeByArticle_.size(); }
    size_t halfTableSize() const { return y1HalfByArticle_.size(); }

private:
    // je, nMax, Y, V, X, Z, belowGrid.
    using WholeKey = std::tuple<uint32_t, int32_t, int16_t, int32_t, int16_t, int16_t, uint32_t>;
    // jue, n, Y, V, X, Z.
    using HalfKey = std::tuple<uint32_t, uint32_t, int16_t, int32_t, int16_t, int16_t>;
    struct KeyHash {
        size_t operator()(const WholeKey& k) const;
        size_t operator()(const HalfKey& k) const;
    };

    void checkStamp();

    std::map<uint32_t, std::vector<uint32_t>> cache_;
    absl::flat_hash_map<WholeKey, std::vector<uint32_t>, KeyHash> y1WholeByArticle_;
    absl::flat_hash_map<HalfKey, int32_t, KeyHash> y1HalfByArticle_;
    uint32_t stamp_ = 0;
};

extern E8Gen theE8Gen;

// The most layers of a unit variant's column within the limit (U::maxLayers),
// memoised in its unit type.
int16_t unitLayersWithin(uint32_t jue, const HeightWeight& limit);
