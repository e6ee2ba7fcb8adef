/*
 * Assigns each seed block, per footprint jd, the free floor position with the highest remaining
 * cap. It fails as soon as a jd is missing or a block exceeds its cap. Positions left untaken are
 * collected into a new JnList with their caps, which is the free request.
 */
#include "solver/blocks/seed_fit.h"

#include <algorithm>

SeedFit fitSeed(const JnList* floor, const HeightCaps& caps, const std::map<uint32_t, std::vector<int16_t>>& heightsByJd) {
    SeedFit fit;
    const std::vector<uint32_t>& jds = *JnList::ids(floor);
    std::vector<std::vector<bool>> taken(jds.size());
    // Footprints beyond the length of caps get no positions at all.
    for (size_t i = 0; i < jds.size(); ++i) taken[i].assign(i < caps.size() ? caps[i].size() : 0, false);
    for (const auto& [jd, heights] : heightsByJd) {
        const auto i = static_cast<size_t>(std::find(jds.begin(), jds.end(), jd) - jds.begin());
        // A jd that is not on the floor aborts the whole fit, leaving ok false.
        if (i >= jds.size() || i >= caps.size()) return fit;
        for (int16_t h : heights) {
            int32_t best = -1;
            for (size_t k = 0; k < caps[i].size(); ++k)
                if (!taken[i][k] && (best < 0 || caps[i][k] > caps[i][static_cast<size_t>(best)]))
                    best = static_cast<int32_t>(k);
            // Example: caps [5,8,8] and heights [7,6]. The 7 takes index 1, the first of the equal
            // 8s. The 6 takes index 2. Index 0, with cap 5, stays free.
            if (best < 0 || caps[i][static_cast<size_t>(best)] < h) return fit;
            taken[i][static_cast<size_t>(best)] = true;
        }
    }
    std::vector<uint32_t> freeJds;
    std::vector<int32_t> freeCounts;
    for (size_t i = 0; i < jds.size(); ++i) {
        std::vector<int16_t> left;
        for (size_t k = 0; k < taken[i].size(); ++k)
            if (!taken[i][k]) left.push_back(caps[i][k]);
        if (left.empty()) continue;
        freeJds.push_back(jds[i]);
        freeCounts.push_back(static_cast<int32_t>(left.size()));
        fit.free.caps.push_back(std::move(left));
    }
    fit.free.footprints = JnList::fromColumns(freeJds, freeCounts);
    fit.ok = true;
    return fit;
}
