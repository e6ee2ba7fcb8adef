/*
 * Beam search that fills a deck from z = 0 by setting footprints onto a skyline of at most three
 * runs. runBrute2dCtr2Dent seeds a flat root, then for each level k gathers the states whose count
 * vectors sum to k. It orders them by beforeAsParent, keeps at most parentCap of them, and lets
 * Search::expand try every unfinished type, orientation and candidate x. Each child goes through
 * TwoDentBuckets::insert into the bucket of its count vector, where equal keys, domination and the
 * beam width prune it. All states live in one vector and point to their parent by index, so the
 * best state's chain can be read back into the extraction at the end.
 */
#include "solver/deck2d/two_dent.h"

#include <algorithm>
#include <numeric>
#include <tuple>

#include "core/clock.h"

namespace {

// (w0, d0, w1, d1, w2, d2).
auto runTuple(const Profile& p) { return std::tie(p.w0, p.d0, p.w1, p.d1, p.w2, p.d2); }

// Runs beyond the third are dropped; callers pass lists that simplify has already cut to three.
DentProfile fromRuns(const RunList& runs) {
    DentProfile p;
    p.count = static_cast<uint8_t>(std::min<size_t>(runs.size(), 3));
    int16_t* w[3] = {&p.runs.w0, &p.runs.w1, &p.runs.w2};
    int16_t* d[3] = {&p.runs.d0, &p.runs.d1, &p.runs.d2};
    for (size_t i = 0; i < p.count; ++i) {
        *w[i] = runs[i].first;
        *d[i] = runs[i].second;
    }
    return p;
}

// Holds the state shared by all levels: states grows by appending and is indexed from buckets, and
// nodes counts candidate positions against nodeCap.
struct Search {
    Xz deck;
    const std::vector<DeckType>& types;
    int32_t nodeCap;
    int32_t beamWidth;
    std::vector<TwoDentState> states;
    TwoDentBucketMap buckets;
    uint32_t nodes = 0;
    uint8_t capHit = 0;

    void expand(int32_t parentIndex, const std::vector<int32_t>& counts) {
        // The parent is copied because insert may append to states while children are built.
        const TwoDentState parent = states[static_cast<size_t>(parentIndex)];
        for (uint32_t i = 0; i < types.size() && !capHit; ++i) {
            // A type already at its requested count is not placed again.
            if (counts[i] >= types[i].count) continue;
            const std::vector<Xz>& fps = types[i].footprints;
            for (uint32_t j = 0; j < fps.size(); ++j) {
                const int16_t w = fps[j].x;
                const int16_t d = fps[j].z;
                // A footprint wider than the deck is skipped.
                if (w <= 0 || d <= 0 || w > deck.x) continue;
                for (int16_t x : DentProfile::positions(parent.profile, deck.x, w)) {
                    // Every candidate position spends one node before the depth check, so rejected
                    // positions use budget too.
                    nodes += 1;
                    if (nodes > static_cast<uint32_t>(nodeCap)) {
                        capHit = 1;
                        return;
                    }
                    // The block rests on the deepest skyline point under [x, x + w); e.g. with
                    // runs (600, 400), (600, 0), an 800-wide block at x 0 rests at z 400.
                    const int16_t h = Profile::maxDepthOver(parent.profile.runs, x, w);
                    const int l = h + d;
                    // A block that would pass the deck depth is not placed.
                    if (l > deck.z) continue;
                    TwoDentState child;
                    child.profile = DentProfile::placeBlock(parent.profile, x, static_cast<int16_t>(x + w),
                                                            static_cast<int16_t>(l));
                    child.parent = parentIndex;
                    child.type = i;
                    child.orient = j;
                    child.rect = Rect4(x, h, x + w, l);
                    child.area = parent.area + int32_t{w} * d;
                    child.n = parent.n + 1;
                    std::vector<int32_t> childCounts = counts;
                    childCounts[i] += 1;
                    // Each child goes into the bucket of its new count vector; the map creates
                    // that bucket on first use.
                    TwoDentBuckets::insert(states, buckets[childCounts], child, beamWidth);
                }
            }
        }
    }
};

// Greater area, then more pieces, then the better state.
bool beforeAsParent(const TwoDentState& a, const TwoDentState& b) {
    // Parents are ranked by placed area first, unlike better, which looks only at the skyline.
    if (a.area != b.area) return a.area > b.area;
    if (a.n != b.n) return a.n > b.n;
    return TwoDentState::better(a, b);
}

}  // namespace

