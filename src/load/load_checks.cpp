#include "load/load_checks.h"

#include <algorithm>
#include <set>
#include <utility>

#include "config/account_profile.h"
#include "config/settings.h"
#include "core/text.h"
#include "masters/art_master.h"
#include "masters/e_master.h"
#include "solver/recipes/box_type.h"
#include "solver/blocks/b_memo.h"
#include "solver/blocks/block_paths.h"
#include "solver/stacks/ep_memo.h"
#include "solver/stacks/stack_element.h"

namespace {

WStr uiText(const char16_t* chinese, const char16_t* english) {
    return theAccountProfile.chineseUi ? WStr(chinese) : WStr(english);
}

bool knownArticle(int32_t ja) { return ja >= 0 && ja < static_cast<int32_t>(theArtMaster.arts.size()); }

// Pieces per article of the blocks' units and the flat lists' items.
std::map<int32_t, int64_t> loadedPiecesByJa(const CtrLoad& load) {
    std::map<int32_t, int64_t> pieces;
    for (const auto& [iib, ba] : load.baMap)
        for (const Ua& ua : ba.layout.uas)
            if (knownArticle(ua.ja)) pieces[ua.ja] += ua.ncp();
    for (const FlatItems& items : load.flatLists)
        for (const FlatItem& item : items)
            for (const auto& [ja, n] : item.counts)
                if (knownArticle(static_cast<int32_t>(ja))) pieces[static_cast<int32_t>(ja)] += n;
    return pieces;
}

int64_t unitVolume(const Art& art, bool net) {
    if (net && art.qVolOwn) return art.volOwn;
    if (art.je == -1) return gArtT(art).volume;
    return gArtE(art).volNet;
}

// The label of an article's split rows: the last four characters of its
// number text (the whole text when shorter), "-" and the display name; for
// gort the whole number text, a blank and the display name.
WStr splitLabel(const Art& art) {
    if (theAccountProfile.isGort) return art.codeText + u" " + art.gDisplayName();
    const WStr tail = art.codeText.size() >= 4 ? art.codeTail4() : art.codeText;
    return tail + u"-" + art.gDisplayName();
}

// Units of the article with the given pieces.
int32_t unitsWithPieces(const std::vector<const Ua*>& units, int32_t ncp) {
    return static_cast<int32_t>(std::count_if(units.begin(), units.end(), [ncp](const Ua* ua) { return ua->ncp() == ncp; }));
}

WStr num(int32_t n) { return intText(n, false, 0); }

}  // namespace

// ---- Stop warnings ------------------------------------------------------------

void CtrLoad::addStopWarning(int32_t kind, int32_t ja, int32_t count) {
    const StopWarning w{kind, ja, count};
    if (std::find(stopWarnings.begin(), stopWarnings.end(), w) == stopWarnings.end()) stopWarnings.push_back(w);
}

std::vector<StopWarning> CtrLoad::takeStopWarnings() {
    std::vector<StopWarning> out = std::move(stopWarnings);
    stopWarnings.clear();
    return out;
}

