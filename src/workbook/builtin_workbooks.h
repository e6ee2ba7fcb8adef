#pragma once
// Built-in workbook templates. Whoever opens an account's master data
// workbook or one of its templates passes the path through here: when the
// path names a built-in workbook (see normaliseWorkbookPath), the workbook
// is unpacked once into a cache folder below the working folder and the
// cache file's path comes back; every other path comes back unchanged. The environment switch
// QX5_EXTERNAL_EXCEL_TEMPLATES turns the built-ins off.
//
// Paths use "/" or "\" between their parts; results use "/".
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/wstr.h"

// QX5_EXTERNAL_EXCEL_TEMPLATES is set, not empty and does not begin with "0".
bool externalExcelTemplatesOn();

// The path to open: the built-in's cache file, or the path unchanged (also
// when the switch is on, and when the cache cannot be written).
WStr resolveWorkbookTemplate(const WStr& path);

// The same without looking at the switch. A cache file is reused only when
// its bytes have the entry's digest; otherwise it is written again,
// atomically. When it cannot be written: the cache path when anything
// stands there (a folder, a pipe, an unreadable file that cannot be
// replaced), so that whoever opens it names that file; the path unchanged
// when nothing does (the cache folder cannot be made).
WStr materializeBuiltinWorkbook(const WStr& path);

// The path with "\" made "/" and A-Z made a-z.
WStr foldWorkbookPath(const WStr& path);

// The comparison form of a path: folded, and only its last two parts (empty
// ones and "." passed over), the account folder's name and the file's name
// in it. Every built-in workbook lies directly in its account's folder, and
// that folder may lie anywhere (data/<acct>/, or <dataRoot>/<acct>/), so a
// path names a built-in by what it holds below the folder that holds the
// account folder.
WStr normaliseWorkbookPath(const WStr& path);

// "tmp/builtin_workbooks/" + the key with every blank, "/", ":" and "\"
// made "_", then "_", the first 12 characters of the tag and ".xlsx". The
// built-ins' keys are their folded table paths ("data/<acct>/<file>").
WStr builtinWorkbookCachePath(const WStr& foldedKey, std::string_view tag);

// Standard Base64 (RFC 4648): read up to the first "=" or the end; the bits
// left over at the end are dropped. Characters outside the alphabet (line
// breaks, blanks) are passed over.
std::vector<uint8_t> base64Decode(std::string_view text);

// Creates the missing folders of the path and replaces the file with the
// bytes (atomically: a reader never sees a part of them). True when every
// byte was written.
bool writeFileCreatingFolders(const WStr& path, const std::vector<uint8_t>& bytes);
