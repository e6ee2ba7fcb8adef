/*
 * Supplies the fixtures for the transition fork self-tests. The E and article factories intern
 * into the global E, unit and article masters and re-cook or refresh them after each insert. The
 * comparison world and its key feed TransitionFork::evaluate directly. The request helpers turn je
 * sections into article sections or into the placeholder-inserted fork request. The load probes
 * only read a realised CtrLoad, and the layout text sorts its per-block strings, so two loads with
 * the same blocks give the same text whatever their ids.
 */
#include "selftest/transition_fork_fixtures.h"

#include <algorithm>
#include <map>
#include <string>

#include "core/text.h"
#include "load/ctr_load.h"
#include "masters/art_master.h"
#include "masters/e_master.h"
#include "selftest/test_worlds.h"
#include "solver/skeleton/flat_items.h"
#include "solver/stacks/d_master.h"
#include "solver/stacks/ue_master.h"

namespace {

int32_t addTestE(int32_t ncp, int16_t a, int16_t b, int16_t height, int32_t weight, int32_t capacity,
                 const WStr& name) {
    // fromUpright(true, false) gives the single upright LWH orientation that the header promises
    // for every test E.
    const OrientedFootprint fp(a, b, OrientSet::fromUpright(true, false));
    const int32_t je = theEMaster.intern(ncp, height, weight, capacity, 0, 0, fp, name, {});
    // The unit master is cooked again after every intern, so each call leaves it in step with the
    // E master before the caller uses the je.
    theUeMaster.cook();
    return je;
}

WStr num(int64_t v) { return utf8ToWStr(std::to_string(v)); }

// Scans baMap in key order and returns the first block with exactly `units` units, the first in
// section s and every later one in s + 1. For units 3, sections {s, s+1, s+1} match while {s, s+1,
// s} do not. Returns nullptr when no block matches.
const Ba* findForkBa(const CtrLoad& load, int32_t s, size_t units) {
    for (const auto& [iib, ba] : load.baMap) {
        const std::vector<Ua>& uas = ba.layout.uas;
        if (uas.size() != units || uas[0].iSection != s) continue;
        bool ok = true;
        // Once any later unit lies outside s + 1, ok stays false for the rest of the loop.
        for (size_t i = 1; i < uas.size(); ++i) ok = ok && uas[i].iSection == s + 1;
        if (ok) return &ba;
    }
    return nullptr;
}

}  // namespace

int32_t addTestPieceE(int16_t a, int16_t b, int16_t height, int32_t weight, int32_t capacity) {
    return addTestE(1, a, b, height, weight, capacity, u"1");
}

int32_t addTestSplitE(int16_t a, int16_t b, int16_t height, int32_t weight, int32_t capacity) {
    return addTestE(20, a, b, height, weight, capacity, u"1+1");
}

int32_t addForkTestArticle(int32_t je) {
    Art art;
    // ja is read from arts.size() before the append, so numbering follows call order: ja 2 gives
    // nArtNo 900002 and the name UTFORK2.
    const int32_t ja = static_cast<int32_t>(theArtMaster.arts.size());
    art.nArtNo = 900000 + ja;
    art.setCatalogEntry(u"UTFORK" + num(ja), je);
    theArtMaster.append(art);
    // Known at once: a load made before the plan reads every article's unit.
    theArtMaster.refresh();
    return ja;
}

ForkComparisonWorld makeForkComparisonWorld(int32_t variant) {
    setTestCtrDims(1000, 5000, 2000);
    ForkComparisonWorld w;
    w.ctr = Ctr(0, 26000000, 0);
    const int32_t base = addTestPieceE(1000, 600, 400, 10, 1000);
    int32_t topper = -1;
    JnMap s0, s1;
    s0[static_cast<uint32_t>(base)] = 1;
    // Any variant other than 0 or 1 builds the variant-2 world.
    if (variant == 0) {
        topper = addTestPieceE(900, 200, 200, 10, 100);
        s1[static_cast<uint32_t>(topper)] = 1;
    } else if (variant == 1) {
        const int32_t extra = addTestPieceE(900, 500, 200, 10, 100);
        topper = extra;
        // In variant 1 the same 900 x 500 piece is counted once in each section and also serves as
        // the topper.
        s0[static_cast<uint32_t>(extra)] = 1;
        s1[static_cast<uint32_t>(extra)] = 1;
    } else {
        const int32_t extra = addTestPieceE(900, 500, 200, 10, 100);
        topper = addTestPieceE(900, 200, 200, 10, 100);
        s0[static_cast<uint32_t>(extra)] = 1;
        s1[static_cast<uint32_t>(topper)] = 1;
    }
    w.sections = {s0, s1};
    // Border 0 with the HouYaQian direction, the same key that keyOf builds in the tests.
    w.key = TransitionForkCand{0, base, topper, TransitionForkCand::kHouYaQian, -1, 0};
    return w;
}

