#include "solver/rows/loading_order.h"

#include <algorithm>

std::vector<uint32_t> loadingOrder(const std::vector<std::pair<Rect4, uint32_t>>& blocks) {
    std::vector<std::pair<Rect4, uint32_t>> left = blocks;
    std::stable_sort(left.begin(), left.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    const size_t n = left.size();
    // j precedes i when j's low corner lies below i's high corner on both
    // axes. Each block keeps how many other remaining blocks precede it; a
    // taken block lowers the count of those it preceded, so a step costs one
    // pass over the remaining blocks instead of one per pair.
    const auto precedes = [&](size_t j, size_t i) {
        return left[j].first.x0 < left[i].first.x1 && left[j].first.z0 < left[i].first.z1;
    };
    std::vector<uint32_t> precededBy(n, 0);
    for (size_t i = 0; i < n; ++i)
        for (size_t j = 0; j < n; ++j)
            if (j != i && precedes(j, i)) ++precededBy[i];
    std::vector<size_t> remaining(n);  // positions in left, ascending id
    for (size_t i = 0; i < n; ++i) remaining[i] = i;
    std::vector<uint32_t> order;
    order.reserve(n);
    while (!remaining.empty()) {
        size_t pick = remaining.size();
        for (size_t k = 0; k < remaining.size(); ++k)
            if (precededBy[remaining[k]] == 0) {
                pick = k;
                break;
            }
        if (pick == remaining.size()) {
            int32_t minX = left[remaining[0]].first.x0, minZ = left[remaining[0]].first.z0;
            for (size_t i : remaining) {
                minX = std::min<int32_t>(minX, left[i].first.x0);
                minZ = std::min<int32_t>(minZ, left[i].first.z0);
            }
            int64_t best = -1;
            for (size_t k = 0; k < remaining.size(); ++k) {
                const Rect4& r = left[remaining[k]].first;
                const int64_t dx = r.x0 - minX, dz = r.z0 - minZ;
                const int64_t d = dx * dx + dz * dz;
                if (best < 0 || d < best) {  // ids ascend: the first of equal distances is the lower id
                    best = d;
                    pick = k;
                }
            }
        }
        const size_t taken = remaining[pick];
        order.push_back(left[taken].second);
        remaining.erase(remaining.begin() + static_cast<long>(pick));
        for (size_t i : remaining)
            if (precedes(taken, i)) --precededBy[i];
    }
    return order;
}
