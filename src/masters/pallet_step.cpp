/*
 * Steps n to the next or the previous multiple of p, held within 0 to INT32_MAX.
 */
#include "masters/pallet_step.h"

#include <algorithm>

int32_t stepToWholePallets(int32_t n, int32_t p, bool up) {
    if (p <= 0) return n;
    const int64_t rest = n % p;
    // With n=25 and p=10, up gives 30 and down 20; with n=30, up gives 40 and down 20.
    const int64_t stepped = up ? int64_t{n} + p - rest : (rest != 0 ? n - rest : int64_t{n} - p);
    if (!up) return static_cast<int32_t>(std::max<int64_t>(stepped, 0));
    return static_cast<int32_t>(std::min<int64_t>(stepped, INT32_MAX));
}
