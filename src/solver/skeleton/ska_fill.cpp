// The article fill of an assembled skeleton: which article stands at each
// unit position. Articles that share one unit type compete for the same
// positions, so the fill works one unit type (je) at a time:
//   - the free units of the type split into whole and partial units; each
//     partial unit notes its nearest whole unit (fillGroup, nearestWholes);
//   - the complementary partial pairs the skeleton can form (K) are shared
//     among the requests in proportion to their units, the rest of each
//     request is owed as whole units (shareOut);
//   - whole units go one by one to the request that owes most, each to the
//     unit whose block holds the fewest other articles (placeWholes);
//   - partial units are paired and each pair goes to the cheapest request
//     (near its article's whole units, among few other articles)
//     (pairPartials, assignPairs);
//   - the leftover pass hands out whatever free units remain (leftovers);
//   - exchanges of whole, then of partial units between blocks lower the
//     number of unlike article neighbours within blocks (exchangeWholes,
//     exchangePartials).
// Units are visited in the order of baMapUnitCenters (block by block in id
// order, units in list order); every tie falls to the earlier unit or record.
#include <absl/container/flat_hash_map.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

#include "core/num_max.h"
#include "core/std_errors.h"
#include "masters/art_master.h"
#include "solver/skeleton/ska.h"
#include "solver/stacks/ue_master.h"

namespace {

// The near term of a partial unit without a nearest whole unit, and the
// reach of an article without a whole unit of the type.
constexpr int32_t kNoWholeNear = 12000;
constexpr int32_t kNoWholeReach = 12000;

// Distances between unit centres, truncated to whole millimetres and kept
// as 16-bit numbers.
int32_t floorDistance(Xzy a, Xzy b) {
    const int64_t dx = a.x - b.x, dz = a.z - b.z;
    return static_cast<int16_t>(truncatedSqrt(static_cast<uint32_t>(dx * dx + dz * dz)));
}
int32_t spaceDistance(Xzy a, Xzy b) {
    const int64_t dx = a.x - b.x, dz = a.z - b.z, dy = a.y - b.y;
    return static_cast<int16_t>(truncatedSqrt(static_cast<uint32_t>(dx * dx + dz * dz + dy * dy)));
}

// One unit position of the blocks.
struct Slot {
    Ua* ua = nullptr;
    Xzy centre;
    int32_t block = 0;  // dense index of the block, in block-id order
    uint32_t je = 0;    // the unit type of its unit entry
    int32_t pieces = 0; // pieces of its variant
    bool whole = false;
};

struct WholeRec {
    int32_t slot = 0;
    int32_t attached = 0;  // partial units that chose this one as nearest
};

struct PartialRec {
    int32_t slot = 0;
    int32_t nearest = -1;  // index into the whole records
    int32_t dist = kNumMax;  // not yet measured
    bool paired = false;
};

struct ShareRec {
    JnPair* pair = nullptr;  // the request's (ja, remaining pieces)
    int32_t units = 0;
    int32_t pairShare = 0;
    int32_t pairsOwed = 0;
    int32_t wholeShare = 0;
    int32_t wholesOwed = 0;
    int32_t ja() const { return static_cast<int32_t>(pair->id); }
};

struct PairRec {
    int32_t a = 0;  // partial records
    int32_t b = 0;
    Xzy mid;
    int32_t dy = 0;
    int32_t dist = 0;
};

// Set units of the group's type per block and article: the block mates of
// a unit are the other units of its block with an article and of this type.
class MateTally {
public:
    explicit MateTally(size_t blocks) : set_(blocks, 0), byJa_(blocks) {}

