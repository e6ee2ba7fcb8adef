/*
 * Builds and stores row seeds (LkNSeed entries) per container spec and request. entryFor first
 * looks in the request and totals indexes, then tries each fitting nose-library seed. For each one
 * it re-keys the profile under the current mode and runs Djk7 over the middle part of what
 * remains, then over the door part. Solutions become entries through addSolution, which extracts
 * and classifies the placed units, and join chains entries together. Entries are addressed by
 * index in one vector; the mode-change hook empties it and both indexes.
 */
#include "solver/k7dpp/ldm.h"

#include "config/settings.h"
#include "core/intern.h"
#include "masters/ctr_spec_master.h"
#include "masters/row_plan_oracle.h"
#include "solver/k7dpp/djk7.h"
#include "solver/k7dpp/dpp_trace.h"
#include "solver/k7dpp/k7_latch.h"
#include "solver/k7dpp/k7_lookups.h"
#include "solver/stacks/d_master.h"

LDM theLDM;

namespace {

// The K7 mode reset empties the store and both of its indexes.
const bool kLdmHookRegistered = [] {
    registerK7ModeChangeHook([] {
        theLDM.reset();
        theLDM.clearIndexes();
    });
    return true;
}();

// Each placed unit with its floor class: against a nose corner casting, else
// in reach of the door zone, else plain.
std::vector<RowUnit> zoneUnits(const CtrSpec& spec, const std::vector<PlacedUnit>& units) {
    std::vector<RowUnit> out;
    out.reserve(units.size());
    for (const PlacedUnit& u : units) {
        const Xz e = theDMaster.get(u.jd).extentIn(u.orient);
        const Rect4 r(u.x, u.z, u.x + e.x, u.z + e.z);
        // A nose overlap wins over the door zone, which wins over plain.
        const uint8_t kind = spec.overlapsAnyNose(r) ? kCornerUnit : spec.reachesDoorZone(r) ? kDoorZoneUnit : kPlainUnit;
        out.push_back(RowUnit{u, kind});
    }
    return out;
}

float densityOf(const JwList* tag, const Profile& profile) {
    const int32_t area = Profile::area(profile);
    return static_cast<float>(theDMaster.totalArea(tag->totals())) / static_cast<float>(area);
}

bool holdsNoUnits(const JwList* list) {
    for (uint32_t w : *list->words)
        if (CountWord::total(w) != 0) return false;
    return true;
}

bool allZero(const std::vector<uint8_t>& bytes) {
    for (uint8_t b : bytes)
        if (b != 0) return false;
    return true;
}

}  // namespace

void lknOracleCheckRealisation(const Extraction& x, uint32_t ref, const std::vector<Rect4>& neighbours,
                               const std::vector<Rect4>& occupied) {
    const Frontier::Decoded decoded = djk7Decode(ref);
    std::vector<uint32_t> noseDoor;
    for (uint8_t b : *decoded.composition) {
        // Each composition byte is pushed as its top two bits, then its low six bits; bit 26 of
        // ref is the doorFirst flag.
        noseDoor.push_back(b >> 6);
        noseDoor.push_back(b & 63);
    }
    checkRowPlan(x.rowPlan(), RowPlanCookEntry{decoded.list, gic(noseDoor)}, ((ref >> 26) & 1) != 0, neighbours, occupied);
}

bool runDpp(uint32_t jCtrSpec, const std::vector<const JnList*>& lists) {
    // The reset check comes before the root is interned, so a reset here cannot drop a handle this
    // run holds.
    k7ResetIfOverCap();
    const CtrSpec& spec = theCtrSpecMaster.at(static_cast<int32_t>(jCtrSpec));
    Jjk7 h = k7Root(jCtrSpec, false);
    for (const JnList* list : lists) {
        if (list == nullptr || JnList::isEmpty(list)) continue;
        // A state with no solution ends the run. With every list empty, the root's depth of 0 is
        // compared with lz.
        if (h == kNoJjk7 || qK7Empty(h)) return false;
        h = djk7(list, h, spec.floorArea);
        if (h == kNoJjk7 || qK7Empty(h)) return false;
    }
    return k7LzMin(h) <= spec.lz;
}

void djk7Extract(Extraction& out, uint32_t ref, uint8_t& flipped) {
    // The low four bits of ref are the solution index and the rest is the frontier's handle, which
    // must be in the D table. Each origin step's trace extracts in order, with flipped carried
    // through.
    Frontier& f = *theK7DTable.find(ref & ~15u);
    const std::vector<uint32_t> chain = f.originChain(ref & 15);
    for (size_t i = 0; i < chain.size(); ++i) {
        const Frontier& step = *theK7DTable.find(chain[i] & ~15u);
        DppTrace trace(step.dppRef(), static_cast<int32_t>(chain[i] & 15));
        if (i == 0) {
            trace.extract(out, flipped);
        } else {
            Extraction more;
            trace.extract(more, flipped);
            out.append(more);
        }
    }
}

int32_t LDM::append() {
    // Appending can move entries_, so callers take references only after it.
    entries_.emplace_back();
    return static_cast<int32_t>(entries_.size() - 1);
}

void LDM::reset() {
    entries_.clear();
    entries_.reserve(10000);
    // Index 0 is a placeholder: entryFor reads id 0 from the request index as not known, so no
    // real entry may have id 0.
    entries_.emplace_back();
}

void LDM::clearIndexes() {
    byTotals_.clear();
    byRequest_.clear();
}

