// The placement check, the block merge and the layout fingerprint.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "cli/serve/g4_edit.h"
#include "core/time_budget.h"

namespace {

// Only these codes refuse a layout; any other, such as unsupported, leaves it legal with warnings.
bool isRefusing(const std::string& code) {
    return code == "orientation_not_allowed" || code == "outside_space" || code == "overlap";
}

// The axis (0 x, 1 z, 2 y) along which j lies flush against i sharing a whole
// face, or -1.
int flushAxis(const Cuboid& i, const Cuboid& j) {
    // The other two extents must match exactly, so the two boxes join into one cuboid; x 0..600
    // and x 600..1200 with equal z and y give axis 0.
    if (j.z0 == i.z0 && j.z1 == i.z1 && j.y0 == i.y0 && j.y1 == i.y1 && (j.x0 == i.x1 || i.x0 == j.x1)) return 0;
    if (j.x0 == i.x0 && j.x1 == i.x1 && j.y0 == i.y0 && j.y1 == i.y1 && (j.z0 == i.z1 || i.z0 == j.z1)) return 1;
    if (j.x0 == i.x0 && j.x1 == i.x1 && j.z0 == i.z0 && j.z1 == i.z1 && (j.y0 == i.y1 || i.y0 == j.y1)) return 2;
    return -1;
}

// The first `cap` pairs in ascending order among those offered, and how many
// were offered, in memory of about twice the cap: past it the list is cut
// back to the cap and later pairs beyond the kept ones are only counted.
class FirstPairs {
public:
    using Pair = std::pair<Idx, Idx>;
    explicit FirstPairs(size_t cap) : cap_(cap) {}

    void offer(Idx i, Idx j) {
        ++total_;
        const Pair p(i, j);
        // Once a cut has run, a pair not below bound_ cannot be among the first cap, so it is only
        // counted.
        if (full_ && !(p < bound_)) return;
        kept_.push_back(p);
        if (kept_.size() >= 2 * cap_ + 1) cut();
    }
    uint64_t total() const { return total_; }
    // Moves the kept list out: total() still holds afterwards, the pairs do not.
    std::vector<Pair> sorted() {
        std::sort(kept_.begin(), kept_.end());
        if (kept_.size() > cap_) kept_.resize(cap_);
        return std::move(kept_);
    }

private:
    void cut() {
        // nth_element puts the (cap+1)-th smallest pair at index cap; for cap 2, after five offers
        // the two smallest stay and the third becomes the bound.
        std::nth_element(kept_.begin(), kept_.begin() + static_cast<std::ptrdiff_t>(cap_), kept_.end());
        bound_ = kept_[cap_];  // every pair from here on is beyond the first cap
        kept_.resize(cap_);
        full_ = true;
    }

    size_t cap_;
    std::vector<Pair> kept_;
    uint64_t total_ = 0;
    bool full_ = false;
    Pair bound_;
};

}  // namespace

// z0s_ holds the z0 of each block in the same sorted order as order_, so a binary search on it
// gives a position in order_.
BlocksByZ::BlocksByZ(const std::vector<G4EditBlock>& blocks) : order_(blocks.size()), z0s_(blocks.size()) {
    for (size_t k = 0; k < blocks.size(); ++k) order_[k] = static_cast<uint32_t>(k);
    std::stable_sort(order_.begin(), order_.end(),
                     [&](uint32_t a, uint32_t b) { return blocks[a].spc.z0 < blocks[b].spc.z0; });
    for (size_t p = 0; p < order_.size(); ++p) {
        const Cuboid& c = blocks[order_[p]].spc;
        z0s_[p] = c.z0;
        maxDz_ = std::max(maxDz_, int32_t{c.z1} - c.z0);
    }
}

size_t BlocksByZ::firstAtOrAbove(int32_t z) const {
    // Returns the sorted position of the first block with z0 >= z, or the block count when there
    // is none.
    return static_cast<size_t>(
        std::lower_bound(z0s_.begin(), z0s_.end(), z, [](int16_t v, int32_t x) { return v < x; }) - z0s_.begin());
}

// The overlap of the two footprints in x and z, with y ignored; touching or apart gives 0, and x
// 0..600 z 0..400 against x 300..900 z 200..600 gives 300 * 200 = 60000.
int64_t footprintMeetArea(const Cuboid& a, const Cuboid& b) {
    const int32_t ox = std::min<int32_t>(a.x1, b.x1) - std::max<int32_t>(a.x0, b.x0);
    const int32_t oz = std::min<int32_t>(a.z1, b.z1) - std::max<int32_t>(a.z0, b.z0);
    if (ox <= 0 || oz <= 0) return 0;
    return int64_t{ox} * oz;
}

