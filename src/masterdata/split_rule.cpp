/*
 * Maps a saved per-unit piece count back to a split unit of the article's current unit entry and
 * refuses any count that does not map back exactly. The step is saved × nq / ncpWhole. For
 * example, with ncpWhole 12 and nq 4, a saved count of 6 gives step 2, which holds 6 pieces and
 * succeeds. A saved count of 7 also gives step 2, but that unit holds 6, so it fails.
 */
#include "masterdata/split_rule.h"

#include <cmath>

#include "config/account_profile.h"
#include "core/text.h"
#include "masters/art_master.h"
#include "masters/e_master.h"
#include "solver/stacks/ue_master.h"

namespace {

// Only with the quav profile, and only for these two article numbers, does the step use rounding
// instead of truncation.
bool roundsBothWays(const Art& art) {
    return theAccountProfile.isQuav && (art.codeText == u"70378683" || art.codeText == u"50378684");
}

WStr decimal(int64_t value) { return utf8ToWStr(std::to_string(value)); }

// Sets the reason only when the caller passed one and returns a mapping whose ok is false.
SavedNcpMapping fail(WStr* reason, const WStr& text) {
    if (reason) *reason = text;
    return {};
}

}  // namespace

SavedNcpMapping savedNcpToJue(const Art& art, int32_t savedNcp, WStr* reason) {
    if (reason) reason->clear();
    if (savedNcp <= 0) return fail(reason, u"saved ncp <= 0");
    const int32_t ncpWhole = gArtNcp(art);
    if (ncpWhole <= 0) return fail(reason, u"current ncpUWhole <= 0");
    const E& e = gArtE(art);
    const int32_t nq = gEFullVariant(e);
    const int64_t product = int64_t{savedNcp} * nq;
    const bool rounding = roundsBothWays(art);
    const int64_t v = rounding ? std::lround(static_cast<float>(product) / static_cast<float>(ncpWhole))
                               : product / ncpWhole;
    if (v <= 0 || v >= static_cast<int64_t>(e.jueByVariant.size()))
        return fail(reason, u"saved ncp maps to invalid nq " + decimal(v));
    const int32_t jue = e.jueByVariant[static_cast<size_t>(v)];
    if (jue <= 0 || static_cast<uint32_t>(jue) >= theUeMaster.size())
        return fail(reason, u"saved ncp maps to invalid jue");
    const UeKey key = theUeMaster.at(static_cast<uint32_t>(jue)).key;
    // The unit found must belong to the article's own unit entry and must be the same step;
    // otherwise the current rule has no such split.
    if (static_cast<int32_t>(ueKeyJe(key)) != art.je || ueKeyVariant(key) != v)
        return fail(reason, u"current split rule does not support nq " + decimal(v));
    // Under rounding, the pieces are recomputed as ncpWhole × step / nq rounded; otherwise the
    // unit key's own piece count is used.
    const int64_t f = rounding ? std::lround(static_cast<float>(int64_t{ncpWhole} * ueKeyVariant(key)) /
                                             static_cast<float>(nq))
                               : gUeKeyNcp(key);
    if (f != savedNcp)
        return fail(reason, u"saved ncp " + decimal(savedNcp) + u" cannot round-trip under current split rule");
    return {jue, true};
}

bool savedNcpRoundTrips(const Art& art, int32_t savedNcp) { return savedNcpToJue(art, savedNcp).ok; }
