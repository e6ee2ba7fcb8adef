/*
 * Keeps the table of flatten entries, each a JnList stacked on a floor-state handle, and turns
 * their stored solutions into section skeletons and fit answers. ejk7Intern builds a new entry
 * through the registered producer before adding it to the table. realise applies an entry's stored
 * fix, if its shifts still fit the floor, then finds blocks, which gske and glb section into
 * placements. The fit tests and maxArticleCounts stack lists with ejk7 and compare the resulting
 * lzMin with the usable length; maxArticleCounts memoises its counts in theEFront, which the
 * registered reset hooks empty. flattenSections walks the chain of the shortest stacked state back
 * and realises one slot per section, carrying the flip from each section into the next.
 */
#include "solver/k7dpp/flatten.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "config/account_profile.h"
#include "core/intern.h"
#include "core/jn_list.h"
#include "masters/ctr_spec_master.h"
#include "masters/e_master.h"
#include "masters/row_plan_oracle.h"
#include "solver/blocks/etobb_memo.h"
#include "solver/blocks/side_avoid_geom.h"
#include "solver/k7dpp/djk7.h"
#include "solver/k7dpp/k7_latch.h"
#include "solver/k7dpp/k7_lookups.h"
#include "solver/k7dpp/ldm.h"
#include "solver/k7dpp/side_avoid_fix.h"
#include "solver/skeleton/global_resets.h"

// Family 3 table: ejk7Entry accepts only handles of that family, and the low four bits of a handle
// name a solution slot, which ejk7Entry clears before the lookup.
K7Table<FlattenKey, EJK7> theK7ETable(3, "mejk7");
FlattenFront theEFront;
FlattenFront theDFront;
SkbMemo theSkbMemo;

namespace {

// Null until registerSideAvoidProducer runs; ejk7Intern throws instead of building a new entry
// while it is null.
SideAvoidProducer theProducer = nullptr;

// A function-local static, so the vector that eSolutions returns by reference stays valid after
// the call.
const std::vector<Profile>& noSolutions() {
    static const std::vector<Profile> none;
    return none;
}

const std::vector<Profile>& eSolutions(Jjk7 h) {
    const EJK7* e = ejk7Entry(h);
    return e != nullptr ? e->solutions.profiles : noSolutions();
}
int16_t eLzMin(Jjk7 h) {
    const EJK7* e = ejk7Entry(h);
    return e != nullptr ? e->solutions.lzMin : kNoFloorLength;
}
uint32_t eLzMinRef(Jjk7 h) {
    const EJK7* e = ejk7Entry(h);
    // Clears the slot bits and adds the entry's lzMinSlot; a handle with no entry gets slot 0.
    // E.g. with lzMinSlot 5, the reference is h with its low four bits zeroed, plus 5.
    return (h & ~15u) + (e != nullptr ? static_cast<uint32_t>(e->solutions.lzMinSlot) : 0u);
}
uint32_t eCount() { return theK7ETable.count(); }
void eClear() { theK7ETable.clear(); }

const K7EFamily kEFamily{eSolutions, eLzMin, eLzMinRef, ejk7Pred, eCount, eClear};

// The flatten table answers the E handles; the K7 caches' resets reach the
// skeleton-block memo; a change of the K7 mode or width and the global
// resets empty the fronts.
const bool kFlattenRegistered = [] {
    registerK7EFamily(&kEFamily);
    registerK7ClearHook([] { theSkbMemo.clear(); });
    registerK7ModeChangeHook(k7FlattenReset);
    registerResetListener(ResetStep::K7Flatten, k7FlattenReset);
    return true;
}();

// One solution of an entry realised for a flip: the floor with the stored
// fix applied and the blocks found for it.
struct Realisation {
    Extraction x;
    std::optional<Br> blocks;
};

// Slot i picks the D handle (at() throws past the end), and the fix is looked up for that handle
// and the caller's flip. djk7Extract gets a copy of flip, so the caller's flip changes only when
// an applied fix moves the section end.
Realisation realise(const EJK7& e, int32_t i, uint8_t& flip, const std::vector<Rect4>* placed,
                    const std::vector<Rect4>* dents) {
    const uint32_t h = e.solutions.handles.at(static_cast<size_t>(i));
    const StoredFix* fix = e.storedFix(h, flip);
    Realisation r;
    uint8_t frame = flip;
    djk7Extract(r.x, h, frame);
    if (fix != nullptr) {
        std::optional<std::vector<DvFootprint>> shifted = SideAvoidGeom::shiftDvs(r.x.footprints, fix->shifts);
        // shiftDvs gives nothing when the shifts do not fit these footprints; the fix is then
        // dropped entirely, so neither its end, its blocks nor its counts are used.
        if (shifted) {
            r.x.footprints = std::move(*shifted);
            if (fix->end) {
                r.x.step.to = fix->end->profile;
                r.x.step.toFrame = fix->end->flip;
                flip = fix->end->flip;
            }
        } else {
            fix = nullptr;
        }
    }
    // dents is dereferenced whenever placed is given, so a caller passing placed must pass dents
    // too.
    if (placed != nullptr && lknOracleActive()) lknOracleCheckRealisation(r.x, h, *placed, *dents);
    // A fix's own blocks win; otherwise the blocks come from theEtoBBMemo for the D handle's
    // frontier, with the side codes taken from the fix's counts when it has them.
    if (fix != nullptr && fix->br) {
        r.blocks = fix->br;
        return r;
    }
    QBrReq frontier = qBrReqOf(h);
    if (fix != nullptr && fix->counts != nullptr) frontier.sideCodes = sideCodesOf(fix->counts);
    r.blocks = theEtoBBMemo.bList(frontier, e.key.list);
    return r;
}

}  // namespace

