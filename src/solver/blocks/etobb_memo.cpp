/*
 * Builds the candidate pool for each container specification and request, and checks floor
 * solutions against position height caps. cook collects seed-based candidates, the whole request's
 * E-to-B candidates, keeps those whose whole units equal the request and sorts them by area.
 * poolProbe picks a fitting candidate with exactly the floor's footprint list. qBrAppend builds
 * and appends new candidates at sites a, b and c when the probe finds none. Recorder keeps the
 * first failure along the way. bList joins probe and append.
 */
#include "solver/blocks/etobb_memo.h"

#include <algorithm>
#include <set>
#include <string>

#include "config/account_profile.h"
#include "config/settings.h"
#include "core/intern.h"
#include "core/text.h"
#include "masters/art_quantities.h"
#include "masters/ctr_spec_master.h"
#include "masters/e_master.h"
#include "solver/blocks/b_memo.h"
#include "solver/blocks/br_search.h"
#include "solver/blocks/etob_census.h"
#include "solver/blocks/etob_memo.h"
#include "solver/blocks/seed_fit.h"
#include "solver/stacks/d_master.h"
#include "solver/stacks/ep_gen.h"

EtoBBMemo theEtoBBMemo;

namespace {

// The base-seed search's share of the box and its beam width.
int32_t seedMinFill() { return theSettings.epGenSpaceLimit; }
int32_t seedBeamWidth() { return theSettings.wantbaseMaxCands; }

WStr num(int64_t v) { return utf8ToWStr(std::to_string(v)); }

WStr keyText(int32_t jCtrSpec, const JnList* req) {
    return u"jCtrSpec=" + num(jCtrSpec) + u" encJ=" + gicKeyText(*JnList::ids(req)) + u" encN=" +
           gncKeyText(*JnList::counts(req));
}

// -1 unless the list has exactly one distinct footprint.
int32_t singleJdOf(const JnList* dnc) {
    return JnList::distinctCount(dnc) == 1 ? static_cast<int32_t>((*JnList::ids(dnc))[0]) : -1;
}

// q's cap lists taken by the jds of a candidate's footprint list.
HeightCaps capsFor(const JnList* dnc, const QBrReq& q, const HeightCaps& caps) {
    const std::vector<uint32_t>& qIds = *JnList::ids(q.dnc);
    HeightCaps out;
    for (uint32_t jd : *JnList::ids(dnc)) {
        const auto it = std::find(qIds.begin(), qIds.end(), jd);
        // A footprint that q's floor lacks gets an empty cap list, so any positive block height
        // there fails.
        out.push_back(it == qIds.end() ? std::vector<int16_t>{} : caps[static_cast<size_t>(it - qIds.begin())]);
    }
    return out;
}

// The first block of the seed-only candidate over the cap of the position of
// its index in its footprint's cap list (a missing cap is 0); a footprint the
// floor lacks ends the scan.
QokFail seedOverCap(const Br& c, const QBrReq& q, const HeightCaps& caps) {
    QokFail f;
    const std::vector<uint32_t>& qIds = *JnList::ids(q.dnc);
    const std::vector<uint32_t>& ids = *JnList::ids(c.dnc);
    for (size_t i = 0; i < c.bcs.size() && i < ids.size(); ++i) {
        const auto it = std::find(qIds.begin(), qIds.end(), ids[i]);
        if (it == qIds.end()) return f;
        const std::vector<int16_t>& list = caps[static_cast<size_t>(it - qIds.begin())];
        for (size_t k = 0; k < c.bcs[i]->size(); ++k) {
            const uint32_t jb = (*c.bcs[i])[k];
            const int16_t h = theBMemo.at(jb).baseHeight;
            // Blocks beyond the position count meet cap 0: with caps {30, 20}, the third block of
            // that footprint fails at any height above 0, with overshoot h - cap.
            const int16_t cap = k < list.size() ? list[k] : 0;
            if (h > cap) {
                f = QokFail{true, static_cast<uint32_t>(i), ids[i], static_cast<uint32_t>(k), jb, h, cap,
                            static_cast<int16_t>(h - cap)};
                return f;
            }
        }
    }
    return f;
}

// Keeps only the first failure recorded; later calls are ignored, and it marks the result not ok.
struct Recorder {
    bool recorded = false;
    QBrResult failure;

