/*
 * Builds and caches the seed rows that may start a floor at the nose, one library per container
 * specification. A mutex-guarded process-wide registry hands out the libraries by jCtrSpec and
 * rebuilds one whose geometry has changed. Seed lists are filled on first request: the make
 * functions push through addSeed, then SeedList::finish sorts the seeds and fixes their addresses.
 * rowSeeds joins the single and pair lists of an interned jd list and caches the result in sets_.
 * setRowSeeds can replace that result with given seeds.
 */
#include "solver/rows/nose_library.h"

#include <algorithm>
#include <mutex>

#include "config/settings.h"
#include "core/intern.h"
#include "solver/stacks/d_master.h"

namespace {

int16_t gap() { return theSettings.clearance.xClearance.value; }

// The sum wraps to 16 bits like the other coordinates.
int16_t sum16(int a, int b) { return static_cast<int16_t>(a + b); }

// Unit area over the area of the floor front the row leaves.
float densityOf(int32_t unitArea, const Profile& profile) {
    return static_cast<float>(unitArea) / static_cast<float>(Profile::area(profile));
}

// Marks the first unit, and the last one too when both ends touch a casting.
void markCornerUnits(std::vector<RowUnit>& units, bool bothEnds) {
    if (units.empty()) return;
    units.front().kind = kCornerUnit;
    if (bothEnds) units.back().kind = kCornerUnit;
}

// The units of first come before those of second, both at z 0 and y 0.
std::vector<RowUnit> unitsOfTwo(const DV& first, int16_t x0, const DV& second, int16_t x1) {
    std::vector<RowUnit> units = first.unitsAt(Xzy(x0, 0, 0));
    const std::vector<RowUnit> more = second.unitsAt(Xzy(x1, 0, 0));
    units.insert(units.end(), more.begin(), more.end());
    return units;
}

// Each library sits behind a unique_ptr so that of can replace it in its slot; replacing it
// destroys the old one with all its seeds.
struct Libraries {
    std::mutex mutex;
    std::map<int32_t, std::unique_ptr<NoseLibrary>> byIndex;
};

Libraries& theLibraries() {
    // Never deleted, so the registry is not destroyed at process exit.
    static Libraries* libraries = new Libraries();  // lives until process exit
    return *libraries;
}

}  // namespace

// The seeds are shrunk before their addresses are taken. After this no seed may be added or moved,
// or byDensity would point at freed storage. done stops any later rebuild.
void SeedList::finish() {
    std::stable_sort(seeds.begin(), seeds.end(),
                     [](const LkNSeed& a, const LkNSeed& b) { return a.density > b.density; });
    seeds.shrink_to_fit();
    byDensity.clear();
    byDensity.reserve(seeds.size());
    for (const LkNSeed& s : seeds) byDensity.push_back(&s);
    done = 1;
}

// Interned lists are ordered by their intern serial rather than by address, so the order of sets_
// does not depend on where the lists live.
bool NoseLibrary::BySerial::operator()(const std::vector<uint32_t>* a, const std::vector<uint32_t>* b) const {
    return internSerial(a) < internSerial(b);
}

// The fallback has no units and density 0; its profile is a flat band lx wide and dzNoseZone deep.
NoseLibrary::NoseLibrary(const CtrSpec& spec) : spec_(spec) {
    fallback_.tag = JwList::empty();
    fallback_.profile = Profile::fromBorder(L2kBorder::flat(spec.lx, spec.dzNoseZone));
}

// operator[] makes an empty slot on first use. A replaced library invalidates every reference and
// seed address that earlier calls returned for it.
NoseLibrary& NoseLibrary::of(const CtrSpec& spec) {
    Libraries& libs = theLibraries();
    std::lock_guard<std::mutex> lock(libs.mutex);
    std::unique_ptr<NoseLibrary>& slot = libs.byIndex[spec.jCtrSpec];
    if (!slot || !slot->spec_.sameGeometry(spec)) slot = std::make_unique<NoseLibrary>(spec);
    return *slot;
}

void NoseLibrary::clearAll() {
    Libraries& libs = theLibraries();
    std::lock_guard<std::mutex> lock(libs.mutex);
    libs.byIndex.clear();
}

// The far edge of each unit is its x plus the footprint x of its D in its orientation; one edge
// past lx drops the whole seed.
void NoseLibrary::addSeed(SeedList& list, LkNSeed seed) const {
    for (const RowUnit& u : seed.units)
        if (u.unit.x + theDMaster.get(u.unit.jd).fpX(u.unit.orient) > spec_.lx) return;
    list.seeds.push_back(std::move(seed));
}

