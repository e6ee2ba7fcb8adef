#pragma once
// Footprint types. theDMaster holds every D (the floor footprint of something
// that stands on the floor or on a stack) under its dense id, the jd, handed
// out in creation order from 0 and valid until the reset. A D is either plain
// (the l x w footprint of one unit type with the upright orientations it may
// take) or composite (a grid of nL x nW equal plain units handled as one).
//
// Floor axes: x is the first of an Xz, z the second. A D lies in orientation
// 0 (LWH: its length along x) or 1 (WLH: turned, width along x); its sets hold
// bits 0 and 1 only.
//
// Records live in pages of 4096 (page = jd >> 12, slot = jd & 0xFFF) and never
// move, so a reference to a D stays valid until the reset. The master takes
// no lock: it is used from one thread, and threads of the cook pool only read
// records while nothing is created.
#include <absl/container/flat_hash_map.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "core/geometry.h"
#include "core/orientation.h"
#include "solver/recipes/quant.h"

struct JnList;

// Longest footprint that may lie with its length along x (mm).
inline constexpr int16_t kMaxLengthAlongX = 2650;

// The identity of a plain footprint as callers describe it. The constructor
// normalises the set: a square footprint with both upright turns keeps only
// LWH; then a length over 2650 mm loses LWH (so a square longer than that
// with set 3 ends with no orientation at all).
struct OrientedFootprint {
    int16_t l = 0;
    int16_t w = 0;
    OrientSet orients;
    // Three units turned to WLH side by side along x need no x clearance.
    uint8_t qPitchException = 0;

    OrientedFootprint() = default;
    OrientedFootprint(int16_t l_, int16_t w_, OrientSet orients_, uint8_t qPitchException_ = 0);
    bool operator==(const OrientedFootprint&) const = default;
};

// The grid word of a composite footprint (NlwOs):
//   bits 0-8 nL (units along the unit's length), 9-17 nW (along its width),
//   18 the grid may lie in LWH, 19 in WLH, 20-31 zero.
namespace nlwos {
constexpr uint32_t nL(uint32_t word) { return word & 0x1FF; }
constexpr uint32_t nW(uint32_t word) { return (word >> 9) & 0x1FF; }
constexpr OrientSet orients(uint32_t word) { return OrientSet::fromUpright((word >> 18) & 1, (word >> 19) & 1); }
constexpr uint32_t make(uint32_t nL_, uint32_t nW_, OrientSet set) {
    return (nL_ & 0x1FF) | (nW_ & 0x1FF) << 9 | uint32_t{set.hasLwh()} << 18 | uint32_t{set.hasWlh()} << 19;
}
}  // namespace nlwos

// A plain footprint repeated nL x nW times.
struct CompositeKey {
    uint32_t jdBase = 0;
    uint32_t word = 0;  // NlwOs

    // The grid's orientations are those of the base's key.
    static CompositeKey of(uint32_t jdBase, uint32_t nL, uint32_t nW);
    static CompositeKey of(uint32_t jdBase, uint32_t nL, uint32_t nW, OrientSet set);
    bool operator==(const CompositeKey&) const = default;
};

// One allowed way a D lies: the orientation and its floor extent.
struct FootprintItem {
    uint8_t orient = 0;
    Xz extent;
    bool operator==(const FootprintItem&) const = default;
};

