/*
 * Hands the generated table and its entry count to the workbook code.
 */
#include "workbook/builtin_workbook_table.h"

const BuiltinWorkbookEntry* builtinWorkbookTable(uint64_t& count) {
    count = kBuiltinWorkbookCount;
    return kBuiltinWorkbooks;
}
