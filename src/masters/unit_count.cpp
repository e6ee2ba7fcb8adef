/*
 * Arithmetic on UnitCount records, each holding full units plus at most one kind of partial unit
 * of one unit entry. unitCountOf builds a record from n units of one step. add and subtract
 * combine two records of the same je using the entry's full variant count nq. The list functions
 * apply them to lists keyed by je, collect the refused records and drop empty records after
 * subtracting.
 */
#include "masters/unit_count.h"

#include <algorithm>
#include <set>

#include "core/std_errors.h"
#include "masters/e_master.h"

namespace {

// nq is read through theEMaster on every call, so it follows the current entries.
uint8_t fullVariantOf(int32_t je) { return gEFullVariant(theEMaster.get(je)); }

}  // namespace

UnitCount unitCountOf(int32_t je, uint8_t step, int32_t n) {
    const uint8_t nq = fullVariantOf(je);
    UnitCount c;
    c.je = je;
    // Example with nq 4: step 4 and n 3 give 3 full; step 2 and n 5 give 2 full and one part of
    // step 2; step 1 and n 3 give 3 parts of step 1.
    if (step == nq) {
        c.full = n;
    } else if (2 * int{step} == nq) {
        c.full = n / 2;
        if (n % 2 != 0) {
            c.step = step;
            c.part = 1;
        }
    } else {
        c.step = step;
        c.part = static_cast<int8_t>(n);
    }
    return c;
}

bool UnitCount::add(const UnitCount& o) {
    const uint8_t nq = fullVariantOf(je);
    // The work is done on a copy r that is assigned only on success, so a refused add leaves the
    // record unchanged.
    UnitCount r = *this;
    r.full += o.full;
    if (o.part == 0) {
        // this record's partial units stay
    } else if (part == 0) {
        r.step = o.step;
        r.part = o.part;
    } else if (step == o.step) {
        r.part = static_cast<int8_t>(part + o.part);
    } else if (int{step} + o.step == nq) {
        const int m = std::min<int>(part, o.part);
        r.full += m;
        if (part > o.part) {
            r.part = static_cast<int8_t>(part - m);
        } else if (o.part > part) {
            r.step = o.step;
            r.part = static_cast<int8_t>(o.part - m);
        } else {
            // Equal counts pair off completely and leave no partial units.
            r.step = 0;
            r.part = 0;
        }
    } else {
        return false;  // one record holds one partial step
    }
    *this = r;
    return true;
}

bool UnitCount::subtract(const UnitCount& o) {
    const uint8_t nq = fullVariantOf(je);
    UnitCount r = *this;
    r.full -= o.full;
    if (o.part == 0) {
        // nothing partial to take
    } else if (part == 0 || step == o.step) {
        // Example with nq 4: 3 parts of step 1 minus 1 part of step 1 leaves 2. Minus 5 gives d =
        // -2, so two full units are broken, leaving 2 parts of step 3.
        const int d = int{part} - o.part;
        if (d >= 0) {
            r.step = o.step;
            r.part = static_cast<int8_t>(d);
            if (d == 0) r.step = 0;
        } else {
            // -d full units are broken; each leaves its complementary part.
            r.full -= -d;
            r.part = static_cast<int8_t>(-d);
            r.step = static_cast<uint8_t>(nq - o.step);
        }
    } else if (int{step} + o.step == nq) {
        // Each removed part comes out of a full unit, leaving this step's part.
        r.full -= o.part;
        r.part = static_cast<int8_t>(part + o.part);
    } else {
        return false;  // the remainder would need a second partial step
    }
    *this = r;
    return true;
}

std::vector<UnitCount> mergeUnitCounts(std::vector<UnitCount>& list, const std::vector<UnitCount>& others) {
    std::vector<UnitCount> refused;
    for (const UnitCount& o : others) {
        // The match is by je only and uses the first record with it; a new je is appended exactly
        // as given.
        auto it = std::find_if(list.begin(), list.end(), [&](const UnitCount& c) { return c.je == o.je; });
        if (it == list.end())
            list.push_back(o);
        else if (!it->add(o))
            refused.push_back(o);
    }
    return refused;
}

std::vector<UnitCount> subtractUnitCounts(std::vector<UnitCount>& list, const std::vector<UnitCount>& others) {
    std::vector<UnitCount> refused;
    for (const UnitCount& o : others) {
        auto it = std::find_if(list.begin(), list.end(), [&](const UnitCount& c) { return c.je == o.je; });
        // A je that list lacks is skipped and is not reported as refused.
        if (it != list.end() && !it->subtract(o)) refused.push_back(o);
    }
    // Compacting after the subtractions drops the records left with zero full units and zero
    // parts.
    compactUnitCounts(list);
    return refused;
}

std::vector<UnitCount> subtractUnitCount(std::vector<UnitCount>& list, const UnitCount& one) {
    return subtractUnitCounts(list, {one});
}

void compactUnitCounts(std::vector<UnitCount>& list) {
    std::erase_if(list, [](const UnitCount& c) { return c.empty(); });
}

std::vector<UnitCount> unitCountsOfPairs(const std::vector<std::pair<int32_t, int32_t>>& pairs) {
    std::vector<UnitCount> out;
    // Each pair becomes full units only, with no partial step.
    for (const auto& [je, n] : pairs) out.push_back(UnitCount{je, n, 0, 0});
    return out;
}

std::vector<std::pair<int32_t, int32_t>> pairsOfUnitCounts(const std::vector<UnitCount>& list) {
    std::vector<std::pair<int32_t, int32_t>> out;
    for (const UnitCount& c : list) out.emplace_back(c.je, c.full);
    return out;
}

std::vector<int32_t> jesOfUnitCounts(const std::vector<UnitCount>& list) {
    std::vector<int32_t> out;
    for (const UnitCount& c : list)
        if (!c.empty()) out.push_back(c.je);
    return out;
}

std::vector<int32_t> specialJesOfUnitCounts(const std::vector<UnitCount>& list) {
    // A std::set collects the jes, which makes the result ascending and distinct.
    std::set<int32_t> out;
    for (const UnitCount& c : list)
        if (!c.empty() && EMaster::qSpecialUnit(theEMaster.at(c.je))) out.insert(c.je);
    return {out.begin(), out.end()};
}
