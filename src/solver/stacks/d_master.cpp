/*
 * Interns footprint records (D) in paged storage indexed by jd. Two indexes remove duplicates:
 * plainIndex_ keys a packed word of sides, orientations and pitch flag, and compositeIndex_ keys a
 * base jd with a grid word. A plain record takes its two oriented extents, area, margins and quant
 * stops from its sides and the account profile; a composite tiles a base nL by nW with x
 * clearance. The cover tests feed compareFootprints, which dominantIndex and dominanceChain use to
 * rank candidate lists, with results memoised by intern serial. reset drops every record, index
 * and memo together.
 */
#include "solver/stacks/d_master.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "config/account_profile.h"
#include "config/settings.h"
#include "core/intern.h"
#include "core/jn_list.h"
#include "core/std_errors.h"
#include "masters/dd_master.h"
#include "solver/recipes/placements.h"

// The single master that the free functions and CompositeKey::of read from.
DMaster theDMaster;

namespace {

constexpr int16_t kQuantCapX = 2650;
constexpr int16_t kQuantCapZ = 17300;

int16_t sum16(int a, int b) { return static_cast<int16_t>(a + b); }
int16_t max16(int16_t a, int16_t b) { return a > b ? a : b; }

// New plain footprints get handling margins in the accounts that want them.
bool footprintMarginsWanted() { return theAccountProfile.footprintInset; }
// New plain footprints get their x and z stops in the edition whose solver
// reads them (the G7 single-container planning).
bool footprintQuantsWanted() { return theAccountProfile.isG7; }

// Keeps only the allowed orientations: orient 0 takes fp[0] and orient 1 takes fp[1]. A set with
// both bits gives two items, in the order 0 then 1.
std::vector<FootprintItem> itemsOf(const std::array<Xz, 2>& fp, OrientSet orients) {
    std::vector<FootprintItem> items;
    for (uint8_t o = 0; o < 2; ++o)
        if (orients.has(o)) items.push_back({o, fp[o]});
    return items;
}

// The eight ways of the triple cover, in their order of trial.
bool holdsThree(Xz f, Xz a, Xz b, Xz c) {
    const auto pairBeyond = [&f](Xz p, Xz q, Xz r) {  // p and q along x, r beyond them along z
        return f.x >= max16(sum16(p.x, q.x), r.x) && f.z >= sum16(r.z, max16(p.z, q.z));
    };
    const auto pairBeside = [&f](Xz p, Xz q, Xz r) {  // p and q along z, r beside them along x
        return f.x >= sum16(r.x, max16(p.x, q.x)) && f.z >= max16(sum16(p.z, q.z), r.z);
    };
    // The first two tests lay all three in one row, along x or along z. The six calls then set
    // each item apart in turn, with the other two side by side. E.g. f (1000, 800), a (400, 300),
    // b (500, 300), c (900, 400): a row along x needs 1800 and a row along z needs 1000, so both
    // fail. pairBeyond(a, b, c) needs x at least max(900, 900) and z at least 400 + 300 = 700, so
    // it holds.
    if (f.x >= sum16(sum16(a.x, b.x), c.x) && f.z >= max16(max16(a.z, b.z), c.z)) return true;
    if (f.x >= max16(max16(a.x, b.x), c.x) && f.z >= sum16(sum16(a.z, b.z), c.z)) return true;
    return pairBeyond(a, b, c) || pairBeside(a, b, c) || pairBeyond(a, c, b) || pairBeside(a, c, b) ||
           pairBeyond(b, c, a) || pairBeside(b, c, a);
}

}  // namespace

OrientedFootprint::OrientedFootprint(int16_t l_, int16_t w_, OrientSet orients_, uint8_t qPitchException_)
    : l(l_), w(w_), orients(orients_), qPitchException(qPitchException_) {
    // Both orientations of a square have the same extent, so only orient 0 stays. A side l past
    // kMaxLengthAlongX then drops orient 0, which can leave a square with no orientation at all.
    if (l == w && orients.bits == 3) orients = OrientSet(1);
    if (l > kMaxLengthAlongX) orients.remove(0);
}

