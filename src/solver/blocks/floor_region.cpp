/*
 * Groups the footprints into one bounding rectangle per row, taking consecutive runs of the given
 * counts. It then counts the pairs of rows whose z ranges overlap and whose x gap is below the
 * clearance on both sides.
 */
#include "solver/blocks/floor_region.h"

int64_t sideAvoidClearanceCount(const std::vector<Rect4>& footprints, const std::vector<int32_t>& rowCounts,
                                int16_t clearance) {
    std::vector<Rect4> rows;
    size_t next = 0;
    for (int32_t n : rowCounts) {
        // A count of zero or less, or running out of footprints, skips the row without advancing
        // `next`. A last row that is short merges only the footprints that remain.
        if (n <= 0 || next >= footprints.size()) continue;
        Rect4 box = footprints[next];
        for (int32_t k = 1; k < n && next + static_cast<size_t>(k) < footprints.size(); ++k)
            box.grow(footprints[next + static_cast<size_t>(k)]);
        next += static_cast<size_t>(n);
        rows.push_back(box);
    }
    int64_t count = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        for (size_t j = 0; j < i; ++j) {
            const Rect4& a = rows[i];
            const Rect4& b = rows[j];
            if (!a.zOverlaps(b)) continue;
            // Example with clearance 5: a spans x 10..20 and b spans x 0..8, so a.x0 - b.x1 = 2
            // and b.x0 - a.x1 = -20. Both are below 5, so the pair counts. Rows that overlap in x
            // give negative gaps and always count.
            if (a.x0 - b.x1 < clearance && b.x0 - a.x1 < clearance) ++count;
        }
    }
    return count;
}
