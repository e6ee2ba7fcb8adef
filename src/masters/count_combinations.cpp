/*
 * Enumerates the count vectors of up to 8 articles whose summed gross volume and weight fit a cap,
 * by a depth-first walk. countCombinations validates the request and orders the articles by
 * ascending count. It fills each article's unit volume and weight, walks every depth from zero,
 * then stable-sorts the packed words by volume.
 */
#include "masters/count_combinations.h"

#include <algorithm>

#include "config/account_profile.h"
#include "core/intern.h"
#include "masters/art_master.h"
#include "masters/e_master.h"

namespace {

struct Enumeration {
    std::vector<VolWt> units;
    std::vector<int32_t> limits;
    VolWt cap;
    std::vector<uint8_t> counts;
    std::vector<std::pair<int64_t, uint64_t>> kept;

    void walk(size_t depth, const VolWt& acc) {
        if (depth == units.size()) {
            uint64_t word = 0;
            // With at most 8 articles, k % 8 equals k, so byte k holds article k; counts {2, 1}
            // pack to 0x0102.
            for (size_t k = 0; k < counts.size(); ++k) word |= uint64_t{counts[k]} << (8 * (k % 8));
            kept.emplace_back(acc.volume, word);
            return;
        }
        for (int32_t c = 0; c <= limits[depth]; ++c) {
            // Weight is summed in 64 bits and then narrowed to 32.
            const VolWt next(acc.volume + units[depth].volume * c,
                             static_cast<int32_t>(int64_t{acc.weight} + int64_t{units[depth].weight} * c));
            // The first count that leaves the cap ends this article's loop; higher counts of it at
            // this prefix are not tried.
            if (!VolWt::le(next, cap)) break;
            // Entries past depth still hold values from an earlier branch, but each is overwritten
            // before the leaf reads them.
            counts[depth] = static_cast<uint8_t>(c);
            walk(depth + 1, next);
        }
    }
};

}  // namespace

CountCombinations countCombinations(const std::vector<std::pair<int32_t, int32_t>>& pairs, const VolWt& cap) {
    CountCombinations out;
    if (pairs.size() > kMaxCombinationArticles) {
        out.error = "countCombinations: " + std::to_string(pairs.size()) + " articles, at most 8 fit the packing";
        return out;
    }
    for (const auto& [ja, n] : pairs) {
        if (n < 0 || n > kMaxCombinationCount) {
            out.error = "countCombinations: count " + std::to_string(n) + " of article " + std::to_string(ja) +
                        " is outside 0..255";
            return out;
        }
    }
    std::vector<std::pair<int32_t, int32_t>> sorted = pairs;
    // The stable sort keeps input order among equal counts; jas and the byte positions both follow
    // this sorted order.
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    std::vector<uint32_t> jas;
    Enumeration e;
    e.cap = cap;
    const int32_t mode = theAccountProfile.artWeightMode;
    for (const auto& [ja, n] : sorted) {
        jas.push_back(static_cast<uint32_t>(ja));
        e.limits.push_back(n);
        const Art& a = theArtMaster.at(ja);
        e.units.emplace_back(gArtE(a).volGross, a.gWeight(mode));
    }
    out.jas = gic(jas);
    e.counts.assign(sorted.size(), 0);
    e.walk(0, VolWt());
    // Equal volumes keep the walk's order, which ascends in the earlier articles' counts.
    std::stable_sort(e.kept.begin(), e.kept.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [volume, word] : e.kept) out.combos.push_back(word);
    return out;
}
