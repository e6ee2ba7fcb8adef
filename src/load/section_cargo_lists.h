#pragma once
// A load's cargo section by section, as the cargo list and load-plan sheets
// list it: per-section lists of units with a heading that names the
// section's receivers, the pieces per article and consignment number, and the
// receivers of the bound units.
//
// Headings: "无前后分区" heads the single list of a load without sections,
// "分区" + the section's numeral starts a section's heading (": " and its
// receivers' texts follow when there are any), "未分区" heads the units of no
// valid section. Main thread only.
#include <cstdint>
#include <map>
#include <vector>

#include "core/wstr.h"
#include "load/rcv_unit_key.h"

struct Ua;
struct CtrLoad;

struct SectionCargoList {
    WStr label;
    std::map<int32_t, int32_t> counts;  // ja -> pieces (Ua::ncp summed)
    std::vector<const Ua*> units;       // in input order, not owned
};

// The per-section lists of the units. With a load in order-cut mode the
// sections are its RP lists (CtrLoad::sectionOfUa), units of no list going
// to a last list "未分区"; otherwise the units' own iSection, one list per
// distinct section when there are two or more, else one list of all. The
// load may be null.
std::vector<SectionCargoList> sectionListsOfUas(const std::vector<const Ua*>& units, const CtrLoad* load);
// Per article, the pieces per consignment number: "无订单" for an unbound
// unit, "CsmNo空" for a bound row without one.
std::map<int32_t, std::map<WStr, int32_t>> articleConsignmentCounts(const std::vector<const Ua*>& units);
// The load-plan sheet's order split of the units: the same counts under the
// name its writers use.
inline std::map<int32_t, std::map<WStr, int32_t>> sectionOrderSplit(const std::vector<const Ua*>& units) {
    return articleConsignmentCounts(units);
}
// The distinct receiver unit keys of the bound units, ascending; a bound
// row without a receiver (kNoRcvUnitKey) gives no key.
std::vector<RcvUnitKey> boundRqes(const std::vector<const Ua*>& units);
