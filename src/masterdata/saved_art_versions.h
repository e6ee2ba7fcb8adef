#pragma once
// Saved against current article versions. A shipment workbook keeps the
// articles it was planned with ("artnos" for the unit-load family, the cargo
// sheets of H7 and G7). When it is opened again the master data may have
// changed: an article may be gone, or its unit sizes, weights or split rule
// may differ. The functions here list every difference with a severity, turn
// the list into a log report and a bilingual warning, and switch the
// differing articles of the opened tab to tab-scoped copies carrying the
// saved figures, so that the load is rebuilt as it was planned. Articles not
// listed keep the current master data.
//
// Difference texts are "key: saved=S, current=C" items joined by "; ".
// 16-bit sizes print zero as "0"; 32-bit counts and weights print zero as
// the empty text; 64-bit volumes in plain decimal; flags as "1" or "0".
//
// Nothing here reports errors: a workbook that does not open, lacks the
// sheets or holds no saved specs gives an empty list and switches nothing.
// Main thread only (reads the profile and the masters; the apply functions
// change theArtMaster and the masters derived from it).
#include <cstdint>
#include <vector>

#include "core/wstr.h"

struct Art;

struct SavedArtVersion {
    // Unit-load family: the article number text; H7 and G7: the saved
    // article's name.
    WStr artNo;
    // The current article's display name (for H7 and G7 only when it differs
    // from the saved name), or the saved article's when there is no current
    // article; may be empty.
    WStr name;
    // 1 the figures differ or there is no current article; 2 a saved unit
    // piece count cannot be reproduced under the current split rule.
    uint8_t severity = 0;
    WStr diff;          // unit and size differences, or "missing current masterdata"
    WStr orderFigures;  // OMS net volume and own weight differences (unit-load family)
    WStr hard;          // the split-rule refusals, joined by "; "
};

struct SavedArtVersions {
    uint8_t severity = 0;  // the largest of the entries'; 0 without entries
    std::vector<SavedArtVersion> entries;

    bool any() const { return !entries.empty(); }
    bool isHard() const { return severity == 2; }
    // English log text; empty without entries.
    WStr reportText() const;
    // The warning shown after the open, in the profile's UI language: only
    // entries with a diff or a hard text are listed; empty when none is.
    WStr userWarningText() const;
};

// The article number, then one blank and the name when it is not empty.
WStr savedArtVersionLabel(const SavedArtVersion& entry);

// Unit of a saved article against the current one, keys in this order:
// "ncpUWhole", "l", "w", "h", "wt", "wv", "hPallet", "wtPallet", "split",
// "split units" (saved "0" against current "1" when the sub-unit lists
// differ), "qRow3X". An article without a unit entry counts as zero figures.
WStr artDiffText(const Art& saved, const Art& current);
// Box types of G7 articles: "l", "w", "h", "wt", "wtProvided", "upright".
WStr cargoDiffText(const Art& saved, const Art& current);
// "OMS vol" and "OMS wt", each only when the saved article carries it (the
// current one counts 0 when it does not).
WStr orderFiguresDiffText(const Art& saved, const Art& current);

// Unit-load family (for gort only with a format-3 or 4 manifest): the
// articles of the saved load (its "data" sheet), with the order sheet's
// "Art_No" column too when withOrders is set and the format allows, compared
// in ascending article number order with the catalog; the saved piece
// counts of each are checked against the current split rule.
SavedArtVersions collectVamoSavedArtVersions(const WStr& path, bool withOrders);
// H7 and G7: every saved cargo row against the catalog row of its name;
// empty outside the family.
SavedArtVersions collectH7SavedArtVersions(const WStr& path);
SavedArtVersions collectG7SavedArtVersions(const WStr& path);

// Switches the listed articles of the tab (never tab 0) to their saved
// figures: a saved copy for an article the catalog lacks, else the tab's own
// row of the catalog article. All or nothing: every listed entry must find
// its saved article in the file before any is switched. True when anything
// was switched; the masters derived from the articles are then extended.
bool applyVamoSavedArtVersions(const WStr& path, const SavedArtVersions& versions, int32_t tab);
bool applyH7SavedArtVersions(const WStr& path, const SavedArtVersions& versions, int32_t tab);
bool applyG7SavedArtVersions(const WStr& path, const SavedArtVersions& versions, int32_t tab);
