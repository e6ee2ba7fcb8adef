#pragma once
// The E-to-BB memo and the qBr placement check. theEtoBBMemo holds, per
// container specification and article request, the block candidates the
// floor planner plans for: the E-to-B candidates of the whole request and,
// with "q_ebgen_activated", candidates built from base seeds (a seed's base
// blocks combined with the E-to-B candidates of what the seed leaves over).
// Only candidates holding exactly the requested whole units survive,
// smallest total footprint area first.
//
// qBrAppend answers whether a candidate with exactly a floor solution's
// footprint list fits under the height caps of the floor's positions: from
// the entry (pool probe), else built at site a (a seed alone), b (a seed with
// a Br search on the positions the seed leaves free, seed_fit.h) or c (a Br
// search of the whole request on the floor). A new candidate that passes is
// appended; a failure reports the first block over its cap, by kind.
//
// Entries live until reset; a cook that throws leaves no entry. jCtrSpec is
// checked as for theEtoBMemo. Main thread only.
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "core/jn_list.h"
#include "masters/ctr_spec.h"
#include "solver/blocks/br.h"

struct EtoBBEntry;

struct QBrReq {
    int32_t jCtrSpec = -1;
    const JnList* dnc = JnList::empty();  // jd -> floor positions
    std::vector<uint8_t> sideCodes;       // one per footprint of dnc

    // The pick of the pool probe of the request's entry.
    std::optional<Br> probe(const JnList* req) const;
    // The request of a floor whose nose and door hits are given as (nose,
    // door) pairs, one pair per footprint of dnc: each side code holds the
    // nose hits in its top two bits and the door hits in its low six (both
    // saturated).
    static QBrReq ofCounts(int32_t jCtrSpec, const JnList* dnc, NoseDoorCounts counts);
};

enum QBrFail : int32_t { kQBrNone = 0, kQBrPoolProbe = 1, kQBrE8PostUse = 2, kQBrBhrFill = 3 };

struct QBrResult {
    bool ok = true;
    int32_t kind = kQBrNone;
    QokFail fail;
    int32_t singleJd = -1;
    std::optional<Br> br;
};

struct ProbeResult {
    std::optional<Br> pick;
    std::optional<Br> failed;
    QokFail fail;
};

struct EtoBBEntry {
    const JnList* req = nullptr;  // null until cooked
    int32_t jCtrSpec = -1;
    std::vector<Br> cands;

    ProbeResult poolProbe(const QBrReq& q) const;
    // The blocks' whole units are exactly the request.
    bool qCoversRequest(const Br& br) const;
};

class EtoBBMemo {
public:
    EtoBBEntry& lookup(const JnList* req, int32_t jCtrSpec);
    void cook(EtoBBEntry& entry, const JnList* req, int32_t jCtrSpec);
    void reset();
    QBrResult qBrAppend(EtoBBEntry& entry, const QBrReq& q);
    // The blocks the memo gives for the request list on the frontier's floor
    // (its container type, footprints and side codes): the pool's pick, else
    // the candidate qBrAppend builds for it; none when no candidate fits.
    std::optional<Br> bList(const QBrReq& frontier, const JnList* req);
    size_t size() const;

private:
    std::vector<std::map<const JnList*, EtoBBEntry, JnListBySerial>> maps_;
};

extern EtoBBMemo theEtoBBMemo;

// The candidate of a base seed added to a candidate: each seed block joins
// the bc of its base footprint (a new bc when the footprint has none); bcs by
// ascending jd; the seed carried along.
Br brWithSeed(const CandSeed& seed, const Br& c);
// One list of cap heights per footprint of q, one per floor position.
HeightCaps qBrCaps(const QBrReq& q);