// Earlier violations are kept, and any refusing one refuses the result; outside_space, overlap
// pairs up to the cap with the full count, and unsupported fractions are then added.
void g4PlacementCheck(G4EditResult& r) {
    bool refusing = std::any_of(r.violations.begin(), r.violations.end(),
                                [](const G4Violation& v) { return isRefusing(v.code); });
    bool warning = false;
    const auto& blocks = r.doc.blocks;
    const size_t n = blocks.size();
    for (size_t k = 0; k < n; ++k) {
        if (!blocks[k].spc.within(r.doc.space)) {
            r.violations.push_back(G4Violation{"outside_space", static_cast<Idx>(k), kNoIdx, 1.0});
            refusing = true;
        }
    }
    // Both scans walk the blocks in ascending z0, so each block meets only
    // the blocks whose z range can reach it.
    const BlocksByZ byZ(blocks);
    FirstPairs overlaps(kG4MaxListedOverlaps);
    for (size_t p = 0; p < n; ++p) {
        pollTimeBudget();
        const uint32_t j = byZ.at(p);
        const Cuboid& a = blocks[j].spc;
        // Sorted by z0, no later block can overlap once its z0 reaches a.z1; each pair is offered
        // once as (lower, higher) index.
        for (size_t q = p + 1; q < n && byZ.z0At(q) < a.z1; ++q) {
            const uint32_t k = byZ.at(q);
            if (a.overlaps(blocks[k].spc)) overlaps.offer(std::min(j, k), std::max(j, k));
        }
    }
    for (const auto& [j, k] : overlaps.sorted()) {
        r.violations.push_back(G4Violation{"overlap", j, k, 1.0});
        refusing = true;
    }
    r.overlapTotal = overlaps.total();

    for (size_t k = 0; k < n; ++k) {
        pollTimeBudget();
        const Cuboid& c = blocks[k].spc;
        // A block at height 0 or lower is taken to stand on the floor.
        if (c.y0 <= 0) continue;
        const int64_t area = int64_t{int32_t{c.x1} - c.x0} * (int32_t{c.z1} - c.z0);
        int64_t supported = 0;
        byZ.forEachNearZ(c, [&](uint32_t m) {
            if (m != k && blocks[m].spc.y1 == c.y0) supported += footprintMeetArea(c, blocks[m].spc);
        });
        if (supported < area) {
            // A block of area 240000 carried over 120000 reports a fraction of 0.5.
            const double fraction = area > 0 ? static_cast<double>(supported) / static_cast<double>(area) : 0.0;
            r.violations.push_back(G4Violation{"unsupported", static_cast<Idx>(k), kNoIdx, fraction});
            warning = true;
        }
    }
    // A refusal outranks warnings, which outrank legal.
    r.status = refusing ? kG4Refused : warning ? kG4Warnings : kG4Legal;
}

// Repeatedly absorbs a same-type, same-orientation block lying flush on a full face of the result
// block, restarting the scan after each erase because indices shift, until none is left; nothing
// happens without a result block, on refusal or on error.
void G4EditResult::mergeBlocks() {
    if (i_result == kNoIdx || status == kG4Refused || !error.empty()) return;
    auto& blocks = doc.blocks;
    for (;;) {
        if (i_result >= blocks.size()) return;
        bool merged = false;
        for (size_t j = 0; j < blocks.size(); ++j) {
            if (j == i_result) continue;
            G4EditBlock& bi = blocks[i_result];
            const G4EditBlock& bj = blocks[j];
            if (bj.jt != bi.jt || bj.orient != bi.orient) continue;
            const int axis = flushAxis(bi.spc, bj.spc);
            if (axis < 0) continue;
            bi.spc.grow(bj.spc);
            // Counts add along the merge axis only; 2 and 3 cartons along x give 5.
            bi.n.component(axis) = static_cast<int16_t>(bi.n.component(axis) + bj.n.component(axis));
            blocks.erase(blocks.begin() + static_cast<std::ptrdiff_t>(j));
            // Erasing an earlier block shifts the result block down one index.
            if (j < i_result) --i_result;
            merged = true;
            break;
        }
        if (!merged) return;
    }
}

// Writes x0,z0,y0,x1,z1,y1,jt,orient,nx,nz,ny; unsigned{orient} prints the value as a number
// rather than a character.
std::string G4EditBlock::text() const {
    std::string s;
    s.reserve(64);
    const int32_t parts[] = {spc.x0, spc.z0, spc.y0, spc.x1, spc.z1, spc.y1};
    for (int32_t v : parts) {
        s += std::to_string(v);
        s += ',';
    }
    s += std::to_string(jt);
    s += ',';
    s += std::to_string(unsigned{orient});
    for (int axis = 0; axis < 3; ++axis) {
        s += ',';
        s += std::to_string(n.component(axis));
    }
    return s;
}

// 32-bit FNV-1a over the block texts sorted and joined by ';', so block order does not change it;
// the space and types are not included.
uint32_t G4EditDoc::fingerprint() const {
    std::vector<std::string> texts;
    texts.reserve(blocks.size());
    for (const G4EditBlock& b : blocks) texts.push_back(b.text());
    std::sort(texts.begin(), texts.end());
    uint32_t h = 2166136261u;
    auto combine = [&h](unsigned char byte) { h = (h ^ byte) * 16777619u; };
    for (size_t k = 0; k < texts.size(); ++k) {
        if (k > 0) combine(';');
        for (char c : texts[k]) combine(static_cast<unsigned char>(c));
    }
    return h;
}
