/*
 * Cooks Djk7 frontiers and follows their solutions back. djk7 interns the (list, base) key in
 * theK7DTable and cooks its Frontier once: a short list through the DPP memo, a long one through
 * cookFrontier, which lays each sampled partition as a chain of steps and keeps the best solutions
 * of all chains, each with the reference it came from. A reference is a frontier handle plus a
 * solution index in its low four bits; originChain, composition and dppPredecessor walk these
 * references back through the steps' DPP entries. cookTailParallel cooks each chain's first step
 * on the calling thread and the rest as tail tasks.
 */
#include "solver/k7dpp/djk7.h"

#include <algorithm>
#include <stdexcept>

#include "config/settings.h"
#include "core/intern.h"
#include "core/jn_list.h"
#include "masters/ctr_spec_master.h"
#include "solver/k7dpp/cook_pool.h"
#include "solver/k7dpp/dpp_trace.h"
#include "solver/k7dpp/is_permutator.h"
#include "solver/k7dpp/k7_latch.h"
#include "solver/k7dpp/k7_lookups.h"
#include "solver/k7dpp/piece_set.h"
#include "solver/stacks/d_master.h"

K7Table<Djk7Key, Frontier> theK7DTable(2, "mdjk7");
std::atomic<int32_t> theDjk7FaultTask{-1};
CookPool* theDjk7PoolOverride = nullptr;

namespace {

const std::vector<Profile>& noSolutions() {
    static const std::vector<Profile> none;
    return none;
}

Frontier& frontierOf(Jjk7 handle) {
    // The low four bits of a reference hold a solution index (handle + i names solution i), so
    // they are cleared to find the frontier; an unknown handle throws std::out_of_range.
    Frontier* f = theK7DTable.find(handle & ~0xFu);
    if (f == nullptr) throw std::out_of_range("invalid map<K, T> key");
    return *f;
}

int32_t floorAreaOf(Jjk7 base) {
    return theCtrSpecMaster.at(static_cast<int32_t>(jjk7CtrSpecIndex(base))).floorArea;
}

// Per group of the partition, the list of the ids and counts at its positions.
std::vector<const JnList*> selectGroups(const JnList* list, const std::vector<std::vector<uint32_t>>& partition) {
    std::vector<const JnList*> groups;
    groups.reserve(partition.size());
    for (const std::vector<uint32_t>& group : partition) {
        std::vector<uint32_t> ids;
        std::vector<int32_t> counts;
        for (uint32_t pos : group) {
            ids.push_back((*list->idSeq)[pos]);
            counts.push_back((*list->countSeq)[pos]);
        }
        groups.push_back(JnList::fromVectors(ids, counts));
    }
    return groups;
}

// Footprint areas of the groups and the budget of the first step: the floor
// area less every group's area (each step then adds its own).
int32_t chainBudget(const std::vector<const JnList*>& groups, int32_t floorArea, std::vector<int32_t>& areas) {
    areas.clear();
    // Example: a floor of 100 and group areas 30 and 20 give 50; djk7Chain then allows the first
    // step 80 and the second 100, so only the last step may use the whole floor.
    int32_t budget = floorArea;
    for (const JnList* g : groups) {
        areas.push_back(theDMaster.totalArea(g));
        budget -= areas.back();
    }
    return budget;
}

// Sums annotation bytes by parts (door-zone units held to 63, nose units to 3).
uint8_t addAnnotation(uint8_t a, uint8_t b) {
    // Example: a = 104 (door 40, nose 1) and b = 94 (door 30, nose 1) give door 63 and nose 2, so
    // 191.
    const int door = std::min(63, (a & 63) + (b & 63));
    const int nose = std::min(3, (a >> 6) + (b >> 6));
    return static_cast<uint8_t>(door + 64 * nose);
}

}  // namespace

bool Djk7Key::operator<(const Djk7Key& other) const {
    if (base != other.base) return base < other.base;
    return list->serial < other.list->serial;
}

uint32_t njdMaxInForce() {
    const int64_t v = theSettings.dpp.njdMax.value;
    // Clamped to 1..7, the list sizes cookSubsets accepts; it returns without cooking for 8 or
    // more ids.
    return static_cast<uint32_t>(std::clamp<int64_t>(v, 1, 7));
}

