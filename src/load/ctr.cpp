/*
 * Keeps a load's container as a plain value and derives its capacities. derive looks up the
 * specification, builds the floor profile key and K7 seed, then works out floor area, volume,
 * target weight and rated volume. setSpec, setDent and read each work on a copy, derive it and
 * only then assign it back, so a throw leaves *this unchanged. read may first remap a legacy
 * container-space index using the sheet's own block records.
 */
#include "load/ctr.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <string>

#include "config/account_profile.h"
#include "config/settings.h"
#include "core/debug_log.h"
#include "core/num_max.h"
#include "core/text.h"
#include "masters/ctr_master.h"
#include "masters/ctr_spec.h"
#include "masters/ctr_spec_master.h"
#include "solver/k7dpp/k7_table.h"
#include "solver/skeleton/ba_head.h"
#include "workbook/exl.h"

constinit Ctr theCtrTemplate;

namespace {

size_t specCount() { return theCtrSpecMaster.specs.size(); }

// Valid only from 0 to one below the number of loaded specifications; with none loaded, every
// index fails.
bool qSpecIndex(int32_t j) { return j >= 0 && static_cast<size_t>(j) < specCount(); }

[[noreturn]] void throwSpecOutOfRange(int32_t j) {
    throw std::out_of_range("container specification index " + std::to_string(j) + " is out of range (" +
                            std::to_string(specCount()) + " specifications)");
}

const CtrSpec& checkedSpec(int32_t j) {
    if (!qSpecIndex(j)) throwSpecOutOfRange(j);
    return theCtrSpecMaster.at(j);
}

// The K7 seed of the container's start floor and the side byte of its key.
struct SeedOf {
    uint32_t handle = 0;
    uint8_t side = 0;
};

// The side passed to profileKey is 1 only when the obstacle applies and lies at the right; the
// seed is always asked for nose first (the false argument), and the side byte kept is the key's
// flipped flag.
SeedOf seedOf(const Ctr& c, const CtrSpec& s) {
    const bool side = c.qDent != 0 && c.dent.qDentAtRight != 0;
    const ProfileKey key = profileKey(c.dentBorder(), side, s.lx, theSettings.clearance.xClearance.value);
    return SeedOf{k7Seed(static_cast<uint32_t>(c.jCtrSpec), false, key.profile), key.flipped};
}

bool qTargetWeightAccount() {
    return theAccountProfile.isQuav || theAccountProfile.isLemo || theAccountProfile.isDape;
}

// The container row's nominal volume and length; a specification made
// without a row rates its own usable volume and length.
void ratedBasis(const CtrSpec& s, int64_t& vol, int32_t& lz) {
    // A row index that is negative or past the end of the container master falls back to the
    // specification's own volume and length.
    if (s.jRow >= 0 && static_cast<size_t>(s.jRow) < theCtrMaster.rows.size()) {
        const CtrRow& row = theCtrMaster.row(s.jRow);
        vol = row.vol;
        lz = row.lz;
        return;
    }
    vol = s.volume;
    lz = s.lz;
}

// The specification a legacy shipment's container-space index stands for,
// from the block records of its sheet; the stored index when the records
// cannot tell.
int32_t legacySpaceIndex(const Exl& sheet, int32_t stored) {
    // Row 1 column 0 holds the record count; a count of zero or less keeps the stored index.
    const int32_t n = sheet.getInt(1, 0);
    if (n <= 0) return stored;
    int16_t needW = std::numeric_limits<int16_t>::min();
    int16_t needL = std::numeric_limits<int16_t>::min();
    int32_t r = 2;
    // Each record spans h + 1 rows, so r moves to the next record's first row; for example h
    // values 2 and 1 put records at rows 2, 5 and 8.
    for (int32_t k = 0; k < n; ++k) {
        needW = std::max(needW, static_cast<int16_t>(sheet.getShort(r, 2)));
        needL = std::max(needL, static_cast<int16_t>(sheet.getShort(r, 3)));
        const int32_t h = sheet.hasData(r, 5) ? sheet.getInt(r, 5) : sheet.getInt(r, 4);
        if (h < 1 || h > 3) return stored;
        r += h + 1;
    }
    int32_t best = -1;
    int64_t bound = kNumMax;
    // Keeps the smallest-area specification that is both wide and long enough; the strict < keeps
    // the first of equal areas.
    for (size_t j = 0; j < specCount(); ++j) {
        const CtrSpec& s = theCtrSpecMaster.specs[j];
        if (s.lx < needW || s.lz < needL) continue;
        const int64_t area = int64_t{s.lx} * s.lz;
        if (area < bound) {
            bound = area;
            best = static_cast<int32_t>(j);
        }
    }
    if (best < 0) return stored;
    debugLog(u"Legacy shipment container-space index remapped: " + intText(stored, false, 1) + u" -> " +
             intText(best, false, 1));
    return best;
}

}  // namespace