// Reads the base record's keyOrients from theDMaster.
CompositeKey CompositeKey::of(uint32_t jdBase, uint32_t nL, uint32_t nW) {
    return of(jdBase, nL, nW, theDMaster.get(jdBase).keyOrients);
}

CompositeKey CompositeKey::of(uint32_t jdBase, uint32_t nL, uint32_t nW, OrientSet set) {
    return {jdBase, nlwos::make(nL, nW, set)};
}

OrientedFootprint D::footprintKey() const {
    OrientedFootprint k;  // taken as stored, without normalising again
    k.l = l;
    k.w = w;
    k.orients = keyOrients;
    k.qPitchException = qPitchException;
    return k;
}

// Both read the base record's sides through baseJd(), so a composite reports the unit it tiles.
int16_t D::baseLength() const { return theDMaster.get(baseJd()).l; }
int16_t D::baseWidth() const { return theDMaster.get(baseJd()).w; }

Xz D::extentIn(uint8_t o) const { return arrayAt(fp, o); }
int16_t D::fpX(uint8_t o) const { return extentIn(o).x; }
int16_t D::fpZ(uint8_t o) const { return extentIn(o).z; }

// Packs each allowed extent with x in the low 16 bits and z in the high 16, using their 16-bit
// patterns; e.g. (1200, 800) gives 1200 | 800 << 16.
std::vector<uint32_t> D::fpExtents() const {
    std::vector<uint32_t> words;
    words.reserve(fpList.size());
    for (const FootprintItem& item : fpList)
        words.push_back(static_cast<uint16_t>(item.extent.x) | uint32_t{static_cast<uint16_t>(item.extent.z)} << 16);
    return words;
}

// A plain record with the pitch exception, in orient 1 with n equal to 3, gets no gap. Every other
// case gets the configured x clearance.
int16_t D::xPitchGap(uint8_t o, int n) const {
    if (!composite && qPitchException && o == 1 && n == 3) return 0;
    return theSettings.clearance.xClearance.value;
}

// One pair of allowed orientations, one from each side, is enough.
bool D::qCovers(const D& e) const {
    for (const FootprintItem& f : fpList)
        for (const FootprintItem& g : e.fpList)
            if (Xz::covers(f.extent, g.extent)) return true;
    return false;
}

int D::compareFootprints(uint32_t otherJd) const { return compareFootprints(theDMaster.get(otherJd)); }

// Returns 0 when this wins, 2 when b wins, 1 for a tie and 3 when neither covers the other. If
// only one side covers, it wins. If both cover, the larger area wins, then the one with more
// allowed orientations; equal counts tie.
int D::compareFootprints(const D& b) const {
    const bool cab = qCovers(b);
    const bool cba = b.qCovers(*this);
    if (!cab) return cba ? 2 : 3;
    if (!cba) return 0;
    if (area != b.area) return area > b.area ? 0 : 2;
    if (fpList.size() == b.fpList.size()) return 1;
    return fpList.size() > b.fpList.size() ? 0 : 2;
}

bool D::qCoversTwo(const D& e) const {
    // Area is tested first: e of 400 x 300 (120000) needs at least 240000 here. Then e doubled
    // along x or along z must fit inside some allowed extent. Both entries of e.fp are tried, not
    // only e's allowed ones.
    if (int64_t{area} < 2 * int64_t{e.area}) return false;
    for (const FootprintItem& f : fpList) {
        for (const Xz& g : e.fp) {
            const Xz x2(sum16(g.x, g.x), g.z);
            const Xz z2(g.x, sum16(g.z, g.z));
            if (Xz::covers(f.extent, x2) || Xz::covers(f.extent, z2)) return true;
        }
    }
    return false;
}

bool D::qCoversPair(const D& p, const D& q) const {
    for (const FootprintItem& a : p.fpList) {
        for (const FootprintItem& b : q.fpList) {
            // Each pair of allowed extents is set side by side along x (x adds, z takes the
            // larger) and along z. E.g. (400, 300) and (500, 200) give (900, 300) and (500, 500).
            const Xz alongX(sum16(a.extent.x, b.extent.x), max16(a.extent.z, b.extent.z));
            const Xz alongZ(max16(a.extent.x, b.extent.x), sum16(a.extent.z, b.extent.z));
            for (const FootprintItem& f : fpList)
                if (Xz::covers(f.extent, alongX) || Xz::covers(f.extent, alongZ)) return true;
        }
    }
    return false;
}

