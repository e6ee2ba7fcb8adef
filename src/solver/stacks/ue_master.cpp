/*
 * Builds and serves theUeMaster, the table of unit variants. reset installs the sentinel and
 * starts the jues at 1, and cook then gives each entry of theEMaster added since the last cook one
 * Ue per variant step, writing the entry's jue per variant and its default jue back into the
 * entry. Cook must run after entries are added and before their jues are read. Lookups index the
 * one array directly. The S8 constructor splits a count of one variant into whole and partial
 * units against the entry's full variant.
 */
#include "solver/stacks/ue_master.h"

#include <algorithm>
#include <stdexcept>

#include "core/std_errors.h"
#include "masters/e_master.h"

UeMaster theUeMaster;

const Ey& Ue::ey() const { return gEEy(atUeKey(key)); }

void UeMaster::reset() {
    ues_.clear();
    // The sentinel keeps index 0 out of use, so a 0 left in an entry's jueByVariant reads as no
    // variant of that step.
    ues_.push_back(Ue{0, U{0, 0, kBlankUnitWord}});
    nextJue_ = 1;
    cooked_ = 0;
}

void UeMaster::cook() {
    const auto n = static_cast<uint32_t>(theEMaster.count());
    // cooked_ counts the entries already given their Ue records, so each entry is cooked once and
    // a cook with nothing new returns at once.
    if (cooked_ >= n) return;
    // Check the whole extension first, so that a refusal leaves every
    // record, counter and entry as it was.
    uint64_t needed = 0;
    for (uint32_t je = cooked_; je < n; ++je) {
        const size_t steps = gEEy(theEMaster.at(static_cast<int32_t>(je))).variants.steps.size();
        // Only entries with steps get keys, so an entry without steps may lie past je 4095 without
        // a refusal.
        if (steps > 0 && je > kUeKeyBudget)
            throw std::runtime_error("UeMaster overflow: je or jue exceeds UeKey 12-bit budget (4095)");
        needed += steps;
    }
    // Example: nextJue_ 4090 and 6 steps needed gives a last jue of 4095, which fits, while 7
    // steps would reach 4096 and throw. The sum is taken in 64 bits so it cannot wrap.
    if (needed > 0 && uint64_t{nextJue_} + needed - 1 > kUeKeyBudget)
        throw std::runtime_error("UeMaster overflow: je or jue exceeds UeKey 12-bit budget (4095)");

    for (uint32_t je = cooked_; je < n; ++je) {
        E& e = theEMaster.at(static_cast<int32_t>(je));
        const Ey& ey = gEEy(e);
        const std::vector<uint8_t>& steps = ey.variants.steps;
        // top covers both the full variant nq and every listed step, so every index written below
        // is in range. Variants that are not listed keep jue 0.
        const uint8_t top = std::max(ey.nq, *std::max_element(steps.begin(), steps.end()));
        e.jueByVariant.resize(size_t{top} + 1, 0);
        for (uint8_t v : steps) {
            const uint32_t jue = nextJue_++;
            e.jueByVariant[v] = static_cast<int32_t>(jue);
            const uint64_t word = packUnitWord(ey.variantHeight(v), ey.variantWeight(v), ey.capacity);
            ues_.push_back(Ue{makeUeKey(je, v, jue), U{e.jd, 1, word}});
        }
        // When nq is not among the steps, the default jue stays 0, which is the sentinel.
        e.jueDefault = e.jueByVariant[ey.nq];
    }
    ues_.shrink_to_fit();
    cooked_ = n;
}

const Ue& UeMaster::get(uint32_t jue) const {
    if (jue >= ues_.size()) throwInvalidVectorSubscript();
    return ues_[jue];
}

int32_t UeMaster::complementJue(uint32_t jue) const {
    const UeKey key = get(jue).key;
    const E& e = atUeKey(key);
    const uint8_t nq = gEFullVariant(e);
    // Variant v of an article whose full variant is nq maps to nq - v. Example: nq 4 and variant 1
    // give the jue stored at index 3.
    return vectorAt(e.jueByVariant, static_cast<size_t>(nq - ueKeyVariant(key)));
}

const E& atUeKey(UeKey key) { return theEMaster.at(static_cast<int32_t>(ueKeyJe(key))); }

int32_t gDefaultJue(int32_t je) { return theEMaster.get(je).jueDefault; }

// Example: variant 3 with 10 pieces per step gives 30 pieces.
int32_t gUeKeyNcp(UeKey key) { return ueKeyVariant(key) * gEEy(atUeKey(key)).piecesPerStep; }

S8::S8(uint32_t je_, uint8_t variant, int32_t count) : je(je_) {
    const uint8_t nq = gEFullVariant(theEMaster.get(static_cast<int32_t>(je_)));
    // Example with nq 4: variant 4 and count 3 give 3 whole units; variant 2 and count 5 give 2
    // whole units and one partial unit of variant 2; variant 1 and count 3 give 3 partial units of
    // variant 1.
    if (variant == nq) {
        whole = count;
    } else if (2 * int{variant} == nq) {
        whole = count / 2;
        if (count % 2 != 0) {
            partialVariant = variant;
            partialCount = 1;
        }
    } else {
        partialVariant = variant;
        partialCount = static_cast<uint8_t>(count);
    }
}
