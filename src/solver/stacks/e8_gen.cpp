/*
 * Builds candidate block grids for a stack request, interns each in theE8Memo as an E8 and returns
 * the E8 ids. Each generator walks req.items and turns an item into its whole or half unit. It
 * bounds the unit count by the box weight and the item's stock, asks the unit's D for layer grids
 * that fit the box floor, and interns each grid with a layer count. y1Whole and y1Half first call
 * checkStamp, so their per-request caches are dropped whenever the memo's generation moves;
 * basesFor keeps its per-article cache until reset. forkliftTops builds on y1Half, and
 * basesByArticle filters basesFor's answers against the box and the units held.
 */
#include "solver/stacks/e8_gen.h"

#include <algorithm>

#include "config/settings.h"
#include "core/intern.h"
#include "core/jn_list.h"
#include "core/std_errors.h"
#include "core/text.h"
#include "masters/e_master.h"
#include "masters/ey.h"
#include "solver/stacks/d_master.h"
#include "solver/stacks/e8_memo.h"
#include "solver/stacks/element_ops.h"

E8Gen theE8Gen;

namespace {

// Fixed height (mm) that a base column plus the top unit must fit in basesFor, whatever the box;
// basesByArticle then checks the real box height.
constexpr int16_t kBaseRoomHeight = 3200;
// Widest and deepest floor a base grid may cover; the same 2650 and 17300 that bound D extents
// along x and z in the quant stops.
constexpr int32_t kBaseCoverMaxX = 2650;
constexpr int32_t kBaseCoverMaxZ = 17300;

// Decimal text of a count, used only for the cache-family notes.
WStr num(uint64_t v) { return utf8ToWStr(std::to_string(v)); }

int16_t clamp16(int64_t x) { return static_cast<int16_t>(std::clamp<int64_t>(x, 0, 32767)); }

// Folds one field into a running hash; the shifts make the result depend on field order.
uint64_t mixIn(uint64_t h, uint64_t f) { return h ^ (f + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2)); }

// The default whole unit of article je.
const Ue& wholeUnit(uint32_t je) { return theUeMaster.get(static_cast<uint32_t>(gDefaultJue(static_cast<int32_t>(je)))); }

// min(V / w, whole); a weightless unit is bounded by its count alone.
int32_t unitBudget(int32_t v, int32_t weight, int32_t whole) {
    // Example: v 1000, weight 300, whole 5 gives min(3, 5) = 3 units.
    return weight > 0 ? std::min(v / weight, whole) : whole;
}

// V / (c x w), unbounded for a weightless unit.
int64_t weightBound(int32_t v, int64_t count, int32_t weight) {
    const int64_t per = count * weight;
    // Example: v 1000, four units of 100 gives 2 layers; a zero product returns 32767, the clamp16
    // ceiling.
    return per > 0 ? v / per : 32767;
}

struct LowTop {
    bool on = false;
    Nlwh below;
};

LowTop lowTopOf(const StackReq& req) {
    LowTop t;
    // The low-top rule applies only when the setting is on, the box is no taller than hmin_btop
    // and there is a block below; below then holds one layer of that block's grid.
    t.on = theSettings.q_hmin_btop && req.box.y <= theSettings.hmin_btop && req.hasBelow;
    if (t.on) t.below = theE8Memo.at(req.below).nlwh.oneLayer();
    return t;
}

bool layerCompatible(const LowTop& t, uint32_t nlwOs) {
    // With the rule off every grid passes; otherwise the single-layer grid must satisfy
    // qMultipleOf against the below block's layer.
    return !t.on || Nlwh::qMultipleOf(Nlwh(nlwos::nL(nlwOs), nlwos::nW(nlwOs), 1), t.below);
}

// An item's whole unit and what the box allows of it: its budget nMax and
// the most layers of a column (min(clamp16(nMax), the unit's layer limit)).
struct ItemUnit {
    const Ue* ue;
    uint32_t jue;
    int32_t weight;
    int32_t nMax;
    int16_t layers;
};

