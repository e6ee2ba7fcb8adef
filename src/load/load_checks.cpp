/*
 * Turns a load into reports: a list of stop warnings without duplicates, which takeStopWarnings
 * hands out and empties; that list as text; per-article sums over later sections; volume and
 * weight fill rates; and the split-row notes and piece total for the load-plan sheet. Block checks
 * start at checkStacks, which looks a block up by id and gathers base-width, height and, when the
 * setting is on, stop-order texts. qBaStacksOk is true only when that list is empty. checkStops
 * reads sections through sectionOfUa, so bound and unbound units are judged by the same section.
 */
#include "load/load_checks.h"

#include <algorithm>
#include <optional>
#include <set>
#include <utility>

#include "config/account_profile.h"
#include "config/settings.h"
#include "core/std_errors.h"
#include "core/text.h"
#include "drawing/load_figures.h"
#include "masters/art_master.h"
#include "masters/ctr_spec.h"
#include "masters/e_master.h"
#include "solver/recipes/box_type.h"
#include "solver/blocks/b_memo.h"
#include "solver/blocks/block_paths.h"
#include "solver/blocks/block_type.h"
#include "solver/blocks/side_avoid_geom.h"
#include "solver/stacks/ep_memo.h"
#include "solver/stacks/stack_element.h"

namespace {

// splitUnitNotes drops articles that fail this test before it calls theArtMaster.at.
bool knownArticle(int32_t ja) { return ja >= 0 && ja < static_cast<int32_t>(theArtMaster.arts.size()); }

// The label of an article's split rows: the last four characters of its
// number text (the whole text when shorter), "-" and the display name; for
// gort the whole number text, a blank and the display name.
WStr splitLabel(const Art& art) {
    if (theAccountProfile.isGort) return art.codeText + u" " + art.gDisplayName();
    // Texts shorter than four characters are used whole and never passed to codeTail4; for example
    // "1234567" gives "4567" before the "-".
    const WStr tail = art.codeText.size() >= 4 ? art.codeTail4() : art.codeText;
    return tail + u"-" + art.gDisplayName();
}

// Units of the article with the given pieces.
int32_t unitsWithPieces(const std::vector<const Ua*>& units, int32_t ncp) {
    // Only an exact piece count matches, so a unit holding any other count is left out.
    return static_cast<int32_t>(std::count_if(units.begin(), units.end(), [ncp](const Ua* ua) { return ua->ncp() == ncp; }));
}

// Uses the same text form as the warning count in formatStopWarnings, unlike the intText form 1
// used for the mismatch count below.
WStr num(int32_t n) { return intText(n, false, 0); }

}  // namespace

// ---- Stop warnings ------------------------------------------------------------

void CtrLoad::addStopWarning(int32_t kind, int32_t ja, int32_t count) {
    const StopWarning w{kind, ja, count};
    // A warning equal in kind, article and count to one already listed is dropped, so the list
    // keeps first-seen order with no repeats.
    if (std::find(stopWarnings.begin(), stopWarnings.end(), w) == stopWarnings.end()) stopWarnings.push_back(w);
}

std::vector<StopWarning> CtrLoad::takeStopWarnings() {
    std::vector<StopWarning> out = std::move(stopWarnings);
    // A moved-from vector is only valid with an unspecified state, so clear makes sure the next
    // cook starts from an empty list.
    stopWarnings.clear();
    return out;
}

WStr formatStopWarnings(const std::vector<StopWarning>& warnings) {
    WStr text;
    for (const StopWarning& w : warnings) {
        if (!text.empty()) text += u'\n';
        // Any nonzero kind selects the beyond-planned-stops sentence; only kind 0 gives the
        // removed-cargo sentence.
        text += w.kind != 0 ? u"请求中有超出计划停靠点的货物 / Request included cargo beyond planned stops: "
                            : u"重新计算移除了没有箱段归属的货物 / Re-calculation removed cargo no stop can own: ";
        text += w.ja >= 0 && w.ja < theArtMaster.nArt ? theArtMaster.at(w.ja).codeText : intText(w.ja, false, 1);
        text += u" \u00D7";
        text += intText(w.count, false, 0);
    }
    return text;
}

std::map<int32_t, int32_t> sumSectionsFrom(const std::vector<std::map<int32_t, int32_t>>& sections, size_t first) {
    std::map<int32_t, int32_t> sum;
    for (size_t i = first; i < sections.size(); ++i)
        for (const auto& [ja, n] : sections[i]) sum[ja] += n;
    // Counts that cancel out, such as +3 in one section and -3 in another, are erased along with
    // plain zeros.
    std::erase_if(sum, [](const auto& entry) { return entry.second == 0; });
    return sum;
}

// ---- Fill rates -----------------------------------------------------------------

float CtrLoad::volumeFillRate(bool net) const {
    // An unrated container has no fill rate to show.
    if (ctr.ratedVolume <= 0) return 0.0f;
    // net selects loadedVolume mode 1, otherwise mode 0; for example 30 loaded of 60 rated gives
    // 0.5.
    return static_cast<float>(loadedVolume(*this, net ? 1 : 0)) / static_cast<float>(ctr.ratedVolume);
}

