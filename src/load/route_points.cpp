/*
 * Route points of a load: the receiver unit keys and a section mode from 0 to 3 that decides how
 * the keys are grouped into sequences. By rule, a single key gives mode 0. A twin pair (one
 * receiver's normal and E keys) gives 1, or 0 for gort. A milk-run route gives 2, and anything
 * else gives 3. derive builds the sequences for a mode, and the mode is stored only after the
 * sequences are built.
 */
#include "load/route_points.h"

#include <stdexcept>
#include <string>
#include <utility>

#include "config/account_profile.h"
#include "core/debug_log.h"
#include "core/std_errors.h"
#include "core/text.h"
#include "load/rcv_master.h"
#include "masterdata/milk_run_master.h"
#include "masters/ctr_master.h"

RoutePoints::RoutePoints(const std::vector<RcvUnitKey>& keys) : rps(keys) {
    // The mode is worked out before derive, which reads rps.
    const uint8_t m = ruleMode();
    sequences = derive(m);
    mode = m;
}

uint8_t RoutePoints::ruleMode() const {
    if (rps.size() == 1) return 0;
    if (qTwin()) return theAccountProfile.isGort ? 0 : 1;
    if (theMilkRunMaster.findRoute(rps)) return 2;
    return 3;
}

void RoutePoints::restoreMode(int32_t stored) {
    // A stored mode from 0 to 3 is taken as is; any other value is replaced by the rule mode and
    // logged.
    if (stored >= 0 && stored <= 3) {
        setMode(static_cast<uint8_t>(stored));
        return;
    }
    const uint8_t m = ruleMode();
    setMode(m);
    debugLog(u"RoutePoints::restoreMode stored mode " + intText(stored, false, 1) + u" is not 0 to 3; mode " +
             intText(m, false, 1) + u" taken");
}

void RoutePoints::setMode(uint8_t m) {
    // An out-of-range mode throws before anything changes. The sequences are built before
    // assignment, so a throwing derive leaves the old state intact.
    if (m > 3) throw std::out_of_range("route-point section mode " + std::to_string(m) + " is not 0 to 3");
    std::vector<RpSequence> next = derive(m);
    sequences = std::move(next);
    mode = m;
}

void RoutePoints::clear() {
    rps.clear();
    sequences.clear();
    mode = 0;
}

bool RoutePoints::qTwin() const {
    // A twin is exactly two keys of the same receiver name, one normal and one E.
    if (rps.size() != 2) return false;
    return RcvUnitKeys::qE(rps[0]) != RcvUnitKeys::qE(rps[1]) &&
           RcvUnitKeys::rcvName(rps[0]) == RcvUnitKeys::rcvName(rps[1]);
}

std::vector<RcvUnitKey> RoutePoints::twinKeys(const WStr& name) const {
    std::vector<RcvUnitKey> out;
    for (RcvUnitKey k : rps) {
        if (RcvUnitKeys::rcvName(k) == name) out.push_back(k);
    }
    // The normal key is put before the E key.
    if (out.size() == 2 && RcvUnitKeys::qE(out[0])) std::swap(out[0], out[1]);
    return out;
}

int32_t RoutePoints::weightCap() const {
    // Mode 3 uses the fixed CP cap instead of the first receiver's cap.
    if (mode == 3) return kCpWeightCap;
    return RcvUnitKeys::weightCap(firstKey());
}

int32_t RoutePoints::ctrSpecIndex() const {
    if (mode == 3) return 0;
    return theCtrMaster.specForReceiver(RcvUnitKeys::rcvName(firstKey()));
}

std::vector<Rp> RoutePoints::receiverSections(const std::vector<RcvUnitKey>& rps, const WStr& name) {
    Rp keys;
    for (RcvUnitKey k : rps) {
        if (RcvUnitKeys::rcvName(k) == name) keys.push_back(k);
    }
    // Gort puts all keys of the receiver into one Rp; other accounts give each key its own Rp.
    if (theAccountProfile.isGort) return {keys};
    std::vector<Rp> out;
    for (RcvUnitKey k : keys) out.push_back(Rp{k});
    return out;
}

RcvUnitKey RoutePoints::firstKey() const { return vectorAt(rps, 0); }

std::vector<RpSequence> RoutePoints::derive(uint8_t m) const {
    const bool gort = theAccountProfile.isGort;
    switch (m) {
    case 0: {
        // Modes 0 and 1 read the first key, so they need at least one key.
        const RcvUnitKey k1 = firstKey();
        // Gort's twin in mode 0 becomes one Rp holding both keys, normal first.
        if (gort && qTwin()) return {RpSequence{twinKeys(RcvUnitKeys::rcvName(k1))}};
        return {RpSequence{Rp{k1}}};
    }
    case 1: {
        const std::vector<RcvUnitKey> twins = twinKeys(RcvUnitKeys::rcvName(firstKey()));
        // Mode 1: gort keeps the twins in one Rp; others get one sequence with an Rp per key.
        if (gort) return {RpSequence{twins}};
        RpSequence one;
        for (RcvUnitKey k : twins) one.push_back(Rp{k});
        return {one};
    }
    case 2: {
        std::vector<RpSequence> found = theMilkRunMaster.sequencesFor(rps);
        // With no milk-run sequences, the whole key list becomes one Rp.
        if (!found.empty()) return found;
        return {RpSequence{rps}};
    }
    default:
        return {RpSequence{rps}};
    }
}

RpQtyMap rpQtyMerged(const RpQtyMap& a, const RpQtyMap& b) {
    RpQtyMap out = a;
    for (const auto& [rp, qty] : b) {
        const auto it = out.find(rp);
        if (it == out.end()) {
            out.emplace(rp, qty);
        } else {
            // An Rp in both maps gets b's counts added to a's; an Rp only in b is copied.
            JnMap::add(it->second, qty);
        }
    }
    return out;
}

std::map<Rp, JnVec> rpQtyLists(const RpQtyMap& m) {
    std::map<Rp, JnVec> out;
    // Results follow the map's Rp order.
    for (const auto& [rp, qty] : m) out.emplace(rp, JnVec::fromJnMap(qty));
    return out;
}

std::vector<JnVec> rpQtyValueLists(const RpQtyMap& m) {
    std::vector<JnVec> out;
    out.reserve(m.size());
    for (const auto& [rp, qty] : m) out.push_back(JnVec::fromJnMap(qty));
    return out;
}

WStr sectionLabel(int32_t section, int32_t kind, const std::vector<RcvUnitKey>& rps) {
    const bool chinese = theAccountProfile.chineseUi;
    const WStr head = WStr(chinese ? u"箱段" : u"Section ") + romanText(static_cast<uint32_t>(section));
    // Kind 3 is labelled CP without reading any key; every other kind needs at least one key.
    if (kind == 3) return head + u" CP";
    const RcvUnitKey k1 = vectorAt(rps, 0);
    const WStr& n = RcvUnitKeys::rcvName(k1);
    const WStr p = n.substr(0, 3);
    const bool e = RcvUnitKeys::qE(k1);
    // STO receivers show the first three characters with PM1 for E and PM2 otherwise.
    if (qStoReceiver(n)) return head + u" " + p + (e ? u" PM1" : u" PM2");
    if (!theAccountProfile.isForp) return head + u" " + RcvUnitKeys::shortText(k1);
    const WStr place = e ? (chinese ? u"商场" : u"Mall") : (chinese ? u"仓库" : u"Warehouse");
    // For forp, kind 1 shows only Mall or Warehouse; other kinds put the first three characters
    // before it.
    if (kind == 1) return head + u" " + place;
    return head + u" " + p + u" " + place;
}