// The targets start with weight 0; derive then sets the weight from the account rule.
Ctr::Ctr(int32_t jCtrSpec_, int32_t weightLimit_, int64_t targetVolume)
    : jCtrSpec(jCtrSpec_), weightLimit(weightLimit_), targets(targetVolume, 0) {
    derive();
}

Ctr::Ctr(int32_t jCtrSpec_, int32_t weightLimit_, const VolWt& targets_)
    : jCtrSpec(jCtrSpec_), weightLimit(weightLimit_), targets(targets_) {
    derive();
}

void Ctr::derive() {
    const CtrSpec& s = checkedSpec(jCtrSpec);
    const SeedOf seed = seedOf(*this, s);
    const int16_t w = s.lx;
    const int16_t l = s.lz;

    profileSide = seed.side;
    k7Seed = seed.handle;
    usableLength = l;

    // A door-first seed would start and end its floor range at L.
    const bool doorFirst = ((k7Seed >> 26) & 1u) != 0;
    const uint16_t length = doorFirst ? uint16_t{0} : static_cast<uint16_t>(l);
    const int32_t floor = int32_t{w} * length;
    const int32_t taken = qDent != 0 ? dent.border().area() : 0;
    floorArea = floor - taken;
    volume = int64_t{s.ly} * floorArea;

    // Dividing first truncates the limit to whole 100 g: 26000000 gives 260000 × 95 = 24700000.
    targets.weight = qTargetWeightAccount() ? effectiveWeightLimit() / 100 * 95 : 0;

    int64_t vol = 0;
    int32_t rowLz = 0;
    ratedBasis(s, vol, rowLz);
    if (qDent == 0) {
        ratedVolume = vol;
    } else {
        // Example: W 2350, L 12000, protrudeZ 600, dentZ 200, dentW 1000 give giveBack = 400 ×
        // 1350 / 2350 = 229 and E = 11629, so ratedVolume = 11629 × vol / rowLz.
        const int32_t giveBack =
            w == 0 ? 0 : (int32_t{dent.protrudeZ} - dent.dentZ) * (int32_t{w} - dent.dentW) / w;
        const int16_t e = static_cast<int16_t>(int32_t{l} - dent.protrudeZ + giveBack);
        ratedVolume = rowLz == 0 ? 0 : int64_t{e} * vol / rowLz;
    }
}

void Ctr::setSpec(int32_t j) {
    const CtrSpec& s = checkedSpec(j);
    Ctr next = *this;
    next.jCtrSpec = j;
    // protrudeW is refitted to the new width so that protrudeW + dentW still spans it.
    next.dent.protrudeW = static_cast<int16_t>(s.lx - dent.dentW);
    next.derive();
    *this = next;
}

void Ctr::setDent(bool on, const L2kBorder& border, bool atRight, int32_t deduction) {
    Ctr next = *this;
    next.qDent = on ? 1 : 0;
    next.dent.protrudeW = border.protrudeW;
    next.dent.protrudeZ = border.protrudeZ;
    next.dent.dentW = border.dentW;
    next.dent.dentZ = border.dentZ;
    next.dent.qDentAtRight = atRight ? 1 : 0;
    next.dent.qDentExtra = 0;
    next.dent.weightDeduction = deduction;
    next.derive();
    *this = next;
}

