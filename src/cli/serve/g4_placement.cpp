// The placement check, the block merge and the layout fingerprint.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "cli/serve/g4_edit.h"

namespace {

bool isRefusing(const std::string& code) {
    return code == "orientation_not_allowed" || code == "outside_space" || code == "overlap";
}

// The axis (0 x, 1 z, 2 y) along which j lies flush against i sharing a whole
// face, or -1.
int flushAxis(const Cuboid& i, const Cuboid& j) {
    if (j.z0 == i.z0 && j.z1 == i.z1 && j.y0 == i.y0 && j.y1 == i.y1 && (j.x0 == i.x1 || i.x0 == j.x1)) return 0;
    if (j.x0 == i.x0 && j.x1 == i.x1 && j.y0 == i.y0 && j.y1 == i.y1 && (j.z0 == i.z1 || i.z0 == j.z1)) return 1;
    if (j.x0 == i.x0 && j.x1 == i.x1 && j.z0 == i.z0 && j.z1 == i.z1 && (j.y0 == i.y1 || i.y0 == j.y1)) return 2;
    return -1;
}

}  // namespace

int64_t footprintMeetArea(const Cuboid& a, const Cuboid& b) {
    const int32_t ox = std::min<int32_t>(a.x1, b.x1) - std::max<int32_t>(a.x0, b.x0);
    const int32_t oz = std::min<int32_t>(a.z1, b.z1) - std::max<int32_t>(a.z0, b.z0);
    if (ox <= 0 || oz <= 0) return 0;
    return int64_t{ox} * oz;
}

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
    std::vector<uint32_t> order(n);
    for (size_t k = 0; k < n; ++k) order[k] = static_cast<uint32_t>(k);
    std::stable_sort(order.begin(), order.end(),
                     [&](uint32_t a, uint32_t b) { return blocks[a].spc.z0 < blocks[b].spc.z0; });
    std::vector<int16_t> z0s(n);
    int32_t maxDz = 0;
    for (size_t p = 0; p < n; ++p) {
        const Cuboid& c = blocks[order[p]].spc;
        z0s[p] = c.z0;
        maxDz = std::max(maxDz, int32_t{c.z1} - c.z0);
    }

    std::vector<std::pair<Idx, Idx>> overlaps;
    for (size_t p = 0; p < n; ++p) {
        const Cuboid& a = blocks[order[p]].spc;
        for (size_t q = p + 1; q < n && z0s[q] < a.z1; ++q) {
            if (a.overlaps(blocks[order[q]].spc))
                overlaps.emplace_back(std::min(order[p], order[q]), std::max(order[p], order[q]));
        }
    }
    std::sort(overlaps.begin(), overlaps.end());
    for (const auto& [j, k] : overlaps) {
        r.violations.push_back(G4Violation{"overlap", j, k, 1.0});
        refusing = true;
    }

    for (size_t k = 0; k < n; ++k) {
        const Cuboid& c = blocks[k].spc;
        if (c.y0 <= 0) continue;
        const int64_t area = int64_t{int32_t{c.x1} - c.x0} * (int32_t{c.z1} - c.z0);
        int64_t supported = 0;
        // A block whose footprint meets c's starts after c.z0 - maxDz.
        const int32_t from = int32_t{c.z0} - maxDz + 1;
        auto p = std::lower_bound(z0s.begin(), z0s.end(), from, [](int16_t v, int32_t x) { return v < x; });
        for (; p != z0s.end() && *p < c.z1; ++p) {
            const uint32_t m = order[static_cast<size_t>(p - z0s.begin())];
            if (m == k || blocks[m].spc.y1 != c.y0) continue;
            supported += footprintMeetArea(c, blocks[m].spc);
        }
        if (supported < area) {
            const double fraction = area > 0 ? static_cast<double>(supported) / static_cast<double>(area) : 0.0;
            r.violations.push_back(G4Violation{"unsupported", static_cast<Idx>(k), kNoIdx, fraction});
            warning = true;
        }
    }
    r.status = refusing ? kG4Refused : warning ? kG4Warnings : kG4Legal;
}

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
            bi.n.component(axis) = static_cast<int16_t>(bi.n.component(axis) + bj.n.component(axis));
            blocks.erase(blocks.begin() + static_cast<std::ptrdiff_t>(j));
            if (j < i_result) --i_result;
            merged = true;
            break;
        }
        if (!merged) return;
    }
}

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
