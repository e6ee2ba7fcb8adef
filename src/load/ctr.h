#pragma once
// The container of one load: which container specification it uses (an
// index into theCtrSpecMaster), its weight limits, an optional nose obstacle
// and the capacities derived from them: usable length, floor area, volume,
// the rated volume of the fill rates and the K7 seed handle of its empty
// floor, from which the solvers start.
//
// A plain value, copied freely (loads, order cuts, placement levels and
// snapshots keep copies). Main thread only.
//
// Lifetime of the derived fields: they are valid after each derive (run by
// the constructors, setSpec, setDent and read) and go stale when the weight
// cap, the weight or height override or the targets change without one
// (those setters do not derive). k7Seed is a handle into the K7 tables and
// lives until they are reset; whoever restores a stored container after
// such a reset calls refreshK7Seed.
//
// The container row of a load's data sheet (columns from 0; column 0 is not
// this record's):
//   1 jCtrSpec (unsigned)          4..11 the obstacle's eight cells
//   2 weightLimit, grams                 (CtrDent::read / write), read only
//   3 qDent ("YES"/"NO")                 when column 3 says yes, always written
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "core/geometry.h"
#include "core/length.h"
#include "core/vol_wt.h"
#include "load/ctr_dent.h"
#include "solver/rows/profile.h"

class Exl;
struct CtrSpec;
struct JnMap;

struct Ctr {
    static constexpr int32_t kDefaultWeight = 26000000;  // grams (26 t)

    int32_t jCtrSpec = -1;  // index in the container specifications; -1 none
    uint8_t qDent = 0;      // 1: the nose obstacle applies
    CtrDent dent;
    int32_t weightLimit = kDefaultWeight;   // the container's own limit, grams
    int32_t weightCap = kDefaultWeight;     // the route's weight cap, grams
    std::optional<int32_t> weightOverride;  // replaces the limit rule when present
    std::optional<int16_t> heightOverride;  // replaces the specification's usable height
    // Derived from the specification and the obstacle.
    uint32_t k7Seed = 0;       // K7 handle of the empty-floor seed
    uint8_t profileSide = 0;   // side byte of the floor profile key
    int16_t usableLength = 0;  // mm
    int32_t floorArea = 0;     // usable floor less the obstacle, mm²
    int64_t volume = 0;        // floorArea × usable height, mm³
    VolWt targets;             // shipment request targets of the container
    int64_t ratedVolume = 0;   // nominal volume scaled for the obstacle, mm³

    // The blank container: no specification, no obstacle, both weight
    // limits 26 t, nothing derived.
    Ctr() = default;
    // A container of specification jCtrSpec with its own weight limit (grams)
    // and the target volume (mm³), derived. Throws std::out_of_range when
    // the index names no specification.
    Ctr(int32_t jCtrSpec, int32_t weightLimit, int64_t targetVolume);
    // The same with both targets given; the derivation then sets the target
    // weight.
    Ctr(int32_t jCtrSpec, int32_t weightLimit, const VolWt& targets);

    // Recomputes every derived field from the specification, the obstacle
    // and the weight limits:
    //   border   the obstacle's when qDent is set, else all zero; side 1
    //            when qDent and qDentAtRight are both set
    //   key      profileKey(border, side, W, x clearance); profileSide its
    //            side byte; k7Seed the seed of (jCtrSpec, nose first, key)
    //   floor    W × L less the obstacle's area (dentW·dentZ +
    //            protrudeZ·protrudeW); volume = H × floorArea
    //   targets  weight = effectiveWeightLimit / 100 × 95 for the accounts
    //            quav, lemo and dape, else 0
    //   rated    the container row's vol without obstacle; with one, vol ×
    //            E / row lz with E = L - protrudeZ + (protrudeZ - dentZ) ×
    //            (W - dentW) / W (16 bits); a width of 0 gives back nothing
    //            and a row length of 0 rates 0
    // A specification made without a container row rates its own usable
    // volume and length. Throws std::out_of_range when jCtrSpec names no
    // specification; nothing changes then.
    void derive();

