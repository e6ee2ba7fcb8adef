/*
 * Fills one container with section demand as far as a start test allows. DaySeqFill keeps the
 * accepted demand per section and the articles rejected per section. addDay first tries a whole
 * day at once. Failing that, it screens each article of each section with one extra unit and fills
 * the survivors in groups of four: whole, by a coarse-to-fine search over count steps, or unit by
 * unit. reorderFill runs this over reorder lists in chunks of five items and returns what was
 * accepted; every probe goes through test, which counts the calls.
 */
#include "orders/day_seq_fill.h"

#include <algorithm>

#include "config/account_profile.h"
#include "masters/art_master.h"
#include "masters/count_combinations.h"
#include "masters/e_master.h"
#include "solver/skeleton/ska.h"

namespace {

using Items = std::vector<std::pair<uint32_t, int32_t>>;

// sign is +1 to add the quantities and -1 to take the same ones back after a failed test.
void addItems(JnMap& m, const Items& items, int32_t sign) {
    for (const auto& [ja, q] : items) m[ja] += sign * q;
}

// A count step packs one byte per member: byte i, bits 8i to 8i+7, is the count of jas[i].
void removeCountStep(JnMap& m, const std::vector<uint32_t>& jas, uint64_t step) {
    for (size_t i = 0; i < jas.size(); ++i) m[jas[i]] -= static_cast<int32_t>((step >> (8 * i)) & 0xff);
}

// A member's count range: its quantity held to the byte of a count step.
int32_t stepLimit(int32_t q) { return std::clamp(q, 0, kMaxCombinationCount); }

struct StepUnit {
    int64_t volume = 0;
    int32_t weight = 0;
};

// These per-unit sizes (the gross volume of the unit entry and the weight under the account's
// weight mode) drive both the step counting and the step ordering.
StepUnit stepUnit(uint32_t ja) {
    const Art& a = theArtMaster.at(static_cast<int32_t>(ja));
    return {gArtE(a).volGross, a.gWeight(theAccountProfile.artWeightMode)};
}

// Counts the combinations countCombinations would list, stopping once the
// count passes cap.
struct StepCounter {
    std::vector<StepUnit> units;
    std::vector<int32_t> limits;
    VolWt cap;
    size_t count = 0;
    size_t stopAt = 0;

    // Depth first over the members: each member's count rises from 0 to its limit and stops at the
    // first count that exceeds the room's volume or weight. Once count passes stopAt, the walk
    // unwinds without finishing.
    void walk(size_t depth, int64_t volume, int64_t weight) {
        if (count > stopAt) return;
        if (depth == units.size()) {
            ++count;
            return;
        }
        for (int32_t c = 0; c <= limits[depth]; ++c) {
            const int64_t v = volume + units[depth].volume * c;
            const int64_t w = weight + int64_t{units[depth].weight} * c;
            if (v > cap.volume || w > cap.weight) break;
            walk(depth + 1, v, w);
            if (count > stopAt) return;
        }
    }
};

bool tooManySteps(const Items& group, const VolWt& room) {
    uint64_t product = 1;
    // The product of (limit + 1) bounds the number of combinations, and when it is within
    // kMaxCountSteps no exact count is needed. Example: limits 3 and 4 give 4 * 5 = 20.
    for (const auto& [ja, q] : group) product *= static_cast<uint64_t>(stepLimit(q)) + 1;
    if (product <= kMaxCountSteps) return false;
    StepCounter counter;
    counter.cap = room;
    counter.stopAt = kMaxCountSteps;
    for (const auto& [ja, q] : group) {
        counter.units.push_back(stepUnit(ja));
        counter.limits.push_back(stepLimit(q));
    }
    // The capacity-pruned count is walked only when that bound is too high, and it stops just past
    // kMaxCountSteps.
    counter.walk(0, 0, 0);
    return counter.count > kMaxCountSteps;
}

// The steps largest total volume first; among equal volumes more units
// first (the all-zero step last), then the later-listed combination first.
void orderSteps(std::vector<uint64_t>& steps, const std::vector<uint32_t>& jas) {
    std::vector<int64_t> vol;
    for (uint32_t ja : jas) vol.push_back(stepUnit(ja).volume);
    auto volumeOf = [&](uint64_t s) {
        int64_t v = 0;
        for (size_t i = 0; i < jas.size(); ++i) v += vol[i] * static_cast<int64_t>((s >> (8 * i)) & 0xff);
        return v;
    };
    auto unitsOf = [&](uint64_t s) {
        int32_t n = 0;
        for (size_t i = 0; i < jas.size(); ++i) n += static_cast<int32_t>((s >> (8 * i)) & 0xff);
        return n;
    };
    // After the reverse, a stable sort within each run of equal volume keeps the reversed order
    // among steps with equal unit counts.
    std::reverse(steps.begin(), steps.end());  // the list comes smallest volume first
    size_t i = 0;
    while (i < steps.size()) {
        const int64_t v = volumeOf(steps[i]);
        size_t j = i + 1;
        while (j < steps.size() && volumeOf(steps[j]) == v) ++j;
        if (j - i > 1)
            std::stable_sort(steps.begin() + static_cast<std::ptrdiff_t>(i), steps.begin() + static_cast<std::ptrdiff_t>(j),
                             [&](uint64_t a, uint64_t b) { return unitsOf(a) > unitsOf(b); });
        i = j;
    }
}

}  // namespace

