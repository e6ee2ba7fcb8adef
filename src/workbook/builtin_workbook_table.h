#pragma once
// The table of built-in workbooks: the master data workbooks and the shipment
// and shipment plan templates of the accounts, carried inside the program so
// that it runs without them on disk and always starts from a known version.
//
// Where it lives and why: only the declaration and the accessor are written
// by hand, here beside the workbook code that reads the table
// (workbook/builtin_workbooks.cpp). kBuiltinWorkbooks itself is generated at
// build time by tools/builtin_workbooks (a program that writes each workbook
// from its description with the .xlsx patch writer) into
// <build>/generated/builtin_workbook_table.cpp, and is compiled into the
// vuzi library, not vuzi_base: the generator links vuzi_base, so vuzi_base
// cannot contain what it generates. For the same reason the accessor and the
// workbook code that reads the table are kept out of vuzi_base.
#include <cstddef>
#include <cstdint>

struct BuiltinWorkbookEntry {
    const char16_t* pathKey;  // "data/" + account folder + "/" + file name
    const char* tag;          // SHA-256 of the decoded payload, 64 lower-case hexadecimal digits
    const char* payload;      // the .xlsx package in standard Base64 ("=" padding, no line breaks)
};

constexpr size_t kBuiltinWorkbookCount = 38;

// In the fixed table order; a few entries share another entry's payload and tag.
extern const BuiltinWorkbookEntry kBuiltinWorkbooks[kBuiltinWorkbookCount];

// The first entry of kBuiltinWorkbooks; sets count to its number of entries.
const BuiltinWorkbookEntry* builtinWorkbookTable(uint64_t& count);