// Walks the candidates from last to first and stops at the first row shorter than minRow. A row
// that fits between the castings (w <= lx - 2 dx) is set off by dx with no nose units. A longer
// one starts at x 0 with its corner units marked. With lx 100 and dx 5: w 88 is set off, w 93
// touches one casting (nose 1), and w 97 touches both (nose 2 when count > 1).
void NoseLibrary::makeSingleSeeds(uint32_t jd, SeedList& list) const {
    const int16_t lx = spec_.lx;
    const int16_t dx = spec_.dxCorner;
    const std::vector<DV> candidates = DV::candidatesFor(jd, lx, kMaxRowCount);
    for (auto it = candidates.rbegin(); it != candidates.rend(); ++it) {
        const DV& dv = *it;
        const int16_t w = dv.rowLength();
        if (w < minRow()) break;
        LkNSeed seed;
        seed.profile = Profile::fromBorder(L2kBorder::flat(lx, dv.depth()));
        seed.density = static_cast<float>(dv.area()) / static_cast<float>(int32_t{lx} * dv.depth());
        if (w <= lx - 2 * dx) {
            seed.units = dv.unitsAt(Xzy(dx, 0, 0));
            seed.tag = JwList::ofPair(makeCountWord(jd, dv.count, 0));
        } else {
            seed.units = dv.unitsAt(Xzy(0, 0, 0));
            const bool bothEnds = w > lx - dx;
            markCornerUnits(seed.units, bothEnds);
            const int nose = bothEnds && dv.count > 1 ? 2 : 1;
            seed.tag = JwList::ofPair(makeCountWord(jd, dv.count, nose));
        }
        addSeed(list, std::move(seed));
    }
}

// Needs both floor orientations of the D and positive base sides. For each m from min(k0 - 1,
// kMaxRowCount) down to 1, m units in orientation 1 come first. They are followed by as many
// orientation-0 units u as the rest of the width takes by base length. The pair is skipped when u
// is out of 1..kMaxRowCount or the base lengths fall short of minRow.
void NoseLibrary::makeMixedSeeds(uint32_t jd, SeedList& list) const {
    const D& d = theDMaster.get(jd);
    if (!d.orients.has(0) || !d.orients.has(1)) return;
    const int16_t lx = spec_.lx;
    const int16_t dx = spec_.dxCorner;
    const int l = d.baseLength();
    const int w = d.baseWidth();
    if (l <= 0 || w <= 0) return;
    const int k0 = lx / w;
    for (int m = std::min(k0 - 1, kMaxRowCount); m >= 1; --m) {
        const DV o(jd, 1, m);
        const int u = (lx - o.rowLength()) / l;
        if (u <= 0 || u > kMaxRowCount) continue;
        if (l * u + w * m < minRow()) continue;
        const DV f(jd, 0, u);
        const int16_t v = o.rowLength();
        const int16_t c = sum16(v, f.rowLength());
        LkNSeed seed;
        int nose = 0;
        if (c > lx - 2 * dx) {
            // The profile's first band is the orientation-1 part, v wide. The dent spans the whole
            // remaining lx - v, whatever the length of the orientation-0 part.
            seed.profile = Profile::fromBorder(L2kBorder{v, o.depth(), static_cast<int16_t>(lx - v), f.depth()});
            seed.units = unitsOfTwo(o, 0, f, sum16(v, gap()));
            const bool bothEnds = c > lx - dx;
            markCornerUnits(seed.units, bothEnds);
            nose = bothEnds ? 2 : 1;
        } else {
            seed.profile = Profile::fromBorder(
                L2kBorder{sum16(v, dx), o.depth(), static_cast<int16_t>(lx - dx - v), f.depth()});
            seed.units = unitsOfTwo(o, dx, f, sum16(sum16(v, gap()), dx));
        }
        // A single count word carries all u + m units of the one D, with the nose count of the
        // layout chosen above.
        seed.tag = JwList::ofPair(makeCountWord(jd, u + m, nose));
        seed.density = densityOf((u + m) * d.area, seed.profile);
        addSeed(list, std::move(seed));
    }
}