void applyCountStep(JnMap& m, const std::vector<uint32_t>& jas, uint64_t step) {
    for (size_t i = 0; i < jas.size(); ++i) m[jas[i]] += static_cast<int32_t>((step >> (8 * i)) & 0xff);
}

DaySeqFill::DaySeqFill(const Ctr& c, const RpSequence& sections, StartTest test)
    : ctr_(c), sections_(sections), test_(std::move(test)) {
    // Without a given test, the default calls qCanStart on the container and the ordered requests.
    if (!test_) test_ = [](const Ctr& k, const std::vector<JnMap>& r) { return qCanStart(k, r); };
}

std::vector<JnMap> DaySeqFill::requests(const SectionDemand& m) const {
    std::vector<JnMap> out;
    for (const Rp& s : sections_) {
        // Requests follow the order of sections_; a section that is in the demand but not in
        // sections_ is left out of the test.
        const auto it = m.find(s);
        if (it != m.end()) out.push_back(it->second);
    }
    return out;
}

bool DaySeqFill::test(const SectionDemand& m) {
    ++tests_;
    return test_(ctr_, requests(m));
}

bool DaySeqFill::addDay(const SectionDemand& day) {
    // If the whole day merged into the accepted demand passes, it is accepted with a single test.
    SectionDemand merged = rpQtyMerged(accepted_, day);
    if (test(merged)) {
        accepted_ = std::move(merged);
        return true;
    }
    // merged is dropped because the per-section work below changes accepted_ directly.
    merged.clear();
    for (const Rp& s : sections_) {
        const auto d = day.find(s);
        if (d == day.end() || JnMap::allZero(d->second)) continue;
        JnMap& acc = accepted_[s];
        std::set<uint32_t>& rej = rejected_[s];
        Items candidates;
        for (const auto& [ja, q] : d->second) {
            // An article rejected once in a section is never probed there again, on this day or on
            // later ones.
            if (rej.count(ja)) continue;
            // The probe adds a single unit: an article that cannot take even one more is rejected
            // for the section.
            acc[ja] += 1;
            const bool ok = test(accepted_);
            acc[ja] -= 1;
            if (ok)
                candidates.emplace_back(ja, q);
            else
                rej.insert(ja);
        }
        // Candidates are filled only after the whole section has been screened, so every probe
        // above ran on the same accepted state.
        fillSection(candidates, s);
        JnMap::dropZeros(accepted_[s]);
    }
    // false means the day did not fit whole, even when part of it was accepted.
    return false;
}

VolWt DaySeqFill::acceptedVolWt() const {
    int64_t volume = 0;
    int64_t weight = 0;
    for (const auto& [rp, m] : accepted_)
        for (const auto& [ja, q] : m) {
            const VolWt u = theArtMaster.at(static_cast<int32_t>(ja)).gVolWt();
            volume += u.volume * q;
            weight += int64_t{u.weight} * q;
        }
    // The weight is summed in 64 bits and clamped into the int32 range of VolWt.
    return VolWt(volume, static_cast<int32_t>(std::clamp<int64_t>(weight, INT32_MIN, INT32_MAX)));
}

