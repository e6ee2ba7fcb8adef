/*
 * Reads and writes a workbook's manifest sheet of key/value rows. read looks for "_mrwd_meta",
 * then "_qx5_meta". manifestPairs puts the standard head before any extra pairs, and
 * writeFileManifest lays them in the rows read scans, then saves.
 */
#include "core/workbook_manifest.h"

#include "masterdata/error_texts.h"
#include "workbook/exl.h"

bool findManifestSheet(Exl& book) {
    for (const char16_t* name : {u"_mrwd_meta", u"_qx5_meta"}) {
        const std::vector<int32_t> found = book.sheetsNamed(name);
        if (!found.empty()) {
            book.selectSheetIndex(found.front());
            return true;
        }
    }
    return false;
}

WorkbookManifest WorkbookManifest::read(Exl& book) {
    WorkbookManifest manifest;
    // The previous sheet is restored after reading; when no manifest sheet exists, the selection
    // is never changed.
    const int32_t previous = book.sheetIndex();
    if (!findManifestSheet(book)) return manifest;
    manifest.found = true;
    manifest.sheetName = book.currentSheetName();
    // Pair i is written to row i + 1, so this scan returns only the first 99 pairs.
    for (int32_t row = 1; row < 100; ++row) {
        WStr key = book.getText(row, 0);
        if (key.empty()) continue;
        manifest.pairs.emplace_back(std::move(key), book.getText(row, 1));
    }
    book.selectSheetIndex(previous);
    // The test runs after the restore, so this throw leaves the caller's sheet selected.
    if (manifest.value(u"LengthQuantization") == u"DualIntegerLatticeV1") throwLatticeFileError(book.path());
    return manifest;
}

ManifestPairs manifestPairs(const ManifestHead& head, const ManifestPairs& rest) {
    ManifestPairs pairs = {
        {u"SchemaVersion", u"1"},
        {u"FileKind", head.fileKind},
        {u"CargoKind", head.cargoKind},
        {u"PackingModel", head.packingModel},
        {u"SourceEdition", head.cargoKind},
    };
    if (head.sourceAccount) pairs.emplace_back(u"SourceAccount", *head.sourceAccount);
    pairs.insert(pairs.end(), rest.begin(), rest.end());
    return pairs;
}

bool writeFileManifest(Exl& book, const ManifestPairs& pairs) {
    book.selectSheet(u"_mrwd_meta");
    book.clearSheet();
    book.setText(0, 0, u"Mrwd File Manifest");
    for (size_t i = 0; i < pairs.size(); ++i) {
        const int32_t row = static_cast<int32_t>(i) + 1;
        book.setText(row, 0, pairs[i].first);
        book.setText(row, 1, pairs[i].second);
    }
    return book.save();
}