float CtrLoad::weightFillRate(int32_t mode) const {
    const int32_t limit = ctr.effectiveWeightLimit();
    // A zero or negative effective limit gives 0 rather than a division by zero.
    if (limit <= 0) return 0.0f;
    return static_cast<float>(loadedWeight(*this, mode)) / static_cast<float>(limit);
}

// ---- Sheet texts ------------------------------------------------------------------

std::vector<int32_t> CtrLoad::splitArticles() const {
    // The set yields each article once, in ascending index order; placeholder units with ja below
    // 0 are skipped.
    std::set<int32_t> jas;
    for (const auto& [iib, ba] : baMap)
        for (const Ua& ua : ba.layout.uas)
            if (ua.ja >= 0) jas.insert(ua.ja);
    return {jas.begin(), jas.end()};
}

std::vector<std::array<WStr, 3>> CtrLoad::splitUnitNotes() const {
    std::vector<int32_t> arts = splitArticles();
    std::erase_if(arts, [](int32_t ja) { return !knownArticle(ja); });
    // For gort the order is by article number; stable_sort keeps ascending index among equal
    // numbers.
    if (theAccountProfile.isGort)
        std::stable_sort(arts.begin(), arts.end(),
                         [](int32_t a, int32_t b) { return theArtMaster.at(a).nArtNo < theArtMaster.at(b).nArtNo; });
    std::map<int32_t, std::vector<const Ua*>> unitsOf;
    for (const auto& [iib, ba] : baMap)
        for (const Ua& ua : ba.layout.uas) unitsOf[ua.ja].push_back(&ua);

    std::vector<std::array<WStr, 3>> result;
    for (int32_t ja : arts) {
        const Art& art = theArtMaster.at(ja);
        const auto ratios = art.splitRatios();
        if (ratios.empty()) continue;
        const WStr label = splitLabel(art);
        const std::vector<const Ua*>& units = unitsOf[ja];
        // f is the full piece count of one unit of the article; the split pieces below are derived
        // from it.
        const int32_t f = gArtNcp(art);
        std::vector<std::array<WStr, 3>> rows;
        for (const auto& [pq, text] : ratios) {
            const auto [p, q] = pq;
            if (p == q) {
                // With an even split each part unit holds f/2 pieces and two parts make one pair,
                // so c/2 pairs are shown; for example f=10 and c=6 gives "3 x" and "5+5", while an
                // odd c rounds down.
                const int32_t c = unitsWithPieces(units, f / 2);
                if (c > 0) rows.push_back({label, num(c / 2) + u" x", num(f / 2) + u"+" + num(f / 2)});
                continue;
            }
            // Guards the divisions below against a zero or negative sum.
            if (p + q <= 0) continue;
            // Integer division; for example p=1, q=2, f=12 gives x=4 and y=8, and the units
            // holding 4 and those holding 8 must be equal in number to form full pairs.
            const int32_t x = p * f / (p + q);
            const int32_t y = q * f / (p + q);
            const int32_t cx = unitsWithPieces(units, x);
            const int32_t cy = unitsWithPieces(units, y);
            // Unequal part counts give a mismatch row; in that row cx uses intText form 1 and cy
            // uses num.
            if (cx != cy)
                rows.push_back({label, intText(cx, false, 1) + u" vs. " + num(cy) + u" 不匹配！", num(x) + u"+" + num(y)});
            else if (cx > 0)
                rows.push_back({label, num(cx) + u" x", num(x) + u"+" + num(y)});
        }
        if (theAccountProfile.isForp && !rows.empty()) {
            const int32_t w = unitsWithPieces(units, f);
            const auto u = static_cast<int32_t>(units.size());
            // For forp, all of the article's ratio rows collapse into one row: whole units, then
            // the remaining part units halved. For example 10 units with 4 whole gives "4" and
            // "3".
            rows = {{label, num(w), num((u - w) / 2)}};
        }
        result.insert(result.end(), rows.begin(), rows.end());
    }
    return result;
}

WStr CtrLoad::totalPiecesText() const {
    // A 64-bit sum, so the piece total across all blocks cannot overflow an int32.
    int64_t pieces = 0;
    for (const auto& [iib, ba] : baMap)
        for (const Ua& ua : ba.layout.uas) pieces += ua.ncp();
    return intText64(pieces, true, 1) + u" 件";
}

// ---- Block checks -------------------------------------------------------------