// E.g. (300, 100), (0, 50), (200, 100) becomes (500, 100): the zero-width run is dropped and the
// two equal depths are joined.
void RunLists::normalize(RunList& runs) {
    RunList out;
    out.reserve(runs.size());
    for (const auto& r : runs) {
        if (r.first <= 0) continue;
        if (!out.empty() && out.back().second == r.second)
            out.back().first = static_cast<int16_t>(out.back().first + r.first);
        else
            out.push_back(r);
    }
    runs = std::move(out);
}

bool DentKey::less(const DentKey& a, const DentKey& b) {
    return std::tie(a.count, a.w[0], a.d[0], a.w[1], a.d[1], a.w[2], a.d[2]) <
           std::tie(b.count, b.w[0], b.d[0], b.w[1], b.d[1], b.w[2], b.d[2]);
}

RunList DentProfile::runList() const {
    const std::pair<int16_t, int16_t> all[3] = {{runs.w0, runs.d0}, {runs.w1, runs.d1}, {runs.w2, runs.d2}};
    return RunList(all, all + count);
}

int16_t DentProfile::maxDepth() const {
    int16_t m = 0;
    for (const auto& r : runList()) m = std::max(m, r.second);
    return m;
}

DentProfile DentProfile::reversed(const DentProfile& p) {
    RunList runs = p.runList();
    std::reverse(runs.begin(), runs.end());
    return fromRuns(runs);
}

DentKey DentProfile::key(const DentProfile& p) {
    const DentProfile r = reversed(p);
    // A skyline and its mirror image get the same key, so buckets treat them as one.
    const Profile& chosen = runTuple(r.runs) < runTuple(p.runs) ? r.runs : p.runs;
    DentKey k;
    k.count = p.count;
    k.w[0] = chosen.w0;
    k.w[1] = chosen.w1;
    k.w[2] = chosen.w2;
    k.d[0] = chosen.d0;
    k.d[1] = chosen.d1;
    k.d[2] = chosen.d2;
    return k;
}

// Example: (100, 0), (200, 50), (100, 60), (300, 0) gives pair costs 5000, 2000 and 18000, so pair
// 1 merges into (300, 60), leaving three runs.
DentProfile DentProfile::simplify(RunList runs) {
    RunLists::normalize(runs);
    while (runs.size() > 3) {
        size_t bestI = 0;
        int64_t bestCost = -1;
        for (size_t i = 0; i + 1 < runs.size(); ++i) {
            const int64_t c = std::max(runs[i].second, runs[i + 1].second);
            const int64_t cost =
                (c - runs[i].second) * runs[i].first + (c - runs[i + 1].second) * runs[i + 1].first;
            if (bestCost < 0 || cost < bestCost) {
                bestCost = cost;
                bestI = i;
            }
        }
        runs[bestI].first = static_cast<int16_t>(runs[bestI].first + runs[bestI + 1].first);
        runs[bestI].second = std::max(runs[bestI].second, runs[bestI + 1].second);
        runs.erase(runs.begin() + static_cast<std::ptrdiff_t>(bestI) + 1);
        RunLists::normalize(runs);
    }
    return fromRuns(runs);
}

DentProfile DentProfile::placeBlock(const DentProfile& p, int16_t x0, int16_t x1, int16_t depth) {
    const RunList runs = p.runList();
    // Cuts at the block edges and every run end split the width into pieces; sort and unique
    // remove repeated cuts.
    std::vector<int16_t> cuts = {0, x0, x1};
    std::vector<int16_t> ends;
    int16_t e = 0;
    for (const auto& r : runs) {
        e = static_cast<int16_t>(e + r.first);
        ends.push_back(e);
        cuts.push_back(e);
    }
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    RunList out;
    for (size_t k = 0; k + 1 < cuts.size(); ++k) {
        const int16_t a = cuts[k];
        const int16_t b = cuts[k + 1];
        int16_t d = 0;
        // A piece overlapping [x0, x1) takes the block depth, even where the old skyline was
        // deeper.
        if (a < x1 && x0 < b) {
            d = depth;
        } else if (!runs.empty()) {
            size_t r = 0;
            while (r < ends.size() && ends[r] <= a) ++r;
            d = runs[std::min(r, runs.size() - 1)].second;
        }
        out.emplace_back(static_cast<int16_t>(b - a), d);
    }
    return simplify(std::move(out));
}