    void add(int32_t block, int32_t ja, int32_t d) {
        if (ja == -1) return;
        set_[static_cast<size_t>(block)] += d;
        auto& list = byJa_[static_cast<size_t>(block)];
        for (auto& [a, n] : list)
            if (a == ja) {
                n += d;
                return;
            }
        list.emplace_back(ja, d);
    }
    int32_t count(int32_t block, int32_t ja) const {
        for (const auto& [a, n] : byJa_[static_cast<size_t>(block)])
            if (a == ja) return n;
        return 0;
    }
    // Mates of the slot with article ja, and with an article other than ja.
    int32_t same(const Slot& s, int32_t ja) const { return count(s.block, ja) - (s.ua->ja == ja ? 1 : 0); }
    int32_t other(const Slot& s, int32_t ja) const {
        const int32_t mates = set_[static_cast<size_t>(s.block)] - (s.ua->ja != -1 ? 1 : 0);
        return mates - same(s, ja);
    }

private:
    std::vector<int32_t> set_;
    std::vector<std::vector<std::pair<int32_t, int32_t>>> byJa_;
};

class ArticleFill {
public:
    ArticleFill(JnVec& pieces, BaMap& blocks) : pieces_(pieces), blocks_(blocks) {
        // Strict look-ups: a unit or block the map does not hold is an error.
        absl::flat_hash_map<const Ua*, std::pair<Ua*, uint32_t>> unitBlock;
        std::map<uint32_t, int32_t> blockIndex;
        for (auto& [id, ba] : blocks) {
            blockIndex.emplace(id, static_cast<int32_t>(blockIndex.size()));
            for (Ua* u : ba.uaPtrs()) unitBlock.emplace(u, std::make_pair(u, id));
        }
        for (const auto& [unit, centre] : baMapUnitCenters(blocks)) {
            const auto it = unitBlock.find(unit);
            if (it == unitBlock.end()) throwInvalidMapKey();
            const auto b = blockIndex.find(it->second.second);
            if (b == blockIndex.end()) throwInvalidMapKey();
            Slot s;
            s.ua = it->second.first;
            s.centre = centre;
            s.block = b->second;
            const UeKey key = s.ua->ue().key;
            s.je = ueKeyJe(key);
            s.pieces = gUeKeyNcp(key);
            s.whole = s.ua->qWhole();
            slots_.push_back(s);
        }
    }

    void run() {
        // Requests grouped by the unit type of their article, ascending as
        // unsigned numbers; an article without unit type (je -1) comes last,
        // and no unit has that type, so its group places nothing.
        std::map<uint32_t, std::vector<JnPair*>> groups;
        for (JnPair& p : pieces_) groups[static_cast<uint32_t>(theArtMaster.jeOf(static_cast<int32_t>(p.id)))].push_back(&p);
        for (auto& [je, pairs] : groups) {
            if (static_cast<int32_t>(je) == -1) continue;
            fillGroup(je, pairs);
        }
    }

private:
    // ---- One unit type -----------------------------------------------------

    void fillGroup(uint32_t je, const std::vector<JnPair*>& pairs) {
        je_ = je;
        wholes_.clear();
        partials_.clear();
        groupSlots_.clear();
        wholesOfBlock_.assign(blocks_.size(), {});
        mates_ = MateTally(blocks_.size());
        tallyMates();
        for (int32_t i = 0; i < static_cast<int32_t>(slots_.size()); ++i) {
            const Slot& s = slots_[static_cast<size_t>(i)];
            if (s.je != je) continue;
            groupSlots_.push_back(i);
            if (s.ua->ja != -1) continue;
            if (s.whole) {
                wholesOfBlock_[static_cast<size_t>(s.block)].push_back(static_cast<int32_t>(wholes_.size()));
                wholes_.push_back(WholeRec{i, 0});
            } else
                partials_.push_back(PartialRec{i});
        }

        int32_t ncp = gArtNcp(theArtMaster.at(static_cast<int32_t>(pairs.front()->id)));
        bool common = true;
        for (const JnPair* p : pairs) common = common && gArtNcp(theArtMaster.at(static_cast<int32_t>(p->id))) == ncp;
        if (common) {
            ncp_ = std::max(ncp, 1);
            nearestWholes();
            shareOut(pairs, pairCount());
            placeWholes();
            pairPartials();
            assignPairs();
        }
        leftovers(pairs);
        if (common) {
            exchangeWholes();
            exchangePartials();
        }
    }

    // Block mates among every unit of the blocks, not only the slots.
    void tallyMates() {
        int32_t b = 0;
        for (const auto& [id, ba] : blocks_) {
            for (const Ua& u : ba.layout.uas)
                if (u.ja != -1 && u.je() == je_) mates_.add(b, u.ja, 1);
            ++b;
        }
    }

