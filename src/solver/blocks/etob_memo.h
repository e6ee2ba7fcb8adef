#pragma once
// E-to-B block candidates. theEtoBMemo turns an article request (an interned
// J list of je with whole-unit counts) into a short list of Br candidates for
// one container specification: arrangements of blocks on floor positions,
// grouped by footprint, each with its footprint counts (dnc). The keeper of
// the cook (etob_keep.h) holds at most nEtoBKeep (settings, 5) of them, none
// at least as good as another, smallest total footprint area first.
//
// The search: own-group settlement (articles that only their own footprint
// carries become core stacks of that footprint), two placement passes, then
// the Bhr fill of the articles that fit an open top slot in each stacking
// order (at most 20), duplicate trial states dropped, the three trials with
// the least net volume left searched further. A step that changes neither
// the arrangement nor what is left ends its branch without a candidate, and
// no branch goes deeper than the request has units.
//
// Entries are cooked on first lookup and live until reset; a reference stays
// valid until then. A cook that throws leaves no entry, so the next lookup
// cooks again. Lookups of a jCtrSpec outside the container specifications
// (or -1) throw std::out_of_range. Request keys are ordered by creation
// serial. Main thread only.
#include <cstdint>
#include <map>
#include <vector>

#include "core/id_count.h"
#include "core/jn_list.h"
#include "solver/blocks/br.h"

struct Ed;
class BrSearch;
class EtoBKeep;

struct EtoBEntry {
    const JnList* req = nullptr;  // null until cooked
    int32_t jCtrSpec = -1;
    std::vector<Br> cands;
    const Ed* ed = nullptr;

    // The lists of (jd, count) with one more unit of one footprint of the
    // entry's Ed: the given count of each footprint (0 when absent), one
    // raised.
    void plus1Lists(JnListSet& out, const JnList* given) const;
};

class EtoBMemo {
public:
    EtoBEntry& lookup(const JnList* req, int32_t jCtrSpec);
    void cook(EtoBEntry& entry, const JnList* req, int32_t jCtrSpec);
    void reset();
    size_t size() const;
    // The footprint lists one step beyond the candidate D list: one more
    // unit of one footprint of the entry (plus1Lists), ordered by serial.
    static JnListSet successors(const EtoBEntry& entry, const JnList* candidate);

    // Steps of the cook.
    void searchFrom(EtoBEntry& entry, BrSearch& search, JnCols& remaining, int32_t depth, EtoBKeep& keep);
    static bool settleOwnGroups(BrSearch& search, JnCols& remaining, EtoBKeep& keep);

private:
    std::vector<std::map<const JnList*, EtoBEntry, JnListBySerial>> maps_;
    int32_t depthCap_ = 0;
};

extern EtoBMemo theEtoBMemo;

// The container specification index of a lookup: std::out_of_range when it
// is negative or not below `size`.
void checkCtrSpecIndex(int32_t jCtrSpec, size_t size);