Frontier::Frontier(const Djk7Key& k)
    : key(k), dppBacked(static_cast<uint64_t>(JnList::distinctCount(k.list)) <= njdMaxInForce()) {}

const std::vector<Profile>& Frontier::solutions() const {
    // An uncooked DPP-backed frontier has no entry yet and answers with the shared empty list.
    if (dppBacked) return dppEntry != nullptr ? dppEntry->solutions : noSolutions();
    return ownBeam.profiles;
}

int16_t Frontier::lzMin() const {
    if (dppBacked) return dppEntry != nullptr ? dppEntry->lzMin : kNoFloorLength;
    return ownBeam.lzMin;
}

DppRef Frontier::dppRef() const {
    // A base without solutions has no DPP state. findOrAddBase may add a base slot, but the list
    // and its counts are only looked up, so a step not yet cooked yields the empty reference.
    if (k7Solutions(key.base).empty()) return DppRef{};
    const int32_t b = theDppMemo.findOrAddBase(key.base);
    const DppBaseSlot& slot = theDppMemo.baseSlot(static_cast<uint32_t>(b));
    const int32_t l = slot.findList(key.list->idSeq);
    if (l < 0) return DppRef{};
    const int32_t e = slot.listSlot(static_cast<uint32_t>(l)).find(*key.list->countSeq);
    if (e < 0) return DppRef{};
    return DppRef{b, l, e};
}

const std::vector<uint32_t>& Frontier::originChain(size_t index) {
    // The cache grows on demand, so an index past the cooked count still gets a chain slot.
    if (originChains.size() <= index) originChains.resize(index + 1);
    std::vector<uint32_t>& chain = originChains[index];
    if (!chain.empty()) return chain;
    if (dppBacked) {
        // A DPP-backed frontier is a one-step chain: its own reference, handle plus index.
        chain.push_back(theK7DTable.intern(key) + static_cast<uint32_t>(index));
        return chain;
    }
    std::vector<uint32_t> reversed;
    uint32_t r = ownBeam.handles.at(index);
    // Walks back from the solution the beam kept, a reference into the last step's frontier,
    // through each step's DPP predecessor; the walk stops at the first step, whose frontier stands
    // on this frontier's own base, and the list is then reversed to run first group to last.
    for (;;) {
        reversed.push_back(r);
        if (frontierOf(r).key.base == key.base) break;
        r = dppPredecessor(r);
    }
    chain.assign(reversed.rbegin(), reversed.rend());
    return chain;
}

const std::vector<uint8_t>* Frontier::composition(size_t index) {
    SolverTimerScope clock;
    if (compositions.size() <= index) compositions.resize(index + 1);
    // Compositions are interned and cached per index; a null slot means not yet built.
    if (compositions[index] != nullptr) return compositions[index];
    if (dppBacked) {
        compositions[index] = theDppMemo.entry(dppRef()).keyList(index);
        return compositions[index];
    }
    const std::vector<uint32_t>& ids = *key.list->idSeq;
    std::vector<uint8_t> bytes(ids.size(), 0);
    const std::vector<uint32_t> chain = originChain(index);
    // Each step's entry annotates only its own group's ids, in the entry's id order; each id is
    // found in the full list by binary search, so the full idSeq must be sorted, and ids absent
    // from it are skipped.
    for (uint32_t b : chain) {
        Frontier& f = frontierOf(b);
        const DppEntry& e = theDppMemo.entry(f.dppRef());
        const std::vector<uint8_t>* k = e.keyList(b & 15);
        for (size_t j = 0; j < e.ids->size() && j < k->size(); ++j) {
            const auto it = std::lower_bound(ids.begin(), ids.end(), (*e.ids)[j]);
            if (it == ids.end() || *it != (*e.ids)[j]) continue;
            uint8_t& byte = bytes[static_cast<size_t>(it - ids.begin())];
            byte = addAnnotation(byte, (*k)[j]);
        }
    }
    compositions[index] = gcc(bytes);
    return compositions[index];
}