std::vector<int16_t> DentProfile::positions(const DentProfile& p, int16_t L, int16_t w) {
    const RunList runs = p.runList();
    // An all-zero skyline offers only x 0.
    if (std::all_of(runs.begin(), runs.end(), [](const auto& r) { return r.second == 0; })) return {0};
    std::vector<int16_t> out;
    // Example: L 1200, w 400 and runs (600, 300), (600, 0) give 0, 800, 0, 600, 200, 600, 800
    // (1200 is rejected), which becomes 0, 200, 600, 800.
    auto add = [&](int v) {
        if (v >= 0 && v + w <= L) out.push_back(static_cast<int16_t>(v));
    };
    add(0);
    add(L - w);
    int s = 0;
    for (const auto& r : runs) {
        const int e = s + r.first;
        add(s);
        add(e);
        add(e - w);
        s = e;
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

bool DentProfile::dominates(const DentProfile& p, const DentProfile& q) {
    const RunList a = p.runList();
    const RunList b = q.runList();
    size_t i = 0;
    size_t j = 0;
    // The walk advances over merged breakpoints: ea and eb are the ends of the current runs, and
    // each side whose end is reached moves to its next run.
    int ea = a.empty() ? 0 : a[0].first;
    int eb = b.empty() ? 0 : b[0].first;
    while (i < a.size() && j < b.size()) {
        if (b[j].second < a[i].second) return false;
        const int e = std::min(ea, eb);
        if (ea == e && ++i < a.size()) ea += a[i].first;
        if (eb == e && ++j < b.size()) eb += b[j].first;
    }
    // Both lists must end together at the same total width; otherwise there is no domination.
    return i == a.size() && j == b.size() && ea == eb;
}

bool DentProfile::dominatesEitherWay(const DentProfile& p, const DentProfile& q) {
    // Only p is mirrored; q is compared as it stands.
    return dominates(p, q) || dominates(reversed(p), q);
}

bool TwoDentState::better(const TwoDentState& a, const TwoDentState& b) {
    const int16_t ma = a.profile.maxDepth();
    const int16_t mb = b.profile.maxDepth();
    if (ma != mb) return ma < mb;
    const int32_t aa = DentProfile::area(a.profile);
    const int32_t ab = DentProfile::area(b.profile);
    if (aa != ab) return aa < ab;
    return DentKey::less(DentProfile::key(a.profile), DentProfile::key(b.profile));
}

void TwoDentBuckets::insert(std::vector<TwoDentState>& states, std::vector<int32_t>& bucket,
                            const TwoDentState& child, int32_t beamWidth) {
    const DentKey key = DentProfile::key(child.profile);
    // An equal key keeps whichever of the two states is better in the held slot, so states does
    // not grow; a held skyline that dominates the child drops it.
    for (int32_t s : bucket) {
        TwoDentState& held = states[static_cast<size_t>(s)];
        if (DentProfile::key(held.profile) == key) {
            if (TwoDentState::better(child, held)) held = child;
            return;
        }
        if (DentProfile::dominatesEitherWay(held.profile, child.profile)) return;
    }
    // Only a surviving child removes the held states it dominates from the bucket; they stay in
    // states but are no longer in the bucket.
    std::erase_if(bucket, [&](int32_t s) {
        return DentProfile::dominatesEitherWay(child.profile, states[static_cast<size_t>(s)].profile);
    });
    if (static_cast<int32_t>(bucket.size()) < beamWidth) {
        states.push_back(child);
        bucket.push_back(static_cast<int32_t>(states.size() - 1));
        return;
    }
    // With the bucket full, the child takes the worst state's slot only if it beats it.
    size_t worst = 0;
    for (size_t k = 1; k < bucket.size(); ++k)
        if (TwoDentState::better(states[static_cast<size_t>(bucket[worst])], states[static_cast<size_t>(bucket[k])]))
            worst = k;
    TwoDentState& w = states[static_cast<size_t>(bucket[worst])];
    if (TwoDentState::better(child, w)) w = child;
}

TwoDResult runBrute2dCtr2Dent(Xz deck, const JnList* request, const TwoDOptions& options) {
    TwoDResult result;
    result.deck = deck;
    result.request = request;
    // complete stays 0 because this heuristic never claims completeness.
    result.complete = 0;
    const uint64_t start = steadyNowNs();
    std::vector<DeckType> types;
    std::vector<DeckTypeCodes> codes;
    if (!prepareDeckTypes(deck, request, types, codes)) return result;

    Search s{deck, types, options.nodeCap <= 0 ? kDefaultTwoDBudget : options.nodeCap,
             options.twoDentBeamWidth <= 0 ? 16 : options.twoDentBeamWidth, {}, {}, 0, 0};
    const int32_t parentCap = options.twoDentDepthParentCap <= 0 ? 512 : options.twoDentDepthParentCap;
    // The reserve is capped at the default budget, so a larger nodeCap can still let states
    // reallocate.
    s.states.reserve(static_cast<size_t>(std::min(s.nodeCap, kDefaultTwoDBudget)) + 1);
    TwoDentState root;
    root.profile = DentProfile::simplify({{deck.x, 0}});
    s.states.push_back(root);
    // The root sits in the bucket of the all-zero count vector.
    s.buckets[std::vector<int32_t>(types.size(), 0)].push_back(0);

    const int32_t total = countTotal(request);
    // There are at most total levels, one piece per level.
    for (int32_t k = 0; k < total && !s.capHit; ++k) {
        std::vector<std::pair<int32_t, std::vector<int32_t>>> parents;
        for (const auto& [counts, bucket] : s.buckets) {
            // Level k is found by summing each bucket's count vector.
            if (std::accumulate(counts.begin(), counts.end(), int64_t{0}) != k) continue;
            for (int32_t idx : bucket) parents.emplace_back(idx, counts);
        }
        // The sort is stable, so ties keep the map's order of count vectors.
        std::stable_sort(parents.begin(), parents.end(), [&](const auto& a, const auto& b) {
            return beforeAsParent(s.states[static_cast<size_t>(a.first)], s.states[static_cast<size_t>(b.first)]);
        });
        if (static_cast<int32_t>(parents.size()) > parentCap) parents.resize(static_cast<size_t>(parentCap));
        for (const auto& [idx, counts] : parents) {
            s.expand(idx, counts);
            if (s.capHit) break;
        }
    }

    // The best state is picked from every bucket of any level by area, then pieces, then skyline.
    int32_t best = -1;
    for (const auto& [counts, bucket] : s.buckets)
        for (int32_t idx : bucket) {
            const TwoDentState& st = s.states[static_cast<size_t>(idx)];
            // The root, with no piece placed, is never the answer.
            if (st.n <= 0) continue;
            if (best < 0 || beforeAsParent(st, s.states[static_cast<size_t>(best)])) best = idx;
        }
    if (best >= 0) {
        std::vector<const TwoDentState*> chain;
        // The walk follows parent indices until the root, whose parent is -1 and is not included.
        for (int32_t i = best; s.states[static_cast<size_t>(i)].parent >= 0; i = s.states[static_cast<size_t>(i)].parent)
            chain.push_back(&s.states[static_cast<size_t>(i)]);
        std::reverse(chain.begin(), chain.end());
        for (const TwoDentState* st : chain)
            result.extraction.footprints.emplace_back(codes[st->type].jd, codes[st->type].orients[st->orient],
                                                      Xzy(st->rect.x0, st->rect.z0, 0));
        result.env = DentProfile::area(s.states[static_cast<size_t>(best)].profile);
    }
    result.finalize();
    result.keepOnlyWhole(options.keepPartial);
    result.capHit = s.capHit;
    result.nodes = s.nodes;
    // combos counts the distinct count vectors reached.
    result.combos = static_cast<uint32_t>(s.buckets.size());
    result.us = elapsedUs(start);
    return result;
}
