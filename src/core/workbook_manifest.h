#pragma once
// The manifest of a workbook: the key/value rows of its "_mrwd_meta" sheet.
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "core/wstr.h"

class Exl;

// Key/value pairs of a manifest, in row order.
using ManifestPairs = std::vector<std::pair<WStr, WStr>>;

// The pairs that open every manifest the program writes, in
// this order: "SchemaVersion" "1", "FileKind", "CargoKind", "PackingModel",
// "SourceEdition" (the cargo kind again) and, where the family names its
// account, "SourceAccount".
struct ManifestHead {
    WStr fileKind;
    WStr cargoKind;
    WStr packingModel;
    std::optional<WStr> sourceAccount;  // none: the key is left out
};

// The head's pairs followed by the rest, in order.
ManifestPairs manifestPairs(const ManifestHead& head, const ManifestPairs& rest);

struct WorkbookManifest {
    bool found = false;  // the workbook has a manifest sheet
    WStr sheetName;      // the manifest sheet read; empty when none
    ManifestPairs pairs;  // in row order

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

    // "ShipmentDataFormatVersion" as a version number. Absent or empty: true,
    // version 1 (also without a manifest). Otherwise the text is read as
    // an unsigned decimal number (leading white space and one "+" or "-"
    // allowed, a "-" negating it modulo 2^32); no digits, a number of 2^32
    // or more, anything left after the number, 0 and 4294967295 fail:
    // false with version 1. So " 4" and "+4" give 4, "4 " fails and "-2"
    // gives 4294967294.
    bool shipmentDataFormatVersion(uint32_t& version) const;

    // The manifest of an open workbook: the key/value rows 2..100 (columns A
    // and B, rows with an empty key skipped) of its manifest sheet, the
    // current sheet selected again afterwards. Without a manifest sheet: not
    // found, nothing selected. A manifest of the retired length lattice
    // throws std::runtime_error.
    static WorkbookManifest read(Exl& book);

    // The route points saved under "OrderRPs" (each a list of receiver unit
    // keys), checked: "OrderRPsFormatVersion" exactly "1", a JSON object
    // whose "v" reads as 1, a non-empty "rps" array of non-empty route
    // points, each entry an object with a non-empty string "rcv" and a
    // boolean "state", no key twice in a route point and no route point
    // twice. False (the output emptied) at the first defect; receiver names
    // met on the way are registered in the receivers master all the same.
    // Defined with the order-context restore (shipfiles/).
    bool readOrderRPs(std::vector<std::vector<uint32_t>>& routePoints) const;
};

// Writes a manifest into the open workbook: selects the first sheet whose
// name contains "_mrwd_meta" (appending one of that name when none does),
// clears it, writes the title "Mrwd File Manifest" into A1 and the pairs in
// order from row 2 (key in column A, value in column B, as text), and saves
// the workbook to its own path. The manifest sheet stays selected. Returns
// the save's result.
bool writeFileManifest(Exl& book, const ManifestPairs& pairs);

// Selects the first sheet whose name contains "_mrwd_meta", else the first
// containing "_qx5_meta"; false, selection unchanged, when there is none.
bool findManifestSheet(Exl& book);