    void record(int32_t kind, const QokFail& fail, int32_t singleJd, std::optional<Br> br) {
        if (recorded) return;
        recorded = true;
        failure.ok = false;
        failure.kind = kind;
        failure.fail = fail;
        failure.singleJd = singleJd;
        failure.br = std::move(br);
    }
};

}  // namespace

Br brWithSeed(const CandSeed& seed, const Br& c) {
    Br out;
    out.seed = seed;
    std::map<uint32_t, Bc> byJd;
    const std::vector<uint32_t>& ids = *JnList::ids(c.dnc);
    // Ids and bcs are paired up to the shorter of the two lists.
    for (size_t i = 0; i < ids.size() && i < c.bcs.size(); ++i) byJd[ids[i]] = c.bcs[i];
    if (seed.bc != nullptr)
        for (uint32_t jb : *seed.bc) {
            // Example: c holds [b1] on jd 5, and the seed adds b2 (base jd 5) and b3 (base jd 2).
            // The result has jds {2, 5}, counts {1, 2} and bcs [b3], [b1, b2].
            const uint32_t f = theBMemo.at(jb).jdBase;
            auto it = byJd.find(f);
            if (it == byJd.end()) {
                byJd.emplace(f, gbcOne(jb));
            } else {
                std::vector<uint32_t> blocks = *it->second;
                blocks.push_back(jb);
                it->second = gbcOf(blocks);
            }
        }
    std::vector<uint32_t> jds;
    std::vector<int32_t> counts;
    for (const auto& [jd, bc] : byJd) {
        jds.push_back(jd);
        counts.push_back(static_cast<int32_t>(bc->size()));
        out.bcs.push_back(bc);
    }
    out.dnc = JnList::fromVectors(jds, counts);
    return out;
}

HeightCaps qBrCaps(const QBrReq& q) {
    HeightCaps caps;
    const CtrSpec& spec = theCtrSpecMaster.at(q.jCtrSpec);
    const std::vector<int32_t>& counts = *JnList::counts(q.dnc);
    for (size_t i = 0; i < counts.size(); ++i) {
        std::vector<int16_t> list;
        // A missing side code counts as 0, and a negative count asks for no positions.
        const uint8_t code = i < q.sideCodes.size() ? q.sideCodes[i] : 0;
        for (uint8_t index : capIndicesFor(spec, static_cast<uint32_t>(std::max(0, counts[i])), code))
            list.push_back(capHeightAt(index));
        caps.push_back(std::move(list));
    }
    return caps;
}

bool EtoBBEntry::qCoversRequest(const Br& br) const {
    return JnList::equals(fullUnitCounts(gBcsEnul(br.bcs)), req);
}

ProbeResult EtoBBEntry::poolProbe(const QBrReq& q) const {
    ProbeResult r;
    const HeightCaps caps = qBrCaps(q);
    const bool sameJe = theAccountProfile.qSameJeOn();
    std::optional<int32_t> bestMixed;
    for (const Br& c : cands) {
        // Candidates must carry the very same interned footprint list.
        if (c.dnc != q.dnc) continue;
        const QokFail f = gQokFail(c, caps);
        if (!f.found) {
            if (!sameJe) {
                r.pick = c;
                return r;
            }
            // With the same-je profile on, a candidate with no mixed blocks wins at once;
            // otherwise the first with the fewest mixed blocks is kept while the scan goes on.
            const int32_t m = Br::mixedBlockCount(c);
            if (m == 0) {
                r.pick = c;
                return r;
            }
            if (!bestMixed || m < *bestMixed) {
                bestMixed = m;
                r.pick = c;
            }
        } else if (!r.failed) {
            r.failed = c;
            r.fail = f;
        }
    }
    return r;
}

std::optional<Br> QBrReq::probe(const JnList* req) const {
    // The lookup may cook the entry first.
    return theEtoBBMemo.lookup(req, jCtrSpec).poolProbe(*this).pick;
}

