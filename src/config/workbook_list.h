#pragma once
// How each workbook of an account is chosen: the requested .xlsx, its legacy
// .xls twin, a built-in copy or the copy captured in a replay bundle. The
// account profile keeps the list (AccountProfile::initWorkbookList).
#include "config/account_profile.h"
#include "config/workbook_entry.h"
#include "core/wstr.h"

// Resolves the path and appends its entry to the profile's list; returns the
// path to use. An empty path gives "" and records nothing. A replay run
// takes the bundle's copy (key names the input; with replayRequired a
// bundle without it throws std::runtime_error). allowLegacy lets an .xls
// twin stand in for a missing .xlsx; allowBuiltIn lets a built-in workbook
// stand in for a missing file.
WStr resolveAndRecordWorkbook(AccountProfile& profile, const WStr& path, const WStr& chineseName,
                              const WStr& englishName, bool allowLegacy, bool allowBuiltIn, const WStr& key,
                              bool replayRequired);

// The entry for a requested path: the path itself, or its .xls twin, or
// blocked when the twin is newer or an .xls stands where only .xlsx will do.
// A file whose folder or file name differs from the request only in letter
// case counts as found and becomes the resolved path.
WorkbookEntry resolveWorkbookCandidate(const WStr& path, const WStr& chineseName, const WStr& englishName,
                                       bool allowLegacy);

// The path with its file name's extension replaced by ".xls" (appended when
// the name has none; a name whose only dot is its first character, ".", and
// ".." have none).
WStr legacyXlsPath(const WStr& path);

// Both files' last-write times can be read and the .xls was written later.
bool isXlsNewer(const WStr& xlsxPath, const WStr& xlsPath);