// One footprint type. A fresh page holds blank records (composite 0,
// keyOrients 3, nlw 0x40201, orients 63, all else 0) until they are written.
struct D {
    uint32_t jd = 0;
    uint8_t composite = 0;  // 0 plain, 1 composite
    int16_t l = 0;          // plain length in mm; 0 for a composite
    int16_t w = 0;          // plain width in mm; 0 for a composite
    OrientSet keyOrients{3};      // the set of the footprint it was made from; 3 for a composite
    uint8_t qPitchException = 0;  // of that footprint; 0 for a composite
    uint32_t jdBase = 0;          // the repeated plain D of a composite; 0 for a plain D
    uint32_t nlw = 0x40201;       // NlwOs of a composite; one unit for a plain D (not read)
    OrientSet orients{63};        // the orientations in which this D may lie
    int32_t area = 0;             // mm2: l x w, or nL x nW x the base's area
    std::array<Xz, 2> fp{};       // extent in orientation 0 and 1
    std::vector<FootprintItem> fpList;  // the allowed orientations, ascending
    Xz margin;  // handling margins of a plain D of an account that wants them
    Xz inner;   // (l, w) less the margins
    uint32_t jdd = 0;  // the D's own entry in theDDMaster (a composite shares its base's)
    Quant quantX;      // x stops of the allowed extents (cap 2650), when the edition wants them
    Quant quantZ;      // z stops (cap 17300)

    uint32_t baseJd() const { return composite ? jdBase : jd; }
    OrientedFootprint footprintKey() const;
    // l and w of the plain D under this one.
    int16_t baseLength() const;
    int16_t baseWidth() const;
    uint32_t nL() const { return composite ? nlwos::nL(nlw) : 1; }
    uint32_t nW() const { return composite ? nlwos::nW(nlw) : 1; }
    Xz lw() const { return Xz(l, w); }
    // Extent in orientation o; o other than 0 or 1 raises std::out_of_range
    // "invalid array<T, N> subscript".
    int16_t fpX(uint8_t o) const;
    int16_t fpZ(uint8_t o) const;
    Xz extentIn(uint8_t o) const;
    // The allowed extents in list order, each as a word x | z << 16.
    std::vector<uint32_t> fpExtents() const;
    bool qBothUpright() const { return orients.hasBothUpright(); }
    // X clearance between neighbours in a row of n units lying in o: 0 for
    // three turned units of a plain D with the pitch exception, else the
    // settings' xClearance.
    int16_t xPitchGap(uint8_t o, int n) const;
    // Whether a block of `upper` may be forked onto a block of `base` lying
    // in o (0 or 1): some allowed orientation of the upper fits within the
    // base's extent and has as many units across (z) as the base. An
    // orientation other than 0 or 1 raises std::out_of_range.
    static bool forkliftGate(const D& base, uint8_t o, const D& upper);

    // Cover tests (false when any list involved is empty; sums in 16 bits).
    // Some allowed footprint of this is at least as long and wide as some
    // allowed footprint of e.
    bool qCovers(const D& e) const;
    // 0 this larger, 1 equal, 2 the other larger, 3 incomparable.
    int compareFootprints(uint32_t otherJd) const;
    int compareFootprints(const D& other) const;
    // Twice e's area fits and two units of e (either extent of e, whatever
    // its set) stand side by side on an allowed footprint.
    bool qCoversTwo(const D& e) const;
    // p and q side by side along x or along z.
    bool qCoversPair(const D& p, const D& q) const;
    // p, q and r in one of the eight arrangements: a row along x, a row along
    // z, or a pair with the third beyond it.
    bool qCoversTriple(const D& p, const D& q, const D& r) const;
    // Units of this D's base footprint on the extent g (the better of the
    // plain grids and the two-block splits).
    int32_t fitCountOn(Xz g) const;
    // The largest fitCountOn of e over the allowed footprints of this D; 0
    // when it has none.
    int32_t bestFitCount(const D& e) const;
    // Units of this D's footprint (lying as fp[0]) on a floor, two blocks.
    int32_t countOnFloor(Xz floor) const;

