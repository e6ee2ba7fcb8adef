// Want-base stacks and the base-seed search of the vertical stack generator.
#include <algorithm>
#include <set>

#include "config/settings.h"
#include "core/jn_list.h"
#include "solver/blocks/b_memo.h"
#include "solver/blocks/bc_list.h"
#include "solver/blocks/br.h"
#include "solver/stacks/e8_memo.h"
#include "solver/stacks/element_ops.h"
#include "solver/stacks/ep_gen.h"
#include "solver/stacks/ep_gen_seeds.h"
#include "solver/stacks/ep_memo.h"
#include "solver/stacks/eq_gen.h"
#include "solver/stacks/eq_memo.h"

namespace {

// A base that is one column: a grid of one unit per layer, or a layer of one
// member.
bool singleColumn(Jje base) {
    // Any other element kind counts as more than one column, so wantBase applies its height rule
    // to it.
    if (jjeKind(base) == kJjeE8) return theE8Memo.at(jjeIndex(base)).nlwh.perLayer() == 1;
    if (jjeKind(base) == kJjeEq) return theEqMemo.at(jjeIndex(base)).members.size() == 1;
    return false;
}

int16_t baseHeight(Jje base) {
    return jjeKind(base) == kJjeE8 || jjeKind(base) == kJjeEq ? gJjeHeight(base) : 0;
}

// The units of a stack that is not interned: its elements' units in order.
std::vector<S8> unitsOf(const Ep& e) {
    std::vector<S8> units;
    for (Jje part : e.elements)
        for (const S8& s : gJjeS8List(part)) units.push_back(s);
    return units;
}

// One beam of the base-seed search: the jeps chosen so far, the units still left after taking
// theirs away, and the chosen stacks' summed volume, which ranks beams.
struct ColumnState {
    std::vector<uint32_t> column;
    std::vector<S8> items;
    int64_t volume = 0;
};

int64_t unitsLeft(const std::vector<S8>& items) {
    int64_t n = 0;
    for (const S8& s : items) n += std::max(0, s.whole) + s.partialCount;
    return n;
}

}  // namespace

// With q_wantbase_use_eq off, bases stays empty and every article is skipped. Each offered layer
// becomes a stack of the layer under one default unit of the article; held drops a jep already
// kept for an earlier article.
std::vector<uint32_t> EpGen::wantBase(const StackReq& req, std::optional<int32_t> cap) {
    std::vector<uint32_t> list;
    const std::vector<uint32_t> arts = wantBaseArticles(req.items);
    if (arts.empty()) return list;
    EqGen::Answer bases;
    if (theSettings.q_wantbase_use_eq) bases = theEqGen.wbQuery(req, cap);
    const JnList* have = S8List::jnList(req.items);
    list.reserve(256);
    std::set<uint32_t> held;
    for (uint32_t je : arts) {
        auto entry = bases.find(je);
        if (entry == bases.end()) continue;
        const Jje top = makeJje(kJjeUe, static_cast<uint32_t>(gDefaultJue(static_cast<int32_t>(je))));
        // tries counts layers looked at, kept or not, so with cap 2 two rejected layers end the
        // article.
        int32_t tries = 0;
        for (uint32_t jeq : entry->second) {
            if (cap && tries >= *cap) break;
            ++tries;
            const Jje base = makeJje(kJjeEq, jeq);
            const Ep e({base, top});
            if (!JnList::isWithin(S8List::jnList(unitsOf(e)), have)) continue;
            if (!e.fitsSpace(req.box)) continue;
            // A layer of more than one column must leave more than hmin_btop above it: box height
            // 2000 and base height 1600 leave 400, which with hmin_btop 500 is skipped.
            if (!singleColumn(base) && theSettings.q_hmin_btop && req.box.y - baseHeight(base) <= theSettings.hmin_btop)
                continue;
            const uint32_t jep = theEpMemo.intern(e.elements);
            if (held.insert(jep).second) list.push_back(jep);
        }
    }
    std::sort(list.begin(), list.end(), [](uint32_t a, uint32_t b) {
        const int16_t ha = theEpMemo.at(a).netHeight, hb = theEpMemo.at(b).netHeight;
        return ha != hb ? ha > hb : a < b;
    });
    return list;
}

