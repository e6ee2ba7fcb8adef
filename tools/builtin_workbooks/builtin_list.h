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

// The sample data files committed below data/: each path relative to the
// project folder with its workbook's description. Those that are built-in
// workbooks too share the built-in entry's description, so that the two
// give the same bytes.
struct SampleDataSource {
    WStr path;  // "data/" + account folder + "/" ... + file name, or a test fixture below "tests/fixtures/"
    std::function<WorkbookSpec()> describe;
};

std::vector<SampleDataSource> sampleDataSources();