    // Layer grids of this plain unit footprint (grid_counts.cpp). Each answer
    // is a list of NlwOs words: nL x nW units, nL along the unit's length, with
    // bit 18 set when the grid fits the floor l2 lying LWH (nL along x) and
    // bit 19 when it fits turned (nL along z); every grid holds at most nCap
    // units. Lists are ordered by nL, then nW. nL and nW stop at 511, the
    // most a word holds. A footprint without a positive length and width
    // (a composite) has no grid. The first three are cached in theDMaster
    // until its reset, keyed by l, w, orients, nCap and l2, and answered as
    // copies.
    // Every grid that fits.
    std::vector<uint32_t> nlwOssAll(int32_t nCap, Xz l2) const;
    // The grids of the largest count; with qEven only even counts compete
    // (empty when every count is odd).
    std::vector<uint32_t> nlwOssMax(int32_t nCap, Xz l2, bool qEven) const;
    // The grids that no other grid dominates (at least as many units both
    // ways), in the order they became undominated.
    std::vector<uint32_t> nlwOssPareto(int32_t nCap, Xz l2) const;
    // The grids of at least nMin units (nMin below 1 counts as 1); not cached.
    std::vector<uint32_t> nlwOssAtLeast(int32_t nCap, Xz l2, int32_t nMin) const;
};

// The three grid caches of theDMaster (see D::nlwOssAll).
struct NlwOsCaches {
    using Key = std::pair<uint64_t, uint64_t>;
    absl::flat_hash_map<Key, std::vector<uint32_t>> all;
    absl::flat_hash_map<Key, std::vector<uint32_t>> max;
    absl::flat_hash_map<Key, std::vector<uint32_t>> pareto;

    void clear() {
        all.clear();
        max.clear();
        pareto.clear();
    }
    size_t size() const { return all.size() + max.size() + pareto.size(); }
};

// A footprint set down at a floor position: point, base height, the
// orientation (0 or 1) and the D.
struct PlacedFootprint {
    int16_t x = 0;
    int16_t z = 0;
    int16_t y = 0;
    uint8_t orient = 0;
    uint32_t jdValue = 0;

    uint32_t jd() const { return jdValue; }
    bool operator==(const PlacedFootprint&) const = default;
};

// A placed footprint with the side tag (0, 1 or 2) of the code that built it.
struct TaggedPlacedFootprint : PlacedFootprint {
    uint8_t tag = 0;

    TaggedPlacedFootprint() = default;
    TaggedPlacedFootprint(const PlacedFootprint& p, uint8_t tag_) : PlacedFootprint(p), tag(tag_) {}
    bool operator==(const TaggedPlacedFootprint&) const = default;
};

// The floor rectangle of a placed footprint; an orientation other than 0 or
// 1 raises std::out_of_range "invalid array<T, N> subscript".
Rect4 placedFootprintRect(const PlacedFootprint& p);

class DMaster {
public:
    static constexpr uint32_t kPageBits = 12;
    static constexpr uint32_t kPageSize = 1u << kPageBits;

    DMaster();

    // The record of a jd handed out since the last reset (not checked).
    D& at(uint32_t jd) { return pages_[jd >> kPageBits][jd & (kPageSize - 1)]; }
    const D& get(uint32_t jd) const { return pages_[jd >> kPageBits][jd & (kPageSize - 1)]; }

    // The plain D of a footprint (its set is both the key's and the D's),
    // created when absent.
    uint32_t findOrAdd(const OrientedFootprint& fp);
    // The same footprint lying in another set: for a plain D the plain D of
    // (l, w, keyOrients, qPitchException) with orients = set; for a composite
    // the grid of (jdBase, nlw) keyed with the set. Created when absent.
    uint32_t withOrientSet(const D& d, OrientSet set);
    // The composite of key.jdBase repeated nL x nW, lying as bits 18-19 say;
    // the base itself for a 1 x 1 grid. Created when absent. A grid whose
    // extent passes 32767 mm either way (its area then passes 32 bits too)
    // throws std::out_of_range "footprint grid <nL> x <nW> of <l> x <w> mm
    // passes the largest footprint (32767 mm each way)" and adds nothing;
    // withOrientSet of a composite can throw the same.
    uint32_t gridOf(const CompositeKey& key);
    // findOrAdd, registering the jd as a footprint of article units.
    uint32_t internForE(const OrientedFootprint& fp);
    // findOrAdd of (l, w, set, no pitch exception), registered as the
    // footprint of an upright box type.
    uint32_t internForT(int16_t l, int16_t w, OrientSet set);
    // The same, registered by the layer memo (which passes l >= w).
    uint32_t internForEq(int16_t l, int16_t w, OrientSet set);