bool CtrLoad::qReverseFallbackPair(const Ba& ba) const {
    // Recognises the one shape whose fall-back checkStops excuses: exactly two whole units over a
    // two-element base of unit elements, the lower resting on nothing and the upper only on it.
    if (!theSettings.qTransitionSectionReverseFallback) return false;
    const std::vector<Ua>& uas = ba.layout.uas;
    if (uas.size() != 2) return false;
    const B& b = ba.b();
    if (!b.hasBase()) return false;
    const Ep& ep = B::baseEp(b);
    if (ep.size() != 2) return false;
    for (Jje e : ep.elements)
        if (jjeKind(e) != kJjeUe) return false;
    if (!uas[0].qWhole() || !uas[1].qWhole()) return false;
    // Two unit layers: the lower resting on nothing, the upper on exactly
    // the lower.
    const std::vector<std::vector<uint32_t>> below = B::layerFlatSupports(b);
    if (below.size() != 2 || !below[0].empty() || below[1] != std::vector<uint32_t>{0}) return false;
    const int32_t lower = sectionOfUa(uas[0]);
    const int32_t upper = sectionOfUa(uas[1]);
    // For example lower 3 and upper 2 qualify, while lower 4 and upper 2 do not; any unit without
    // a section rules the pair out.
    return lower != -1 && upper != -1 && lower == upper + 1;
}

bool CtrLoad::qBaHeightOk(const Ba& ba) const {
    const CtrSpec& spec = ctrSpec();
    const BlockPos& p = ba.cPos();
    const Rect4 r = p.rect();
    const B& b = ba.b();
    // The sum is taken in 32 bits so that y plus the base height cannot wrap as an int16.
    const int32_t top = int32_t{p.y} + b.baseHeight;
    // A top within the side value over the block's rect passes at once; otherwise it fails above
    // the container height or in the door zone, or when it does not clear some nose corner it
    // hits.
    if (top <= static_cast<int16_t>(spec.sideValueAt(r))) return true;
    if (top > spec.ly || spec.reachesDoorZone(r)) return false;
    const Corner flags = blockSideFlags(ba);
    for (int side : spec.noseSidesHit(r))
        if (!qBClearsCorner(spec, b, DvPlace{r, p.y}, flags, side)) return false;
    return true;
}

std::vector<WStr> CtrLoad::checkStops(const Ba& ba) const {
    const B& b = ba.b();
    const std::vector<SlotPath> paths = B::layerFlatJpaths(b);
    const std::vector<std::vector<uint32_t>> below = B::layerFlatSupports(b);
    const size_t n = paths.size();
    if (n == 0) return {};
    // lo and hi hold a flat's lowest and highest unit section; under holds the highest section
    // found anywhere beneath it through its supports.
    std::vector<std::optional<int32_t>> lo(n), hi(n), under(n);
    for (size_t i = 0; i < n; ++i)
        for (int32_t k : gJpathLayerFlats(ba.layout, paths[i])) {
            // Out-of-range unit indexes and units without a section are skipped, so a flat with
            // neither keeps lo and hi empty and never counts as mixed or fallen back.
            if (k < 0 || static_cast<size_t>(k) >= ba.layout.uas.size()) continue;
            const int32_t s = sectionOfUa(ba.layout.uas[static_cast<size_t>(k)]);
            if (s == -1) continue;
            lo[i] = lo[i] ? std::min(*lo[i], s) : s;
            hi[i] = hi[i] ? std::max(*hi[i], s) : s;
        }
    bool mixed = false;
    for (size_t i = 0; i < n; ++i)
        if (lo[i] && hi[i] && *lo[i] != *hi[i]) mixed = true;
    bool fallback = false;
    for (size_t k = 0; k < n; ++k) {
        if (k < below.size())
            for (uint32_t j : below[k]) {
                if (j >= n) continue;
                for (const auto& v : {hi[j], under[j]})
                    if (v) under[k] = under[k] ? std::max(*under[k], *v) : *v;
            }
        // Fall-back means a flat holds a section lower than something beneath it. For example an
        // upper flat at section 2 over a lower one at 3 sets it, which the pair test above may
        // excuse.
        if (lo[k] && under[k] && *lo[k] < *under[k]) fallback = true;
    }
    const bool zh = theAccountProfile.chineseUi;
    std::vector<WStr> texts;
    // The reverse-fallback pair excuses only the fall-back text; a mixed layer is still reported.
    if (fallback && !qReverseFallbackPair(ba)) texts.push_back(zh ? u" 箱段自下而上回落" : u" Stops fall back going up");
    if (mixed) texts.push_back(zh ? u" 同层内箱段不一" : u" Mixed stops in one layer");
    return texts;
}

std::vector<WStr> CtrLoad::checkStacks(uint32_t iib) const {
    const auto it = baMap.find(iib);
    // An unknown block id raises through throwInvalidMapKey.
    if (it == baMap.end()) throwInvalidMapKey();
    const Ba& ba = it->second;
    // Texts come in a fixed order: base width, then height, then stop texts.
    std::vector<WStr> texts = ba.checkBaseWidth();
    if (!qBaHeightOk(ba)) texts.push_back(theAccountProfile.chineseUi ? u" 托栋超高" : u" Stack over height");
    if (theSettings.qTransitionSectionCheck)
        for (WStr& t : checkStops(ba)) texts.push_back(std::move(t));
    return texts;
}

// Builds the whole text list just to test whether it is empty.
bool CtrLoad::qBaStacksOk(uint32_t iib) const { return checkStacks(iib).empty(); }
