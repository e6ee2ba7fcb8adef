/*
 * Keeps a bounded beam of floor profiles in the slots of one vector, each item recording its own
 * position or -1 once removed. insert picks the two-band or three-band rules by mode; both refuse
 * on the depth limit and on rejectAbove, then add fills a removed slot, a fresh slot or, when the
 * set is full, the worst slot. worst_ and maxArea_ track the largest measure among live unpinned
 * items, so the pinned profile is never the one evicted; rejectAbove tightens to maxArea_ whenever
 * the set is full. assign loads an existing frontier and extract compacts and sorts the survivors
 * for output.
 */
#include "solver/k7dpp/piece_set.h"

#include <algorithm>

namespace {

int16_t depthOf(const Profile& p) {
    int16_t d = 0;
    for (int16_t v : {p.d0, p.d1, p.d2}) d = std::max(d, v);
    return d;
}

}  // namespace

// Example: widths 2, 3, 4 and depths 5, 2, 3 give a = 5 * 5 + 4 * 3 = 37 and b = 2 * 5 + 7 * 3 =
// 31, so 31; a covers runs 0 and 1 at the deeper of their depths, b covers runs 1 and 2 that way.
int32_t lShapeArea(const Profile& p) {
    if (Profile::runCount(p) <= 2) return Profile::area(p);
    const int32_t a = (int32_t{p.w0} + p.w1) * std::max(p.d0, p.d1) + int32_t{p.w2} * p.d2;
    const int32_t b = int32_t{p.w0} * p.d0 + (int32_t{p.w1} + p.w2) * std::max(p.d1, p.d2);
    return std::min(a, b);
}

// A negative capacity reserves nothing.
PieceSet::PieceSet(int8_t capacity) : capacity_(capacity) { items_.reserve(capacity > 0 ? capacity : 0); }

// A border set measures depth by band 0 alone; other sets use the deepest of the three bands.
int16_t PieceSet::depth(const Profile& p) const { return firstBandDepth_ ? p.d0 : depthOf(p); }

int32_t PieceSet::measure(const Profile& p) const { return mode == 3 ? lShapeArea(p) : Profile::area(p); }

// The argument order is reversed on purpose: a dominates b when b contains a in the set's mode.
bool PieceSet::dominates(const Profile& a, const Profile& b) const { return Profile::contains(b, a, mode); }

// Requires a pinned slot. Shallower wins; at equal depth the smaller measure wins, and an exact
// tie does not beat the pin.
bool PieceSet::beatsPinned(const Profile& c) const {
    const Profile& p = items_[static_cast<size_t>(pinned_)].profile;
    const int16_t dc = depth(c), dp = depth(p);
    return dc < dp || (dc == dp && measure(c) < measure(p));
}

// Only live unpinned items compete, and the strict comparison keeps the first of equal measures.
// minArea_ is left as it is unless no item qualifies, when both bounds drop to 0 and worst_ keeps
// its old value.
void PieceSet::recomputeWorst() {
    bool found = false;
    for (const PieceItem& it : items_) {
        if (it.slot < 0 || it.slot == pinned_) continue;
        const int32_t m = measure(it.profile);
        if (!found || m > maxArea_) {
            worst_ = it.slot;
            maxArea_ = m;
            found = true;
        }
    }
    if (!found) minArea_ = maxArea_ = 0;
}

int PieceSet::add(const Profile& p) {
    // live_ below used_ means some slot was removed; the first such slot is reused, which keeps
    // slot equal to index.
    if (live_ < used_) {
        for (size_t i = 0; i < items_.size(); ++i) {
            if (items_[i].slot >= 0) continue;
            items_[i] = PieceItem{p, static_cast<int8_t>(i)};
            ++live_;
            return static_cast<int>(i);
        }
    }
    if (used_ < capacity_) {
        items_.push_back(PieceItem{p, used_});
        ++live_;
        return used_++;
    }
    // Full and no hole: the worst profile is overwritten in place, so live_ is unchanged and a new
    // worst is searched.
    const int slot = worst_;
    items_[static_cast<size_t>(slot)].profile = p;
    recomputeWorst();
    return slot;
}

// Only items after x are tested for domination by the new profile; each one dropped becomes a hole
// for add to reuse.
int PieceSet::replace(int x, const Profile& p) {
    items_[static_cast<size_t>(x)].profile = p;
    bool worstRemoved = false;
    for (size_t j = static_cast<size_t>(x) + 1; j < items_.size(); ++j) {
        if (items_[j].slot < 0 || !dominates(p, items_[j].profile)) continue;
        items_[j].slot = -1;
        --live_;
        worstRemoved = worstRemoved || static_cast<int>(j) == worst_;
    }
    if (x == worst_ || worstRemoved) recomputeWorst();
    if (live_ == capacity_) rejectAbove = maxArea_;
    return x;
}

