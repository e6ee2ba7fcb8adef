#pragma once
// The dunnage master (theDunnageMaster): the air bags the gap fill may put
// into gaps between blocks, read from the sheet "充气袋" of the account's
// master data workbook, with the narrowest and widest bag marked. Sheet sizes
// are centimetres, held as millimetres (16 bits). Main thread only.
#include <cstdint>
#include <utility>
#include <vector>

#include "core/wstr.h"
#include "workbook/exl_ref.h"

struct DunnageEntry {
    WStr id;
    int16_t length = 0;  // mm
    int16_t width = 0;   // mm

    bool operator==(const DunnageEntry&) const = default;
};

// A pick: the entry index and whether one was found.
using DunnagePick = std::pair<int32_t, bool>;

struct DunnageMaster {
    std::vector<DunnageEntry> entries;  // sheet order
    int32_t iNarrowest = -1;            // first entry of the smallest width; -1 when empty
    int32_t iWidest = -1;               // first entry of the largest width; -1 when empty
    int16_t minWidth = 0;               // 0 when empty
    int16_t maxWidth = 0;               // 0 when empty

    // Replaces the content from the sheet: the cells holding "ID", "长" and
    // "宽" (the first of rows 0-100, columns 0-100 containing each) name the
    // columns; rows from the one below "长" while the ID cell has data give
    // one entry each, sizes (cm) times 10. Never throws: a sheet that does not
    // open, lacks a header or has no row leaves the master empty with one
    // debug-log line. A row with a size above 3276 cm is left out with one
    // debug-log line naming its sheet row.
    void import(const ExlRef& ref);
    // The entry at the index; std::out_of_range "invalid vector subscript"
    // for an index the master does not hold.
    const DunnageEntry& at(int32_t index) const;
    // For a gap of g mm (taken as 16 bits): at least maxWidth, the widest;
    // below minWidth, not found; otherwise the first entry of the largest
    // width not above g. An empty master finds nothing.
    DunnagePick pickForGap(int32_t gap) const;
    // The narrowest entry when it fits the gap, else not found (also when
    // the master is empty).
    DunnagePick pickNarrowest(int32_t gap) const;
    int32_t count() const { return static_cast<int32_t>(entries.size()); }
    void clear();
    // For the memory report: entries times the size of one entry.
    int64_t memoryBytes() const;
};

extern DunnageMaster theDunnageMaster;