Frontier::Decoded Frontier::decode(size_t index) {
    // jCtrSpec is the top five bits of the base handle.
    return Decoded{key.base >> 27, 0, key.list, composition(index)};
}

Frontier::Decoded djk7Decode(uint32_t ref) { return frontierOf(ref).decode(ref & 15); }

uint32_t dppPredecessor(uint32_t ref) {
    Frontier& f = frontierOf(ref);
    // DppTrace replays the step to find which solution of the base frontier this one extends; its
    // result is that solution's index, added to the base handle to form a reference.
    DppTrace trace(f.dppRef(), static_cast<int32_t>(ref & 15));
    trace.start();
    return f.key.base + static_cast<uint32_t>(trace.result);
}

uint32_t chainRootPredecessor(uint32_t ref) {
    const std::vector<uint32_t> chain = frontierOf(ref).originChain(ref & 15);
    // The chain's first element is a reference into the first step's frontier, so its predecessor
    // lies in the chain's original base.
    return dppPredecessor(chain.front());
}

Jjk7 djk7(const JnList* list, Jjk7 base, int32_t areaBudget) {
    // A mode or width change clears the tables here, before a frontier is
    // held (a base from before the change then has no solution).
    k7ModeLatch();
    if (base == kNoJjk7 || qK7Empty(base)) return kNoJjk7;
    // The budget only gates the call: the key holds no budget and the frontier is cooked against
    // the whole floor, so one cached frontier serves every budget that admits it.
    if (theDMaster.totalArea(list) > areaBudget - k7FrontArea(base)) return kNoJjk7;
    const Jjk7 handle = theK7DTable.intern(Djk7Key(list, base));
    Frontier& f = *theK7DTable.find(handle);
    if (f.cooked) return handle;
    SolverTimerScope clock;
    const int32_t floorArea = floorAreaOf(f.key.base);
    size_t n = 0;
    if (f.dppBacked) {
        const DppRef ref = theDppMemo.slotFor(base, list, floorArea);
        f.dppEntry = &theDppMemo.entry(ref);
        n = f.dppEntry->solutions.size();
    } else if (!qK7Empty(base) && theDMaster.totalArea(list) <= floorArea - k7FrontArea(base)) {
        const Djk7Context context{JnList::distinctCount(list), list, base, floorArea};
        const uint32_t segCap = static_cast<uint32_t>(theSettings.dpp.djSegCap.value);
        n = cookFrontier(context, segCap, f.ownBeam);
        // A sample that yields nothing is retried once with a segment cap of 20, unless the
        // setting already allows 20 or more.
        if (n == 0 && segCap < 20) n = cookFrontier(context, 20, f.ownBeam);
    }
    // One empty chain and one null composition per solution, filled lazily by originChain and
    // composition.
    f.originChains.assign(n, {});
    f.compositions.assign(n, nullptr);
    f.cooked = true;
    return handle;
}

Jjk7 djk7Chain(const std::vector<const JnList*>& groups, Jjk7 base, int32_t floorArea) {
    std::vector<int32_t> areas;
    int32_t budget = chainBudget(groups, floorArea, areas);
    Jjk7 a = base;
    for (size_t i = 0; i < groups.size(); ++i) {
        budget += areas[i];
        a = djk7(groups[i], a, budget);
        // A failed step ends the chain with -1.
        if (a == kNoJjk7) break;
    }
    return a;
}