// Only base and list decide the order, and so key identity in the table; reserved and attribute
// are not compared.
bool FlattenKey::operator<(const FlattenKey& other) const {
    if (base != other.base) return base < other.base;
    return JnListBySerial()(list, other.list);
}

const StoredFix* EJK7::storedFix(uint32_t dHandle, uint8_t flip) const {
    const auto it = storedFixes.find({dHandle, flip});
    return it == storedFixes.end() ? nullptr : &it->second;
}

int32_t EJK7::memBytes() const {
    // Estimates 128 bytes per stored fix, plus the beam's own figure.
    return static_cast<int32_t>(128 * storedFixes.size() + solutions.memBytes());
}

void EJK7::addSolution(const Profile& p, uint32_t dHandle) {
    // profiles and handles are parallel: slot k of one belongs with slot k of the other.
    solutions.profiles.push_back(p);
    solutions.handles.push_back(dHandle);
    solutions.updateLzMin();
}

Ske EJK7::gske(int32_t i, uint8_t& flip, const std::vector<Rect4>& placed, const std::vector<Rect4>& dents) const {
    Realisation r = realise(*this, i, flip, &placed, &dents);
    Ske ske;
    ske.list = key.list;
    ske.jCtrSpec = r.x.jCtrSpec;
    ske.frame = r.x.step;
    if (r.blocks) {
        // Placements stay empty when realise found no blocks or sectionBlocks rejects them for
        // this floor.
        const std::optional<std::vector<BaHead>> heads = sectionBlocks(r.x.jCtrSpec, r.x.footprints, *r.blocks);
        if (heads) ske.placements = placementMapOf(*heads);
    }
    // Moved only now, because sectionBlocks above still reads the footprints.
    ske.footprints = std::move(r.x.footprints);
    return ske;
}

GlbResult EJK7::glb(int32_t i, uint8_t flip) const {
    Realisation r = realise(*this, i, flip, nullptr, nullptr);
    GlbResult out;
    out.frame = r.x.step;
    if (r.blocks) {
        const std::optional<std::vector<BaHead>> heads =
            sectionBlocks(static_cast<int32_t>(key.base >> 27), r.x.footprints, *r.blocks);
        if (heads)
            for (const auto& [iib, head] : placementMapOf(*heads)) out.blocks.push_back(placedBsOf({head}).front());
    }
    return out;
}