bool D::qCoversTriple(const D& p, const D& q, const D& r) const {
    for (const FootprintItem& a : p.fpList)
        for (const FootprintItem& b : q.fpList)
            for (const FootprintItem& c : r.fpList)
                for (const FootprintItem& f : fpList)
                    if (holdsThree(f.extent, a.extent, b.extent, c.extent)) return true;
    return false;
}

// Counts the base unit's sides on g, not a composite's grid extents.
int32_t D::fitCountOn(Xz g) const { return twoBlockCount(g.x, g.z, baseLength(), baseWidth()); }

int32_t D::bestFitCount(const D& e) const {
    int32_t best = 0;
    // The best count of e over this record's allowed orientations, or 0 when fpList is empty.
    for (const FootprintItem& f : fpList) best = std::max(best, e.fitCountOn(extentIn(f.orient)));
    return best;
}

// Uses fp[0] whatever orientations are allowed.
int32_t D::countOnFloor(Xz floor) const { return twoBlockCount(floor.x, floor.z, fp[0].x, fp[0].z); }

Rect4 placedFootprintRect(const PlacedFootprint& p) {
    const Xz e = theDMaster.get(p.jd()).extentIn(p.orient);
    return Rect4(p.x, p.z, p.x + e.x, p.z + e.z);
}

// Bits 0–15 hold l, 16–31 w, 32–33 the key orientations, 34 whether pitch is nonzero, and 35–36
// the allowed orientations. Only pitch != 0 is kept, so any two nonzero pitches share a key.
uint64_t plainFootprintKey(int16_t l, int16_t w, OrientSet keyOrients, uint8_t pitch, OrientSet orients) {
    return uint64_t{static_cast<uint16_t>(l)} | uint64_t{static_cast<uint16_t>(w)} << 16 |
           uint64_t{keyOrients.hasLwh()} << 32 | uint64_t{keyOrients.hasWlh()} << 33 | uint64_t{pitch != 0} << 34 |
           uint64_t{orients.hasLwh()} << 35 | uint64_t{orients.hasWlh()} << 36;
}

DMaster::DMaster() {
    plainIndex_.reserve(8);
    compositeIndex_.reserve(8);
}

// Each record lives in a separately allocated page, so pushing a page moves no existing D. A
// reference such as base in findOrAddComposite stays valid across this call. The slot is reset to
// a default D before its jd is set.
uint32_t DMaster::addBlank() {
    if (count_ == capacity_) {
        pages_.push_back(std::make_unique<D[]>(kPageSize));
        capacity_ += kPageSize;
    }
    const uint32_t jd = nextJd_;
    at(jd) = D();
    at(jd).jd = jd;
    ++count_;
    ++nextJd_;
    return jd;
}

uint32_t DMaster::findOrAddPlain(int16_t l, int16_t w, OrientSet keyOrients, uint8_t pitch, OrientSet orients) {
    const uint64_t key = plainFootprintKey(l, w, keyOrients, pitch, orients);
    if (auto it = plainIndex_.find(key); it != plainIndex_.end()) return it->second;
    const uint32_t jd = addBlank();
    D& d = at(jd);
    d.l = l;
    d.w = w;
    d.keyOrients = keyOrients;
    d.qPitchException = pitch;
    d.orients = orients;
    d.fp = {Xz(l, w), Xz(w, l)};
    d.fpList = itemsOf(d.fp, orients);
    d.area = int32_t{l} * w;
    // E.g. 1200 x 800 has ratio 1.5, so the margin is (200, 100) and inner is (1000, 700); 1000 x
    // 1000 gets (100, 100). inner is computed either way, from whatever margin the record holds.
    if (footprintMarginsWanted()) {
        const double ratio = static_cast<double>(l) / static_cast<double>(w);
        d.margin = Xz(ratio > 1.2 ? 200 : 100, 100);
    }
    d.inner = Xz(l - d.margin.x, w - d.margin.z);
    // The stops are seeded only from allowed extents: x stops from their x sides and z stops from
    // their z sides.
    if (footprintQuantsWanted()) {
        std::vector<int16_t> xs, zs;
        for (const FootprintItem& item : d.fpList) {
            xs.push_back(item.extent.x);
            zs.push_back(item.extent.z);
        }
        d.quantX = Quant::fromSeeds(xs, kQuantCapX);
        d.quantZ = Quant::fromSeeds(zs, kQuantCapZ);
    }
    // Each plain record adds its own DD entry, while a composite takes its base's jdd.
    d.jdd = static_cast<uint32_t>(theDDMaster.add(jd));
    plainIndex_.emplace(key, jd);
    return jd;
}

