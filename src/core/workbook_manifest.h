#pragma once
// The manifest of a workbook: the key/value rows of its "_mrwd_meta" sheet.
#include <utility>
#include <vector>

#include "core/wstr.h"

struct WorkbookManifest {
    bool found = false;  // the workbook has a manifest sheet
    WStr sheetName;      // the manifest sheet read; empty when none
    std::vector<std::pair<WStr, WStr>> pairs;  // in row order

    // The first pair whose key equals the key exactly (case counts).
    const WStr* find(const WStr& key) const {
        for (const auto& [k, v] : pairs)
            if (k == key) return &v;
        return nullptr;
    }
    // Its value, or "" when there is none.
    WStr value(const WStr& key) const {
        const WStr* v = find(key);
        return v ? *v : WStr();
    }
};
