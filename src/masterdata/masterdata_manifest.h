#pragma once
// What a master data workbook that the program writes says about itself: the
// key/value pairs of its "_mrwd_meta" manifest for each edition family that
// saves master data, and the writing of the container sheet during an H7 or
// G7 save, with the unit suffixes of its length headers (shared by the
// article sheet writers).
//
// The manifest writers open the workbook at the path, write their pairs in
// table order with writeFileManifest (the sheet is replaced whole, so a
// second write leaves one manifest with the second list) and ignore the
// save's result. Main thread only (they read the profile and the masters).
#include <cstdint>
#include <utility>
#include <vector>

#include "core/workbook_manifest.h"
#include "core/wstr.h"

class Exl;

// Appends ("LengthUnit", "mm") and ("LengthQuantization", "CanonicalMmV1").
void appendCanonicalLengthPairs(ManifestPairs& pairs);

// The pairs each writer writes (the two G7 and H7 lists end with the
// canonical length pairs; the unit-load list names the sheets at the
// profile's article, container and receiver sheet indexes of the workbook at
// the path, empty names when it does not open).
ManifestPairs vamoMasterdataManifestPairs(const WStr& workbookPath);
ManifestPairs g7MasterdataManifestPairs();
ManifestPairs h7MasterdataManifestPairs();

// Each acts in its own family only; elsewhere nothing happens.
void writeVamoMasterdataManifest(const WStr& workbookPath);
void writeG7MasterdataManifest(const WStr& workbookPath);
void writeH7MasterdataManifest(const WStr& workbookPath);

// Rewrites a header's length unit suffix in place: an empty header stays
// empty; otherwise the first of "/mm", "/in", "/inch" the header ends with
// is removed (at most one) and "/in" (unit 1) or "/mm" (any other unit) is
// appended. "Length" becomes "Length/mm"; "Width/inch" with unit 0
// "Width/mm".
void setHeaderLengthUnit(WStr& header, int32_t unit);

// Writes the container master into the workbook's current sheet and saves
// (CtrMaster::writeSheet in the unit). With addCapacity or fixSuffixes the
// rows are written from a copy of theCtrMaster whose rows' headers were
// changed first: trailing empty header texts dropped; with addCapacity
// "MaxCargoWeight/kg" appended unless a header holds "限重", "Capacity",
// "capacity" or "MaxCargoWeight"; with fixSuffixes every header bound to one
// of the twelve length columns gets the unit's suffix. theCtrMaster is never
// changed. Returns the save's result.
bool writeContainerSheet(Exl& book, bool addCapacity, int32_t unit, bool fixSuffixes);
