/*
 * Constructs box types with their derived fields and interns them in theTMaster. Each constructor
 * sets the raw fields and then calls precompute, which derives the oriented sizes, per-orientation
 * records, the default quant grid, the minimum extents and, for upright-only types, the D and
 * theDrMemo entries. TMaster stores entries in a vector whose position is the jt. intern consults
 * a hash index keyed by sizes and orientation set first and falls back to a linear scan, because
 * weight is not part of the key. internForUnit and internWithTopLoad match by scanning only and
 * never update the index.
 */
#include "solver/recipes/box_type.h"

#include <algorithm>
#include <numeric>
#include <type_traits>

#include "solver/recipes/dr_memo.h"
#include "solver/recipes/placements.h"
#include "solver/stacks/d_master.h"
#include "solver/stacks/unit_word.h"

TMaster theTMaster;

// Entries are large: the entry list moves them when it grows.
static_assert(std::is_nothrow_move_constructible_v<T>);

namespace {

// l, w and h go in as unsigned 16-bit fields at bits 0, 16 and 32, with the set bits from bit 48.
// Weight is not part of the key, so types that differ only in weight share a key.
uint64_t shapeKey(const T& t) {
    return uint64_t{t.gL()} | uint64_t{t.gW()} << 16 | uint64_t{t.gH()} << 32 | uint64_t{t.orientSet.bits} << 48;
}

bool sameShapeAndWeight(const T& a, const T& b) {
    // Top loads are not compared, so intern merges types that differ only in their top loads.
    return a.l == b.l && a.w == b.w && a.h == b.h && a.orientSet == b.orientSet && a.weight == b.weight;
}

// Gives 0 for an empty list, which happens when the set allows no orientation.
int16_t smallest(const std::vector<int16_t>& v) { return v.empty() ? int16_t{0} : *std::min_element(v.begin(), v.end()); }

}  // namespace

T::T(int16_t l_, int16_t w_, int16_t h_, OrientSet set) : l(l_), w(w_), h(h_), orientSet(set) { precompute(); }

T::T(int16_t l_, int16_t w_, int16_t h_, int32_t weight_, int32_t topLoad0, OrientSet set)
    : l(l_), w(w_), h(h_), orientSet(set), weight(weight_) {
    // Only the load for h vertical is given; the w-vertical and l-vertical loads stay unlimited.
    topLoad[0] = topLoad0;
    precompute();
}

T::T(uint32_t jd_, int16_t h_, int32_t weight_, int32_t topLoad0) : jd(static_cast<int32_t>(jd_)), h(h_), weight(weight_) {
    const D& d = theDMaster.get(jd_);
    l = d.baseLength();
    w = d.baseWidth();
    orientSet = d.orients;
    topLoad[0] = topLoad0;
    precompute();
}

std::array<std::vector<int16_t>, 3> T::axisLists() const {
    std::array<std::vector<int16_t>, 3> lists;
    for (uint8_t o : orientSet.list()) {
        const Xzy s = orientedSizes(l, w, h)[o];
        lists[0].push_back(s.x);
        lists[1].push_back(s.z);
        lists[2].push_back(s.y);
    }
    return lists;
}

void T::precompute() {
    // For upright-only types, jd is replaced by the D interned for this footprint and set, before
    // jdr reads it below.
    if (orientSet.isUprightOnly()) jd = static_cast<int32_t>(theDMaster.internForT(l, w, orientSet));
    volume = int64_t{l} * w * h;
    sizes = orientedSizes(l, w, h);
    // Orientations 2k and 2k + 1 share topLoad[k]. For example, orientation 3 (h, l, w) has w
    // vertical and so reads topLoad[1].
    for (uint8_t o = 0; o < 6; ++o) orients[o] = TOrientRec(sizes[o], weight, topLoad[o / 2]);
    const auto lists = axisLists();
    // Built after sizes and orientSet are set, since makeQuantGrid reads them.
    grid = makeQuantGrid(*this);
    minX = smallest(lists[0]);
    minZ = smallest(lists[1]);
    minY = smallest(lists[2]);
    if (orientSet.isUprightOnly()) {
        const D& d = theDMaster.get(static_cast<uint32_t>(jd));
        jdr = static_cast<int32_t>(theDrMemo.findOrAdd(d.lw(), QuantGrid::kCapX, QuantGrid::kCapZ));
    }
}

QuantGrid T::makeQuantGrid(const T& t) {
    if (t.l <= 0 || t.w <= 0 || t.h <= 0) return QuantGrid();
    const auto lists = t.axisLists();
    if (lists[0].empty()) return QuantGrid();
    return QuantGrid(Quant::fromSeeds(lists[0], QuantGrid::kCapX), Quant::fromSeeds(lists[1], QuantGrid::kCapZ),
                     Quant::fromSeeds(lists[2], QuantGrid::kCapY));
}

void T::buildQuants(Xzy space) {
    const auto lists = axisLists();
    // Each axis is capped at the larger of the space and the default cap. For example, a space x
    // of 3000 raises the x cap to 3000, while 1000 keeps 2650.
    grid = QuantGrid(Quant::fromSeeds(lists[0], std::max<int16_t>(space.x, QuantGrid::kCapX)),
                     Quant::fromSeeds(lists[1], std::max<int16_t>(space.z, QuantGrid::kCapZ)),
                     Quant::fromSeeds(lists[2], std::max<int16_t>(space.y, QuantGrid::kCapY)));
    // The memo was built on the old grid. Stamp -1 marks it as empty.
    frontierMemo.clear();
    frontierStamp = -1;
}