TransitionForkEval evalForkComparison(int32_t variant) {
    makeBModelTestWorld();
    const ForkComparisonWorld w = makeForkComparisonWorld(variant);
    const FloorScore normal = TransitionFork::normalPlan(w.ctr, w.sections);
    // The prefix is the floor length of the sections before border + 1, here section 0 alone.
    const int16_t prefix = Ctr::floorLength(w.ctr, w.sections, w.key.border + 1);
    return TransitionFork::evaluate(w.ctr, w.sections, w.key, normal, prefix);
}

SectionLists forkTestSectionsByArticle(const SectionLists& byJe) {
    std::map<uint32_t, int32_t> jaOf;
    SectionLists out;
    for (const JnMap& section : byJe) {
        JnMap m;
        for (const auto& [je, n] : section) {
            auto it = jaOf.find(je);
            // jaOf holds one article per je, so a je seen in two sections maps to one article. For
            // {{5:1},{5:2,7:1}}, je 5 gets the first article and je 7 the second.
            if (it == jaOf.end()) it = jaOf.emplace(je, addForkTestArticle(static_cast<int32_t>(je))).first;
            m[static_cast<uint32_t>(it->second)] = n;
        }
        out.push_back(m);
    }
    return out;
}

SectionLists insertForkTestPlaceholder(const SectionLists& byJe, const TransitionForkCand& key) {
    SectionLists out = byJe;
    // Counts drop by one and stay in the map even at 0. at() throws when a section index lies past
    // the list.
    out.at(static_cast<size_t>(key.baseSection()))[static_cast<uint32_t>(key.jeBase)] -= 1;
    out.at(static_cast<size_t>(key.topperSection()))[static_cast<uint32_t>(key.jeTopper)] -= 1;
    JnMap ph;
    ph[static_cast<uint32_t>(key.jeBase)] = 1;
    // With border 0 the placeholder becomes section 1 and the old section 1 moves to index 2.
    out.insert(out.begin() + key.border + 1, ph);
    return out;
}

const Ba* findTwoLevelForkBa(const CtrLoad& load, int32_t s) { return findForkBa(load, s, 2); }
const Ba* findThreeLevelForkBa(const CtrLoad& load, int32_t s) { return findForkBa(load, s, 3); }

int16_t maxTestLoadZ1(const CtrLoad& load) {
    int16_t z = 0;
    // z starts at 0, so a load with no blocks and no flat items yields 0.
    for (const auto& [iib, ba] : load.baMap) z = std::max(z, ba.cPos().z1);
    for (const FlatItems& items : load.flatLists)
        for (const FlatItem& item : items) z = std::max(z, flatItemsFootprint(FlatItems{item}).z1);
    return z;
}

WStr forkTestLayoutText(const CtrLoad& load) {
    std::vector<WStr> texts;
    for (const auto& [iib, ba] : load.baMap) {
        const BlockPos& p = ba.cPos();
        WStr t = u"jb=" + num(static_cast<uint32_t>(ba.jb)) + u",o=" + num(ba.footprint.orient) + u",p=" + num(p.x0) +
                 u"," + num(p.z0) + u"," + num(p.x1) + u"," + num(p.z1) + u"," + num(p.y);
        for (const Ua& ua : ba.layout.uas)
            t += u"|u=" + num(ua.jue) + u"," + num(static_cast<uint32_t>(ua.ja)) + u"," + num(ua.ncp()) + u"," +
                 num(static_cast<uint32_t>(ua.iSection)) + u"," + (ua.mSectionRqe == kNoRcvUnitKey ? u"1" : u"0");
        texts.push_back(t);
    }
    // Sorting removes the dependence on baMap key order, so loads with equal blocks under other
    // ids compare equal.
    std::sort(texts.begin(), texts.end());
    WStr out;
    for (const WStr& t : texts) out += u"[" + t + u"]";
    out += u";sa8ps=" + num(flatListsItemCount(load.flatLists)) + u",";
    bool first = true;
    for (const auto& [ja, n] : flatLoadNcpByJa(load.flatLists)) {
        out += (first ? u"" : u" ") + num(ja) + u":" + num(n);
        first = false;
    }
    return out;
}

bool tallyTestLoadBySection(const CtrLoad& load, int32_t n, std::vector<JnMap>& out) {
    // out is sized before any check, so a false return leaves the sums gathered up to the failing
    // unit.
    out.assign(static_cast<size_t>(std::max(n, 0)), JnMap{});
    if (flatListsItemCount(load.flatLists) > 0) return false;
    for (const auto& [iib, ba] : load.baMap)
        for (const Ua& ua : ba.layout.uas) {
            // A unit with a section outside [0, n) or a negative ja ends the tally at once.
            if (ua.iSection < 0 || ua.iSection >= n || ua.ja < 0) return false;
            out[static_cast<size_t>(ua.iSection)][static_cast<uint32_t>(ua.ja)] += ua.ncp();
        }
    return true;
}
