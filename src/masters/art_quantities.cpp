/*
 * Turns article-indexed quantities (ja to count, as maps or lists) into unit-entry counts, piece
 * counts, box-type counts, variant steps, volumes and weights, and reads article count blocks from
 * a sheet. Every function reads theArtMaster: the small accessors below use its per-article
 * vectors (ncpOfJa, jer), which refresh() builds, or the rows themselves. The functions share no
 * state of their own and can be called in any order. The volume and weight sums take one unit's
 * value per article and either divide it by the pieces per unit or scale it by the count directly,
 * depending on the function.
 */
#include "masters/art_quantities.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <stdexcept>

#include "config/account_profile.h"
#include "core/intern.h"
#include "core/jn_list.h"
#include "core/text.h"
#include "masters/art_master.h"
#include "masters/e_master.h"
#include "core/debug_log.h"
#include "solver/recipes/box_type.h"
#include "workbook/exl.h"

namespace {

// None of these check the index. ncpOf and jeOf read the refreshed per-article vectors, while art
// reads the row itself.
const ArtMaster& m() { return theArtMaster; }
int32_t ncpOf(uint32_t ja) { return m().ncpOfJa[ja]; }
int32_t jeOf(uint32_t ja) { return m().jer[ja]; }
const Art& art(uint32_t ja) { return m().at(static_cast<int32_t>(ja)); }

}  // namespace

// Adds up the counts of articles that share a unit entry. For example, ja 3 (je 7) with count 2
// and ja 5 (je 7) with count 4 give je 7 -> 6. Zero counts still create the entry.
JnVec jeCountsOf(const JnVec& articleCounts) {
    JnMap byJe;
    for (const JnPair& p : articleCounts) byJe[static_cast<uint32_t>(jeOf(p.id))] += p.count;
    return JnVec::fromJnMap(byJe);
}

std::vector<const JnList*> jeCountListsOf(const std::vector<JnVec>& lists) {
    std::vector<const JnList*> out;
    for (const JnVec& v : lists) out.push_back(JnList::fromVec(jeCountsOf(v)));
    return out;
}

// Unlike jeCountsOf, zero counts are skipped, so an entry reached only by zero counts does not
// appear.
JnMap jeCountMapOf(const JnMap& articleCounts) {
    JnMap out;
    for (const auto& [ja, n] : articleCounts)
        if (n != 0) out[static_cast<uint32_t>(jeOf(ja))] += n;
    return out;
}

const JnList* jeCountListOf(const JnMap& articleCounts) { return JnList::fromMap(jeCountMapOf(articleCounts)); }

// Counts become pieces before grouping: 3 units of an article with ncp 12 add 36 to its entry.
const JnList* jePieceListOf(const JnMap& articleCounts) {
    JnMap pieces;
    for (const auto& [ja, n] : articleCounts) pieces[ja] = n * ncpOf(ja);
    return jeCountListOf(pieces);
}

JnVec piecesOf(const JnVec& articleCounts) {
    JnVec out = articleCounts;
    for (JnPair& p : out) p.count *= ncpOf(p.id);
    return out;
}

std::vector<JnMap> pieceMapsOf(const std::vector<JnVec>& lists) {
    std::vector<JnMap> out;
    for (const JnVec& v : lists) {
        JnMap map;
        for (const JnPair& p : v) map[p.id] = p.count * ncpOf(p.id);
        out.push_back(std::move(map));
    }
    return out;
}

// One unit step from pieces. With pieces 25 and perUnit 10, whole is 20, so up gives 30 and down
// gives 20. With pieces 30, up gives 40 and down gives 20, because whole equals pieces. Down never
// goes below 0. A perUnit of 0 or less returns the count unchanged.
int32_t stepPieces(int32_t pieces, int32_t perUnit, bool up) {
    if (perUnit <= 0) return pieces;
    const int32_t whole = pieces - pieces % perUnit;
    if (up) return whole + perUnit;
    if (whole < pieces) return whole;
    return std::max(0, pieces - perUnit);
}

// Truncates each count to whole units and erases articles left at 0: with ncp 10, 25 becomes 20
// and 7 becomes 0 and is dropped. erase returns the next iterator, which keeps the loop valid.
void roundDownToUnits(JnMap& articleCounts) {
    for (auto it = articleCounts.begin(); it != articleCounts.end();) {
        const int32_t ncp = ncpOf(it->first);
        it->second -= ncp > 0 ? it->second % ncp : 0;
        it = it->second == 0 ? articleCounts.erase(it) : std::next(it);
    }
}

// Pairs come in ascending ja order, and two articles of one box type give two separate pairs.
std::vector<std::pair<int32_t, int32_t>> jtCountsOf(const JnMap& articleCounts) {
    std::vector<std::pair<int32_t, int32_t>> out;
    for (const auto& [ja, n] : articleCounts)
        if (n != 0) out.emplace_back(art(ja).jt, n);
    return out;
}