uint32_t DMaster::findOrAdd(const OrientedFootprint& fp) {
    // The footprint's orients serve as both the key orientations and the allowed set.
    return findOrAddPlain(fp.l, fp.w, fp.orients, fp.qPitchException, fp.orients);
}

uint32_t DMaster::findOrAddComposite(uint64_t key, uint32_t jdBase, uint32_t nlw, OrientSet orients) {
    if (auto it = compositeIndex_.find(key); it != compositeIndex_.end()) return it->second;
    const D& base = get(jdBase);
    const int64_t c = theSettings.clearance.xClearance.value;
    // In 64 bits: a grid may count up to 511 units each way, far past what
    // the 16-bit extents and the 32-bit area of a footprint hold. Such a grid
    // stands on no floor; it is refused before anything is added.
    const int64_t nL = nlwos::nL(nlw);
    const int64_t nW = nlwos::nW(nlw);
    // Only orient 1's x side gains clearance between the nW rows, and a base with the pitch
    // exception three rows wide gets none. E.g. base 1200 x 800, c = 50, nL 2, nW 3, no exception:
    // along is 2450, across 2400 and g 100. So fp becomes (2450, 2400) and (2500, 2450).
    const int64_t g = (base.qPitchException && nW == 3) ? 0 : c * (nW - 1);
    const int64_t along = nL * base.l + c * (nL - 1);
    const int64_t across = nW * base.w;
    const int64_t area = nL * nW * base.area;
    const auto fits16 = [](int64_t v) { return v >= INT16_MIN && v <= INT16_MAX; };
    // The check runs before addBlank, so a refused grid leaves no record and no index entry
    // behind.
    if (!fits16(along) || !fits16(across) || !fits16(across + g) || area > INT32_MAX)
        throw std::out_of_range("footprint grid " + std::to_string(nL) + " x " + std::to_string(nW) + " of " +
                                std::to_string(base.l) + " x " + std::to_string(base.w) +
                                " mm passes the largest footprint (32767 mm each way)");
    const uint32_t jd = addBlank();
    D& d = at(jd);
    d.composite = 1;
    // A composite always keys both orientations; only its allowed set varies.
    d.keyOrients = OrientSet(3);
    d.jdBase = jdBase;
    d.nlw = nlw;
    d.orients = orients;
    d.fp = {Xz(static_cast<int16_t>(along), static_cast<int16_t>(across)),
            Xz(static_cast<int16_t>(across + g), static_cast<int16_t>(along))};
    d.fpList = itemsOf(d.fp, orients);
    d.area = static_cast<int32_t>(area);
    d.jdd = base.jdd;
    compositeIndex_.emplace(key, jd);
    return jd;
}

uint32_t DMaster::gridOf(const CompositeKey& key) {
    // A 1 x 1 grid is the base itself. The word's low 20 bits go above the base jd in the key, and
    // the orient set passed on is not part of it. So later calls that differ only in orientation
    // get the record made first. Only a record added by this call joins compositeJds_.
    if (nlwos::nL(key.word) == 1 && nlwos::nW(key.word) == 1) return key.jdBase;
    const uint64_t word64 = uint64_t{key.jdBase} | uint64_t{key.word & 0xFFFFF} << 32;
    const size_t before = compositeIndex_.size();
    const uint32_t jd = findOrAddComposite(word64, key.jdBase, key.word & 0xFFFFF, nlwos::orients(key.word));
    if (compositeIndex_.size() != before) compositeJds_.insert(jd);
    return jd;
}