    // jCtrSpec = j, protrudeW = the usable width of j less dentW (with or
    // without qDent), then derive. Throws std::out_of_range for an index
    // outside the specifications and changes nothing.
    void setSpec(int32_t j);
    // The flag, the four border fields, qDentAtRight, qDentExtra = 0 and the
    // weight deduction; then derive.
    void setDent(bool on, const L2kBorder& border, bool atRight, int32_t weightDeduction);
    // These four do not derive.
    void setWeightCap(int32_t grams) { weightCap = grams; }
    void setWeightOverride(int32_t grams) { weightOverride = grams; }
    void setHeightOverride(int16_t mm) { heightOverride = mm; }
    void setTargets(const VolWt& t) { targets = t; }

    // The weight limit in force, grams: the override when present, else the
    // smaller of weightLimit and weightCap, less the obstacle's deduction
    // while qDent is set.
    int32_t effectiveWeightLimit() const;
    // The height override when present, else the given default (callers pass
    // the specification's usable height).
    int32_t heightLimit(uint16_t byDefault) const { return heightOverride ? *heightOverride : byDefault; }
    // (volume, effectiveWeightLimit).
    VolWt capacity() const { return VolWt(volume, effectiveWeightLimit()); }
    // The specification jCtrSpec; throws std::out_of_range when it names none.
    const CtrSpec& spec() const;
    uint16_t specHeight() const;
    // The specification's height limits: under the nose fittings, the
    // middle, the door opening.
    std::array<Len, 3> doorLimits() const;
    // The obstacle's border while qDent is set, else all zero.
    L2kBorder dentBorder() const;
    // CtrDent::obstacles while qDent is set, else empty; fresh ids per call.
    std::map<uint32_t, Rect4> obstacleMap() const;
    // The step from the empty floor to the full floor of the specification:
    // the profile key of L2kBorder::flat(W, L) with side 0 and the x
    // clearance; frames 0, area gain the full floor's area.
    ProfileStep floorStep() const;
    // The same step under the floor planner's name.
    ProfileStep boundaryStep() const { return floorStep(); }
    // Recomputes profileSide and k7Seed only, in the K7 tables as they are
    // now, and returns the handle.
    uint32_t refreshK7Seed();

    // Equal specification, equal effectiveWeightLimit, height overrides that
    // agree (both absent or equal), equal qDent and, while qDent is set,
    // equal obstacles (CtrDent::operator==).
    bool operator==(const Ctr& other) const;

    // Reads the container row and derives. A specification index that is
    // not below the number of specifications is a legacy container-space
    // index: the block records of the same sheet (count in column 0 of row
    // 1, records from row 2, each record's first row giving the width in
    // column 2, the length in column 3 and its further row count in column 5,
    // else 4) give the largest width and length needed, and the smallest
    // specification (usable width × length, first on a tie) that holds both
    // takes its place, logged to the debug log. A record whose row count is
    // not 1 to 3 ends the scan without a remap. When the index is still out
    // of range, throws std::out_of_range naming it, and the container stays
    // as it was. Columns 4 to 11 are read only when column 3 says yes; else
    // the obstacle keeps what it held.
    void read(const Exl& sheet, int32_t row);
    // Writes columns 1 to 11 from the fields (the obstacle also when qDent is
    // clear); derives nothing.
    void write(Exl& sheet, int32_t row) const;

    // Makes this the container the K7 caches serve: after latching the K7
    // mode, a new spec index, nose obstacle shape or weight limit resets the
    // K7 caches; the container is then kept as theCtrTemplate.
    void use_CtrCap_k7();

    // The flatten's view of the obstacle (the floor the LkN oracle keeps
    // clear): its two bands side by side across x = 0 to their total width,
    // each filled from the nose to its own depth and under a fresh block id,
    // the first band (protrudeW) at x = 0, or at the far end with
    // qDentAtRight, as the floor's profile key lays them; empty without an
    // obstacle. Bands of no width or depth are left out.
    std::map<uint32_t, Rect4> dentRects() const;

    // The floor length of the first n E lists (je -> units per section; n -1
    // all of them) on the container: the K7 handle of those lists from the
    // container's seed, its minimum floor length, 30000 when it has no
    // solution (orders/transitions/fork_evaluate.cpp).
    static int16_t floorLength(const Ctr& c, const std::vector<JnMap>& eLists, int32_t n);
};

// The container the K7 caches were last used for; blank at start-up.
extern Ctr theCtrTemplate;
