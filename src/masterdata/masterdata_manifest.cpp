/*
 * Builds the manifest pairs each edition family writes into a saved master data workbook, and
 * writes the container sheet with adjusted headers during a save. The unit-load pairs read sheet
 * names from the workbook on disk, so it must already exist at the path when they are built; the
 * G7 and H7 pairs are fixed texts followed by the canonical length pairs. writeContainerSheet
 * edits a copy of theCtrMaster, so the loaded master keeps its headers.
 */
#include "masterdata/masterdata_manifest.h"

#include "config/account_profile.h"
#include "core/workbook_manifest.h"
#include "masters/ctr_master.h"
#include "workbook/exl.h"

namespace {

bool endsWith(const WStr& text, const WStr& tail) {
    // The size check comes first so the compare offset cannot underflow; an empty tail always
    // matches.
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

WStr sheetNameAt(const WStr& path, int32_t index) {
    // A negative sheet index gives an empty name without opening the file.
    if (index < 0) return WStr();
    // Each call opens the workbook again, so building the unit-load pairs opens it three times.
    Exl book(ExlRef(path, index));
    if (!book.isOpen()) return WStr();
    return book.sheetName(index);
}

void writePairs(const WStr& path, const ManifestPairs& pairs) {
    // Sheet 0 is only the reference used to open the workbook for writeFileManifest.
    Exl book(ExlRef(path, 0));
    writeFileManifest(book, pairs);
}

// The roles whose cells are lengths: length, width, height, the corner
// fittings, the door frame and the three margins.
constexpr CtrCol kLengthCols[] = {kCtrColLength,     kCtrColWidth,     kCtrColHeight,    kCtrColNoseLength,
                                  kCtrColNoseWidth,  kCtrColNoseHeight, kCtrColDoorDepth, kCtrColDoorWidth,
                                  kCtrColDoorHeight, kCtrColMarginZ,    kCtrColMarginX,   kCtrColMarginY};

bool hasCapacityHeader(const std::vector<WStr>& headers) {
    // Containment, case-sensitive: "MaxCargoWeight/kg" and "Capacity/t" count, "CAPACITY" does
    // not.
    for (const WStr& h : headers)
        for (const char16_t* text : {u"限重", u"Capacity", u"capacity", u"MaxCargoWeight"})
            if (h.find(text) != WStr::npos) return true;
    return false;
}

}  // namespace

void appendCanonicalLengthPairs(ManifestPairs& pairs) {
    pairs.emplace_back(u"LengthUnit", u"mm");
    pairs.emplace_back(u"LengthQuantization", u"CanonicalMmV1");
}

ManifestPairs vamoMasterdataManifestPairs(const WStr& workbookPath) {
    const AccountProfile& p = theAccountProfile;
    // Only the unit-load head names the source account; the G7 and H7 heads pass std::nullopt.
    const ManifestHead head{.fileKind = u"Masterdata", .cargoKind = u"VAMO", .packingModel = u"UnitLoad",
                            .sourceAccount = p.code};
    return manifestPairs(head, {
        {u"ArticlesSheet", sheetNameAt(workbookPath, p.articleSheet.sheet)},
        {u"ContainersSheet", sheetNameAt(workbookPath, p.containerSheet.sheet)},
        {u"ReceiversSheet", sheetNameAt(workbookPath, p.receiverSheet.sheet)},
        {u"ArticleIdentity", u"Art.id"},
        {u"ContainerIdentity", u"Ctr.id"},
        {u"ReopenCargoSpecMode", u"SavedTabLocalOnDiff"},
    });
}

ManifestPairs g7MasterdataManifestPairs() {
    const ManifestHead head{.fileKind = u"Masterdata", .cargoKind = u"G7", .packingModel = u"LooseCargo",
                            .sourceAccount = std::nullopt};
    ManifestPairs pairs = manifestPairs(head, {
        {u"CargosSheet", u"货物Cargo"},
        {u"ContainersSheet", u"集装箱Container"},
        {u"ArticleIdentity", u"Art.id"},
        {u"ContainerIdentity", u"Ctr.id"},
        {u"CargoSpec", u"LwhWtQu"},
        {u"WeightPolicy", u"Optional"},
    });
    // Appended after manifestPairs, so the canonical length pairs come last.
    appendCanonicalLengthPairs(pairs);
    return pairs;
}

ManifestPairs h7MasterdataManifestPairs() {
    const ManifestHead head{.fileKind = u"Masterdata", .cargoKind = u"H7", .packingModel = u"UnitLoad",
                            .sourceAccount = std::nullopt};
    ManifestPairs pairs = manifestPairs(head, {
        {u"CargosSheet", u"cargos"},
        {u"ContainersSheet", u"containers"},
        {u"ArticleIdentity", u"Art.id"},
        {u"ContainerIdentity", u"Ctr.id"},
    });
    appendCanonicalLengthPairs(pairs);
    return pairs;
}

void writeVamoMasterdataManifest(const WStr& workbookPath) {
    // Outside the unit-load family the workbook is not opened at all.
    if (!theAccountProfile.isUnitLoad) return;
    writePairs(workbookPath, vamoMasterdataManifestPairs(workbookPath));
}

void writeG7MasterdataManifest(const WStr& workbookPath) {
    if (!theAccountProfile.isG7) return;
    writePairs(workbookPath, g7MasterdataManifestPairs());
}

void writeH7MasterdataManifest(const WStr& workbookPath) {
    if (!theAccountProfile.isH7) return;
    writePairs(workbookPath, h7MasterdataManifestPairs());
}

void setHeaderLengthUnit(WStr& header, int32_t unit) {
    if (header.empty()) return;
    // endsWith compares the whole suffix, so "/in" and "/inch" never collide: "Width/inch" does
    // not end with "/in".
    for (const char16_t* suffix : {u"/mm", u"/in", u"/inch"}) {
        const WStr tail(suffix);
        if (endsWith(header, tail)) {
            header.resize(header.size() - tail.size());
            // Only one suffix is removed: "Length/mm/in" loses "/in" and, with unit 0, becomes
            // "Length/mm/mm".
            break;
        }
    }
    // Unit 1 means inches; every other value, including ones outside 0 and 1, writes millimetres.
    header += unit == 1 ? u"/in" : u"/mm";
}

bool writeContainerSheet(Exl& book, bool addCapacity, int32_t unit, bool fixSuffixes) {
    // With no header change asked for, the live master is written directly and no copy is made.
    if (!addCapacity && !fixSuffixes) return theCtrMaster.writeSheet(book, unit);
    // A full copy, so the header edits below never reach theCtrMaster.
    CtrMaster copy = theCtrMaster;
    for (CtrRow& row : copy.rows) {
        std::vector<WStr> headers = row.headers;
        while (!headers.empty() && headers.back().empty()) headers.pop_back();
        if (addCapacity && !hasCapacityHeader(headers)) headers.push_back(u"MaxCargoWeight/kg");
        // The edited headers are read into the row before row.cols is consulted for the length
        // roles.
        row.readCells(headers);
        if (fixSuffixes) {
            for (CtrCol role : kLengthCols) {
                const int32_t col = row.cols[role];
                // A negative column marks a role with no column; columns beyond the header list
                // are skipped.
                if (col >= 0 && static_cast<size_t>(col) < headers.size())
                    setHeaderLengthUnit(headers[static_cast<size_t>(col)], unit);
            }
            // Read again so the row takes the suffixed header texts.
            row.readCells(headers);
        }
    }
    // The copy, not theCtrMaster, is written, in the requested unit.
    return copy.writeSheet(book, unit);
}
