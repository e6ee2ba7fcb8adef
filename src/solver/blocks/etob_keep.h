#pragma once
// The candidate keeper of one E-to-B cook. The search offers every complete
// arrangement (Br) it finds; the keeper holds at most `capacity` of them,
// none at least as good as another held one (c is at least as good as e when
// area(c) <= area(e) and c's footprint multiset dnc lies within e's),
// prefers small total footprint area (DMaster::totalArea of the dnc) and
// gives the search a bound to prune partial arrangements against: once the
// keeper has been full, bound is the largest area held.
//
// Entries are vacated only by a replacement (slot -1) and reused by the next
// placement before the vector grows. finalList yields the live candidates by
// area, then by slot. Main thread only; capacity is small, so every offer
// scans all entries.
#include <cstdint>
#include <vector>

#include "solver/blocks/br.h"

class EtoBKeep {
public:
    struct Entry {
        Br br;
        int8_t slot = -1;  // the entry's own index; -1 when vacated
    };

    explicit EtoBKeep(uint8_t capacity);

    // The slot that now holds c, or -1 when c is rejected.
    int32_t offer(const Br& c);
    int32_t place(const Br& c);
    int32_t replace(size_t e, const Br& c);
    void findWorst();
    // Drops the vacated entries and returns the live ones by area, then slot.
    std::vector<Br> finalList();

    static int32_t area(const Br& c);

    const std::vector<Entry>& entries() const { return entries_; }
    bool boundValid() const { return boundValid_; }
    int32_t bound() const { return bound_; }
    int32_t minArea() const { return minArea_; }
    int32_t maxArea() const { return maxArea_; }
    uint8_t live() const { return live_; }
    uint8_t count() const { return count_; }
    uint8_t worst() const { return worst_; }

private:
    void boundIfFull();

    uint8_t capacity_;
    std::vector<Entry> entries_;
    uint8_t count_ = 0;
    uint8_t live_ = 0;
    int32_t minArea_ = 0;
    int32_t maxArea_ = 0;
    uint8_t worst_ = 0;
    int32_t bound_ = 0;
    bool boundValid_ = false;
};
