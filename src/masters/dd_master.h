#pragma once
// The nested footprint master: which footprints (D entries of theDMaster)
// share the floor of a larger one. An entry is an outer footprint with zero,
// one or two inner footprints standing on it side by side; every D owns the
// plain entry of itself alone. Ids are positions, handed out by
// theDDIdCounter, and stay valid until clear(). Main thread only.
#include <cstddef>
#include <cstdint>
#include <vector>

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
    // The entry of an id; past the end raises std::out_of_range "invalid
    // vector subscript".
    const DDEntry& get(int32_t id) const;
    size_t size() const { return entries_.size(); }
    // Destroys the entries (keeping room for 40000) and restarts the ids at 0.
    void clear();

private:
    std::vector<DDEntry> entries_;
};

extern DDMaster theDDMaster;
extern int32_t theDDIdCounter;