ItemUnit itemUnit(const S8& item, const L3v& box) {
    const Ue& ue = wholeUnit(item.je);
    const uint32_t jue = ueKeyJue(ue.key);
    const int32_t weight = gWeightOfPacked(ue.u);
    const int32_t nMax = unitBudget(box.v, weight, item.whole);
    // layers is capped by nMax too, so a column never holds more layers than the budget allows
    // units.
    return {&ue, jue, weight, nMax, std::min(clamp16(nMax), unitLayersWithin(jue, {box.y, box.v}))};
}

bool belowArticle(const StackReq& req, uint32_t je) {
    // True when the block below is made of this same article, which y1Whole and middleGrids then
    // skip.
    return req.hasBelow && ueKeyJe(theE8Memo.at(req.below).key) == je;
}

// The grid (nL along the unit's length, nW along its width) of nx units
// along x and nz along z with the unit lying in floor orientation o.
Nlwh gridOfXz(int32_t nx, int32_t nz, uint8_t o) {
    // Example: nx 3, nz 2 in orientation 1 puts the unit's length along z, so the grid is nL 2, nW
    // 3.
    return o == 0 ? Nlwh(static_cast<uint32_t>(nx), static_cast<uint32_t>(nz), 1)
                  : Nlwh(static_cast<uint32_t>(nz), static_cast<uint32_t>(nx), 1);
}

}  // namespace

int16_t unitLayersWithin(uint32_t jue, const HeightWeight& limit) {
    const Ue& ue = theUeMaster.get(jue);
    const Ey& ey = ue.ey();
    // Whole and half variants of a unit keep separate memos on the shared Ey, keyed by (height,
    // weight), so maxLayers runs once per limit.
    auto& memo = ueKeyVariant(ue.key) == ey.nq ? ey.wholeLayersMemo : ey.halfLayersMemo;
    const std::pair<int16_t, int32_t> key{limit.height, limit.weight};
    if (auto it = memo.find(key); it != memo.end()) return it->second;
    const int16_t n = ue.u.maxLayers(limit);
    memo.emplace(key, n);
    return n;
}

size_t E8Gen::KeyHash::operator()(const WholeKey& k) const {
    uint64_t h = std::get<0>(k);
    // Each field is cast to an unsigned type of its own width before mixing, so a negative int16
    // adds no sign-extended high bits.
    h = mixIn(h, static_cast<uint32_t>(std::get<1>(k)));
    h = mixIn(h, static_cast<uint16_t>(std::get<2>(k)));
    h = mixIn(h, static_cast<uint32_t>(std::get<3>(k)));
    h = mixIn(h, static_cast<uint16_t>(std::get<4>(k)));
    h = mixIn(h, static_cast<uint16_t>(std::get<5>(k)));
    return mixIn(h, std::get<6>(k));
}

size_t E8Gen::KeyHash::operator()(const HalfKey& k) const {
    uint64_t h = std::get<0>(k);
    h = mixIn(h, std::get<1>(k));
    h = mixIn(h, static_cast<uint16_t>(std::get<2>(k)));
    h = mixIn(h, static_cast<uint32_t>(std::get<3>(k)));
    h = mixIn(h, static_cast<uint16_t>(std::get<4>(k)));
    return mixIn(h, static_cast<uint16_t>(std::get<5>(k)));
}

void E8Gen::checkStamp() {
    // Cached lists hold memo ids, so a new memo generation makes them stale; basesFor's cache_ is
    // left alone here and only reset clears it.
    if (stamp_ == theE8Memo.generation()) return;
    y1WholeByArticle_.clear();
    y1HalfByArticle_.clear();
    stamp_ = theE8Memo.generation();
}

