#pragma once
// Footprint tables of upright box types. An upright box is loaded in layers,
// so its count in a space is layers times what one layer holds on the floor.
// theDrMemo answers the floor question once per footprint: for every floor up
// to xcap x zcap (on the footprint's stop lengths), how many footprints fit
// with guillotine cuts and both turns, in how many uniform blocks, and where
// the first cut lies. Entries are only appended and are kept for the whole
// process (the global reset leaves them: they depend on sizes only).
//
// A table costs what its callers ask of it. Making an entry only keeps its
// key; its stop lengths are made when it is first read, and a cell is filled
// when it is first read, together with the cells its recurrence reads: the
// floors up to it on both axes. A cell (r, c) and its transpose (c, r) share
// one stored record, kept for r <= c; the transpose answers with the
// opposite cut direction. Every cell holds what a whole table built row by
// row holds.
//
// Cost of a cell: two loops over half the stops of its row and column. The
// stops and cells of all tables together are held within a byte budget
// (kDrTableBudgetBytes): past it, the tables read least recently drop them,
// and make them again when next read. A table never drops its own while it
// grows, so one table larger than the budget is still whole.
//
// Filling cells checks the thread's time budget (G7SearchTimeLimitExpired);
// the cells filled before stay. Main thread only: reading a table fills it.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "core/geometry.h"
#include "solver/recipes/quant.h"

// Bytes the stops and cells of all footprint tables may hold together.
inline constexpr int64_t kDrTableBudgetBytes = int64_t{128} << 20;

// The budget in force (kDrTableBudgetBytes unless set) and the bytes the
// stops and cells of all tables hold now.
int64_t drTableBudgetBytes();
int64_t drTableHeldBytes();
// Sets the budget (tests and tools); returns the one it replaces. A budget
// below what is held drops tables at the next fill.
int64_t setDrTableBudgetBytes(int64_t bytes);

// One cell: the count of a floor, the uniform blocks of its best layout, the
// direction of the first cut (0 along x, 1 along z) and its stop length (0
// for one block or none).
struct DrCell {
    int32_t count = 0;
    uint8_t pieces = 0;
    uint8_t cutDir = 0;
    int16_t cutPos = 0;
    bool operator==(const DrCell&) const = default;
};

struct DrEntry {
    Xz footprint;        // x size a, z size b of the upright footprint
    int16_t xcap = 0;    // floors up to xcap along x
    int16_t zcap = 0;    // and zcap along z; never below xcap
    int32_t area = 0;    // a x b

    // The entry of a footprint; nothing is made yet. A footprint with a side
    // of 0 or less holds 0 everywhere.
    DrEntry(Xz footprint, int16_t xcap, int16_t zcap);
    ~DrEntry();
    DrEntry(const DrEntry&) = delete;
    DrEntry& operator=(const DrEntry&) = delete;

    // The cell of a floor snapped down to stops; callers keep x within
    // 0..xcap and z within 0..zcap.
    int32_t count(int x, int z) const { return cellOf(x, z).count; }
    uint8_t pieces(int x, int z) const { return cellOf(x, z).pieces; }
    // (cut direction, cut position) of the floor's cell.
    std::pair<uint8_t, int16_t> cutAt(int x, int z) const;
    // The shortest stop length along axis 1 (z, with x fixed at floor.x) or
    // axis 0 (x, with z fixed) of a floor that holds at least need
    // footprints; not found when the whole floor holds fewer or the axis is
    // neither. A need of 0 or less is held by length 0.
    std::pair<int16_t, bool> minLength(Xz floor, int axis, int32_t need) const;

    // The stops of both floor axes (sums of a and b up to zcap), made when
    // first asked; the reference stays valid until another table is read.
    const Quant& quant() const;
    // Stops along x up to xcap (rows) and along z up to zcap (cols).
    uint32_t rows() const { return quant().toJ(xcap) + 1u; }
    uint32_t cols() const { return quant().toJ(zcap) + 1u; }

    // Cell (r, c) by stop indexes: r below rows, c below cols.
    DrCell cell(uint32_t r, uint32_t c) const;
    DrCell cellOf(int x, int z) const { return cell(quant().toJ(x), quant().toJ(z)); }

    // Stored records now (one per cell and its transpose), the bytes of the
    // stops and cells held now, and the bytes of the whole entry.
    size_t filledCells() const;
    int64_t heldBytes() const { return heldBytes_; }
    int64_t memBytes() const;
    // Frees the stops and every cell; they are made again when read.
    void dropCells() const;

private:
    friend struct DrTableLedger;

    // The stored record of (i, j), i <= j, filling what it needs first.
    const DrCell& stored(uint32_t i, uint32_t j) const;
    // Fills rows 0..i up to column j, in the order of a whole build.
    void fillTo(uint32_t i, uint32_t j) const;
    DrCell compute(uint32_t r, uint32_t c) const;
    // The stored record of (i, j) or its transpose, already filled.
    const DrCell& filled(uint32_t i, uint32_t j) const {
        return i <= j ? cells_[i][j - i] : cells_[j][i - j];
    }
    void setHeldBytes(int64_t bytes) const;

    mutable Quant quant_;  // empty until first read
    // Row i holds the records of columns i, i + 1, ...: a prefix of its row.
    mutable std::vector<std::vector<DrCell>> cells_;
    mutable int64_t heldBytes_ = 0;
    mutable uint64_t lastUse_ = 0;
};

class DrMemo {
public:
    // The entry of a footprint and caps (zcap raised to xcap when smaller),
    // made and appended when absent. Found by a linear search.
    uint32_t findOrAdd(Xz footprint, int16_t xcap, int16_t zcap);
    const DrEntry& at(uint32_t index) const { return *entries_[index]; }
    size_t size() const { return entries_.size(); }
    // Bytes of all entries (keys, stops and filled cells), for the memory
    // report.
    int64_t memBytes() const;

private:
    std::vector<std::unique_ptr<DrEntry>> entries_;
};

extern DrMemo theDrMemo;
