#include "solver/rows/profile.h"

#include <array>
#include <cstddef>
#include <utility>

namespace {

using Bands = std::array<std::pair<int16_t, int16_t>, 3>;

Bands bandsOf(const Profile& p) { return {{{p.w0, p.d0}, {p.w1, p.d1}, {p.w2, p.d2}}}; }

}  // namespace

Profile Profile::reversed(const Profile& p) {
    const int n = runCount(p);
    const Bands b = bandsOf(p);
    Bands out{};
    for (int k = 0; k < n; ++k) out[static_cast<size_t>(k)] = b[static_cast<size_t>(n - 1 - k)];
    return Profile{out[0].first, out[0].second, out[1].first, out[1].second, out[2].first, out[2].second};
}

bool Profile::covers(const Profile& p, const Profile& other) {
    const Bands a = bandsOf(p);
    const Bands b = bandsOf(other);
    const int na = runCount(p);
    const int nb = runCount(other);
    const int32_t total = int32_t{p.w0} + (na > 1 ? p.w1 : 0) + (na > 2 ? p.w2 : 0);
    int ia = 0;
    int ib = 0;
    int32_t endA = na > 0 ? a[0].first : 0;
    int32_t endB = nb > 0 ? b[0].first : 0;
    int32_t x = 0;
    while (x < total && ia < na) {
        const int16_t depthB = ib < nb ? b[static_cast<size_t>(ib)].second : int16_t{0};
        if (a[static_cast<size_t>(ia)].second < depthB) return false;
        const int32_t next = ib < nb && endB < endA ? endB : endA;
        x = next;
        while (ia < na && endA <= x) {
            ++ia;
            if (ia < na) endA += a[static_cast<size_t>(ia)].first;
        }
        while (ib < nb && endB <= x) {
            ++ib;
            if (ib < nb) endB += b[static_cast<size_t>(ib)].first;
        }
    }
    return true;
}