// Every candidate of jd1 is tried against every candidate of jd2 whose joint length lies in
// minRow..lx. The deeper DV goes first (a on equal depth) and forms the protruding band. Touching
// a casting gives the first DV one nose unit and the second one only when both ends touch.
// Otherwise both are set off by dx with none.
void NoseLibrary::makePairSeeds(uint32_t jd1, uint32_t jd2, SeedList& list) const {
    const int16_t lx = spec_.lx;
    const int16_t dx = spec_.dxCorner;
    const std::vector<DV> as = DV::candidatesFor(jd1, lx, kMaxRowCount);
    const std::vector<DV> bs = DV::candidatesFor(jd2, lx, kMaxRowCount);
    for (const DV& a : as) {
        for (const DV& b : bs) {
            const int16_t s = sum16(a.rowLength(), b.rowLength());
            if (s < minRow() || s > lx) continue;
            const bool aFirst = a.depth() >= b.depth();
            const DV& p = aFirst ? a : b;
            const DV& q = aFirst ? b : a;
            const int16_t w = p.rowLength();
            LkNSeed seed;
            if (s > lx - 2 * dx) {
                seed.profile = Profile::fromBorder(L2kBorder{w, p.depth(), static_cast<int16_t>(lx - w), q.depth()});
                seed.units = unitsOfTwo(p, 0, q, sum16(w, gap()));
                const bool bothEnds = s > lx - dx;
                markCornerUnits(seed.units, bothEnds);
                seed.tag = JwList::ofTwo(makeCountWord(p.jd, p.count, 1),
                                         makeCountWord(q.jd, q.count, bothEnds ? 1 : 0));
            } else {
                seed.profile = Profile::fromBorder(
                    L2kBorder{sum16(w, dx), p.depth(), static_cast<int16_t>(lx - dx - w), q.depth()});
                seed.units = unitsOfTwo(p, dx, q, sum16(sum16(w, gap()), dx));
                seed.tag = JwList::ofTwo(makeCountWord(p.jd, p.count, 0), makeCountWord(q.jd, q.count, 0));
            }
            seed.density = densityOf(p.area() + q.area(), seed.profile);
            addSeed(list, std::move(seed));
        }
    }
}

// operator[] makes the empty list on first request. Single and mixed seeds share one list, sorted
// together by finish.
const std::vector<const LkNSeed*>& NoseLibrary::singleSeeds(uint32_t jd) {
    SeedList& list = single_[jd];
    if (!list.done) {
        makeSingleSeeds(jd, list);
        makeMixedSeeds(jd, list);
        list.finish();
    }
    return list.byDensity;
}

// The key keeps the order of its pair, so (a, b) and (b, a) are cooked as separate lists.
const std::vector<const LkNSeed*>& NoseLibrary::pairSeeds(uint32_t jd1, uint32_t jd2) {
    SeedList& list = pair_[{jd1, jd2}];
    if (!list.done) {
        makePairSeeds(jd1, jd2, list);
        list.finish();
    }
    return list.byDensity;
}

// Seeds are copied into the deque, whose emplace_back leaves earlier addresses in place. Seeds
// given in an earlier call for the same list stay in given_ but are no longer listed.
void NoseLibrary::setRowSeeds(const std::vector<uint32_t>* jds, const std::vector<LkNSeed>& seeds) {
    std::vector<const LkNSeed*>& entry = sets_[jds];
    entry.clear();
    for (const LkNSeed& seed : seeds) entry.push_back(&given_.emplace_back(seed));
}

// A non-empty entry is returned as cached. The fallback below keeps any finished entry non-empty,
// so the cooking runs once per list unless setRowSeeds was given no seeds.
const std::vector<const LkNSeed*>& NoseLibrary::rowSeeds(const std::vector<uint32_t>* jds) {
    std::vector<const LkNSeed*>& entry = sets_[jds];
    if (!entry.empty()) return entry;
    for (uint32_t jd : *jds) {
        const std::vector<const LkNSeed*>& s = singleSeeds(jd);
        entry.insert(entry.end(), s.begin(), s.end());
    }
    for (size_t i = 0; i < jds->size(); ++i)
        for (size_t j = i + 1; j < jds->size(); ++j) {
            const std::vector<const LkNSeed*>& s = pairSeeds((*jds)[i], (*jds)[j]);
            entry.insert(entry.end(), s.begin(), s.end());
        }
    // Equal densities keep their merged order: the singles in the list's jd order, then the pairs
    // in (i, j) order.
    std::stable_sort(entry.begin(), entry.end(),
                     [](const LkNSeed* a, const LkNSeed* b) { return a->density > b->density; });
    if (entry.empty()) entry.push_back(&fallback_);
    return entry;
}
