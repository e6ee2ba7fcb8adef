#pragma once
// Oriented unit grids. An E8 is a grid block of one unit variant: nL x nW
// units side by side, nH layers high, with the turns about the vertical it
// may take. theE8Memo interns each one under its index, the je8; E8 records
// are the kind-1 stack elements (stack_element.h). Record 0 is a blank after
// every reset, so real je8 values start at 1.
//
// Memo key (64 bits): UeKey in bits 32-63, turn bit 1 in bit 28, turn bit 0
// in bit 27, the Nlwh word's low 27 bits below.
//
// Records live in pages of 4096 and never move. Main thread only.
#include <absl/container/flat_hash_map.h>

#include <cstdint>
#include <utility>

#include "core/orientation.h"
#include "solver/stacks/paged_records.h"
#include "solver/stacks/stack_element.h"
#include "solver/stacks/ue_master.h"

struct E8 {
    UeKey key = 0;
    Nlwh nlwh{1, 1, 1};  // counts only, no orientation
    // The grid's footprint (the unit's own jd for one unit per layer), nH
    // layers, and the word: height x nH, weight x count, and nL x nW times
    // the load one column still carries.
    U u{0, 0, kBlankUnitWord};

    uint32_t jue() const { return ueKeyJue(key); }
    // (je, nL x nW x nH).
    std::pair<uint32_t, int32_t> jnPair() const { return {ueKeyJe(key), nlwh.count()}; }
};

class E8Memo {
public:
    // The je8 of a grid of unit jue, its counts nlwh and turn set orient
    // (bit 0 LWH, bit 1 WLH), interned when new. A jue past the unit master
    // raises std::out_of_range "invalid vector subscript".
    uint32_t intern(uint32_t jue, Nlwh nlwh, uint8_t orient);
    // intern of an NlwOs grid word with nH layers.
    uint32_t internGrid(uint32_t jue, uint32_t nlwOs, uint16_t nH);
    const E8& at(uint32_t je8) const { return records_[je8]; }

    // Interns, for every unit entry added since the last sync, each column
    // (nH = 1 .. the tallest column of its unit type within the largest
    // usable height of the container specifications and 30 t) of every variant on each footprint the footprint master
    // knows for it: the composite grids, then the unit footprints, each in
    // ascending jd. Writes "E8Memo: N entries cooked." to standard output.
    void sync();
    // Pages for at least n records.
    void reserve(uint64_t n) { records_.reserve(n); }
    void reset();
    int64_t memBytes() const;

    uint32_t size() const { return static_cast<uint32_t>(records_.count()); }
    uint32_t generation() const { return generation_; }
    uint32_t syncedCount() const { return synced_; }

private:
    uint32_t append(UeKey key, Nlwh nlwh, uint8_t orient, uint64_t memoKey);

    PagedRecords<E8> records_;
    absl::flat_hash_map<uint64_t, uint32_t> index_;
    uint32_t nextJe8_ = 0;
    uint32_t synced_ = 0;
    uint32_t generation_ = 0;
};

extern E8Memo theE8Memo;