std::vector<uint32_t> E8Gen::seedGrids(const StackReq& req) {
    std::vector<uint32_t> out;
    const Xz floor(req.box.x, req.box.z);
    for (const S8& item : req.items) {
        const ItemUnit u = itemUnit(item, req.box);
        const D& d = theDMaster.get(static_cast<uint32_t>(u.ue->u.jd));
        // Each layer count nH shares the budget: nMax 10 with three layers asks for grids of at
        // most 10, 5 and 3 units. No low-top or same-article filter applies here.
        for (int32_t nH = 1; nH <= u.layers; ++nH)
            for (uint32_t grid : d.nlwOssAll(u.nMax / nH, floor))
                out.push_back(theE8Memo.internGrid(u.jue, grid, static_cast<uint16_t>(nH)));
    }
    return out;
}

std::vector<uint32_t> E8Gen::y1Whole(const StackReq& req) {
    checkStamp();
    const LowTop lowTop = lowTopOf(req);
    // The below grid (nL << 16 | nW, 0 when the rule is off) is part of the key, because the
    // low-top filter changes the list.
    const uint32_t belowGrid =
        lowTop.on ? static_cast<uint32_t>(lowTop.below.nL()) << 16 | static_cast<uint32_t>(lowTop.below.nW()) : 0;
    const Xz floor(req.box.x, req.box.z);
    std::vector<uint32_t> out;
    for (const S8& item : req.items) {
        if (belowArticle(req, item.je)) continue;
        const ItemUnit u = itemUnit(item, req.box);
        const Ue& ue = *u.ue;
        const uint32_t jue = u.jue;
        const int32_t nMax = u.nMax;
        const int16_t layers = u.layers;
        if (layers <= 0) continue;
        // Key of everything that shapes the list: article, budget, box height, weight limit and
        // floor.
        const WholeKey key{item.je, nMax, req.box.y, req.box.v, req.box.x, req.box.z, belowGrid};
        if (auto it = y1WholeByArticle_.find(key); it != y1WholeByArticle_.end()) {
            // A hit still appends the cached ids, so the caller sees the same output as on a miss.
            out.insert(out.end(), it->second.begin(), it->second.end());
            continue;
        }
        std::vector<uint32_t> list;
        const D& d = theDMaster.get(static_cast<uint32_t>(ue.u.jd));
        // Tallest columns first: for n layers, only the Pareto grids of at most nMax / n units.
        for (int32_t n = layers; n >= 1; --n)
            for (uint32_t grid : d.nlwOssPareto(nMax / n, floor))
                if (layerCompatible(lowTop, grid))
                    list.push_back(theE8Memo.internGrid(jue, grid, static_cast<uint16_t>(n)));
        out.insert(out.end(), list.begin(), list.end());
        y1WholeByArticle_.emplace(key, std::move(list));
        if (theCacheFamilies.enabled)
            theCacheFamilies.note("theE8Gen.mY1WholeByArticle",
                                  u"je=" + num(item.je) + u" nue=" + num(static_cast<uint32_t>(nMax)));
    }
    return out;
}