WStr formatStopWarnings(const std::vector<StopWarning>& warnings) {
    WStr text;
    for (const StopWarning& w : warnings) {
        if (!text.empty()) text += u'\n';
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
    std::erase_if(sum, [](const auto& entry) { return entry.second == 0; });
    return sum;
}

// ---- Fill rates -----------------------------------------------------------------

int64_t CtrLoad::loadedVolume(bool net) const {
    int64_t volume = 0;
    for (const auto& [ja, pieces] : loadedPiecesByJa(*this)) {
        const Art& art = theArtMaster.at(ja);
        volume += pieces * unitVolume(art, net) / std::max(1, gArtNcp(art));
    }
    return volume;
}

int64_t CtrLoad::loadedWeight(int32_t mode) const {
    int64_t grams = 0;
    for (const auto& [ja, pieces] : loadedPiecesByJa(*this)) {
        const Art& art = theArtMaster.at(ja);
        grams += pieces / std::max(1, gArtNcp(art)) * art.gWeight(mode);
    }
    return grams;
}

float CtrLoad::volumeFillRate(bool net) const {
    // An unrated container has no fill rate to show.
    if (ctr.ratedVolume <= 0) return 0.0f;
    return static_cast<float>(loadedVolume(net)) / static_cast<float>(ctr.ratedVolume);
}

float CtrLoad::weightFillRate(int32_t mode) const {
    const int32_t limit = ctr.effectiveWeightLimit();
    if (limit <= 0) return 0.0f;
    return static_cast<float>(loadedWeight(mode)) / static_cast<float>(limit);
}

// ---- Stop checks ------------------------------------------------------------------

bool CtrLoad::qReverseFallbackPair(const Ba& ba) const {
    if (!theSettings.qTransitionSectionReverseFallback) return false;
    const std::vector<Ua>& uas = ba.layout.uas;
    if (uas.size() != 2 || ba.layout.jb == kNoJb) return false;
    for (const Ua& ua : uas)
        if (!ua.qComplete || !knownArticle(ua.ja) || ua.ncp() != gArtNcp(theArtMaster.at(ua.ja))) return false;
    const B& b = theBMemo.at(ba.layout.jb);
    if (!b.hasBase()) return false;
    const std::vector<Jje>& elements = theEpMemo.at(b.jep).elements;
    if (elements.size() != 2) return false;
    for (Jje e : elements)
        if (jjeKind(e) != kJjeUe && jjeKind(e) != kJjeE8) return false;
    const std::vector<FlatLayer> layers = B::layerFlats(b);
    if (layers.size() != 2 || !layers[0].support.empty() || layers[1].support != std::vector<uint32_t>{0})
        return false;
    const std::vector<int32_t> lower = gJpathLayerFlats(ba.layout, layers[0].jpath);
    const std::vector<int32_t> upper = gJpathLayerFlats(ba.layout, layers[1].jpath);
    if (lower.size() != 1 || upper.size() != 1) return false;
    const int32_t sLower = sectionOfUa(ba.layout.uas[static_cast<size_t>(lower[0])]);
    const int32_t sUpper = sectionOfUa(ba.layout.uas[static_cast<size_t>(upper[0])]);
    return sLower >= 0 && sUpper >= 0 && sLower == sUpper + 1;
}

std::vector<WStr> CtrLoad::checkStops(const Ba& ba) const {
    std::vector<WStr> texts;
    if (ba.layout.jb == kNoJb) return texts;
    const B& b = theBMemo.at(ba.layout.jb);
    const std::vector<SlotPath> paths = B::layerFlatJpaths(b);
    const std::vector<std::vector<uint32_t>> below = B::layerFlatSupports(b);
    const size_t n = paths.size();
    if (n == 0) return texts;

    std::vector<std::optional<int32_t>> lo(n), hi(n), under(n);
    for (size_t i = 0; i < n; ++i)
        for (int32_t k : gJpathLayerFlats(ba.layout, paths[i])) {
            if (k < 0 || static_cast<size_t>(k) >= ba.layout.uas.size()) continue;
            const int32_t s = sectionOfUa(ba.layout.uas[static_cast<size_t>(k)]);
            if (s == -1) continue;
            lo[i] = lo[i] ? std::min(*lo[i], s) : s;
            hi[i] = hi[i] ? std::max(*hi[i], s) : s;
        }
    bool mixed = false;
    for (size_t i = 0; i < n; ++i)
        if (lo[i] && hi[i] && *lo[i] != *hi[i]) mixed = true;
    // Layers come bottom-up, so every layer beneath k has its value already.
    bool fallback = false;
    for (size_t k = 0; k < n; ++k) {
        for (uint32_t j : below[k]) {
            if (j >= n) continue;
            for (const std::optional<int32_t>& v : {hi[j], under[j]})
                if (v) under[k] = under[k] ? std::max(*under[k], *v) : *v;
        }
        if (lo[k] && under[k] && *lo[k] < *under[k]) fallback = true;
    }
    if (fallback && !qReverseFallbackPair(ba)) texts.push_back(uiText(u" 箱段自下而上回落", u" Stops fall back going up"));
    if (mixed) texts.push_back(uiText(u" 同层内箱段不一", u" Mixed stops in one layer"));
    return texts;
}

// ---- Sheet texts ------------------------------------------------------------------

std::vector<int32_t> CtrLoad::splitArticles() const {
    std::set<int32_t> jas;
    for (const auto& [iib, ba] : baMap)
        for (const Ua& ua : ba.layout.uas)
            if (ua.ja >= 0) jas.insert(ua.ja);
    return {jas.begin(), jas.end()};
}

std::vector<std::array<WStr, 3>> CtrLoad::splitUnitNotes() const {
    std::vector<int32_t> arts = splitArticles();
    std::erase_if(arts, [](int32_t ja) { return !knownArticle(ja); });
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
        const int32_t f = gArtNcp(art);
        std::vector<std::array<WStr, 3>> rows;
        for (const auto& [pq, text] : ratios) {
            const auto [p, q] = pq;
            if (p == q) {
                const int32_t c = unitsWithPieces(units, f / 2);
                if (c > 0) rows.push_back({label, num(c / 2) + u" x", num(f / 2) + u"+" + num(f / 2)});
                continue;
            }
            if (p + q <= 0) continue;
            const int32_t x = p * f / (p + q);
            const int32_t y = q * f / (p + q);
            const int32_t cx = unitsWithPieces(units, x);
            const int32_t cy = unitsWithPieces(units, y);
            if (cx != cy)
                rows.push_back({label, intText(cx, false, 1) + u" vs. " + num(cy) + u" 不匹配！", num(x) + u"+" + num(y)});
            else if (cx > 0)
                rows.push_back({label, num(cx) + u" x", num(x) + u"+" + num(y)});
        }
        if (theAccountProfile.isForp && !rows.empty()) {
            const int32_t w = unitsWithPieces(units, f);
            const auto u = static_cast<int32_t>(units.size());
            rows = {{label, num(w), num((u - w) / 2)}};
        }
        result.insert(result.end(), rows.begin(), rows.end());
    }
    return result;
}

WStr CtrLoad::totalPiecesText() const {
    int64_t pieces = 0;
    for (const auto& [iib, ba] : baMap)
        for (const Ua& ua : ba.layout.uas) pieces += ua.ncp();
    return intText64(pieces, true, 1) + u" 件";
}