int32_t Ctr::effectiveWeightLimit() const {
    if (weightOverride) return *weightOverride;
    // An override skips the deduction entirely; otherwise the subtraction is done in 64 bits and
    // clamped back into the int32 range.
    int64_t limit = std::min(weightLimit, weightCap);
    if (qDent != 0) limit -= dent.weightDeduction;
    limit = std::clamp<int64_t>(limit, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
    return static_cast<int32_t>(limit);
}

const CtrSpec& Ctr::spec() const { return checkedSpec(jCtrSpec); }

uint16_t Ctr::specHeight() const { return static_cast<uint16_t>(spec().ly); }

std::array<Len, 3> Ctr::doorLimits() const { return spec().heightLimits(); }

L2kBorder Ctr::dentBorder() const { return qDent != 0 ? dent.border() : L2kBorder{}; }

std::map<uint32_t, Rect4> Ctr::obstacleMap() const {
    if (qDent == 0) return {};
    return dent.obstacles();
}

ProfileStep Ctr::floorStep() const {
    const CtrSpec& s = spec();
    const ProfileKey key =
        profileKey(L2kBorder::flat(s.lx, s.lz), false, s.lx, theSettings.clearance.xClearance.value);
    return ProfileStep(Profile{}, 0, key.profile, key.flipped);
}

uint32_t Ctr::refreshK7Seed() {
    // Unlike derive, leaves every capacity field as stored.
    const SeedOf seed = seedOf(*this, spec());
    profileSide = seed.side;
    k7Seed = seed.handle;
    return k7Seed;
}

// Compares the limit in force, so containers reaching it through different weightLimit, weightCap
// or override values are equal; targets and derived fields are not compared.
bool Ctr::operator==(const Ctr& other) const {
    if (jCtrSpec != other.jCtrSpec) return false;
    if (effectiveWeightLimit() != other.effectiveWeightLimit()) return false;
    if (heightOverride != other.heightOverride) return false;
    if (qDent != other.qDent) return false;
    return qDent == 0 || dent == other.dent;
}

void Ctr::read(const Exl& sheet, int32_t row) {
    Ctr next = *this;
    const int32_t stored = sheet.getUInt(row, 1);
    next.jCtrSpec = stored;
    // Casting to unsigned also sends a negative stored index to the legacy remap.
    if (static_cast<uint32_t>(stored) >= specCount()) next.jCtrSpec = legacySpaceIndex(sheet, stored);
    if (!qSpecIndex(next.jCtrSpec)) throwSpecOutOfRange(stored);
    next.weightLimit = sheet.getInt(row, 2);
    next.qDent = sheet.getBool(row, 3) ? 1 : 0;
    if (next.qDent != 0) next.dent.read(sheet, row, 4);
    next.derive();
    *this = next;
}

void Ctr::write(Exl& sheet, int32_t row) const {
    sheet.setUInt(row, 1, static_cast<uint32_t>(jCtrSpec));
    sheet.setInt(row, 2, weightLimit);
    sheet.setYesNo(row, 3, qDent != 0);
    dent.write(sheet, row, 4);
}

std::map<uint32_t, Rect4> Ctr::dentRects() const {
    std::map<uint32_t, Rect4> out;
    if (qDent == 0) return out;
    // The first band stands at x = 0, the second beside it; an obstacle at
    // the right side wall has them the other way round, as the floor's own
    // profile key has them.
    const int16_t total = static_cast<int16_t>(dent.protrudeW + dent.dentW);
    const bool right = dent.qDentAtRight != 0;
    // Example: protrudeW 1350 and dentW 1000 at the right give the deep band x 1000..2350 and the
    // shallow band x 0..1000; at the left, x 0..1350 and 1350..2350.
    const int16_t firstX0 = right ? dent.dentW : 0;
    const int16_t secondX0 = right ? 0 : dent.protrudeW;
    if (dent.protrudeW > 0 && dent.protrudeZ > 0)
        out.emplace(nextIib(), Rect4(firstX0, 0, static_cast<int16_t>(firstX0 + dent.protrudeW), dent.protrudeZ));
    if (dent.dentW > 0 && dent.dentZ > 0)
        out.emplace(nextIib(), Rect4(secondX0, 0, right ? dent.dentW : total, dent.dentZ));
    return out;
}
