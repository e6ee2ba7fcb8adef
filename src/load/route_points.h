#pragma once
// The route points of a container: the receiver unit keys it serves, how
// they may be split into sections from the nose to the door (the section-
// sequence mode) and the candidate section sequences the order cut tries.
// Also the per-route-point article quantity maps that the order cut and the
// reports share, and the display label of a section.
//
// Terms: an RP is the list of receiver unit keys one section serves; an RP
// sequence holds one RP per section from the nose. RPs compare as key lists,
// lexicographically, the keys as unsigned values.
//
// Modes, chosen by the constructor in this order:
//   0  exactly one key; or the twin case for the account gort
//   1  the twin case (two keys of one receiver, its normal and its E key)
//   2  the milk-run master knows a route for the keys
//   3  otherwise ("CP": all keys together)
// A RoutePoints is a value owned by its order cut or shipment; its
// sequences are derived when it is built or its mode set and are not
// re-derived when the milk-run master changes. Main thread only.
#include <cstdint>
#include <map>
#include <vector>

#include "core/id_count.h"
#include "core/wstr.h"
#include "load/rcv_unit_key.h"

using Rp = std::vector<RcvUnitKey>;
using RpSequence = std::vector<Rp>;

struct RoutePoints {
    static constexpr int32_t kCpWeightCap = 26000000;  // grams

    std::vector<RcvUnitKey> rps;       // the route points, in the caller's order
    uint8_t mode = 0;                  // section-sequence mode, 0 to 3
    std::vector<RpSequence> sequences;  // derived from rps and mode

    RoutePoints() = default;
    // Copies the keys, chooses the mode and derives the sequences. No keys
    // give mode 3 with one sequence of one empty RP.
    explicit RoutePoints(const std::vector<RcvUnitKey>& keys);

    // Sets the mode and derives the sequences again (K1 the first key):
    //   0  [[K1]]; for gort in the twin case [[twinKeys]]
    //   1  one RP per twin key, normal first; for gort [[twinKeys]]
    //   2  the milk-run master's sequences, else [[rps]]
    //   3  [[rps]]
    // A mode above 3 throws std::out_of_range; modes 0 and 1 without keys
    // throw std::out_of_range "invalid vector subscript". Nothing changes
    // when it throws.
    void setMode(uint8_t m);
    // A mode kept with a saved shipment: 0 to 3 as setMode (with its
    // errors); any other value takes the mode the constructor would choose
    // for rps, with one debug-log line naming the stored value and the mode
    // taken.
    void restoreMode(int32_t stored);
    // No keys, no sequences, mode 0.
    void clear();

    // Exactly two keys of the same receiver name, one E and one not.
    bool qTwin() const;
    // The keys whose receiver name is the name, in rps order; two of them
    // with the E key first are swapped (the normal key first).
    std::vector<RcvUnitKey> twinKeys(const WStr& name) const;
    // 26000000 in mode 3, else the first key's receiver cap (grams).
    int32_t weightCap() const;
    // 0 in mode 3, else the container specification the container master
    // assigns to the first key's receiver.
    int32_t ctrSpecIndex() const;

    // The sections of one receiver of a milk-run route: its keys among the
    // route points, in their order; one section per key, or for the account
    // gort one section holding them all.
    static std::vector<Rp> receiverSections(const std::vector<RcvUnitKey>& rps, const WStr& name);

private:
    // The constructor's mode for rps (the table at the top of this file).
    uint8_t ruleMode() const;
    // The first key; std::out_of_range "invalid vector subscript" without keys.
    RcvUnitKey firstKey() const;
    std::vector<RpSequence> derive(uint8_t m) const;
};

// Article quantities per RP (article index -> quantity), by RP order.
using RpQtyMap = std::map<Rp, JnMap>;

// A copy of a with every RP of b added: new RPs with a copy of their
// quantities, shared ones with b's quantities added.
RpQtyMap rpQtyMerged(const RpQtyMap& a, const RpQtyMap& b);
// The same RPs, each with its (article, quantity) list in ascending article
// order.
std::map<Rp, JnVec> rpQtyLists(const RpQtyMap& m);
// Those lists in ascending RP order, without the RPs.
std::vector<JnVec> rpQtyValueLists(const RpQtyMap& m);

// The label of a section: "Section " or "箱段" (by the UI language) and the
// Roman numeral of the index, then by kind (0 transit, 1 FTL, 2 milk run,
// 3 CP) and the first key K1 of the route points (N its receiver name, P
// N's first three characters):
//   kind 3                    " CP"
//   quav STO receiver         " " P " PM1" for an E key, " PM2" for a normal one
//   every account but forp    " " and the short text of K1
//   forp                      the place word: "商场"/"Mall" for an E key,
//                             "仓库"/"Warehouse" for a normal one; kind 1
//                             " " place, kinds 0 and 2 " " P " " place
// Kinds other than 3 without keys throw std::out_of_range "invalid vector
// subscript".
WStr sectionLabel(int32_t section, int32_t kind, const std::vector<RcvUnitKey>& rps);