uint32_t DMaster::withOrientSet(const D& d, OrientSet set) {
    // Only the two low bits count. They go into bits 62 and 63 of the key, which gridOf always
    // leaves zero, so these records stay apart from gridOf's.
    set = OrientSet(set.bits & 3);
    if (!d.composite) return findOrAddPlain(d.l, d.w, d.keyOrients, d.qPitchException, set);
    const uint64_t word64 = uint64_t{d.jdBase} | uint64_t{d.nlw & 0xFFFFF} << 32 | uint64_t{set.hasLwh()} << 62 |
                            uint64_t{set.hasWlh()} << 63;
    return findOrAddComposite(word64, d.jdBase, d.nlw, set);
}

// Also lists the jd among the E footprints that footprintList returns.
uint32_t DMaster::internForE(const OrientedFootprint& fp) {
    const uint32_t jd = findOrAdd(fp);
    eJds_.insert(jd);
    return jd;
}

// T and Eq footprints are interned with pitch 0, and their sets stay out of footprintList.
uint32_t DMaster::internForT(int16_t l, int16_t w, OrientSet set) {
    const uint32_t jd = findOrAdd(OrientedFootprint(l, w, set, 0));
    tJds_.insert(jd);
    return jd;
}

uint32_t DMaster::internForEq(int16_t l, int16_t w, OrientSet set) {
    const uint32_t jd = findOrAdd(OrientedFootprint(l, w, set, 0));
    eqJds_.insert(jd);
    return jd;
}

// Composites made through gridOf come first, then E footprints, each in its own set's iteration
// order.
std::vector<uint32_t> DMaster::footprintList() const {
    std::vector<uint32_t> v(compositeJds_.begin(), compositeJds_.end());
    v.insert(v.end(), eJds_.begin(), eJds_.end());
    return v;
}

int32_t DMaster::totalArea(const JnList* jn) const {
    // A null list counts as 0. Pairs stop at the shorter of ids and counts.
    if (jn == nullptr) return 0;
    const std::vector<uint32_t>& ids = *JnList::ids(jn);
    const std::vector<int32_t>& counts = *JnList::counts(jn);
    uint32_t sum = 0;  // wraps like the 32-bit sum it is
    for (size_t i = 0; i < ids.size() && i < counts.size(); ++i)
        sum += static_cast<uint32_t>(get(ids[i]).area) * static_cast<uint32_t>(counts[i]);
    return static_cast<int32_t>(sum);
}

std::vector<int32_t> DMaster::totalAreas(const std::vector<const JnList*>& lists) const {
    std::vector<int32_t> areas;
    areas.reserve(lists.size());
    for (const JnList* jn : lists) areas.push_back(totalArea(jn));
    return areas;
}

void DMaster::sortByArea(std::vector<const JnList*>& lists) const {
    std::vector<std::pair<int32_t, const JnList*>> keyed;
    keyed.reserve(lists.size());
    for (const JnList* jn : lists) keyed.emplace_back(totalArea(jn), jn);
    // Sorts by ascending total area. Equal areas fall back to serial, with a null list taken as
    // serial 0, and stable_sort keeps the input order for full ties.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        if (a.first != b.first) return a.first < b.first;
        const uint64_t sa = a.second ? a.second->serial : 0;
        const uint64_t sb = b.second ? b.second->serial : 0;
        return sa < sb;
    });
    for (size_t i = 0; i < lists.size(); ++i) lists[i] = keyed[i].second;
}

// Returns the position of an entry that wins against every other, or -1. The sweep drops losers:
// code 0 kills the later entry, 2 the current one, and a tie or a mutual miss kills both. The
// first survivor must then get 0 against each entry; any other code returns -1 at once, with no
// later candidate tried. An empty list gives -1 and a single entry gives 0.
int32_t DMaster::dominantIndex(const std::vector<uint32_t>& ids) const {
    const size_t n = ids.size();
    std::vector<uint8_t> alive(n, 1);
    for (size_t r = 0; r < n; ++r) {
        if (!alive[r]) continue;
        const D& dr = get(ids[r]);
        for (size_t i = r + 1; i < n && alive[r]; ++i) {
            if (!alive[i]) continue;
            switch (dr.compareFootprints(ids[i])) {
                case 0: alive[i] = 0; break;
                case 2: alive[r] = 0; break;
                default:
                    alive[i] = 0;
                    alive[r] = 0;
                    break;
            }
        }
        if (!alive[r]) continue;
        for (size_t j = 0; j < n; ++j)
            if (j != r && dr.compareFootprints(ids[j]) != 0) return -1;
        return static_cast<int32_t>(r);
    }
    return -1;
}