int32_t LDM::addSolution(uint32_t ref, const Profile& profile, uint8_t flipped,
                         const std::vector<RowUnit>& unitsSoFar) {
    Extraction x;
    djk7Extract(x, ref, flipped);
    const CtrSpec& spec = theCtrSpecMaster.at(static_cast<int32_t>(ref >> 27));
    if (lknOracleActive())
        lknOracleCheckRealisation(x, ref, {}, DvFootprint::rects(footprintsFromUnits(unitsSoFar)));
    std::vector<PlacedUnit> placed;
    placed.reserve(x.footprints.size());
    for (const DvFootprint& fp : x.footprints) placed.push_back(fp.toUnit());
    std::vector<RowUnit> units = zoneUnits(spec, placed);
    const int32_t id = append();
    LkNSeed& e = entries_[static_cast<size_t>(id)];
    e.tag = JwList::fromRowUnits(units);
    e.profile = profile;
    e.flipped = flipped;
    e.units = std::move(units);
    e.density = densityOf(e.tag, profile);
    return id;
}

int32_t LDM::join(int32_t a, int32_t b) {
    const int32_t id = append();
    LkNSeed& e = entries_[static_cast<size_t>(id)];
    const LkNSeed& x = entries_[static_cast<size_t>(a)];
    const LkNSeed& y = entries_[static_cast<size_t>(b)];
    e.tag = JwList::sum2(x.tag, y.tag);
    // The joined entry keeps b's profile and flip, and lists a's units before b's.
    e.profile = y.profile;
    e.flipped = y.flipped;
    e.units = x.units;
    e.units.insert(e.units.end(), y.units.begin(), y.units.end());
    e.density = densityOf(e.tag, e.profile);
    return id;
}

int32_t LDM::entryFor(uint32_t jCtrSpec, const JwList* request) {
    k7ModeLatch();
    const CtrSpec& spec = theCtrSpecMaster.at(static_cast<int32_t>(jCtrSpec));
    // An id of 0 means the request is not known yet.
    const uint32_t known = byRequest_[jCtrSpec][request];
    if (known != 0) return static_cast<int32_t>(known);
    std::vector<uint32_t>& ids = byTotals_[jCtrSpec][request->totals()];
    // Otherwise any stored entry with equal totals whose tag covers the request serves.
    for (uint32_t id : ids)
        if (entries_[id].tag->coversRequest(request)) return static_cast<int32_t>(id);
    const JwRequest req(request);
    const std::vector<const LkNSeed*> seeds = NoseLibrary::of(spec).rowSeeds(request->ids);
    for (const LkNSeed* S : seeds) {
        // Seeds whose fit result lacks bit 0 are skipped; each seed tried leaves its copy P in the
        // store even when it fails.
        if ((req.fits(S->tag) & 1) == 0) continue;
        const JwList* rest = req.minus(S->tag);
        const int32_t P = append();
        entries_[static_cast<size_t>(P)] = *S;
        // The copied seed's profile is re-keyed under the mode in force, across deck width lx with
        // the x clearance as margin.
        const ProfileKey key = profileKey(L2kBorder::copy(S->profile), S->flipped != 0, spec.lx,
                                          theSettings.clearance.xClearance.value);
        entries_[static_cast<size_t>(P)].profile = key.profile;
        entries_[static_cast<size_t>(P)].flipped = key.flipped;
        if (holdsNoUnits(rest)) {
            ids.push_back(static_cast<uint32_t>(P));
            return P;
        }
        const auto [middle, door] = rest->split();
        std::vector<int32_t> outs;
        if (JnList::isEmpty(middle)) {
            outs.push_back(P);
        } else {
            const Profile pProfile = entries_[static_cast<size_t>(P)].profile;
            const Jjk7 seed = k7Seed(jCtrSpec, false, pProfile);
            const Jjk7 h = djk7(middle, seed, spec.floorArea - Profile::area(pProfile));
            // Having no middle solution fails the whole call rather than moving on to the next
            // seed.
            if (h == kNoJjk7 || qK7Empty(h)) return -1;
            Frontier& f = *theK7DTable.find(h);
            for (size_t i = 0; i < f.solutions().size(); ++i) {
                // Only middle solutions whose composition bytes are all zero are kept; h + i is
                // the reference to solution i.
                if (!allZero(*f.composition(i))) continue;
                // Copied because addSolution appends and may move the vector.
                const LkNSeed p = entries_[static_cast<size_t>(P)];
                const int32_t e = addSolution(h + static_cast<uint32_t>(i), f.solutions()[i], p.flipped, p.units);
                outs.push_back(join(P, e));
            }
        }
        // Without a door part, the first joined entry is the answer.
        if (JnList::isEmpty(door)) return outs.empty() ? -1 : outs.front();
        for (int32_t o : outs) {
            const LkNSeed E = entries_[static_cast<size_t>(o)];
            const Jjk7 seed = k7Seed(jCtrSpec, false, E.profile);
            const Jjk7 h = djk7(door, seed, spec.floorArea - Profile::area(E.profile));
            if (h == kNoJjk7 || qK7Empty(h)) continue;
            // The first candidate with a door solution is joined with that solution's first
            // profile, indexed under the totals and returned.
            const int32_t r = join(o, addSolution(h, k7Solutions(h).front(), E.flipped, E.units));
            ids.push_back(static_cast<uint32_t>(r));
            return r;
        }
    }
    return -1;
}