    Slot& slot(int32_t i) { return slots_[static_cast<size_t>(i)]; }
    Slot& wholeSlot(int32_t w) { return slot(wholes_[static_cast<size_t>(w)].slot); }
    Slot& partialSlot(int32_t p) { return slot(partials_[static_cast<size_t>(p)].slot); }
    // The article of a partial unit's nearest whole unit; -1 without one.
    int32_t nearestJa(const PartialRec& p) { return p.nearest < 0 ? -1 : wholeSlot(p.nearest).ua->ja; }

    void setJa(Slot& s, int32_t ja) {
        mates_.add(s.block, s.ua->ja, -1);
        s.ua->ja = ja;
        mates_.add(s.block, ja, 1);
    }

    // ---- Nearest whole units and pair shares ---------------------------------

    void nearestWholes() {
        for (PartialRec& p : partials_) {
            const Xzy pc = slot(p.slot).centre;
            int32_t best = -1, bestBelow = -1;
            std::pair<int32_t, int32_t> bestKey, belowKey;
            for (int32_t w = 0; w < static_cast<int32_t>(wholes_.size()); ++w) {
                const Xzy wc = wholeSlot(w).centre;
                const std::pair<int32_t, int32_t> key(floorDistance(pc, wc), std::abs(pc.y - wc.y));
                if (best < 0 || key < bestKey) best = w, bestKey = key;
                if (wc.y < pc.y && (bestBelow < 0 || key < belowKey)) bestBelow = w, belowKey = key;
            }
            p.nearest = bestBelow >= 0 ? bestBelow : best;
            if (p.nearest < 0) continue;
            ++wholes_[static_cast<size_t>(p.nearest)].attached;
            p.dist = floorDistance(pc, wholeSlot(p.nearest).centre);
        }
    }

    // The complementary pairs the partial units can form.
    int32_t pairCount() {
        std::map<int32_t, int32_t> byPieces;
        for (const PartialRec& p : partials_) ++byPieces[slot(p.slot).pieces];
        return skaPairCount(byPieces, ncp_);
    }

    void shareOut(const std::vector<JnPair*>& pairs, int32_t k) {
        shares_.clear();
        std::vector<int32_t> units;
        for (JnPair* p : pairs) {
            ShareRec r;
            r.pair = p;
            r.units = p->count / ncp_;
            units.push_back(r.units);
            shares_.push_back(r);
        }
        const std::vector<int32_t> pairShares = skaPairShares(units, k);
        for (size_t i = 0; i < shares_.size(); ++i) {
            ShareRec& r = shares_[i];
            r.pairShare = r.pairsOwed = pairShares[i];
            r.wholeShare = r.wholesOwed = r.units - r.pairShare;
        }
    }

    // ---- Whole units -----------------------------------------------------------

    void placeWholes() {
        for (;;) {
            ShareRec* q = nullptr;
            for (ShareRec& r : shares_) {
                if (r.wholesOwed <= 0 || r.pair->count < ncp_) continue;
                if (q == nullptr || r.wholesOwed > q->wholesOwed ||
                    (r.wholesOwed == q->wholesOwed && r.pairsOwed > q->pairsOwed))
                    q = &r;
            }
            if (q == nullptr) return;
            const int32_t w = chooseWhole(q->ja());
            if (w < 0) return;
            setJa(wholeSlot(w), q->ja());
            q->pair->count -= ncp_;
            --q->wholesOwed;
        }
    }

    // The free whole unit whose block's other whole units hold the fewest
    // other articles, then the most of ja, the most free units, the most
    // attached partial units.
    int32_t chooseWhole(int32_t ja) {
        int32_t best = -1;
        std::tuple<int32_t, int32_t, int32_t, int32_t> bestKey;
        for (int32_t w = 0; w < static_cast<int32_t>(wholes_.size()); ++w) {
            const Slot& s = wholeSlot(w);
            if (s.ua->ja != -1) continue;
            int32_t other = 0, same = 0, free = 0;
            for (int32_t v : wholesOfBlock_[static_cast<size_t>(s.block)]) {
                const Slot& t = wholeSlot(v);
                if (v == w) continue;
                if (t.ua->ja == -1)
                    ++free;
                else if (t.ua->ja == ja)
                    ++same;
                else
                    ++other;
            }
            // Smaller is better throughout.
            const std::tuple<int32_t, int32_t, int32_t, int32_t> key(other, -same, -free,
                                                                     -wholes_[static_cast<size_t>(w)].attached);
            if (best < 0 || key < bestKey) best = w, bestKey = key;
        }
        return best;
    }

