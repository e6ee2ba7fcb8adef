/*
 * Builds and compares article maps for the human-anchor reports: counts are folded onto base
 * articles or built from route-point unit quantities, then overlap and excess maps are formed and
 * measured by volume. anchorCompareJson ties the pieces together, deriving the overlap, missing
 * and extra maps from the human and candidate maps, measuring each through jnMapVolume and listing
 * the largest missing and extra articles through topArticlesJson. Every result is read from
 * theArtMaster and the account profile, and nothing is kept between calls.
 */
#include "runs/anchor_compare.h"

#include <algorithm>
#include <vector>

#include "config/account_profile.h"
#include "core/text.h"
#include "masters/art_master.h"
#include "runs/json_file.h"

namespace {

using Json = nlohmann::json;

// The base article of ja; an index the master does not hold stays itself.
uint32_t baseOf(uint32_t ja) {
    // An index at or past the article table has no base to ask for, and a negative answer from
    // baseJaOf means none, so both cases keep ja.
    if (ja >= theArtMaster.arts.size()) return ja;
    const int32_t b = theArtMaster.baseJaOf(static_cast<int32_t>(ja));
    return b < 0 ? ja : static_cast<uint32_t>(b);
}

// Pieces per unit as the master holds them (possibly 0).
int32_t storedPiecesPerUnit(uint32_t ja) {
    // The per-article table wins whenever it covers ja, so a stored 0 is reported as 0;
    // piecesPerUnitOf is asked only past the table's end.
    if (ja < theArtMaster.ncpOfJa.size()) return theArtMaster.ncpOfJa[ja];
    return theArtMaster.piecesPerUnitOf(ja);
}

void dropZeros(JnMap& m) {
    // erase hands back the following iterator, so the loop advances in both branches without
    // touching an erased element.
    for (auto it = m.begin(); it != m.end();) it = it->second == 0 ? m.erase(it) : std::next(it);
}

}  // namespace

JnMap mergeByBaseJa(const JnMap& articleCounts) {
    JnMap out;
    // Example: {5:3, 7:2} where the base of 7 is 5 gives {5:5}; entries whose counts cancel to 0
    // are removed afterwards.
    for (const auto& [ja, n] : articleCounts) out[baseOf(ja)] += n;
    dropZeros(out);
    return out;
}

JnMap rpQtyPieces(const RpQtyMap& quantities) {
    JnMap out;
    for (const auto& [rp, m] : quantities)
        for (const auto& [ja, q] : m)
            if (q > 0) out[ja] += q * theArtMaster.piecesPerUnitOf(ja);
    dropZeros(out);
    return out;
}

JnMap jnMapOverlap(const JnMap& a, const JnMap& b) {
    JnMap out;
    for (const auto& [ja, n] : a) {
        const auto it = b.find(ja);
        const int32_t v = std::min(n, it != b.end() ? it->second : 0);
        if (v > 0) out[ja] = v;
    }
    return out;
}

JnMap jnMapExcess(const JnMap& a, const JnMap& b) {
    JnMap out;
    for (const auto& [ja, n] : a) {
        const auto it = b.find(ja);
        // Widened to 64 bits before subtracting so two extreme int32 counts cannot overflow; a
        // {4:5} against b {4:2} gives {4:3}, while b {4:9} drops article 4.
        const int64_t v = int64_t{n} - (it != b.end() ? it->second : 0);
        if (v > 0) out[ja] = static_cast<int32_t>(v);
    }
    return out;
}

int64_t jnMapVolume(const JnMap& articleCounts) {
    return theArtMaster.volumeOf(articleCounts, theAccountProfile.artVolumeMode);
}

std::string m3TextUtf8(int64_t volumeMm3) { return toUtf8Text(m3Text(volumeMm3, 3)); }

Json topArticlesJson(const JnMap& articleCounts, size_t n) {
    struct Item {
        uint32_t ja;
        int32_t count;
        int64_t vfr;
    };
    std::vector<Item> items;
    for (const auto& [ja, count] : articleCounts)
        if (count > 0) items.push_back({ja, count, jnMapVolume(JnMap{{ja, count}})});
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        if (a.vfr != b.vfr) return a.vfr > b.vfr;
        return a.ja < b.ja;
    });
    Json out = Json::array();
    for (size_t i = 0; i < std::min(n, items.size()); ++i) {
        const Item& it = items[i];
        const int32_t u = storedPiecesPerUnit(it.ja);
        Json e = Json::object();
        e["artId"] = it.ja < theArtMaster.arts.size() ? toUtf8Text(theArtMaster.at(static_cast<int32_t>(it.ja)).name)
                                                       : std::string();
        e["baseJa"] = baseOf(it.ja);
        e["ja"] = it.ja;
        e["ncp"] = it.count;
        // With u < 1 both projections are 0, so nothing divides by zero; count 25 with u 10 gives
        // nulWholeProjection 2 and ncpRemainder 5.
        e["ncpRemainder"] = u < 1 ? 0 : it.count % u;
        e["ncpUWhole"] = u;
        e["nulWholeProjection"] = u < 1 ? 0 : it.count / u;
        e["vfr"] = it.vfr;
        out.push_back(std::move(e));
    }
    return out;
}

Json anchorCompareJson(const WStr& source, const JnMap& human, const JnMap& candidate, int32_t percent) {
    const JnMap overlap = jnMapOverlap(candidate, human);
    const JnMap missing = jnMapExcess(human, candidate);
    const JnMap extra = jnMapExcess(candidate, human);
    const int64_t vA = jnMapVolume(candidate);
    const int64_t vH = jnMapVolume(human);
    const int64_t vO = jnMapVolume(overlap);
    const int64_t vM = jnMapVolume(missing);
    const int64_t vX = jnMapVolume(extra);
    int64_t pieces = 0;
    for (const auto& [ja, c] : candidate) pieces += c;

    Json j = Json::object();
    // Example: V(O) 600 against V(A) 800 gives anchorCoverage 0.75; humanCoverage below divides by
    // V(H) the same way.
    j["anchorCoverage"] = vA < 1 ? 0.0 : static_cast<double>(vO) / static_cast<double>(vA);
    j["anchorM3"] = m3TextUtf8(vA);
    if (percent >= 0) j["anchorPercent"] = percent;
    j["anchorVfr"] = vA;
    j["extraAnchorM3"] = m3TextUtf8(vX);
    j["extraAnchorVfr"] = vX;
    j["humanCoverage"] = vH < 1 ? 0.0 : static_cast<double>(vO) / static_cast<double>(vH);
    j["missingHumanM3"] = m3TextUtf8(vM);
    j["missingHumanVfr"] = vM;
    j["nJa"] = candidate.size();
    j["ncp"] = pieces;
    j["overlapM3"] = m3TextUtf8(vO);
    j["overlapVfr"] = vO;
    j["source"] = toUtf8Text(source);
    j["topExtraInAnchor"] = topArticlesJson(extra, 8);
    j["topMissingFromAnchor"] = topArticlesJson(missing, 8);
    return j;
}
