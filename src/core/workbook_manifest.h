#pragma once
// The manifest of a workbook: the key/value rows of its "_mrwd_meta" sheet.
#include <utility>
#include <vector>

#include "core/wstr.h"

class Exl;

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

    // Found, and its "FileKind", "CargoKind" and "PackingModel" values equal
    // the three texts exactly.
    bool isKind(const WStr& fileKind, const WStr& cargoKind, const WStr& packingModel) const {
        return found && value(u"FileKind") == fileKind && value(u"CargoKind") == cargoKind &&
               value(u"PackingModel") == packingModel;
    }

    // The manifest of an open workbook: the key/value rows 2..100 (columns A
    // and B, rows with an empty key skipped) of its manifest sheet, the
    // current sheet selected again afterwards. Without a manifest sheet: not
    // found, nothing selected. A manifest of the retired length lattice
    // throws std::runtime_error.
    static WorkbookManifest read(Exl& book);
};

// Selects the first sheet whose name contains "_mrwd_meta", else the first
// containing "_qx5_meta"; false, selection unchanged, when there is none.
bool findManifestSheet(Exl& book);
