#include "solver/rows/loading_order.h"

#include <algorithm>

std::vector<uint32_t> loadingOrder(const std::vector<std::pair<Rect4, uint32_t>>& blocks) {
    std::vector<std::pair<Rect4, uint32_t>> left = blocks;
    std::stable_sort(left.begin(), left.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    std::vector<uint32_t> order;
    order.reserve(left.size());
    while (!left.empty()) {
        size_t pick = left.size();
        for (size_t i = 0; i < left.size() && pick == left.size(); ++i) {
            const Rect4& r = left[i].first;
            bool preceded = false;
            for (size_t j = 0; j < left.size() && !preceded; ++j)
                preceded = j != i && left[j].first.x0 < r.x1 && left[j].first.z0 < r.z1;
            if (!preceded) pick = i;
        }
        if (pick == left.size()) {
            int32_t minX = left[0].first.x0, minZ = left[0].first.z0;
            for (const auto& [r, id] : left) {
                minX = std::min<int32_t>(minX, r.x0);
                minZ = std::min<int32_t>(minZ, r.z0);
            }
            int64_t best = -1;
            for (size_t i = 0; i < left.size(); ++i) {
                const int64_t dx = left[i].first.x0 - minX, dz = left[i].first.z0 - minZ;
                const int64_t d = dx * dx + dz * dz;
                if (best < 0 || d < best) {  // ids ascend: the first of equal distances is the lower id
                    best = d;
                    pick = i;
                }
            }
        }
        order.push_back(left[pick].second);
        left.erase(left.begin() + static_cast<long>(pick));
    }
    return order;
}