std::optional<Br> EtoBBMemo::bList(const QBrReq& frontier, const JnList* req) {
    EtoBBEntry& entry = lookup(req, frontier.jCtrSpec);
    // The pick goes out of the probe's own result. Copied into a local first,
    // its Br would be written on one path only (an empty pick writes none)
    // and read again on the way out; with ThreadSanitizer's call around every
    // load the compiler can no longer tie that read to the engaged flag, and
    // warns of an uninitialized Br.
    ProbeResult p = entry.poolProbe(frontier);
    // The second probe finds an appended candidate only when its footprint list is q's own.
    if (!p.pick && qBrAppend(entry, frontier).ok) p = entry.poolProbe(frontier);
    return std::move(p.pick);
}

size_t EtoBBMemo::size() const {
    size_t n = 0;
    for (const auto& m : maps_) n += m.size();
    return n;
}

EtoBBEntry& EtoBBMemo::lookup(const JnList* req, int32_t jCtrSpec) {
    // Sized once, at the first lookup, as in theEtoBMemo.
    if (maps_.empty()) maps_.resize(theCtrSpecMaster.specs.size());
    checkCtrSpecIndex(jCtrSpec, maps_.size());
    auto& map = maps_[static_cast<size_t>(jCtrSpec)];
    auto it = map.try_emplace(req).first;
    EtoBBEntry& entry = it->second;
    if (entry.req != nullptr) return entry;
    if (theCacheFamilies.enabled) theCacheFamilies.note("theEtoBBMemo", keyText(jCtrSpec, req));
    try {
        cook(entry, req, jCtrSpec);
    } catch (...) {
        map.erase(it);
        throw;
    }
    return entry;
}

void EtoBBMemo::cook(EtoBBEntry& entry, const JnList* req, int32_t jCtrSpec) {
    EtoBStepScope step;
    entry.req = req;
    entry.jCtrSpec = jCtrSpec;
    entry.cands.clear();
    if (theSettings.q_ebgen_activated) {
        const JnMap want = JnMap::fromJnList(req);
        const CtrInnerSize inner = theCtrSpecMaster.at(jCtrSpec).innerBoxSize();
        // The box takes the inner size in the order lx, lz, ly, then the weight.
        const L3v box{static_cast<int16_t>(inner.lx), static_cast<int16_t>(inner.lz), static_cast<int16_t>(inner.ly),
                      inner.weight};
        const std::vector<CandSeed> seeds = theEpGen.baseSeeds(req, box, seedMinFill(), seedBeamWidth());
        step.setSeeds(seeds.size());
        for (const CandSeed& seed : seeds) {
            const JnMap rest = JnMap::difference(want, bcFullUnitMap(seed.bc));
            // A seed that covers the whole request becomes a candidate by itself.
            if (JnMap::allZero(rest)) {
                entry.cands.push_back(brWithSeed(seed, Br{}));
                continue;
            }
            std::vector<Br> found;
            {
                EtoBLookupScope census(step, 0);
                // This lookup may cook a theEtoBMemo entry for the rest.
                found = theEtoBMemo.lookup(JnList::fromMap(rest), jCtrSpec).cands;
            }
            for (const Br& c : found) entry.cands.push_back(brWithSeed(seed, c));
        }
    }
    {
        EtoBLookupScope census(step, 1);
        const std::vector<Br>& whole = theEtoBMemo.lookup(req, jCtrSpec).cands;
        entry.cands.insert(entry.cands.end(), whole.begin(), whole.end());
    }
    // Seed candidates come before the whole-request ones, and the stable sort keeps that order
    // among equal areas.
    std::erase_if(entry.cands, [&](const Br& c) { return !entry.qCoversRequest(c); });
    std::stable_sort(entry.cands.begin(), entry.cands.end(),
                     [](const Br& a, const Br& b) { return theDMaster.totalArea(a.dnc) < theDMaster.totalArea(b.dnc); });
}