Ske EJK7::gskeLzMin(uint8_t flip, const std::vector<Rect4>& dents) const {
    // flip is taken by value, so a fix's changed flip stays inside this call.
    return gske(solutions.lzMinSlot, flip, {}, dents);
}

void registerSideAvoidProducer(SideAvoidProducer producer) { theProducer = producer; }
SideAvoidProducer sideAvoidProducer() { return theProducer; }

Jjk7 ejk7(const JnList* list, Jjk7 base) {
    // An empty or null list adds no entry: the base handle itself comes back unchanged.
    if (list == nullptr || JnList::isEmpty(list)) return base;
    return ejk7Intern(FlattenKey(list, base));
}

Jjk7 ejk7Intern(const FlattenKey& key) {
    // A known key returns its existing handle without consulting the capacity or the producer.
    if (theK7ETable.contains(key)) return theK7ETable.intern(key);
    if (theK7ETable.count() >= kK7TableCapacity)
        throw std::overflow_error("K7 table exceeds the 20-bit jjk7 entry budget");
    if (theProducer == nullptr) throw std::logic_error("no side-avoid producer is registered for flatten entries");
    // The entry is built aside, then interned and moved in; the key is written again after the
    // move so the stored entry always carries the table's key whatever the producer left in it.
    EJK7 entry(key);
    theProducer(key, entry);
    const Jjk7 h = theK7ETable.intern(key);
    EJK7* stored = theK7ETable.find(h);
    *stored = std::move(entry);
    stored->key = key;
    return h;
}

Jjk7 ejk7Stack(Jjk7 base, const std::vector<const JnList*>& lists) {
    Jjk7 h = base;
    for (const JnList* list : lists) h = ejk7(list, h);
    return h;
}

// Every slot reference of one entry maps to the same record, since its low four bits are cleared;
// handles of other families give null.
const EJK7* ejk7Entry(Jjk7 h) { return jjk7Family(h) == 3 ? theK7ETable.find(h & ~15u) : nullptr; }

uint32_t ejk7SlotHandle(uint32_t ref) {
    const EJK7* e = ejk7Entry(ref);
    if (e == nullptr) throw std::out_of_range("flatten handle names no entry");
    // at() throws when the slot lies past the entry's solutions.
    return e->solutions.handles.at(ref & 15u);
}

uint32_t ejk7Pred(uint32_t ref) {
    const EJK7* e = ejk7Entry(ref);
    // Unlike ejk7SlotHandle, a missing entry or slot yields kNoJjk7 instead of throwing.
    if (e == nullptr || (ref & 15u) >= e->solutions.handles.size()) return kNoJjk7;
    return chainRootPredecessor(e->solutions.handles[ref & 15u]);
}

Ske gskeAt(uint32_t ref, uint8_t& flip, const std::vector<Rect4>& placed, const std::vector<Rect4>& dents) {
    const EJK7* e = ejk7Entry(ref);
    if (e == nullptr) throw std::out_of_range("flatten handle names no entry");
    return e->gske(static_cast<int32_t>(ref & 15u), flip, placed, dents);
}

std::optional<std::vector<BaHead>> sectionBlocks(int32_t jCtrSpec, const std::vector<DvFootprint>& dvs,
                                                 const Br& blocks) {
    std::optional<std::vector<BaHead>> heads = baHeadsFromDvs(jCtrSpec, dvs, blocks);
    if (heads) std::erase_if(*heads, [](const BaHead& h) { return h.jb == 0; });
    return heads;
}

std::vector<Rect4> dentRectList(const Ctr& c) {
    std::vector<Rect4> out;
    for (const auto& [iib, r] : c.dentRects()) out.push_back(r);
    return out;
}

