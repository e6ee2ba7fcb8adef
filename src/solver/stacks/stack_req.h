#pragma once
// The request of the stack generators: the units still to be loaded (one S8
// per article), the space a stack must stand in, the least share of its
// volume a stack must fill, and the grid the space stands on when it is the
// space above a placed grid.
//
// Shares are ten-thousandths (9000 = 90 %). Where a share scales a volume or
// an area the arithmetic is 32-bit floating point, as the generators' answers
// depend on it bit for bit: share = minFill / 10000.0f, times the integer
// extent product converted to float, truncated toward zero.
#include <cstdint>
#include <vector>

#include "core/id_count.h"
#include "solver/stacks/stack_element.h"
#include "solver/stacks/ue_master.h"

inline constexpr int32_t kStackReqWeightLimit = 30000000;

struct StackReq {
    std::vector<S8> items;
    L3v box{0, 0, 0, kStackReqWeightLimit};
    int32_t minFill = 0;
    uint32_t below = 0;    // je8 of the grid under the space
    uint8_t hasBelow = 0;

    // trunc(share x (x z y)) and trunc(share x (x z)).
    int64_t minVolume() const;
    int64_t minFloorArea() const;
    // The sub-requests of the spaces above grid je8 standing on the box's
    // floor: the items less the grid's units, each space with the share the
    // column over the grid's footprint still lacks, and the grid as below.
    // None when no space is left above it.
    std::vector<StackReq> above(uint32_t je8) const;
};

// trunc((minFill / 10000) x whole) in 32-bit floating point.
int64_t shareOfVolume(int32_t minFill, int64_t whole);
// The share of a space of volume vol that a lack of volume fills:
// lack / vol x 10000 + 0.5 in 32-bit floating point, truncated; 0 for vol 0.
int32_t shareFilling(int64_t lack, int64_t vol);
// x z y of a space.
inline int64_t l3vVolume(const L3v& s) { return int64_t{s.x} * s.z * s.y; }

namespace S8List {
// (je, whole units) per item in order; partial units are left out.
JnVec jnPairs(const std::vector<S8>& items);
// The interned list of jnPairs by ascending je, the counts of a repeated je
// added up (zero counts left out).
const JnList* jnList(const std::vector<S8>& items);
// S8::minus of o on the first item of o's article (none: nothing), then the
// items left without units removed.
void minusOne(std::vector<S8>& items, const S8& o);
void minusEach(std::vector<S8>& items, const std::vector<S8>& others);
}  // namespace S8List

// The sorted distinct je of the items holding units whose unit type wants a
// base: heavier than it bears, one variant step only and below 1600 mm. A je
// past the entries throws std::out_of_range "invalid vector subscript".
std::vector<uint32_t> wantBaseArticles(const std::vector<S8>& items);