std::vector<uint32_t> E8Gen::y1Half(const StackReq& req) {
    checkStamp();
    const int64_t minVol = req.minVolume();
    const LowTop lowTop = lowTopOf(req);
    const Xz floor(req.box.x, req.box.z);
    std::vector<uint32_t> out;
    for (const S8& item : req.items) {
        const E& e = theEMaster.get(static_cast<int32_t>(item.je));
        const std::optional<int32_t> half = EMaster::halfUnitJue(e);
        // Articles without a half unit, or whose half unit cannot stand even one layer high in the
        // box, give nothing.
        if (!half || *half <= 0) continue;
        const auto jue = static_cast<uint32_t>(*half);
        const Ue& ue = theUeMaster.get(jue);
        if (unitLayersWithin(jue, {req.box.y, req.box.v}) <= 0) continue;
        const int32_t weight = gWeightOfPacked(ue.u);
        // Stock in half units: each whole counts as two, plus the loose partials.
        const int32_t halves = item.partialCount + 2 * item.whole;
        const auto n = static_cast<uint32_t>(std::max(0, weight > 0 ? std::min(req.box.v / weight, halves) : halves));
        const HalfKey key{jue, n, req.box.y, req.box.v, req.box.x, req.box.z};
        auto it = y1HalfByArticle_.find(key);
        if (it == y1HalfByArticle_.end()) {
            const std::vector<uint32_t> grids =
                theDMaster.get(static_cast<uint32_t>(ue.u.jd)).nlwOssMax(static_cast<int32_t>(n), floor, true);
            // Only the first grid of the largest even count is kept, as one layer; -1 caches the
            // case of no even grid, so the miss is not searched again.
            const int32_t value = grids.empty() ? -1 : static_cast<int32_t>(theE8Memo.internGrid(jue, grids.front(), 1));
            it = y1HalfByArticle_.emplace(key, value).first;
            if (theCacheFamilies.enabled)
                theCacheFamilies.note("theE8Gen.mY1HalfByArticle", u"jue=" + num(jue) + u" nue=" + num(n));
        }
        if (it->second < 0) continue;
        const E8& grid = theE8Memo.at(static_cast<uint32_t>(it->second));
        // minVolume and the low-top rule are not in the key, so they filter the cached answer on
        // every call.
        if (grid.u.volume() < minVol) continue;
        if (lowTop.on && !Nlwh::qMultipleOf(grid.nlwh.oneLayer(), lowTop.below)) continue;
        out.push_back(static_cast<uint32_t>(it->second));
    }
    return out;
}

std::vector<uint32_t> E8Gen::forkliftTops(const StackReq& req, uint32_t base) {
    const E8& grid = theE8Memo.at(base);
    const uint32_t je = ueKeyJe(grid.key);
    auto item = std::find_if(req.items.begin(), req.items.end(), [&](const S8& s) { return s.je == je; });
    if (item == req.items.end()) return {};
    S8 rest = *item;
    // Subtracts the units the base block already uses from the article's stock; nothing left means
    // no top.
    for (const S8& s : gJjeS8List(makeJje(kJjeE8, base))) S8::minus(rest, s);
    if (!rest.hasUnits()) return {};
    // Volume still missing for minFill over the base's area at box height, handed to each space
    // above as its share of the needed filling.
    const int64_t lack = shareOfVolume(req.minFill, int64_t{req.box.y} * grid.u.area()) - grid.u.volume();
    std::vector<uint32_t> out;
    for (const L3v& s : grid.u.l3vsAbove(req.box)) {
        // Each space above the base is asked as a one-item request with the base as the block
        // below, so the low-top rule checks the tops against the base's layer.
        const std::vector<uint32_t> tops = y1Half(StackReq{{rest}, s, shareFilling(lack, l3vVolume(s)), base, 1});
        out.insert(out.end(), tops.begin(), tops.end());
    }
    return out;
}

