#pragma once
// Saved article versions. G7 and H7 shipment workbooks keep the
// specifications of the articles they load. When such a shipment is opened
// and the article master has changed since, the report below lists the
// articles that differ, and for one document tab the saved specifications
// can stand in for the current ones as tab-local variants, without touching
// the master's catalog rows. Reading the saved articles and describing the
// difference of two articles are the edition's own and are passed in; G7
// articles are box types, H7 articles units.
#include <cstdint>
#include <vector>

#include "core/wstr.h"
#include "masters/art_master.h"

// Reads the saved articles of a shipment file (for a tab); false when it
// cannot.
using SavedArtReader = bool (*)(const WStr& path, std::vector<Art>& out, int32_t tab);
// The edition's difference text of a saved and a current article; empty when
// they agree.
using ArtDiffBuilder = WStr (*)(const Art& saved, const Art& current);

struct ArtVersionEntry {
    WStr savedName;    // the saved article's name
    WStr currentName;  // the current article's English full name (else short name) when it differs from that
    uint8_t differs = 0;
    WStr difference;  // the edition's difference text, or "missing current masterdata"
    WStr noteA;       // left empty here
    WStr noteB;
};

struct ArtVersionReport {
    uint8_t anyDifference = 0;
    std::vector<ArtVersionEntry> entries;
};

// The saved articles (named, in file order) that differ from the catalog or
// are missing from it. The caller passes the reader and the builder of the
// edition the account profile carries; for an account of neither G7 nor H7,
// and when the file cannot be read, the report is empty.
ArtVersionReport artVersionReport(const WStr& path, SavedArtReader reader, ArtDiffBuilder builder);

// The fallback for one tab (never tab 0): every reported article gets its
// saved specification in the tab, all or none. An article the catalog lacks
// comes in as a tab-scoped copy of the saved one; a present one has its tab
// row bound to the saved box type (G7) or single unit (H7). False when
// nothing was applied, when a reported article is no longer in the file, or
// for another edition. After an H7 true the caller extends the unit master.
bool applySavedBoxTypes(const WStr& path, const ArtVersionReport& report, int32_t tab, SavedArtReader reader);
bool applySavedUnits(const WStr& path, const ArtVersionReport& report, int32_t tab, SavedArtReader reader);

// Items of the difference builders: appends «name: saved=S, current=C»
// (after "; " when the text is not empty) when the two number texts differ.
// The 16-bit form prints zero as "0", the 32-bit form as empty text.
void appendFieldChangeI16(WStr& text, const WStr& name, int16_t saved, int16_t current);
void appendFieldChangeInt(WStr& text, const WStr& name, int32_t saved, int32_t current);