// The slot is pinned when it is a pin candidate, or when the pinned item was itself just removed
// by replace, so the pin never stays on a hole.
int PieceSet::pinRule(int slot, bool pinCandidate) {
    if (pinCandidate || (pinned_ >= 0 && items_[static_cast<size_t>(pinned_)].slot < 0)) {
        pinned_ = static_cast<int8_t>(slot);
        recomputeWorst();
    }
    if (live_ == capacity_) rejectAbove = maxArea_;
    return slot;
}

int PieceSet::insert(const Profile& p) { return mode == 3 ? insertThreeBand(p) : insertTwoBand(p); }

int PieceSet::insertTwoBand(const Profile& c) {
    const int32_t a = Profile::area(c);
    bool pinCandidate = false;
    // Without pinLzMin nothing is pinned. A pin candidate is exempt from rejectAbove but not from
    // the depth limit.
    if (pinLzMin) pinCandidate = pinned_ < 0 || beatsPinned(c);
    if (!pinCandidate && rejectAbove && a > *rejectAbove) return -1;
    if (depthLimit && depth(c) > *depthLimit) return -1;
    // These copies let refuse undo the unpinning below, which has already recomputed worst_ and
    // the bounds.
    const int8_t savedPinned = pinned_, savedWorst = worst_;
    const int32_t savedMin = minArea_, savedMax = maxArea_;
    auto refuse = [&] {
        pinned_ = savedPinned;
        worst_ = savedWorst;
        minArea_ = savedMin;
        maxArea_ = savedMax;
        return -1;
    };
    // Unpinning first lets the old pinned profile become the worst, and so the one add evicts when
    // the set is full.
    if (pinCandidate) {
        pinned_ = -1;
        recomputeWorst();
    }
    // Larger than every held area, so the new profile becomes the worst; when full, add has
    // already evicted the previous worst.
    if (a > maxArea_) {
        for (const PieceItem& it : items_)
            if (it.slot >= 0 && dominates(it.profile, c)) return refuse();
        const int slot = add(c);
        maxArea_ = a;
        worst_ = static_cast<int8_t>(slot);
        if (live_ == 1) minArea_ = a;
        return pinRule(slot, pinCandidate);
    }
    // Smaller than every held area: only the reverse domination is tested, and the first held
    // profile it dominates is replaced.
    if (a < minArea_) {
        minArea_ = a;
        for (const PieceItem& it : items_)
            if (it.slot >= 0 && dominates(c, it.profile)) return pinRule(replace(it.slot, c), pinCandidate);
        return pinRule(add(c), pinCandidate);
    }
    // Between the bounds both directions are tested in slot order, and the first match decides.
    for (const PieceItem& it : items_) {
        if (it.slot < 0) continue;
        if (dominates(it.profile, c)) return refuse();
        if (dominates(c, it.profile)) return pinRule(replace(it.slot, c), pinCandidate);
    }
    return pinRule(add(c), pinCandidate);
}

int PieceSet::insertThreeBand(const Profile& c) {
    // Mode 3 has no domination; only profiles with equal runs are refused. The depth limit here
    // uses all three bands, even on a border set.
    lastEqual = -1;
    rescued = false;
    if (depthLimit && depthOf(c) > *depthLimit) return -1;
    const int32_t b = lShapeArea(c);
    bool pinCandidate = true;
    // With no pinned slot every profile is a pin candidate, so the first one inserted is pinned.
    if (pinned_ >= 0 && !beatsPinned(c)) {
        pinCandidate = false;
        if (rejectAbove && b > *rejectAbove) return -1;
    }
    for (const PieceItem& it : items_) {
        if (it.slot >= 0 && Profile::compareRuns(it.profile, c, 3)) {
            lastEqual = it.slot;
            return -1;
        }
    }
    // Marks a pin candidate taken above rejectAbove while the set holds some unpinned profile it
    // may displace.
    rescued = rejectAbove && b > *rejectAbove && live_ > (pinned_ >= 0 ? 1 : 0);
    int slot;
    if (pinCandidate) {
        pinned_ = -1;
        recomputeWorst();
        slot = add(c);
        pinned_ = static_cast<int8_t>(slot);
    } else {
        slot = add(c);
    }
    recomputeWorst();
    if (live_ == capacity_) rejectAbove = maxArea_;
    return slot;
}