std::vector<uint32_t> E8Gen::middleGrids(const StackReq& req) {
    const int64_t minArea = req.minFloorArea();
    const LowTop lowTop = lowTopOf(req);
    const Xz floor(req.box.x, req.box.z);
    std::vector<uint32_t> out;
    for (const S8& item : req.items) {
        if (belowArticle(req, item.je)) continue;
        const ItemUnit unit = itemUnit(item, req.box);
        const Ue& ue = *unit.ue;
        const uint32_t jue = unit.jue;
        const int32_t w = unit.weight;
        const int32_t nMax = unit.nMax;
        const int32_t area = ue.u.area();
        // Units needed to cover the minimum floor area, rounded up: minArea 5000, unit area 1200
        // gives 5. A zero area gives 0, which nlwOssAtLeast treats as 1.
        const int64_t u = area > 0 ? (minArea + area - 1) / area : 0;
        const D& d = theDMaster.get(static_cast<uint32_t>(ue.u.jd));
        std::vector<uint32_t> grids = d.nlwOssAtLeast(nMax, floor, static_cast<int32_t>(u));
        int16_t h = unit.layers;
        // Any kept grid has at least u units, so the tallest column any of them may reach is
        // bounded by nMax / u and the weight of u units per layer.
        if (u > 0) h = std::min({h, clamp16(nMax / u), clamp16(weightBound(req.box.v, u, w))});
        std::erase_if(grids, [&](uint32_t g) { return !layerCompatible(lowTop, g); });
        if (grids.empty() || h == 0) continue;
        std::vector<uint32_t> ids;
        for (uint32_t g : grids) {
            const int64_t c = int64_t{nlwos::nL(g)} * nlwos::nW(g);
            // Per grid of c units, layers stop at the stock per layer and at the weight bound for
            // c units per layer.
            const int16_t top = std::min({h, clamp16(nMax / c), clamp16(weightBound(req.box.v, c, w))});
            for (int32_t nH = 1; nH <= top; ++nH) ids.push_back(theE8Memo.internGrid(jue, g, static_cast<uint16_t>(nH)));
        }
        // Sorted and deduplicated within each item only; ids of different items are appended in
        // item order.
        std::sort(ids.begin(), ids.end());
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
        out.insert(out.end(), ids.begin(), ids.end());
    }
    return out;
}

const std::vector<uint32_t>& E8Gen::basesFor(uint32_t je) {
    if (auto it = cache_.find(je); it != cache_.end()) return it->second;
    // The entry is created before it is filled, and the call returns a reference to the stored
    // list.
    std::vector<uint32_t>& entry = cache_[je];
    if (theCacheFamilies.enabled) theCacheFamilies.note("theE8Gen.cache", num(je));
    const Ue& top = wholeUnit(je);
    // Height left above the top unit within the fixed 3200 mm.
    const int32_t room = kBaseRoomHeight - gHeightOfPacked(top.u);
    const int32_t topWeight = gWeightOfPacked(top.u);
    const D& dTop = theDMaster.get(static_cast<uint32_t>(top.u.jd));
    std::map<uint64_t, std::pair<uint32_t, uint8_t>> grids;  // key -> (jue, turn set)
    for (int32_t b = 0; b < theEMaster.count(); ++b) {
        const E& e = theEMaster.at(b);
        if (e.jueDefault <= 0) continue;
        const Ue& unit = theUeMaster.get(static_cast<uint32_t>(e.jueDefault));
        const uint32_t jue = ueKeyJue(unit.key);
        const D& d = theDMaster.get(static_cast<uint32_t>(unit.u.jd));
        const int32_t h = gHeightOfPacked(unit.u);
        const int32_t m = gWeightOfPacked(unit.u);
        const int32_t t = gTopLoadOfPacked(unit.u);
        for (const FootprintItem& p : d.fpList) {
            const int32_t pl = p.extent.x;
            const int32_t pw = p.extent.z;
            if (pl <= 0 || pw <= 0) continue;
            bool found = false;
            Nlwh best;
            // For each way the top may lie, count the base units needed to cover its extent,
            // rounding up both ways.
            for (uint8_t turn : dTop.orients.list()) {
                // An orientation above 1 throws the same out_of_range that extentIn raises.
                if (turn > 1) throwInvalidArraySubscript();
                const Xz f = dTop.extentIn(turn);
                const int32_t nx = (f.x + pl - 1) / pl;
                const int32_t nz = (f.z + pw - 1) / pw;
                // A cover wider than 2650 or deeper than 17300 is rejected for this turn; the
                // other turn may still pass.
                if (nx * pl > kBaseCoverMaxX || nz * pw > kBaseCoverMaxZ) continue;
                const Nlwh cand = gridOfXz(nx, nz, p.orient);
                // Fewest units win, then smaller nL, then smaller nW. Example: top 1200 x 800 on
                // 600 x 400 gives 2 x 2 = 4 units.
                const auto rank = [](Nlwh g) { return std::tuple(g.nL() * g.nW(), g.nL(), g.nW()); };
                if (!found || rank(cand) < rank(best)) best = cand;
                found = true;
            }
            if (!found) continue;
            const int32_t hMax = divPlus1Cap127(static_cast<uint32_t>(t), static_cast<uint32_t>(m));
            for (int32_t nH = 1; nH <= hMax; ++nH) {
                const int64_t height = int64_t{h} * nH;
                // Load the bottom unit may bear (its top load less the weight of the units stacked
                // over it) times the number of columns.
                const int64_t cap = clampCapacity26((int64_t{t} - int64_t{m} * (nH - 1)) * best.nL() * best.nW());
                // Height grows and capacity shrinks as nH rises, so the first failure ends the
                // loop.
                if (height > room || cap < topWeight) break;
                const Nlwh g(static_cast<uint32_t>(best.nL()), static_cast<uint32_t>(best.nW()), static_cast<uint32_t>(nH));
                // Key: jue in the high half and the grid's low 27 bits, so one grid of one unit is
                // a single entry.
                const uint64_t key = uint64_t{jue} << 32 | (g.packed & ((1u << 27) - 1));
                auto [it, fresh] = grids.try_emplace(key, jue, uint8_t{0});
                // Every footprint orientation that yields this grid adds its bit, so the interned
                // E8 carries all its turns.
                it->second.second = static_cast<uint8_t>(it->second.second | (1u << p.orient));
                (void)fresh;
            }
        }
    }
    for (const auto& [key, value] : grids)
        entry.push_back(theE8Memo.intern(value.first, Nlwh::fromWord(static_cast<uint32_t>(key & ((1u << 27) - 1))),
                                         value.second));
    std::sort(entry.begin(), entry.end());
    entry.erase(std::unique(entry.begin(), entry.end()), entry.end());
    return entry;
}

