#pragma once
// Article quantities: conversions between counts per article (ja), per unit
// entry (je) and per box type (jt), and totals of volume and weight, all read
// from theArtMaster, theEMaster and the unit types. Article counts are in
// pieces unless said otherwise; a unit holds ncp pieces (ncpOfJa, 1 in the G7
// family). Totals divide by ncp term by term in integer arithmetic, so a
// partial unit contributes its truncated share. Callers pass valid ja and
// articles with unit entries where an entry is read. Main thread only.
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "core/id_count.h"
#include "core/vol_wt.h"

class Exl;
struct JnList;

// (ja, count) pairs to (je, summed count), ascending by je.
JnVec jeCountsOf(const JnVec& articleCounts);
std::vector<const JnList*> jeCountListsOf(const std::vector<JnVec>& lists);
// je -> summed count over the entries whose count is not 0.
JnMap jeCountMapOf(const JnMap& articleCounts);
const JnList* jeCountListOf(const JnMap& articleCounts);
// The same with each count first multiplied by the article's ncp.
const JnList* jePieceListOf(const JnMap& articleCounts);
// Units to pieces: each count times the article's ncp.
JnVec piecesOf(const JnVec& articleCounts);
std::vector<JnMap> pieceMapsOf(const std::vector<JnVec>& lists);
// The next quantity of a one-unit step: up, the next whole-unit quantity
// strictly above; down, the whole units below a partial quantity, else one
// unit less, never below 0.
int32_t stepPieces(int32_t pieces, int32_t perUnit, bool up);
// In place: each count down to whole units; counts that become 0 go.
void roundDownToUnits(JnMap& articleCounts);
// (jt, count) of the entries whose count is not 0, in map order.
std::vector<std::pair<int32_t, int32_t>> jtCountsOf(const JnMap& articleCounts);
// The names skeleton assembly and the container checks know these by:
// request list (ja, units) -> (je, units) ascending by je, a je whose counts
// add up to 0 kept with 0; units -> pieces in request order; one unit-type
// list per section; ja -> units to je -> units without zero entries, and
// its interned list.
inline JnVec jaToJeVec(const JnVec& requests) { return jeCountsOf(requests); }
inline JnVec jaPiecesVec(const JnVec& requests) { return piecesOf(requests); }
inline std::vector<const JnList*> jeListsOfSections(const std::vector<JnVec>& sections) {
    return jeCountListsOf(sections);
}
inline JnMap jaToJeMap(const JnMap& requests) { return jeCountMapOf(requests); }
inline const JnList* jeListOfJaMap(const JnMap& requests) { return jeCountListOf(requests); }
// Ascending distinct je of the articles (interned).
const std::vector<uint32_t>* jeListOfArts(const std::vector<uint32_t>& arts);

struct ArtJeList {
    const std::vector<uint32_t>* arts = nullptr;
    const std::vector<uint32_t>* jes = nullptr;  // null in the G7 family
    const std::vector<uint32_t>* jds = nullptr;  // null in the G7 family
};
ArtJeList artJeListOf(const std::vector<uint32_t>& arts);

// Every article bound to each entry gets the entry's byte (a later entry
// overwrites).
std::map<uint32_t, uint8_t> artMapOfJeMap(const std::map<uint32_t, uint8_t>& jeBytes);
// je -> count divided by the unit type's nq.
const JnList* fullUnitCounts(const JnMap& jeCounts);
JnMap fullUnitCountMap(const JnMap& jeCounts);

// Reads n, the count in the cell at (row, col), then the n cells below it,
// each an 8-character article code, a separator and a decimal count (a later
// cell of the same article overwrites). A cell whose code is not an
// article's, or that is no such text, is left out (the debug log names each
// unreadable cell). row ends below the last of the n cells.
JnMap readArticleCountCells(const Exl& sheet, int32_t& row, int32_t col);

// Variant steps: the first step whose piece count min(ncp, count) is.
std::map<uint32_t, uint8_t> variantStepsOf(const JnMap& articleCounts);
// Per article the step of its count whose part has the height (0 left out).
std::map<uint32_t, uint8_t> variantStepsByHeight(const std::map<uint32_t, uint8_t>& counts, int16_t height);

// Totals; mode 1 uses an article's own figure where it has one.
int64_t articleVolumeSum(const JnMap& articleCounts, int32_t volumeMode);
int64_t entryVolumeSum(const JnMap& articleCounts);
int32_t articleWeightSum(const JnMap& articleCounts, int32_t weightMode);
// listsWeightSum kept to 32 bits; gJnVecsWeight whole: over every (ja,
// units) pair, units x the article's unit weight (Art::gWeight).
int32_t listsWeightSum(const std::vector<JnVec>& lists, int32_t weightMode);
int64_t gJnVecsWeight(const std::vector<JnVec>& lists, int32_t weightMode);
int32_t boxWeightSum(const JnMap& articleCounts);
VolWt articleVolWt(const JnVec& articleCounts);
VolWt listsVolWt(const std::vector<JnVec>& lists);
// Over every (ja, units) list: units x the unit volume and weight of the
// profile's volume and weight modes (Art::gVolWt), summed; the same total
// as listsVolWt, under the name the reports use.
VolWt volWtOfLists(const std::vector<JnVec>& lists);
VolWt listsGrossVolWt(const std::vector<JnVec>& lists);
// Over the (ja, quantity) pairs: quantity x Art::volWt of the article,
// summed (volume in 64 bits, weight held to 32 bits).
VolWt artListVolWt(const JnVec& articleQuantities);
