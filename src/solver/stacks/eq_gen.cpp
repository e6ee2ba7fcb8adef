/*
 * Builds member layers (Eq) that can carry one whole unit of a given top article, and answers
 * want-base queries from them. singleCands lays equal columns of one member article under the
 * top's footprint; pairCands swaps the end columns of such a row for columns of a second article;
 * cands gathers both over the articles. infos condenses each layer into sizes and article counts,
 * and wbQuery filters those against a request's box and supply. Each stage caches per top or per
 * query key, and reset clears all three caches.
 */
#include "solver/stacks/eq_gen.h"

#include <algorithm>

#include "config/settings.h"
#include "core/intern.h"
#include "core/jn_list.h"
#include "core/orientation.h"
#include "core/text.h"
#include "masters/e_master.h"
#include "masters/ey.h"
#include "solver/stacks/d_master.h"
#include "solver/stacks/element_ops.h"
#include "solver/stacks/ep_memo.h"

EqGen theEqGen;

namespace {

// The height a layer and its top unit may reach together: singleCands gives the columns only what
// the top's own height leaves.
constexpr int32_t kTopWithBaseHeight = 3200;

WStr num(uint64_t v) { return utf8ToWStr(std::to_string(v)); }

const Ue& wholeUnit(uint32_t je) { return theUeMaster.get(static_cast<uint32_t>(gDefaultJue(static_cast<int32_t>(je)))); }

const D& dOf(const Ue& ue) { return theDMaster.get(static_cast<uint32_t>(ue.u.jd)); }

// The floor turns (0 and 1) a footprint allows.
std::vector<uint8_t> floorTurns(const D& d) {
    std::vector<uint8_t> out;
    for (uint8_t o : {uint8_t{0}, uint8_t{1}})
        if (d.orients.has(o)) out.push_back(o);
    return out;
}

// A column of n whole units: its limit is what the bottom unit carries.
int32_t columnLimit(const Ue& ue) {
    return divPlus1Cap127(static_cast<uint32_t>(gTopLoadOfPacked(ue.u)), static_cast<uint32_t>(gWeightOfPacked(ue.u)));
}

Jje columnOf(const Ue& ue, int32_t n) {
    return makeJje(kJjeEp, theEpMemo.internUeList(std::vector<uint32_t>(static_cast<size_t>(n), ueKeyJue(ue.key))));
}

int32_t axisStart(const Rect4& r, int order) { return order == 0 ? r.x0 : r.z0; }
int32_t axisEnd(const Rect4& r, int order) { return order == 0 ? r.x1 : r.z1; }

std::vector<size_t> axisOrder(const std::vector<Rect4>& rects, int order) {
    std::vector<size_t> idx(rects.size());
    for (size_t i = 0; i < idx.size(); ++i) idx[i] = i;
    std::stable_sort(idx.begin(), idx.end(),
                     [&](size_t a, size_t b) { return axisStart(rects[a], order) < axisStart(rects[b], order); });
    return idx;
}

int64_t layerTopLoad(const std::vector<EqMember>& members) {
    int64_t sum = 0;
    for (const EqMember& m : members) sum += gJjeTopLoad(m.jje);
    return sum;
}

}  // namespace

// 0 when every rect shares the first one's z0, a row along x; 1 when all share x0; -1 otherwise. A
// single rect is row 0; a 2 x 2 grid is -1.
int eqRowOrder(const std::vector<Rect4>& rects) {
    if (rects.empty()) return -1;
    if (std::all_of(rects.begin(), rects.end(), [&](const Rect4& r) { return r.z0 == rects[0].z0; })) return 0;
    if (std::all_of(rects.begin(), rects.end(), [&](const Rect4& r) { return r.x0 == rects[0].x0; })) return 1;
    return -1;
}

// Only rows are checked, so a grid never counts as too wide. Example: spans 0-400 and 450-850
// leave a gap of 50.
bool eqGapTooWide(const std::vector<Rect4>& rects) {
    const int order = eqRowOrder(rects);
    if (order < 0) return false;
    const std::vector<size_t> idx = axisOrder(rects, order);
    for (size_t i = 1; i < idx.size(); ++i)
        if (axisStart(rects[idx[i]], order) - axisEnd(rects[idx[i - 1]], order) > theSettings.wantbase_gap_max)
            return true;
    return false;
}

