#pragma once
// A receiver unit key: receiver index × 2 + 1 for the receiver's E variant.
// Keys order as unsigned integers, so a receiver's normal key comes right
// before its E key and receivers follow their index order. The receiver
// index is one of theRcvMaster (load/rcv_master.h); keys made before the
// master is reloaded mean nothing afterwards.
//
// The operations on keys live in RcvUnitKeys; those that name a receiver
// read theRcvMaster and throw std::out_of_range "invalid vector subscript"
// for a key whose receiver it does not hold (kNoRcvUnitKey among them).
// Main thread only.
#include <cstdint>
#include <vector>

#include "core/wstr.h"

using RcvUnitKey = uint32_t;

inline constexpr RcvUnitKey kNoRcvUnitKey = 0xFFFFFFFFu;  // no receiver

namespace RcvUnitKeys {

// theRcvMaster.key(name, qE): the name is added to the master when new.
RcvUnitKey make(const WStr& name, bool qE);

constexpr uint32_t rcvIndex(RcvUnitKey k) { return k >> 1; }
constexpr bool qE(RcvUnitKey k) { return (k & 1u) != 0; }

// The receiver's name and weight cap (grams) in theRcvMaster.
const WStr& rcvName(RcvUnitKey k);
int32_t weightCap(RcvUnitKey k);
// qStoReceiver of the receiver's name.
bool qSto(RcvUnitKey k);

// The display text, N the receiver's name:
//   account benk          normal N, E N without its last two characters
//                         (all of a shorter N) + "DD"
//   quav, an STO receiver normal N + " 2", E N + " 1"
//   otherwise             normal N, E N + "e"
WStr text(RcvUnitKey k);
// The short text, P the first three characters of the name (all of a
// shorter one): normal P; E P + "DD" for the account benk, else P + "e".
WStr shortText(RcvUnitKey k);
// The display texts joined by ", "; empty for no keys.
WStr listText(const std::vector<RcvUnitKey>& keys);
// The keys of the list whose receiver index is i, in list order.
std::vector<RcvUnitKey> keysOfReceiver(const std::vector<RcvUnitKey>& keys, uint32_t i);

}  // namespace RcvUnitKeys