TKey tKeyOf(int16_t l, int16_t w, int16_t h, int32_t weight, bool uprightOnly) {
    // A weight of 0 counts as not given.
    return TKey{l, w, h, weight, static_cast<uint8_t>(weight != 0), static_cast<uint8_t>(uprightOnly)};
}

TKey tKeyOfT(const T& t) { return tKeyOf(t.l, t.w, t.h, t.weight, t.gUprightOnly()); }

uint32_t TMaster::append(T t) {
    // The jt is the entry's position. The index is not touched here; intern updates it.
    entries_.push_back(std::move(t));
    const uint32_t jt = static_cast<uint32_t>(entries_.size() - 1);
    entries_.back().jt = jt;
    return jt;
}

std::optional<uint32_t> TMaster::find(const T& t) const {
    // The index hit is verified because types of different weight share a key. A miss or a
    // mismatch falls back to the scan, which returns the first matching entry.
    if (auto it = index_.find(shapeKey(t)); it != index_.end() && sameShapeAndWeight(entries_[it->second], t))
        return it->second;
    for (const T& e : entries_)
        if (sameShapeAndWeight(e, t)) return e.jt;
    return std::nullopt;
}

uint32_t TMaster::intern(const T& t) {
    if (const std::optional<uint32_t> jt = find(t)) return *jt;
    const uint32_t jt = append(t);
    // Overwrites any entry under the same key, so the index points at the most recently interned
    // type of that shape.
    index_[shapeKey(entries_[jt])] = jt;
    return jt;
}

uint32_t TMaster::intern(T&& t) {
    if (const std::optional<uint32_t> jt = find(t)) return *jt;
    const uint32_t jt = append(std::move(t));
    index_[shapeKey(entries_[jt])] = jt;
    return jt;
}

// The temporary binds to the rvalue overload and is moved in.
uint32_t TMaster::internSize(int16_t l, int16_t w, int16_t h, OrientSet set) { return intern(T(l, w, h, set)); }

uint32_t TMaster::internForUnit(uint32_t jd, uint64_t packedUnit) {
    const int16_t height = gHeightOfPacked(packedUnit);
    const int32_t weight = gWeightOfPacked(packedUnit);
    const int32_t load = gTopLoadOfPacked(packedUnit);
    for (const T& e : entries_)
        if (e.jd == static_cast<int32_t>(jd) && e.h == height && e.weight == weight && e.topLoad[0] == load) return e.jt;
    return append(T(jd, height, weight, load));
}

uint32_t TMaster::internWithTopLoad(int16_t l, int16_t w, int16_t h, int32_t weight, int32_t topLoad, OrientSet set) {
    // Unlike intern, this scan compares the h-vertical top load, so types that differ only in that
    // load get separate entries.
    for (const T& e : entries_)
        if (e.l == l && e.w == w && e.h == h && e.weight == weight && e.topLoad[0] == topLoad && e.orientSet == set)
            return e.jt;
    return append(T(l, w, h, weight, topLoad, set));
}

std::vector<uint32_t> TMaster::allJt() const {
    std::vector<uint32_t> v(entries_.size());
    std::iota(v.begin(), v.end(), 0u);
    return v;
}

void TMaster::clear() {
    entries_.clear();
    index_.clear();
}

int64_t TMaster::entryBytes(const T& t) {
    int64_t bytes = static_cast<int64_t>(sizeof(T)) + static_cast<int64_t>(sizeof(TRecipe) * t.recipes.size());
    for (const auto& [length, byQuantity] : t.frontierMemo) {
        bytes += 2;
        for (const auto& [quantity, footprints] : byQuantity) {
            const int64_t listBytes = static_cast<int64_t>(footprints.size() * sizeof(Xz));
            // Each quantity costs 4 bytes plus its list rounded up to a multiple of 4; for
            // example, a list of 10 bytes counts 12 + 4 = 16.
            bytes += 4 + (listBytes + 3) / 4 * 4;
        }
    }
    return bytes;
}

int32_t TMaster::trackedBytes() const {
    // Counts 12 bytes per index entry. The total is capped so it fits the int32 result.
    int64_t bytes = 12 * static_cast<int64_t>(index_.size());
    for (const T& t : entries_) bytes += entryBytes(t);
    return static_cast<int32_t>(std::min<int64_t>(bytes, INT32_MAX));
}

uint32_t internTKey(const TKey& key) {
    // A default T keeps every top load unlimited. precompute runs only after all the fields are
    // set.
    T t;
    t.l = key.l;
    t.w = key.w;
    t.h = key.h;
    t.weight = key.weight;
    t.orientSet = orientSetFor(key.uprightOnly != 0);
    t.precompute();
    // The local is an lvalue, so the copying overload interns it.
    return theTMaster.intern(t);
}

std::vector<int16_t> sortedUnique(std::vector<int16_t> values) {
    std::sort(values.begin(), values.end());
    // std::unique removes only adjacent repeats, which is why the sort comes first.
    values.erase(std::unique(values.begin(), values.end()), values.end());
    return values;
}
