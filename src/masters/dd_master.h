#pragma once
// The nested footprint master: which footprints (D entries of theDMaster)
// share the floor of a larger one. An entry is an outer footprint with zero,
// one or two inner footprints standing on it side by side; every D owns the
// plain entry of itself alone. Ids are positions, handed out by
// theDDIdCounter, and stay valid until clear(). Combinations are interned on
// demand; one that does not fit is remembered as -1. The index keeps every
// jd whole, so no two combinations share a key. Main thread only; the room
// flags are computed lazily during reads.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <tuple>
#include <vector>

#include <absl/container/flat_hash_map.h>

struct D;

struct DDEntry {
    uint32_t outer = 0;                // jd of the outer footprint
    std::vector<uint32_t> inner;       // jds of the inner footprints, ascending; empty for a plain entry
    std::vector<uint8_t> roomFlags;    // per registered footprint: it still fits beside the inner ones
    uint8_t roomForMore = 0;           // some room flag is set
};

class DDMaster {
public:
    // Appends the plain entry of a new D and returns its id.
    int32_t add(uint32_t jd);
    // The entry of an outer footprint with inner footprints (in any order):
    // the D's plain entry for none, else the id of the combination, appended
    // when it fits (one inner: the outer covers it; two: both side by side;
    // three or more never), or -1 when it does not.
    int32_t intern(uint32_t outer, std::vector<uint32_t> inner);
    int32_t internPair(uint32_t outer, uint32_t x, uint32_t y) { return intern(outer, {x, y}); }
    // The entry of an id; past the end raises std::out_of_range "invalid
    // vector subscript".
    const DDEntry& get(int32_t id) const;
    const D& outerD(int32_t id) const;
    // The outer footprint's area less the inner footprints' areas.
    int32_t freeArea(int32_t id) const;
    // The outer jd of an entry without inner footprints.
    static std::optional<uint32_t> plainD(const DDEntry& entry);
    // Whether some footprint of the D master's unit-footprint registry still
    // fits beside the inner ones; recomputed only after the registry grew.
    bool qRoomForMore(int32_t id) const;
    bool qPairRoomForMore(uint32_t outer, const std::vector<uint32_t>& inner);
    // Exactly one footprint b fits on o, and nothing of the registry fits
    // beside it.
    bool qFillsAlone(uint32_t outer, uint32_t b);
    // Footprint d fits on the entry beside its inner footprints.
    bool qFits(int32_t id, const D& d) const;
    size_t size() const { return entries_.size(); }
    // Destroys the entries (keeping room for 40000) and restarts the ids at 0.
    void clear();
    // The entry vector's bytes rounded up to a multiple of 64.
    int64_t memoryBytes() const;

private:
    using Key = std::tuple<uint32_t, uint32_t, uint32_t, uint32_t>;  // (n, outer, i0, i1)

    mutable std::vector<DDEntry> entries_;
    absl::flat_hash_map<Key, int32_t> index_;
};

extern DDMaster theDDMaster;
extern int32_t theDDIdCounter;