void DaySeqFill::fillSection(const Items& items, const Rp& section) {
    if (items.empty()) return;
    JnMap& acc = accepted_[section];
    addItems(acc, items, 1);
    if (test(accepted_)) return;
    addItems(acc, items, -1);
    // room is the capacity left by everything accepted so far; it is computed once here and shared
    // by all the groups below.
    const VolWt used = acceptedVolWt();
    const VolWt cap = ctr_.capacity();
    const VolWt room(cap.volume - used.volume,
                     static_cast<int32_t>(std::clamp<int64_t>(int64_t{cap.weight} - used.weight, INT32_MIN, INT32_MAX)));
    // Groups of up to four articles: each group is tried whole, and otherwise by step search or
    // unit by unit. Whatever a group adds stays in place before the next group is tried.
    for (size_t g = 0; g < items.size(); g += 4) {
        const Items group(items.begin() + static_cast<std::ptrdiff_t>(g),
                          items.begin() + static_cast<std::ptrdiff_t>(std::min(g + 4, items.size())));
        addItems(acc, group, 1);
        if (test(accepted_)) continue;
        addItems(acc, group, -1);
        // When more than kMaxCountSteps combinations fit the room, the group falls back to adding
        // single units.
        if (tooManySteps(group, room))
            unitByUnit(acc, group);
        else
            stepSearch(acc, group, room);
    }
    JnMap::dropZeros(acc);
}

void DaySeqFill::stepSearch(JnMap& acc, const Items& group, const VolWt& room) {
    std::vector<std::pair<int32_t, int32_t>> pairs;
    // stepLimit caps each member's count before the combinations are listed.
    for (const auto& [ja, q] : group) pairs.emplace_back(static_cast<int32_t>(ja), stepLimit(q));
    CountCombinations cc = countCombinations(pairs, room);
    // With no combinations or no member list, the group adds nothing.
    if (cc.combos.empty() || cc.jas == nullptr) return;
    const std::vector<uint32_t> jas = *cc.jas;
    std::vector<uint64_t>& steps = cc.combos;
    orderSteps(steps, jas);
    const int64_t n = static_cast<int64_t>(steps.size());
    // last starts at the final step, the smallest by volume, which is applied untested when no
    // other step passes.
    int64_t last = n - 1;
    // Coarse-to-fine search. Each round scans from from + 1 toward last and moves last to the
    // first step that passes; because earlier steps are larger, this keeps the largest passing
    // step found. stride starts at (n - 2) / 16 and shrinks eightfold each round. Example: n 200
    // gives stride 12, then 1.
    int64_t stride = std::max<int64_t>(1, (n - 2) / 16);
    int64_t from = 0;
    for (;;) {
        for (int64_t t = from + 1; t < last; t += stride) {
            applyCountStep(acc, jas, steps[static_cast<size_t>(t)]);
            const bool ok = test(accepted_);
            removeCountStep(acc, jas, steps[static_cast<size_t>(t)]);
            if (ok) {
                last = t;
                break;
            }
        }
        if (stride == 1) break;
        // The next round starts two old strides before the found step, but not below 1, to check
        // the steps the coarse scan skipped.
        from = std::max<int64_t>(1, last - 2 * stride);
        stride = std::max<int64_t>(1, stride / 8);
    }
    // Applies the passing step that was found, or the final step when none passed.
    applyCountStep(acc, jas, steps[static_cast<size_t>(last)]);
}

void DaySeqFill::unitByUnit(JnMap& acc, const Items& group) {
    for (const auto& [ja, q] : group) {
        // Adds single units until the first failing test, then moves on to the next article.
        for (int32_t k = 0; k < q; ++k) {
            acc[ja] += 1;
            if (!test(accepted_)) {
                acc[ja] -= 1;
                break;
            }
        }
    }
}

void DaySeqFill::addSectionItems(const Rp& section, const JnVec& items) {
    // Items are offered five at a time as one-section days, so a chunk that fails is screened
    // article by article only for its own five items.
    for (size_t i = 0; i < items.size(); i += 5) {
        SectionDemand chunk;
        JnMap& m = chunk[section];
        for (size_t k = i; k < std::min(i + 5, items.size()); ++k) m[items[k].id] = items[k].count;
        addDay(chunk);
    }
}

void DaySeqFill::addReorder(const RpLists& lists) {
    for (const Rp& s : sections_) {
        const auto it = lists.find(s);
        if (it != lists.end()) addSectionItems(s, it->second);
    }
    // Sections that are not in sections_ are offered afterwards, in the iteration order of lists.
    for (const auto& [key, items] : lists)
        if (std::find(sections_.begin(), sections_.end(), key) == sections_.end()) addSectionItems(key, items);
}

SectionDemand reorderFill(const Ctr& c, const RpSequence& sections, const RpLists& lists, StartTest test,
                          uint64_t* testCount) {
    DaySeqFill fill(c, sections, std::move(test));
    fill.addReorder(lists);
    // When a pointer is given, it receives the number of start tests that were run.
    if (testCount) *testCount = fill.testCount();
    return fill.accepted();
}
