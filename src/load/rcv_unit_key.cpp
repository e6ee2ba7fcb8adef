/*
 * Implements the receiver unit key operations: each one takes the receiver index from the key,
 * reads theRcvMaster for the name or cap, and lets the account flags choose the display text.
 */
#include "load/rcv_unit_key.h"

#include "config/account_profile.h"
#include "load/rcv_master.h"

namespace RcvUnitKeys {

namespace {

// Drops the E bit; for example, key 7 is receiver 3.
int32_t indexOfKey(RcvUnitKey k) { return static_cast<int32_t>(rcvIndex(k)); }

// substr stops at the end, so a shorter name is returned whole.
WStr firstThree(const WStr& name) { return name.substr(0, 3); }

}  // namespace

RcvUnitKey make(const WStr& name, bool e) { return theRcvMaster.key(name, e); }

const WStr& rcvName(RcvUnitKey k) { return theRcvMaster.name(indexOfKey(k)); }

int32_t weightCap(RcvUnitKey k) { return theRcvMaster.weightCap(indexOfKey(k)); }

bool qSto(RcvUnitKey k) { return qStoReceiver(rcvName(k)); }

WStr text(RcvUnitKey k) {
    const WStr& n = rcvName(k);
    if (theAccountProfile.isBenk) {
        if (!qE(k)) return n;
        // Benk's E text: "ABCDE" becomes "ABC" + "DD" = "ABCDD"; a one-character name keeps that
        // character and gains "DD".
        return (n.size() < 2 ? n : n.substr(0, n.size() - 2)) + u"DD";
    }
    // Quav's STO receivers are told apart by " 1" (E) and " 2" (normal) instead of "e".
    if (theAccountProfile.isQuav && qStoReceiver(n)) return n + (qE(k) ? u" 1" : u" 2");
    return qE(k) ? n + u"e" : n;
}

WStr shortText(RcvUnitKey k) {
    const WStr p = firstThree(rcvName(k));
    if (!qE(k)) return p;
    return p + (theAccountProfile.isBenk ? u"DD" : u"e");
}

WStr listText(const std::vector<RcvUnitKey>& keys) {
    WStr out;
    for (size_t i = 0; i < keys.size(); ++i) {
        if (i > 0) out += u", ";
        out += text(keys[i]);
    }
    return out;
}

std::vector<RcvUnitKey> keysOfReceiver(const std::vector<RcvUnitKey>& keys, uint32_t i) {
    std::vector<RcvUnitKey> out;
    for (RcvUnitKey k : keys) {
        // Only the receiver index is compared, so both the normal and E keys of receiver i are
        // kept.
        if (rcvIndex(k) == i) out.push_back(k);
    }
    return out;
}

}  // namespace RcvUnitKeys