int64_t listWeight(const JnList* list) {
    const std::vector<int32_t> weights = theEMaster.weightList(*JnList::ids(list));
    const std::vector<int32_t>& counts = *JnList::counts(list);
    int64_t sum = 0;
    // Summed in 64 bits: a unit of 30,000 g with a count of 100,000 gives 3,000,000,000, beyond
    // int32.
    for (size_t k = 0; k < weights.size(); ++k) sum += int64_t{weights[k]} * counts[k];
    return sum;
}

int64_t listVolume(const JnList* list) {
    const std::vector<uint32_t>& ids = *JnList::ids(list);
    const std::vector<int32_t>& counts = *JnList::counts(list);
    int64_t sum = 0;
    for (size_t k = 0; k < ids.size(); ++k) sum += theEMaster.get(static_cast<int32_t>(ids[k])).volGross * counts[k];
    return sum;
}

int32_t ctrWeightLimit(const Ctr& c) { return c.effectiveWeightLimit(); }

Ctr ctrOfSpec(int32_t jCtrSpec, int32_t weightLimit) { return Ctr(jCtrSpec, weightLimit, 0); }

uint8_t flattenFlipFlag(const Ctr& c) { return k7LatchedMode() == 3 && c.profileSide != 0 ? 1 : 0; }

bool qFitsList(const Ctr& c, const JnList* list) {
    // The weight test is skipped for the quav account; for an empty list ejk7 returns the seed, so
    // only the seed's own lzMin is compared.
    if (!theAccountProfile.isQuav && listWeight(list) > ctrWeightLimit(c)) return false;
    return c.usableLength >= k7LzMin(ejk7(list, c.k7Seed));
}

bool qFitsSections(const Ctr& c, const std::vector<const JnList*>& lists) {
    k7ResetIfOverCap();
    Jjk7 h = c.k7Seed;
    for (const JnList* list : lists) {
        if (list == nullptr || JnList::isEmpty(list)) continue;
        h = ejk7(list, h);
        // Stops at the first section after which the stacked state has no solution, without
        // stacking the rest.
        if (qK7Empty(h)) return false;
    }
    return c.usableLength >= k7LzMin(h);
}

bool fitsCtrVolume(const JnList* list, int32_t jCtrSpec) {
    const int64_t volume = theCtrSpecMaster.at(jCtrSpec).volume;
    const std::vector<uint32_t>& ids = *JnList::ids(list);
    const std::vector<int32_t>& counts = *JnList::counts(list);
    for (size_t k = 0; k < ids.size(); ++k) {
        const int64_t unit = theEMaster.get(static_cast<int32_t>(ids[k])).volGross;
        if (unit <= 0) continue;
        // Compares with the quotient instead of multiplying count by unit volume: volume 1000 and
        // unit 300 allow 3, so a count of 4 fails. Units without positive volume set no limit.
        if (counts[k] > volume / unit) return false;
    }
    return true;
}