    // Registries, ascending.
    std::vector<uint32_t> eJds() const { return {eJds_.begin(), eJds_.end()}; }
    std::vector<uint32_t> tJds() const { return {tJds_.begin(), tJds_.end()}; }
    std::vector<uint32_t> eqJds() const { return {eqJds_.begin(), eqJds_.end()}; }
    // The composites made by gridOf, then the article-unit footprints.
    std::vector<uint32_t> footprintList() const;
    // The unit entries (je) standing on a footprint; created empty on first use.
    std::vector<uint32_t>& esOnFootprint(uint32_t jd) { return esOnFootprint_[jd]; }

    // Sum of area x count over a list's pairs (32-bit); 0 for null.
    int32_t totalArea(const JnList* jn) const;
    std::vector<int32_t> totalAreas(const std::vector<const JnList*>& lists) const;
    // Ascending total area; equal areas in creation order of the lists.
    void sortByArea(std::vector<const JnList*>& lists) const;
    // The index of the element larger than every other one, else -1.
    int32_t dominantIndex(const std::vector<uint32_t>& ids) const;
    // For an interned jd sequence: the interned indexes of its dominant
    // element, then of the dominant of the rest, and so on while one exists.
    // Memoised per sequence.
    const std::vector<uint32_t>* dominanceChain(const std::vector<uint32_t>* seq);

    // Layer grid answers by query (D::nlwOssAll and its kin); emptied by reset.
    mutable NlwOsCaches nlwOsCaches;

    uint64_t count() const { return count_; }
    uint32_t resetEpoch() const { return resetEpoch_; }
    // Size estimate for the memory report (bytes).
    int32_t memBytes() const;

    // Empties the master; the next footprint gets jd 0. The epoch counts
    // resets and is never cleared.
    void reset();

private:
    uint32_t addBlank();
    uint32_t findOrAddPlain(int16_t l, int16_t w, OrientSet keyOrients, uint8_t pitch, OrientSet orients);
    uint32_t findOrAddComposite(uint64_t key, uint32_t jdBase, uint32_t nlw, OrientSet orients);

    std::vector<std::unique_ptr<D[]>> pages_;
    uint64_t count_ = 0;
    uint64_t capacity_ = 0;
    uint32_t nextJd_ = 0;
    std::set<uint32_t> eJds_;
    std::set<uint32_t> compositeJds_;
    std::set<uint32_t> tJds_;
    std::set<uint32_t> eqJds_;
    std::map<uint64_t, int32_t> dominantIndexMemo_;  // by sequence serial: index + 1, or -1
    std::map<uint64_t, const std::vector<uint32_t>*> dominanceChainMemo_;
    absl::flat_hash_map<uint64_t, uint32_t> plainIndex_;
    absl::flat_hash_map<uint64_t, uint32_t> compositeIndex_;
    std::map<uint32_t, std::vector<uint32_t>> esOnFootprint_;
    uint32_t resetEpoch_ = 0;
};

extern DMaster theDMaster;

// The key word of a plain footprint: l and w as 16-bit values (bits 0-15 and
// 16-31), then keyOrients LWH (32) and WLH (33), the pitch exception (34) and
// orients LWH (35) and WLH (36). Every pair of 16-bit sizes has its own key.
uint64_t plainFootprintKey(int16_t l, int16_t w, OrientSet keyOrients, uint8_t pitch, OrientSet orients);