const std::vector<uint32_t>* DMaster::dominanceChain(const std::vector<uint32_t>* seq) {
    const uint64_t serial = internSerial(seq);
    if (auto it = dominanceChainMemo_.find(serial); it != dominanceChainMemo_.end()) return it->second;
    // The memo holds k + 1 for a dominant index k and -1 for none, so 0 marks an entry just
    // created by operator[].
    int32_t& stored = dominantIndexMemo_[serial];
    if (stored == 0) {
        const int32_t k = dominantIndex(*seq);
        stored = k < 0 ? -1 : k + 1;
    }
    const std::vector<uint32_t>* result = kEmptyIds;
    if (stored > 0) {
        const uint32_t k = static_cast<uint32_t>(stored - 1);
        // The chain starts with the dominant's position in seq. The rest is then peeled by
        // repeated dominantIndex until nothing dominates, and each pick is mapped back to its
        // first position in seq by value. E.g. seq [a, b, c] where b dominates, then c beats a,
        // then a stands alone: the chain is [1, 2, 0]. With no dominant at all, the memo stores
        // kEmptyIds.
        std::vector<uint32_t> chain{k};
        std::vector<uint32_t> rest = *seq;
        rest.erase(rest.begin() + k);
        std::vector<uint32_t> noted;
        for (int32_t m; (m = dominantIndex(rest)) >= 0;) {
            noted.push_back(rest[static_cast<size_t>(m)]);
            rest.erase(rest.begin() + m);
        }
        for (uint32_t jd : noted)
            chain.push_back(static_cast<uint32_t>(std::find(seq->begin(), seq->end(), jd) - seq->begin()));
        result = gic(chain);
    }
    dominanceChainMemo_.emplace(serial, result);
    return result;
}

int32_t DMaster::memBytes() const {
    // An estimate from fixed per-entry byte counts, not measured sizes: 160 per record, 8 per
    // page, 12 and 16 per memo entry and 8 per plain key. Each cache adds its per-entry size, 8
    // per unit of capacity and 4 per stored word.
    int64_t bytes = 160 * static_cast<int64_t>(count_) + 8 * static_cast<int64_t>(pages_.size());
    bytes += 12 * static_cast<int64_t>(dominantIndexMemo_.size()) + 16 * static_cast<int64_t>(dominanceChainMemo_.size());
    bytes += 8 * static_cast<int64_t>(plainIndex_.size());
    const auto cacheBytes = [](const auto& cache, int64_t perEntry) {
        int64_t b = perEntry * static_cast<int64_t>(cache.size()) + 8 * static_cast<int64_t>(cache.capacity());
        for (const auto& [key, words] : cache) b += 4 * static_cast<int64_t>(words.size());
        return b;
    };
    bytes += cacheBytes(nlwOsCaches.all, 44) + cacheBytes(nlwOsCaches.pareto, 44) + cacheBytes(nlwOsCaches.max, 48);
    // Counted in 64 bits; a figure past the 32-bit range is held at its top, never wrapped negative.
    return static_cast<int32_t>(std::min<int64_t>(bytes, INT32_MAX));
}

void DMaster::reset() {
    // The epoch advances and every page is freed, so every earlier jd and D reference is void.
    // Numbering restarts at 0.
    ++resetEpoch_;
    pages_.clear();
    count_ = 0;
    capacity_ = 0;
    nextJd_ = 0;
    eJds_.clear();
    compositeJds_.clear();
    tJds_.clear();
    eqJds_.clear();
    plainIndex_.clear();
    compositeIndex_.clear();
    esOnFootprint_.clear();
    dominantIndexMemo_.clear();
    dominanceChainMemo_.clear();
    nlwOsCaches.clear();
}
