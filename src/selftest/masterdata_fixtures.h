#pragma once
// Workbook-writing fixtures of the masterdata self-tests: small workbooks of
// fixed, known content (sheet names, headers, cell kinds and values are what
// the tests rely on), and the manifest probe. A fixture that fails throws
// std::runtime_error with one English sentence; a partly written file stays.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/wstr.h"

class Exl;

// The two cargos and two containers of an H7 validation workbook. Only the
// first cargo and the first container carry their values here; the second
// rows are fixed by the writer (cargo 1200 x 900 x 500, 11 kg, 120 kg; container
// 13500 x 2340 x 2690, 28000 kg).
struct H7ValidationFixture {
    WStr firstCargoName = u"CargoA";
    WStr secondCargoName = u"CargoB";
    int16_t cargoLength = 1000, cargoWidth = 800, cargoHeight = 600;  // mm
    int32_t cargoWeight = 10000;     // grams (written as kg)
    int32_t cargoCapacity = 100000;  // grams (written as kg)
    WStr firstContainerId = u"40HC";
    WStr secondContainerId = u"45HC";
    int16_t containerLength = 12000, containerWidth = 2340, containerHeight = 2690;  // mm
    int32_t containerCapacity = 26000000;  // grams (written as kg)
};

// Replaces the file at the path by a workbook whose first sheet (firstSheet)
// holds "Name", "Length", "Width", "Height", "Weight", "Capacity" and two
// cargo rows, and whose second sheet (secondSheet) holds "ID", "Length",
// "Width", "Height", "MaxCargoWeight" and two container rows. No manifest.
// Throws "failed to create H7 validation workbook" when it cannot be created;
// the save's result is not looked at.
void writeH7ValidationWorkbook(const WStr& path, const H7ValidationFixture& rows, const WStr& firstSheet,
                               const WStr& secondSheet);

// A unit-load masterdata workbook routed by its manifest: sheets
// "IgnoredFirst" (a note only), "ProductsByManifest" (one article,
// "58294035"), "ContainersByManifest" (one container, "MANIFEST40"),
// "ReceiversByManifest" (one receiver, "001-DT") and "_mrwd_meta" (kind
// Masterdata/VAMO/UnitLoad naming the three sheets), in this order. Throws
// "failed to create VAMO manifest-route masterdata workbook" or "VAMO
// manifest-route masterdata workbook did not reopen".
void writeManifestRouteWorkbook(const WStr& path);

// The manifest value of the key in the workbook at the path; empty when the
// workbook does not open, has no manifest or lacks the key. The manifest
// reader's refusals pass through.
WStr readWorkbookMetaValue(const WStr& path, const WStr& key);

// Text i into row 0, column i of the workbook's current sheet.
void writeTestHeaderRow(Exl& book, const std::vector<WStr>& texts);

// Turns the cell `ref` (e.g. "B3") of a worksheet part (UTF-8 XML text,
// changed in place) into a formula cell with a cached value, keeping its
// style attribute: the whole cell element becomes
// <c r="ref"[ s="n"]><f>formula</f><v>value</v></c>. Formula and value are
// written as XML text ("<" and "&" escaped), so any formula keeps the part
// well formed. Throws "preservation fixture formula cell missing", "...
// formula cell tag is invalid", "... formula cell end is invalid" or "...
// style attribute is invalid" (each after "preservation fixture").
void setFormulaCellInSheetXml(std::string& sheetXml, const std::string& ref, const std::string& formula,
                              const std::string& value);

// Marks the sheet of that name hidden in a workbook part (UTF-8 XML text,
// changed in place): state="hidden" goes before the element's closing ">"
// or "/>". The name is looked for as the part stores it (escaped, so a
// sheet "R&D" is found as R&amp;D). Throws "preservation fixture sheet name
// missing in workbook XML" or "preservation fixture sheet tag missing in
// workbook XML".
void hideSheetInWorkbookXml(std::string& workbookXml, const std::string& sheetName);

// Whether the length declaration of a manifest holding these rows, in
// order, is refused: true when reading it throws.
bool isLengthMetaRejected(const std::vector<std::pair<WStr, WStr>>& rows);
