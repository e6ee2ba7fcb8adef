#pragma once
// Footprint tables of upright box types. An upright box is loaded in layers,
// so its count in a space is layers times what one layer holds on the floor.
// theDrMemo answers the floor question once per footprint: for every floor up
// to xcap x zcap (on the footprint's stop lengths), how many footprints fit
// with guillotine cuts and both turns, in how many uniform blocks, and where
// the first cut lies. Entries are only appended and are kept for the whole
// process (the global reset leaves them: they depend on sizes only).
//
// Cost of a build: rows x cols cells, each with two loops over half the stops
// of its row and column; the half below the diagonal is copied from its
// transpose. Main thread only.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "core/geometry.h"
#include "solver/recipes/quant.h"

struct DrEntry {
    Xz footprint;        // x size a, z size b of the upright footprint
    int16_t xcap = 0;    // floors up to xcap along x
    int16_t zcap = 0;    // and zcap along z; never below xcap
    Quant quant;         // stops of both floor axes: sums of a and b up to zcap
    int32_t area = 0;    // a x b
    uint32_t rows = 0;   // x stops up to xcap
    uint32_t cols = 0;   // z stops up to zcap
    // Cell (r, c) at r x cols + c: floor (stop r, stop c).
    std::vector<int32_t> countTable;
    std::vector<uint8_t> piecesTable;  // uniform blocks of the best layout
    std::vector<uint8_t> cutDirTable;  // first cut along x (0) or z (1)
    std::vector<int16_t> cutPosTable;  // stop length of the first cut; 0 for one block or none

    // Builds the tables of a footprint; a footprint with a side of 0 or less
    // holds 0 everywhere.
    DrEntry(Xz footprint, int16_t xcap, int16_t zcap);

    // The cell of a floor snapped down to stops; callers keep x within
    // 0..xcap and z within 0..zcap.
    size_t cellOf(int x, int z) const { return size_t{quant.toJ(x)} * cols + quant.toJ(z); }
    int32_t count(int x, int z) const { return countTable[cellOf(x, z)]; }
    uint8_t pieces(int x, int z) const { return piecesTable[cellOf(x, z)]; }
    // (cut direction, cut position) of the floor's cell.
    std::pair<uint8_t, int16_t> cutAt(int x, int z) const;
    // The shortest stop length along axis 1 (z, with x fixed at floor.x) or
    // axis 0 (x, with z fixed) of a floor that holds at least need
    // footprints; not found when the whole floor holds fewer or the axis is
    // neither. A need of 0 or less is held by length 0.
    std::pair<int16_t, bool> minLength(Xz floor, int axis, int32_t need) const;

private:
    int32_t cell(uint32_t r, uint32_t c) const { return countTable[size_t{r} * cols + c]; }
    void build();
};

class DrMemo {
public:
    // The entry of a footprint and caps (zcap raised to xcap when smaller),
    // built and appended when absent. Found by a linear search.
    uint32_t findOrAdd(Xz footprint, int16_t xcap, int16_t zcap);
    const DrEntry& at(uint32_t index) const { return *entries_[index]; }
    size_t size() const { return entries_.size(); }

private:
    std::vector<std::unique_ptr<DrEntry>> entries_;
};

extern DrMemo theDrMemo;
