#pragma once
// One workbook of an account and how the path in use was chosen.
#include <cstdint>

#include "core/wstr.h"

enum WorkbookSource : int32_t {
    AsGiven = 0,           // the requested path, unchanged (it may not exist)
    LegacyXls = 1,         // only the .xls twin exists and legacy files are allowed
    BuiltIn = 2,           // the requested file is missing; a built-in workbook is used
    XlsxOverOlderXls = 3,  // both exist; the .xlsx is used, the older .xls ignored
    XlsNewerBlocked = 4,   // both exist and the .xls is newer: blocked
    XlsOnlyRefused = 5,    // only the .xls exists where .xlsx is required: blocked
    ReplayInput = 6,       // the copy captured in the replay bundle is used
};

struct WorkbookEntry {
    WStr chineseName;
    WStr englishName;
    WStr requestedPath;
    WStr legacyPath;
    WStr resolvedPath;
    int32_t kind = AsGiven;

    bool isBlocked() const { return kind == XlsNewerBlocked || kind == XlsOnlyRefused; }
    bool isXlsNewerBlocked() const { return kind == XlsNewerBlocked; }
    // One line for the start-up report, labelled in the UI language.
    WStr describe(bool chineseUi) const;

    bool operator==(const WorkbookEntry&) const = default;
};