// The set removes repeated entries and sorts them before the list goes to gicOfSet.
const std::vector<uint32_t>* jeListOfArts(const std::vector<uint32_t>& arts) {
    std::set<uint32_t> jes;
    for (uint32_t ja : arts) jes.insert(static_cast<uint32_t>(jeOf(ja)));
    return gicOfSet(jes);
}

// In the G7 family only arts is filled. G7 articles have no unit entry, so jes and jds keep their
// defaults.
ArtJeList artJeListOf(const std::vector<uint32_t>& arts) {
    ArtJeList out;
    out.arts = gic(arts);
    if (theAccountProfile.isG7) return out;
    out.jes = jeListOfArts(arts);
    out.jds = theEMaster.jdListOf(out.jes);
    return out;
}

// Every article in an entry's jas list gets that entry's byte.
std::map<uint32_t, uint8_t> artMapOfJeMap(const std::map<uint32_t, uint8_t>& jeBytes) {
    std::map<uint32_t, uint8_t> out;
    for (const auto& [je, b] : jeBytes)
        for (int32_t ja : theEMaster.at(static_cast<int32_t>(je)).jas) out[static_cast<uint32_t>(ja)] = b;
    return out;
}

// Integer division: 25 pieces with a full variant of 12 give 2 full units.
JnMap fullUnitCountMap(const JnMap& jeCounts) {
    JnMap out;
    for (const auto& [je, n] : jeCounts) out[je] = n / gEFullVariant(theEMaster.at(static_cast<int32_t>(je)));
    return out;
}

const JnList* fullUnitCounts(const JnMap& jeCounts) { return JnList::fromMap(fullUnitCountMap(jeCounts)); }

// Cell (row, col) holds the count n, and the next n rows hold code-and-number cells. row is moved
// past the whole block, skipped cells included, so the caller can read on after it. A negative n
// reads nothing and moves row by one.
JnMap readArticleCountCells(const Exl& sheet, int32_t& row, int32_t col) {
    const int32_t n = sheet.getUInt(row, col);
    const int32_t first = row + 1;
    row = first + std::max(0, n);
    JnMap out;
    for (int32_t r = first; r < row; ++r) {
        WStr code;
        int32_t count = 0;
        try {
            sheet.getCodeAndNumber(r, col, code, count);
        } catch (const std::exception& e) {
            // One unreadable cell leaves that article out, not the others.
            debugLog(u"Article count cell at row " + intText(r + 1, false, 1) + u", column " +
                     intText(col + 1, false, 1) + u" skipped: \"" + sheet.getText(r, col) + u"\" (" +
                     utf8ToWStr(e.what()) + u")");
            continue;
        }
        // An unknown code answers the list size and fails this check. Rows appended since the last
        // refresh (ja >= nArt) are ignored too. When a code appears twice, the later count
        // replaces the earlier one.
        const int32_t ja = m().indexOfCode(code);
        if (ja >= m().nArt || ja >= static_cast<int32_t>(m().codeTexts.size())) continue;
        out[static_cast<uint32_t>(ja)] = count;
    }
    return out;
}

namespace {

// The first step whose pieces (ncp x step / nq, rounded in 32-bit floats)
// equal the count; 0 when none.
uint8_t stepOfPieces(const Art& a, int32_t pieces) { return a.variantStepFor(pieces); }

}  // namespace

// The remainder is capped at the pieces per unit: 30 remaining with ncp 12 asks for the step of 12
// pieces, while 5 remaining asks for 5. A step of 0 is kept in the map.
std::map<uint32_t, uint8_t> variantStepsOf(const JnMap& articleCounts) {
    std::map<uint32_t, uint8_t> out;
    for (const auto& [ja, n] : articleCounts) {
        const Art& a = art(ja);
        out[ja] = stepOfPieces(a, std::min(gArtNcp(a), n));
    }
    return out;
}

// Only nonzero steps are stored, so an article with no variant at that height is absent.
std::map<uint32_t, uint8_t> variantStepsByHeight(const std::map<uint32_t, uint8_t>& counts, int16_t height) {
    std::map<uint32_t, uint8_t> out;
    for (const auto& [ja, n] : counts) {
        const uint8_t step = gArtEy(art(ja)).variantOfHeight(n, height);
        if (step != 0) out[ja] = step;
    }
    return out;
}