QBrResult EtoBBMemo::qBrAppend(EtoBBEntry& entry, const QBrReq& q) {
    const ProbeResult p = entry.poolProbe(q);
    // A pool pick means nothing to build: ok with no failure and nothing appended.
    if (p.pick) return QBrResult{};
    const bool sameJe = theAccountProfile.qSameJeOn();
    bool appended = false;
    Recorder rec;
    // Recorded first, so the pool's failure wins over any failure the sites record later.
    if (p.failed) rec.record(kQBrPoolProbe, p.fail, -1, p.failed);
    const HeightCaps caps = qBrCaps(q);
    const auto accept = [&](const Br& c, const char* site) {
        entry.cands.push_back(c);
        if (theCacheFamilies.enabled)
            theCacheFamilies.note("theEtoBBMemo.qBrAppend",
                                  u"site=" + utf8ToWStr(site) + u" " + keyText(entry.jCtrSpec, entry.req));
        appended = true;
    };
    // True when the check is done: c fits and is appended, and the first
    // fitting candidate is enough.
    const auto tryCandidate = [&](const Br& c, const char* site, int32_t failKind) {
        // The caps are remapped to the candidate's own footprint order before the check.
        const QokFail f = gQokFail(c, capsFor(c.dnc, q, caps));
        if (entry.qCoversRequest(c) && !f.found) {
            accept(c, site);
            // With the same-je profile on, the search goes on after a fit, so every fitting
            // candidate is appended and poolProbe can choose the one with the fewest mixed blocks.
            return !sameJe;
        }
        rec.record(failKind, f, singleJdOf(c.dnc), c);
        return false;
    };
    // The distinct seeds of the candidates, by creation serial of their bc.
    std::map<uint64_t, CandSeed> seeds;
    for (const Br& c : entry.cands)
        if (c.seed && c.seed->bc != nullptr) seeds.emplace(bcSerial(c.seed->bc), *c.seed);
    for (const auto& [serial, seed] : seeds) {
        const SeedFit fit = fitSeed(q.dnc, caps, bcHeightsByJd(seed.bc));
        if (!fit.ok) {
            rec.record(kQBrE8PostUse, seedOverCap(brWithSeed(seed, Br{}), q, caps), -1, std::nullopt);
            continue;
        }
        // Whole units the seed leaves; when none are left, the seed alone is site a.
        const JnList* rest = JnList::minus(entry.req, CandSeed::fullUnits(seed));
        if (JnList::isEmpty(rest)) {
            const Br c = brWithSeed(seed, Br{});
            if (c.dnc == q.dnc && tryCandidate(c, "a", kQBrE8PostUse)) return QBrResult{};
            continue;
        }
        BrSearch search;
        // Site b searches only the positions fitSeed left free, with the seed's rest as the
        // request.
        if (search.searchWithCaps(fit.free, rest, q.jCtrSpec, 0)) {
            const Br c = brWithSeed(seed, search.bcList());
            if (c.dnc == q.dnc && tryCandidate(c, "b", kQBrBhrFill)) return QBrResult{};
        } else {
            rec.record(kQBrBhrFill, QokFail{}, singleJdOf(fit.free.footprints), std::nullopt);
        }
    }
    // Site c: the whole request on the floor, when the floor uses only the
    // request's footprints.
    const std::vector<uint32_t>* reqJds = theEMaster.jdListOf(gic(*JnList::ids(entry.req)));
    // An empty floor list counts as own.
    const bool own = std::all_of(JnList::ids(q.dnc)->begin(), JnList::ids(q.dnc)->end(), [&](uint32_t jd) {
        return std::find(reqJds->begin(), reqJds->end(), jd) != reqJds->end();
    });
    if (own) {
        BrSearch search;
        FloorRequest floor{q.jCtrSpec, q.dnc, q.sideCodes};
        if (search.search(floor, entry.req, 0)) {
            // Unlike sites a and b, this candidate is tried without comparing its footprint list
            // with q's.
            if (tryCandidate(search.bcList(), "c", kQBrBhrFill)) return QBrResult{};
        } else {
            rec.record(kQBrBhrFill, QokFail{}, singleJdOf(q.dnc), std::nullopt);
        }
    }
    // Each result goes out as it was built, not copied into a third local
    // whose candidate would be written on one path only (see bList).
    if (!rec.recorded) {
        QBrResult none;
        none.ok = appended;
        return none;
    }
    // A recorded failure still reports ok when some site appended a candidate.
    rec.failure.ok = appended;
    return std::move(rec.failure);
}

void EtoBBMemo::reset() { maps_.clear(); }