    // ---- Partial pairs ---------------------------------------------------------

    void pairPartials() {
        pairs_.clear();
        const auto n = static_cast<int32_t>(partials_.size());
        for (int32_t d = 0; d < n; ++d) {
            PartialRec& pd = partials_[static_cast<size_t>(d)];
            if (pd.paired) continue;
            const Slot& sd = partialSlot(d);
            int32_t best = -1;
            std::tuple<int32_t, int32_t, int32_t, int64_t, int32_t> bestKey;
            for (int32_t i = d + 1; i < n; ++i) {
                const PartialRec& pi = partials_[static_cast<size_t>(i)];
                const Slot& si = partialSlot(i);
                if (pi.paired || si.pieces + sd.pieces != ncp_) continue;
                const int32_t o = nearestJa(pd), t = nearestJa(pi);
                const int32_t u = o == -1 ? 1 : o == t ? 0 : t == -1 ? 1 : 2;
                const int32_t dy = std::abs(si.centre.y - sd.centre.y);
                const int64_t v = std::min<int64_t>(int64_t{pd.dist} + pi.dist, kNumMax);
                const int32_t a = pd.nearest >= 0 && pi.nearest >= 0
                                      ? floorDistance(wholeSlot(pd.nearest).centre, wholeSlot(pi.nearest).centre)
                                      : kNumMax;
                const std::tuple<int32_t, int32_t, int32_t, int64_t, int32_t> key(
                    u, dy, floorDistance(sd.centre, si.centre), v, a);
                if (best < 0 || key < bestKey) best = i, bestKey = key;
            }
            if (best < 0) continue;
            PartialRec& pb = partials_[static_cast<size_t>(best)];
            pd.paired = pb.paired = true;
            const Xzy c = sd.centre, e = partialSlot(best).centre;
            pairs_.push_back(PairRec{d, best, Xzy((c.x + e.x) / 2, (c.z + e.z) / 2, (c.y + e.y) / 2),
                                     std::get<1>(bestKey), std::get<2>(bestKey)});
        }
    }

    int32_t pairCategory(const PairRec& r) {
        const int32_t a = nearestJa(partials_[static_cast<size_t>(r.a)]);
        const int32_t b = nearestJa(partials_[static_cast<size_t>(r.b)]);
        if (a != -1) return a == b ? 0 : 1;
        return b != -1 ? 1 : 2;
    }

    // The near term of one partial unit for article ja.
    int64_t near(const PartialRec& p, int32_t ja) {
        if (p.nearest < 0) return kNoWholeNear;
        const int32_t held = nearestJa(p);
        return int64_t{p.dist} + (held == ja ? 0 : held == -1 ? 16000 : 24000);
    }
    int32_t nearOther(const PartialRec& p, int32_t ja) {
        const int32_t held = nearestJa(p);
        return held != -1 && held != ja ? 1 : 0;
    }
    // The floor distance from the point to the nearest whole unit holding ja.
    int32_t reach(Xzy from, int32_t ja) {
        int32_t best = kNoWholeReach;
        bool found = false;
        for (const WholeRec& w : wholes_) {
            const Slot& s = slot(w.slot);
            if (s.ua->ja != ja) continue;
            const int32_t d = floorDistance(from, s.centre);
            if (!found || d < best) best = d, found = true;
        }
        return best;
    }
    int64_t pairCost(const PairRec& r, int32_t ja) {
        const PartialRec& a = partials_[static_cast<size_t>(r.a)];
        const PartialRec& b = partials_[static_cast<size_t>(r.b)];
        const Slot& sa = slot(a.slot);
        const Slot& sb = slot(b.slot);
        const int64_t mixing = 10 * (nearOther(a, ja) + nearOther(b, ja)) +
                               25 * (mates_.other(sa, ja) + mates_.other(sb, ja)) -
                               std::min(mates_.same(sa, ja), 4) - std::min(mates_.same(sb, ja), 4);
        return near(a, ja) + near(b, ja) + 200 * mixing + 1600 + reach(r.mid, ja);
    }