// Each round, every state asks for candidates for its remaining units, keeps those not below its
// last jep and spawns a child for each of the first cap; the children, ranked by volume, form the
// next frontier. A state with no candidate left ends as a column.
std::vector<std::vector<uint32_t>> EpGen::baseColumns(const std::vector<S8>& items, const L3v& box, int32_t minFill,
                                                      int32_t cap) {
    std::vector<std::vector<uint32_t>> results;
    if (items.empty()) return results;
    std::vector<ColumnState> frontier{ColumnState{{}, items, 0}};
    // Every round takes units away, so no column is longer than the units.
    int64_t rounds = unitsLeft(items) + 1;
    while (!frontier.empty() && rounds-- > 0) {
        if (static_cast<int64_t>(results.size()) >= cap) break;
        std::vector<ColumnState> next;
        for (const ColumnState& s : frontier) {
            const StackReq req{s.items, box, minFill, 0, 0};
            std::vector<uint32_t> cands;
            bool byHeight = false;
            if (theSettings.q_wantbase_activated) cands = wantBase(req, cap);
            if (cands.empty() && theSettings.q_ebgen_by_height) {
                cands = candsByHeight(req);
                byHeight = true;
            }
            if (!s.column.empty()) {
                const uint32_t last = s.column.back();
                // Keeping each column non-decreasing builds every set of stacks in one order only.
                std::erase_if(cands, [last](uint32_t j) { return j < last; });
            }
            if (cands.empty()) {
                // The empty starting column is never recorded, and states still in the frontier
                // when the rounds run out are dropped.
                if (!s.column.empty() && static_cast<int64_t>(results.size()) < cap) results.push_back(s.column);
                continue;
            }
            // Stacks by height are ranked by volume, larger first, then by jep; want-base ones
            // keep their net-height order.
            if (byHeight)
                std::sort(cands.begin(), cands.end(), [](uint32_t a, uint32_t b) {
                    const int64_t va = gJjeVol(makeJje(kJjeEp, a)), vb = gJjeVol(makeJje(kJjeEp, b));
                    return va != vb ? va > vb : a < b;
                });
            // A negative cap takes nothing; cap 3 with 10 candidates gives 3 children.
            const size_t take = std::min(static_cast<size_t>(std::max(cap, 0)), cands.size());
            for (size_t i = 0; i < take; ++i) {
                const uint32_t t = cands[i];
                ColumnState child{s.column, s.items, s.volume + gJjeVol(makeJje(kJjeEp, t))};
                child.column.push_back(t);
                S8List::minusEach(child.items, gJjeS8List(makeJje(kJjeEp, t)));
                next.push_back(std::move(child));
            }
        }
        std::stable_sort(next.begin(), next.end(),
                         [](const ColumnState& a, const ColumnState& b) { return a.volume > b.volume; });
        if (static_cast<int64_t>(next.size()) > cap) next.resize(static_cast<size_t>(std::max(cap, 0)));
        frontier = std::move(next);
    }
    return results;
}

// A null list gives no items and so no seeds; otherwise each article is an item of whole units.
// Each column's stacks are interned as block types in order.
std::vector<CandSeed> EpGen::baseSeeds(const JnList* articles, const L3v& box, int32_t minFill, int32_t cap) {
    std::vector<S8> items;
    if (articles != nullptr) {
        const std::vector<uint32_t>& ids = *JnList::ids(articles);
        const std::vector<int32_t>& counts = *JnList::counts(articles);
        for (size_t i = 0; i < ids.size(); ++i) {
            S8 s;
            s.je = ids[i];
            s.whole = counts[i];
            items.push_back(s);
        }
    }
    std::vector<CandSeed> seeds;
    for (const std::vector<uint32_t>& column : baseColumns(items, box, minFill, cap)) {
        std::vector<uint32_t> jbs;
        for (uint32_t jep : column) jbs.push_back(theBMemo.intern(B(jep)));
        seeds.emplace_back(gbcOf(jbs));
    }
    return seeds;
}

StackReq wantBaseRequest(const WantBaseQuery& query) {
    StackReq req;
    for (const WantBaseSupply& s : query.supply) {
        if (s.count <= 0 && !s.flag) continue;
        S8 item;
        item.je = static_cast<uint32_t>(s.je);
        item.whole = s.count > 0 ? s.count : 1;
        req.items.push_back(item);
    }
    req.box = query.box;
    req.minFill = query.rateReq;
    return req;
}

std::vector<uint32_t> gCandsBased(const WantBaseQuery& query) {
    return theEpGen.wantBase(wantBaseRequest(query), std::nullopt);
}