std::map<uint32_t, std::vector<uint32_t>> E8Gen::basesByArticle(const StackReq& req) {
    std::map<uint32_t, std::vector<uint32_t>> out;
    const std::vector<uint32_t> arts = wantBaseArticles(req.items);
    // No article wants a base, so the map is empty.
    if (arts.empty()) return out;
    const JnList* have = S8List::jnList(req.items);
    for (uint32_t a : arts) {
        const std::vector<uint32_t> list = basesFor(a);
        const Ue& top = wholeUnit(a);
        const auto room = static_cast<int16_t>(req.box.y - gHeightOfPacked(top.u));
        std::vector<uint32_t> kept;
        // When the top leaves no room, the article still gets an empty list.
        if (room > 0) {
            for (uint32_t g : list) {
                const E8& grid = theE8Memo.at(g);
                if (gHeightOfPacked(grid.u) > room) continue;
                if (int64_t{gWeightOfPacked(grid.u)} + gWeightOfPacked(top.u) > req.box.v) continue;
                bool fits = false;
                for (const FootprintItem& fp : theDMaster.get(static_cast<uint32_t>(grid.u.jd)).fpList)
                    fits = fits || (fp.extent.x <= req.box.x && fp.extent.z <= req.box.z);
                if (!fits) continue;
                const auto [je, n] = grid.jnPair();
                // The base's (je, count) must lie within the units held by the request.
                if (!JnList::isWithin(JnList::one(je, n), have)) continue;
                kept.push_back(g);
            }
            std::sort(kept.begin(), kept.end());
            kept.erase(std::unique(kept.begin(), kept.end()), kept.end());
        }
        // Entries are kept per article in ascending order of article.
        out.try_emplace(a, std::move(kept));
    }
    return out;
}

void E8Gen::reset() {
    // Unlike checkStamp, this also empties the per-article base cache.
    cache_.clear();
    y1WholeByArticle_.clear();
    y1HalfByArticle_.clear();
}
