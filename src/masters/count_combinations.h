#pragma once
// Which combinations of article counts fit a capacity. For a few articles
// with open quantities and a capacity (volume and weight), every vector of
// counts from 0 up to each article's quantity whose summed gross volume and
// weight stay within the capacity, packed one byte per article into a 64-bit
// word, smallest volume first (the all-zero word always first).
//
// The packing holds at most 8 articles and counts up to 255: a request
// beyond that is refused with an error text and no combinations. The
// enumeration stops a count's loop at the first count that no longer fits,
// so it grows with the number of fitting combinations.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/vol_wt.h"

struct CountCombinations {
    const std::vector<uint32_t>* jas = nullptr;  // the articles by ascending count (interned)
    std::vector<uint64_t> combos;                // byte i: the count of jas[i]
    std::string error;                           // why the request was refused; empty when it was not
};

inline constexpr size_t kMaxCombinationArticles = 8;
inline constexpr int32_t kMaxCombinationCount = 255;

// Each article's unit: its entry's gross volume and its weight under the
// profile's own-weight mode.
CountCombinations countCombinations(const std::vector<std::pair<int32_t, int32_t>>& pairs, const VolWt& cap);
