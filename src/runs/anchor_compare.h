#pragma once
// Article maps of the human-anchor reports and their comparison. An article
// map is a JnMap from article index (ja) to pieces; a load counts its pieces
// per article (ncpByJa of the load), and order quantities in whole units become
// pieces through rpQtyPieces. The maps built here hold no zero counts.
//
// The volume of a map, V, is ArtMaster::volumeOf in the profile's volume mode
// (artVolumeMode): per article count x unit volume / pieces per unit,
// truncated per article, in mm³. An article whose pieces per unit is 0
// counts as 1 piece per unit wherever a count is multiplied or divided by it,
// so nothing divides by zero.
//
// An anchor compares the human plan's map H with one candidate map A:
//   O = jnMapOverlap(A, H)  what both hold
//   M = jnMapExcess(H, A)   what the human plan holds beyond the candidate
//   X = jnMapExcess(A, H)   what the candidate holds beyond the human plan
// Keys of every JSON object sort in byte order (the JSON library's default
// object). Everything here reads theArtMaster and the profile and changes
// neither. Main thread only.
#include <cstddef>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "core/id_count.h"
#include "core/wstr.h"
#include "load/route_points.h"

// Counts moved onto the base article of each entry (the catalog row a
// tab-local copy was made from, else the article itself) and added up;
// entries that end at 0 are dropped.
JnMap mergeByBaseJa(const JnMap& articleCounts);

// Per route-point group and article, every positive quantity (whole units)
// times the article's pieces per unit, added over the groups; zero counts
// dropped.
JnMap rpQtyPieces(const RpQtyMap& quantities);

// For each article of a: min(a, b's count or 0), kept when positive.
JnMap jnMapOverlap(const JnMap& a, const JnMap& b);
// For each article of a: a minus b's count (0 when b lacks it), kept when
// positive.
JnMap jnMapExcess(const JnMap& a, const JnMap& b);
// V of the map in the profile's volume mode, mm³.
int64_t jnMapVolume(const JnMap& articleCounts);

// The m³ text of a volume with 3 decimals, as UTF-8 ("-" before the text of
// the magnitude for a negative volume).
std::string m3TextUtf8(int64_t volumeMm3);

// At most n entries, one per article with a positive count, largest V of the
// one-article map first, equal volumes by ascending ja. An entry:
//   artId (the article's name), baseJa, ja, ncp (the count), ncpUWhole
//   (pieces per unit u as the master holds it), nulWholeProjection (count / u)
//   and ncpRemainder (count mod u), both 0 when u < 1, vfr (V of {ja: count}).
nlohmann::json topArticlesJson(const JnMap& articleCounts, size_t n);

// One anchor: source label, the human map and the candidate map; percent
// is written as anchorPercent only when it is 0 or more. Keys:
//   anchorCoverage V(O)/V(A) (0 when V(A) < 1), anchorM3, anchorPercent,
//   anchorVfr V(A), extraAnchorM3, extraAnchorVfr V(X), humanCoverage
//   V(O)/V(H) (0 when V(H) < 1), missingHumanM3, missingHumanVfr V(M), nJa
//   (articles of A), ncp (pieces of A), overlapM3, overlapVfr V(O), source,
//   topExtraInAnchor (X, 8 entries), topMissingFromAnchor (M, 8 entries).
nlohmann::json anchorCompareJson(const WStr& source, const JnMap& human, const JnMap& candidate, int32_t percent);
