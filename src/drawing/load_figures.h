#pragma once
// The summary figures of a load that the load-plan sheets, the whole-order
// run and the shipment history read: pieces, units and split surplus per
// article, loaded volume and weight, the articles, the pieces per receiver
// and the weight centre. Each figure is a query of a const CtrLoad& that
// walks the load once and builds fresh values. Main thread only.
#include <cstdint>
#include <map>
#include <vector>

#include "load/ctr_load.h"

// A load's total weight (g) and the weighted centre of its units (mm, the
// container frame: x across, z from the nose, y up).
struct WeightCentre {
    int32_t weight = 0;
    int16_t x = 0;
    int16_t z = 0;
    int16_t y = 0;

    bool operator==(const WeightCentre&) const = default;
};

// The weight of one unit: its share (pieces / pieces per unit) of its unit
// entry's weight; 0 for a unit of no article or an article without a unit
// entry.
int32_t uaWeight(const Ua& ua);

// The records combined by weight: one record as it stands; otherwise the
// summed weight and each coordinate the weight-weighted mean rounded half
// away from zero ((0, 0, 0) when the weights sum to 0).
WeightCentre combineWeightCentres(const std::vector<WeightCentre>& parts);

// Pieces per article: the blocks' units plus the flat lists' counts.
JnMap ncpByJa(const CtrLoad& load);
// Units per article over the blocks (a unit counts 1 whatever its pieces);
// the flat lists are not counted.
JnMap uaCountByJa(const CtrLoad& load);
// Surplus units per article caused by split units: units less the whole
// units its pieces make (pieces / the article's pieces per unit); only
// articles with a surplus above 0. Two halves of one article give 1.
JnMap extrasByJa(const CtrLoad& load);
// mm3. Per article, pieces x the value of one unit / pieces per unit
// (truncated per article). Mode 1 takes the article's own volume where set;
// otherwise the box type's (no unit entry) or the unit entry's net volume.
// The G7 family divides by 1. Units of no article (placeholders) count
// nothing.
int64_t loadedVolume(const CtrLoad& load, int32_t mode);
// Grams, the same rule with the own weight and the unit weight, summed in
// 64 bits: a saved load of many heavy units keeps its true figure.
int64_t loadedWeight(const CtrLoad& load, int32_t mode);
// The articles of uaCountByJa, ascending.
std::vector<int32_t> blockArticles(const CtrLoad& load);
// The articles of ncpByJa, ascending.
std::vector<int32_t> loadedArticles(const CtrLoad& load);
// Pieces of every unit of the blocks under the receiver unit key and the
// article of its order row (an unbound unit under the empty row's key and
// article, -1 and kNoRcvUnitKey).
std::map<RcvUnitKey, JnMap> ncpByRcvKey(const CtrLoad& load);
// Total weight (g) and weighted centre (mm) of the blocks' units: each
// block's units as placed with its side flags, blocks combined by weight
// (rounded half away from zero); one block is taken as it stands, no block
// or no weight gives 0 and (0, 0, 0).
WeightCentre weightCentre(const CtrLoad& load);
