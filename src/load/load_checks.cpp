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

bool knownArticle(int32_t ja) { return ja >= 0 && ja < static_cast<int32_t>(theArtMaster.arts.size()); }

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

float CtrLoad::volumeFillRate(bool net) const {
    // An unrated container has no fill rate to show.
    if (ctr.ratedVolume <= 0) return 0.0f;
    return static_cast<float>(loadedVolume(net ? 1 : 0)) / static_cast<float>(ctr.ratedVolume);
}

float CtrLoad::weightFillRate(int32_t mode) const {
    const int32_t limit = ctr.effectiveWeightLimit();
    if (limit <= 0) return 0.0f;
    return static_cast<float>(loadedWeight(mode)) / static_cast<float>(limit);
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