uint32_t cookFrontier(const Djk7Context& context, uint32_t segCap, ProfileBeam& out) {
    const std::vector<std::vector<std::vector<uint32_t>>> partitions =
        IsPermutator::samplePartitions(njdMaxInForce(), static_cast<uint32_t>(context.distinct), segCap);
    std::vector<Jjk7> results(partitions.size(), 0);
    // Chains are cooked one by one on this thread when the setting turns tail parallelism off or
    // the cache census is on.
    if (!theSettings.dpp.qDjk7TailParallel.value || theCacheFamilies.enabled) {
        for (size_t i = 0; i < partitions.size(); ++i)
            results[i] = djk7Chain(selectGroups(context.list, partitions[i]), context.base, context.floorArea);
    } else {
        std::vector<std::vector<const JnList*>> all;
        all.reserve(partitions.size());
        for (const auto& partition : partitions) all.push_back(selectGroups(context.list, partition));
        cookTailParallel(all, context.base, context.floorArea, results);
    }
    const CtrSpec& spec = theCtrSpecMaster.at(static_cast<int32_t>(jjk7CtrSpecIndex(context.base)));
    const uint8_t mode = k7ModeLatch();
    const uint8_t width = effectiveBeamWidth();
    PieceSet set(static_cast<int8_t>(width));
    set.depthLimit = spec.lz;
    // Here pinLzMin is on in mode 3, and in mode 2 only with the qLzMinPin setting.
    set.pinLzMin = mode == 3 || (mode == 2 && theSettings.dpp.qLzMinPin.value);
    set.mode = mode;
    std::vector<uint32_t> origins(width, 0);
    GeometryTotals& totals = tlsSolverState.geometryTotals;
    // Results are merged in partition order whatever thread cooked them, so sequential and
    // parallel cooks build the same set.
    for (Jjk7 g : results) {
        if (g == kNoJjk7) continue;
        const std::vector<Profile>& sols = frontierOf(g).solutions();
        if (sols.empty()) continue;
        // The first non-empty chain fills the set wholesale, its solution i at slot i; later
        // chains go through insert, which returns the slot a kept solution took, or a negative
        // value.
        if (set.used() == 0) {
            set.assign(sols);
            if (origins.size() < sols.size()) origins.resize(sols.size(), 0);
            // The origin of a solution is its chain's final handle plus its index there.
            for (size_t i = 0; i < sols.size(); ++i) origins[i] = g + static_cast<uint32_t>(i);
            continue;
        }
        for (size_t i = 0; i < sols.size(); ++i) {
            const int s = set.insert(sols[i]);
            if (mode == 3) {
                totals.pinRescues += set.rescued ? 1 : 0;
                if (s < 0 && set.lastEqual != -1) totals.equalityHits += 1;
            }
            if (s >= 0) origins[static_cast<size_t>(s)] = g + static_cast<uint32_t>(i);
        }
    }
    out = ProfileBeam::fromDppBeam(set, origins);
    if (mode == 3) {
        totals.djSlots += out.profiles.size();
        totals.djCapacity += width;
    }
    // The count of kept solutions, each with its origin reference for originChain to walk back.
    return static_cast<uint32_t>(out.handles.size());
}

DppSubLists buildSubsetTable(const JnList* group) {
    const std::vector<uint32_t>& ids = *group->idSeq;
    const size_t k = ids.size();
    // Entry 0 stays null; entry m holds the interned ids at m's set bits, so ids {5, 9, 12} and m
    // = 5 (binary 101) give {5, 12}. A group of k ids needs 2^k entries.
    DppSubLists table(size_t{1} << k, nullptr);
    for (size_t m = 1; m < table.size(); ++m) {
        std::vector<uint32_t> sub;
        for (size_t j = 0; j < k; ++j)
            if (m >> j & 1) sub.push_back(ids[j]);
        table[m] = gic(sub);
    }
    return table;
}

void cookTailTask(TailTask& task) {
    GeometryTotalsAside aside(task.stats);
    // For tests, the task whose candidate matches the fault setting throws before any step runs.
    if (static_cast<int64_t>(task.candidate) == theDjk7FaultTask.load()) throw std::runtime_error(kDjk7FaultText);
    for (TailStep& step : task.steps) {
        const std::vector<Profile>& sols = task.frontier->solutions();
        // The same gate as djk7: the step's list must fit its budget less the area of the current
        // frontier's first solution; failing marks the whole chain -1.
        if (sols.empty() || step.area > step.budget - Profile::area(sols.front())) {
            task.handle = kNoJjk7;
            return;
        }
        if (step.needsCook) {
            // Steps of different tasks can share one frontier and one base slot, so the cook runs
            // under the base slot's mutex and cooked is checked again inside it; the first task to
            // arrive cooks, and the others reuse its entry.
            std::lock_guard<std::mutex> lock(step.dppTablePtr->mutex());
            Frontier& f = *step.frontier;
            if (!f.cooked) {
                SolverTimerScope clock;
                // The subset table built on the calling thread is passed in, so the worker does
                // not build it.
                const DppRef ref = step.dppTablePtr->cookList(step.dppTable, f.key.base, f.key.list, &step.subsets);
                f.dppEntry = &theDppMemo.entry(ref);
                const size_t n = f.dppEntry->solutions.size();
                f.originChains.assign(n, {});
                f.compositions.assign(n, nullptr);
                f.cooked = true;
            }
        }
        // The chain advances: the next step stands on this frontier.
        task.handle = step.handle;
        task.frontier = step.frontier;
    }
}

