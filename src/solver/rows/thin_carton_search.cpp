/*
 * Searches for floor plans that place a list of carton requests one after another, keeping a beam
 * of the best plans after each request. thinCartonSearch runs the given order first, then an
 * evenly spread sample of other orders, pooling every result and trimming the pool to the beam
 * with sortBorderRows. It uses the active time budget, or its own when none is active. Running out
 * of time during the given order yields no plans; running out later keeps what has been found.
 */
#include "solver/rows/thin_carton_search.h"

#include <optional>
#include <string>

#include "core/debug_log.h"
#include "core/time_budget.h"
#include "solver/recipes/box_type.h"
#include "solver/recipes/single_type_fill.h"
#include "solver/rows/kx_floor_plan.h"

namespace {

constexpr int64_t kOrderTotalCap = 1000000000000000LL;  // 10^15
constexpr int32_t kOwnBudgetMs = 1000;

}  // namespace

// More requests make each order longer, so the beam narrows: 10 or fewer keep 5 plans, more than
// 20 keep 2.
size_t thinCartonBeam(size_t n) {
    if (n <= 10) return 5;
    if (n <= 15) return 4;
    if (n <= 20) return 3;
    return 2;
}

size_t thinCartonOrderCap(size_t n) {
    // Up to five requests the cap is at least n!, so every order is tried.
    if (n <= 4) return 24;
    switch (n) {
        case 5: return 120;
        case 6: return 100;
        case 7: return 80;
        case 8: return 60;
        case 9: return 50;
        case 10: return 40;
        default: break;
    }
    if (n <= 15) return 30;
    if (n <= 20) return 20;
    return 15;
}

int64_t thinCartonOrderTotal(size_t n) {
    int64_t total = 1;
    for (size_t i = 2; i <= n; ++i) {
        // The check comes before the multiplication, so total * i never overflows; n! passes the
        // cap from n = 18 on.
        if (total > kOrderTotalCap / static_cast<int64_t>(i)) return kOrderTotalCap;
        total *= static_cast<int64_t>(i);
        if (total > kOrderTotalCap) return kOrderTotalCap;
    }
    return total;
}

// Ranks count permutations in lexicographic order, and each factorial-base digit of the rank picks
// one of the indices still left: n = 3, rank 3 gives digits 1, 1, 0 and the order 1, 2, 0.
std::vector<uint32_t> permutationOfRank(size_t n, int64_t rank) {
    std::vector<uint32_t> left(n);
    for (size_t i = 0; i < n; ++i) left[i] = static_cast<uint32_t>(i);
    std::vector<uint32_t> out;
    out.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        // (n - 1 - i)!, saturated: once it passes the rank every digit is 0.
        const size_t m = n - 1 - i;
        int64_t f = 1;
        for (size_t k = 2; k <= m && f <= rank; ++k) f *= static_cast<int64_t>(k);
        const size_t digit = f > rank ? 0 : static_cast<size_t>(rank / f);
        if (f <= rank) rank -= static_cast<int64_t>(digit) * f;
        out.push_back(left[digit]);
        left.erase(left.begin() + static_cast<std::ptrdiff_t>(digit));
    }
    return out;
}

std::vector<std::vector<uint32_t>> thinCartonOrders(size_t n) {
    const int64_t total = thinCartonOrderTotal(n);
    const int64_t cap = static_cast<int64_t>(thinCartonOrderCap(n));
    // Ranks are spread with stride total / cap and start one stride in, so rank 0, the given
    // order, is skipped: n = 6 gives stride 7 and ranks 7 to 700.
    const int64_t stride = total > cap ? total / cap : 1;
    // The last permutation's rank is n! - 1; the capped total stands below n!.
    const int64_t lastRank = total < kOrderTotalCap ? total - 1 : INT64_MAX;
    std::vector<std::vector<uint32_t>> orders;
    for (int64_t j = 1; j <= cap; ++j) {
        const int64_t rank = j * stride;
        if (rank > lastRank) break;
        orders.push_back(permutationOfRank(n, rank));
    }
    return orders;
}

TRequests reorderRequests(const TRequests& requests, const std::vector<uint32_t>& order) {
    TRequests out;
    out.reserve(order.size());
    for (uint32_t i : order) out.push_back(requests[i]);
    return out;
}

std::vector<BorderRows> kxSearchOrder(const Cuboid& space, const std::vector<BorderRows>& plans,
                                      const TRequests& requests, size_t beam) {
    const Xzy size = space.size();
    std::vector<BorderRows> result = plans;
    for (const TRequest& r : requests) {
        throwIfTimeUp();
        // Each request places its count of one type on every plan kept so far.
        result = kxPlaceAll(theTMaster.at(r.first), size, result, r.second, beam);
    }
    // Placement sees only the space's size, so the boxes are moved to the space's low corner at
    // the end.
    for (BorderRows& p : result) moveBoxes(p.boxes, space.lo());
    return result;
}

std::vector<BorderRows> thinCartonSearch(const Cuboid& space, const std::vector<BorderRows>& plans,
                                         const TRequests& requests) {
    std::optional<TimeBudget> own;
    if (activeTimeBudget() == nullptr) own.emplace(kOwnBudgetMs);

    const size_t n = requests.size();
    const size_t beam = thinCartonBeam(n);
    std::vector<BorderRows> best;
    try {
        best = kxSearchOrder(space, plans, requests, beam);
    } catch (const G7SearchTimeLimitExpired&) {
        debugLog(u"G7 search time limit reached during the original cargo order");
        return {};
    }
    sortBorderRows(best, beam);

    std::vector<BorderRows> result = best;
    for (const std::vector<uint32_t>& order : thinCartonOrders(n)) {
        try {
            std::vector<BorderRows> found = kxSearchOrder(space, plans, reorderRequests(requests, order), beam);
            result.insert(result.end(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
            sortBorderRows(result, beam);
        } catch (const G7SearchTimeLimitExpired&) {
            debugLog(u"G7 search time limit reached during reordered cargo search, returning best so far");
            break;
        }
    }
    return result;
}

FillSection fillKxBox(const KxBox& block, SideTriple anchor, uint8_t countMode, uint8_t depth) {
    return FillSection(fillAndTrimT(SpaceFillReq(block.box, anchor, countMode, depth), {block.type, block.count}));
}