std::vector<uint32_t> maxArticleCounts(int32_t jCtrSpec, const std::vector<uint32_t>& jes) {
    std::vector<uint32_t> out;
    out.reserve(jes.size());
    const uint32_t spec = static_cast<uint32_t>(jCtrSpec);
    for (uint32_t je : jes) {
        // perSpec is used only before any ejk7 call below; later writes go through store, because
        // a reset during those calls can clear theEFront and leave this reference dangling.
        std::map<uint32_t, uint32_t>& perSpec = theEFront.counts[spec];
        if (theCacheFamilies.enabled && perSpec.find(je) == perSpec.end())
            theCacheFamilies.note("theEFront", utf8ToWStr("jCtrSpec=" + std::to_string(spec) +
                                                            " j=" + std::to_string(je)));
        // operator[] inserts 0 for an unseen je, and 0 reads as not computed, so a result of 0 is
        // worked out again on every call.
        uint32_t n = perSpec[je];
        if (n != 0) {
            out.push_back(n);
            continue;
        }
        // The memo is looked up afresh at each store: a K7 mode change
        // inside a step empties the fronts.
        const auto store = [&] { theEFront.counts[spec][je] = n; };
        const E& e = theEMaster.get(static_cast<int32_t>(je));
        const int64_t volume = theCtrSpecMaster.at(jCtrSpec).volume;
        // Starts from the volume bound, e.g. volume 30,000,000 over volGross 4,000,000 gives 7,
        // and counts down from there.
        n = e.volGross > 0 ? static_cast<uint32_t>(volume / e.volGross) : 0;
        store();
        const int64_t unitWeight = listWeight(JnList::one(je, 1));
        // The trial container's weight limit is twice the weight of n units, capped at
        // Ctr::kDefaultWeight and floored at 0: 7 units of 20,000 g give 280,000 unless the
        // default is lower.
        const int64_t limit = std::min<int64_t>(int64_t{n} * unitWeight * 2, Ctr::kDefaultWeight);
        const Ctr c = ctrOfSpec(jCtrSpec, static_cast<int32_t>(std::max<int64_t>(limit, 0)));
        // Each round stacks a single-type list of n units on the trial container's seed; n is
        // stored after each decrement, so the memo holds the count reached so far.
        for (;;) {
            const JnList* list = JnList::one(je, static_cast<int32_t>(n));
            const bool weightPasses = theAccountProfile.isQuav || listWeight(list) <= ctrWeightLimit(c);
            if (weightPasses && c.usableLength >= k7LzMin(ejk7(list, c.k7Seed))) break;
            --n;
            store();
        }
        store();
        out.push_back(n);
    }
    return out;
}

Ske gskeForCtr(const Ctr& c, const JnList* list) {
    // For an empty list ejk7 returns the seed, and this throws unless that seed is itself a family
    // 3 handle with an entry.
    const EJK7* e = ejk7Entry(ejk7(list, c.k7Seed));
    if (e == nullptr) throw std::invalid_argument("an empty list has no flatten skeleton");
    uint8_t flip = flattenFlipFlag(c);
    // Realises the shortest slot; the dent rectangles are built only while the oracle is on.
    return e->gske(e->solutions.lzMinSlot, flip, {}, lknOracleActive() ? dentRectList(c) : std::vector<Rect4>{});
}

std::vector<Ske> flattenSections(const Ctr& c, const std::vector<const JnList*>& lists) {
    // final is the shortest slot of the fully stacked state; the chain is read at k and k+1 for
    // section k.
    const uint32_t final = k7LzMinRef(ejk7Stack(c.k7Seed, lists));
    const std::vector<uint32_t> chain = ejk7ChainBack(final, lists);
    uint8_t flip = flattenFlipFlag(c);
    const bool oracle = lknOracleActive();
    const std::vector<Rect4> dents = oracle ? dentRectList(c) : std::vector<Rect4>{};
    std::vector<Rect4> placed;
    std::vector<Ske> out;
    out.reserve(lists.size());
    for (size_t k = 0; k < lists.size(); ++k) {
        // Equal neighbours mean section k left the state unchanged, as ejk7 does for an empty
        // list; such a section gets a record with only the container type.
        if (chain[k + 1] == chain[k]) {
            Ske empty;
            empty.jCtrSpec = c.jCtrSpec;
            out.push_back(std::move(empty));
        } else {
            out.push_back(gskeAt(chain[k + 1], flip, placed, dents));
            if (oracle)
                for (const auto& [iib, head] : out.back().placements) placed.push_back(head.footprint.rect());
            // The next section starts in the frame this one ended in (a
            // stored fix's flip included), or its units would be laid
            // mirrored against this section's.
            flip = out.back().frame.toFrame;
        }
    }
    return out;
}

size_t FlattenFront::memBytes() const {
    size_t bytes = 0;
    // Estimates 4 bytes per container type and 8 per unit-count pair.
    for (const auto& [spec, m] : counts) bytes += 4 + 8 * m.size();
    for (const auto& [spec, m] : other) bytes += 4 + 8 * m.size();
    return bytes;
}

void k7FlattenReset() {
    for (FlattenFront* f : {&theEFront, &theDFront}) {
        f->counts.clear();
        f->other.clear();
        f->counter = 0;
    }
}