// Puts the top unit at the origin in some floor turn it allows: along the row, the first rect must
// cover 0 and the last the top's far end; across, both must reach from 0 or less to the top's
// depth.
bool eqSupportsTop(const std::vector<Rect4>& rects, int rowOrder, uint32_t topJue) {
    if (rects.empty() || rowOrder < 0) return false;
    const std::vector<size_t> idx = axisOrder(rects, rowOrder);
    const Rect4& first = rects[idx.front()];
    const Rect4& last = rects[idx.back()];
    const D& d = dOf(theUeMaster.get(topJue));
    for (uint8_t o : floorTurns(d)) {
        const Xz f = d.extentIn(o);
        const auto spans = [&](const Rect4& r, int32_t at) {
            if (rowOrder == 0) return r.x0 <= at && at <= r.x1 && r.z0 <= 0 && r.z1 >= f.z;
            return r.z0 <= at && at <= r.z1 && r.x0 <= 0 && r.x1 >= f.x;
        };
        const int32_t far = rowOrder == 0 ? f.x : f.z;
        if (spans(first, 0) && spans(last, far)) return true;
    }
    return false;
}

std::vector<uint32_t> EqGen::singleCands(uint32_t top, uint32_t member) {
    std::vector<uint32_t> out;
    const Ue& t = wholeUnit(top);
    const Ue& m = wholeUnit(member);
    const int32_t room = kTopWithBaseHeight - gHeightOfPacked(t.u);
    if (room <= 0) return out;
    const D& dm = dOf(m);
    const D& dt = dOf(t);
    const int32_t mh = gHeightOfPacked(m.u);
    const int64_t mw = gWeightOfPacked(m.u);
    const int64_t mcap = gTopLoadOfPacked(m.u);
    const int32_t topWeight = gWeightOfPacked(t.u);
    for (uint8_t f : floorTurns(dm)) {
        const Xz mf = dm.extentIn(f);
        const int32_t u = mf.x, w = mf.z;
        if (u <= 0 || w <= 0) continue;
        bool found = false;
        int32_t nx = 0, nz = 0, sx = 0, sz = 0;
        for (uint8_t o : floorTurns(dt)) {
            const Xz tf = dt.extentIn(o);
            int32_t cx = (tf.x + u - 1) / u;
            if (cx > 2) cx = tf.x / u;
            int32_t cz = (tf.z + w - 1) / w;
            if (cz > 2) cz = tf.z / w;
            // Per member turn, the top turn with the fewest columns wins, then fewer along x, then
            // along z. Counts round up unless that exceeds 2: a top 1200 long over members 500
            // long gives 3, cut to 2.
            if (!found || std::tuple(cx * cz, cx, cz) < std::tuple(nx * nz, nx, nz)) {
                // sx is how much longer the top is than the grid; when positive, the last column
                // is pushed out by it so the grid spans the top: length 1200 and two members of
                // 500 start at 0 and 700.
                nx = cx, nz = cz, sx = tf.x - u * cx, sz = tf.z - w * cz;
                found = true;
            }
        }
        if (!found || nx <= 0 || nz <= 0) continue;
        const int32_t limit = columnLimit(m);
        for (int32_t n = 1; n <= limit; ++n) {
            // Both tests only worsen as n grows, hence the break: load 300 and weight 100 leave a
            // column 100 at n = 3, which with 4 columns must reach the top's weight.
            if (n * mh > room || (mcap - mw * (n - 1)) * nx * nz < topWeight) break;
            const Jje column = columnOf(m, n);
            std::vector<EqMember> members;
            std::vector<Rect4> rects;
            for (int32_t i = 0; i < nx; ++i)
                for (int32_t k = 0; k < nz; ++k) {
                    const int32_t x = i * u + (i == nx - 1 && sx > 0 ? sx : 0);
                    const int32_t z = k * w + (k == nz - 1 && sz > 0 ? sz : 0);
                    members.push_back(EqMember{EqMember::makePos(x, z, f), column});
                    rects.push_back(Rect4(static_cast<int16_t>(x), static_cast<int16_t>(z), static_cast<int16_t>(x + u),
                                          static_cast<int16_t>(z + w)));
                }
            if (eqGapTooWide(rects)) continue;
            out.push_back(theEqMemo.intern(members));
        }
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

// Builds on the rows of first: members in row order, then a column of second with the same unit
// count replaces the first member (mode 0), the last (mode 1) or both (mode 2, three or more
// members), keeping its cross position and starting flush with the envelope's end.
std::vector<uint32_t> EqGen::pairCands(uint32_t top, uint32_t first, uint32_t second) {
    std::vector<uint32_t> out;
    const Ue& t = wholeUnit(top);
    const Ue& c = wholeUnit(second);
    const D& dc = dOf(c);
    const int32_t topWeight = gWeightOfPacked(t.u);
    for (uint32_t jeq : singleCands(top, first)) {
        const Eq& base = theEqMemo.at(jeq);
        std::vector<Rect4> rects = base.memberRects();
        const int order = eqRowOrder(rects);
        // The second article replaces the first or the last member and the
        // first article keeps the rest: a lone column is no row to mix.
        if (order < 0 || rects.size() < 2) continue;
        std::vector<EqMember> members;
        for (size_t i : axisOrder(rects, order)) members.push_back(base.members[i]);
        const int32_t n = gJjeUnitCount(members.front().jje);
        // The second article must carry a column as many units high as the first article's.
        if (columnLimit(c) < n) continue;
        const Jje column = columnOf(c, n);
        const Rect4 env = base.envelope();
        std::vector<int> modes{0, 1};
        if (members.size() > 2) modes.push_back(2);
        for (int mode : modes)
            for (uint8_t o : floorTurns(dc)) {
                const Xz cf = dc.extentIn(o);
                const int32_t len = order == 0 ? cf.x : cf.z;
                const int32_t across = order == 0 ? cf.z : cf.x;
                const int32_t envLo = order == 0 ? env.z0 : env.x0;
                const int32_t envHi = order == 0 ? env.z1 : env.x1;
                std::vector<EqMember> variant = members;
                bool ok = true;
                const auto place = [&](size_t at, int32_t start, bool refused) {
                    const Rect4 r = variant[at].rect();
                    const int32_t cross = order == 0 ? r.z0 : r.x0;
                    if (refused || cross < envLo || cross + across > envHi) {
                        ok = false;
                        return;
                    }
                    const int32_t x = order == 0 ? start : cross;
                    const int32_t z = order == 0 ? cross : start;
                    variant[at] = EqMember{EqMember::makePos(x, z, o), column};
                };
                if (mode == 0 || mode == 2) {
                    const int32_t start = axisStart(env, order);
                    // Refused when it would reach into the next member or leave the envelope
                    // across: envelope from 0, length 600 and the next member starting at 500
                    // refuse it.
                    place(0, start, start + len > axisStart(members[1].rect(), order));
                }
                if (ok && (mode == 1 || mode == 2)) {
                    const size_t lastAt = members.size() - 1;
                    const int32_t start = axisEnd(env, order) - len;
                    place(lastAt, start, start < axisEnd(members[lastAt - 1].rect(), order));
                }
                if (!ok) continue;
                std::vector<Rect4> vr;
                for (const EqMember& m : variant) vr.push_back(m.rect());
                const int vo = eqRowOrder(vr);
                // The variant must still be a row without a wide gap that supports the top, and
                // its members' summed top loads must reach the top's weight.
                if (vo < 0 || eqGapTooWide(vr) || !eqSupportsTop(vr, vo, ueKeyJue(t.key))) continue;
                if (layerTopLoad(variant) < topWeight) continue;
                out.push_back(theEqMemo.intern(variant));
            }
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

const std::vector<uint32_t>& EqGen::cands(uint32_t top) {
    if (auto it = cache_.find(top); it != cache_.end()) return it->second;
    cache_[top];
    if (theCacheFamilies.enabled) theCacheFamilies.note("theEqGen.cache", num(top));
    std::vector<uint32_t> list;
    std::map<int16_t, std::vector<uint32_t>> byHeight;
    // Every article, the top's own included, gives single layers; pairs are tried only among
    // articles of equal unit height, in both orders, since pairCands builds on its first article
    // and puts its second at the ends.
    for (int32_t b = 0; b < theEMaster.count(); ++b) {
        const auto member = static_cast<uint32_t>(b);
        const std::vector<uint32_t> single = singleCands(top, member);
        list.insert(list.end(), single.begin(), single.end());
        byHeight[gHeightOfPacked(wholeUnit(member).u)].push_back(member);
    }
    for (auto& [height, group] : byHeight) {
        std::sort(group.begin(), group.end());
        for (size_t i = 0; i < group.size(); ++i)
            for (size_t j = i + 1; j < group.size(); ++j) {
                for (uint32_t q : pairCands(top, group[i], group[j])) list.push_back(q);
                for (uint32_t q : pairCands(top, group[j], group[i])) list.push_back(q);
            }
    }
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
    return cache_[top] = std::move(list);
}

// Follows the order of cands; each entry carries the layer's whole-unit article counts, envelope
// size, height, weight and net height, so wbQuery filters without rebuilding layers.
const std::vector<EqInfo>& EqGen::infos(uint32_t top) {
    if (auto it = infos_.find(top); it != infos_.end()) return it->second;
    std::vector<EqInfo> list;
    for (uint32_t jeq : cands(top)) {
        const Jje e = makeJje(kJjeEq, jeq);
        const Eq& eq = theEqMemo.at(jeq);
        JnVec pairs;
        for (const S8& s : gJjeS8List(e)) pairs.push_back(JnPair{s.je, s.whole});
        const Rect4 env = eq.envelope();
        list.push_back(EqInfo{jeq, JnList::fromMap(JnMap::fromJnVec(pairs)), env.dx(), env.dz(), gJjeHeight(e),
                              gJjeWeight(e), eq.netHeight});
    }
    return infos_[top] = std::move(list);
}

// Only articles with units that gEEy marks over capacity single get an entry, left empty when the
// box is no higher than their unit. A layer passes when it fits under the unit, its weight plus
// the unit's stays within box.v, its envelope fits the floor and its articles pass isWithin
// against the supply; countMax bounds the layers kept, not those tried.
EqGen::Answer EqGen::wbQuery(const StackReq& req, std::optional<int32_t> countMax) {
    const JnList* have = S8List::jnList(req.items);
    const QueryKey key{countMax.value_or(-1), req.box.v, req.box.y, req.box.z, req.box.x, have};
    if (auto it = wbQueryCache_.find(key); it != wbQueryCache_.end()) return it->second;
    Answer answer;
    for (const S8& item : req.items) {
        if (!item.hasUnits()) continue;
        if (!gEEy(theEMaster.get(static_cast<int32_t>(item.je))).isOverCapacitySingle()) continue;
        const Ue& top = wholeUnit(item.je);
        const int32_t t = gHeightOfPacked(top.u);
        const int64_t g = gWeightOfPacked(top.u);
        std::vector<uint32_t> list;
        if (req.box.y > t) {
            for (const EqInfo& info : infos(item.je)) {
                if (countMax && static_cast<int64_t>(list.size()) >= *countMax) break;
                if (info.height > req.box.y - t || info.weight + g > req.box.v) continue;
                if (info.dx > req.box.x || info.dz > req.box.z) continue;
                if (!JnList::isWithin(info.articles, have)) continue;
                list.push_back(info.jeq);
            }
        }
        // try_emplace keeps the first list when the request names an article twice.
        answer.try_emplace(item.je, std::move(list));
    }
    const bool fresh = wbQueryCache_.emplace(key, answer).second;
    if (fresh && theCacheFamilies.enabled)
        theCacheFamilies.note("theEqGen.mWbQueryCache", u"encJ=" + gicKeyText(*JnList::ids(have)) + u" encN=" +
                                                            gncKeyText(*JnList::counts(have)) + u" countMax=" +
                                                            num(static_cast<uint32_t>(countMax.value_or(-1))));
    return answer;
}

void EqGen::reset() {
    cache_.clear();
    infos_.clear();
    wbQueryCache_.clear();
}
