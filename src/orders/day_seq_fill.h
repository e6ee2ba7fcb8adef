#pragma once
// The day-sequence fill: how much of an order's demand one container can
// take. A DaySeqFill holds a copy of one container and one RP sequence (its
// sections, nose first), accepts demand in portions (one order day at a
// time, or a re-ordered list in chunks of five) and keeps, per section, the
// article quantities (whole units) that still let the container start.
//
// The only judge of "fits" is the start test, qCanStart by default: the
// accepted quantities, one request per section in the order of the sequence
// (sections the accepted map lacks contribute nothing), must be within the
// container's weight limit and its K7 floor length. Nothing is ever placed.
// Invariant: after every public operation the start test holds for the
// accepted quantities when it held before (it holds for an empty map).
//
// Cost: every candidate unit, group and count step costs one start test (a
// walk of the K7 tables); the whole-day test, the per-section rejected
// sets, the one-unit pre-test, the whole-list and group-of-four tests and a
// strided search over the count steps keep their number small.
//
// Count steps. When a group of up to four candidate articles does not fit
// whole, every combination of its counts within the remaining capacity is
// listed (countCombinations, one byte per member, members by ascending
// quantity), largest total volume first; among equal volumes the step with
// more units comes first, so the all-zero step is the last one and the
// fallback when no step fits adds nothing. A member's count range is its
// quantity held to 0..255. A group whose step list would pass
// kMaxCountSteps steps (32 MiB) is not searched by steps: its articles are
// added one unit at a time, in the group's order, while the start test
// holds.
//
// A fill is a value that lives for one day sequence or one re-ordered fill;
// nothing is shared between fills. Main thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "core/id_count.h"
#include "load/ctr.h"
#include "load/route_points.h"

// One day's demand, a chunk of a re-ordered list and the accepted
// quantities: per section (RP) article index -> whole units.
using SectionDemand = RpQtyMap;
// Re-ordered demand: per section the (article, units) entries in the order
// they are offered.
using RpLists = std::map<Rp, JnVec>;
// The start test: whether the container can start the per-section requests.
using StartTest = std::function<bool(const Ctr&, const std::vector<JnMap>&)>;

inline constexpr size_t kMaxCountSteps = 4194304;

class DaySeqFill {
public:
    // Copies the container and the sequence; nothing accepted or rejected.
    // An empty test means qCanStart.
    DaySeqFill(const Ctr& c, const RpSequence& sections, StartTest test = {});

    const SectionDemand& accepted() const { return accepted_; }
    // Per section, the articles for which one more unit did not fit; an
    // article once rejected is not tried again in that section.
    const std::map<Rp, std::set<uint32_t>>& rejected() const { return rejected_; }
    const RpSequence& sections() const { return sections_; }

    // For each section of the sequence, in order, a copy of the map's entry
    // when it has one; keys outside the sequence are ignored.
    std::vector<JnMap> requests(const SectionDemand& m) const;

    // Offers one day. The whole day when the container can start with it
    // (true); else, section by section in sequence order, what still fits
    // (false). Demand of sections outside the sequence is taken only with a
    // whole day.
    bool addDay(const SectionDemand& day);
    // Adds what fits of the candidate items (article, units) to the
    // section: all of them, else group by group of four, a group that does
    // not fit whole by its count steps.
    void fillSection(const std::vector<std::pair<uint32_t, int32_t>>& items, const Rp& section);
    // Offers the section's items through addDay in chunks of five (a later
    // item of an article within a chunk replaces the earlier one).
    void addSectionItems(const Rp& section, const JnVec& items);
    // Offers the lists of the sequence's sections in sequence order, then
    // the lists of other keys in key order (those are taken without limit,
    // being part of no request).
    void addReorder(const RpLists& lists);

    // Start tests run by this fill so far.
    uint64_t testCount() const { return tests_; }

private:
    bool test(const SectionDemand& m);
    void stepSearch(JnMap& acc, const std::vector<std::pair<uint32_t, int32_t>>& group, const VolWt& room);
    void unitByUnit(JnMap& acc, const std::vector<std::pair<uint32_t, int32_t>>& group);
    VolWt acceptedVolWt() const;

    Ctr ctr_;
    RpSequence sections_;
    SectionDemand accepted_;
    std::map<Rp, std::set<uint32_t>> rejected_;
    StartTest test_;
    uint64_t tests_ = 0;
};

// For i from 0 to jas.size() - 1 adds byte i of the step to the count of
// jas[i] (inserting it at 0 when absent).
void applyCountStep(JnMap& m, const std::vector<uint32_t>& jas, uint64_t step);

// A fresh fill on the container and sequence, addReorder of the lists, and
// a copy of what it accepted. testCount, when given, receives the number of
// start tests run.
SectionDemand reorderFill(const Ctr& c, const RpSequence& sections, const RpLists& lists, StartTest test = {},
                          uint64_t* testCount = nullptr);