// Multiplying before dividing keeps precision, and truncation is per article: volume 1000, count 3
// and ncp 2 give 1500.
int64_t articleVolumeSum(const JnMap& articleCounts, int32_t volumeMode) {
    int64_t sum = 0;
    for (const auto& [ja, n] : articleCounts) {
        const Art& a = art(ja);
        int64_t v;
        if (volumeMode == 1 && a.qVolOwn)
            v = a.volOwn;
        else if (a.je == -1)
            v = gArtT(a).volume;
        else
            v = gArtE(a).volNet;
        sum += v * n / gArtNcp(a);
    }
    return sum;
}

// Always uses the unit entry's net volume, whatever the article's own volume or mode.
int64_t entryVolumeSum(const JnMap& articleCounts) {
    int64_t sum = 0;
    for (const auto& [ja, n] : articleCounts) sum += int64_t{n} * gArtE(art(ja)).volNet / gArtNcp(art(ja));
    return sum;
}

// The sum is kept in 64 bits and narrowed to 32 bits only at the end.
int32_t articleWeightSum(const JnMap& articleCounts, int32_t weightMode) {
    int64_t sum = 0;
    for (const auto& [ja, n] : articleCounts) {
        const Art& a = art(ja);
        sum += int64_t{n} * a.gWeight(weightMode) / gArtNcp(a);
    }
    return static_cast<int32_t>(sum);
}

int32_t listsWeightSum(const std::vector<JnVec>& lists, int32_t weightMode) {
    return static_cast<int32_t>(gJnVecsWeight(lists, weightMode));
}

// Unlike articleWeightSum, this multiplies the per-unit weight by the count without dividing by
// the pieces per unit.
int64_t gJnVecsWeight(const std::vector<JnVec>& lists, int32_t weightMode) {
    int64_t sum = 0;
    for (const JnVec& v : lists)
        for (const JnPair& p : v) sum += int64_t{art(p.id).gWeight(weightMode)} * p.count;
    return sum;
}

int32_t boxWeightSum(const JnMap& articleCounts) {
    int64_t sum = 0;
    for (const auto& [ja, n] : articleCounts) sum += int64_t{gArtT(art(ja)).weight} * n;
    return static_cast<int32_t>(sum);
}

VolWt articleVolWt(const JnVec& articleCounts) {
    VolWt sum;
    for (const JnPair& p : articleCounts) sum.add(VolWt::scaled(art(p.id).gVolWt(), p.count));
    return sum;
}

VolWt listsVolWt(const std::vector<JnVec>& lists) {
    VolWt sum;
    for (const JnVec& v : lists) sum.add(articleVolWt(v));
    return sum;
}

// Pairs the unit entry's gross volume with the weight chosen by the profile's artWeightMode.
VolWt listsGrossVolWt(const std::vector<JnVec>& lists) {
    VolWt sum;
    const int32_t mode = theAccountProfile.artWeightMode;
    for (const JnVec& v : lists)
        for (const JnPair& p : v) {
            const Art& a = art(p.id);
            sum.add(VolWt::scaled(VolWt(gArtE(a).volGross, a.gWeight(mode)), p.count));
        }
    return sum;
}

// Both totals are accumulated in 64 bits. The weight is then clamped into the int32 range, so a
// total of 3,000,000,000 g becomes 2,147,483,647.
VolWt artListVolWt(const JnVec& articleQuantities) {
    int64_t volume = 0;
    int64_t weight = 0;
    for (const JnPair& p : articleQuantities) {
        const VolWt one = art(p.id).volWt();
        volume += int64_t{p.count} * one.volume;
        weight += int64_t{p.count} * one.weight;
    }
    const int64_t held = std::clamp<int64_t>(weight, INT32_MIN, INT32_MAX);
    return VolWt(volume, static_cast<int32_t>(held));
}

VolWt volWtOfLists(const std::vector<JnVec>& lists) { return listsVolWt(lists); }

// An index beyond the refreshed table falls back to the row itself. The result is at least 1, so
// volumeOf never divides by zero.
int32_t ArtMaster::piecesPerUnitOf(uint32_t ja) const {
    int32_t n;
    if (ja < ncpOfJa.size())
        n = ncpOfJa[ja];
    else {
        const Art& a = at(static_cast<int32_t>(ja));
        n = a.je == -1 ? 1 : gArtNcp(a);
    }
    return std::max(n, 1);
}

// Same selection as articleVolumeSum, but the divisor comes from piecesPerUnitOf.
int64_t ArtMaster::volumeOf(const JnMap& articleCounts, int32_t mode) const {
    int64_t sum = 0;
    for (const auto& [ja, n] : articleCounts) {
        const Art& a = at(static_cast<int32_t>(ja));
        int64_t v;
        if (mode == 1 && a.qVolOwn)
            v = a.volOwn;
        else if (a.je == -1)
            v = gArtT(a).volume;
        else
            v = gArtE(a).volNet;
        sum += v * n / piecesPerUnitOf(ja);
    }
    return sum;
}