void cookTailParallel(const std::vector<std::vector<const JnList*>>& allGroups, Jjk7 base, int32_t floorArea,
                      std::vector<Jjk7>& results) {
    std::vector<TailTask> tasks;
    uint32_t uncooked = 0;
    std::vector<int32_t> areas;
    for (size_t j = 0; j < allGroups.size(); ++j) {
        const std::vector<const JnList*>& groups = allGroups[j];
        // Adding back the first group's area gives the first step the floor less the later groups,
        // as djk7Chain does.
        int32_t budget = chainBudget(groups, floorArea, areas) + areas.front();
        // The first step of every chain is cooked here, on the calling thread, one chain after
        // another.
        const Jjk7 g = djk7(groups.front(), base, budget);
        results[j] = g;
        if (g == kNoJjk7 || groups.size() == 1) continue;
        Frontier& first = frontierOf(g);
        // A first frontier with no solutions, or whose first solution exceeds the budget, ends the
        // chain before any task is built.
        if (first.solutions().empty() || Profile::area(first.solutions().front()) > budget) {
            results[j] = kNoJjk7;
            continue;
        }
        TailTask task;
        task.candidate = static_cast<uint32_t>(j);
        task.handle = g;
        task.frontier = &first;
        Jjk7 previous = g;
        for (size_t i = 1; i < groups.size(); ++i) {
            budget += areas[i];
            TailStep step;
            step.list = groups[i];
            step.area = areas[i];
            step.budget = budget;
            // A later key only needs the previous handle, not its solutions, so every step of the
            // chain is interned here before any cooking, and the tasks receive Frontier pointers
            // instead of looking keys up.
            step.handle = theK7DTable.intern(Djk7Key(groups[i], previous));
            step.frontier = theK7DTable.find(step.handle);
            // Steps already cooked need no lock in the task; for the rest, the base slot and
            // subset table are resolved now.
            if (!step.frontier->cooked) {
                step.needsCook = true;
                step.dppTable = theDppMemo.findOrAddBase(previous);
                step.dppTablePtr = &theDppMemo.baseSlot(static_cast<uint32_t>(step.dppTable));
                step.subsets = buildSubsetTable(groups[i]);
                ++uncooked;
            }
            task.steps.push_back(std::move(step));
            previous = task.steps.back().handle;
        }
        tasks.push_back(std::move(task));
    }
    CookPool& pool = theDjk7PoolOverride != nullptr ? *theDjk7PoolOverride : theCookPool();
    if (tasks.empty()) return;
    const uint32_t participants = pool.threadCount();
    // The batch goes to the pool only when every participant can get at least one task and one
    // uncooked step; otherwise the caller runs every task itself, in order.
    if (participants > 1 && tasks.size() >= participants && uncooked >= participants) {
        pool.runBatch(tasks.data(), static_cast<uint32_t>(tasks.size()));
    } else {
        for (TailTask& task : tasks) cookTailTask(task);
    }
    // Results and stats are written back in task order, so the outcome does not depend on which
    // thread ran which task.
    for (const TailTask& task : tasks) {
        results[task.candidate] = task.handle;
        mergeGeometryTotals(task.stats);
    }
}

bool qDjk7Fits(const Djk7FitContext& context, const JnList* list) {
    const Jjk7 h = djk7(list, context.base, context.areaBudget);
    // A list that does not fit counts as needing kNoFloorLength.
    if (h == kNoJjk7) return kNoFloorLength < context.lengthLimit;
    return k7LzMin(h) < context.lengthLimit;
}