    void assignPairs() {
        std::vector<int32_t> category(pairs_.size());
        for (size_t i = 0; i < pairs_.size(); ++i) category[i] = pairCategory(pairs_[i]);
        std::vector<size_t> order(pairs_.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::stable_sort(order.begin(), order.end(), [&](size_t x, size_t y) {
            return std::make_tuple(category[x], pairs_[x].dy, pairs_[x].dist) <
                   std::make_tuple(category[y], pairs_[y].dy, pairs_[y].dist);
        });
        for (size_t i : order) {
            const PairRec& r = pairs_[i];
            ShareRec* chosen = cheapest(r, true);
            if (chosen == nullptr) chosen = cheapest(r, false);
            if (chosen == nullptr) continue;
            chosen->pair->count -= ncp_;
            if (chosen->pairsOwed > 0) --chosen->pairsOwed;
            setJa(partialSlot(r.a), chosen->ja());
            setJa(partialSlot(r.b), chosen->ja());
        }
    }

    ShareRec* cheapest(const PairRec& r, bool owedOnly) {
        ShareRec* best = nullptr;
        int64_t bestCost = 0;
        for (ShareRec& s : shares_) {
            if ((owedOnly && s.pairsOwed <= 0) || s.pair->count < ncp_) continue;
            const int64_t cost = pairCost(r, s.ja());
            if (best == nullptr || cost < bestCost) best = &s, bestCost = cost;
        }
        return best;
    }

    // ---- Leftovers -------------------------------------------------------------

    // Each request in turn takes the free units of the type in slot order
    // until its pieces are used up; a unit short of the article's pieces
    // takes the nearest free unit that makes up the difference along. A
    // request with nothing left takes nothing.
    void leftovers(const std::vector<JnPair*>& pairs) {
        for (JnPair* p : pairs) {
            const auto ja = static_cast<int32_t>(p->id);
            const int32_t n = gArtNcp(theArtMaster.at(ja));
            if (p->count <= 0) continue;
            for (int32_t i : groupSlots_) {
                Slot& s = slot(i);
                if (s.ua->ja != -1) continue;
                p->count -= n;
                setJa(s, ja);
                const int32_t missing = n - s.ua->ncp();
                if (missing > 0) {
                    const int32_t mate = nearestFreeOf(s, missing);
                    if (mate >= 0) setJa(slot(mate), ja);
                }
                if (p->count <= 0) break;
            }
        }
    }

    // The free unit of the type and piece count nearest to s in space
    // (closer than 32767 mm); -1 when none.
    int32_t nearestFreeOf(const Slot& s, int32_t pieces) {
        int32_t best = -1, bestDist = 32767;
        for (int32_t i : groupSlots_) {
            const Slot& t = slot(i);
            if (t.ua->ja != -1 || t.pieces != pieces) continue;
            const int32_t d = spaceDistance(s.centre, t.centre);
            if (d < bestDist) best = i, bestDist = d;
        }
        return best;
    }

    // ---- Exchanges ---------------------------------------------------------------

    // Swaps the articles of two units of different blocks while that lowers
    // the unlike article neighbours within blocks, starting over after each
    // swap; every swap lowers that count, so the loop ends.
    template <class Better>
    void exchangeWithin(const std::vector<int32_t>& units, Better better) {
        for (bool swapped = true; swapped;) {
            swapped = false;
            for (size_t i = 0; i < units.size() && !swapped; ++i) {
                for (size_t j = i + 1; j < units.size() && !swapped; ++j) {
                    Slot& si = slot(units[i]);
                    Slot& sj = slot(units[j]);
                    const int32_t a = si.ua->ja, b = sj.ua->ja;
                    if (a == -1 || b == -1 || a == b || si.block == sj.block) continue;
                    const int32_t before = mates_.other(si, a) + mates_.other(sj, b);
                    const int32_t after = mates_.other(si, b) + mates_.other(sj, a);
                    if (!better(i, j, before, after)) continue;
                    setJa(si, b);
                    setJa(sj, a);
                    swapped = true;
                }
            }
        }
    }

    void exchangeWholes() {
        std::vector<int32_t> units;
        for (const WholeRec& w : wholes_) units.push_back(w.slot);
        exchangeWithin(units, [](size_t, size_t, int32_t before, int32_t after) { return after < before; });
    }

    // Within each piece count; on a tie in unlike neighbours, the swap must
    // lower the number of units whose nearest whole unit holds another
    // article.
    void exchangePartials() {
        std::map<int32_t, std::vector<int32_t>> byPieces;
        for (int32_t p = 0; p < static_cast<int32_t>(partials_.size()); ++p)
            if (partialSlot(p).ua->ja != -1) byPieces[partialSlot(p).pieces].push_back(p);
        for (const auto& [pieces, recs] : byPieces) {
            std::vector<int32_t> units;
            for (int32_t p : recs) units.push_back(partials_[static_cast<size_t>(p)].slot);
            exchangeWithin(units, [&](size_t i, size_t j, int32_t before, int32_t after) {
                if (after != before) return after < before;
                const PartialRec& pi = partials_[static_cast<size_t>(recs[i])];
                const PartialRec& pj = partials_[static_cast<size_t>(recs[j])];
                const int32_t a = slot(pi.slot).ua->ja, b = slot(pj.slot).ua->ja;
                const auto astray = [&](const PartialRec& p, int32_t ja) {
                    const int32_t held = nearestJa(p);
                    return held != -1 && held != ja ? 1 : 0;
                };
                return astray(pi, b) + astray(pj, a) < astray(pi, a) + astray(pj, b);
            });
        }
    }

    JnVec& pieces_;
    BaMap& blocks_;
    std::vector<Slot> slots_;

    uint32_t je_ = 0;
    int32_t ncp_ = 1;
    MateTally mates_{0};
    std::vector<int32_t> groupSlots_;  // the slots of the type, in slot order
    std::vector<WholeRec> wholes_;
    std::vector<std::vector<int32_t>> wholesOfBlock_;  // whole records per block
    std::vector<PartialRec> partials_;
    std::vector<ShareRec> shares_;
    std::vector<PairRec> pairs_;
};

}  // namespace

int32_t skaPairCount(const std::map<int32_t, int32_t>& unitsByPieces, int32_t ncp) {
    int32_t k = 0;
    for (const auto& [c, n] : unitsByPieces) {
        if (n <= 0) continue;
        const auto it = unitsByPieces.find(ncp - c);
        const int32_t d = it == unitsByPieces.end() ? 0 : it->second;
        if (d <= 0) continue;
        if (c < ncp - c) k += std::min(n, d);
        if (c == ncp - c) k += n / 2;
    }
    return k;
}

std::vector<int32_t> skaPairShares(const std::vector<int32_t>& units, int32_t pairCount) {
    std::vector<int32_t> shares(units.size(), 0);
    int64_t sum = 0;
    for (int32_t u : units) sum += u;
    if (sum <= 0 || pairCount <= 0) return shares;
    const int64_t k = pairCount;
    std::vector<int64_t> remainder(units.size());
    int64_t total = 0;
    for (size_t i = 0; i < units.size(); ++i) {
        shares[i] = static_cast<int32_t>(std::min<int64_t>(k * units[i] / sum, units[i]));
        remainder[i] = k * units[i] % sum;
        total += shares[i];
    }
    // Largest remainders first, then the larger requests; equal keys keep
    // request order.
    std::vector<size_t> order(units.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (remainder[a] != remainder[b]) return remainder[a] > remainder[b];
        return units[a] > units[b];
    });
    for (size_t i : order) {
        if (total >= k) break;
        if (shares[i] < units[i]) {
            ++shares[i];
            ++total;
        }
    }
    return shares;
}

void Ska::fill(JnVec& pieces, BaMap& blocks) { ArticleFill(pieces, blocks).run(); }
