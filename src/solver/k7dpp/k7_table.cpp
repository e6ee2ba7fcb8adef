/*
 * Defines the seed table and its key order, and builds profile keys for a two-step border under
 * the latched K7 mode: mode 2 keeps the border, and mode 3 reduces it to merged depth runs.
 */
#include "solver/k7dpp/k7_table.h"

#include <algorithm>

#include "solver/k7dpp/k7_latch.h"

K7Table<K7SeedKey> theK7SeedTable(0, nullptr);

bool K7SeedKey::operator<(const K7SeedKey& other) const {
    // The order depends on k7LatchedMode, which is why k7ModeLatch empties the seed table whenever
    // the latch moves. A key with no profile compares as a default Profile.
    if (attribute != other.attribute) return attribute < other.attribute;
    const Profile empty;
    const Profile& a = profiles.empty() ? empty : profiles.front();
    const Profile& b = other.profiles.empty() ? empty : other.profiles.front();
    return Profile::keyLess(a, b, k7LatchedMode());
}

Jjk7 k7Root(uint32_t jCtrSpec, bool doorFirst) { return k7Seed(jCtrSpec, doorFirst, Profile{}); }

Jjk7 k7Seed(uint32_t jCtrSpec, bool doorFirst, const Profile& p) {
    // Latching first lets a mode change clear the table before the key is compared under the new
    // order.
    k7ModeLatch();
    return theK7SeedTable.intern(K7SeedKey(jCtrSpec, doorFirst, p));
}

BandList profileRuns(const L2kBorder& border, bool flipped, int16_t width, int16_t margin) {
    int w1 = border.protrudeW, d1 = border.protrudeZ, w2 = border.dentW, d2 = border.dentZ;
    if (flipped) {
        std::swap(w1, w2);
        std::swap(d1, d2);
    }
    const int s1a = std::max(0, -margin), s1b = std::min<int>(width, w1 + margin);
    const int s2a = std::max(0, w1 - margin), s2b = std::min<int>(width, w1 + w2 + margin);
    int cuts[6];
    int n = 0;
    cuts[n++] = 0;
    cuts[n++] = width;
    if (w1 > 0) {
        cuts[n++] = s1a;
        cuts[n++] = s1b;
    }
    if (w2 > 0) {
        cuts[n++] = s2a;
        cuts[n++] = s2b;
    }
    std::sort(cuts, cuts + n);
    BandList runs;
    // Each segment between sorted cuts takes the deepest band covering it, and equal neighbours
    // are merged. For width 10, bands 3 wide (depth 2) and 4 wide (depth 5), margin 1: spans [0,4]
    // and [2,8] give runs (2,2) (6,5) (2,0).
    for (int i = 0; i + 1 < n; ++i) {
        const int a = cuts[i], b = cuts[i + 1];
        if (a == b) continue;
        int depth = 0;
        if (w1 > 0 && s1a <= a && b <= s1b) depth = std::max(depth, d1);
        if (w2 > 0 && s2a <= a && b <= s2b) depth = std::max(depth, d2);
        if (runs.count > 0 && runs.depth[runs.count - 1] == depth)
            runs.width[runs.count - 1] = static_cast<int16_t>(runs.width[runs.count - 1] + (b - a));
        else
            runs.add(static_cast<int16_t>(b - a), static_cast<int16_t>(depth));
    }
    return runs;
}

ProfileKey profileKey(const L2kBorder& border, bool flipped, int16_t width, int16_t margin) {
    if (k7ModeLatch() == 2) return ProfileKey{Profile::fromBorder(border), static_cast<uint8_t>(flipped ? 1 : 0), 0};
    return mergeProfile(profileRuns(border, flipped, width, margin));
}
