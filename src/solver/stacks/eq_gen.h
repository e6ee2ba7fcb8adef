#pragma once
// The member-layer generator. theEqGen proposes, for one unit of a top
// article that wants a base, the layers (Eq) that can carry it: columns of
// another article's whole units standing side by side under the top unit's
// footprint, either a grid of equal columns of one article or a row (or a
// column) in which the first or last column is of a second article of the
// same unit height. A top unit plus its layer stays within 3200 mm; members
// of a row or column stand no farther apart than "wantbase_gap_max".
//
// cands(top) and infos(top) are built once per top article; wbQuery answers a
// stack request (the items and the box) with, per want-base article of the
// request, the candidates that fit the box with the unit on top and use only
// units of the request; answers are cached per (countMax, box, items).
// Everything lives until reset. Main thread only.
#include <absl/container/flat_hash_map.h>

#include <cstdint>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

#include "core/geometry.h"
#include "solver/stacks/eq_memo.h"
#include "solver/stacks/stack_req.h"

struct JnList;

struct EqInfo {
    uint32_t jeq = 0;
    const JnList* articles = nullptr;  // je -> whole units, interned
    int16_t dx = 0;                    // envelope extents
    int16_t dz = 0;
    int16_t height = 0;
    int32_t weight = 0;
    int16_t netHeight = 0;
};

class EqGen {
public:
    using Answer = std::map<uint32_t, std::vector<uint32_t>>;

    const std::vector<uint32_t>& cands(uint32_t top);
    const std::vector<EqInfo>& infos(uint32_t top);
    // countMax (when given) bounds each article's list.
    Answer wbQuery(const StackReq& req, std::optional<int32_t> countMax);
    void reset();

    // Steps of cands, public for the tests.
    std::vector<uint32_t> singleCands(uint32_t top, uint32_t member);
    // Rows (or columns) of two members or more of first's single layers, in
    // which a column of second replaces the first or the last member, or
    // both; a single column of first offers none.
    std::vector<uint32_t> pairCands(uint32_t top, uint32_t first, uint32_t second);

    size_t queryCacheSize() const { return wbQueryCache_.size(); }

private:
    // countMax (-1 when absent), weight limit, height, length, width, items.
    using QueryKey = std::tuple<int32_t, int32_t, int16_t, int16_t, int16_t, const JnList*>;

    std::map<uint32_t, std::vector<uint32_t>> cache_;
    std::map<uint32_t, std::vector<EqInfo>> infos_;
    absl::flat_hash_map<QueryKey, Answer> wbQueryCache_;
};

extern EqGen theEqGen;

// The member rectangles' arrangement: 0 a row along x (all start at one z),
// 1 a column along z (all start at one x), -1 neither.
int eqRowOrder(const std::vector<Rect4>& rects);
// In a row or column, two neighbours in axis order farther apart than
// "wantbase_gap_max"; false for any other arrangement.
bool eqGapTooWide(const std::vector<Rect4>& rects);
// For some floor turn (L x W) of the top unit's footprint, the first and the
// last member of the row (column) span its whole width (length) at both of
// its ends.
bool eqSupportsTop(const std::vector<Rect4>& rects, int rowOrder, uint32_t topJue);
