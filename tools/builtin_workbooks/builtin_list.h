#pragma once
// The built-in workbooks in table order: each entry's path key and either
// the description of its workbook or the entry whose payload it shares.
#include <functional>
#include <vector>

#include "core/wstr.h"
#include "workbook_spec.h"

struct BuiltinWorkbookSource {
    WStr pathKey;            // "data/" + account folder + "/" + file name
    int sameAs;              // -1, or the 0-based index of the entry whose payload this one shares
    std::function<WorkbookSpec()> describe;  // empty when sameAs is set
};

std::vector<BuiltinWorkbookSource> builtinWorkbookSources();
