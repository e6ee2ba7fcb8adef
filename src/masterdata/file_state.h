#pragma once
// The state of a file on disk as a save compares it with the moment its
// master data was loaded: where it is, when it was last written and how
// large it is. The boot, a selected-workbook load and every masterdata save
// store the load-time snapshot of the masterdata workbook; a save then
// refuses to overwrite a file that changed on disk since.
#include <cstdint>
#include <limits>

#include "core/wstr.h"

struct FileStateSnapshot {
    WStr path;  // normalisedPath of the path asked for
    // Last write time in ticks of the file system's clock (nanoseconds on
    // this system); the minimum value when it could not be read.
    int64_t lastWriteTime = std::numeric_limits<int64_t>::min();
    int64_t size = -1;   // bytes; -1 when it could not be read
    bool valid = false;  // both the time and the size were read

    bool operator==(const FileStateSnapshot&) const = default;
};

// The weakly canonical form of the path; when the file system cannot give
// it, the absolute path (relative to the current folder) in lexically normal
// form. Accepts "/" and "\" between parts. Never throws.
WStr normalisedPath(const WStr& path);

// The path's state now (links followed). A time that cannot be read leaves
// the size unasked (-1). Never throws.
FileStateSnapshot fileStateSnapshot(const WStr& path);

// The load-time snapshot of the masterdata workbook; invalid until the first
// boot or selected-workbook load.
extern FileStateSnapshot theMasterdataLoadSnapshot;