// An empty list leaves the set untouched. The capacity is not applied, so used_ may exceed it, and
// then rejectAbove is set at once.
void PieceSet::assign(const std::vector<Profile>& profiles) {
    if (profiles.empty()) return;
    items_.clear();
    for (size_t i = 0; i < profiles.size(); ++i) items_.push_back(PieceItem{profiles[i], static_cast<int8_t>(i)});
    used_ = live_ = static_cast<int8_t>(profiles.size());
    pinned_ = -1;
    // In mode 3 the bounds come only from the recomputeWorst after pinning, which mode 3 always
    // reaches.
    if (mode != 3) {
        minArea_ = maxArea_ = Profile::area(profiles[0]);
        worst_ = 0;
        for (size_t i = 1; i < profiles.size(); ++i) {
            const int32_t a = Profile::area(profiles[i]);
            minArea_ = std::min(minArea_, a);
            if (a > maxArea_) {
                maxArea_ = a;
                worst_ = static_cast<int8_t>(i);
            }
        }
    }
    // Pins the shallowest profile, the smaller measure breaking ties and the earliest index a full
    // tie.
    if (mode == 3 || pinLzMin) {
        size_t best = 0;
        for (size_t i = 1; i < profiles.size(); ++i) {
            const int16_t di = depth(profiles[i]), db = depth(profiles[best]);
            if (di < db || (di == db && measure(profiles[i]) < measure(profiles[best]))) best = i;
        }
        pinned_ = static_cast<int8_t>(best);
        recomputeWorst();
    }
    if (used_ >= capacity_) rejectAbove = maxArea_;
}

// Removed items are dropped first; the stable sort by measure, then former slot, fixes the order,
// and slots reports each profile's slot from before extraction.
void PieceSet::extract(std::vector<Profile>& profiles, std::vector<int8_t>& slots) {
    std::erase_if(items_, [](const PieceItem& it) { return it.slot < 0; });
    used_ = live_ = static_cast<int8_t>(items_.size());
    std::stable_sort(items_.begin(), items_.end(), [&](const PieceItem& l, const PieceItem& r) {
        const int32_t ml = measure(l.profile), mr = measure(r.profile);
        return ml != mr ? ml < mr : l.slot < r.slot;
    });
    profiles.clear();
    slots.clear();
    for (const PieceItem& it : items_) {
        profiles.push_back(it.profile);
        slots.push_back(it.slot);
    }
}

BorderPieceSet::BorderPieceSet(int8_t capacity) : set_(capacity) { set_.firstBandDepth_ = true; }

int BorderPieceSet::insert(const L2kBorder& b) { return set_.insert(Profile::fromBorder(b)); }

void BorderPieceSet::assign(const std::vector<L2kBorder>& borders) {
    std::vector<Profile> profiles;
    profiles.reserve(borders.size());
    for (const L2kBorder& b : borders) profiles.push_back(Profile::fromBorder(b));
    set_.assign(profiles);
}

void BorderPieceSet::extract(std::vector<L2kBorder>& borders, std::vector<int8_t>& slots) {
    std::vector<Profile> profiles;
    set_.extract(profiles, slots);
    borders.clear();
    for (const Profile& p : profiles) borders.push_back(L2kBorder::copy(p));
}

// Example: a count-2 key with byte 0 = 5 and byte 1 = 9, inserting 7 at position 1: values 0x0905,
// low 0x05, high 0x090000, giving count 3 with bytes 5, 7, 9.
uint64_t packMemoKeyByte(uint64_t key, int position, uint8_t value) {
    const int n = static_cast<int>(key >> 60);
    const uint64_t values = n == 0 ? 0 : key & ((n >= 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * n)) - 1));
    const uint64_t lowMask = position == 0 ? 0 : (uint64_t{1} << (8 * position)) - 1;
    const uint64_t low = values & lowMask;
    const uint64_t high = (values & ~lowMask) << 8;
    return (uint64_t{static_cast<uint64_t>(n + 1)} << 60) | high | (uint64_t{value} << (8 * position)) | low;
}

// Reads the count from the top four bits and returns that many low bytes, byte 0 first, at most
// eight.
std::vector<uint8_t> unpackMemoKey(uint64_t key) {
    const int n = static_cast<int>(key >> 60);
    std::vector<uint8_t> out;
    for (int i = 0; i < n && i < 8; ++i) out.push_back(static_cast<uint8_t>((key >> (8 * i)) & 0xFF));
    return out;
}
