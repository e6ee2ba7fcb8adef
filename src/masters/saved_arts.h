#pragma once
// The saved articles a reopened shipment brings along (its "artnos" sheet):
// which of them the article master lacks, and adding those. An article is
// known by its number text (Art::codeText). Main thread only.
#include <cstdint>
#include <vector>

#include "masters/art_master.h"

// Some given article's number text is held by no row of the master.
bool hasMissingArtNo(const ArtMaster& master, const std::vector<Art>& saved);
// Appends a copy of each given article whose number text no row holds (the
// first of two saved rows of one number wins) with its index as ja; answers
// how many were added. No refresh: the caller cooks the article dependents
// (cookArticleDependents), which refreshes.
int32_t addSavedArts(ArtMaster& master, const std::vector<Art>& saved);
